/*
 * Starts each test with two companies on one server, each holding one product, and sends requests
 * that try to cross from one to the other or past the login. SetUp adds the second company and
 * keeps its credentials in other_; the plain get, post and insert helpers act for the demo
 * company, while calls for the second company pass other_ explicitly. Tests look at both sides:
 * the status or text the caller gets, and what the other company still holds. The record counts
 * they compare rest on the single product seeded for each company.
 */
#include <sys/stat.h>

#include "atomic_file.h"
#include "base64.h"
#include "server_fixture.h"

using namespace qv::server;
using namespace qv::server::testing;

namespace {

class Security : public ServerTest {
protected:
    void SetUp() override
    {
        // Has to come first: server_, used on the next line, is set up by the base fixture.
        ServerTest::SetUp();
        other_ = server_->addCompany("Outra Loja", "dono@outra.local");
        insert("produto", {{"descricao", "Nosso produto"}, {"venda", 1.0}, {"status", "Ativo"}});
        otherRef_ = 0;
        // Stored with the second company's own credentials and without a venda, so a later read of
        // venda there gives the default unless a write meant for the demo company reached this
        // record.
        Answer a = call("PUT", "Adm", "produto", nlohmann::json{{"descricao", "Produto da outra"}}.dump(), other_.companyDatabase,
                        other_.token);
        EXPECT_EQ(a.status, 200) << a.body;
    }
    Credentials other_;
    int otherRef_;
};

// Gives only the permission bits of a path. The struct starts zeroed, so a path that stat cannot
// read comes out as 0, which matches neither 0600 nor 0700 and fails the comparison.
int modeOf(const std::filesystem::path& p)
{
    struct stat st{};
    ::stat(p.c_str(), &st);
    // The mask drops the file type: a regular file with st_mode 0100600 gives 0600, a folder with
    // 040700 gives 0700.
    return st.st_mode & 0777;
}

} // namespace

TEST_F(Security, WrongOrMissingCredentialsAreRefused)
{
    struct Case {
        const char* what;
        std::string user, password;
        bool auth;
    };
    // Rows mostly spoil one half of a valid pair: the company is right and the token is not, or
    // the token is real but belongs to another company. The password "x" + token contains the
    // whole real token, so a comparison by substring would let it in.
    std::vector<Case> cases = {
        {"no credentials", "", "", false},
        {"wrong token", demo_.companyDatabase, "x" + demo_.token, true},
        {"empty token", demo_.companyDatabase, "", true},
        {"token of another company", demo_.companyDatabase, other_.token, true},
        {"unknown company", "naoexiste", demo_.token, true},
        {"user password instead of token", demo_.companyDatabase, demo_.userPassword, true},
        {"service account with a wrong password", server_->serviceAccount().user, "123456-x", true},
    };
    for (const Case& c : cases) {
        for (const std::string path : {"produto/", "Processo/id=1", "BloquearRegistro/produto/id=1&bloqueioregistro=1"}) {
            Answer a = call("GET", "Adm", path, "", c.user.empty() ? " " : c.user, c.password, c.auth);
            EXPECT_EQ(a.status, 401) << c.what << " " << path;
            // A refusal must not carry the record either, so the body is searched as well as the
            // status checked.
            EXPECT_EQ(a.body.find("Nosso produto"), std::string::npos);
        }
    }
    // The service account reaches only the routes meant for it, never company records.
    ServiceAccount service = server_->serviceAccount();
    // 403 and not 401: the account itself is recognised here, and it is the route that is closed
    // to it.
    EXPECT_EQ(call("GET", "Adm", "produto/", "", service.user, service.password).status, 403);
    EXPECT_EQ(call("POST", "Rel", "PingOffline?databasecliente=1", "{}", service.user, service.password).text(), "\"OK\"");
}

