#include "nfe_rules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>

#include "decimal.h"
#include "fiscal_documents.h"
#include "number_format.h"
#include "xml_reader.h"

namespace qv::server::fiscal {

namespace {

constexpr std::int64_t kRawPerCent = 100;   // Currency keeps four decimals
// The destination state's ICMS of an item is not what its base and rates give.
constexpr int kDestinationIcmsComputed = 797;
// A total of IBSCBSTot is not the sum of the items' groups: the layout's table of the IBS/CBS
// totals' codes is not at hand, so the authority answers its code of an error it does not
// catalogue, with a text naming the total.
constexpr int kIbsCbsTotal = 999;

std::int64_t wholeCents(Currency v) { return v.raw() / kRawPerCent; }
Currency ofCents(std::int64_t cents) { return Currency::fromRaw(cents * kRawPerCent); }

} // namespace

std::vector<Currency> apportionCents(Currency total, const std::vector<Currency>& weights, const std::vector<Currency>* caps)
{
    const std::size_t n = weights.size();
    std::vector<std::int64_t> shares(n, 0);
    std::int64_t left = wholeCents(qv::roundCents(total));
    std::vector<bool> open(n, false);
    for (std::size_t i = 0; i < n; ++i)
        open[i] = weights[i] > Currency() && (!caps || wholeCents((*caps)[i]) > 0);
    auto capOf = [&](std::size_t i) { return caps ? std::max<std::int64_t>(wholeCents((*caps)[i]), 0) : INT64_MAX; };

    // Lines whose proportional share would pass their cap take the cap and leave the rest to the
    // others; repeated until no open line is over its cap.
    while (left > 0) {
        __int128 weightSum = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (open[i])
                weightSum += weights[i].raw();
        if (weightSum == 0)
            break;
        bool capped = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (!open[i])
                continue;
            const __int128 exact = static_cast<__int128>(left) * weights[i].raw();
            if (exact > static_cast<__int128>(capOf(i)) * weightSum) {
                shares[i] = capOf(i);
                open[i] = false;
                capped = true;
            }
        }
        if (capped) {
            left = wholeCents(qv::roundCents(total));
            for (std::size_t i = 0; i < n; ++i)
                if (!open[i])
                    left -= shares[i];
            continue;
        }
        // No open line passes its cap: cut every share to cents, then the largest fractions
        // take the cents left, one each.
        std::vector<std::pair<__int128, std::size_t>> fractions;
        std::int64_t given = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (!open[i])
                continue;
            const __int128 exact = static_cast<__int128>(left) * weights[i].raw();
            shares[i] = static_cast<std::int64_t>(exact / weightSum);
            given += shares[i];
            fractions.emplace_back(exact % weightSum, i);
        }
        std::stable_sort(fractions.begin(), fractions.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t k = 0; given < left && k < fractions.size(); ++k, ++given)
            ++shares[fractions[k].second];
        left = 0;
    }

    std::vector<Currency> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = ofCents(shares[i]);
    return out;
}

bool itemWithoutSharing(std::string_view icmsSituation, std::string_view cfop, std::string_view anpCode)
{
    auto digits = [](std::string_view text) {
        std::string d;
        for (char c : text)
            if (c >= '0' && c <= '9')
                d += c;
        return d;
    };
    const std::string situation = digits(icmsSituation);
    static const std::set<std::string> untaxed{"40", "41", "103", "300", "400"};
    if (untaxed.count(situation))
        return true;

    const std::string operation = digits(cfop).substr(0, 4);
    static const std::set<std::string> withoutDifal{
        "6552", "6922", "6929", "6414", "6415", "6501", "6502", "6504", "6505", "6554", "6657", "6663", "6666",
        "6901", "6904", "6905", "6908", "6910", "6911", "6912", "6914", "6915", "6917", "6920", "6923", "6924", "6934"};
    if (withoutDifal.count(operation))
        return true;

    const std::string anp = digits(anpCode);
    if (anp.empty())
        return false;
    static const std::set<std::string> fuelKeepingDifal{
        "820101001", "820101010", "810102001", "810102004", "810102002", "810102003", "810101002", "810101001",
        "810101003", "220101003", "220101004", "220101002", "220101001", "220101005", "220101006", "560101001"};
    if (fuelKeepingDifal.count(anp))
        return false;
    // The fuel operations: 1651-1653, 1658-1664 and the same in 2xxx, 5651-5667, 6651-6667,
    // 3651-3653, 7651, 7654, 7667.
    static const std::set<std::string> fuelOperations = [] {
        std::set<std::string> s;
        for (const char* p : {"1", "2"}) {
            for (int k : {651, 652, 653, 658, 659, 660, 661, 662, 663, 664})
                s.insert(p + std::to_string(k));
        }
        for (const char* p : {"5", "6"})
            for (int k = 651; k <= 667; ++k)
                s.insert(p + std::to_string(k));
        for (const char* c : {"3651", "3652", "3653", "7651", "7654", "7667"})
            s.insert(c);
        return s;
    }();
    return fuelOperations.count(operation) > 0;
}

