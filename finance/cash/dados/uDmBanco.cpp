#include "uDmBanco.h"

TDmBanco::TDmBanco(QObject* parent) : TDmBase("Adm", parent) {}

qv::MemTable& TDmBanco::Tabela() { return *RTabela(1, kTabela, true); }
qv::MemTable& TDmBanco::TabelaSaldo() { return *RTabela(2, kTabela, true); }

bool TDmBanco::Buscar(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    const std::string prefixo = IsTabelaLocal ? "Banco/" : "Banco/excluido=false&";
    return Buscar01(1, kTabela, prefixo + Filtro, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, true);
}

bool TDmBanco::BuscarSaldo(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    const std::string prefixo = IsTabelaLocal ? "BancoSaldo/" : "BancoSaldo/excluido=false&";
    return Buscar01(2, kTabela, prefixo + Filtro, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, true);
}

bool TDmBanco::BuscarFiltros(const std::string& Tabela)
{
    return Buscar01(0, 0, "Filtro/tabela=" + Tabela + "&", {}, {}, true, true);
}

bool TDmBanco::Incluir(TClassBanco& OBanco) { return Incluir01(1, "Banco", "Banco", &OBanco, {}, {}); }
bool TDmBanco::Alterar(TClassBanco& OBanco) { return Alterar01(1, "Banco", "Banco", &OBanco, {}, {}); }
bool TDmBanco::Excluir(const std::string& id) { return Excluir01(1, "Banco", "Banco/" + id, id, true); }

Currency TDmBanco::SaldoDaConta(std::int32_t BancoRef)
{
    try {
        if (!BuscarSaldo("id=" + std::to_string(BancoRef))) return Currency();
        qv::MemTable& t = TabelaSaldo();
        if (!t.active() || t.isEmpty()) return Currency();
        return t.field("saldo").asCurrency();
    } catch (const std::exception&) {
        return Currency();
    }
}
