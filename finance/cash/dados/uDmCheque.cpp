/*
 * Lists cheques in slot 1, keeps a second read in slot 2, and sends a batch one cheque at a time,
 * handing back those that failed.
 */
#include "uDmCheque.h"

#include "uConfigG.h"
#include "uExibirMensagem.h"

TDmCheque::TDmCheque(QObject* parent) : TDmCadastro("Cheque", kTabela, parent) {}

qv::MemTable& TDmCheque::TabelaAux() { return *RTabela(2, kTabela, true); }

bool TDmCheque::BuscarAux(const std::string& Filtro)
{
    const std::string prefixo = IsTabelaLocal ? "Cheque/" : "Cheque/excluido=false&";
    return Buscar01(2, kTabela, prefixo + Filtro, {}, {}, true, true);
}

namespace {

std::string recurso(const char* rota, const std::string& id)
{
    const TConfigG* c = GetConfig();
    return std::string(rota) + "/" + id + "/" + std::to_string(c ? c->RefCliente : 0);
}

} // namespace

bool TDmCheque::ExecutarCheque(const std::string& id) { return Alterar01(1, "Cheque", recurso("ExecutarCheque", id), nullptr, {}, {}); }
bool TDmCheque::RecuperarCheque(const std::string& id) { return Alterar01(1, "Cheque", recurso("RecuperarCheque", id), nullptr, {}, {}); }

bool TDmCheque::GravarLote(std::vector<std::unique_ptr<TClassCheque>>& lote)
{
    std::vector<std::unique_ptr<TClassCheque>> falhas;
    std::string nomes;
    for (auto& c : lote) {
        if (!cheque::EntraNoLote(*c)) continue;
        // A zero reference makes each row a new cheque, also on a second attempt with the rows
        // that failed before.
        c->Referencia = 0;
        if (Incluir(*c)) continue;
        if (!nomes.empty()) nomes += ", ";
        nomes += c->Numero.empty() ? "(sem número)" : c->Numero;
        // The number is read before the move, which leaves a null pointer in lote; the loop does
        // not come back to that element.
        falhas.push_back(std::move(c));
    }
    // Replacing the whole batch drops stored and skipped rows together, so an empty batch means
    // nothing failed.
    lote = std::move(falhas);
    if (lote.empty()) return true;
    TExibirMensagem::Exibir(this, "Alerta#Cheques não gravados: <S1>. Eles continuam no lote para nova tentativa.",
                            {nomes});
    return false;
}
