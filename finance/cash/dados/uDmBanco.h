// TDmBanco: bank and cash accounts ("Banco", dictionary table 1 "banco", slot 1); balances in
// slot 2 (same table, rows carrying `Saldo`).
#pragma once

#include <optional>
#include <string>

#include "classBanco.h"
#include "uDmCadastro.h"

class TDmBanco : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 1;

    explicit TDmBanco(QObject* parent = nullptr);

    // GET "BancoSaldo/excluido=false&" + filter into slot 2: the accounts with their balance.
    bool BuscarSaldo(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    // The balance of one account ("id=<ref>", synchronous): zero for an account without a balance
    // row, nothing when the read failed (its message already shown).
    std::optional<Currency> SaldoDaConta(std::int32_t BancoRef);

    qv::MemTable& TabelaSaldo();   // slot 2
};
