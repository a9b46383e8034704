// Settlement of installment rows of commercial records: the execution proposal of an installment,
// executing one or several installments (bank movement written, a partial remainder left open as a
// new row), recovering an execution, and the account closing that gathers several open sale
// installments of one customer into one new receivable (and its undoing); the delivery date of a
// record.
#pragma once

#include <cstdint>

namespace qv::server {

class Server;
class RecordStore;
struct Author;

// The automatic settlement of a record just saved: each open sale installment whose payment form
// has "Baixa Automática" for the record's origin ("Origem PDV/Desktop", "Origem NFe/NFCe",
// "Origem Venda") is executed for its whole amount, paid today. A sale of the counter checkouts
// (origin "PDV" or "Venda") paid in cash, by card or by PIX (the form's NF-e payment means 01, 03,
// 04, 17 or 20) was paid when it was made: it is executed the same way, whatever the form's flags.
// Inside the caller's transaction.
void settleAutomatically(RecordStore& store, const Author& author, std::int64_t record);

// GET "ExecucaoPagamento/id=<row>"; POST "ExecucaoPagamento"; PUT "FechamentoContaVerificarParcelas";
// POST "FechamentoConta"; DELETE "FechamentoContaProcesso/<row>/<company>/<user>";
// POST "GravarDataEntrega/<record>/<yyyy-mm-dd>/<company>".
void registerSettlementRoutes(Server& server);

} // namespace qv::server
