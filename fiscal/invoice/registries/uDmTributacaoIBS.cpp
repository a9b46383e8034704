/*
 * Builds the searches for the IBS/CBS rules and their state and municipality rates. Each search
 * pairs a fixed slot with its table number and gets its path from one shared helper, which reads
 * the local-table flag on every call.
 */
#include "uDmTributacaoIBS.h"

namespace {

// For filter "uf=SP&" on route "TributacaoIBS", a local table gives "TributacaoIBS/uf=SP&" and
// otherwise "TributacaoIBS/excluido=false&uf=SP&". The separator is already in place, so the
// filter must not start with one.
std::string Recurso(bool local, const std::string& rota, const std::string& filtro)
{
    return rota + (local ? "/" : "/excluido=false&") + filtro;
}

} // namespace

bool TDmTributacaoIBS::Buscar(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return Buscar01(1, kTabela, Recurso(IsTabelaLocal, "TributacaoIBS", Filtro), std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, true);
}

bool TDmTributacaoIBS::BuscarFiltros(const std::string& Tabela)
{
    // The filter request skips Recurso, so it has the same path whether or not the table is local.
    return Buscar01(0, 0, "Filtro/tabela=" + Tabela + "&", {}, {}, true, true);
}

bool TDmTributacaoIBS::BuscarEstado(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return Buscar01(2, kTabelaEstado, Recurso(IsTabelaLocal, "TributacaoIBSEstado", Filtro), std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, true);
}

bool TDmTributacaoIBS::BuscarMunicipio(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return Buscar01(3, kTabelaMunicipio, Recurso(IsTabelaLocal, "TributacaoIBSMunicipio", Filtro),
                    std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, true);
}
