// The official CFOP table (the national list of fiscal operation codes: UTF-8, ";" separated,
// the caption row "Código;Descrição", then one row per four-digit code), turned into the
// stand-in's operation list (`server/dados/operacao.csv`,
// "codigo;descricao;emitente;modelos;subs_tributaria"): one row per code, written "9.999-1"
// (the form the CFOP screen looks an operation up by), its official description, and what the
// table says of it without a column of its own:
// - emitente: "Próprio" for an exit (first digit 5, 6 or 7) and for an entry the shop writes
//   itself, a return of goods ("Devolução ..."); "Terceiros" for any other entry;
// - modelos: "55,65" for the operations an NFC-e may carry (5.101, 5.102, 5.103, 5.104, 5.115,
//   5.405, 5.656, 5.667, 5.933, 5.949), "55" for every other;
// - subs_tributaria: "SIM" when the description names "substituição tributária", else "NÃO".
// A description holding ";" or a quote is written quoted.
#pragma once

#include <string>
#include <string_view>

namespace qv::server {

std::string cfopListFromOfficialTable(std::string_view table);

} // namespace qv::server