namespace {

// The amount of `name` in `group` (0 when the element is absent); an amount that is no number
// is refused as the schema would.
Currency amount(const XmlNode& group, std::string_view name)
{
    if (!group)
        return Currency();
    const XmlNode n = group.child(name);
    if (!n)
        return Currency();
    const auto v = qv::xmlvalue::toCurrency(n.trimmedText());
    if (!v)
        throw reject(225);
    return *v;
}

// The first child of `parent` whose name starts with `prefix` (the one group of ICMS, PIS, ...).
XmlNode groupOf(const XmlNode& parent, std::string_view prefix)
{
    if (!parent)
        return XmlNode();
    for (XmlNode e = parent.firstElement(); e; e = e.nextElement())
        if (e.localName().substr(0, prefix.size()) == prefix)
            return e;
    return XmlNode();
}

// The items' sums that ICMSTot and IBSCBSTot state.
struct Sums {
    Currency vProd, vFrete, vSeg, vDesc, vOutro;
    Currency vBC, vICMS, vICMSDeson, vFCP, vBCST, vST, vFCPST, vFCPSTRet;
    Currency vICMSDesonDeduzido;   // the relief the items take off the total (indDeduzDeson 1)
    Currency vIPI, vIPIDevol, vII, vPIS, vCOFINS;
    Currency vFCPUFDest, vICMSUFDest, vICMSUFRemet;
    Currency vBCIBSCBS, vDifIBSUF, vIBSUF, vDifIBSMun, vIBSMun, vIBS, vDifCBS, vCBS;
};

// The exact value of `name` in `group`; nothing when the element is absent, a refusal as the
// schema's when it is no number.
std::optional<Decimal> exact(const XmlNode& group, std::string_view name)
{
    const XmlNode n = group ? group.child(name) : XmlNode();
    if (!n)
        return std::nullopt;
    const auto v = Decimal::parse(n.trimmedText());
    if (!v)
        throw reject(225);
    return v;
}

// Whether `stated` lies within one cent, either way, of the exact `computed`.
bool withinOneCent(const Decimal& stated, const Decimal& computed)
{
    const Decimal gap = stated - computed;
    const Decimal cent = Decimal::of(Currency::fromRaw(kRawPerCent));
    return !(cent < (gap.sign() < 0 ? -gap : gap));
}

Rejection itemRejection(int cStat, int nItem)
{
    return Rejection(cStat, officialReason(cStat) + " [nItem:" + std::to_string(nItem) + "]");
}

// The operation's own ICMS is its base times its rate, within one cent either way (528), in the
// groups that state the three and whose vICMS is that product: not ICMS51, whose vICMS is what
// the deferral leaves of vICMSOp, nor the Simples Nacional groups, whose ICMS is not charged on
// the document.
void checkOwnIcms(const XmlNode& icms, int nItem)
{
    static const std::set<std::string, std::less<>> productGroups{"ICMS00", "ICMS10", "ICMS20", "ICMS70", "ICMS90"};
    if (!productGroups.count(icms.localName()))
        return;
    const auto base = exact(icms, "vBC"), rate = exact(icms, "pICMS"), value = exact(icms, "vICMS");
    if (base && rate && value && !withinOneCent(*value, *base * rate->percent()))
        throw itemRejection(528, nItem);
}

// The destination state's ICMS of an interstate sale to a consumer who pays no ICMS (group
// ICMSUFDest): the difference between the destination's internal rate and the interstate rate,
// of the state's share (pICMSInterPart), within one cent either way. Two bases are in use: the
// single one, vBCUFDest x (pICMSUFDest - pICMSInter); and the double one of the states that
// charge by it (Lei Complementar 190/2022), where vBCUFDest is the value less the interstate
// ICMS grossed up by the internal rate and its FCP, and the difference is vBCUFDest x
// pICMSUFDest less the interstate ICMS of the value. That ICMS is vBCUFDest x (1 - pICMSUFDest
// - pFCPUFDest) x pICMSInter / (1 - pICMSInter), which the double base's own definition gives.
// A destination whose internal rate is below the interstate one is owed nothing (the difference
// is never negative): its amount is 0,00. A Simples Nacional seller (CRT 1 or 4) may state none
// at all: no DIFAL is due from it unless the destination's own law charges it.
void checkSharing(const XmlNode& sharing, int nItem, bool simplesIssuer)
{
    const auto base = exact(sharing, "vBCUFDest"), internal = exact(sharing, "pICMSUFDest"),
               interstate = exact(sharing, "pICMSInter"), share = exact(sharing, "pICMSInterPart"),
               value = exact(sharing, "vICMSUFDest");
    if (!base || !internal || !interstate || !share || !value)
        return;   // the schema requires them
    const Decimal fcp = exact(sharing, "pFCPUFDest").value_or(Decimal());
    if (simplesIssuer && value->sign() == 0)
        return;
    const Decimal one = Decimal::ofInteger(1);
    auto owed = [](const Decimal& difference) { return difference.sign() < 0 ? Decimal() : difference; };
    const Decimal single = owed((*base * internal->percent() - *base * interstate->percent()) * share->percent());
    if (withinOneCent(*value, single))
        return;
    if (interstate->percent() < one) {
        const Decimal interstateIcms =
            (*base * (one - internal->percent() - fcp.percent()) * interstate->percent()).dividedBy(one - interstate->percent(), 10);
        const Decimal doubled = owed((*base * internal->percent() - interstateIcms) * share->percent());
        if (withinOneCent(*value, doubled))
            return;
    }
    throw itemRejection(kDestinationIcmsComputed, nItem);
}

void checkItem(const XmlNode& det, int nItem, bool simplesIssuer, Sums& s)
{
    const XmlNode prod = det.child("prod");
    const Currency vProd = amount(prod, "vProd");
    // vProd is qCom x vUnCom within one cent either way.
    if (prod) {
        const auto q = Decimal::parse(prod.readText("qCom")), unit = Decimal::parse(prod.readText("vUnCom"));
        if (q && unit) {
            const Currency expected = (*q * *unit).cents();
            const Currency gap = expected > vProd ? expected - vProd : vProd - expected;
            if (gap > Currency::fromRaw(kRawPerCent))
                throw itemRejection(629, nItem);
        }
    }
    if (prod.readText("indTot") != "0")
        s.vProd += vProd;
    s.vFrete += amount(prod, "vFrete");
    s.vSeg += amount(prod, "vSeg");
    s.vDesc += amount(prod, "vDesc");
    s.vOutro += amount(prod, "vOutro");

    const XmlNode tax = det.child("imposto");
    if (!tax)
        return;
    if (const XmlNode icms = groupOf(tax.child("ICMS"), "ICMS")) {
        checkOwnIcms(icms, nItem);
        s.vBC += amount(icms, "vBC");
        s.vICMS += amount(icms, "vICMS");
        s.vICMSDeson += amount(icms, "vICMSDeson");
        if (icms.readText("indDeduzDeson") == "1")
            s.vICMSDesonDeduzido += amount(icms, "vICMSDeson");
        s.vFCP += amount(icms, "vFCP");
        s.vBCST += amount(icms, "vBCST");
        s.vST += amount(icms, "vICMSST");
        s.vFCPST += amount(icms, "vFCPST");
        s.vFCPSTRet += amount(icms, "vFCPSTRet");
    }
    if (const XmlNode sharing = tax.child("ICMSUFDest")) {
        checkSharing(sharing, nItem, simplesIssuer);
        s.vFCPUFDest += amount(sharing, "vFCPUFDest");
        s.vICMSUFDest += amount(sharing, "vICMSUFDest");
        s.vICMSUFRemet += amount(sharing, "vICMSUFRemet");
    }
    if (const XmlNode ipi = tax.child("IPI"))
        s.vIPI += amount(ipi.child("IPITrib"), "vIPI");
    s.vII += amount(tax.child("II"), "vII");
    // The totals of PIS and COFINS are those of the items subject to the ICMS (not to the ISSQN).
    if (!tax.child("ISSQN")) {
        s.vPIS += amount(groupOf(tax.child("PIS"), "PIS"), "vPIS");
        s.vCOFINS += amount(groupOf(tax.child("COFINS"), "COFINS"), "vCOFINS");
    }
    if (const XmlNode returned = det.child("impostoDevol"))
        s.vIPIDevol += amount(returned.child("IPI"), "vIPIDevol");
    const XmlNode ibsCbs = tax.child("IBSCBS");
    if (const XmlNode g = ibsCbs ? ibsCbs.child("gIBSCBS") : XmlNode()) {
        s.vBCIBSCBS += amount(g, "vBC");
        const XmlNode uf = g.child("gIBSUF"), mun = g.child("gIBSMun"), cbs = g.child("gCBS");
        s.vDifIBSUF += amount(uf ? uf.child("gDif") : XmlNode(), "vDif");
        s.vIBSUF += amount(uf, "vIBSUF");
        s.vDifIBSMun += amount(mun ? mun.child("gDif") : XmlNode(), "vDif");
        s.vIBSMun += amount(mun, "vIBSMun");
        s.vIBS += amount(g, "vIBS");
        s.vDifCBS += amount(cbs ? cbs.child("gDif") : XmlNode(), "vDif");
        s.vCBS += amount(cbs, "vCBS");
    }
}

// The totals of IBSCBSTot against the items' groups gIBSCBS; an absent total states zeros.
void checkIbsCbsTotals(const XmlNode& total, const Sums& s)
{
    const XmlNode t = total.child("IBSCBSTot");
    const XmlNode ibs = t ? t.child("gIBS") : XmlNode(), cbs = t ? t.child("gCBS") : XmlNode();
    const XmlNode uf = ibs ? ibs.child("gIBSUF") : XmlNode(), mun = ibs ? ibs.child("gIBSMun") : XmlNode();
    struct Rule {
        XmlNode group;
        const char* element;
        const char* path;
        Currency Sums::*sum;
    };
    const Rule rules[] = {
        {t, "vBCIBSCBS", "vBCIBSCBS", &Sums::vBCIBSCBS},
        {uf, "vDif", "gIBS/gIBSUF/vDif", &Sums::vDifIBSUF},
        {uf, "vIBSUF", "gIBS/gIBSUF/vIBSUF", &Sums::vIBSUF},
        {mun, "vDif", "gIBS/gIBSMun/vDif", &Sums::vDifIBSMun},
        {mun, "vIBSMun", "gIBS/gIBSMun/vIBSMun", &Sums::vIBSMun},
        {ibs, "vIBS", "gIBS/vIBS", &Sums::vIBS},
        {cbs, "vDif", "gCBS/vDif", &Sums::vDifCBS},
        {cbs, "vCBS", "gCBS/vCBS", &Sums::vCBS},
    };
    for (const Rule& r : rules)
        if (amount(r.group, r.element) != s.*r.sum)
            throw Rejection(kIbsCbsTotal, officialReason(kIbsCbsTotal) + ": total " + r.path +
                                              " de IBSCBSTot difere do somatório dos itens");
}

} // namespace

