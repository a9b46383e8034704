/*
 * Reads account balances into slot 2, apart from the account list, and tells an unknown balance
 * from a zero one.
 */
#include "uDmBanco.h"

TDmBanco::TDmBanco(QObject* parent) : TDmCadastro("Banco", kTabela, parent) {}

qv::MemTable& TDmBanco::TabelaSaldo() { return *RTabela(2, kTabela, true); }

bool TDmBanco::BuscarSaldo(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    // Only the server read excludes deleted accounts: "id=7" becomes "BancoSaldo/id=7" on a local
    // table and "BancoSaldo/excluido=false&id=7" otherwise.
    const std::string prefixo = IsTabelaLocal ? "BancoSaldo/" : "BancoSaldo/excluido=false&";
    return Buscar01(2, kTabela, prefixo + Filtro, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, true);
}

std::optional<Currency> TDmBanco::SaldoDaConta(std::int32_t BancoRef)
{
    try {
        if (!BuscarSaldo("id=" + std::to_string(BancoRef))) return std::nullopt;
        qv::MemTable& t = TabelaSaldo();
        if (!t.active() || t.isEmpty()) return Currency();
        return t.field("saldo").asCurrency();
    } catch (const std::exception&) {
        // the read showed its message; the screen shows the balance as unknown, never as 0,00
        return std::nullopt;
    }
}
