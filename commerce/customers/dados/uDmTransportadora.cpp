/*
 * Maps carriers and vehicles onto their "Adm" routes through the base class's read, write and
 * delete helpers. The two classes share no state: each keeps its rows in slot 1 of its own object.
 * Only the reads depend on IsTabelaLocal.
 */
#include "uDmTransportadora.h"

bool TDmTransportadora::Buscar(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    // The mirror's route carries no deleted-row condition: "codigo=5" becomes
    // "Transportadora/codigo=5" there and "Transportadora/excluido=false&codigo=5" on the server.
    const std::string prefixo = IsTabelaLocal ? "Transportadora/" : "Transportadora/excluido=false&";
    return Buscar01(1, kTabela, prefixo + Filtro, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, true);
}

bool TDmTransportadora::Incluir(TClassTransportadoraCompleto& Transportadora)
{
    // The second argument stays "Transportadora" although the route is "TransportadoraCompleto";
    // the delete passes the same name.
    return Incluir01(1, "Transportadora", "TransportadoraCompleto", &Transportadora, {}, {});
}

bool TDmTransportadora::Alterar(TClassTransportadoraCompleto& Transportadora)
{
    return Alterar01(1, "Transportadora", "TransportadoraCompleto", &Transportadora, {}, {});
}

bool TDmTransportadora::Excluir(const std::string& Ref)
{
    return Excluir01(1, "Transportadora", "Transportadora/" + Ref, Ref, true);
}

bool TDmTransportadora::BuscarFiltros(const std::string& Tabela)
{
    return Buscar01(0, 0, "Filtro/tabela=" + Tabela + "&", {}, {}, true, true);
}

bool TDmTransportadoraVeiculo::Buscar(const std::string& Filtro)
{
    const std::string prefixo = IsTabelaLocal ? "Veiculo/" : "Veiculo/excluido=false&";
    return Buscar01(1, kTabela, prefixo + Filtro, {}, {}, true, true);
}

bool TDmTransportadoraVeiculo::Incluir(TClassTransportadora_Veiculo& Veiculo)
{
    // A single vehicle goes to "Veiculo", without its carrier's aggregate.
    return Incluir01(1, "TransportadoraVeiculo", "Veiculo", &Veiculo, {}, {});
}

bool TDmTransportadoraVeiculo::Alterar(TClassTransportadora_Veiculo& Veiculo)
{
    return Alterar01(1, "TransportadoraVeiculo", "Veiculo", &Veiculo, {}, {});
}

bool TDmTransportadoraVeiculo::Excluir(const std::string& Ref)
{
    return Excluir01(1, "TransportadoraVeiculo", "Veiculo/" + Ref, Ref, true);
}

bool TDmTransportadoraVeiculo::BuscarFiltros(const std::string& Tabela)
{
    return Buscar01(0, 0, "Filtro/tabela=" + Tabela + "&", {}, {}, true, true);
}