TEST_F(Security, AnotherCompanysDatabaseclienteIsRefused)
{
    // The foreign company number is placed wherever a route reads one: as a named filter, after an
    // empty "&&" pair, as a bare path segment, and inside encoded text after a "$". The path that
    // gives databasecliente twice names 1 first and the other company second, so checking the
    // first value alone would miss it. A value that is no number, "abc", is refused the same way.
    std::vector<std::string> paths = {
        "produto/databasecliente=" + std::to_string(other_.companyRef) + "&versaodb=1&",
        "produto/excluido=false&&databasecliente=" + std::to_string(other_.companyRef),
        "produto/databasecliente=1&databasecliente=" + std::to_string(other_.companyRef),
        "produto/databasecliente=abc",
        "Log/id=1&databasecliente=" + std::to_string(other_.companyRef),
        "opcaoFiltro/funcao=produto.descricao&restricao=P&databasecliente=" + std::to_string(other_.companyRef),
        "BloquearRegistro/produto/id=1&databasecliente=" + std::to_string(other_.companyRef) + "&&bloqueioregistro=1",
        "SetarLogin/1/" + std::to_string(other_.companyRef) + "/5/QV/0/1.0/1",
        "LiberarRegistroTodos/1/" + std::to_string(other_.companyRef) + "/5",
        "AtualizaArquivo/x.txt/0/" + std::to_string(other_.companyRef) + "/",
        "VersaoSistema/" + enc("Sv@Info!Prerequisito$" + std::to_string(other_.companyRef)),
    };
    for (const std::string& path : paths) {
        Answer a = get(path);
        EXPECT_EQ(a.status, 403) << path << " " << a.body;
        EXPECT_EQ(a.body.find("Produto da outra"), std::string::npos) << path;
    }
    EXPECT_EQ(call("POST", "Rel", "PingOffline?databasecliente=" + std::to_string(other_.companyRef), "{}").status, 403);
    EXPECT_EQ(call("DELETE", "Adm", "produto/1/" + std::to_string(other_.companyRef) + "/1").status, 403);
    // The session call refuses with the error string the client looks for.
    Answer session = get("SetarLogin/1/" + std::to_string(other_.companyRef) + "/5/QV/0/1.0/1");
    // rfind with position 0 tests for a prefix. The text begins with a quote because the answer is
    // a JSON string, not an object.
    EXPECT_EQ(session.text().rfind("\"{error:", 0), 0u);
}

TEST_F(Security, CompanyAndUserComeFromTheCredentialsNeverFromTheBody)
{
    // A record that names another company in its body is still stored for the caller.
    insert("produto", {{"descricao", "Com empresa no corpo"}, {"baseDadosCliente", other_.companyRef},
                       {"loginUsuario_Ref", 999}});
    auto ours = get("produto/").json();
    // The seeded product plus the one just inserted, although its body named the other company.
    EXPECT_EQ(ours.size(), 2u);
    auto theirs = call("GET", "Adm", "produto/", "", other_.companyDatabase, other_.token).json();
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs[0]["descricao"], "Produto da outra");
    // The same key in both companies names two different records.
    EXPECT_EQ(get("produto/id=1").json()[0]["descricao"], "Nosso produto");
    // Key 2 is the product inserted above, the second of this company. Its log entry must name the
    // caller's user, not the 999 sent in the body.
    auto log = get("Log/id=2&tabela=produto").json();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["loginUsuario_Ref"], demo_.userRef);
    // Updating or deleting "their" key 1 only ever touches our record 1.
    post("produto", {{"referencia", 1}, {"venda", 5.0}});
    // The other product has no venda, so value() falls back to 0.0; had the update crossed over,
    // this would read 5.0.
    EXPECT_EQ(call("GET", "Adm", "produto/id=1", "", other_.companyDatabase, other_.token).json()[0].value("venda", 0.0),
              0.0);
}

