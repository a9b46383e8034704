// The stand-in probed as a hostile user of the shop's network would: bodies nested or sized to hurt
// it, a clerk without rights walking the route families, secrets asked through the generic
// routes, password resets, header values and spreadsheet cells that carry commands, and the
// modes of the files it writes.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "atomic_file.h"
#include "commerce_routes.h"
#include "ini_file.h"
#include "customer_routes.h"
#include "exchange_routes.h"
#include "finance_routes.h"
#include "fiscal_routes.h"
#include "product_routes.h"
#include "secret_members.h"
#include "server_fixture.h"
#include "text.h"
#include "shell_routes.h"
#include "limite_espera.h"

using namespace qv::server;
using namespace qv::server::testing;

namespace {

int modeOf(const std::filesystem::path& p)
{
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

class Hardening : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        registerShellRoutes(*server_);
        registerFinanceRoutes(*server_);
        registerFiscalRoutes(*server_);
        registerProductRoutes(*server_);
        registerCommerceRoutes(*server_);
        registerCustomerRoutes(*server_);
        registerExchangeRoutes(*server_);
    }

    // A clerk of the demo company with every right of the given forms removed.
    Credentials clerkWithout(const std::vector<std::string>& forms)
    {
        Credentials c = server_->addUser(demo_.companyRef, "balcao@demo.local", "Balcao");
        setRights(c, forms, false);
        return c;
    }

    // Stores the user's permission rows of the forms, with the consult right given or not and the
    // others refused.
    void setRights(const Credentials& c, const std::vector<std::string>& forms, bool consult)
    {
        get("PermissaoFormulario/");   // the form list is made on its first read
        auto& store = server_->records();
        Author a;
        a.company = demo_.companyRef;
        const TableInfo& formsTable = *findTable("PermissaoFormulario");
        const TableInfo& users = *findTable("usuario");
        std::int64_t userRef = 0;
        for (const std::string& u : store.read(demo_.companyRef, users, {}))
            if (nlohmann::json::parse(u).value("login", "") == c.userEmail) userRef = nlohmann::json::parse(u).value("referencia", 0);
        for (const std::string& f : store.read(demo_.companyRef, formsTable, {})) {
            const auto j = nlohmann::json::parse(f);
            if (std::find(forms.begin(), forms.end(), j.value("nome", "")) == forms.end()) continue;
            store.insert(a, *findTable("permissao_usuario"),
                         {{"usuario_Ref", userRef},
                          {"formulario_Ref", j.value("referencia", 0)},
                          {"permissao_Consultar", consult},
                          {"permissao_Inserir", false},
                          {"permissao_Editar", false},
                          {"permissao_Excluir", false}});
        }
    }
};

std::string nested(int levels, const std::string& member)
{
    return "{\"" + member + "\":" + std::string(levels, '[') + "1" + std::string(levels, ']') + "}";
}

TEST_F(Hardening, DeepOrOversizedJsonIsRefusedBeforeAnythingIsStoredAndTheServerStaysUp)
{
    struct Caso {
        const char* method;
        const char* path;
        std::string body;
        int status;
        const char* text;
    } casos[] = {
        {"PUT", "cest", nested(60000, "descricao"), 400, "níveis de aninhamento"},
        {"PUT", "produto", nested(5000, "descricao"), 400, "níveis de aninhamento"},
        {"POST", "Usuario", nested(2000, "nome"), 400, "níveis de aninhamento"},
        {"PUT", "RegistroCompleto", "[" + nested(100, "a") + "]", 400, "níveis de aninhamento"},
    };
    const std::size_t before = server_->records().read(demo_.companyRef, *findTable("produto"), {}).size();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.path);
        Answer a = call(c.method, "Adm", c.path, c.body);
        EXPECT_EQ(a.status, c.status) << a.body.substr(0, 200);
        EXPECT_NE(a.body.find(c.text), std::string::npos) << a.body.substr(0, 200);
    }
    // A body beyond the limit: refused on its headers (the client may see the connection close
    // while it is still sending).
    Answer grande = call("PUT", "Adm", "produto", "{\"descricao\":\"" + std::string(17 << 20, 'x') + "\"}");
    EXPECT_TRUE(grande.status == 413 || grande.status == 0) << grande.status;
    EXPECT_EQ(server_->records().read(demo_.companyRef, *findTable("produto"), {}).size(), before);
    // Still serving, other routes included.
    EXPECT_EQ(get("produto/").status, 200);
    // A record at a sane depth still goes in.
    EXPECT_EQ(put("produto", {{"descricao", "Normal"}, {"grupos", {{{"a", {1, 2}}}}}}).status, 200);
}

