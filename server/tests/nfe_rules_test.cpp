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

    std::string xml() const
    {
        std::ostringstream x;
        x << "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe1\">"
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
