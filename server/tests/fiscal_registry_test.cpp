// The tax registration routes: taxation and IBS/CBS rules read for a state, the copy of a rule
// with its state rows, unique CFOP codes, series bound to a computer by administrators only and
// the official operation list.
#include "server_fixture.h"

#include "fiscal_registry_routes.h"
#include "cfop_official.h"
#include "ncm_official.h"
#include "cest_official.h"
#include "atomic_file.h"
#include "text.h"

#include <filesystem>
#include <set>
#include <tuple>

namespace qv::server::testing {
namespace {

class FiscalRegistryRoutes : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        registerFiscalRegistryRoutes(*server_);
    }
    std::string company() const { return std::to_string(demo_.companyRef); }

    // A goods rule with rows for MG (the basic row) and SP, SP written twice (the later wins).
    std::int64_t rule()
    {
        const std::int64_t r = insert("Tributacao", {{"descricao", "Revenda"}, {"tipoTributacao", "Produto"},
                                                    {"cst_Ipi", "50"}, {"status", "Ativo"}});
        insert("Tributacao_Item", {{"tributacao_Ref", r}, {"estado", "MG"}, {"cst_Icms", "000"}, {"icms", 18.0},
                                   {"status", "Inativo"}});
        insert("Tributacao_Item", {{"tributacao_Ref", r}, {"estado", "SP"}, {"cst_Icms", "010"}, {"icms", 12.0},
                                   {"mva", 40.0}, {"status", "Ativo"}});
        insert("Tributacao_Item", {{"tributacao_Ref", r}, {"estado", "SP"}, {"cst_Icms", "060"}, {"icms", 7.0},
                                   {"status", "Excluido"}});
        return r;
    }
};

const nlohmann::json* byRef(const nlohmann::json& rows, std::int64_t ref)
{
    for (const auto& row : rows)
        if (row.value("referencia", std::int64_t{0}) == ref) return &row;
    return nullptr;
}

TEST_F(FiscalRegistryRoutes, AStateReadCarriesThatStatesTreatment)
{
    const std::int64_t r = rule();
    for (const auto& [uf, cst, icms, mva] : {std::tuple{"SP", "010", 12.0, 40.0}, std::tuple{"mg", "000", 18.0, 0.0}}) {
        Answer a = get("Tributacao/excluido=false&uf=" + std::string(uf) + "&");
        ASSERT_EQ(a.status, 200) << a.body;
        const nlohmann::json rows = a.json();
        const nlohmann::json* row = byRef(rows, r);
        ASSERT_NE(row, nullptr) << a.body;
        EXPECT_EQ(row->value("estado", ""), qv::toUpperAscii(uf));
        EXPECT_EQ(row->value("cst_Icms", ""), cst);
        EXPECT_DOUBLE_EQ(row->value("icms", -1.0), icms);
        EXPECT_DOUBLE_EQ(row->value("mva", 0.0), mva);
        EXPECT_EQ(row->value("cst_Ipi", ""), "50");
    }
    // Without a state the rule is answered as stored.
    Answer plain = get("Tributacao/excluido=false&");
    ASSERT_EQ(plain.status, 200);
    const nlohmann::json rows = plain.json();
    ASSERT_NE(byRef(rows, r), nullptr);
    EXPECT_EQ(byRef(rows, r)->value("estado", ""), "");
}

TEST_F(FiscalRegistryRoutes, CopyingARuleCopiesItsLiveStateRows)
{
    const std::int64_t r = rule();
    Answer a = get("CopiarTributacao/" + std::to_string(r) + "/" + company() + "/1");
    ASSERT_EQ(a.status, 200) << a.body;
    const std::string t = a.text();
    const std::int64_t copy = std::stoll(t.substr(t.find(':') + 1));
    EXPECT_NE(copy, r);
    Answer items = get("Tributacao_Item/excluido=false&tributacao_ref=" + std::to_string(copy) + "&");
    ASSERT_EQ(items.status, 200) << items.body;
    std::set<std::string> states;
    for (const auto& i : items.json()) states.insert(i.value("estado", "") + "/" + i.value("cst_Icms", ""));
    EXPECT_EQ(states, (std::set<std::string>{"MG/000", "SP/010"}));
    const nlohmann::json copied = get("Tributacao/excluido=false&uf=SP&").json();
    ASSERT_NE(byRef(copied, copy), nullptr);
    EXPECT_EQ(byRef(copied, copy)->value("descricao", ""), "Revenda");
    EXPECT_DOUBLE_EQ(byRef(copied, copy)->value("icms", 0.0), 12.0);

    EXPECT_EQ(get("CopiarTributacao/999/" + company() + "/1").status, 400);
    EXPECT_EQ(get("CopiarTributacao/abc/" + company() + "/1").status, 400);
    EXPECT_EQ(get("CopiarTributacao/" + std::to_string(r) + "/" + std::to_string(demo_.companyRef + 1) + "/1").status, 400);
}


