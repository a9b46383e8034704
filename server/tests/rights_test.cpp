// Who may call each route, as its declaration says: every registered route walked as a clerk of
// the company without rights and as a user of another company, with the effect of the refused
// writes checked on the stored rows and the in-memory lists; users whose row is deleted or
// inactive; bodies the server must refuse by name; the requests refused on their headers.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "base64.h"
#include "cash_offline_routes.h"
#include "charges_routes.h"
#include "commerce_routes.h"
#include "customer_routes.h"
#include "dashboard_routes.h"
#include "delivery_routes.h"
#include "exchange_routes.h"
#include "finance_routes.h"
#include "fiscal_registry_routes.h"
#include "fiscal_routes.h"
#include "import_routes.h"
#include "integration_routes.h"
#include "mdfe_routes.h"
#include "offline_routes.h"
#include "online_order_routes.h"
#include "product_routes.h"
#include "production_routes.h"
#include "row_access.h"
#include "ini_file.h"
#include "server_fixture.h"
#include "settlement_routes.h"
#include "shell_routes.h"
#include "taxfile_routes.h"

namespace qv::server::testing {
namespace {

using Json = nlohmann::json;

const std::string kMarca = "MARCA-DA-EMPRESA-UM";

Author autorDa(std::int32_t empresa)
{
    Author autor;
    autor.company = empresa;
    return autor;
}

int modeOf(const std::filesystem::path& p)
{
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

class DireitosDasRotas : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        registerShellRoutes(*server_);
        registerIntegrationRoutes(*server_);
        sim_ = registerOnlineOrderRoutes(*server_);
        registerDashboardRoutes(*server_);
        registerFinanceRoutes(*server_);
        registerFiscalRoutes(*server_);
        registerProductRoutes(*server_);
        registerProductionRoutes(*server_);
        registerOfflineRoutes(*server_);
        registerCashOfflineRoutes(*server_);
        registerCommerceRoutes(*server_);
        registerImportRoutes(*server_);
        registerChargesRoutes(*server_);
        registerCustomerRoutes(*server_);
        registerExchangeRoutes(*server_);
        registerFiscalRegistryRoutes(*server_);
        registerMDFeRoutes(*server_);
        registerTaxFileRoutes(*server_);
        c1_ = std::to_string(demo_.companyRef);
    }

    Answer as(const Credentials& c, const std::string& method, const std::string& service, const std::string& path,
              const std::string& body = "")
    {
        return call(method, service, path, body, c.companyDatabase, c.token);
    }

    std::int64_t store(std::int32_t company, const char* table, Json row)
    {
        Author a;
        a.company = company;
        return server_->records().insert(a, *findTable(table), row);
    }

    // Every stored row of a company, as one text: any write changes it.
    std::string dump(std::int32_t company)
    {
        return server_->records().withDatabase([company](auto& db) {
            auto st = db.prepare("SELECT table_id, ref, deleted, data FROM records WHERE company = ? ORDER BY table_id, ref");
            st.bind(1, std::int64_t{company});
            std::string out;
            while (st.step())
                out += st.columnText(0) + "|" + st.columnText(1) + "|" + st.columnText(2) + "|" + st.columnText(3) + "\n";
            return out;
        });
    }

    std::int64_t userRow(std::int32_t company, const std::string& login)
    {
        auto u = userByLogin(server_->records(), company, login);
        return u ? integer(*u, "referencia") : 0;
    }

