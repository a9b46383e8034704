/*
 * Turns a delivery order's two marks into the state of its buttons and edit permission, and
 * prepares line dates and weights without keeping any state.
 */
#include "uFaseOrdemEntrega.h"

#include "text.h"

namespace qv::pedidos {

namespace {
constexpr std::uint32_t kLaranja = 0xFFE67E22, kVerde = 0xFF16A085, kVinho = 0xFFA01631;
// Blanks and case are ignored; any other text, also an empty one, means no.
bool sim(const std::string& s) { return qv::toUpperAscii(qv::trim(s)) == "SIM"; }
} // namespace

TFaseOrdemEntrega FaseOrdemEntrega(const std::string& Repassada, const std::string& Efetuada)
{
    TFaseOrdemEntrega f;
    if (!sim(Repassada)) {
        f.RepassarVisivel = true;
        f.RepassarTexto = "Repassar";
        f.RepassarCor = kLaranja;
    }
    // Depends on the block above: an order not passed on counts as open even if Efetuada says
    // "Sim".
    if (!sim(Efetuada) && !f.RepassarVisivel) {
        f.EntregueVisivel = true;
        f.EntregueTexto = "Entregue";
        f.EntregueCor = kVerde;
    }
    // Must be read before the next block shows the button again for going back, or a passed-on
    // order would become editable.
    f.EdicaoLiberada = f.RepassarVisivel;
    if (!f.RepassarVisivel && f.EntregueVisivel) {
        f.RepassarVisivel = true;
        f.RepassarTexto = "Voltar Fase Anterior";
        f.RepassarCor = kVinho;
    }
    // Reached only when both marks are "Sim".
    if (!f.RepassarVisivel && !f.EntregueVisivel) {
        f.EntregueVisivel = true;
        f.EntregueTexto = "Voltar Fase Anterior";
        f.EntregueCor = kVinho;
    }
    return f;
}

std::optional<TDateTime> DataPrevisaoLinha(const std::string& texto)
{
    const std::string t = qv::trim(texto);
    if (t.empty()) return TDateTime(0);
    // Ten characters hold dd/mm/yyyy, so a time after it is dropped.
    if (auto d = qv::parseDateBR(t.substr(0, 10))) return *d;
    return std::nullopt;
}

TPesosOrdemEntrega PesosOrdemEntrega(double Capacidade, const std::vector<double>& PesosLinhas)
{
    TPesosOrdemEntrega p;
    for (double x : PesosLinhas) p.Alocado += x;
    p.Residual = Capacidade - p.Alocado;
    return p;
}

} // namespace qv::pedidos