// A path whose decoded bytes are no UTF-8 text is refused with a 400 naming the path, before
// any route keeps a piece of it in a record (the cash number of an opening, a filter, a query).
TEST_F(Hardening, PathBytesThatAreNoTextAreRefusedNamingThePath)
{
    const std::size_t antes = server_->records().read(demo_.companyRef, *findTable("FechamentoCaixa"), {}).size();
    for (const char* caminho : {"FechamentoCaixaAbrirCaixa/1/1/01%08%84%FF?valorAbertura=1", "produto%C3/",
                                "produto/descricao=%E9", "produto/?x=%C0%AF"}) {
        SCOPED_TRACE(caminho);
        Answer a = call(std::string(caminho).rfind("Fechamento", 0) == 0 ? "PUT" : "GET", "Adm", caminho);
        EXPECT_EQ(a.status, 400) << a.body.substr(0, 300);
        EXPECT_NE(a.body.find("não formam texto UTF-8"), std::string::npos) << a.body.substr(0, 300);
        EXPECT_EQ(a.body.find("Erro interno"), std::string::npos) << a.body.substr(0, 300);
        EXPECT_TRUE(qv::isValidUtf8(a.body));
    }
    EXPECT_EQ(server_->records().read(demo_.companyRef, *findTable("FechamentoCaixa"), {}).size(), antes);
    // Accented text, percent-encoded as UTF-8, still goes through.
    EXPECT_EQ(get("produto/descricao=Ma%C3%A7%C3%A3").status, 200);
}