TEST_F(FiscalRegistryRoutes, AnIbsRuleReadForAStateCarriesItsStateRates)
{
    const std::int64_t r = insert("TributacaoIBS", {{"descricao", "Padrão"}, {"aliquota_CBS", 0.9}, {"status", "Ativo"}});
    insert("TributacaoIBSEstado", {{"tributacaoIBS_Ref", r}, {"estado", "SP"}, {"aliquota", 0.1}, {"reducaoBase", 20.0},
                                   {"status", "Ativo"}});
    const std::int64_t removed = insert("TributacaoIBSEstado", {{"tributacaoIBS_Ref", r}, {"estado", "RJ"}, {"aliquota", 0.3},
                                                                {"status", "Ativo"}});
    ASSERT_EQ(del("TributacaoIBSEstado/" + std::to_string(removed)).status, 200);
    struct Case {
        const char* uf;
        const char* estado;
        double aliquota, reducao;
    };
    for (const Case& c : {Case{"sp", "SP", 0.1, 20.0}, Case{"RJ", "", 0.0, 0.0}}) {
        const nlohmann::json rows = get("TributacaoIBS/excluido=false&uf=" + std::string(c.uf) + "&").json();
        const nlohmann::json* row = byRef(rows, r);
        ASSERT_NE(row, nullptr) << c.uf;
        EXPECT_EQ(row->value("estado", ""), c.estado) << c.uf;
        EXPECT_DOUBLE_EQ(row->value("aliquotaIBS_Estado", 0.0), c.aliquota) << c.uf;
        EXPECT_DOUBLE_EQ(row->value("reducaoBaseIBS_Estado", 0.0), c.reducao) << c.uf;
        EXPECT_DOUBLE_EQ(row->value("aliquota_CBS", 0.0), 0.9) << c.uf;
    }
}

TEST_F(FiscalRegistryRoutes, ACfopCodeIsUniquePerCompany)
{
    const std::int64_t first = insert("Cfop", {{"codigo", "5.102-3"}, {"descricao", "Venda"}, {"status", "Ativo"}});
    Answer twice = put("Cfop", {{"codigo", "5.102-3"}, {"descricao", "Outra"}, {"status", "Ativo"}});
    EXPECT_EQ(twice.status, 400) << twice.body;
    EXPECT_NE(twice.body.find("5.102-3"), std::string::npos) << twice.body;
    const std::int64_t second = insert("Cfop", {{"codigo", "5.102-4"}, {"descricao", "Venda"}, {"status", "Ativo"}});
    // Another record may not take the code by an update; the record itself keeps it.
    EXPECT_EQ(post("Cfop", {{"referencia", second}, {"codigo", "5.102-3"}}).status, 400);
    EXPECT_EQ(post("Cfop", {{"referencia", first}, {"codigo", "5.102-3"}, {"descricao", "Venda de mercadoria"}}).status, 200);
    // A deleted CFOP frees its code.
    ASSERT_EQ(del("Cfop/" + std::to_string(first)).status, 200);
    EXPECT_EQ(put("Cfop", {{"codigo", "5.102-3"}, {"descricao", "Venda"}, {"status", "Ativo"}}).status, 200);
}

