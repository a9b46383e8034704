// The simulated authority's own rules: sharing a header amount over lines to the cent, the
// items that go without the ICMS sharing group, and the refusal of a document whose totals
// disagree with its items.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fiscal_documents.h"
#include "nfe_rules.h"

namespace {

using qv::server::fiscal::apportionCents;
using qv::server::fiscal::checkTotals;
using qv::server::fiscal::itemWithoutSharing;
using qv::server::fiscal::officialReason;
using qv::server::fiscal::Rejection;

Currency money(const char* text) { return Currency::parse(text); }

std::vector<Currency> amounts(std::initializer_list<const char*> texts)
{
    std::vector<Currency> v;
    for (const char* t : texts)
        v.push_back(money(t));
    return v;
}

TEST(NFeRules, HeaderAmountsAreSharedToTheCent)
{
    struct Case {
        const char* name;
        const char* total;
        std::vector<Currency> weights;
        std::vector<Currency> caps;   // empty: none
        std::vector<Currency> expected;
    };
    const std::vector<Case> cases{
        {"proporcional exato", "10.00", amounts({"300.00", "200.00"}), {}, amounts({"6.00", "4.00"})},
        // 3.333.. each: the cent left goes to the largest fraction cut off (the last line).
        {"centavo ao maior resto", "10.00", amounts({"33.33", "33.33", "33.34"}), {}, amounts({"3.33", "3.33", "3.34"})},
        // Equal fractions: the earlier lines take the cents left.
        {"empate ao primeiro", "0.02", amounts({"1.00", "1.00", "1.00"}), {}, amounts({"0.01", "0.01", "0.00"})},
        {"7,00 sobre 60 e 40", "7.00", amounts({"60.00", "40.00"}), {}, amounts({"4.20", "2.80"})},
        {"linha sem valor nada leva", "5.00", amounts({"0.00", "10.00", "-3.00"}), {}, amounts({"0.00", "5.00", "0.00"})},
        {"sem linhas que participem", "5.00", amounts({"0.00"}), {}, amounts({"0.00"})},
        {"total negativo", "-5.00", amounts({"10.00"}), {}, amounts({"0.00"})},
        {"total em meio centavo", "0.005", amounts({"1.00"}), {}, amounts({"0.01"})},
        // The first line may take at most 0.49: the rest goes to the second.
        {"teto passa o resto adiante", "9.90", amounts({"0.50", "9.50"}), amounts({"0.49", "9.49"}),
         amounts({"0.49", "9.41"})},
        // Both capped: what neither can take stays unshared.
        {"tetos guardam o que sobra", "10.00", amounts({"0.50", "9.50"}), amounts({"0.49", "9.49"}),
         amounts({"0.49", "9.49"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Currency> shares =
            apportionCents(money(c.total), c.weights, c.caps.empty() ? nullptr : &c.caps);
        ASSERT_EQ(shares.size(), c.expected.size());
        for (std::size_t i = 0; i < shares.size(); ++i)
            EXPECT_EQ(shares[i], c.expected[i]) << "linha " << i << ": " << shares[i].toDouble();
    }
}

TEST(NFeRules, ItemsThatGoWithoutTheSharingGroup)
{
    struct Case {
        const char* situation;
        const char* cfop;
        const char* anp;
        bool without;
    };
    const Case cases[] = {
        {"00", "6.108", "", false},
        {"40", "6.108", "", true},
        {"41", "6108", "", true},
        {"103", "6.108", "", true},
        {"400", "6.108", "", true},
        {"102", "6.108", "", false},
        {"00", "6.552", "", true},
        {"00", "6934", "", true},
        // A fuel under a fuel operation goes without, unless its ANP code keeps the sharing.
        {"00", "6.656", "320102001", true},
        {"00", "6.656", "820101001", false},
        {"00", "6.108", "320102001", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(itemWithoutSharing(c.situation, c.cfop, c.anp), c.without) << c.situation << " " << c.cfop << " " << c.anp;
}

// A small NF-e as the authority reads it: two items and their totals, every amount a member.
struct Document {
    std::string qCom1 = "2.0000", vUnCom1 = "13.9800", vProd1 = "27.96", vFrete1 = "6.00", vDesc1 = "3.00";
    std::string vBC1 = "30.96", vICMS1 = "5.57", vPIS1 = "0.51", vIPI1 = "1.00";
    std::string vProd2 = "200.00", vFrete2 = "4.00", vDesc2 = "2.00", vBC2 = "202.00", vICMS2 = "36.36";
    std::string vBCST2 = "250.00", vST2 = "8.64", vPIS2 = "3.33";
    bool secondOutOfTotal = false;   // indTot 0
    bool secondUnderIssqn = false;   // a service item: its PIS is not the ICMS items' total
    std::string tvBC = "232.96", tvICMS = "41.93", tvBCST = "250.00", tvST = "8.64", tvProd = "227.96";
    std::string tvFrete = "10.00", tvSeg = "0.00", tvDesc = "5.00", tvIPI = "1.00", tvPIS = "3.84", tvOutro = "0.00";
    std::string tvNF = "242.60";
    std::string crt;   // the issuer's regime (no <emit> when empty)
    std::string finNFe;   // the purpose (no <ide> when empty)
    bool referenced = false;   // <ide> carries an NFref

    std::string xml() const
    {
        std::ostringstream x;
        x << "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe1\">"
          << (finNFe.empty() ? std::string()
                             : "<ide><finNFe>" + finNFe + "</finNFe>" +
                                   (referenced ? "<NFref><refNFe>35260134028316000103550010000000011000000016</refNFe></NFref>"
                                               : "") +
                                   "</ide>")
          << (crt.empty() ? std::string() : "<emit><CRT>" + crt + "</CRT></emit>") <<
               "<det nItem=\"1\"><prod><qCom>" << qCom1 << "</qCom><vUnCom>" << vUnCom1 << "</vUnCom><vProd>" << vProd1 <<
               "</vProd><vFrete>" << vFrete1 << "</vFrete><vDesc>" << vDesc1 << "</vDesc><indTot>1</indTot></prod>"
               "<imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST><vBC>" << vBC1 << "</vBC><pICMS>18.0000</pICMS><vICMS>" <<
               vICMS1 << "</vICMS></ICMS00></ICMS><IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vIPI>" << vIPI1 <<
               "</vIPI></IPITrib></IPI><PIS><PISAliq><CST>01</CST><vPIS>" << vPIS1 << "</vPIS></PISAliq></PIS>"
               "<COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS></imposto></det>"
               "<det nItem=\"2\"><prod><qCom>1.0000</qCom><vUnCom>200.0000000000</vUnCom><vProd>" << vProd2 <<
               "</vProd><vFrete>" << vFrete2 << "</vFrete><vDesc>" << vDesc2 << "</vDesc><indTot>" << (secondOutOfTotal ? "0" : "1") <<
               "</indTot></prod><imposto><ICMS><ICMS10><orig>0</orig><CST>10</CST><vBC>" << vBC2 << "</vBC><vICMS>" <<
               vICMS2 << "</vICMS><vBCST>" << vBCST2 << "</vBCST><vICMSST>" << vST2 << "</vICMSST></ICMS10></ICMS>"
               "<PIS><PISAliq><CST>01</CST><vPIS>" << vPIS2 << "</vPIS></PISAliq></PIS>"
          << (secondUnderIssqn ? "<ISSQN><vBC>200.00</vBC><vAliq>5.0000</vAliq><vISSQN>10.00</vISSQN></ISSQN>" : "")
          << "</imposto></det>"
               "<total><ICMSTot><vBC>" << tvBC << "</vBC><vICMS>" << tvICMS << "</vICMS><vICMSDeson>0.00</vICMSDeson>"
               "<vFCP>0.00</vFCP><vBCST>" << tvBCST << "</vBCST><vST>" << tvST << "</vST><vFCPST>0.00</vFCPST>"
               "<vFCPSTRet>0.00</vFCPSTRet><vProd>" << tvProd << "</vProd><vFrete>" << tvFrete << "</vFrete><vSeg>" << tvSeg <<
               "</vSeg><vDesc>" << tvDesc << "</vDesc><vII>0.00</vII><vIPI>" << tvIPI << "</vIPI><vIPIDevol>0.00</vIPIDevol>"
               "<vPIS>" << tvPIS << "</vPIS><vCOFINS>0.00</vCOFINS><vOutro>" << tvOutro << "</vOutro><vNF>" << tvNF <<
               "</vNF></ICMSTot></total></infNFe></NFe>";
        return x.str();
    }
};

// The code the authority answers for the document (0: accepted).
int verdict(const Document& d)
{
    try {
        checkTotals(d.xml());
        return 0;
    } catch (const Rejection& r) {
        EXPECT_EQ(std::string(r.what()).rfind(officialReason(r.cStat()), 0), 0u) << r.what();
        return r.cStat();
    }
}

TEST(NFeRules, TheAuthorityRefusesTotalsThatDisagreeWithTheItems)
{
    struct Case {
        const char* name;
        void (*change)(Document&);
        int cStat;
    };
    const Case cases[] = {
        {"documento certo", [](Document&) {}, 0},
        // A return of goods (finNFe 4) must reference the note it returns (rejection 321).
        {"devolucao sem nota referenciada", [](Document& d) { d.finNFe = "4"; }, 321},
        {"devolucao com nota referenciada", [](Document& d) { d.finNFe = "4"; d.referenced = true; }, 0},
        {"venda sem nota referenciada", [](Document& d) { d.finNFe = "1"; }, 0},
        // 27.96 - 5.00 + 8.64 + 10.00 + 1.00 + 200.00 = 242.60.
        {"frete rateado um centavo a menos", [](Document& d) { d.vFrete1 = "5.99"; }, 535},
        {"frete total sem o rateio", [](Document& d) { d.tvFrete = "10.01"; d.tvNF = "242.61"; }, 535},
        {"vNF que nao fecha", [](Document& d) { d.tvNF = "242.59"; }, 610},
        {"vNF sem o frete", [](Document& d) { d.tvNF = "232.60"; }, 610},
        {"ICMS total diferente da soma", [](Document& d) { d.vICMS1 = "5.58"; }, 532},
        {"base do ICMS", [](Document& d) { d.tvBC = "232.95"; }, 531},
        {"base do ICMS-ST", [](Document& d) { d.vBCST2 = "249.99"; }, 533},
        {"ICMS-ST", [](Document& d) { d.tvST = "8.65"; d.tvNF = "242.61"; }, 534},
        {"desconto", [](Document& d) { d.vDesc2 = "2.01"; }, 537},
        {"seguro sem itens", [](Document& d) { d.tvSeg = "1.00"; d.tvNF = "243.60"; }, 536},
        {"IPI", [](Document& d) { d.vIPI1 = "1.10"; }, 538},
        {"PIS", [](Document& d) { d.vPIS2 = "3.34"; }, 602},
        {"outras despesas", [](Document& d) { d.tvOutro = "0.50"; d.tvNF = "243.10"; }, 604},
        {"produtos", [](Document& d) { d.tvProd = "227.97"; d.tvNF = "242.61"; }, 564},
        // An item out of the total (indTot 0) leaves its vProd out of the sum and out of vNF.
        {"item fora do total", [](Document& d) { d.secondOutOfTotal = true; }, 564},
        {"item fora do total, somas certas", [](Document& d) { d.secondOutOfTotal = true; d.tvProd = "27.96"; d.tvNF = "42.60"; }, 0},
        // qCom x vUnCom = 27.96: one cent either way is taken, two are not.
        {"vProd do item a um centavo", [](Document& d) { d.vProd1 = "27.97"; d.tvProd = "227.97"; d.tvNF = "242.61"; }, 0},
        {"vProd do item a dois centavos", [](Document& d) { d.vProd1 = "27.98"; d.tvProd = "227.98"; d.tvNF = "242.62"; }, 629},
        {"PIS de item do ISSQN fora do total", [](Document& d) { d.secondUnderIssqn = true; }, 602},
        {"PIS so dos itens do ICMS", [](Document& d) { d.secondUnderIssqn = true; d.tvPIS = "0.51"; }, 0},
        {"quantidade fracionada", [](Document& d) { d.qCom1 = "1.5000"; d.vUnCom1 = "18.6400"; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document d;
        c.change(d);
        EXPECT_EQ(verdict(d), c.cStat);
    }
}

} // namespace

namespace {

// The document above with the pieces the checks below read: its payments, the first item's
// sharing with the destination state and the ICMSTot amounts of the sharing, the items' IBS/CBS
// groups and their totals. Each piece is left out while empty.
struct Pieces {
    Document d;
    std::string pag;             // inside <pag>
    std::string sharing1;        // <ICMSUFDest> of item 1
    std::string sharingTotals;   // vFCPUFDest, vICMSUFDest, vICMSUFRemet of ICMSTot
    std::string ibsCbs1, ibsCbs2;   // <IBSCBS> of each item
    std::string ibsCbsTotal;     // <IBSCBSTot>
    std::string firstGroup;      // another ICMS group for item 1 (ICMS00 otherwise)

    std::string xml() const
    {
        std::string x = d.xml();
        auto insertBefore = [&x](const std::string& mark, const std::string& text, std::size_t from = 0) {
            const std::size_t at = x.find(mark, from);
            EXPECT_NE(at, std::string::npos) << mark;
            x.insert(at, text);
            return at + text.size() + mark.size();
        };
        if (!firstGroup.empty()) {
            for (const char* tag : {"<ICMS00>", "</ICMS00>"}) {
                std::string to = tag;
                to.replace(to.find("ICMS00"), 6, firstGroup);
                x.replace(x.find(tag), std::string(tag).size(), to);
            }
        }
        const std::size_t second = insertBefore("</imposto>", sharing1 + ibsCbs1);
        insertBefore("</imposto>", ibsCbs2, second);
        insertBefore("<vFCP>", sharingTotals);
        insertBefore("</total>", ibsCbsTotal);
        if (!pag.empty())
            insertBefore("</infNFe>", "<pag>" + pag + "</pag>");
        return x;
    }
};

// The code and the text the authority answers (0 and "": accepted).
std::pair<int, std::string> answer(const Pieces& p)
{
    try {
        checkTotals(p.xml());
        return {0, ""};
    } catch (const Rejection& r) {
        EXPECT_EQ(std::string(r.what()).rfind(officialReason(r.cStat()), 0), 0u) << r.what();
        return {r.cStat(), r.what()};
    }
}

std::string detPag(const char* tPag, const char* vPag)
{
    return std::string("<detPag><tPag>") + tPag + "</tPag><vPag>" + vPag + "</vPag></detPag>";
}

std::string sharing(const char* base, const char* pFcp, const char* pInternal, const char* pInter, const char* vFcp,
                    const char* vDest)
{
    std::string g = std::string("<ICMSUFDest><vBCUFDest>") + base + "</vBCUFDest>";
    if (*pFcp)
        g += std::string("<vBCFCPUFDest>") + base + "</vBCFCPUFDest><pFCPUFDest>" + pFcp + "</pFCPUFDest>";
    g += std::string("<pICMSUFDest>") + pInternal + "</pICMSUFDest><pICMSInter>" + pInter +
         "</pICMSInter><pICMSInterPart>100.0000</pICMSInterPart>";
    if (*pFcp)
        g += std::string("<vFCPUFDest>") + vFcp + "</vFCPUFDest>";
    return g + "<vICMSUFDest>" + vDest + "</vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>";
}

std::string sharingTotals(const char* vFcp, const char* vDest, const char* vRemet)
{
    return std::string("<vFCPUFDest>") + vFcp + "</vFCPUFDest><vICMSUFDest>" + vDest + "</vICMSUFDest><vICMSUFRemet>" +
           vRemet + "</vICMSUFRemet>";
}

// An item's IBS/CBS: base, state IBS (with an optional deferral), municipal IBS and CBS.
std::string ibsCbs(const char* base, const char* vIbsUf, const char* vDif, const char* vIbsMun, const char* vIbs,
                   const char* vCbs)
{
    std::string g = std::string("<IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib><gIBSCBS><vBC>") + base +
                    "</vBC><gIBSUF><pIBSUF>0.1000</pIBSUF>";
    if (*vDif)
        g += std::string("<gDif><pDif>50.0000</pDif><vDif>") + vDif + "</vDif></gDif>";
    return g + "<vIBSUF>" + vIbsUf + "</vIBSUF></gIBSUF><gIBSMun><pIBSMun>0.0500</pIBSMun><vIBSMun>" + vIbsMun +
           "</vIBSMun></gIBSMun><vIBS>" + vIbs + "</vIBS><gCBS><pCBS>0.9000</pCBS><vCBS>" + vCbs +
           "</vCBS></gCBS></gIBSCBS></IBSCBS>";
}

std::string ibsCbsTotal(const char* base, const char* vDifUf, const char* vIbsUf, const char* vIbsMun, const char* vIbs,
                        const char* vCbs)
{
    return std::string("<IBSCBSTot><vBCIBSCBS>") + base + "</vBCIBSCBS><gIBS><gIBSUF><vDif>" + vDifUf +
           "</vDif><vDevTrib>0.00</vDevTrib><vIBSUF>" + vIbsUf + "</vIBSUF></gIBSUF><gIBSMun><vDif>0.00</vDif>"
           "<vDevTrib>0.00</vDevTrib><vIBSMun>" + vIbsMun + "</vIBSMun></gIBSMun><vIBS>" + vIbs +
           "</vIBS><vCredPres>0.00</vCredPres><vCredPresCondSus>0.00</vCredPresCondSus></gIBS><gCBS><vDif>0.00</vDif>"
           "<vDevTrib>0.00</vDevTrib><vCBS>" + vCbs + "</vCBS><vCredPres>0.00</vCredPres>"
           "<vCredPresCondSus>0.00</vCredPresCondSus></gCBS></IBSCBSTot>";
}

} // namespace

TEST(NFeRules, TheAuthorityRefusesAnIcmsPaymentsOrDestinationShareTheRulesDoNotGive)
{
    struct Case {
        const char* name;
        void (*change)(Pieces&);
        int cStat;
    };
    const Case cases[] = {
        // The ICMS of an item is vBC x pICMS within one cent either way: 30,96 x 18 % = 5,5728.
        {"ICMS certo", [](Pieces&) {}, 0},
        {"ICMS um centavo acima", [](Pieces& p) { p.d.vICMS1 = "5.58"; p.d.tvICMS = "41.94"; }, 0},
        {"ICMS dois centavos acima", [](Pieces& p) { p.d.vICMS1 = "5.59"; p.d.tvICMS = "41.95"; }, 528},
        {"ICMS dois centavos abaixo", [](Pieces& p) { p.d.vICMS1 = "5.56"; p.d.tvICMS = "41.92"; }, 528},
        // 50,00 of ICMS on a base of 100,00 at 18 % (18,00), the totals agreeing with it.
        {"ICMS de 50,00 sobre 100,00 a 18 %",
         [](Pieces& p) { p.d.vBC1 = "100.00"; p.d.vICMS1 = "50.00"; p.d.tvBC = "302.00"; p.d.tvICMS = "86.36"; }, 528},
        {"ICMS de 18,00 sobre 100,00 a 18 %",
         [](Pieces& p) { p.d.vBC1 = "100.00"; p.d.vICMS1 = "18.00"; p.d.tvBC = "302.00"; p.d.tvICMS = "54.36"; }, 0},
        // Under ICMS51 vICMS is what the deferral leaves of the operation's ICMS, not vBC x pICMS.
        {"ICMS51 diferido",
         [](Pieces& p) { p.firstGroup = "ICMS51"; p.d.vICMS1 = "2.79"; p.d.tvICMS = "39.15"; }, 0},
        {"ICMS90 fora do produto",
         [](Pieces& p) { p.firstGroup = "ICMS90"; p.d.vICMS1 = "2.79"; p.d.tvICMS = "39.15"; }, 528},

        // The payments cover vNF 242,60, unless the note says it is paid by none (tPag 90).
        {"pagamento do total", [](Pieces& p) { p.pag = detPag("15", "242.60"); }, 0},
        {"pagamento de 50,00", [](Pieces& p) { p.pag = detPag("15", "50.00"); }, 865},
        {"duas partes a um centavo do total",
         [](Pieces& p) { p.pag = detPag("15", "200.00") + detPag("01", "42.59"); }, 865},
        {"duas partes que somam o total",
         [](Pieces& p) { p.pag = detPag("15", "200.00") + detPag("01", "42.60"); }, 0},
        {"sem pagamento", [](Pieces& p) { p.pag = detPag("90", "0.00"); }, 0},
        {"pagamento acima com troco", [](Pieces& p) { p.pag = detPag("01", "250.00") + "<vTroco>7.40</vTroco>"; }, 0},

        // RJ 20 % less the interstate 12 % on 55,00: 4,40; FCP 2 %: 1,10.
        {"DIFAL certo",
         [](Pieces& p) {
             p.sharing1 = sharing("55.00", "2.0000", "20.0000", "12.00", "1.10", "4.40");
             p.sharingTotals = sharingTotals("1.10", "4.40", "0.00");
         },
         0},
        {"DIFAL de 1,00 por 4,40",
         [](Pieces& p) {
             p.sharing1 = sharing("55.00", "2.0000", "20.0000", "12.00", "1.10", "1.00");
             p.sharingTotals = sharingTotals("1.10", "1.00", "0.00");
         },
         797},
        {"DIFAL a um centavo",
         [](Pieces& p) {
             p.sharing1 = sharing("55.00", "2.0000", "20.0000", "12.00", "1.10", "4.39");
             p.sharingTotals = sharingTotals("1.10", "4.39", "0.00");
         },
         0},
        {"DIFAL a dois centavos",
         [](Pieces& p) {
             p.sharing1 = sharing("55.00", "2.0000", "20.0000", "12.00", "1.10", "4.38");
             p.sharingTotals = sharingTotals("1.10", "4.38", "0.00");
         },
         797},
        {"total do DIFAL diferente do item",
         [](Pieces& p) {
             p.sharing1 = sharing("55.00", "2.0000", "20.0000", "12.00", "1.10", "4.40");
             p.sharingTotals = sharingTotals("1.10", "1.00", "0.00");
         },
         799},
        {"total do FCP do destino diferente do item",
         [](Pieces& p) {
             p.sharing1 = sharing("55.00", "2.0000", "20.0000", "12.00", "1.10", "4.40");
             p.sharingTotals = sharingTotals("1.00", "4.40", "0.00");
         },
         798},
        {"total da UF do remetente sem itens",
         [](Pieces& p) {
             p.sharing1 = sharing("55.00", "2.0000", "20.0000", "12.00", "1.10", "4.40");
             p.sharingTotals = sharingTotals("1.10", "4.40", "0.10");
         },
         800},
        // SP to BA, 1.000,00 at 7 %, BA 20,5 % + FCP 2 %. Single base: 1.000,00 x 13,5 % = 135,00.
        // Double base: (1.000,00 - 70,00) / (1 - 22,5 %) = 1.200,00; 1.200,00 x 20,5 % = 246,00
        // less the interstate 70,00 = 176,00; FCP 24,00.
        {"BA pela base unica",
         [](Pieces& p) {
             p.sharing1 = sharing("1000.00", "2.0000", "20.5000", "7.00", "20.00", "135.00");
             p.sharingTotals = sharingTotals("20.00", "135.00", "0.00");
         },
         0},
        {"BA pela base dupla",
         [](Pieces& p) {
             p.sharing1 = sharing("1200.00", "2.0000", "20.5000", "7.00", "24.00", "176.00");
             p.sharingTotals = sharingTotals("24.00", "176.00", "0.00");
         },
         0},
        // Goods of a reduced internal rate: the destination's 7 % is below the interstate 12 %, so
        // the difference, 55,00 x (7 % - 12 %), is no debt and nothing is due (0,00); any amount
        // is refused, and so is the negative one the difference would give (-2,75).
        {"DIFAL zero com aliquota interna abaixo da interestadual",
         [](Pieces& p) {
             p.sharing1 = sharing("55.00", "", "7.0000", "12.00", "", "0.00");
             p.sharingTotals = sharingTotals("0.00", "0.00", "0.00");
         },
         0},
        {"DIFAL positivo com aliquota interna abaixo da interestadual",
         [](Pieces& p) {
             p.sharing1 = sharing("55.00", "", "7.0000", "12.00", "", "2.75");
             p.sharingTotals = sharingTotals("0.00", "2.75", "0.00");
         },
         797},
        // A Simples Nacional seller owes no DIFAL unless the destination's law charges it: 0,00
        // or the difference, 4,40, both stand; any other regime owes the 4,40.
        {"Simples sem DIFAL",
         [](Pieces& p) {
             p.d.crt = "1";
             p.sharing1 = sharing("55.00", "2.0000", "20.0000", "12.00", "0.00", "0.00");
             p.sharingTotals = sharingTotals("0.00", "0.00", "0.00");
         },
         0},
        {"Simples com o DIFAL que o estado cobra",
         [](Pieces& p) {
             p.d.crt = "1";
             p.sharing1 = sharing("55.00", "2.0000", "20.0000", "12.00", "1.10", "4.40");
             p.sharingTotals = sharingTotals("1.10", "4.40", "0.00");
         },
         0},
        {"regime normal sem DIFAL",
         [](Pieces& p) {
             p.d.crt = "3";
             p.sharing1 = sharing("55.00", "2.0000", "20.0000", "12.00", "1.10", "0.00");
             p.sharingTotals = sharingTotals("1.10", "0.00", "0.00");
         },
         797},
        {"BA com base dupla e DIFAL que nenhuma base da",
         [](Pieces& p) {
             p.sharing1 = sharing("1200.00", "2.0000", "20.5000", "7.00", "24.00", "170.00");
             p.sharingTotals = sharingTotals("24.00", "170.00", "0.00");
         },
         797},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pieces p;
        c.change(p);
        EXPECT_EQ(answer(p).first, c.cStat);
    }
}

TEST(NFeRules, TheIbsCbsTotalsAreTheSumsOfTheItems)
{
    // Item 1: 100,00 at IBS 0,1 % (0,10), municipal 0,05 % (0,05), CBS 0,9 % (0,90). Item 2:
    // 200,00, IBS 0,20 with half deferred (0,10 left), municipal 0,10, CBS 1,80.
    auto items = [](Pieces& p) {
        p.ibsCbs1 = ibsCbs("100.00", "0.10", "", "0.05", "0.15", "0.90");
        p.ibsCbs2 = ibsCbs("200.00", "0.10", "0.10", "0.10", "0.20", "1.80");
    };
    struct Case {
        const char* name;
        const char* total[6];   // vBCIBSCBS, vDif (UF), vIBSUF, vIBSMun, vIBS, vCBS; {} none
        int cStat;
        const char* named;   // the total the text names
    };
    const Case cases[] = {
        {"totais certos", {"300.00", "0.10", "0.20", "0.15", "0.35", "2.70"}, 0, ""},
        {"base", {"300.01", "0.10", "0.20", "0.15", "0.35", "2.70"}, 999, "vBCIBSCBS"},
        {"diferimento", {"300.00", "0.00", "0.20", "0.15", "0.35", "2.70"}, 999, "gIBS/gIBSUF/vDif"},
        {"IBS da UF", {"300.00", "0.10", "0.21", "0.15", "0.35", "2.70"}, 999, "gIBS/gIBSUF/vIBSUF"},
        {"IBS do municipio", {"300.00", "0.10", "0.20", "0.14", "0.35", "2.70"}, 999, "gIBS/gIBSMun/vIBSMun"},
        {"IBS", {"300.00", "0.10", "0.20", "0.15", "0.36", "2.70"}, 999, "gIBS/vIBS"},
        {"CBS", {"300.00", "0.10", "0.20", "0.15", "0.35", "2.69"}, 999, "gCBS/vCBS"},
        {"itens sem o total", {}, 999, "vBCIBSCBS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pieces p;
        items(p);
        if (c.total[0])
            p.ibsCbsTotal = ibsCbsTotal(c.total[0], c.total[1], c.total[2], c.total[3], c.total[4], c.total[5]);
        const auto [cStat, text] = answer(p);
        EXPECT_EQ(cStat, c.cStat);
        if (*c.named) {
            EXPECT_NE(text.find(std::string("total ") + c.named + " "), std::string::npos) << text;
        }
    }
    // A situation that states no rates (immunity, 410) carries the codes alone and no total.
    Pieces immune;
    immune.ibsCbs1 = "<IBSCBS><CST>410</CST><cClassTrib>410001</cClassTrib></IBSCBS>";
    EXPECT_EQ(answer(immune).first, 0);
}