TEST_F(Hardening, ABodyWithoutCredentialsOrBeyondTheLimitIsAnsweredOnItsHeaders)
{
    // Each request announces 200 MB and sends two bytes: a server that read the body before
    // answering would fail on the missing bytes instead of giving these answers.
    httplib::Headers grande{{"Content-Length", std::to_string(std::size_t(200) << 20)}};
    httplib::Client cli(server_->host(), server_->port());
    cli.set_read_timeout(qv::teste::kLimiteEspera);
    auto r = cli.Put("/api/Adm/produto", grande, std::string("{}"), "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);
    httplib::Client autenticado(server_->host(), server_->port());
    autenticado.set_read_timeout(qv::teste::kLimiteEspera);
    autenticado.set_basic_auth(demo_.companyDatabase, demo_.token);
    r = autenticado.Put("/api/Adm/produto", grande, std::string("{}"), "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 413);
}

TEST_F(Hardening, AClerkWithoutRightsIsRefusedByEveryRouteFamilyOfThoseForms)
{
    insert("produto", {{"descricao", "Caneta"}, {"status", "Ativo"}});
    const Credentials clerk = clerkWithout({"Produto", "Empresa", "NotaFiscal", "Banco"});
    auto asClerk = [&](const std::string& method, const std::string& path, const std::string& body = "") {
        return call(method, "Adm", path, body, clerk.companyDatabase, clerk.token);
    };
    const char* refused[] = {"produto/", "Produto/", "ProdutoExportarPlanilha/1", "Cliente/", "ClienteResumo/",
                             "Empresa/", "EmpresaExportarPlanilha/1", "NotaFiscal/", "RepositorioXML/",
                             "RepositorioXMLEntrada/", "Banco/", "BancoSaldo/", "Log/tabela=produto",
                             "Log/", "funcaoOpcaoFiltro/funcaoopcao=produto.descricao"};
    for (const char* path : refused) {
        Answer a = asClerk("GET", path);
        EXPECT_EQ(a.status, 403) << path << ": " << a.body.substr(0, 200);
    }
    EXPECT_EQ(asClerk("PUT", "produto", R"({"descricao":"Nova"})").status, 403);
    EXPECT_EQ(asClerk("DELETE", "produto/1").status, 403);
    // A form without a permission row grants nothing; the row's consult right opens its reads.
    EXPECT_EQ(asClerk("GET", "Vendedor/").status, 403);
    EXPECT_EQ(asClerk("GET", "Log/tabela=vendedor").status, 403);
    setRights(clerk, {"Vendedor"}, true);
    EXPECT_EQ(asClerk("GET", "Vendedor/").status, 200);
    EXPECT_EQ(asClerk("GET", "Log/tabela=vendedor").status, 200);
    EXPECT_EQ(asClerk("PUT", "Vendedor", R"({"nome":"Novo"})").status, 403);
    // The administrator reads them all.
    for (const char* path : {"produto/", "Cliente/", "BancoSaldo/", "Log/"}) EXPECT_EQ(get(path).status, 200) << path;
}

TEST_F(Hardening, SecretsNeverLeaveThroughListsOptionsBalancesOrTheLog)
{
    const std::int64_t banco = insert("banco", {{"descricao", "Conta"}, {"clientSecret", "segredo-cliente"}, {"keyUser", "chave-x"}});
    ASSERT_GT(banco, 0);
    // Option lists of secret members answer nothing.
    for (const char* f : {"usuario.senha", "minhaempresa.senha_PFX", "minhaempresa.email_Password", "minhaempresa.csc",
                          "minhaempresa.tokenPagSeguro", "banco.clientSecret", "banco.keyUser", "empresa.senha"}) {
        Answer a = get(std::string("funcaoOpcaoFiltro/funcaoopcao=") + f);
        EXPECT_EQ(a.text(), "\"Sem registros!\"") << f << ": " << a.body;
    }
    Answer saldo = get("BancoSaldo/");
    ASSERT_EQ(saldo.status, 200) << saldo.body;
    EXPECT_EQ(saldo.body.find("segredo-cliente"), std::string::npos) << saldo.body;
    EXPECT_EQ(saldo.body.find("chave-x"), std::string::npos) << saldo.body;
    // A user's password digest written through the users route shows as "***" in the change log.
    put("Usuario", {{"nome", "Outro"}, {"login", "outro@demo.local"}, {"senha", "0123456789ABCDEF0123456789ABCDEF"}});
    Answer log = get("Log/tabela=usuario");
    ASSERT_EQ(log.status, 200) << log.body;
    bool viu = false;
    for (const auto& row : log.json()) {
        Answer img = get("LogSistemaJson/id=" + std::to_string(row.value("referencia", 0)));
        if (img.status != 200 || img.body.find("outro@demo.local") == std::string::npos) continue;
        viu = true;
        EXPECT_EQ(img.body.find("0123456789ABCDEF0123456789ABCDEF"), std::string::npos) << img.body;
    }
    EXPECT_TRUE(viu);
    EXPECT_TRUE(isSecretMember("MinhaEmpresa", "CSC"));
    EXPECT_FALSE(isSecretMember("produto", "descricao"));
}

TEST_F(Hardening, PasswordResetsAreLimitedAndAnswerAlikeForUnknownAddresses)
{
    const ServiceAccount service = server_->serviceAccount();
    auto reset = [&](const std::string& email) {
        return call("POST", "Adm", "ResetarSenha/" + enc(email) + "/0", "", service.user, service.password);
    };
    const Answer conhecido = reset(demo_.userEmail);
    const Answer desconhecido = reset("ninguem@loja.com");
    EXPECT_EQ(conhecido.status, 200);
    EXPECT_EQ(desconhecido.status, conhecido.status);
    EXPECT_EQ(desconhecido.body, conhecido.body);
    // Past three new passwords of one address within the window the answer stays the same and
    // nothing new is made: nobody's requests refuse the owner's.
    EXPECT_EQ(reset(demo_.userEmail).status, 200);
    EXPECT_EQ(reset(demo_.userEmail).status, 200);
    const std::string terceira = qv::IniFile::load(server_->credentialsFile()).readString("Empresa_1", "UsuarioSenha", "");
    const Answer quarta = reset(demo_.userEmail);
    EXPECT_EQ(quarta.status, 200);
    EXPECT_EQ(quarta.body, conhecido.body);
    EXPECT_EQ(qv::IniFile::load(server_->credentialsFile()).readString("Empresa_1", "UsuarioSenha", ""), terceira);
    // Other addresses from this machine are answered too.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(reset("pessoa" + std::to_string(i) + "@loja.com").status, 200) << i;
}

TEST_F(Hardening, ANulInAPathIsRefused)
{
    std::filesystem::create_directories(server_->filesDir() / "download");
    qv::writeFileAtomically(server_->filesDir() / "download" / "ok.txt", "texto");
    httplib::Client cli(server_->host(), server_->port());
    cli.set_read_timeout(qv::teste::kLimiteEspera);
    auto r = cli.Get("/download/ok.txt%00.pdf");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
    r = cli.Get("/download/ok.txt");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(get("produto%00/").status, 400);
}

TEST(HardeningDados, AFolderOthersMayWriteIsRefusedAndOneTheyMayReadIsClosedAndSaid)
{
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("srv_modo_" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    struct Caso {
        const char* nome;
        int modo;
        bool aceita;
        int modoDepois;
        std::size_t avisos;
    } casos[] = {{"gravavel", 0777, false, 0777, 0}, {"grupo-gravavel", 0770, false, 0770, 0},
                 {"legivel", 0755, true, 0700, 1}, {"privada", 0700, true, 0700, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::filesystem::path pasta = base / c.nome;
        std::filesystem::create_directories(pasta);
        ::chmod(pasta.c_str(), static_cast<mode_t>(c.modo));
        ServerOptions o;
        o.dataDir = pasta;
        o.port = 0;
        if (!c.aceita) {
            EXPECT_THROW(Server s(o), std::runtime_error);
        } else {
            Server s(o);
            EXPECT_EQ(s.notices().size(), c.avisos);
        }
        EXPECT_EQ(modeOf(pasta), c.modoDepois);
    }
    // A new folder is made private at once.
    ServerOptions o;
    o.dataDir = base / "nova";
    o.port = 0;
    {
        Server s(o);
        EXPECT_TRUE(s.notices().empty());
    }
    EXPECT_EQ(modeOf(base / "nova"), 0700);
    std::filesystem::remove_all(base);
}

} // namespace

TEST(HardeningLentos, SlowCallersAreCutAndEveryoneElseIsServed)
{
    const std::filesystem::path pasta =
        std::filesystem::temp_directory_path() / ("srv_lentos_" + std::to_string(::getpid()));
    std::filesystem::remove_all(pasta);
    ServerOptions o;
    o.dataDir = pasta;
    o.port = 0;
    o.workerThreads = 4;
    o.requestDeadline = std::chrono::milliseconds(300);
    o.connectionCheckPeriod = std::chrono::milliseconds(50);
    Server server(o);
    server.start();
    const Credentials demo = server.demoCredentials();

    // Twice as many callers as workers, each sending one header line and then nothing more.
    std::vector<int> lentos;
    for (int i = 0; i < 8; ++i) {
        const int s = connectLoopback(server.port());
        ASSERT_GE(s, 0);
        const std::string parte = "GET /api/Adm/produto/ HTTP/1.1\r\nHost: x\r\n";
        ASSERT_EQ(::send(s, parte.data(), parte.size(), 0), static_cast<ssize_t>(parte.size()));
        lentos.push_back(s);
    }
    // A normal caller is answered (before the guard it waited for the slow ones for ever).
    httplib::Client cli(server.host(), server.port());
    cli.set_read_timeout(qv::teste::kLimiteEspera);
    cli.set_basic_auth(demo.companyDatabase, demo.token);
    auto r = cli.Get("/api/Adm/getDateServer");
    ASSERT_TRUE(r);
    EXPECT_NE(r->status, 0);
    // Each slow caller finds its connection closed by the server.
    for (int s : lentos) {
        timeval t{std::chrono::seconds(qv::teste::kLimiteEspera).count(), 0};
        ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
        char c;
        ssize_t n;
        while ((n = ::recv(s, &c, 1, 0)) > 0) {
        }
        EXPECT_EQ(n, 0);   // closed, not a timeout
        ::close(s);
    }
    EXPECT_GE(server.cutConnections(), 8u);
    server.stop();
    std::filesystem::remove_all(pasta);
}

TEST(HardeningLentos, ConnectionsWithoutAWholeRequestHoldNoWorker)
{
    const std::filesystem::path pasta =
        std::filesystem::temp_directory_path() / ("srv_ociosos_" + std::to_string(::getpid()));
    std::filesystem::remove_all(pasta);
    ServerOptions o;
    o.dataDir = pasta;
    o.port = 0;
    o.workerThreads = 4;
    // Far longer than the test: no idle caller is cut while it runs, so only the workers being
    // free lets the normal request through.
    o.requestDeadline = std::chrono::minutes(30);
    Server server(o);
    registerShellRoutes(server);
    server.start();
    const Credentials demo = server.demoCredentials();

    // Many times the workers: callers that send nothing, and callers that send half a request
    // (its headers without the end, or the headers and part of the body they announce).
    std::vector<int> ociosos;
    for (int i = 0; i < 120; ++i) {
        const int s = connectLoopback(server.port());
        ASSERT_GE(s, 0);
        const std::string parte = i % 3 == 0   ? std::string()
                                  : i % 3 == 1 ? "GET /api/Adm/produto/ HTTP/1.1\r\nHost: x\r\n"
                                               : "PUT /api/Adm/produto HTTP/1.1\r\nHost: x\r\nContent-Length: 7\r\n\r\n{\"a\":";
        if (!parte.empty()) {
            ASSERT_EQ(::send(s, parte.data(), parte.size(), 0), static_cast<ssize_t>(parte.size()));
        }
        ociosos.push_back(s);
    }
    // A normal caller, on new connections and on a kept one, is answered (the long read limit
    // only ends a hung test).
    httplib::Client cli(server.host(), server.port());
    cli.set_read_timeout(std::chrono::minutes(2));
    cli.set_keep_alive(true);
    cli.set_basic_auth(demo.companyDatabase, demo.token);
    for (int i = 0; i < 10; ++i) {
        auto r = cli.Get("/api/Adm/getDateServer");
        ASSERT_TRUE(r) << i;
        EXPECT_EQ(r->status, 200);
    }
    auto put = cli.Put("/api/Adm/produto", R"({"descricao":"Servido"})", "application/json");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 200) << put->body;
    // Half a request finished later is served too.
    const std::string resto = "1}";
    ASSERT_EQ(::send(ociosos[2], resto.data(), resto.size(), 0), 2);
    std::string resposta;
    char c;
    timeval t{120, 0};
    ::setsockopt(ociosos[2], SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    while (resposta.find("\r\n\r\n") == std::string::npos && ::recv(ociosos[2], &c, 1, 0) == 1) resposta += c;
    EXPECT_EQ(resposta.rfind("HTTP/1.1 401", 0), 0u) << resposta;   // it carries no credentials
    for (int s : ociosos) ::close(s);
    EXPECT_EQ(server.cutConnections(), 0u);
    server.stop();
    std::filesystem::remove_all(pasta);
}

// The body check of every JSON request: a member named twice (letter case ignored) with values the
// routes could tell apart, or a NUL in a name or a text, is refused naming the member (the later of
// the two); a sound body is handed on parsed, the same document the parser's own builder makes.
TEST(CorpoJson, MembrosRepetidosENulosRecusadosEOCorpoSaoEntregueComoOParserOFaria)
{
    struct Caso {
        std::string corpo;
        std::string membro;   // empty: accepted
    };
    const std::vector<Caso> casos = {
        {R"({"a":1,"b":"x","c":[1,{"a":2}],"d":{"a":3}})", ""},
        {R"({"a":1,"a":1})", ""},                              // the same value again: harmless
        {R"({"referencia":5,"Referencia":5})", ""},
        {R"({"a":1,"a":2})", "a"},
        {R"({"a":1,"a":"1"})", "a"},                           // another kind
        {R"({"a":1,"a":1.0})", "a"},
        {R"({"referencia":5,"Referencia":6})", "Referencia"},
        {R"({"Referencia":6,"x":0,"referencia":5})", "referencia"},
        {R"({"a":{"b":1},"a":{"b":1}})", "a"},                 // an object again: the routes could read either
        {R"({"a":[1],"A":[1]})", "A"},
        {R"([{"x":1},{"x":2},{"y":{"z":1,"Z":2}}])", "Z"},
        {std::string("{\"a\":\"x\\u0000y\"}"), "a"},
        {std::string("{\"a\\u0000\":1}"), std::string("a\0", 2)},
    };
    for (const Caso& c : casos) {
        std::shared_ptr<nlohmann::json> lido;
        const auto falha = bodyFault(c.corpo, lido);
        if (c.membro.empty()) {
            EXPECT_FALSE(falha) << c.corpo << ": " << falha.value_or("");
            ASSERT_TRUE(lido) << c.corpo;
            EXPECT_EQ(*lido, nlohmann::json::parse(c.corpo)) << c.corpo;
        } else {
            ASSERT_TRUE(falha) << c.corpo;
            EXPECT_NE(falha->find("\"" + c.membro + "\""), std::string::npos) << c.corpo << ": " << *falha;
            EXPECT_FALSE(lido) << c.corpo;
        }
    }
    // Not JSON: no refusal here (the route says it is not JSON) and nothing parsed.
    std::shared_ptr<nlohmann::json> lido;
    EXPECT_FALSE(bodyFault(R"({"a":1,)", lido));
    EXPECT_FALSE(lido);
}