TEST_F(FiscalRegistryRoutes, OnlyAdministratorsBindASeriesToAComputer)
{
    // A clerk who keeps the series (their screen's rights) but is no administrator.
    const Credentials clerk = server_->addUser(demo_.companyRef, "caixa@demo.local", "Caixa");
    grantForm(clerk, "Cfop_SerieModelo");
    auto as = [&](const Credentials& who, const char* method, const nlohmann::json& body) {
        return call(method, "Adm", "CfopSMN", body.dump(), who.companyDatabase, who.token);
    };
    const std::int64_t s = insert("CfopSMN", {{"descricao", "NFC-e"}, {"serie", "1"}, {"modelo", "65"}, {"numeracao_Nf", 10},
                                               {"status", "Ativo"}});
    EXPECT_EQ(as(clerk, "POST", {{"referencia", s}, {"computadorAutorizado", "CAIXA01"}}).status, 403);
    EXPECT_EQ(as(clerk, "PUT", {{"descricao", "Outra"}, {"serie", "2"}, {"modelo", "65"}, {"computadorAutorizado", "CAIXA01"}}).status,
              403);
    EXPECT_EQ(as(demo_, "POST", {{"referencia", s}, {"computadorAutorizado", "CAIXA01"}}).status, 200);
    // The clerk still edits the series when the binding is sent unchanged, or not at all.
    EXPECT_EQ(as(clerk, "POST", {{"referencia", s}, {"numeracao_Nf", 11}, {"computadorAutorizado", "CAIXA01"}}).status, 200);
    EXPECT_EQ(as(clerk, "POST", {{"referencia", s}, {"numeracao_Nf", 12}}).status, 200);
    EXPECT_EQ(as(clerk, "POST", {{"referencia", s}, {"computadorAutorizado", ""}}).status, 403);
    // The table's own name is no way around it.
    EXPECT_EQ(call("POST", "Adm", "Cfop_SerieModelo", nlohmann::json{{"referencia", s}, {"computadorAutorizado", "OUTRO"}}.dump(),
                   clerk.companyDatabase, clerk.token)
                  .status,
              403);
    const nlohmann::json rows = get("CfopSMN/excluido=false&id=" + std::to_string(s) + "&").json();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value("computadorAutorizado", ""), "CAIXA01");
    EXPECT_EQ(rows[0].value("numeracao_Nf", 0), 12);
}

TEST_F(FiscalRegistryRoutes, TheOfficialOperationListHoldsEveryCodeOfTheTable)
{
    const nlohmann::json rows = get("Operacao/codigo=5.405-1&").json();
    ASSERT_EQ(rows.size(), 1u) << rows.dump();
    EXPECT_EQ(rows[0].value("modelo", ""), "55;65;");
    EXPECT_EQ(rows[0].value("subs_Tributaria", ""), "SIM");
    EXPECT_EQ(rows[0].value("emitente", ""), "Próprio");
    // Sales to and purchases from another state, with and without tax substitution (a new shop
    // registers the entry CFOP its supplier's invoice asks for).
    for (const auto& [code, st, issuer] : {std::tuple{"6.102-1", "NÃO", "Próprio"}, std::tuple{"1.403-1", "SIM", "Terceiros"},
                                           std::tuple{"2.102-1", "NÃO", "Terceiros"}, std::tuple{"2.403-1", "SIM", "Terceiros"}}) {
        const nlohmann::json other = get(std::string("Operacao/codigo=") + code + "&").json();
        ASSERT_EQ(other.size(), 1u) << code;
        EXPECT_EQ(other[0].value("modelo", ""), "55;") << code;
        EXPECT_EQ(other[0].value("subs_Tributaria", ""), st) << code;
        EXPECT_EQ(other[0].value("emitente", ""), issuer) << code;
    }
    // The returns of goods a customer brings back, in and from another state.
    for (const char* code : {"1.202-1", "2.202-1", "5.202-1", "6.202-1"}) {
        const nlohmann::json r = get(std::string("Operacao/codigo=") + code + "&").json();
        ASSERT_EQ(r.size(), 1u) << code;
        EXPECT_EQ(r[0].value("emitente", ""), "Próprio") << code;
    }
    EXPECT_EQ(get("Operacao/").json().size(), 619u);
}