TEST_F(Security, SqlLikeTextInEveryFilterValueIsOnlyAValue)
{
    const std::vector<std::string> attacks = {
        "' OR '1'='1",
        "x'); DROP TABLE records; --",
        "1 OR 1=1",
        "\" OR \"\"=\"",
        "%' UNION SELECT data FROM records WHERE '1'='1",
        "$.senha",
        "1; DELETE FROM records",
        "') OR json_extract(data,'$.descricao') LIKE ('%",
    };
    const std::vector<std::string> keys = {"descricao", "status", "codigoBarras", "unidade", "id", "venda",
                                           "dataCadastro", "apresentaECommerce", "excluido", "order",
                                           "PaginacaoPaginaAtual", "ultalteracao", "datai", "razao"};
    // Runs 14 keys by 8 texts, 112 requests, so that filters on text, numbers, dates, sorting and
    // paging each meet every text.
    for (const std::string& key : keys) {
        for (const std::string& attack : attacks) {
            Answer a = get("produto/" + key + "=" + enc(attack) + "&databasecliente=1&");
            // Both outcomes are accepted: a key may refuse a text it cannot read as its kind of
            // value, or take it and match nothing.
            EXPECT_TRUE(a.status == 200 || a.status == 400) << key << " " << attack;
            if (a.status == 200) {
                // A text that had widened the condition would list the seeded product here
                // instead.
                EXPECT_EQ(a.text(), "\"Sem registros!\"") << key << " " << attack;
            }
            EXPECT_EQ(a.body.find("Produto da outra"), std::string::npos);
        }
    }
    // Everything is still there, for both companies.
    EXPECT_EQ(get("produto/").json().size(), 1u);
    EXPECT_EQ(call("GET", "Adm", "produto/", "", other_.companyDatabase, other_.token).json().size(), 1u);
    // Filter texts of the suggestion and option routes, and lock and log keys, as well.
    for (const std::string& attack : attacks) {
        Answer opt = get("opcaoFiltro/funcao=produto.descricao&restricao=" + enc(attack) + "&databasecliente=1");
        EXPECT_EQ(opt.text(), "\"Sem registros!\"") << attack;
        // Only a server error is ruled out, since these routes may take the text as an ordinary
        // key that names nothing.
        EXPECT_NE(get("Log/tabela=" + enc(attack)).status, 500);
        EXPECT_NE(get("Filtro/tabela=" + enc(attack)).status, 500);
        EXPECT_NE(get("LiberarRegistro/tabela=" + enc(attack) + "&id=1").status, 500);
    }
}

TEST_F(Security, SqlLikeTextInTheAdvancedFilterIsRefusedOrBound)
{
    // The last two are well formed but name company, which is not open to conditions. In the last
    // one the first half is acceptable by itself, so the whole condition has to be refused, not
    // just trimmed.
    const std::vector<std::string> refused = {
        "1=1; DROP TABLE records",
        "1=1 -- and descricao = 'x'",
        "1=1 UNION SELECT data FROM records",
        "descricao = (SELECT data FROM records)",
        "json_extract(data, '$.x') = 1",
        "1=1 /* */",
        "company = 2",
        "referencia = 1 or company = 2",
    };
    for (const std::string& condition : refused) {
        Answer a = get("produto/filtroavancado=" + enc(condition));
        EXPECT_EQ(a.status, 400) << condition;
        EXPECT_EQ(a.text().rfind("\"Erro", 0), 0u) << condition;
    }
    // Grammatical but always-true conditions stay inside the caller's company.
    for (const std::string condition : {"1=1 or 1=1", "descricao like '%' or 'a'='a'", "(1=1) or (descricao is null)"}) {
        auto rows = get("produto/filtroavancado=" + enc(condition)).json();
        // Needed before the count: size() of a JSON string is 1, so the answer "Sem registros!"
        // would otherwise pass as one row.
        ASSERT_TRUE(rows.is_array()) << condition;
        EXPECT_EQ(rows.size(), 1u) << condition;
    }
    // Quotes inside a literal are data.
    EXPECT_EQ(get("produto/filtroavancado=" + enc("descricao = 'x'' or ''1''=''1'")).text(), "\"Sem registros!\"");
    EXPECT_EQ(get("produto/").json().size(), 1u);
}