void checkTotals(const XmlNode& document)
{
    const XmlNode inf = document.localName() == "infNFe" ? document : document.descendant("infNFe");
    if (!inf)
        throw reject(225);
    // A return of goods names the document it returns.
    if (const XmlNode ide = inf.child("ide"); ide && ide.readText("finNFe") == "4" && !ide.child("NFref"))
        throw reject(321);
    Sums s;
    int nItem = 0;
    const XmlNode emit = inf.child("emit");
    const std::string crt = emit ? std::string(emit.readText("CRT")) : std::string();
    const bool simplesIssuer = crt == "1" || crt == "4";
    for (const XmlNode& det : inf.children("det"))
        checkItem(det, ++nItem, simplesIssuer, s);

    const XmlNode total = inf.child("total");
    const XmlNode t = total ? total.child("ICMSTot") : XmlNode();
    if (!t)
        throw reject(225);
    struct Rule {
        const char* element;
        Currency Sums::*sum;
        int cStat;
    };
    static const std::array<Rule, 21> rules{{
        {"vProd", &Sums::vProd, 564},
        {"vBC", &Sums::vBC, 531},
        {"vICMS", &Sums::vICMS, 532},
        {"vICMSDeson", &Sums::vICMSDeson, 795},
        {"vFCPUFDest", &Sums::vFCPUFDest, 798},
        {"vICMSUFDest", &Sums::vICMSUFDest, 799},
        {"vICMSUFRemet", &Sums::vICMSUFRemet, 800},
        {"vFCP", &Sums::vFCP, 861},
        {"vBCST", &Sums::vBCST, 533},
        {"vST", &Sums::vST, 534},
        {"vFCPST", &Sums::vFCPST, 862},
        {"vFCPSTRet", &Sums::vFCPSTRet, 863},
        {"vFrete", &Sums::vFrete, 535},
        {"vSeg", &Sums::vSeg, 536},
        {"vDesc", &Sums::vDesc, 537},
        {"vII", &Sums::vII, 601},
        {"vIPI", &Sums::vIPI, 538},
        {"vIPIDevol", &Sums::vIPIDevol, 864},
        {"vPIS", &Sums::vPIS, 602},
        {"vCOFINS", &Sums::vCOFINS, 603},
        {"vOutro", &Sums::vOutro, 604},
    }};
    for (const Rule& r : rules)
        if (amount(t, r.element) != s.*r.sum)
            throw reject(r.cStat);

    const Currency vServ = amount(total.child("ISSQNtot"), "vServ");
    const Currency expected = amount(t, "vProd") - amount(t, "vDesc") + amount(t, "vST") + amount(t, "vFCPST") +
                              amount(t, "vFrete") + amount(t, "vSeg") + amount(t, "vOutro") + amount(t, "vII") +
                              amount(t, "vIPI") + amount(t, "vIPIDevol") + vServ - s.vICMSDesonDeduzido;
    if (amount(t, "vNF") != expected)
        throw reject(610);
    checkIbsCbsTotals(total, s);

    // The payments cover the note (865), unless the document says it is paid by none (tPag 90,
    // as an adjustment or a return is). The schema requires the group.
    if (const XmlNode pag = inf.child("pag")) {
        Currency paid;
        bool withoutPayment = false;
        for (const XmlNode& part : pag.children("detPag")) {
            withoutPayment = withoutPayment || part.readText("tPag") == "90";
            paid += amount(part, "vPag");
        }
        if (!withoutPayment && paid < amount(t, "vNF"))
            throw reject(865);
    }
}