    // The demo company's records the walk aims at, each holding the mark somewhere.
    void seedCompanyOne()
    {
        const std::int32_t c = demo_.companyRef;
        store(c, "produto", {{"descricao", kMarca}, {"status", "Ativo"}});
        store(c, "empresa", {{"razaoSocial", kMarca}, {"tipoCliente", "Cliente"}, {"status", "Ativo"}});
        store(c, "banco", {{"descricao", kMarca}, {"clientSecret", kMarca}, {"keyUser", kMarca}, {"status", "Ativo"}});
        const std::int64_t record = store(c, "registro",
                                          {{"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"empresa_Ref", 1},
                                           {"empresa_Razao", kMarca}, {"valor", 10}, {"valorTotal", 10},
                                           {"executado", "Não"}, {"movimentaFinanceiro", "Sim"}, {"banco_Ref", 1},
                                           {"vencimento", "2026-01-10T00:00:00.000"}, {"status", "Ativo"}});
        server_->records().update(autorDa(c), *findTable("registro"), record, {{"parcela_Ref", record}});
        store(c, "registro_item", {{"registro_Ref", record}, {"produto_Ref", 1}, {"produto_Desc", kMarca},
                                   {"quantidade", 2}, {"quantidade_Entregue", 0}, {"status", "Ativo"}});
        store(c, "Orcamento", {{"tipoRegistro", "C"}, {"empresa_Razao", kMarca}, {"executado", "Não"}, {"parcela_Ref", 1}, {"status", "Ativo"}});
        store(c, "OrdemCompra", {{"tipoRegistro", "D"}, {"empresa_Razao", kMarca}, {"executado", "Sim"}, {"parcela_Ref", 1}, {"status", "Ativo"}});
        store(c, "MDFe", {{"status", "Emitida"}, {"obs", kMarca}});
        store(c, "Integracao", {{"nome", "IFOOD"}, {"token", kMarca}, {"status", "Ativo"}});
        store(c, "IntegracaoDados", {{"integracao_Ref", 1}, {"variavel", "SEGREDO"}, {"valor", kMarca}});

        // An online order fetched by the demo company, with its alert pending, and a PIX charge.
        OnlineOrder o;
        o.integration = 1;
        o.platformOrderId = "PED-UM";
        o.customer = kMarca;
        o.payments = {{"Pix", 100000, 0, 0, 0}};
        o.alertKind = "CONFIRMAPEDIDO";
        o.alertText = kMarca;
        sim_->queueOrder(o);
        ASSERT_EQ(get("ConsultaPedidosIntegracao/nomeintegracao=IFOOD&integracaoref=1", "Int").status, 200);
        Answer log = get("VendasLog/idregistro=" + std::to_string(sim_->orderKey("PED-UM")));
        ASSERT_EQ(log.status, 200) << log.body;
        alertLog_ = log.json()[0].at("referencia").get<std::int64_t>();
        Answer pix = get("GerarPagamentoPixAsaas/12,50/1/" + c1_);
        ASSERT_EQ(pix.status, 200) << pix.body;
        pixId_ = pix.json().get<std::string>().substr(0, pix.json().get<std::string>().find(';'));
    }

    std::shared_ptr<OnlineOrderSimulator> sim_;
    std::string c1_;
    std::int64_t alertLog_ = 0;
    std::string pixId_;
};

// The paths a route is called with: the demo company's references, in the path and in filters,
// with the company segment naming the demo company and naming the caller's.
std::vector<std::string> pathsFor(const std::string& name, const std::string& c1, const std::string& own,
                                  std::int64_t orderKey, std::int64_t alertLog, const std::string& pixId)
{
    return {name + "/1/" + c1 + "/1/1",
            name + "/1/" + own + "/1/1",
            name + "/id=1&integracaoref=1&nomeintegracao=IFOOD&idpedido=PED-UM&idregistro=" + std::to_string(orderKey) +
                "&logref=" + std::to_string(alertLog) + "&funcaointegracao=Entregar&funcaocancelamentointegracao=Aceitar" +
                "&codmdfe=1&registroref=1&codregistro=1",
            name + "/" + pixId + "/1/" + own,
            name + "/" + std::to_string(alertLog) + "/" + own};
}

const std::string kWalkBody =
    R"({"referencia":1,"registro_Ref":1,"executado":"Sim","valor":1,"valorTotal":1,"dataEntrega":"2026-01-02",)"
    R"("listaClassEntrega":[{"registro_Ref":1}],"listaClassEntregaItem":[{"registroItem_Ref":1,"quantidade":1}]})";

TEST_F(DireitosDasRotas, EveryRouteRefusesWhomItsDeclarationRefusesAndAnotherCompanyReachesNothing)
{
    seedCompanyOne();
    const std::vector<Server::RouteEntry> routes = server_->routeList();
    ASSERT_GT(routes.size(), 200u);
    for (const auto& r : routes) EXPECT_NE(r.callers.kind, Callers::Kind::Undeclared) << r.method << " " << r.name;

    // A clerk of the demo company with no permission row: no form right, not an administrator.
    const Credentials clerk = server_->addUser(demo_.companyRef, "balcao@demo.local", "Balcao");
    const std::string before = dump(demo_.companyRef);
    const std::int64_t orderKey = sim_->orderKey("PED-UM");
    std::size_t walked = 0;
    for (const auto& r : routes) {
        if (r.callers.kind != Callers::Kind::Form && r.callers.kind != Callers::Kind::Administrators) continue;
        const std::string service = r.services.empty() ? "Adm" : *r.services.begin();
        for (const std::string& path : pathsFor(r.name, c1_, c1_, orderKey, alertLog_, pixId_)) {
            Answer a = as(clerk, r.method, service, path, r.method == "PUT" || r.method == "POST" ? kWalkBody : "");
            EXPECT_EQ(a.status, 403) << r.method << " " << path << " (" << r.callers.describe() << "): " << a.body.substr(0, 200);
            ++walked;
        }
    }
    EXPECT_GT(walked, 500u);
    EXPECT_TRUE(dump(demo_.companyRef) == before) << "the demo company's rows changed";
    EXPECT_EQ(sim_->orderStatus("PED-UM"), "Novo");

    // Another company, with an integration of the same reference and a master user, walks every
    // route with the demo company's references: nothing of the demo company is answered or changed.
    const Credentials other = server_->addCompany("Outra", "admin@outra.local");
    const Credentials walker = server_->addUser(other.companyRef, "walker@outra.local", "Walker");
    server_->records().update(autorDa(other.companyRef), *findTable("usuario"), userRow(other.companyRef, walker.userEmail),
                              {{"master", true}});
    store(other.companyRef, "Integracao", {{"nome", "IFOOD"}, {"status", "Ativo"}});
    store(other.companyRef, "banco", {{"descricao", "Conta da outra"}, {"status", "Ativo"}});
    const std::string own = std::to_string(other.companyRef);
    std::vector<std::string> failures;
    for (const auto& r : routes) {
        // The logout ends the token it comes with: the walker would walk on without a session.
        if (r.name == "LiberarLogin") continue;
        const std::string service = r.services.empty() ? "Adm" : *r.services.begin();
        for (const std::string& path : pathsFor(r.name, c1_, own, orderKey, alertLog_, pixId_)) {
            Answer a = as(walker, r.method, service, path, r.method == "PUT" || r.method == "POST" ? kWalkBody : "");
            EXPECT_EQ(a.body.find(kMarca), std::string::npos) << r.method << " " << path << ": " << a.body.substr(0, 300);
            EXPECT_NE(a.status, 401) << r.method << " " << path << ": the walker lost its session";
            if (a.status == 500) failures.push_back(r.method + " " + path + ": " + a.body.substr(0, 200));
        }
    }
    EXPECT_TRUE(failures.empty()) << failures.size() << " answers 500, the first: " << (failures.empty() ? "" : failures.front());
    EXPECT_TRUE(dump(demo_.companyRef) == before) << "the demo company's rows changed";
    // The demo company's order, its alert and its PIX charge are as they were, and still its own.
    EXPECT_EQ(sim_->orderStatus("PED-UM"), "Novo");
    EXPECT_EQ(as(walker, "GET", "Adm", "RetornoPagamentoPixAsaas/" + pixId_ + "/1/" + own).text(),
              "\"Erro: cobranca nao encontrada\"");
    EXPECT_EQ(get("RetornoPagamentoPixAsaas/" + pixId_ + "/1/" + c1_).text(), "\"PENDENTE\"");
    Answer ack = del("VendasLogAlertaOk/" + std::to_string(alertLog_) + "/" + c1_);
    EXPECT_EQ(ack.status, 200) << ack.body;
}

TEST_F(DireitosDasRotas, TheWritesNoRightGuardedAreRefusedToTheClerkAndWorkForTheAdministrator)
{
    seedCompanyOne();
    const Credentials clerk = server_->addUser(demo_.companyRef, "balcao@demo.local", "Balcao");
    struct Write {
        const char* method;
        const char* service;
        std::string path;
        std::string body;
    };
    const std::vector<Write> writes = {
        {"POST", "Adm", "ExecucaoPagamento", R"({"referencia":1,"executado":"Sim","valor":10,"valorTotal":10})"},
        {"POST", "Adm", "DuplicarRegistro/1/" + c1_, ""},
        {"POST", "Adm", "ExecutarOrcamento/1/" + c1_, ""},
        {"POST", "Adm", "RecuperarOrdemCompra/1/" + c1_, ""},
        {"POST", "Adm", "GravarDataEntrega", R"({"referencia":1,"dataEntrega":"2026-01-02"})"},
        {"PUT", "Adm", "EntregaCompleto",
         R"({"listaClassEntrega":[{"registro_Ref":1}],"listaClassEntregaItem":[{"registroItem_Ref":1,"quantidade":1}]})"},
        {"GET", "Adm", "GerarPagamentoCartaoAsaas/1/" + c1_ + "/2", ""},
        {"GET", "Rel", "EnviarMDFeFSC/1/" + c1_, ""},
        {"GET", "Rel", "CancelarMDFeFSC/id=1&motivo=Motivo do cancelamento de teste", ""},
        {"GET", "Rel", "EncerrarMDFeFSC/id=1", ""},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(std::string(w.method) + " " + w.path);
        const std::string before = dump(demo_.companyRef);
        Answer refused = as(clerk, w.method, w.service, w.path, w.body);
        EXPECT_EQ(refused.status, 403) << refused.body;
        EXPECT_TRUE(dump(demo_.companyRef) == before) << "the demo company's rows changed";
        // The same request from the administrator is a real write.
        Answer done = call(w.method, w.service, w.path, w.body);
        EXPECT_NE(done.status, 403) << done.body;
        EXPECT_FALSE(dump(demo_.companyRef) == before) << "no effect: " << done.body;
    }
    // Reads of what the installments, the manifests and the integrations hold.
    for (const char* path : {"ExecucaoPagamento/id=1", "CreditoUtilizado/id=1", "LogMDFe/id=1", "Integracao/",
                             "IntegracaoDados/", "banco/", "Vendas/"}) {
        Answer a = as(clerk, "GET", "Adm", path);
        EXPECT_EQ(a.status, 403) << path << ": " << a.body.substr(0, 200);
        EXPECT_EQ(a.body.find(kMarca), std::string::npos) << path;
    }
}

TEST_F(DireitosDasRotas, ARightsRowGrantsWhatItSaysAndADeletedOrInactiveUserLosesItsTokens)
{
    const Credentials clerk = server_->addUser(demo_.companyRef, "balcao@demo.local", "Balcao");
    const std::int64_t clerkRow = userRow(demo_.companyRef, clerk.userEmail);
    insert("banco", {{"descricao", "Conta"}, {"clientSecret", "segredo"}});
    EXPECT_EQ(as(clerk, "GET", "Adm", "banco/").status, 403);   // no row: no right

    Answer forms = get("PermissaoFormulario/nome=Banco");
    ASSERT_EQ(forms.status, 200) << forms.body;
    const std::int64_t bankForm = forms.json()[0].at("referencia").get<std::int64_t>();
    Json rights = {{"listaClassPermissaoUsuario",
                    {{{"usuario_Ref", clerkRow}, {"formulario_Ref", bankForm}, {"permissao_Consultar", true},
                      {"permissao_Inserir", false}, {"permissao_Editar", false}, {"permissao_Excluir", false}}}}};
    ASSERT_EQ(put("PermissaoUsuarioCompleto", rights).status, 200);
    EXPECT_EQ(as(clerk, "GET", "Adm", "banco/").status, 200);
    EXPECT_EQ(as(clerk, "PUT", "Adm", "banco", R"({"descricao":"Outra"})").status, 403);
    // Only administrators write rights: the clerk cannot give itself more.
    rights["listaClassPermissaoUsuario"][0]["permissao_Inserir"] = true;
    EXPECT_EQ(as(clerk, "PUT", "Adm", "PermissaoUsuarioCompleto", rights.dump()).status, 403);
    EXPECT_EQ(as(clerk, "PUT", "Adm", "permissao_usuario", rights["listaClassPermissaoUsuario"][0].dump()).status, 403);
    EXPECT_EQ(as(clerk, "PUT", "Adm", "banco", R"({"descricao":"Outra"})").status, 403);

    // Without the users form's right a user changes its own name and password, never its rights,
    // status or another user's row.
    EXPECT_EQ(as(clerk, "POST", "Adm", "Usuario", Json{{"referencia", clerkRow}, {"nome", "Balcao Dois"}, {"master", true},
                                                        {"administrador", true}}.dump()).status, 200);
    {
        const auto row = userByLogin(server_->records(), demo_.companyRef, clerk.userEmail);
        ASSERT_TRUE(row);
        EXPECT_EQ(textNoCase(*row, "nome"), "Balcao Dois");
        EXPECT_FALSE(boolean(*row, "master"));
        EXPECT_FALSE(boolean(*row, "administrador"));
    }
    EXPECT_EQ(as(clerk, "POST", "Adm", "Usuario", Json{{"referencia", 1}, {"nome", "Outro"}}.dump()).status, 403);

    // An inactive user is refused like wrong credentials, but for the read of its own row (the login
    // says why it may not enter); active again, it is served again.
    const std::string login = clerk.userEmail;
    ASSERT_EQ(post("Usuario", {{"referencia", clerkRow}, {"status", "Inativo"}}).status, 200);
    EXPECT_EQ(as(clerk, "GET", "Adm", "banco/").status, 401);
    EXPECT_EQ(as(clerk, "POST", "Adm", "Usuario", Json{{"referencia", clerkRow}, {"status", "Ativo"}}.dump()).status, 401);
    Answer own = as(clerk, "GET", "Adm", "Usuario/");
    ASSERT_EQ(own.status, 200) << own.body;
    ASSERT_EQ(own.json().size(), 1u);
    EXPECT_EQ(own.json()[0].at("status"), "Inativo");
    ASSERT_EQ(post("Usuario", {{"referencia", clerkRow}, {"status", "Ativo"}}).status, 200);
    EXPECT_EQ(as(clerk, "GET", "Adm", "banco/").status, 200);
    // Deleted, its token ends with it.
    ASSERT_EQ(del("Usuario/" + std::to_string(clerkRow) + "/" + std::to_string(demo_.companyRef)).status, 200);
    for (const char* path : {"banco/", "getDateServer", "Processo/id=1"})
        EXPECT_EQ(as(clerk, "GET", "Adm", path).status, 401) << path;
    (void)login;
}

TEST_F(DireitosDasRotas, MalformedBodiesAreRefusedNamingTheMemberAndChangeNothing)
{
    seedCompanyOne();
    const std::string bom = "\xEF\xBB\xBF";
    std::string deep = "{\"modelo\":";
    for (int i = 0; i < 100; ++i) deep += "[";
    for (int i = 0; i < 100; ++i) deep += "]";
    deep += "}";
    struct Case {
        const char* method;
        std::string path;
        std::string body;
        int status;
        std::string text;   // in the answer
    } cases[] = {
        {"PUT", "produto", R"({"referencia":0,"Referencia":5,"descricao":"Dupla"})", 400, "Referencia"},
        {"PUT", "produto", R"({"descricao":"a","DESCRICAO":"b"})", 400, "DESCRICAO"},
        {"PUT", "RegistroCompleto", R"({"listaClassRegistro":[{"referencia":0,"valor":1,"Valor":2}]})", 400, "Valor"},
        {"PUT", "produto", "{\"descricao\":\"a\\u0000b\"}", 400, "descricao"},
        {"PUT", "DREConfiguracao/" + c1_, bom + deep, 400, "níveis de aninhamento"},
        {"POST", "ExecucaoPagamento", R"({"referencia":1,"executado":"Sim","valor":10,"valorTotal":9223372036854775808})",
         400, "valorTotal"},
        {"POST", "ExecucaoPagamento", R"({"referencia":1,"executado":"Sim","valor":10,"valorTotal":1e308})", 400, "valorTotal"},
        {"POST", "ExecucaoPagamento", "{\"referencia\":1,\"executado\":\"Sim\",\"valorTotal\":1,\"obs\":\"a\\u0000b\"}", 400,
         "obs"},
        {"PUT", "EntregaCompleto",
         R"({"listaClassEntrega":[{"registro_Ref":1}],"listaClassEntregaItem":[{"registroItem_Ref":1,"quantidade":3}]})", 400,
         "maior que a pendente"},
        {"PUT", "EntregaCompleto",
         R"({"listaClassEntrega":[{"registro_Ref":1}],"listaClassEntregaItem":[{"registroItem_Ref":1,"quantidade":1e17}]})", 400,
         "999.999.999,999"},
        {"PUT", "EntregaCompleto",
         R"({"listaClassEntrega":[{"registro_Ref":1}],"listaClassEntregaItem":[{"registroItem_Ref":1,"quantidade":1e19}]})", 400,
         "999.999.999,999"},
        {"PUT", "EntregaCompleto",
         R"({"listaClassEntrega":[{"registro_Ref":1}],"listaClassEntregaItem":[{"registroItem_Ref":1,"quantidade":1e300}]})", 400,
         "999.999.999,999"},
        {"PUT", "PermissaoUsuarioCompleto",
         R"({"listaClassPermissaoUsuario":[{"usuario_Ref":999,"formulario_Ref":1,"permissao_Consultar":true}]})", 400,
         "Usuário 999 não encontrado"},
        {"GET", "GerarPagamentoPixAsaas/99999999999999999999,99/1/" + c1_, "", 200, "Erro: valor ou conta invalidos"},
    };
    ASSERT_EQ(get("PermissaoFormulario/").status, 200);   // the form list is made on its first read
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path + " " + c.body.substr(0, 80));
        const std::string before = dump(demo_.companyRef);
        Answer a = call(c.method, "Adm", c.path, c.body);
        EXPECT_EQ(a.status, c.status) << a.body;
        EXPECT_NE(a.body.find(c.text), std::string::npos) << a.body;
        EXPECT_TRUE(dump(demo_.companyRef) == before) << "the demo company's rows changed";
    }
    // The same bodies without the fault go through; a member sent twice with one value is harmless.
    EXPECT_EQ(put("produto", {{"descricao", "Uma vez"}}).status, 200);
    EXPECT_EQ(call("PUT", "Adm", "produto", R"({"descricao":"Duas","Descricao":"Duas"})").status, 200);
    Answer entrega = call("PUT", "Adm", "EntregaCompleto",
                          R"({"listaClassEntrega":[{"registro_Ref":1}],"listaClassEntregaItem":[{"registroItem_Ref":1,"quantidade":2}]})");
    EXPECT_EQ(entrega.status, 200) << entrega.body;
}

