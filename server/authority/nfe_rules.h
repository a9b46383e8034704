// The simulated authority's own reading of the NF-e rules, on the exact money of platform/:
// how the stand-in shares header amounts over the lines it writes, which items may go without
// the ICMS sharing group, and the checks by which the authority refuses a document whose totals
// disagree with its items. Nothing here comes from the client's record or tax code: the
// authority must be able to catch the client's faults, not agree with them by construction.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "currency.h"

namespace qv {
class XmlNode;
}

namespace qv::server::fiscal {

// `total`, rounded to whole cents, shared out over `weights` exactly: each share is the total
// times its weight over the weights' sum, cut to whole cents, and the cents this leaves go one
// by one to the shares whose cut-off fraction was largest (the earlier line on a tie). A weight
// of 0 or less takes nothing. With `caps`, no share passes its line's cap (rounded down to
// whole cents); what the caps keep out is shared over the lines that still have room. The
// shares add up to the total unless every line is capped or none takes part, and then the rest
// is simply left unshared. A negative total shares nothing.
std::vector<Currency> apportionCents(Currency total, const std::vector<Currency>& weights,
                                     const std::vector<Currency>* caps = nullptr);

// An item of an interstate sale to a final consumer who pays no ICMS that still goes without
// the group ICMSUFDest: an untaxed situation (`icmsSituation` as the layout writes it, without
// the origin: CST 40 or 41, CSOSN 103, 300 or 400), a CFOP that carries no DIFAL ("6.552" or
// "6552"), or a fuel sent under a fuel CFOP whose ANP code is not one that keeps it.
bool itemWithoutSharing(std::string_view icmsSituation, std::string_view cfop, std::string_view anpCode);

// The authority's checks of the totals of an NF-e or NFC-e (the element infNFe, or a document
// holding it): every amount of ICMSTot against the sum of its items (vProd over the items that
// enter the total, indTot 1), vNF against the amounts that make it up, each item's vProd
// against qCom x vUnCom within one cent, each item's own ICMS (groups ICMS00, 10, 20, 70, 90)
// against vBC x pICMS within one cent, each item's destination ICMS (ICMSUFDest) against its
// base and rates by the single or the double base within one cent, the amounts of IBSCBSTot
// against the items' gIBSCBS, and the payments against vNF. The first disagreement throws
// Rejection with the authority's code and text (564 products, 531 ICMS base, 532 ICMS, 533 ST
// base, 534 ST, 535 freight, 536 insurance, 537 discount, 538 IPI, 601 II, 602 PIS, 603 COFINS,
// 604 other expenses, 610 vNF, 629 an item's product value, 528 an item's ICMS, 797 an item's
// destination ICMS, 795 exempted ICMS, 798 destination FCP, 799 destination ICMS, 800 the
// issuer state's share, 861 FCP, 862 FCP ST, 863 FCP ST withheld earlier, 864 IPI returned,
// 999 with the total's name for IBSCBSTot, 865 payments below vNF when none is tPag 90), the
// item named where one is at fault. Before the totals, a return of goods (finNFe 4) that
// references no document (NFref) is refused (321).
void checkTotals(const XmlNode& document);
// A return of the goods of a sale states no more tax than the sale it returns (its share of it):
// each of the ICMS, ST, FCP-ST and IPI totals of `returnDocument` is at most the one of the
// authorised `saleXml`; a refusal names the total and what to do.
void checkReturnWithinSale(const XmlNode& returnDocument, const std::string& saleXml);

void checkTotals(const std::string& documentXml);

} // namespace qv::server::fiscal
