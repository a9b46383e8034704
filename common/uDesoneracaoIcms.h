// The ICMS an item's relief states (vICMSDeson), worked out the one way the invoice tab and the
// document both use, so that the total the tab charges is the one the document states.
#pragma once

#include <string_view>

#include "currency.h"

// The base the relief is worked out from: the operation's value of the goods (products less
// discounts, plus freight, insurance and other charges) and, for a final consumer, the IPI
// (LC 87/96 art. 13 §2º: the IPI stays out of the ICMS base only between contributors for resale
// or industrialisation).
Currency BaseDesoneracaoIcms(Currency valorOperacao, Currency valorIpi, bool consumidorFinal);

// The ICMS relieved by the item's situation (the two digits of its CST):
// - 20, 70 and 90: the ICMS the operation would owe without the relief, its base times the rate,
//   to the cent, less the ICMS it charges (to the cent), never below zero;
// - 30, 40, 41 and 50 (exempt, not taxed, suspended): the ICMS the operation would owe;
// - any other code: none.
// `aliquota` is the rate of the operation that would have been owed (the rule's rate of the relief).
Currency IcmsDesonerado(std::string_view cst, Currency base, Currency aliquota, Currency icmsCobrado);
