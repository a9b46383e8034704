// TDmBanco: bank and cash accounts on the "Adm" service. Slot 1: the accounts (dictionary
// table 1, "banco"); slot 2: balances (same table, rows carrying `Saldo`); slot 0: filter rows.
#pragma once

#include <string>

#include "classBanco.h"
#include "uDMBase.h"

class TDmBanco : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 1;

    explicit TDmBanco(QObject* parent = nullptr);

    // GET "Banco/excluido=false&" + filter ("Banco/" + filter on the local mirror). Synchronous
    // without a success callback (a failure raises ERestConsulta after its message).
    bool Buscar(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    // GET "BancoSaldo/excluido=false&" + filter into slot 2: the accounts with their balance.
    bool BuscarSaldo(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool BuscarFiltros(const std::string& Tabela);
    bool Incluir(TClassBanco& OBanco);
    bool Alterar(TClassBanco& OBanco);
    bool Excluir(const std::string& id);

    // The balance of one account ("id=<ref>", synchronous); zero when it cannot be read.
    Currency SaldoDaConta(std::int32_t BancoRef);

    qv::MemTable& Tabela();        // slot 1
    qv::MemTable& TabelaSaldo();   // slot 2
};
