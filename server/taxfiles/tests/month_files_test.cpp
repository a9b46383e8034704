// The month's files over a small fake month source: what the files read comes only through it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "efd_contribuicoes.h"
#include "efd_icms_ipi.h"
#include "issued_document.h"
#include "month_source.h"
#include "opening_balances.h"
#include "sintegra.h"

namespace {

using namespace qv::server::taxfiles;

Currency money(const char* text) { return Currency::parse(text); }

// A month of one shop held in memory, and the months the files asked it for.
class FakeMonth : public MonthSource {
public:
    std::vector<Document> docs;
    std::vector<VoidedRange> voids;
    std::optional<CarriedBalances> before;
    std::optional<CarriedCredits> credits;
    std::map<std::string, std::string> settings;
    std::map<std::string, std::string> units;
    CompanyRecord company_;
    std::filesystem::path logs;
    std::vector<std::string> asked;

    std::int32_t company() const override { return 7; }
    std::vector<Document> documents(const std::string& start, const std::string& end) override
    {
        asked.push_back(start + " " + end);
        return docs;
    }
    std::vector<VoidedRange> voided(const std::string&, const std::string&) override { return voids; }
    std::vector<InventoryItem> inventory(const std::string&) override { return {}; }
    // The previous month's files: read when given, else none (or one that cannot be read).
    bool unreadable = false;
    bool earlier = false;   // documents before the month
    PreviousFile<CarriedBalances> previousBalances(const std::string&) override
    {
        return {before || unreadable ? "SIMULADO_SpedFiscal_anterior.txt" : "", before, std::nullopt};
    }
    PreviousFile<CarriedCredits> previousCredits(const std::string&) override
    {
        return {credits || unreadable ? "SIMULADO_SpedPisCofins_anterior.txt" : "", credits, std::nullopt};
    }
    bool documentsBefore(const std::string&) override { return earlier; }
    std::string setting(const std::string& key) override
    {
        auto it = settings.find(key);
        return it == settings.end() ? std::string() : it->second;
    }
    CompanyRecord ownCompany() override { return company_; }
    std::map<std::string, std::string> productUnits(const std::set<std::string>&) override { return units; }
    std::filesystem::path logFolder() override { return logs; }
};

FakeMonth shop()
{
    FakeMonth m;
    CompanyRecord& c = m.company_;
    c.setText("razaoSocial", "Loja Teste Ltda");
    c.setText("cnpjCpf", "11.222.333/0001-81");
    c.setText("UF", "SP");
    c.setText("inscEstadual", "110.042.490.114");
    c.setNumber("cod_Munic", "3550308");   // kept as a number
    c.setText("cidade", "São Paulo");
    c.setText("regime", "Lucro Presumido");
    c.setText("nomeFantasia", "Loja Teste");
    c.setText("cep", "01001-000");
    c.setText("logradouro", "Rua das Flores");
    c.setText("bairro", "Centro");
    c.setText("contador_Nome", "Contadora");
    c.setText("contador_Email", "contadora@exemplo.com.br");
    c.setText("contador_Cpf", "123.456.789-09");
    c.setText("contador_Crc", "SP123456");
    c.setNumber("contador_CodMunic", "3550308");
    Document d;
    d.key = "35240211222333000181550010000000421000000420";
    d.series = "1";
    d.number = 42;
    d.issued = d.movement = "2024-02-10";
    d.hasParty = true;
    d.party = Party{"15", "Cliente Um", "33444555000190", "", "", "3550308", "SP", "Rua A", "10", "", "Centro", "01001000", ""};
    Item it;
    it.number = 1;
    it.code = "9";
    it.description = "Caneta";
    it.unit = "UN";
    it.cfop = "5102";
    it.cst = "000";
    it.quantity = money("10");
    it.vProd = money("100.00");
    it.vBC = money("100.00");
    it.pICMS = money("18.00");
    it.vICMS = money("18.00");
    d.items.push_back(it);
    d.vNF = d.vProd = d.vBC = money("100.00");
    d.vICMS = money("18.00");
    m.docs.push_back(d);
    return m;
}

std::vector<std::string> linesOf(const std::string& text, const std::string& code)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        if (l.rfind(code, 0) == 0)
            out.push_back(l);
    }
    return out;
}

