/*
 * Gives quotes their searches, saving, deletion and execution by building resource paths for the
 * request calls of TDmBase. Installments are loaded into slot 1 and items into slot 2, so the two
 * searches don't overwrite each other. Saving passes the whole aggregate, while execution passes
 * only keys.
 */
#include "uDmOrcamentoCompleto.h"

#include "uConfigG.h"

namespace {

// Read from the current configuration at every call, so a change of session takes effect at once;
// without a configuration the company is "0".
std::string Empresa()
{
    TConfigG* c = GetConfig();
    return std::to_string(c ? c->RefCliente : 0);
}

} // namespace

TDmOrcamentoCompleto::TDmOrcamentoCompleto(QObject* parent) : TDmBase("Adm", parent) {}

qv::MemTable& TDmOrcamentoCompleto::Tabela() { return *RTabela(1, kTabela, true); }
qv::MemTable& TDmOrcamentoCompleto::TabelaItem() { return *RTabela(2, kTabelaItem, true); }

bool TDmOrcamentoCompleto::Buscar(const std::string& Filtro, TProc FuncaoSucessoBusca, TProc FuncaoErroBusca)
{
    return Buscar01(1, kTabela, "Orcamento/excluido=false&" + Filtro, std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, true);
}

bool TDmOrcamentoCompleto::BuscarItem(const std::string& Filtro, TProc FuncaoSucessoBusca, TProc FuncaoErroBusca)
{
    return Buscar01(2, kTabelaItem, "OrcamentoItem/excluido=false&" + Filtro, std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, true);
}

bool TDmOrcamentoCompleto::BuscarFiltros(const std::string& Tabela) { return Buscar01(0, 0, "Filtro/" + Tabela, {}, {}, true, true); }

bool TDmOrcamentoCompleto::Incluir(TClassOrcamentoCompleto& o) { return Incluir01(1, "Orcamento", "OrcamentoCompleto", &o, {}, {}); }
bool TDmOrcamentoCompleto::Alterar(TClassOrcamentoCompleto& o) { return Alterar01(1, "Orcamento", "OrcamentoCompleto", &o, {}, {}); }

bool TDmOrcamentoCompleto::Excluir(const std::string& AID)
{
    return Excluir01(1, "Orcamento", "OrcamentoCompleto/" + AID, AID, true);
}

bool TDmOrcamentoCompleto::ExecutarOrcamento(const std::string& AID)
{
    // No aggregate is passed because the path says it all: quote 12 of company 3 gives
    // "ExecutarOrcamento/12/3".
    return Alterar01(1, "Orcamento", "ExecutarOrcamento/" + AID + "/" + Empresa(), nullptr, {}, {});
}
