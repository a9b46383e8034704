// TDmRegistroVendas: the online orders of the sales platforms as the server lists them (one row
// per payment, the rows of an order sharing its Parcela_Ref), their log, and the acknowledgement
// of an order alert, on the "Adm" service.
#pragma once

#include <string>

#include "uDMBase.h"

class TDmRegistroVendas : public TDmBase {
public:
    static constexpr int kTabelaVendas = 78;     // slot 1
    static constexpr int kTabelaVendasLog = 79;  // slot 2

    explicit TDmRegistroVendas(QObject* parent = nullptr);

    // GET "Vendas/excluido=false&" + Filtro; with a success callback asynchronous.
    bool BuscarVendas(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    // GET "VendasLog/excluido=false&" + Filtro; with a success callback asynchronous.
    bool BuscarVendasLog(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    // DELETE "VendasLogAlertaOk/<id>/<company>", synchronously: true unless it failed.
    bool VendasLogAlertaOk(std::int64_t id);

    qv::MemTable& Tabela();     // slot 1
    qv::MemTable& TabelaLog();  // slot 2
};
