// Routes of the bank and cash accounts (service "Adm"):
//
//   GET  BancoSaldo/<filter>             the accounts ("banco") of the filter, each with "saldo" =
//                                        its live movements' credits less debits, added exactly
//   GET  BancoMovimento/<filter>         the movements; besides the fields, "bancoref" (the account)
//                                        and "transferenciaref" (movements linked to that movement);
//                                        each linked row carries "bancoTransferencia", the
//                                        description of the other movement's account
//   POST BancoMovimentoMarcarConferido/<id>/<company>/<1|0>   sets "conferido": "{id:<id>}"
//   POST ExecutarCheque/<id>/<company>   "executado" := "Sim" (refused when already so)
//   POST RecuperarCheque/<id>/<company>  "executado" := "Não" (refused when not executed)
//   PUT  FechamentoCaixaAbrirCaixa/<user>/<company>/<number|XXX>   opens the caller's session of
//                                        that cash number with the body's change fund
//                                        ({"valorAbertura": n}, 0 or more; none without a body),
//                                        or answers the one already open (its amount kept)
//   POST FechamentoCaixaFecharCaixa/<user>/<company>/<number|XXX>  closes it (400 when none is open)
//   GET  FechamentoCaixaBuscarCaixa/usuario=U[&aberto=S][&numerocaixa=N]   the sessions, newest
//                                        first, one row per way of their takings ("tipoRegistro"
//                                        "C" received, "D" paid; "totalTipo": the payments the
//                                        session counted, see countPaymentInOpenSession and
//                                        countSalePayments below); "suprimento" and "sangria" add the
//                                        cash movements ("Registro_Caixa", positive: supply,
//                                        negative: withdrawal) of the session's user and cash
//                                        number made while it was open
//   GET  FechamentoCartao/id=<group>[&emissaoi=&emissaof=|&vencimentoi=&vencimentof=]   the open card
//                                        receivables ("registro", kind "C", not executed) whose
//                                        payment form is of that closing group ("marcado" false)
//   GET  FechamentoCartaoExecutar/<ref>/<user>/<company>   settles one ("executado" := "Sim")
//   GET  DREConfiguracao/<company>       the DRE model as one document {"modelo":[...], "linhas",
//                                        "vinculos", "composicoes"}; {} when the company has none
//   PUT  DREConfiguracao/<company>       replaces the model (lines with a negative reference are
//                                        new; links between lines to such references are resolved
//                                        within the save); checked whole before anything is written
#pragma once

#include <vector>

#include "currency.h"
#include "server.h"

namespace qv::server {

void registerFinanceRoutes(Server& server);

// A cash session's change fund as a request gives it: a JSON number of 0 or more in whole cents
// (cash has no fraction of a cent); nothing for anything else.
std::optional<Currency> changeFundOf(const nlohmann::json& value);

// A sale stored online (its first installment's reference) becomes an item of its author's open
// cash session of that cash number (empty: the session without a number), when one is open.
void linkSaleToOpenSession(RecordStore& store, const Author& author, std::int64_t sale, const std::string& cashNumber);
// A sale that reached the server after it was made (an offline sale) becomes an item of the
// session its author had open, of that cash number, at `when`, the moment it was made (the
// till's wall time "yyyy-mm-ddThh:nn:ss", whatever zone letter follows; none given: the session
// open now), unless a session already names it. The sale and the session are compared in the
// till's time: a session the till sent carries it, one opened on the server is read in the
// company's zone (its state's legal time; the server's zone when it names no state). A closed
// session still takes a sale made while it was open.
void linkSaleToSessionOpenAt(RecordStore& store, const Author& author, std::int64_t sale, const std::string& cashNumber,
                             const std::string& when);

// The payments a cash session counts, each counted as it is made (the till, the user, the moment)
// and kept as counted once the session is closed:
// - an installment paid through the settlement (its amount `paid`) is counted in the payer's
//   session open then: of the installment's till, else of no number (the back office's), else the
//   payer's newest open one; none open, in no session. Transfers and losses move no money and
//   are not counted; a gathering of installments (an account closing) pays nothing.
void countPaymentInOpenSession(RecordStore& store, const Author& author, const nlohmann::json& installment, Currency paid);
// - the payments a sale carried settled as it was stored are counted in the session that takes the
//   sale (linkSaleTo...), whichever that is and whenever the sale reaches the server.
void countSalePayments(RecordStore& store, const Author& author, std::int64_t sale);
// An execution undone: its payment leaves the session that counted it while that session is open.
void forgetUndonePayment(RecordStore& store, std::int32_t company, std::int64_t installment);
// A session closing: what it counts now is kept as it is (a payment undone or a sale deleted while
// it was open no longer counts; what is undone afterwards no longer changes it).
void keepSessionPayments(RecordStore& store, std::int32_t company, std::int64_t session);
// Once, at the first start that counts payments so: the sales of the sessions kept before, counted
// as their payments stand then.
void countEarlierSessionSales(RecordStore& store, const std::vector<std::int32_t>& companies);

} // namespace qv::server