void checkReturnWithinSale(const XmlNode& returnDocument, const std::string& saleXml)
{
    const XmlDocument sale = XmlDocument::parse(saleXml);
    auto totals = [](const XmlNode& document) {
        const XmlNode inf = document.localName() == "infNFe" ? document : document.descendant("infNFe");
        const XmlNode total = inf ? inf.child("total") : XmlNode();
        return total ? total.child("ICMSTot") : XmlNode();
    };
    const XmlNode returned = totals(returnDocument), sold = totals(sale.root());
    if (!returned || !sold)
        return;   // the schema and the totals' check refuse a document without them
    struct Tax {
        const char* name;
        std::vector<const char*> elements;
    };
    const Tax taxes[] = {{"ICMS", {"vICMS"}}, {"ICMS-ST", {"vST"}}, {"FCP-ST", {"vFCPST"}}, {"IPI", {"vIPI", "vIPIDevol"}}};
    for (const Tax& t : taxes) {
        Currency r, s;
        for (const char* e : t.elements) {
            r += amount(returned, e);
            s += amount(sold, e);
        }
        if (s < r)
            throw Rejection(999, std::string("Rejeição: a devolução declara ") + t.name + " de R$ " + qv::formatNumber(r.toDouble(), 2) +
                                     ", mais que os R$ " + qv::formatNumber(s.toDouble(), 2) + " da NF-e de venda que devolve. Refaça os "
                                     "impostos da devolução pelos da venda, na proporção da quantidade devolvida");
    }
}

void checkTotals(const std::string& documentXml)
{
    const XmlDocument doc = XmlDocument::parse(documentXml);
    checkTotals(doc.root());
}

} // namespace qv::server::fiscal