// The official table's layout in a few rows: the caption, codes out of order, a description
// with ";" in quotes, an entry bought from others, an entry and exits the shop writes itself,
// the operations an NFC-e may carry, tax substitution named in any letter case. Worked from the
// table's own words: exits and returns are written by the shop, the rest by the other party.
TEST(CfopOfficialTable, EveryCodeWrittenAsTheOperationListReadsIt)
{
    const std::string table = "\xEF\xBB\xBF" "Código;Descrição\n"
                              "5405;Venda de mercadoria, sujeita ao regime de substituição tributária\n"
                              "1102;Compra para comercialização\n"
                              "\n"
                              "2202;Devolução de venda de mercadoria adquirida ou recebida de terceiros\n"
                              "6403;\"Venda; em operação com Substituição Tributária\"\n"
                              "5102;Venda de mercadoria adquirida ou recebida de terceiros\n"
                              "7101;Venda de produção do estabelecimento\n";
    const std::string list = cfopListFromOfficialTable(table);
    EXPECT_EQ(list.substr(0, list.find('\n')), "codigo;descricao;emitente;modelos;subs_tributaria");
    const std::vector<std::vector<std::string>> expected = {
        {"1.102-1", "Compra para comercialização", "Terceiros", "55", "NÃO"},
        {"2.202-1", "Devolução de venda de mercadoria adquirida ou recebida de terceiros", "Próprio", "55", "NÃO"},
        {"5.102-1", "Venda de mercadoria adquirida ou recebida de terceiros", "Próprio", "55,65", "NÃO"},
        {"5.405-1", "Venda de mercadoria, sujeita ao regime de substituição tributária", "Próprio", "55,65", "SIM"},
        {"6.403-1", "Venda; em operação com Substituição Tributária", "Próprio", "55", "SIM"},
        {"7.101-1", "Venda de produção do estabelecimento", "Próprio", "55", "NÃO"},
    };
    EXPECT_EQ(parseSeedList(list, 5), expected) << list;
    // A table that is not one, or that names a code twice, is refused rather than written half.
    EXPECT_THROW(cfopListFromOfficialTable("Código;Descrição\n"), std::runtime_error);
    EXPECT_THROW(cfopListFromOfficialTable("1102;Compra\n1102;Outra\n"), std::runtime_error);
    EXPECT_THROW(cfopListFromOfficialTable("1102;\n"), std::runtime_error);
}

// The operation list checked in beside the server is the official table converted: run again
// whenever the shared fixtures are here.
TEST(CfopOfficialTable, TheCheckedInListIsAFreshConversionOfTheOfficialTable)
{
    const std::filesystem::path official = std::filesystem::path(QUORVEL_FIXTURES) / "cfop" / "Tabela_CFOP.csv";
    if (std::string(QUORVEL_FIXTURES).empty() || !std::filesystem::exists(official))
        GTEST_SKIP() << "tabela CFOP oficial ausente";
    const std::string converted = cfopListFromOfficialTable(qv::readWholeFile(official));
    const std::string checkedIn = qv::readWholeFile(std::filesystem::path(QUORVEL_TEST_DATA) / ".." / "dados" / "operacao.csv");
    EXPECT_TRUE(converted == checkedIn) << "server/dados/operacao.csv difere da tabela oficial: rode scripts/converter-cfop";
    EXPECT_EQ(parseSeedList(checkedIn, 5).size(), 619u);
}

TEST_F(FiscalRegistryRoutes, EveryMunicipalityOfTheCodeTableIsSeeded)
{
    // Cities outside the state capitals, one of them a name two states share.
    for (const auto& [code, name, uf] : {std::tuple{"1100106", "Guajará-Mirim", "RO"},
                                         std::tuple{"2932903", "Valença", "BA"}, std::tuple{"3306107", "Valença", "RJ"},
                                         std::tuple{"5101837", "Boa Esperança do Norte", "MT"}}) {
        const nlohmann::json rows = get(std::string("Municipio/codigoMunicipio=") + code + "&").json();
        ASSERT_EQ(rows.size(), 1u) << code << rows.dump();
        EXPECT_EQ(rows[0].value("nomeMunicipio", ""), name);
        EXPECT_EQ(rows[0].value("uf", ""), uf);
    }
    const nlohmann::json rio = get("Municipio/uf=RJ&").json();
    EXPECT_EQ(rio.size(), 92u);
}

