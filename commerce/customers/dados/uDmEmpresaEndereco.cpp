/*
 * Turns address filters into "Adm" routes for the base class's shared read and delete helpers,
 * with company and delivery addresses both read into slot 1.
 */
#include "uDmEmpresaEndereco.h"

bool TDmEmpresaEndereco::Buscar(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    const std::string prefixo = IsTabelaLocal ? "Endereco/" : "Endereco/excluido=false&";
    // Callbacks change places here: callers pass the error one first, Buscar01 takes the success
    // one first.
    return Buscar01(1, kTabela, prefixo + Filtro, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, true);
}

bool TDmEmpresaEndereco::BuscarEntrega(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return Buscar01(1, kTabela, "Endereco/" + Filtro, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true,
                    true);
}

bool TDmEmpresaEndereco::BuscarFiltros(const std::string& Tabela)
{
    return Buscar01(0, 0, "Filtro/tabela=" + Tabela + "&", {}, {}, true, true);
}

bool TDmEmpresaEndereco::Excluir(const std::string& Ref) { return Excluir01(1, "Endereco", "Endereco/" + Ref, Ref, true); }
