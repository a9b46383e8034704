#include "server_fixture.h"
#include "commerce_routes.h"
#include "json_member.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <map>
#include <set>
#include <thread>

using namespace qv::server;
using namespace qv::server::testing;

namespace {

std::vector<std::int64_t> refs(const Answer& a)
{
    std::vector<std::int64_t> out;
    auto j = a.json();
    if (j.is_array())
        for (const auto& row : j)
            out.push_back(row.at("referencia").get<std::int64_t>());
    return out;
}

class Records : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        const char* names[] = {"Parafuso", "arruela", "Martelo", "Prego 50mm", "Alicate"};
        double prices[] = {0.5, 0.25, 35.9, 0.1, 22.0};
        for (int i = 0; i < 5; ++i)
            insert("produto", {{"descricao", names[i]}, {"venda", prices[i]}, {"status", "Ativo"}, {"unidade", "UN"}});
    }

    // The keys the records list gives for `filter`, read page after page of `pageSize` rows.
    std::vector<std::int64_t> listedPageByPage(const std::string& filter, int pageSize)
    {
        std::vector<std::int64_t> listed;
        for (int page = 1; page <= 5000; ++page) {
            const Answer a = get("Registro/excluido=false&" + filter + "PaginacaoPaginaAtual=" + std::to_string(page) +
                                 "&PaginacaoNumeroRegistros=" + std::to_string(pageSize) + "&");
            EXPECT_EQ(a.status, 200) << filter << a.body;
            const std::vector<std::int64_t> rows = refs(a);
            if (rows.empty()) break;
            listed.insert(listed.end(), rows.begin(), rows.end());
        }
        return listed;
    }
};

} // namespace

TEST_F(Records, InsertAnswersTheKeyAndReadReturnsTheRecordWithDictionaryMembers)
{
    std::int64_t ref = insert("Produto", {{"Descricao", "Serrote"}, {"VENDA", 49.9}, {"naoExiste", 1}, {"referencia", 0}});
    EXPECT_EQ(ref, 6);
    Answer a = get("produto/id=" + std::to_string(ref) + "&databasecliente=1&versaodb=3&referencialogin=77&");
    ASSERT_EQ(a.status, 200);
    auto rows = a.json();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["descricao"], "Serrote");
    EXPECT_EQ(rows[0]["venda"], 49.9);
    EXPECT_EQ(rows[0]["referencia"], 6);
    EXPECT_FALSE(rows[0].contains("naoExiste"));
    EXPECT_FALSE(rows[0].contains("VENDA"));
    EXPECT_TRUE(rows[0]["ultimaAlteracao"].is_string());
}