TEST_F(FiscalRegistryRoutes, AMunicipalityLookUpByCodeOrStateAnswersAsAReadOfEveryRowWould)
{
    ASSERT_EQ(get("Municipio/uf=AC&").json().size(), 22u);   // the first read fills the table
    // Rows typed by a user, of the shapes a keyed look-up could miss: a code or a state inside a
    // longer text, a state in lower case.
    const TableInfo& t = *findTable("Municipio");
    Author author;
    author.company = demo_.companyRef;
    for (const auto& [code, uf] : {std::pair{"x3304557", " rj "}, std::pair{"9990001", "rj"}, std::pair{"", "RJx"}})
        server_->records().insert(author, t, {{"codigoMunicipio", code}, {"nomeMunicipio", "Digitado"}, {"uf", uf}});
    // What a read of every row finds: the member contains the value, A-Z in any case.
    const nlohmann::json all = get("Municipio/").json();
    ASSERT_EQ(all.size(), 5574u);
    auto containing = [&](const std::string& member, const std::string& value) {
        std::multiset<std::string> codes;
        for (const auto& r : all)
            if (qv::toUpperAscii(r.value(member, "")).find(qv::toUpperAscii(value)) != std::string::npos)
                codes.insert(r.value("codigoMunicipio", ""));
        return codes;
    };
    for (const auto& [member, value] :
         {std::pair{"codigoMunicipio", "3304557"}, std::pair{"codigoMunicipio", "330455"},
          std::pair{"codigoMunicipio", "x3304557"}, std::pair{"codigoMunicipio", "99900"}, std::pair{"uf", "RJ"},
          std::pair{"uf", "rj"}, std::pair{"uf", "R"}, std::pair{"uf", "ZZ"},
          std::pair{"uf", "%"}}) {
        SCOPED_TRACE(std::string(member) + "=" + value);
        std::multiset<std::string> codes;
        const nlohmann::json rows = get(std::string("Municipio/") + member + "=" + enc(value) + "&").json();
        for (const auto& r : rows)
            if (r.is_object()) codes.insert(r.value("codigoMunicipio", ""));
        EXPECT_EQ(codes, containing(member, value));
    }
}

TEST_F(FiscalRegistryRoutes, AMunicipalityLookUpByCodeOrStateReadsThroughItsIndexes)
{
    const TableInfo& t = *findTable("Municipio");
    for (const char* member : {"codigoMunicipio", "uf"}) {
        SCOPED_TRACE(member);
        const auto c = server_->records().indexedContainsCondition(demo_.companyRef, t, member, "RJ");
        ASSERT_TRUE(c);
        const std::string plan = server_->records().withDatabase([&](SqliteDatabase& db) {
            auto st = db.prepare("EXPLAIN QUERY PLAN SELECT data FROM records WHERE company = ? AND table_id = ? AND (" +
                                 c->sql + ") ORDER BY ref");
            std::vector<SqlValue> values{std::int64_t{demo_.companyRef}, std::int64_t{t.id}};
            values.insert(values.end(), c->values.begin(), c->values.end());
            bindValues(st, values, 1);
            std::string text;
            while (st.step()) text += st.columnText(3) + "\n";
            return text;
        });
        EXPECT_EQ(plan.find("SCAN"), std::string::npos) << plan;   // no row read that the look-up does not need
        EXPECT_NE(plan.find("_texto"), std::string::npos) << plan;
        EXPECT_NE(plan.find("_tamanho"), std::string::npos) << plan;
    }
    EXPECT_FALSE(server_->records().indexedContainsCondition(demo_.companyRef, t, "nomeMunicipio", "Rio"));
    EXPECT_FALSE(server_->records().indexedContainsCondition(demo_.companyRef, t, "uf", ""));
}

TEST(MunicipalityList, TheCodeTableBecomesASeedListByIbgeCode)
{
    const std::string list = municipalityListFromCodeTable("# comment\n0001,1100106,RO,Guajará-Mirim\r\n"
                                                           "bad line\n7107,3550308,SP,São Paulo");
    const auto rows = parseSeedList(list, 3);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1100106", "Guajará-Mirim", "RO"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"3550308", "São Paulo", "SP"}));
}

