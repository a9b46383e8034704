/*
 * Reads online orders and their log into separate table slots, leaving deleted rows out, and
 * acknowledges order alerts.
 */
#include "uDmRegistroVendas.h"

#include "uConfigG.h"

TDmRegistroVendas::TDmRegistroVendas(QObject* parent) : TDmBase("Adm", parent) {}

qv::MemTable& TDmRegistroVendas::Tabela() { return *RTabela(1, kTabelaVendas, true); }
qv::MemTable& TDmRegistroVendas::TabelaLog() { return *RTabela(2, kTabelaVendasLog, true); }

bool TDmRegistroVendas::BuscarVendas(const std::string& Filtro, TProc erro, TProc sucesso)
{
    // Buscar01 takes the success callback before the error one, the reverse of this method's
    // parameters; both share a type, so a swap would still compile.
    return Buscar01(1, kTabelaVendas, "Vendas/excluido=false&" + Filtro, std::move(sucesso), std::move(erro), true, true);
}

bool TDmRegistroVendas::BuscarVendasLog(const std::string& Filtro, TProc erro, TProc sucesso)
{
    return Buscar01(2, kTabelaVendasLog, "VendasLog/excluido=false&" + Filtro, std::move(sucesso), std::move(erro), true,
                    true);
}

bool TDmRegistroVendas::VendasLogAlertaOk(std::int64_t id)
{
    const TConfigG* s = GetConfig();
    // Without a session, alert 35 goes out as "VendasLogAlertaOk/35/0".
    const std::string cliente = s ? std::to_string(s->RefCliente) : "0";
    return ExcluirSemDeletar("VendasLogAlertaOk/" + std::to_string(id) + "/" + cliente, {}, {});
}