TEST_F(Records, PagingAndOrder)
{
    auto page = [&](int n, const std::string& order) {
        return refs(get("produto/excluido=false&&PaginacaoPaginaAtual=" + std::to_string(n) +
                        "&PaginacaoNumeroRegistros=2&order=" + order + "&databasecliente=1&"));
    };
    EXPECT_EQ(page(1, "referencia"), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(page(3, "referencia"), (std::vector<std::int64_t>{5}));
    EXPECT_EQ(get("produto/PaginacaoPaginaAtual=4&PaginacaoNumeroRegistros=2").text(), "\"Sem registros!\"");
    // Text ordering ignores letter case; numbers order as numbers.
    EXPECT_EQ(page(1, "descricao"), (std::vector<std::int64_t>{5, 2}));
    EXPECT_EQ(page(1, "venda"), (std::vector<std::int64_t>{4, 2}));
    // Two order fields, as the list screen writes them ("field2 ,field1").
    insert("produto", {{"descricao", "Alicate"}, {"venda", 1.0}});
    EXPECT_EQ(refs(get("produto/order=descricao " + enc(" ,") + "venda")).front(), 6);
}

TEST_F(Records, FieldFiltersAndAliases)
{
    EXPECT_EQ(refs(get("produto/descricao=AR")), (std::vector<std::int64_t>{1, 2, 3}));   // contains, any case
    EXPECT_EQ(refs(get("produto/venda=0" + enc(",") + "25")), (std::vector<std::int64_t>{2}));   // decimal comma
    EXPECT_EQ(refs(get("produto/id=3")), (std::vector<std::int64_t>{3}));
    // The list screen's separator substitutes come back: "50mm" typed as text with a "/".
    insert("produto", {{"descricao", "Cano 1/2"}});
    EXPECT_EQ(refs(get("produto/descricao=1!@2")), (std::vector<std::int64_t>{6}));
    EXPECT_EQ(refs(get("produto/descricao=" + enc("1/2"))), (std::vector<std::int64_t>{6}));
    // LIKE wild cards typed by the user are plain characters.
    EXPECT_EQ(get("produto/descricao=" + enc("%")).text(), "\"Sem registros!\"");
    EXPECT_EQ(get("produto/descricao=" + enc("_")).text(), "\"Sem registros!\"");
    // An empty search text (the list's first search) finds rows without the member too.
    insert("produto", {{"descricao", "Sem unidade"}});
    EXPECT_EQ(refs(get("produto/unidade=&order=unidade")).size(), 7u);
    EXPECT_EQ(refs(get("produto/unidade=UN")).size(), 5u);
    // Status compares whole values: "Ativo" does not find "Inativo".
    insert("produto", {{"descricao", "Velho"}, {"status", "Inativo"}});
    EXPECT_EQ(refs(get("produto/status=ativo")).size(), 5u);
    // Aliases of the search fields.
    insert("empresa", {{"razaoSocial", "Ferragens Silva"}, {"nomeFantasia", "Silvão"}});
    EXPECT_EQ(refs(get("empresa/razao=silva&fantasia=" + enc("Silvão"))), (std::vector<std::int64_t>{1}));
}

TEST_F(Records, AdvancedFilterAsTheListScreenSendsIt)
{
    // "filtroavancado=" + the dialog's condition with the separators substituted.
    std::string condition = "1@|1 and Descricao like '|@a|@' and Venda Between 0.20 AND 30.00";
    EXPECT_EQ(refs(get("produto/filtroavancado=" + enc(condition))), (std::vector<std::int64_t>{1, 2, 5}));
    std::string dates = "1=1 and DataCadastro Between '2000-01-01 00:00:00' AND '2999-12-31 23:59:59'";
    EXPECT_EQ(refs(get("produto/filtroavancado=" + enc(dates))).size(), 5u);
    std::string none = "1=1 and DataCadastro Between '2000-01-01 00:00:00' AND '2000-12-31 23:59:59'";
    EXPECT_EQ(get("produto/filtroavancado=" + enc(none)).text(), "\"Sem registros!\"");
    // Conditions on the reference (read through the record key) keep the same rows as on any
    // other member, negated, combined and with other members alike.
    const std::pair<const char*, std::vector<std::int64_t>> byReference[] = {
        {"referencia between 2 and 4", {2, 3, 4}},
        {"referencia=1 or referencia=5 or referencia=9", {1, 5}},
        {"not referencia between 2 and 4", {1, 5}},
        {"referencia > 4 or referencia <= 1", {1, 5}},
        {"referencia <> 2 and referencia < 4 and Venda > 0", {1, 3}},
        {"3 = referencia", {3}},
        {"referencia between 2 and 4 and Descricao like '%a%'", {2, 3}},
    };
    for (const auto& [text, expected] : byReference)
        EXPECT_EQ(refs(get("produto/filtroavancado=" + enc(text))), expected) << text;
}

TEST_F(Records, UpdateMergesFieldsAndDeleteMarksTheRecord)
{
    Answer up = post("produto", {{"referencia", 3}, {"venda", 39.9}});
    EXPECT_EQ(up.text(), "\"{id:3}\"");
    auto row = get("produto/id=3").json()[0];
    EXPECT_EQ(row["venda"], 39.9);
    EXPECT_EQ(row["descricao"], "Martelo");
    // PUT with a key updates (the PUT variant of the update).
    EXPECT_EQ(put("produto", {{"referencia", 3}, {"unidade", "PC"}}).text(), "\"{id:3}\"");
    EXPECT_EQ(get("produto/id=3").json()[0]["unidade"], "PC");

    // An update of a missing record is refused with the error object.
    Answer missing = post("produto", {{"referencia", 99}, {"venda", 1}});
    EXPECT_EQ(missing.status, 400);
    EXPECT_EQ(missing.body.rfind("{\"error\":", 0), 0u);

    // DELETE <resource>/<id>/<company>/<user>
    Answer d = del("produto/3/1/1");
    EXPECT_EQ(d.status, 200);
    EXPECT_EQ(d.text().find("ERRO"), std::string::npos);
    EXPECT_EQ(refs(get("produto/excluido=false")), (std::vector<std::int64_t>{1, 2, 4, 5}));
    EXPECT_EQ(refs(get("produto/excluido=true")), (std::vector<std::int64_t>{3}));
    EXPECT_EQ(get("produto/id=3").json()[0]["status"], "Excluido");
    // Deleting again, or updating a deleted record, is refused.
    Answer again = del("produto/3/1/1");
    EXPECT_NE(qv::toLowerAscii(again.text()).find("erro"), std::string::npos);
    EXPECT_EQ(post("produto", {{"referencia", 3}, {"venda", 1}}).status, 400);
}

TEST_F(Records, ChangeKeysAnswerOnlyRowsChangedSinceTheMoment)
{
    auto all = get("produto/").json();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(refs(get("produto/ultalteracao=" + enc("2000-01-01 00:00:00") + "&")).size(), 5u);
    EXPECT_EQ(get("produto/dataa=" + enc("2999-01-01 00:00:00")).text(), "\"Sem registros!\"");
    // A moment taken from a row: rows changed in that second and later come back (the mirror
    // upserts by key, so a repeated row is harmless; a missed one would be lost). Which of the
    // other rows share that second depends on the clock: the stamps they carry say.
    post("produto", {{"referencia", 4}, {"venda", 0.2}});
    std::string moment = get("produto/id=4").json()[0]["ultimaAlteracao"].get<std::string>().substr(0, 19);
    std::vector<std::int64_t> expected;
    for (const auto& row : get("produto/").json())
        if (row["ultimaAlteracao"].get<std::string>().substr(0, 19) >= moment)
            expected.push_back(row["referencia"].get<std::int64_t>());
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(std::count(expected.begin(), expected.end(), 4));
    moment[10] = ' ';
    EXPECT_EQ(refs(get("produto/ultalteracao=" + enc(moment))), expected);
    // A deleted record is a change too.
    del("produto/2/1/1");
    if (!std::count(expected.begin(), expected.end(), 2)) expected.insert(expected.begin(), 2);
    EXPECT_EQ(refs(get("produto/ultalteracao=" + enc(moment))), expected);
    EXPECT_EQ(get("produto/ultalteracao=ontem").status, 400);
}

TEST_F(Records, ChangeLogRowsAndTheirJsonImage)
{
    post("produto", {{"referencia", 2}, {"venda", 0.3}});
    del("produto/2/1/1");
    auto log = get("Log/id=2&tabela=produto&databasecliente=1&versaodb=1&referencialogin=1&").json();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0]["acao"], "incluir");
    EXPECT_EQ(log[1]["acao"], "alterar");
    EXPECT_EQ(log[2]["acao"], "excluir");
    EXPECT_EQ(log[1]["loginUsuario_email"], demo_.userEmail);
    // "tabela" is the whole name: records of "produto_serie" or another table never mix in.
    EXPECT_EQ(get("Log/id=2&tabela=prod").text(), "\"Sem registros!\"");
    auto deletions = get("Log/acao=excluir&tabela=produto&datai=2000-01-01&dataf=2999-12-31").json();
    ASSERT_EQ(deletions.size(), 1u);
    auto image = get("LogSistemaJson/id=" + std::to_string(log[1]["referencia"].get<int>())).json();
    ASSERT_EQ(image.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(image[0]["json"].get<std::string>())["venda"], 0.3);
    EXPECT_EQ(get("LogSistemaJson/id=9999").text(), "\"Sem registros!\"");
}