TEST(MesDaFonte, SpedFiscalDoQueAFonteDa)
{
    FakeMonth m = shop();
    CarriedBalances carried;
    carried.icms = money("5.00");
    m.before = carried;
    const std::string text = spedFiscal(m, "2024-02-01", "2024-02-29");
    ASSERT_EQ(m.asked, std::vector<std::string>{"2024-02-01 2024-02-29"});
    const auto head = linesOf(text, "|0000|");
    ASSERT_EQ(head.size(), 1u);
    // The city code kept as a number reads as its digits; the document's digits only.
    EXPECT_NE(head[0].find("|Loja Teste Ltda|11222333000181||SP|110042490114|3550308|"), std::string::npos) << head[0];
    EXPECT_EQ(linesOf(text, "|0150|"), std::vector<std::string>{"|0150|15|Cliente Um|01058|33444555000190|||3550308||Rua A|10||Centro|"});
    EXPECT_EQ(linesOf(text, "|C190|"), std::vector<std::string>{"|C190|000|5102|18,00|100,00|100,00|18,00|0,00|0,00|0,00|0,00||"});
    // The previous month's credit (the source's balances) comes off the month's debit.
    EXPECT_EQ(linesOf(text, "|E110|"),
              std::vector<std::string>{"|E110|18,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|5,00|13,00|0,00|13,00|0,00|0,00|"});

    // Without balances, the credit the screen was told; a text that is no amount is refused.
    m.before.reset();
    m.settings["SPED_SALDO_CREDOR_ANTERIOR"] = "20,00";
    EXPECT_EQ(linesOf(spedFiscal(m, "2024-02-01", "2024-02-29"), "|E110|"),
              std::vector<std::string>{"|E110|18,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|20,00|0,00|0,00|0,00|2,00|0,00|"});
    m.settings["SPED_SALDO_CREDOR_ANTERIOR"] = "vinte";
    EXPECT_THROW(spedFiscal(m, "2024-02-01", "2024-02-29"), Refusal);
    m.settings["SPED_SALDO_CREDOR_ANTERIOR"] = "";
    m.settings["SPED_GERAR_BLOCO_K"] = "S";
    EXPECT_THROW(spedFiscal(m, "2024-02-01", "2024-02-29"), Refusal);
}