TEST_F(DireitosDasRotas, AResetChangesOneUserOfOneCompanyAndCallsWithoutAProofLockNobodyOut)
{
    // The same e-mail is a user of two companies.
    const Credentials other = server_->addCompany("Outra", "outra@x.local");
    const Credentials same = server_->addUser(other.companyRef, demo_.userEmail, "Mesmo");
    const ServiceAccount svc = server_->serviceAccount();
    auto tokenCall = [&](const std::string& password, std::int32_t company) {
        httplib::Client cli(server_->host(), server_->port());
        cli.set_read_timeout(std::chrono::seconds(60));
        cli.set_basic_auth(svc.user, svc.password);
        httplib::Headers h;
        if (!password.empty()) h.emplace("X-Prova-Senha", qv::base64Encode(password));
        auto r = cli.Get("/api/Adm/Token/usuario=" + enc(demo_.userEmail) + "&id=" + std::to_string(company), h);
        return r ? r->status : 0;
    };
    ASSERT_EQ(tokenCall(same.userPassword, other.companyRef), 200);
    // Calls without a proof, more than the failures allowed: none counts.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(tokenCall("", other.companyRef), 403);
    EXPECT_EQ(tokenCall(same.userPassword, other.companyRef), 200);
    EXPECT_EQ(tokenCall(demo_.userPassword, demo_.companyRef), 200);

    // A reset from the login screen (company 0) sends a new password for the first company only;
    // the current one stays good until the new one is used.
    Answer reset = call("POST", "Adm", "ResetarSenha/" + enc(demo_.userEmail) + "/0", "", svc.user, svc.password);
    ASSERT_EQ(reset.status, 200) << reset.body;
    EXPECT_EQ(tokenCall(demo_.userPassword, demo_.companyRef), 200);
    const std::string nova = qv::IniFile::load(server_->credentialsFile()).readString("Empresa_1", "UsuarioSenha", "");
    EXPECT_EQ(tokenCall(nova, other.companyRef), 403);
    EXPECT_EQ(tokenCall(nova, demo_.companyRef), 200);
    EXPECT_EQ(tokenCall(demo_.userPassword, demo_.companyRef), 403);
    EXPECT_EQ(tokenCall(same.userPassword, other.companyRef), 200);
}