TEST_F(Records, ChangeLogImagesHideSecrets)
{
    struct Caso {
        const char* tabela;
        nlohmann::json registro;
        const char* visivel;   // the one member shown as it is; the others are secrets
    };
    const Caso casos[] = {
        {"minhaempresa", {{"razaoSocial", "Loja"}, {"email_Password", "senha-email"}, {"senha_PFX", "senha-pfx"}, {"csc", "CSC123"},
                          {"tokenPagSeguro", "tok-pag"}}, "razaoSocial"},
        {"integracao", {{"nome", "IFOOD"}, {"token", "tok-integracao"}}, "nome"},
        {"integracaodados", {{"variavel", "clientSecret"}, {"valor", "valor-secreto"}}, "variavel"},
    };
    for (const Caso& c : casos) {
        const std::int64_t ref = insert(c.tabela, c.registro);
        auto log = get(std::string("Log/id=") + std::to_string(ref) + "&tabela=" + c.tabela).json();
        ASSERT_FALSE(log.empty()) << c.tabela;
        auto image = get("LogSistemaJson/id=" + std::to_string(log[0]["referencia"].get<int>())).json();
        ASSERT_EQ(image.size(), 1u) << c.tabela;
        const std::string json = image[0]["json"].get<std::string>();
        for (auto it = c.registro.begin(); it != c.registro.end(); ++it) {
            if (it.key() != c.visivel) {
                EXPECT_EQ(json.find(it->get<std::string>()), std::string::npos) << c.tabela << " " << it.key();
            }
        }
        EXPECT_NE(json.find(c.registro[c.visivel].get<std::string>()), std::string::npos) << c.tabela;
    }
}

TEST_F(Records, DemoCompanyHasItsOwnCompanyAndAdministratorRecords)
{
    auto own = get("minhaempresa/").json();
    ASSERT_EQ(own.size(), 1u);
    EXPECT_FALSE(own[0]["razaoSocial"].get<std::string>().empty());
    auto users = get("usuario/excluido=false").json();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0]["login"], demo_.userEmail);
}

TEST_F(Records, BodyThatIsNotARecordIsRefused)
{
    for (const std::string body : {"", "not json", "[1,2]", "\"texto\"", "{\"referencia\":\"abc\"}"}) {
        Answer a = call("PUT", "Adm", "produto", body);
        EXPECT_EQ(a.status, 400) << body;
        EXPECT_EQ(a.body.rfind("{\"error\":", 0), 0u) << body;
    }
    EXPECT_EQ(get("tabelaquenaoexiste/").status, 404);
}

// A list's period read through the records' date index gives, page by page, the rows a test of
// every row gives: a month whose rows came in a block of keys (one of another month among them)
// and one whose rows are scattered among others, open-ended periods, an empty one, and a row
// deleted within the period.
TEST_F(Records, APeriodsListIsEveryRowOfThePeriodInKeyOrderPageByPage)
{
    registerCommerceRoutes(*server_);
    std::vector<std::pair<std::int64_t, std::string>> dates;   // key, day
    auto add = [&](const std::string& day) {
        const std::int64_t ref =
            insert("registro", {{"dataCadastro", day + "T10:00:00.000"}, {"tipoRegistro", "C"}, {"status", "Ativo"}, {"valor", 1.5}});
        dates.emplace_back(ref, day);
    };
    for (int d = 1; d <= 10; ++d)
        add(d == 5 ? "2026-02-14" : "2026-01-" + std::string(d < 10 ? "0" : "") + std::to_string(d));
    for (int i = 0; i < 30; ++i)
        add(i % 3 == 0 ? "2026-03-" + std::to_string(10 + i / 3) : "2026-04-02");
    const std::int64_t deleted = dates[13].first;   // a March row
    ASSERT_EQ(del("registro/" + std::to_string(deleted) + "/1/1").status, 200);

    struct Case {
        const char* filter;
        std::string from, to;   // days, inclusive
    };
    const Case cases[] = {
        {"datai=2026-01-01&dataf=2026-01-31&", "2026-01-01", "2026-01-31"},   // a block of keys, one row out of it
        {"datai=2026-03-01&dataf=2026-03-31&", "2026-03-01", "2026-03-31"},   // scattered
        {"datai=2026-03-15&", "2026-03-15", "9999-12-31"},
        {"dataf=2026-01-05&", "0000-01-01", "2026-01-05"},
        {"datai=2026-02-14 00:00:00&dataf=2026-02-14 23:59:59&", "2026-02-14", "2026-02-14"},
        {"datai=2030-01-01&dataf=2030-01-31&", "2030-01-01", "2030-01-31"},
    };
    for (const Case& c : cases) {
        std::vector<std::int64_t> expected;
        for (const auto& [ref, day] : dates)
            if (ref != deleted && day >= c.from && day <= c.to) expected.push_back(ref);
        EXPECT_EQ(listedPageByPage(c.filter, 3), expected) << c.filter;
        // The whole period in one read too.
        std::vector<std::int64_t> all = refs(get("Registro/excluido=false&" + std::string(c.filter)));
        EXPECT_EQ(all, expected) << c.filter;
    }
}

