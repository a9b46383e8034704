// The cash sessions a point of sale kept while the server did not answer:
//
//   POST SincronizarFechamentoCaixaOffline/<company>   ("Adm"), body: the session's packet
//       (refCliente, referenciaLocal, referenciaServidor, usuarioRef, numeroCaixa, numeroMaquina,
//       aberto, dataHoraAbertura, dataHoraFechamento, status, ultimaAlteracao, the change fund
//       valorAbertura (0 or more; a packet without it leaves the session's amount as it is), and
//       the JSON texts itensJson and movimentosJson). The session, its movements and its links are written in one
//       transaction in the tables the cash-session routes read; answer {"referencia": n}.
//       A packet carrying a stored server reference updates that session; one naming a session
//       already stored (machine, local reference, opening) answers its reference, so a packet
//       sent again after a lost answer makes no second session. A movement of the local range is
//       stored once per machine and local reference (others are already the server's). A link
//       names its sale by login and local reference; one whose sale has not arrived yet is kept
//       and made when the sale is imported. A sale of another cashier (its rows name that user,
//       or that user's session counts it) is refused with 403, and a kept link to one is not made. A malformed packet: 400 {"erro": "... <member>"},
//       nothing stored.
#pragma once

#include "record_store.h"

namespace qv::server {

class Server;

void registerCashOfflineRoutes(Server& server);

// Makes the kept links whose sales have arrived (call inside RecordStore::batch), each only when
// the sale is its session's cashier's own; `importedSale`: the sale the caller has just stored
// (its own when its rows name no cashier).
void resolvePendingCashLinks(RecordStore& store, const Author& author, std::int64_t importedSale = 0);

// Links a sale (its first installment's reference) to a cash session, once.
void linkSaleToSession(RecordStore& store, const Author& author, std::int64_t session, std::int64_t sale);

} // namespace qv::server