TEST_F(DireitosDasRotas, ARequestRefusedOnItsHeadersHasItsConnectionClosedInsteadOfItsBodyRead)
{
    for (bool withCredentials : {false, true}) {
        SCOPED_TRACE(withCredentials ? "413" : "401");
        const int s = connectLoopback(server_->port());
        ASSERT_GE(s, 0);
        // 60 MB announced; what follows the headers would be a whole request if read as one.
        std::string head = "PUT /api/Adm/produto HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n";
        if (withCredentials) head += "Authorization: Basic " + qv::base64Encode(demo_.companyDatabase + ":" + demo_.token) + "\r\n";
        head += "Content-Length: " + std::to_string(60 << 20) + "\r\n\r\n";
        const std::string smuggled = "GET /api/Adm/getDateServer HTTP/1.1\r\nHost: x\r\n\r\n";
        ASSERT_EQ(::send(s, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
        ASSERT_EQ(::send(s, smuggled.data(), smuggled.size(), 0), static_cast<ssize_t>(smuggled.size()));
        timeval t{120, 0};   // only ends a hung test
        ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
        std::string answer;
        char buf[4096];
        ssize_t n;
        while ((n = ::recv(s, buf, sizeof buf, 0)) > 0) answer.append(buf, static_cast<std::size_t>(n));
        EXPECT_TRUE(n == 0 || (n < 0 && errno == ECONNRESET)) << "the connection stayed open";
        EXPECT_EQ(answer.rfind(withCredentials ? "HTTP/1.1 413" : "HTTP/1.1 401", 0), 0u) << answer;
        // One answer only: the bytes after the headers were never served as a request.
        EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << answer;
        ::close(s);
    }
    EXPECT_EQ(get("getDateServer").status, 200);
}

TEST_F(DireitosDasRotas, FilesTheServerWritesAreItsOwnersOnly)
{
    seedCompanyOne();   // a PIX charge: the payment service's file
    EXPECT_EQ(modeOf(dir_ / "ServicoPagamento.json"), 0600);
    Answer job = get("GerarSpedFiscal/datai=2026-01-01&dataf=2026-01-31");
    ASSERT_EQ(job.status, 200) << job.body;
    const std::filesystem::path folder = dir_ / "arquivos_fiscais" / c1_;
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(modeOf(dir_ / "arquivos_fiscais"), 0700);
    EXPECT_EQ(modeOf(folder), 0700);
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        EXPECT_EQ(modeOf(e.path()), 0600) << e.path();
        ++files;
    }
    EXPECT_EQ(files, 1u);
    EXPECT_EQ(modeOf(server_->filesDir()), 0700);
}

TEST(DireitosDeclarados, ARouteWithoutCallersKeepsTheServerFromStartingAndIsNamed)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("srv_decl_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ServerOptions o;
    o.dataDir = dir;
    o.port = 0;
    {
        Server s(o);
        s.addRoute("GET", "RotaNova", [](RequestContext&) { return Reply::text("OK"); });
        try {
            s.start();
            ADD_FAILURE() << "started with an undeclared route";
        } catch (const std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find("GET RotaNova"), std::string::npos) << e.what();
        }
        // Declared, it starts; a replacement without callers keeps the declared ones.
        s.addRoute("GET", "RotaNova", Callers::administrators(), [](RequestContext&) { return Reply::text("OK"); });
        s.addRoute("GET", "RotaNova", [](RequestContext&) { return Reply::text("Outra"); });
        s.start();
        const auto list = s.routeList();
        auto it = std::find_if(list.begin(), list.end(), [](const Server::RouteEntry& r) { return r.name == "RotaNova"; });
        ASSERT_NE(it, list.end());
        EXPECT_EQ(it->callers.kind, Callers::Kind::Administrators);
        // A new route registered while serving is refused at once.
        EXPECT_THROW(s.addRoute("GET", "OutraRota", [](RequestContext&) { return Reply::text("OK"); }), std::logic_error);
        s.stop();
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace qv::server::testing