TEST(SeedLines, QuotedFieldsHoldSeparatorsAndQuotes)
{
    const struct {
        const char* line;
        std::vector<std::string> fields;
    } cases[] = {
        {"a; b ;c", {"a", "b", "c"}},
        {"0901;\"Café; cascas\";x", {"0901", "Café; cascas", "x"}},
        {"1;\"dito \"\"assim\"\"\"", {"1", "dito \"assim\""}},
        {"1;\"aberto; sem fim", {"1", "aberto; sem fim"}},
        {"", {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitSeedLine(c.line), c.fields) << c.line;
}

// The official table's layout in a few lines: heading lines, every level, a quoted heading,
// an item whose end date passed, and a chapter (left out of the descriptions).
TEST(NcmOfficialTable, ItemsInForceWithTheirDescriptionsJoinedFromTheLevelsAbove)
{
    const std::string table =
        "\xEF\xBB\xBFTabela NCM;;;;;;\r\n(Vigente em 03/02/2026);;;;;;\r\n;;;;;;\r\n"
        "Código;Descrição;Data Início;Data Fim;Ato Legal Início;Número;Ano\r\n"
        "09;Café, chá, mate e especiarias.;01/04/2022;31/12/9999;Res Camex;272;2021\r\n"
        "09.01;\"Café, mesmo torrado; cascas e películas de café.\";01/04/2022;31/12/9999;Res Camex;272;2021\r\n"
        "0901.2;- Café torrado:;01/04/2022;31/12/9999;Res Camex;272;2021\r\n"
        "0901.21.00;-- Não descafeinado;01/04/2022;31/12/9999;Res Camex;272;2021\r\n"
        "0102.29;-- Outros;01/04/2022;31/12/9999;Res Camex;272;2021\r\n"
        "01.02;Animais vivos da espécie bovina.;01/04/2022;31/12/9999;Res Camex;272;2021\r\n"
        "0102.29.1;Para reprodução;01/04/2022;31/12/9999;Res Camex;272;2021\r\n"
        "0102.29.11;Prenhes ou com cria ao pé;01/04/2022;31/12/9999;Res Camex;272;2021\r\n"
        "0102.29.90;Outros;01/04/2022;31/01/2026;Res Camex;272;2021\r\n"
        "61.09;Camisetas (T-shirts), de malha.;01/04/2022;31/12/9999;Res Camex;272;2021\r\n"
        "6109.10.00;- De algodão;01/04/2022;31/12/9999;Res Camex;272;2021\r\n";
    const std::string list = ncmListFromOfficialTable(table);
    const auto rows = parseSeedList(list, 2);
    const std::vector<std::vector<std::string>> expected = {
        {"09012100", "Café, mesmo torrado; cascas e películas de café - Café torrado - Não descafeinado"},
        {"01022911", "Animais vivos da espécie bovina - Outros - Para reprodução - Prenhes ou com cria ao pé"},
        {"61091000", "Camisetas (T-shirts), de malha - De algodão"},
    };
    EXPECT_EQ(rows, expected) << list;
    EXPECT_EQ(list.substr(0, 17), "codigo;descricao\n");
}

// The list checked in beside the server is the official table converted: run again whenever
// the shared fixtures are here.
TEST(NcmOfficialTable, TheCheckedInListIsAFreshConversionOfTheOfficialTable)
{
    const std::filesystem::path official = std::filesystem::path(QUORVEL_FIXTURES) / "ncm" / "Tabela_NCM_Vigente.csv";
    if (std::string(QUORVEL_FIXTURES).empty() || !std::filesystem::exists(official))
        GTEST_SKIP() << "tabela NCM oficial ausente";
    const std::string converted = ncmListFromOfficialTable(qv::readWholeFile(official));
    const std::string checkedIn = qv::readWholeFile(std::filesystem::path(QUORVEL_TEST_DATA) / ".." / "dados" / "ncm.csv");
    EXPECT_TRUE(converted == checkedIn) << "server/dados/ncm.csv difere da tabela oficial: rode scripts/converter-ncm";
    const auto rows = parseSeedList(checkedIn, 2);
    EXPECT_EQ(rows.size(), 10515u);
    for (const auto& r : rows) {
        ASSERT_EQ(r[0].size(), 8u) << r[0];
        ASSERT_FALSE(r[1].empty()) << r[0];
    }
}

// The NCM list as the product screen and its picker read it: a real code found with or without
// its dots, and a description by words in any order.
TEST_F(FiscalRegistryRoutes, NcmFoundByCodeAsPrintedAndByWords)
{
    const struct {
        const char* filter;
        std::set<std::string> codes;   // every code answered (empty: none)
    } cases[] = {
        {"codigo=61091000&", {"61091000"}},
        {"codigo=6109.10.00&", {"61091000"}},
        // T-shirts, and the men's undershirts of the heading that also names "camisetas interiores".
        {"descricao=algod%C3%A3o%20camisetas&", {"61091000", "62071100", "62072100", "62079100"}},
        {"descricao=camisetas%20algod%C3%A3o&codigo=6109&", {"61091000"}},
        {"descricao=malha%20t-shirts%20mat%C3%A9rias&", {"61099000"}},
        // typed without the accents, or in capitals: the same rows
        {"descricao=algodao%20camisetas&", {"61091000", "62071100", "62072100", "62079100"}},
        {"descricao=CAMISETAS%20ALGOD%C3%83O&codigo=6109&", {"61091000"}},
        {"descricao=malha%20t-shirts%20materias&", {"61099000"}},
        {"descricao=100%25%20algodao&", {}},   // the LIKE wild card typed is a plain character
        {"codigo=87654321&", {}},
    };
    for (const auto& c : cases) {
        Answer a = get(std::string("Ncm/") + c.filter);
        ASSERT_EQ(a.status, 200) << c.filter << " " << a.body;
        std::set<std::string> codes;
        if (a.body != "\"Sem registros!\"")
            for (const auto& row : a.json()) codes.insert(row.value("codigo", ""));
        EXPECT_EQ(codes, c.codes) << c.filter;
    }
}

// The national CEST table's layout in a few lines: the caption, a quoted description with ";",
// several positions, a row without any position, a code printed with dots.
TEST(CestOfficialTable, EveryCodeWithItsPositionsAsListed)
{
    const std::string table =
        "CEST;Segmento;NCM/SH;Descrição\n"
        "0100100;01;38151210 38151290;Catalisadores em colmeia\n"
        "0105000;01;8483;\"Árvores de transmissão; mancais e “bronzes”\"\n"
        "0300700;03;2202.10.00  22029900;Outras águas e refrigerantes\n"
        "2805900;28;;Vestuário e calçados porta a porta\n";
    const std::string list = cestListFromOfficialTable(table);
    EXPECT_EQ(list.substr(0, 21), "codigo;descricao;ncm\n");
    const std::vector<std::vector<std::string>> expected = {
        {"0100100", "Catalisadores em colmeia", "38151210 38151290"},
        {"0105000", "Árvores de transmissão; mancais e “bronzes”", "8483"},
        {"0300700", "Outras águas e refrigerantes", "22021000 22029900"},
        {"2805900", "Vestuário e calçados porta a porta", ""},
    };
    EXPECT_EQ(parseSeedList(list, 3), expected) << list;
}

TEST(CestOfficialTable, TheCheckedInListIsAFreshConversionOfTheOfficialTable)
{
    const std::filesystem::path official = std::filesystem::path(QUORVEL_FIXTURES) / "cest" / "Tabela_CEST.csv";
    if (std::string(QUORVEL_FIXTURES).empty() || !std::filesystem::exists(official))
        GTEST_SKIP() << "tabela CEST oficial ausente";
    const std::string converted = cestListFromOfficialTable(qv::readWholeFile(official));
    const std::string checkedIn = qv::readWholeFile(std::filesystem::path(QUORVEL_TEST_DATA) / ".." / "dados" / "cest.csv");
    EXPECT_TRUE(converted == checkedIn) << "server/dados/cest.csv difere da tabela oficial: rode scripts/converter-cest";
    const auto rows = parseSeedList(checkedIn, 3);
    EXPECT_EQ(rows.size(), 983u);
    for (const auto& r : rows) ASSERT_EQ(r[0].size(), 7u) << r[0];
}

// The CEST picker of a product asks by the product's NCM: the codes whose positions hold that
// NCM or one of its leading parts, a position never matched inside another.
TEST_F(FiscalRegistryRoutes, CestFoundByTheProductsNcm)
{
    const struct {
        const char* ncm;
        std::set<std::string> codes;
    } cases[] = {
        // mineral water: listed by its eight digits
        {"22011000", {"0300100", "0300200", "0300300", "0300400", "0300500", "0300600", "0302400", "0302500"}},
        {"39173100", {"0100200", "1000600"}},   // plastic tubes: listed by the heading 3917 (and 391731)
        {"3917.31.00", {"0100200", "1000600"}},
        {"09012100", {}},            // roasted coffee: no CEST
        {"17039000", {}},            // "3917" inside it is no position of it
    };
    for (const auto& c : cases) {
        Answer a = get(std::string("Cest/ncmproduto=") + c.ncm + "&");
        ASSERT_EQ(a.status, 200) << c.ncm << " " << a.body;
        std::set<std::string> codes;
        if (a.body != "\"Sem registros!\"")
            for (const auto& row : a.json()) codes.insert(row.value("codigo", ""));
        EXPECT_EQ(codes, c.codes) << c.ncm;
    }
    EXPECT_EQ(get("Cest/ncmproduto=abc&").status, 400);
}

} // namespace
} // namespace qv::server::testing
