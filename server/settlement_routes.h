// Settlement of installment rows of commercial records: the execution proposal of an installment,
// executing one or several installments (bank movement written, a partial remainder left open as a
// new row), recovering an execution, and the account closing that gathers several open sale
// installments of one customer into one new receivable (and its undoing); the delivery date of a
// record.
#pragma once

namespace qv::server {

class Server;

// GET "ExecucaoPagamento/id=<row>"; POST "ExecucaoPagamento"; PUT "FechamentoContaVerificarParcelas";
// POST "FechamentoConta"; DELETE "FechamentoContaProcesso/<row>/<company>/<user>";
// POST "GravarDataEntrega/<record>/<yyyy-mm-dd>/<company>".
void registerSettlementRoutes(Server& server);

} // namespace qv::server
