/*
 * Reads a print key in steps, kind before ":", phase after "#" for orders, then the number, and
 * chooses the built-in order report by print kind.
 */
#include "uChaveImpressao.h"

#include <optional>

#include "number_format.h"
#include "text.h"

namespace qv::venda {

TChaveImpressao LerChaveImpressao(const std::string& chave)
{
    // Filled only at the end, so every early return gives an Invalida key, never a half-read one.
    TChaveImpressao k;
    const std::size_t dois = chave.find(':');
    if (dois == std::string::npos) return k;
    const std::string tipo = chave.substr(0, dois);
    std::string resto = chave.substr(dois + 1);
    TTipoImpressao t = TTipoImpressao::Invalida;
    if (tipo == "Pedido") t = TTipoImpressao::Pedido;
    else if (tipo == "Venda") t = TTipoImpressao::Venda;
    else if (tipo == "Comanda") t = TTipoImpressao::Comanda;
    else return k;
    std::string fase;
    if (t == TTipoImpressao::Pedido) {
        const std::size_t cerquilha = resto.find('#');
        if (cerquilha != std::string::npos) {
            fase = resto.substr(cerquilha + 1);
            resto = resto.substr(0, cerquilha);
            // "Pedido:12#" is refused, since an empty phase would select the built-in report.
            if (qv::trim(fase).empty()) return k;
        }
    }
    const std::string numero = qv::trim(resto);
    // Outer spaces pass, but signs do not; "Venda:5#x" also fails here, as only orders split at
    // "#".
    if (numero.empty() || numero.find_first_not_of("0123456789") != std::string::npos) return k;
    const std::optional<int> n = qv::parseInt32(numero);
    if (!n || *n <= 0) return k;
    k.Tipo = t;
    k.Referencia = *n;
    k.Fase = fase;
    return k;
}

std::pair<std::int32_t, std::string> RelatorioPedidoPadrao(const std::string& TipoImpressaoPDV)
{
    if (qv::toUpperAscii(qv::trim(TipoImpressaoPDV)) == "T") return {29, "Pedido_Termico"};
    return {28, "Pedido"};
}

} // namespace qv::venda