// The invoices of a period of one model, which the index of both answers without the rows' own
// tests, are the rows those tests keep: the model as every text filter compares it (contains, the
// wild cards taken literally, an empty value matching every row, an invoice without one included),
// the period's bounds open or within a day, whole or page by page, a deleted invoice left out.
TEST_F(Records, APeriodsInvoicesOfOneModelAreTheRowsBothTestsKeep)
{
    registerCommerceRoutes(*server_);
    struct Invoice {
        std::int64_t ref;
        std::string moment;   // as listed
        std::string model;    // "" where the invoice has none
    };
    std::vector<Invoice> invoices;
    const auto add = [&](const std::string& moment, const std::string& model) {
        nlohmann::json row{{"dataCadastro", moment.substr(0, 10) + "T" + moment.substr(11) + ".000"}};
        if (!model.empty())
            row["modelo"] = model;
        invoices.push_back({insert("notafiscal", row), moment, model});
    };
    for (int d = 1; d <= 12; ++d) {
        const std::string day = "2026-03-" + std::string(d < 10 ? "0" : "") + std::to_string(d);
        add(day + " 09:00:00", d % 3 == 0 ? "65" : "55");
        add(day + " 18:30:00", d % 4 == 0 ? "" : "55");
    }
    add("2026-02-28 23:59:59", "55");
    add("2026-04-01 00:00:00", "55");
    add("2026-03-05 12:00:00", "5%");
    const std::int64_t deleted = invoices[6].ref;
    ASSERT_EQ(del("RegistroNotaFiscal/" + std::to_string(deleted) + "/1/1").status, 200);

    struct Case {
        std::string period;
        std::string from, to;   // moments, inclusive
    };
    const Case periods[] = {
        {"datai=2026-03-01&dataf=2026-03-31&", "2026-03-01 00:00:00", "2026-03-31 23:59:59"},
        {"datai=2026-03-04&", "2026-03-04 00:00:00", "9999-12-31 23:59:59"},
        {"dataf=2026-03-02&", "0000-01-01 00:00:00", "2026-03-02 23:59:59"},
        {"datai=2026-03-06 12:00:00&dataf=2026-03-08 12:00:00&", "2026-03-06 12:00:00", "2026-03-08 12:00:00"},
        {"datai=2030-01-01&dataf=2030-01-31&", "2030-01-01 00:00:00", "2030-01-31 23:59:59"},
    };
    for (const Case& p : periods)
        for (const std::string model : {"55", "65", "5", "", "5%", "%", "99"}) {
            std::vector<std::int64_t> expected;
            for (const Invoice& i : invoices)
                if (i.ref != deleted && i.moment >= p.from && i.moment <= p.to && i.model.find(model) != std::string::npos)
                    expected.push_back(i.ref);
            const std::string filter = "excluido=false&" + p.period + "modelo=" + enc(model) + "&";
            // The list of references answers each row by its reference alone; the invoices' read
            // finds the same rows, whole.
            const Answer listed = get("RegistroNotaFiscalReferencia/" + filter);
            EXPECT_EQ(refs(listed), expected) << filter;
            const nlohmann::json rows = listed.json();
            for (const auto& row : rows.is_array() ? rows : nlohmann::json::array())
                EXPECT_EQ(row.size(), 1u) << row.dump();
            EXPECT_EQ(refs(get("RegistroNotaFiscal/" + filter)), expected) << filter;
            std::vector<std::int64_t> paged;
            for (int page = 1;; ++page) {
                const std::vector<std::int64_t> rows = refs(get("RegistroNotaFiscalReferencia/" + filter +
                                                                "PaginacaoPaginaAtual=" + std::to_string(page) +
                                                                "&PaginacaoNumeroRegistros=4&"));
                paged.insert(paged.end(), rows.begin(), rows.end());
                if (rows.size() < 4)
                    break;
            }
            EXPECT_EQ(paged, expected) << filter;
        }
}