TEST_F(Security, UnknownFieldNamesAreRefused)
{
    // The unknown name is tried as a filter, as the sort field, after a valid name in a sort list,
    // and in an advanced condition with and without a prefix. One bad name in
    // "descricao,naoexiste" refuses the whole request.
    for (const std::string& path : std::vector<std::string>{"produto/naoexiste=1", "produto/order=naoexiste", "produto/order=descricao,naoexiste",
                                   "produto/order=" + enc("descricao; drop table records"),
                                   "produto/filtroavancado=" + enc("naoexiste = 1"),
                                   "produto/filtroavancado=" + enc("x.naoexiste like 'a'")}) {
        Answer a = get(path);
        EXPECT_EQ(a.status, 400) << path;
        EXPECT_NE(a.text().find("Erro"), std::string::npos) << path;
        EXPECT_EQ(a.text().find('{'), std::string::npos) << path;   // no object: the read counts as failed
    }
    EXPECT_EQ(get("produto/").json().size(), 1u);
}

TEST_F(Security, SecretsStayOutOfTheSettingsAndBothFilesAreOwnerOnly)
{
    EXPECT_EQ(modeOf(server_->settingsFile()), 0600);
    EXPECT_EQ(modeOf(server_->credentialsFile()), 0600);
    EXPECT_EQ(modeOf(server_->dataDir()), 0700);
    std::string settings = qv::readWholeFile(server_->settingsFile());
    // The second company was added in SetUp, so its token shows that adding a company later keeps
    // secrets out of the settings too.
    for (const std::string& secret : {demo_.token, demo_.userPassword, other_.token, server_->serviceAccount().password})
        EXPECT_EQ(settings.find(secret), std::string::npos);
    // Secrets are fresh for every data folder: nothing is built in.
    EXPECT_EQ(demo_.token.size(), 40u);
    EXPECT_NE(demo_.token, other_.token);
    std::string password = server_->serviceAccount().password;
    // Stops the test on a wrong length, so that index 6 below is within the text: 6 characters,
    // the dash, then 30 more.
    ASSERT_EQ(password.size(), 37u);
    EXPECT_EQ(password[6], '-');
}

TEST_F(Security, PathsOfFilesStayInsideTheFilesFolder)
{
    // The file really exists, so a path that got out of the files folder would have something to
    // return.
    qv::writeFileAtomically(dir_ / "segredo.txt", "nao");
    // Covers both slash directions, an absolute path, and paths that enter a folder before
    // climbing: "a/../../segredo.txt" goes down one level and up two.
    for (const std::string name : {"../segredo.txt", "..\\segredo.txt", "/etc/passwd", "a/../../segredo.txt",
                                   "x/../../segredo.txt"}) {
        Answer a = get("AtualizaArquivo/" + enc(name) + "/0/1/");
        EXPECT_EQ(a.status, 400) << name;
        // Looks for the content in base64, where "nao" is "bmFv".
        EXPECT_EQ(a.body.find(qv::base64Encode("nao")), std::string::npos);
    }
    // A name encoded twice is decoded once: it names a file that does not exist.
    EXPECT_EQ(get("AtualizaArquivo/" + enc("..%2Fsegredo.txt") + "/0/1/").text(), "\"Sem registros!\"");
}

TEST_F(Security, LocksOfOneCompanyDoNotReachAnother)
{
    EXPECT_EQ(get("BloquearRegistro/produto/id=1&bloqueioregistro=1").text(), "\"Registro bloqueado\"");
    Answer theirs = call("GET", "Cnf", "BloquearRegistro/produto/id=1&bloqueioregistro=1", "", other_.companyDatabase,
                         other_.token);
    // Both companies have a product with key 1. If locks were kept by table and key alone, this
    // second request would meet the first company's lock instead of getting its own.
    EXPECT_EQ(theirs.text(), "\"Registro bloqueado\"");
}