// Where a month starts from: the previous month's file read back, the typed balances of the
// company's first month here, or a refusal naming the month to make first. The month's sale
// debits 18,00 of ICMS (100,00 x 18 %).
TEST(MesDaFonte, SaldosDeOndeOMesComeca)
{
    struct Case {
        const char* what;
        bool previous, unreadable, earlier;
        const char *icms, *st, *difal;
        const char* e110;   // E110, or the refusal
        std::vector<std::string> e210, e310;
        const char* note;
        const char* first = "";   // the first month the screen names
    };
    const std::string refusedMissing = "O Sped Fiscal de 01/2024 ainda não foi gerado neste servidor e o de 02/2024 começa "
                                       "dos saldos que ele transporta: gere primeiro o Sped Fiscal de 01/2024 e depois o de "
                                       "02/2024 (ou, se 02/2024 é o primeiro mês da empresa com os arquivos gerados aqui, "
                                       "informe-o na tela como o primeiro mês, com os saldos trazidos de antes).";
    const Case cases[] = {
        // January's file carried 5,00: 18,00 - 5,00 = 13,00 to pay; what was typed is not read.
        {"arquivo anterior", true, false, true, "99,00", "SP=9,00", "",
         "|E110|18,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|5,00|13,00|0,00|13,00|0,00|0,00|", {}, {},
         "Saldos de 02/2024 vindos do Sped Fiscal de 01/2024 (arquivo SIMULADO_SpedFiscal_anterior.txt)."},
        // January's latest file cannot be read: refused, whatever was typed.
        {"arquivo anterior ilegível", false, true, false, "20,00", "", "",
         "O Sped Fiscal de 01/2024 guardado no servidor (arquivo SIMULADO_SpedFiscal_anterior.txt) não se lê: gere de "
         "novo o Sped Fiscal de 01/2024 e depois o de 02/2024.", {}, {}, ""},
        // Documents before February and no January file: refused, naming January.
        {"sem arquivo, com notas antes", false, false, true, "20,00", "", "", refusedMissing.c_str(), {}, {}, ""},
        // First month, the typed 1.234,56 (thousands grouped as typed): 1.234,56 - 18,00 =
        // 1.216,56 carried; ST of SP 1,00 and RJ 2,50 carried as they came (E210 03 = 14); DIFAL
        // of RJ 4,40 and FCP 1,10 (E310 03 = 11, 13 = 21).
        {"primeiro mês com saldos", false, false, false, "1.234,56", "SP=1,00; rj=2,50", "RJ=4,40/1,10",
         "|E110|18,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|1234,56|0,00|0,00|0,00|1216,56|0,00|",
         {"|E210|0|2,50|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|2,50|0,00|",
          "|E210|0|1,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|1,00|0,00|"},
         {"|E310|0|4,40|0,00|0,00|0,00|0,00|0,00|0,00|0,00|4,40|0,00|1,10|0,00|0,00|0,00|0,00|0,00|0,00|0,00|1,10|0,00|"},
         "Primeiro mês da empresa neste sistema (02/2024): saldos informados na tela (ICMS 1.234,56; ST RJ 2,50; ST SP "
         "1,00; DIFAL RJ 4,40 e FCP 1,10)."},
        // Documents before February, but February named as the first month here: the typed 20,00.
        {"primeiro mês informado", false, false, true, "20,00", "", "",
         "|E110|18,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|20,00|0,00|0,00|0,00|2,00|0,00|", {}, {},
         "Primeiro mês da empresa neste sistema (02/2024): saldos informados na tela (ICMS 20,00).", "02/2024"},
        // Another month named as the first: refused as without it.
        {"outro mês informado", false, false, true, "20,00", "", "", refusedMissing.c_str(), {}, {}, "", "01/2024"},
        // First month with nothing typed: from nothing, said so; 18,00 to pay.
        {"primeiro mês sem saldos", false, false, false, "", "", "",
         "|E110|18,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|18,00|0,00|18,00|0,00|0,00|", {}, {},
         "Primeiro mês da empresa neste sistema (02/2024): saldos informados na tela (nenhum)."},
        // Typed texts that cannot be read are refused, saying how to write them.
        {"ICMS ilegível", false, false, false, "vinte", "", "",
         "O valor \"vinte\" de \"Saldo credor anterior\" não é um valor em reais: corrija-o (por exemplo 1.234,56) e "
         "gere o arquivo de novo.", {}, {}, ""},
        {"ST sem UF", false, false, false, "", "1,00", "",
         "O texto \"1,00\" de \"Saldo credor de ST anterior\" não se lê: escreva-o como UF=valor, separados por \";\" "
         "(por exemplo SP=1,00; RJ=2,50) (ou deixe-o vazio) e gere o arquivo de novo.", {}, {}, ""},
        {"DIFAL sem FCP", false, false, false, "", "", "RJ=4,40",
         "O texto \"RJ=4,40\" de \"Saldo credor de DIFAL/FCP anterior\" não se lê: escreva-o como UF=DIFAL/FCP, "
         "separados por \";\" (por exemplo RJ=4,40/1,10) (ou deixe-o vazio) e gere o arquivo de novo.", {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeMonth m = shop();
        if (c.previous) {
            CarriedBalances carried;
            carried.icms = money("5.00");
            m.before = carried;
        }
        m.unreadable = c.unreadable;
        m.earlier = c.earlier;
        m.settings["SPED_SALDO_CREDOR_ANTERIOR"] = c.icms;
        m.settings["SPED_SALDO_ST_ANTERIOR"] = c.st;
        m.settings["SPED_SALDO_DIFAL_ANTERIOR"] = c.difal;
        m.settings["SPED_PRIMEIRO_MES"] = c.first;
        const std::string e110 = c.e110;
        if (e110.rfind("|E110|", 0) != 0) {
            try {
                spedFiscal(m, "2024-02-01", "2024-02-29");
                ADD_FAILURE() << "not refused";
            } catch (const Refusal& r) {
                EXPECT_EQ(std::string(r.what()), e110);
            }
            continue;
        }
        const std::string text = spedFiscal(m, "2024-02-01", "2024-02-29");
        EXPECT_EQ(linesOf(text, "|E110|"), std::vector<std::string>{e110});
        EXPECT_EQ(linesOf(text, "|E210|"), c.e210);
        EXPECT_EQ(linesOf(text, "|E310|"), c.e310);
        EXPECT_EQ(m.notes(), std::vector<std::string>{c.note});
    }
}

// The PIS and COFINS credits a first month brings, typed by type, month and balance.
TEST(MesDaFonte, CreditosDigitadosDoPrimeiroMes)
{
    const CarriedCredits c = typedCredits("101 09/2024 1,65; 201 08/2024 0,50 ;", "101 09/2024 7,60");
    ASSERT_EQ(c.pis.size(), 2u);
    EXPECT_EQ(c.pis[0].period, "092024");
    EXPECT_EQ(c.pis[0].code, 101);
    EXPECT_EQ(c.pis[0].worked, money("1.65"));
    EXPECT_EQ(c.pis[0].available, money("1.65"));
    EXPECT_EQ(c.pis[1].period, "082024");
    EXPECT_EQ(c.pis[1].available, money("0.50"));
    ASSERT_EQ(c.cofins.size(), 1u);
    EXPECT_EQ(c.cofins[0].available, money("7.60"));
    for (const char* bad : {"101 13/2024 1,65", "101 09/2024", "abc 09/2024 1,00", "101 0924 1,00", "99 09/2024 1,00"})
        EXPECT_THROW(typedCredits(bad, ""), Refusal) << bad;
}

// Typed balance lines of a first month (October 2024) the file cannot take, each refused naming
// its line and what is wrong with it; and those it takes, to the cent.
TEST(MesDaFonte, LinhasDeSaldosDigitados)
{
    const std::string st = "Saldo credor de ST anterior", difal = "Saldo credor de DIFAL/FCP anterior",
                      pis = "Créditos de PIS anteriores", icms = "Saldo credor anterior";
    const std::string stForm = "UF=valor, separados por \";\" (por exemplo SP=1,00; RJ=2,50)",
                      difalForm = "UF=DIFAL/FCP, separados por \";\" (por exemplo RJ=4,40/1,10)",
                      creditForm = "tipo mês/ano valor, separados por \";\" (por exemplo 101 09/2024 1,65; 201 08/2024 0,50)";
    auto refused = [](const std::string& field, const std::string& line, const std::string& form, const std::string& why) {
        return "O texto \"" + line + "\" de \"" + field + "\" não se lê" + (why.empty() ? "" : " (" + why + ")") +
               ": escreva-o como " + form + " (ou deixe-o vazio) e gere o arquivo de novo.";
    };
    auto notMoney = [&](const std::string& text) {
        return "O valor \"" + text + "\" de \"" + icms + "\" não é um valor em reais: corrija-o (por exemplo 1.234,56) e gere o "
               "arquivo de novo.";
    };
    struct Case {
        const char* what;
        std::string icms, st, difal, pis, refusal;
    } cases[] = {
        {"UF que não é UF", "", "SP=1,00; XX=1,00", "", "", refused(st, "XX=1,00", stForm, "\"XX\" não é uma UF")},
        {"exterior não é UF", "", "", "EX=1,00/0,00", "", refused(difal, "EX=1,00/0,00", difalForm, "\"EX\" não é uma UF")},
        {"UF repetida", "", "SP=1,00; sp=2,00", "", "", refused(st, "sp=2,00", stForm, "a UF SP já foi informada antes")},
        {"DIFAL repetido", "", "", "RJ=1,00/0,10; RJ=1,00/0,10", "",
         refused(difal, "RJ=1,00/0,10", difalForm, "a UF RJ já foi informada antes")},
        {"tipo fora da tabela", "", "", "", "999 09/2024 1,00",
         refused(pis, "999 09/2024 1,00", creditForm,
                 "o tipo de crédito 999 não é da tabela do guia: 101 a 109, 199, 201 a 209, 299, 301 a 309 ou 399")},
        {"tipo 110", "", "", "", "110 09/2024 1,00",
         refused(pis, "110 09/2024 1,00", creditForm,
                 "o tipo de crédito 110 não é da tabela do guia: 101 a 109, 199, 201 a 209, 299, 301 a 309 ou 399")},
        {"mês depois do arquivo", "", "", "", "101 09/2099 1,00",
         refused(pis, "101 09/2099 1,00", creditForm, "o mês 09/2099 não é anterior ao do arquivo, 10/2024")},
        {"mês do próprio arquivo", "", "", "", "101 10/2024 1,00",
         refused(pis, "101 10/2024 1,00", creditForm, "o mês 10/2024 não é anterior ao do arquivo, 10/2024")},
        {"crédito repetido", "", "", "", "101 09/2024 1,00; 201 09/2024 1,00; 101 09/2024 1,00",
         refused(pis, "101 09/2024 1,00", creditForm, "o crédito 101 de 09/2024 já foi informado antes")},
        {"três casas no crédito", "", "", "", "101 09/2024 0,015",
         refused(pis, "101 09/2024 0,015", creditForm, "valor em reais com até duas casas decimais, como 1.234,56")},
        {"três casas na ST", "", "SP=0,015", "", "", refused(st, "SP=0,015", stForm, "")},
        {"três casas no ICMS", "0,015", "", "", "", notMoney("0,015")},
        {"expoente", "1e3", "", "", "", notMoney("1e3")},
        {"sinal", "-5,00", "", "", "", notMoney("-5,00")},
        {"milhar mal agrupado", "1.23,00", "", "", "", notMoney("1.23,00")},
        {"ponto decimal", "12.5", "", "", "", notMoney("12.5")},
        {"aceitos", "1.234.567,8", "SP=1; rj=2,50", "RJ=4,40/1,10; MG=0/0,05", "101 09/2024 1,65; 101 08/2024 0,50; 301 09/2024 2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const CarriedBalances b = typedBalances(c.icms, c.st, c.difal);
            const CarriedCredits k = typedCredits(c.pis, "", "2024-10-01");
            EXPECT_EQ(c.refusal, "") << "not refused";
            if (!c.refusal.empty())
                continue;
            EXPECT_EQ(b.icms, money("1234567.80"));
            EXPECT_EQ(b.st, (std::map<std::string, Currency>{{"RJ", money("2.50")}, {"SP", money("1.00")}}));
            ASSERT_EQ(b.difal.size(), 2u);
            EXPECT_EQ(b.difal.at("MG").fcp, money("0.05"));
            ASSERT_EQ(k.pis.size(), 3u);
            EXPECT_EQ(k.pis[2].code, 301);
            EXPECT_EQ(k.pis[2].available, money("2.00"));
        } catch (const Refusal& r) {
            EXPECT_EQ(std::string(r.what()), c.refusal);
        }
    }
}

TEST(MesDaFonte, SintegraEContribuicoesDaMesmaFonte)
{
    FakeMonth m = shop();
    const std::string s = sintegra(m, "2024-02-01", "2024-02-29", {{"registro", ";50;"}});
    const auto r50 = linesOf(s, "50");
    ASSERT_EQ(r50.size(), 1u);
    EXPECT_EQ(r50[0].size(), 126u);
    EXPECT_EQ(r50[0].substr(0, 16), "5033444555000190");

    // A Simples Nacional company files no EFD-Contribuições; another files its sale's PIS/COFINS.
    const auto scratch = std::filesystem::temp_directory_path() / ("mes_da_fonte_" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    m.logs = scratch / "log";
    m.company_.setText("regime", "Simples Nacional");
    EXPECT_THROW(efdContribuicoes(m, "2024-02-01", "2024-02-29", scratch), Refusal);
    m.company_.setText("regime", "Lucro Presumido");
    const std::string c = efdContribuicoes(m, "2024-02-01", "2024-02-29", scratch);
    EXPECT_EQ(linesOf(c, "|C100|").size(), 1u);
    EXPECT_EQ(linesOf(c, "|0150|").size(), 1u);
    std::filesystem::remove_all(scratch);
}

// An issued NF-e as its authorised XML holds it: item 1 with an IPI group (taxed exit, CST 50)
// and PIS/COFINS at the cumulative rates, item 2 with no IPI group and PIS/COFINS not taxed (07).
std::string issuedXml(const std::string& secondItemAmount = "50.00")
{
    const std::string ide =
        "<ide><cUF>35</cUF><cNF>00000042</cNF><natOp>Venda</natOp><mod>55</mod><serie>1</serie><nNF>42</nNF>"
        "<dhEmi>2024-02-10T09:00:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>1</tpImp>"
        "<tpEmis>1</tpEmis><cDV>0</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal><indPres>1</indPres>"
        "<procEmi>0</procEmi><verProc>1</verProc></ide>";
    const std::string dest =
        "<dest><CNPJ>33444555000190</CNPJ><xNome>Cliente Um</xNome><enderDest><xLgr>Rua A</xLgr><nro>10</nro>"
        "<xBairro>Centro</xBairro><cMun>3550308</cMun><xMun>Sao Paulo</xMun><UF>SP</UF><CEP>01001000</CEP></enderDest>"
        "<indIEDest>9</indIEDest></dest>";
    auto prod = [](const char* code, const char* name, const std::string& amount) {
        return std::string("<prod><cProd>") + code + "</cProd><cEAN>SEM GTIN</cEAN><xProd>" + name +
               "</xProd><NCM>96081000</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>" + amount +
               "</vUnCom><vProd>" + amount + "</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>1.0000</qTrib>"
               "<vUnTrib>" + amount + "</vUnTrib><indTot>1</indTot></prod>";
    };
    const std::string icms = "<ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS>";
    const std::string item1 =
        "<det nItem=\"1\">" + prod("9", "Caneta", "100.00") + "<imposto>" + icms +
        "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>5.00</pIPI><vIPI>5.00</vIPI></IPITrib></IPI>"
        "<PIS><PISAliq><CST>01</CST><vBC>100.00</vBC><pPIS>0.65</pPIS><vPIS>0.65</vPIS></PISAliq></PIS>"
        "<COFINS><COFINSAliq><CST>01</CST><vBC>100.00</vBC><pCOFINS>3.00</pCOFINS><vCOFINS>3.00</vCOFINS></COFINSAliq></COFINS>"
        "</imposto></det>";
    const std::string item2 = "<det nItem=\"2\">" + prod("10", "Lapis", secondItemAmount) + "<imposto>" + icms +
                              "<PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>"
                              "</imposto></det>";
    return "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe35240211222333000181550010000000421000000420\" "
           "versao=\"4.00\">" + ide + dest + item1 + item2 +
           "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vProd>150.00</vProd><vIPI>5.00</vIPI><vPIS>0.65</vPIS>"
           "<vCOFINS>3.00</vCOFINS><vNF>155.00</vNF></ICMSTot></total><transp><modFrete>9</modFrete></transp>"
           "<pag><detPag><tPag>01</tPag><vPag>155.00</vPag></detPag></pag></infNFe></NFe>";
}

std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> f;
    std::istringstream in(line);
    for (std::string v; std::getline(in, v, '|');)
        f.push_back(v);
    return f;
}

TEST(MesDaFonte, NotaEmitidaLidaPeloLeitorDeNFe)
{
    StoredNote note;
    note.named = "A NF-e 42 (série 1)";
    note.partyCode = 15;
    Document d = issuedDocument(issuedXml(), note);
    ASSERT_EQ(d.items.size(), 2u);
    // The groups the item has, and only those: no IPI situation where the item has no IPI.
    EXPECT_EQ(d.items[0].cstIpi, "50");
    EXPECT_EQ(d.items[0].vIPI, money("5.00"));
    EXPECT_EQ(d.items[0].cstPis, "01");
    EXPECT_EQ(d.items[1].cstIpi, "");
    EXPECT_EQ(d.items[1].cstPis, "07");
    EXPECT_EQ(d.items[1].cstCofins, "07");
    EXPECT_EQ(d.items[1].cst, "041");
    EXPECT_TRUE(d.hasParty);
    EXPECT_EQ(d.party.code, "15");
    EXPECT_EQ(d.party.cnpj, "33444555000190");
    EXPECT_EQ(d.party.cep, "01001000");
    EXPECT_EQ(d.issued, "2024-02-10");
    EXPECT_EQ(d.freightIndicator, "9");
    EXPECT_EQ(d.paymentIndicator, "0");

    // The EFD-Contribuições' items say CST_IPI 50 for the first and nothing for the second.
    FakeMonth m = shop();
    d.key = "35240211222333000181550010000000421000000420";
    m.docs = {d};
    const auto scratch = std::filesystem::temp_directory_path() / ("nota_pelo_leitor_" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    m.logs = scratch / "log";
    const std::string c = efdContribuicoes(m, "2024-02-01", "2024-02-29", scratch);
    std::filesystem::remove_all(scratch);
    const auto c170 = linesOf(c, "|C170|");
    ASSERT_EQ(c170.size(), 2u) << c;
    const auto first = fieldsOf(c170[0]), second = fieldsOf(c170[1]);
    ASSERT_GT(second.size(), 31u);
    // Fields: 20 CST_IPI, 24 VL_IPI, 25 CST_PIS, 31 CST_COFINS.
    EXPECT_EQ(first[20], "50") << c170[0];
    EXPECT_EQ(first[24], "5,00") << c170[0];
    EXPECT_EQ(first[25], "01") << c170[0];
    EXPECT_EQ(second[20], "") << c170[1];
    EXPECT_EQ(second[25], "07") << c170[1];
    EXPECT_EQ(second[31], "07") << c170[1];
}

TEST(MesDaFonte, NotaEmitidaRecusadaNasPalavrasDosArquivos)
{
    StoredNote note;
    note.named = "A NF-e 42 (série 1)";
    note.partyCode = 15;
    const std::string xml = issuedXml();
    auto without = [&](const std::string& from, const std::string& to) {
        const std::size_t a = xml.find(from), b = xml.find(to, a);
        return xml.substr(0, a) + xml.substr(b + to.size());
    };
    struct Case {
        const char* what;
        std::string xml;
        std::string refusal;
    };
    const Case cases[] = {
        {"malformed", xml.substr(0, xml.size() / 2),
         "A NF-e 42 (série 1) tem um XML guardado que não se lê ("},
        {"not an NF-e", "<retConsSitNFe><cStat>100</cStat></retConsSitNFe>",
         "A NF-e 42 (série 1) tem um XML guardado que não é de NF-e: consulte-a no servidor antes de gerar o arquivo."},
        {"amount not a number", issuedXml("5O,00"),
         "Um XML guardado tem em <vProd> o valor \"5O,00\", que não é um número: consulte a nota no servidor antes de "
         "gerar o arquivo."},
        {"no items", xml.substr(0, xml.find("<det ")) + xml.substr(xml.find("<total>")),
         "A NF-e 42 (série 1) tem um XML guardado sem a data de emissão ou sem os itens: consulte-a no servidor antes de "
         "gerar o arquivo."},
        {"no emission date", without("<dhEmi>", "</dhEmi>"),
         "A NF-e 42 (série 1) tem um XML guardado sem a data de emissão ou sem os itens: consulte-a no servidor antes de "
         "gerar o arquivo."},
    };
    for (const Case& k : cases) {
        try {
            issuedDocument(k.xml, note);
            ADD_FAILURE() << k.what << ": accepted";
        } catch (const Refusal& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, k.refusal.size()), k.refusal) << k.what;
        }
    }
    // A recipient without its registration code is refused unless the document needs none.
    note.partyCode = 0;
    EXPECT_THROW(issuedDocument(xml, note), Refusal);
    note.needsPartyCode = false;
    EXPECT_TRUE(issuedDocument(xml, note).hasParty);
}

// A sale item of `amount` with its PIS/COFINS situation, rates and CFOP, and an entry of a shared
// credit situation on `base`.
Item contributionItem(const char* cfop, const char* cst, const char* pis, const char* cofins, const char* amount)
{
    Item it;
    it.number = 1;
    it.code = "9";
    it.description = "Caneta";
    it.unit = "UN";
    it.cfop = cfop;
    it.cst = "000";
    it.quantity = money("1");
    it.vProd = money(amount);
    it.cstPis = it.cstCofins = cst;
    if (std::string(cst) <= "03" || std::string(cst) >= "50") {
        it.vBCPis = it.vBCCofins = money(amount);
        it.pPis = money(pis);
        it.pCofins = money(cofins);
    }
    return it;
}

// The shared credits' split in the regime of both incidences: the part of the cumulative revenue
// takes no credit; a base of a few cents whose rounded parts would pass it gives the cents back
// from the parts before; a shared credit with no revenue of its kinds is refused.
TEST(MesDaFonte, CreditoComumNosDoisRegimes)
{
    FakeMonth m = shop();
    m.settings["SPED_COD_INC_TRIB"] = "3 - Escrituração de operações com incidência nos regimes não-cumulativo e cumulativo";
    m.settings["SPED_IND_APRO_CRED"] = "2 - Método de Rateio Proporcional (Receita Bruta)";
    Document& sale = m.docs.front();
    // Revenue: 30,00 taxed at 1,65 % (non-cumulative), 30,00 taxed at 0,65 % (cumulative), 30,00 at
    // zero rate (06), 10,00 exported (7.102): 100,00.
    sale.items = {contributionItem("5102", "01", "1.65", "7.6", "30.00"), contributionItem("5102", "01", "0.65", "3", "30.00"),
                  contributionItem("5102", "06", "0", "0", "30.00"), contributionItem("7102", "08", "0", "0", "10.00")};
    // Bought: 10,00 of situation 53 and 0,05 of 56, at the basic non-cumulative rates.
    Document buy = sale;
    buy.key = "35240260701190000104550010000012341000012346";
    buy.number = 1234;
    buy.ownIssue = buy.exit = false;
    buy.items = {contributionItem("1102", "53", "1.65", "7.6", "10.00")};
    Item tiny = contributionItem("1102", "56", "1.65", "7.6", "0.05");
    tiny.number = 2;
    buy.items.push_back(tiny);
    m.docs.push_back(buy);
    const auto scratch = std::filesystem::temp_directory_path() / ("credito_comum_" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    m.logs = scratch / "log";
    const std::string c = efdContribuicoes(m, "2024-02-01", "2024-02-29", scratch);
    EXPECT_EQ(linesOf(c, "|0111|"), std::vector<std::string>{"|0111|30,00|30,00|10,00|30,00|100,00|"}) << c;
    // 53 goes with the taxed and untaxed home revenue and, the company being in both regimes, the
    // cumulative: 10,00 x 30/90 = 3,33 cumulative (no credit), 10,00 x 30/90 = 3,33 taxed (101),
    // the remainder 10,00 - 6,66 = 3,34 untaxed (201).
    // 56 on 0,05 over all four (30/30/30/10 of 100): 0,015 -> 0,02 cumulative, 0,02 taxed, 0,02
    // untaxed would leave -0,01 for the exports: the cent comes back from the untaxed part (0,01)
    // and the exports get nothing (no 301).
    // M105: total, cumulative part, non-cumulative total (total - cumulative), the type's part.
    EXPECT_EQ(linesOf(c, "|M100|"), (std::vector<std::string>{"|M100|101|0|3,35|1,6500|||0,06|0,00|0,00|0,00|0,06|0|0,06|0,00|",
                                                               "|M100|201|0|3,35|1,6500|||0,06|0,00|0,00|0,00|0,06|0|0,06|0,00|"}))
        << c;
    EXPECT_EQ(linesOf(c, "|M105|"), (std::vector<std::string>{"|M105|01|53|10,00|3,33|6,67|3,33||||",
                                                               "|M105|01|56|0,05|0,02|0,03|0,02||||",
                                                               "|M105|01|53|10,00|3,33|6,67|3,34||||",
                                                               "|M105|01|56|0,05|0,02|0,03|0,01||||"}))
        << c;

    // With exports alone in the month, 53 (home revenue only) has nothing to be split by.
    m.settings["SPED_COD_INC_TRIB"] = "1 - Escrituração de operações com incidência exclusivamente no regime não-cumulativo";
    m.docs.front().items = {contributionItem("7102", "08", "0", "0", "10.00")};
    m.docs.back().items.pop_back();
    try {
        efdContribuicoes(m, "2024-02-01", "2024-02-29", scratch);
        ADD_FAILURE() << "a shared credit without revenue of its kinds was taken";
    } catch (const Refusal& e) {
        EXPECT_EQ(std::string(e.what()),
                  "O item da nota 1234 tem o CST 53 (crédito comum a receitas de tipos diferentes), mas o mês não teve receita "
                  "dos tipos a que ele se vincula para o rateio proporcional: informe no item o CST 50, 51 ou 52 conforme a "
                  "receita a que o crédito se vincula e gere de novo.");
    }
    std::filesystem::remove_all(scratch);
}

} // namespace