// The same where the period's bounds fall within a day (the rows of that day at other hours are
// left out) and over a history of more days than are looked up one by one (the rows are counted
// instead), and with the first rows written long before the rows around them are dated.
TEST_F(Records, APeriodWithinADayOrOverManyDaysIsEveryRowOfIt)
{
    registerCommerceRoutes(*server_);
    RecordStore& store = server_->records();
    const TableInfo& registro = *findTable("registro");
    Author author;
    author.company = demo_.companyRef;
    author.user = demo_.userRef;
    std::vector<std::pair<std::int64_t, std::string>> moments;   // key, moment as listed ("YYYY-MM-DD HH:MM:SS")
    store.batch([&] {
        const auto add = [&](const std::string& day, const char* time) {
            const std::int64_t ref = store.insert(author, registro, {{"dataCadastro", day + "T" + time + ".000"}, {"tipoRegistro", "C"}});
            moments.emplace_back(ref, day + " " + time);
        };
        for (const char* time : {"08:00:00", "12:00:00", "18:00:00"})
            add("2026-05-06", time);
        const std::chrono::sys_days first = std::chrono::year{2020} / 1 / 1;
        for (int d = 0; d < 1600; ++d) {
            const std::chrono::year_month_day ymd{first + std::chrono::days{d}};
            char day[16];
            std::snprintf(day, sizeof day, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
            add(day, d % 2 ? "23:30:00" : "00:15:00");
        }
    });
    struct Case {
        const char* filter;
        std::string from, to;
    };
    const Case cases[] = {
        {"datai=2026-05-06 09:00:00&dataf=2026-05-06 17:00:00&", "2026-05-06 09:00:00", "2026-05-06 17:00:00"},
        {"datai=2021-03-01 12:00:00&dataf=2021-03-31 12:00:00&", "2021-03-01 12:00:00", "2021-03-31 12:00:00"},
        {"datai=2020-01-01&dataf=2026-12-31&", "2020-01-01 00:00:00", "2026-12-31 23:59:59"},
        {"datai=2024-05-01&", "2024-05-01 00:00:00", "9999-12-31 23:59:59"},
    };
    for (const Case& c : cases) {
        std::vector<std::int64_t> expected;
        for (const auto& [ref, moment] : moments)
            if (moment >= c.from && moment <= c.to) expected.push_back(ref);
        ASSERT_FALSE(expected.empty()) << c.filter;
        EXPECT_EQ(listedPageByPage(c.filter, 25), expected) << c.filter;
    }
}

// A read inside a batch sees the batch's rows before they are committed; a read from another
// thread meanwhile does not wait for the batch and sees only what was committed; once the batch
// ends every read sees its rows.
TEST_F(Records, ReadsWithinABatchSeeItsRowsAndOtherThreadsReadTheLastCommit)
{
    RecordStore& store = server_->records();
    const TableInfo& produto = *findTable("produto");
    const auto descricoes = [&] {
        std::vector<std::string> out;
        for (const std::string& row : store.read(demo_.companyRef, produto, ReadQuery{}))
            out.push_back(nlohmann::json::parse(row).value("descricao", std::string()));
        return out;
    };
    const auto tem = [](const std::vector<std::string>& v, const char* d) { return std::find(v.begin(), v.end(), d) != v.end(); };
    Author autor;
    autor.company = demo_.companyRef;
    autor.user = demo_.userRef;
    std::future<std::vector<std::string>> leitura;
    std::future_status durante = std::future_status::timeout;
    store.batch([&] {
        store.insert(autor, produto, {{"descricao", "Serrote"}, {"status", "Ativo"}});
        EXPECT_TRUE(tem(descricoes(), "Serrote"));
        // The batch holds the store's lock while the other thread reads: a read that waited for
        // it would end only after the batch, so the wait here is bounded (minutes) and the batch
        // then ends, letting such a read finish.
        leitura = std::async(std::launch::async, descricoes);
        durante = leitura.wait_for(std::chrono::minutes(2));
    });
    EXPECT_EQ(durante, std::future_status::ready) << "the other thread's read waited for the batch";
    const std::vector<std::string> outraThread = leitura.get();
    EXPECT_TRUE(tem(outraThread, "Parafuso"));
    EXPECT_FALSE(tem(outraThread, "Serrote"));
    EXPECT_TRUE(tem(std::async(std::launch::async, descricoes).get(), "Serrote"));
}

// An invoice refused for its recipient's address is sent again with the address as the customer's
// registration now holds it (its main address, its municipality code and CEP); an authorised one
// keeps the address it was issued with.
TEST_F(Records, AnInvoiceNotYetAuthorisedTakesItsCustomersCorrectedAddressBeforeItIsSentAgain)
{
    registerCommerceRoutes(*server_);
    const std::int64_t customer = insert("empresa", {{"razaoSocial", "MARIA DA SILVA"}, {"status", "Ativo"}});
    const std::int64_t address = insert("empresa_endereco", {{"empresa_Ref", customer}, {"tipo", "Principal"}, {"logradouro", "RUA A"},
                                                            {"cidade", "São Paulo"}, {"estado", "SP"}, {"cod_Munic", ""}, {"cep", ""}});
    insert("empresa_endereco", {{"empresa_Ref", customer}, {"tipo", "Entrega"}, {"logradouro", "RUA DA ENTREGA"}, {"cod_Munic", "3106200"}});
    const std::int64_t refused = insert("notafiscal", {{"empresa_Ref", customer}, {"status", "Rejeitada"}, {"logradouro", "RUA A"}, {"cod_Munic", ""}});
    const std::int64_t issued = insert("notafiscal", {{"empresa_Ref", customer}, {"status", "Emitida"}, {"logradouro", "RUA A"}, {"cod_Munic", ""}});
    ASSERT_EQ(post("empresa_endereco", {{"referencia", address}, {"cod_Munic", "3550308"}, {"cep", "03013-030"}, {"logradouro", "RUA DO GASOMETRO"}}).status, 200);
    for (const std::int64_t nf : {refused, issued}) {
        Answer a = get("AtualizarDadosNF/" + std::to_string(nf) + "/" + std::to_string(demo_.companyRef));
        ASSERT_EQ(a.status, 200) << a.body;
    }
    const auto row = [&](std::int64_t nf) {
        Answer a = get("notafiscal/id=" + std::to_string(nf) + "&");
        EXPECT_EQ(a.status, 200) << a.body;
        return a.json().at(0);
    };
    EXPECT_EQ(row(refused).value("cod_Munic", ""), "3550308");
    EXPECT_EQ(row(refused).value("cep", ""), "03013-030");
    EXPECT_EQ(row(refused).value("logradouro", ""), "RUA DO GASOMETRO");
    EXPECT_EQ(row(issued).value("cod_Munic", ""), "");
    EXPECT_EQ(row(issued).value("logradouro", ""), "RUA A");
}

namespace {

// A store of its own in the test's folder: no server thread takes its lock meanwhile.
struct OwnStore {
    explicit OwnStore(const std::filesystem::path& dir) : store((std::filesystem::create_directories(dir), dir / "registros.db")) {}
    RecordStore store;
};

std::vector<std::string> descriptionsIn(RecordStore& store, std::int32_t company, const TableInfo& table)
{
    std::vector<std::string> out;
    for (const std::string& row : store.read(company, table, ReadQuery{}))
        out.push_back(nlohmann::json::parse(row).value("descricao", std::string()));
    std::sort(out.begin(), out.end());
    return out;
}

std::string saveName(int client, int save, bool changed)
{
    char text[48];
    std::snprintf(text, sizeof text, "c%d-%d%s", client, save, changed ? "-alterado" : "");
    return text;
}

std::string lote(int i)
{
    char text[16];
    std::snprintf(text, sizeof text, "Lote %02d", i);
    return text;
}

} // namespace

// Saves that come while another write holds the store go into one commit with it; each is
// answered only once that commit ended, and one refused among them answers its own refusal while
// the others are kept.
TEST_F(Records, SavesThatComeTogetherAreCommittedTogetherAndARefusedOneFailsAlone)
{
    OwnStore own(dir_ / "proprio");
    RecordStore& store = own.store;
    store.setGroupWait(std::chrono::minutes(10));   // the group waits for them however slowly they come
    const TableInfo& produto = *findTable("produto");
    Author autor;
    autor.company = 7;
    constexpr int kSaves = 12;
    constexpr int kRefused = 5;
    std::vector<std::future<std::int64_t>> saves;
    const std::uint64_t commitsBefore = store.groupsCommitted();
    store.batch([&] {
        store.insert(autor, produto, {{"descricao", lote(0)}});
        for (int i = 1; i <= kSaves; ++i)
            saves.push_back(std::async(std::launch::async, [&, i] {
                nlohmann::json row{{"descricao", lote(i)}};
                if (i == kRefused)
                    row["venda"] = 1e18;   // beyond the money range
                return store.insert(autor, produto, row);
            }));
        // Every save waits for the lock this batch holds.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (store.threadsWaitingForLock() < kSaves && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        ASSERT_EQ(store.threadsWaitingForLock(), kSaves);
    });
    std::set<std::int64_t> refs;
    for (int i = 1; i <= kSaves; ++i) {
        if (i == kRefused) {
            EXPECT_THROW(saves[i - 1].get(), RefusedValue);
            continue;
        }
        refs.insert(saves[i - 1].get());
    }
    EXPECT_EQ(refs.size(), static_cast<std::size_t>(kSaves - 1));
    EXPECT_EQ(store.groupsCommitted() - commitsBefore, 1u) << "the saves that waited were not committed with the batch";
    std::vector<std::string> expected{lote(0)};
    for (int i = 1; i <= kSaves; ++i)
        if (i != kRefused)
            expected.push_back(lote(i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(descriptionsIn(store, autor.company, produto), expected);
    // Each kept save has its line in the change log, the refused one none.
    EXPECT_EQ(store.read(autor.company, *findTableById(29), ReadQuery{}).size(), expected.size());
}

// Many clients saving at once: every save answered, stored once under a key of its own, and
// readable from another connection as soon as it is answered (its commit has ended).
TEST_F(Records, ConcurrentSavesAreEachStoredOnceAndReadableWhenAnswered)
{
    OwnStore own(dir_ / "proprio");
    RecordStore& store = own.store;
    const TableInfo& produto = *findTable("produto");
    constexpr int kClients = 32;
    constexpr int kEach = 15;
    std::vector<std::future<std::vector<std::int64_t>>> clients;
    for (int c = 0; c < kClients; ++c)
        clients.push_back(std::async(std::launch::async, [&, c] {
            Author autor;
            autor.company = 3;
            std::vector<std::int64_t> mine;
            for (int k = 0; k < kEach; ++k) {
                const std::string d = saveName(c, k, false);
                const std::int64_t ref = store.insert(autor, produto, {{"descricao", d}});
                if (k % 3 == 1)
                    store.update(autor, produto, ref, {{"descricao", saveName(c, k, true)}});
                ReadQuery q;
                q.id = ref;
                const std::vector<std::string> seen = store.read(autor.company, produto, q);   // through a reader
                EXPECT_EQ(seen.size(), 1u) << d;
                if (!seen.empty()) {
                    EXPECT_EQ(nlohmann::json::parse(seen[0]).value("descricao", ""), saveName(c, k, k % 3 == 1));
                }
                mine.push_back(ref);
            }
            return mine;
        }));
    std::set<std::int64_t> refs;
    std::vector<std::string> expected;
    for (int c = 0; c < kClients; ++c) {
        for (std::int64_t r : clients[c].get())
            EXPECT_TRUE(refs.insert(r).second) << "key " << r << " answered twice";
        for (int k = 0; k < kEach; ++k)
            expected.push_back(saveName(c, k, k % 3 == 1));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(descriptionsIn(store, 3, produto), expected);
    EXPECT_EQ(refs.size(), static_cast<std::size_t>(kClients * kEach));
}

// The named members of many rows read together: what the rows' documents give under each name
// (letter case ignored, the exact name first), whatever the rows' texts hold.
TEST_F(Records, ManyRowsReadForTheirNamedMembersGiveWhatTheirDocumentsGive)
{
    using Json = nlohmann::json;
    const std::vector<std::string> texts = {
        R"({"descricao":"Banco Um","emissaoBoletoAtiva":true,"referencia":1})",
        R"({ "Descricao" : "Caixa" , "EMISSAOBOLETOATIVA" : 1 })",
        R"({"descricao":"Primeira","descricao":"Segunda","Descricao":"Outra"})",
        R"({"descricao":{"curta":"B"},"emissaoBoletoAtiva":[true]})",
        R"({"outro":"\"descricao\":\"falsa\"","sub":{"descricao":"de dentro"}})",
        R"({"descricao":null})",
        "[]",
    };
    const TableInfo& banco = *findTable("banco");
    std::set<std::int64_t> keys;
    server_->records().withDatabase([&](qv::SqliteDatabase& db) {
        auto ins = db.prepare("INSERT INTO records (company, table_id, ref, deleted, changed_at, data) VALUES (?, ?, ?, 0, ?, ?)");
        std::int64_t ref = 900;
        for (const std::string& t : texts) {
            ins.reset();
            ins.bindAll(demo_.companyRef, banco.id, ref, std::string("2026-01-01 08:00:00.000"), t);
            ins.execute();
            keys.insert(ref++);
        }
    });
    keys.insert(5000);   // not stored
    const std::vector<std::string> names{"descricao", "emissaoBoletoAtiva", "semEsse"};
    const auto taken = server_->records().getMany(demo_.companyRef, banco, keys, names);
    ASSERT_EQ(taken.size(), texts.size());
    for (const std::int64_t ref : keys) {
        const std::optional<Json> doc = server_->records().get(demo_.companyRef, banco, ref);
        ASSERT_EQ(taken.count(ref) == 1, doc.has_value()) << ref;
        if (!doc)
            continue;
        SCOPED_TRACE(doc->dump());
        const Json& members = taken.at(ref);
        Json expected = Json::object();
        for (const std::string& n : names)
            if (const Json* v = memberNoCase(*doc, n))
                expected[n] = *v;
        EXPECT_EQ(members, expected);
    }
}

// A read that hands its rows on one at a time gives the rows the list gives, in its order: the
// names a record's rows are completed with, a registration's secrets left out, and a refusal of
// the filter before any row.
TEST_F(Records, RowsHandedOnOneByOneAreTheRowsOfTheList)
{
    registerCommerceRoutes(*server_);
    const std::int64_t cliente = insert("empresa", {{"razaoSocial", "CLIENTE UM"}, {"tipoEmpresa", "Cliente"}, {"status", "Ativo"}});
    for (int i = 0; i < 3; ++i)
        insert("registro", {{"empresa_Ref", cliente}, {"tipoRegistro", "C"}, {"valorTotal", 10 + i}, {"status", "Ativo"}});
    insert("banco", {{"descricao", "CONTA"}, {"clientSecret", "segredo-da-conta"}, {"status", "Ativo"}});
    const std::vector<std::string> guardadas = server_->records().read(demo_.companyRef, *findTable("banco"), ReadQuery{});
    ASSERT_EQ(guardadas.size(), 1u);
    ASSERT_NE(guardadas[0].find("segredo-da-conta"), std::string::npos);   // the store keeps it
    Principal p;
    p.company = demo_.companyRef;
    p.user = demo_.userRef;
    RequestContext ctx{*server_, "Adm", "GET", "", {}, {}, {}, "", p, {}, "127.0.0.1"};
    const std::vector<std::pair<std::string, std::string>> filter{{"excluido", "false"}};
    for (const char* name : {"produto", "registro", "banco", "empresa"}) {
        SCOPED_TRACE(name);
        const TableInfo& t = *findTable(name);
        std::vector<std::string> listed;
        ASSERT_FALSE(server_->readRecordRows(ctx, t, filter, listed));
        std::vector<std::string> handed;
        ASSERT_FALSE(server_->readRecordRowsEach(ctx, t, filter, [&](std::string& row) { handed.push_back(row); }));
        EXPECT_FALSE(listed.empty());
        EXPECT_EQ(handed, listed);
        for (const std::string& row : handed) {
            EXPECT_EQ(row.find("segredo-da-conta"), std::string::npos) << row;
            if (std::string(name) == "registro") {
                EXPECT_NE(row.find("CLIENTE UM"), std::string::npos) << row;
            }
        }
    }
    int given = 0;
    const std::optional<Reply> refused =
        server_->readRecordRowsEach(ctx, *findTable("produto"), {{"campoQueNaoExiste", "1"}}, [&](std::string&) { ++given; });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_EQ(given, 0);
}

TEST_F(Records, ThePairIndexFindsTheRowsOfManyDocumentsOfOneKind)
{
    const TableInfo& xml = *findTable("repositorioxml");
    server_->records().indexMemberPair(xml, "notaFiscal_Ref", "tipo");
    std::map<std::int64_t, std::int64_t> answerOf;   // document -> its stored answer
    for (std::int64_t nota : {11, 12, 13}) {
        answerOf[nota] = insert("repositorioxml", {{"notaFiscal_Ref", nota}, {"tipo", "Retorno_NFE"}, {"xml", "<a/>"}});
        insert("repositorioxml", {{"notaFiscal_Ref", nota}, {"tipo", "Retorno_Cancelamento"}, {"xml", "<b/>"}});
    }
    insert("repositorioxml", {{"notaFiscal_Ref", 14}, {"tipo", "Retorno_NFE"}, {"xml", "<a/>"}});
    const std::int32_t company = demo_.companyRef;
    auto found = [&](const std::vector<std::int64_t>& notas) {
        auto c = server_->records().indexedMemberPairCondition(company, xml, "notaFiscal_Ref", notas, "tipo", "Retorno_NFE");
        EXPECT_TRUE(c);
        std::vector<std::int64_t> out;
        if (c)
            for (const auto& row : liveRows(server_->records(), company, xml, {*c}))
                out.push_back(integer(row, "referencia"));
        return out;
    };
    EXPECT_EQ(found({11, 13}), (std::vector<std::int64_t>{answerOf[11], answerOf[13]}));
    EXPECT_EQ(found({12}), (std::vector<std::int64_t>{answerOf[12]}));
    EXPECT_EQ(found({99}), std::vector<std::int64_t>{});
    EXPECT_EQ(found({}), std::vector<std::int64_t>{});
    // Another company's look-up finds none of these rows.
    auto other = server_->records().indexedMemberPairCondition(company + 1, xml, "notaFiscal_Ref", {11, 12}, "tipo", "Retorno_NFE");
    ASSERT_TRUE(other);
    EXPECT_TRUE(liveRows(server_->records(), company, xml, {*other}).empty());
    // Without the pair's index there is no such condition.
    EXPECT_FALSE(server_->records().indexedMemberPairCondition(company, *findTable("produto"), "notaFiscal_Ref",
                                                               std::vector<std::int64_t>{11}, "tipo", "Retorno_NFE"));
}

// Rows in any of several lists of index ranges, each row within every range of its list: the rows
// the plain tests of the same ranges keep, whatever the lists' number and bounds.
TEST_F(Records, RowsWithinAllRangesOfAnyListAreTheRowsThePlainTestsKeep)
{
    const TableInfo& t = *findTable("repositorioxml");
    const std::string kind = memberSql("tipo"), day = "substr(" + memberSql("dataCadastro") + ", 1, 10)";
    server_->records().indexTableExpression(t, "teste_tipo", kind);
    server_->records().indexTableExpression(t, "teste_dia", day);
    const char* kinds[] = {"A", "B", "C"};
    std::vector<std::pair<std::string, std::string>> rows;   // (kind, day) of each row, in key order
    for (int i = 0; i < 30; ++i) {
        rows.emplace_back(kinds[i % 3], "2024-03-" + std::string(i % 10 < 9 ? "0" : "") + std::to_string(1 + i % 10));
        insert("repositorioxml", {{"tipo", rows.back().first}, {"dataCadastro", rows.back().second + "T10:00:00"}, {"xml", "<a/>"}});
    }
    using Range = RecordStore::IndexedRange;
    const RecordStore::IndexedExpression byKind{"teste_tipo", kind}, byDay{"teste_dia", day};
    const auto within = [](const std::string& v, const Range& r) {
        return (!r.from || v >= *r.from) && (!r.to || v < *r.to || (!r.toExcluded && v == *r.to));
    };
    const std::vector<std::vector<std::vector<Range>>> cases = {
        {{{byKind, "B", "B"}}},
        {{{byKind, "B", "B"}, {byDay, "2024-03-03", "2024-03-06"}}},
        {{{byDay, std::nullopt, "2024-03-02"}}, {{byKind, "C", std::nullopt}, {byDay, "2024-03-09", std::nullopt}}},
        {{{byKind, "A", "A"}, {byDay, "2024-03-05", "2024-03-05"}}, {{byKind, "A", "A"}, {byDay, "2024-03-04", "2024-03-06"}}},
        {{{byKind, "Z", std::nullopt}}},
        {{{byDay, "2024-03-02", "2024-03-05", true}}, {{byKind, "A", "B", true}, {byDay, "2024-03-09", "2024-03-10", true}}},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const auto c = server_->records().indexedRangesCondition(demo_.companyRef, t, cases[k]);
        ASSERT_TRUE(c) << k;
        std::vector<std::pair<std::string, std::string>> found, kept;
        for (const auto& row : liveRows(server_->records(), demo_.companyRef, t, {*c}))
            found.emplace_back(textNoCase(row, "tipo"), textNoCase(row, "dataCadastro").substr(0, 10));
        for (const auto& [kindOf, dayOf] : rows) {
            bool any = false;
            for (const auto& all : cases[k]) {
                bool each = true;
                for (const Range& r : all)
                    each = each && within(r.index.name == "teste_tipo" ? kindOf : dayOf, r);
                any = any || each;
            }
            if (any)
                kept.emplace_back(kindOf, dayOf);
        }
        EXPECT_EQ(found, kept) << k;
        // The same rows from their keys gathered from the indexes, read in turn as ranges and
        // lists of keys, whatever part of them goes as which.
        const auto refs = server_->records().indexedRefs(demo_.companyRef, t, cases[k]);
        ASSERT_TRUE(refs) << k;
        EXPECT_TRUE(std::is_sorted(refs->begin(), refs->end()) && std::adjacent_find(refs->begin(), refs->end()) == refs->end()) << k;
        for (const auto& [shortestRun, mostInList] : {std::pair<std::size_t, std::size_t>{1, 1}, {2, 2}, {3, 500}, {100, 1}}) {
            std::vector<std::pair<std::string, std::string>> byReads;
            for (const SqlFragment& read : refReads(*refs, shortestRun, mostInList))
                for (const auto& row : liveRows(server_->records(), demo_.companyRef, t, {read}))
                    byReads.emplace_back(textNoCase(row, "tipo"), textNoCase(row, "dataCadastro").substr(0, 10));
            EXPECT_EQ(byReads, kept) << k << " " << shortestRun << " " << mostInList;
        }
    }
    // A range without bounds, an empty list or an index the table lacks: no such condition.
    for (const std::vector<std::vector<Range>>& refused : std::vector<std::vector<std::vector<Range>>>{
             {{{byKind, std::nullopt, std::nullopt}}}, {{}}, {}, {{{{"sem_indice", kind}, "A", "A"}}}}) {
        EXPECT_FALSE(server_->records().indexedRangesCondition(demo_.companyRef, t, refused));
        EXPECT_FALSE(server_->records().indexedRefs(demo_.companyRef, t, refused));
    }
}

// Keys in order as reads: each run long enough as its first and last, the keys between such runs
// in lists of the most asked for, all in key order; none for no keys.
TEST(RefReads, LongRunsAreRangesAndTheKeysBetweenThemListsInOrder)
{
    const auto described = [](const std::vector<std::int64_t>& refs, std::size_t shortestRun, std::size_t mostInList) {
        std::string out;
        for (const SqlFragment& read : refReads(refs, shortestRun, mostInList)) {
            std::string values;
            for (const SqlValue& v : read.values) {
                if (!values.empty())
                    values += ',';
                values += std::to_string(std::get<std::int64_t>(v));
            }
            if (read.sql == "ref BETWEEN ? AND ?")
                out += "[" + values + "]";
            else if (read.sql.rfind("ref IN (", 0) == 0)
                out += "(" + values + ")";
            else
                out += "?" + read.sql;
        }
        return out;
    };
    const struct {
        std::vector<std::int64_t> refs;
        std::size_t shortestRun, mostInList;
        std::string reads;
    } cases[] = {
        {{}, 2, 10, ""},
        {{7}, 1, 10, "[7,7]"},
        {{7}, 2, 10, "(7)"},
        {{1, 2, 3, 4}, 2, 10, "[1,4]"},
        {{1, 2, 4, 5, 9}, 2, 10, "[1,2][4,5](9)"},
        {{1, 3, 5, 6, 7, 9, 11}, 3, 10, "(1,3)[5,7](9,11)"},
        {{1, 3, 5, 7, 9}, 3, 2, "(1,3)(5,7)(9)"},
        {{-3, -2, 0, 10, 11, 12}, 3, 10, "(-3,-2,0)[10,12]"},
        {{1, 2, 10, 11, 12, 20}, 3, 1, "(1)(2)[10,12](20)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(described(c.refs, c.shortestRun, c.mostInList), c.reads) << c.reads;
}
