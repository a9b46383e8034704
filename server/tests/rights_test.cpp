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
#include <regex>
#include <map>
#include <set>
#include <tuple>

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
#include "secret_members.h"
#include "table_info.h"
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

    // The request of `who` is refused with `status` and leaves the company's rows as they were;
    // the refusal's text.
    std::string expectRefused(const Credentials& who, const std::string& method, const std::string& path,
                              const std::string& body, int status = 403)
    {
        SCOPED_TRACE(method + " " + path + " " + body + " as " + who.userEmail);
        const std::string before = dump(who.companyRef);
        Answer a = as(who, method, "Adm", path, body);
        EXPECT_EQ(a.status, status) << a.body.substr(0, 300);
        EXPECT_TRUE(dump(who.companyRef) == before) << "the company's rows changed";
        return a.body;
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
    // A refusal names the right as the users screen shows it, and whom to ask for it.
    for (const auto& [method, path, said] : {std::tuple{"GET", "notafiscal/", "direito \"Nota Fiscal\" (consulta)"},
                                             std::tuple{"PUT", "Orcamento", "direito \"Orçamentos\" (inclusão)"},
                                             std::tuple{"DELETE", "banco/1/1/1", "direito \"Bancos\" (exclusão)"}}) {
        Answer r = as(clerk, method, "Adm", path, std::string(method) == "PUT" ? R"({"descricao":"X"})" : "");
        EXPECT_EQ(r.status, 403) << path;
        const std::string erro = r.json().value("error", "");
        EXPECT_NE(erro.find(said), std::string::npos) << erro;
        EXPECT_NE(erro.find("administrador"), std::string::npos) << erro;
    }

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
    // The availability ping still answers: the server is up, and the login learns from the row
    // why the user may not enter (a refused ping would send the point of sale to its local copy).
    const Answer ping = as(clerk, "POST", "Rel", "PingOffline?databasecliente=" + std::to_string(demo_.companyRef), "{}");
    EXPECT_EQ(ping.status, 200) << ping.body;
    ASSERT_EQ(post("Usuario", {{"referencia", clerkRow}, {"status", "Ativo"}}).status, 200);
    EXPECT_EQ(as(clerk, "GET", "Adm", "banco/").status, 200);
    // Deleted, its token ends with it.
    ASSERT_EQ(del("Usuario/" + std::to_string(clerkRow) + "/" + std::to_string(demo_.companyRef)).status, 200);
    for (const char* path : {"banco/", "getDateServer", "Processo/id=1"})
        EXPECT_EQ(as(clerk, "GET", "Adm", path).status, 401) << path;
    (void)login;
}

// The login check reads the caller's row once and keeps it for the next requests only until the
// store is written: a change of the row by any way in (a write of the store, the connection used
// directly, as the step that renumbers users does) reaches the very next request.
TEST_F(DireitosDasRotas, AUserRowChangedInTheStoreByAnyWayReachesTheNextRequest)
{
    const Credentials clerk = server_->addUser(demo_.companyRef, "caixa2@demo.local", "Caixa Dois");
    const std::int64_t clerkRow = userRow(demo_.companyRef, clerk.userEmail);
    const TableInfo& usuario = *findTable("usuario");
    const auto statusIs = [&](const char* status) {
        server_->records().withDatabase([&](SqliteDatabase& db) {
            auto st = db.prepare("UPDATE records SET data = json_set(data, '$.status', ?) WHERE company = ? AND table_id = ? AND ref = ?");
            st.bindAll(std::string(status), demo_.companyRef, usuario.id, clerkRow);
            st.execute();
        });
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(as(clerk, "GET", "Adm", "getDateServer").status, 200);
        ASSERT_EQ(as(clerk, "GET", "Adm", "getDateServer").status, 200);   // now read from what was kept
        statusIs("Inativo");
        EXPECT_EQ(as(clerk, "GET", "Adm", "getDateServer").status, 401);
        statusIs("Ativo");
        EXPECT_EQ(as(clerk, "GET", "Adm", "getDateServer").status, 200);
    }
    // A write through the store: deleted, the user is refused at once.
    Author admin;
    admin.company = demo_.companyRef;
    ASSERT_TRUE(server_->records().markDeleted(admin, usuario, clerkRow));
    EXPECT_EQ(as(clerk, "GET", "Adm", "getDateServer").status, 401);
}

// The month's tax files are the requesting user's: its job's state and its file reach neither a
// clerk without the right, nor another clerk holding it, nor another company, and no longer the
// requester once its right is taken away.
TEST_F(DireitosDasRotas, ATaxFileJobsStateAndFileAreItsRequestersWhileItHoldsTheRight)
{
    auto clock = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    server_->processes().setClock([&clock] { return clock; });
    store(demo_.companyRef, "config", {{"descricao", "SPED_COD_EST"}, {"conteudo", "002"}, {"status", "Ativo"}});
    // The company and its accountant with what the EFD-Contribuições requires of them.
    nlohmann::json own = get("minhaempresa/").json().at(0);
    own.update({{"cnpjCpf", "11.222.333/0001-81"}, {"razaoSocial", "Loja Exemplo Ltda"}, {"uf", "SP"}, {"cod_Munic", "3550308"},
                {"contador_Nome", "Ana Contadora"}, {"contador_Cpf", "529.982.247-25"}, {"contador_Crc", "SP123456"}});
    ASSERT_EQ(post("minhaempresa", own).status, 200);
    const Credentials none = server_->addUser(demo_.companyRef, "sem.direitos@demo.local", "Sem direitos");
    const Credentials fiscal = server_->addUser(demo_.companyRef, "fiscal@demo.local", "Fiscal");
    grantForm(fiscal, "NotaFiscal", true, false, false, false);
    const Credentials other = server_->addCompany("Outra", "admin@outra.local");
    // A job started by `who`, over: its number and its file's name.
    auto started = [&](const Credentials& who) {
        Answer a = as(who, "GET", "Adm", "GerarSpedPisCofins/datai=2024-03-01&dataf=2024-03-31&");
        EXPECT_EQ(a.status, 200) << a.body;
        const std::string id = std::to_string(a.json()[0].value("referencia", std::int64_t(0)));
        clock += std::chrono::seconds(1);
        Answer state = as(who, "GET", "Adm", "Processo/id=" + id);
        EXPECT_EQ(state.status, 200) << state.body;
        const std::string name = state.json()[0].value("conteudo", std::string());
        EXPECT_NE(name.find("SIMULADO_SpedPisCofins"), std::string::npos) << state.body;
        return std::pair{id, name};
    };
    auto segment = [&](const Credentials& who, const std::pair<std::string, std::string>& job) {
        return as(who, "GET", "Adm", "AtualizaArquivoParcial/" + job.second + "/" + job.first + "/" +
                                         std::to_string(who.companyRef) + "/0/1");
    };
    const auto adminJob = started(demo_);
    const auto fiscalJob = started(fiscal);
    struct Case {
        const char* who;
        const Credentials* caller;
        std::pair<std::string, std::string> job;
        int stateStatus;   // of Processo/id=N (200: "Sem registros!")
    };
    const std::vector<Case> refused = {
        {"clerk without the right, the administrator's job", &none, adminJob, 200},
        {"clerk without the right, the fiscal clerk's job", &none, fiscalJob, 200},
        {"fiscal clerk, the administrator's job", &fiscal, adminJob, 200},
        {"administrator, the fiscal clerk's job", &demo_, fiscalJob, 200},
        {"another company, the administrator's job", &other, adminJob, 200},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.who);
        Answer state = as(*c.caller, "GET", "Adm", "Processo/id=" + c.job.first);
        EXPECT_EQ(state.status, c.stateStatus) << state.body;
        EXPECT_EQ(state.text(), "\"Sem registros!\"") << state.body;
        Answer file = segment(*c.caller, c.job);
        EXPECT_EQ(file.body.find("arquivo"), std::string::npos) << file.body.substr(0, 200);
        EXPECT_EQ(file.body.find("0000"), std::string::npos);
    }
    // Each requester downloads its own file.
    for (const auto& [who, job] : {std::pair<const Credentials*, std::pair<std::string, std::string>>{&demo_, adminJob},
                                   std::pair<const Credentials*, std::pair<std::string, std::string>>{&fiscal, fiscalJob}}) {
        Answer file = segment(*who, job);
        ASSERT_EQ(file.status, 200) << file.body;
        EXPECT_FALSE(file.json().value("arquivo", std::string()).empty()) << who->userEmail;
    }
    // Its right taken away, the fiscal clerk reaches its job no more: refused naming the right.
    const TableInfo& rights = *findTable("permissao_usuario");
    for (const Json& row : liveRows(server_->records(), demo_.companyRef, rights,
                                    {equalsInteger(dictionaryMember(rights, "Usuario_Ref"), userRow(demo_.companyRef, fiscal.userEmail))}))
        server_->records().update(autorDa(demo_.companyRef), rights, integer(row, "referencia"), {{"permissao_Consultar", false}});
    Answer state = as(fiscal, "GET", "Adm", "Processo/id=" + fiscalJob.first);
    EXPECT_EQ(state.status, 403) << state.body;
    EXPECT_NE(state.body.find("Nota Fiscal"), std::string::npos) << state.body;
    EXPECT_EQ(segment(fiscal, fiscalJob).text(), "\"Sem registros!\"");
}

// A sale of one item of product 2 (stock 96 at location 1) with the quantity as written.
std::string venda(const std::string& quantidade)
{
    return R"({"listaClassregistro":{"ownsObjects":true,"listHelper":[{"numeroParcela":1,"tipoRegistro":"C",)"
           R"("modeloRegistro":"IT","movimentaEstoque":"Sim","estoque_Ref":1,"valor":10,"valorTotal":10,"empresa_Ref":1,)"
           R"("executado":"Não"}]},"listaClassregistroItem":{"ownsObjects":true,"listHelper":[{"produto_Ref":2,"quantidade":)" +
           quantidade + R"(,"valorTotal":10}]}})";
}

TEST_F(DireitosDasRotas, MalformedBodiesAreRefusedNamingTheMemberAndChangeNothing)
{
    seedCompanyOne();
    store(demo_.companyRef, "produto", {{"descricao", "Com estoque"}, {"estoque", 96.0}, {"status", "Ativo"}});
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
        // Quantities and amounts beyond what a record holds, and negative quantities on a sale.
        {"PUT", "RegistroCompleto", venda("1e308"), 400, R"(quantidade\" de registro_item fora do limite)"},
        {"PUT", "RegistroCompleto", venda("-1e308"), 400, R"(quantidade\" de registro_item fora do limite)"},
        {"PUT", "RegistroCompleto", venda("9223372036854775808"), 400, R"(quantidade\" de registro_item fora do limite)"},
        {"PUT", "RegistroCompleto", venda("18446744073709551616"), 400, R"(quantidade\" de registro_item fora do limite)"},
        {"PUT", "RegistroCompleto", venda("1e20"), 400, R"(quantidade\" de registro_item fora do limite)"},
        {"PUT", "RegistroCompleto", venda("1000000000"), 400, "999.999.999,999"},
        {"PUT", "RegistroCompleto", venda("-5"), 400, R"(quantidade\" de registro_item negativo)"},
        {"PUT", "OrcamentoCompleto",
         R"({"listaClassOrcamento":[{"numeroParcela":1,"tipoRegistro":"C","empresa_Ref":1,"valor":10,"valorTotal":10}],)"
         R"("listaClassOrcamentoItem":[{"produto_Ref":2,"quantidade":-1}]})",
         400, R"(quantidade\" de Orcamento_item negativo)"},
        {"PUT", "produto", R"({"descricao":"Caro","venda":1e308})", 400, R"(venda\" de produto fora do limite aceito (900.000.000.000.000,00))"},
        {"PUT", "produto", R"({"descricao":"Caro","venda":"9e15"})", 400, R"(venda\" de produto não é um número)"},
        {"PUT", "Produto", R"({"descricao":"Caro","estoque":1e12})", 400, R"(estoque\" de produto fora do limite)"},
        {"PUT", "registro", R"({"tipoRegistro":"C","modeloRegistro":"PR","valor":1e308})", 400, R"(valor\" de registro fora do limite)"},
        {"POST", "registro", R"({"referencia":1,"valorTotal":-1e16})", 400, R"(valorTotal\" de registro fora do limite)"},
        {"PUT", "BancoMovimento", R"({"banco_Ref":1,"valor":1e308})", 400, R"(valor\" de BancoMovimento fora do limite)"},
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
    // A sale within the range moves the stock; a transfer's line may be negative (a production
    // enters its product so), and the largest amount and quantity are taken.
    Answer vendida = call("PUT", "Adm", "RegistroCompleto", venda("999999999.999"));
    EXPECT_EQ(vendida.status, 200) << vendida.body;
    Answer transferida = call("PUT", "Adm", "RegistroCompleto",
                              std::regex_replace(venda("-3"), std::regex("\"IT\""), "\"TR\""));
    EXPECT_EQ(transferida.status, 200) << transferida.body;
    const auto product = server_->records().get(demo_.companyRef, *findTable("produto"), 2);
    ASSERT_TRUE(product);
    EXPECT_DOUBLE_EQ(number(*product, "estoque"), 96.0 - 999999999.999 + 3);
    EXPECT_EQ(put("produto", {{"descricao", "No limite"}, {"venda", 900000000000000.0}}).status, 200);
}

// Amounts and quantities are JSON numbers (null empties them): anything else is refused naming the
// member, on every kind of table and route, and nothing is kept; a value an older version stored
// is said by the listing that adds it up, instead of a 500. A cash session's change fund is a
// number of whole cents.
TEST_F(DireitosDasRotas, AmountsAndQuantitiesAreNumbersAndAStoredTextIsSaidNotA500)
{
    const std::int64_t record = store(demo_.companyRef, "registro", {{"tipoRegistro", "C"}, {"valor", 1}, {"status", "Ativo"}});
    const std::string admin = std::to_string(demo_.userRef);
    struct Target {
        const char* method;
        std::string path;
        std::string body;    // ends where the member's value is written
        const char* member;
        const char* table;
    };
    const std::vector<Target> targets = {
        {"PUT", "registro", R"({"tipoRegistro":"C","valor":)", "valor", "registro"},
        {"POST", "registro", R"({"referencia":)" + std::to_string(record) + R"(,"valorTotal":)", "valorTotal", "registro"},
        {"PUT", "boleto", R"({"descricao":"b","valor":)", "valor", "boleto"},
        {"PUT", "Cheque", R"({"descricao":"c","valor":)", "valor", "Cheque"},
        {"PUT", "produto", R"({"descricao":"p","venda":)", "venda", "produto"},
        {"PUT", "notafiscal", R"({"modelo":"55","valorTotal":)", "valorTotal", "notafiscal"},
        {"PUT", "registro_item", R"({"registro_Ref":1,"quantidade":)", "quantidade", "registro_item"},
        {"PUT", "RegistroCaixa/1/" + admin, R"({"descricao":"mov","valor":)", "valor", "Registro_Caixa"},
    };
    // Each value written into each target's member is refused naming the member, and nothing is stored.
    const auto refusedEach = [&](const std::vector<Target>& ts, const std::vector<std::string>& values, const std::string& said) {
        for (const Target& t : ts)
            for (const std::string& bad : values) {
                SCOPED_TRACE(t.path + " " + t.member + " = " + bad.substr(0, 20));
                const std::string before = dump(demo_.companyRef);
                Answer a = call(t.method, "Adm", t.path, t.body + bad + "}");
                EXPECT_EQ(a.status, 400) << a.body.substr(0, 300);
                EXPECT_NE(a.body.find(std::string(t.member) + "\\\" de " + t.table + said), std::string::npos) << a.body.substr(0, 300);
                EXPECT_TRUE(dump(demo_.companyRef) == before) << "stored";
            }
    };
    const std::string digits(400, '9');
    refusedEach(targets, {R"("abc")", R"("12,50")", "\"" + digits + "\"", "[]", "{}", "true", R"("12.50")"}, " não é um número");
    // A number, and null, go through.
    EXPECT_EQ(call("PUT", "Adm", "Cheque", R"({"descricao":"c","valor":12.5})").status, 200);
    EXPECT_EQ(call("PUT", "Adm", "Cheque", R"({"descricao":"c","valor":null})").status, 200);

    // A whole-number member takes a whole number within the programs' 32-bit range, or null.
    const std::vector<Target> wholeTargets = {
        {"PUT", "registro", R"({"tipoRegistro":"C","numeroParcela":)", "numeroParcela", "registro"},
        {"POST", "registro", R"({"referencia":)" + std::to_string(record) + R"(,"vendedor_Ref":)", "vendedor_Ref", "registro"},
        {"PUT", "produto", R"({"descricao":"p","diasValidade":)", "diasValidade", "produto"},
        {"PUT", "registro_item", R"({"registro_Ref":1,"produto_Ref":)", "produto_Ref", "registro_item"},
        {"PUT", "RegistroCaixa/1/" + admin, R"({"descricao":"mov","valor":1,"usuario_Ref":)", "usuario_Ref", "Registro_Caixa"},
        {"PUT", "Mensagem", R"({"tipo":"Tarefa","usuarioCriador_ref":)" + admin + R"(,"usuario_ref":)", "usuario_ref", "Mensagem"},
    };
    refusedEach(wholeTargets,
                {R"("abc")", "[1]", "{}", "true", "1.5", "1e300", R"("1")", R"("01")", "9223372036854775808",
                 "-9223372036854775809", "18446744073709551615"},
                " não é um número inteiro");
    for (const Target& t : wholeTargets) {
        // A bank's slip counter of eleven digits is a whole number too.
        for (const char* good : {admin.c_str(), "null", "-2147483648", "12345678900"}) {
            SCOPED_TRACE(t.path + " " + t.member + " = " + good);
            Answer a = call(t.method, "Adm", t.path, t.body + good + "}");
            EXPECT_EQ(a.status, 200) << a.body.substr(0, 300);
        }
    }

    // The change fund: a number of 0 or more in whole cents, online and in a packet.
    const std::string open = "FechamentoCaixaAbrirCaixa/" + admin + "/" + c1_ + "/";
    const std::string route = "SincronizarFechamentoCaixaOffline/" + c1_;
    auto packet = [&](const std::string& amount) {
        return R"({"refCliente":)" + c1_ + R"(,"referenciaLocal":4,"referenciaServidor":0,"usuarioRef":)" + admin +
               R"(,"numeroCaixa":"05","numeroMaquina":"PDV-1","aberto":"S","dataHoraAbertura":"2026-03-10T09:00:00.000Z",)"
               R"("dataHoraFechamento":"1899-12-30T00:00:00.000Z","status":"Ativo","ultimaAlteracao":"2026-03-10T09:00:00.000Z",)"
               R"("itensJson":"[]","movimentosJson":"[]","valorAbertura":)" + amount + "}";
    };
    for (const char* amount : {"0.004", "12.345", "[1]", "\"x\"", "-1", "true"}) {
        SCOPED_TRACE(amount);
        EXPECT_NE(expectRefused(demo_, "PUT", open + "2", std::string(R"({"valorAbertura":)") + amount + "}", 400).find("valorAbertura"),
                  std::string::npos);
        EXPECT_NE(expectRefused(demo_, "POST", route, packet(amount), 400).find("valorAbertura"), std::string::npos);
    }
    ASSERT_EQ(call("PUT", "Adm", open + "2", R"({"valorAbertura":12.5})").status, 200);
    ASSERT_EQ(call("POST", "Adm", route, packet("0.1")).status, 200);

    // Cash movements of one cashier add up within the range of an amount, so that its sessions'
    // sums can be made: the movement that would pass it is refused, online and in a packet, and
    // the listing of the sessions goes on answering.
    const std::string huge = "899999999999999";
    const std::int64_t hugeRef = insert("RegistroCaixa/1/" + admin, Json::parse(R"({"descricao":"Suprimento","valor":)" + huge +
                                                                              R"(,"caixa_NFCe":"2","usuario_Ref":)" + admin + "}"));
    for (const bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "in a packet" : "online");
        Json packed = Json::parse(packet("0"));
        packed["movimentosJson"] = Json::array({{{"ReferenciaLocal", 1000000007}, {"Descricao", "Suprimento"}, {"Valor", std::stod(huge)},
                                                 {"Caixa_NFCe", "05"}, {"Usuario_Ref", demo_.userRef},
                                                 {"DataCadastro", "2026-03-10T10:00:00.000-03:00"}}})
                                       .dump();
        const std::string why =
            offline ? expectRefused(demo_, "POST", route, packed.dump(), 400)
                    : expectRefused(demo_, "PUT", "RegistroCaixa/1/" + admin,
                                    R"({"descricao":"Suprimento","valor":)" + huge + R"(,"caixa_NFCe":"2","usuario_Ref":)" + admin + "}",
                                    400);
        EXPECT_NE(why.find("somariam mais que 900.000.000.000.000,00"), std::string::npos) << why;
    }
    // The sums follow the movements as they change: a movement moved to another user counts for
    // that user, and once it is deleted the same amount is taken again. A packet refused half-way
    // (its second movement passes the sum) counts none of it.
    const Credentials clerk = server_->addUser(demo_.companyRef, "caixa2@x", "Caixa 2");
    const std::string clerkRef = std::to_string(clerk.userRef);
    ASSERT_EQ(call("POST", "Adm", "Registro_Caixa", R"({"referencia":)" + std::to_string(hugeRef) + R"(,"usuario_Ref":)" + clerkRef + "}")
                  .status,
              200);
    auto movementsPacket = [&](int localRef, const std::vector<double>& amounts) {
        Json p = Json::parse(packet("0"));
        p["referenciaLocal"] = localRef;
        Json list = Json::array();
        for (double amount : amounts)
            list.push_back({{"ReferenciaLocal", 1000000100 + localRef * 10 + static_cast<int>(list.size())},
                            {"Descricao", "Suprimento"}, {"Valor", amount}, {"Caixa_NFCe", "05"}, {"Usuario_Ref", demo_.userRef}});
        p["movimentosJson"] = list.dump();
        return p.dump();
    };
    EXPECT_EQ(call("POST", "Adm", route, movementsPacket(5, {2.0})).status, 200) << "the moved movement still counted for its first user";
    const std::string clerkMove = R"({"descricao":"Suprimento","valor":2,"caixa_NFCe":"2","usuario_Ref":)" + clerkRef + "}";
    EXPECT_NE(expectRefused(demo_, "PUT", "RegistroCaixa/1/" + admin, clerkMove, 400).find("do usuário " + clerkRef), std::string::npos);
    ASSERT_EQ(call("DELETE", "Adm", "Registro_Caixa/" + std::to_string(hugeRef)).status, 200);
    EXPECT_EQ(call("PUT", "Adm", "RegistroCaixa/1/" + admin, clerkMove).status, 200) << "the deleted movement still counted";
    expectRefused(demo_, "POST", route, movementsPacket(6, {100000000000000.0, std::stod(huge)}), 400);
    EXPECT_EQ(call("POST", "Adm", route, movementsPacket(7, {899999999999997.0})).status, 200)
        << "the refused packet's first movement still counted";
    Answer sums = get("FechamentoCaixaBuscarCaixa/usuario=" + admin);
    EXPECT_EQ(sums.status, 200) << sums.body.substr(0, 300);

    // A withdrawal an older version kept with the amount as a text: the listing names it.
    const std::int64_t kept = store(demo_.companyRef, "Registro_Caixa", {{"descricao", "mov"}, {"valor", 0}, {"caixa_NFCe", "2"},
                                                                          {"usuario_Ref", demo_.userRef}});
    server_->records().withDatabase([&](SqliteDatabase& db) {
        auto st = db.prepare("UPDATE records SET data = json_set(data, '$.valor', '12,50') WHERE company = ? AND table_id = 104 AND ref = ?");
        st.bindAll(demo_.companyRef, kept);
        st.execute();
    });
    Answer listing = get("FechamentoCaixaBuscarCaixa/usuario=" + admin);
    EXPECT_EQ(listing.status, 400) << listing.body;
    EXPECT_NE(listing.text().find("Erro: O campo \\\"valor\\\" do registro " + std::to_string(kept) + " guarda \\\"12,50\\\""),
              std::string::npos)
        << listing.body;
}

// What the pages add up of a company's records stays within what an amount holds: after a paid
// sale of 600.000.000.000.000,00, the save that would take the records of its kind past
// 900.000.000.000.000,00 is refused through each save, naming the limit, and nothing is kept; a
// payable of the same amount is of another kind and goes through; the start page and the cash
// listing answer. Rows an older version kept past the limit are named by those pages, which go on
// answering the rest.
TEST_F(DireitosDasRotas, SumsPastTheLimitAreRefusedWhenSavedAndThePagesNameWhatTheyCannotShow)
{
    const double big = 600000000000000.0;
    const std::string admin = std::to_string(demo_.userRef);
    ASSERT_EQ(call("PUT", "Adm", "FechamentoCaixaAbrirCaixa/" + admin + "/" + c1_ + "/XXX", "{}").status, 200);
    auto sale = [&](const std::string& key, double value) {
        Json s = {{"chaveVenda", key}, {"baseDadosCliente", 0}};
        s["listaClassregistro"] = Json::array({{{"referencia", 0}, {"numeroParcela", 1}, {"valor", value}, {"valorTotal", value},
                                                {"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"executado", "Sim"},
                                                {"vencimento", "2026-12-17T00:00:00.000Z"}}});
        return s;
    };
    ASSERT_EQ(put("RegistroCompleto", sale("grande-1", big)).status, 200);
    ASSERT_EQ(put("RegistroCompleto", sale("pequena", 10)).status, 200);
    std::int64_t smallRef = 0;
    for (const Json& row : liveRows(server_->records(), demo_.companyRef, *findTable("registro"), {}))
        if (number(row, "valor") == 10) smallRef = integer(row, "referencia");
    ASSERT_GT(smallRef, 0);
    Answer payable = put("registro", {{"tipoRegistro", "D"}, {"valor", big}, {"valorTotal", big}, {"vencimento", "2026-12-17T00:00:00.000Z"}});
    ASSERT_EQ(payable.status, 200) << payable.body;
    const std::int64_t payableRef =
        std::stoll(payable.json().get<std::string>().substr(payable.json().get<std::string>().find(':') + 1));

    const Json offline = {{"idLocal", "1000000070"}, {"refCliente", demo_.companyRef}, {"referenciaLogin", 77},
                          {"registroCompletoJson", sale("offline-grande", big).dump()}, {"dataEmissao", "2026-03-10T10:00:00.000Z"}};
    struct Save {
        const char* what;
        const char* method;
        std::string path;
        std::string body;
    };
    const std::vector<Save> saves = {
        {"a second paid sale", "PUT", "RegistroCompleto", sale("grande-2", big).dump()},
        {"a record", "PUT", "registro", Json{{"tipoRegistro", "C"}, {"valor", big}, {"valorTotal", big}}.dump()},
        {"a record with no kind (a receivable)", "PUT", "registro", Json{{"valorTotal", big}}.dump()},
        {"an edit that raises a record", "POST", "registro", Json{{"referencia", smallRef}, {"valor", big}}.dump()},
        {"a payable turned into a receivable", "POST", "registro", Json{{"referencia", payableRef}, {"tipoRegistro", "C"}}.dump()},
        {"a sale kept offline", "PUT", "ImportarRegistroOffline", offline.dump()},
    };
    for (const Save& v : saves) {
        SCOPED_TRACE(v.what);
        const std::string why = expectRefused(demo_, v.method, v.path, v.body, 400);
        EXPECT_NE(why.find("somariam mais que 900.000.000.000.000,00"), std::string::npos) << why.substr(0, 300);
    }
    // Lowering a record stays possible.
    EXPECT_EQ(post("registro", {{"referencia", smallRef}, {"valor", 5}, {"valorTotal", 5}}).status, 200);
    auto dashboard = [&] {
        Answer a = get("dashboard/");
        EXPECT_EQ(a.status, 200) << a.body.substr(0, 300);
        std::map<std::string, Json> by;
        if (a.status == 200)
            for (const Json& row : a.json()) by[row.at("descricao").get<std::string>()] = row.at("valor");
        return by;
    };
    auto byKey = dashboard();
    EXPECT_DOUBLE_EQ(byKey["lblTotVenda"].get<double>(), big + 5);
    EXPECT_DOUBLE_EQ(byKey["lblTotalContaPagar"].get<double>(), big);
    Answer listing = get("FechamentoCaixaBuscarCaixa/usuario=" + admin);
    ASSERT_EQ(listing.status, 200) << listing.body.substr(0, 300);
    // The drawer's takings are the payments as they were made: the small sale's 10 went in before
    // its record was lowered.
    EXPECT_DOUBLE_EQ(listing.json().at(0).at("totalTipo").get<double>(), big + 10);

    // A record and its payment an older version kept past the limit (raised behind the store's checks): the pages
    // answer, leave out the sums they cannot make and name them.
    server_->records().withDatabase([&](SqliteDatabase& db) {
        auto st = db.prepare("UPDATE records SET data = json_set(data, '$.valor', 600000000000000.0, '$.valorTotal', 600000000000000.0)"
                             " WHERE company = ? AND table_id = ? AND ref = ?");
        st.bindAll(demo_.companyRef, findTable("registro")->id, smallRef);
        st.execute();
        auto paid = db.prepare("UPDATE cash_payments SET amount = ? WHERE company = ? AND installment = ?");
        paid.bindAll(static_cast<std::int64_t>(6000000000000000000), demo_.companyRef, smallRef);
        paid.execute();
    });
    byKey = dashboard();
    EXPECT_TRUE(byKey["lblTotVenda"].is_null());
    EXPECT_DOUBLE_EQ(byKey["lblTotalContaPagar"].get<double>(), big);
    bool named = false;
    for (const auto& [key, value] : byKey)
        named = named || (key.rfind("Valor acima do limite aceito, não mostrado: ", 0) == 0 && key.find("Valor Total de Vendas") != std::string::npos);
    EXPECT_TRUE(named);
    listing = get("FechamentoCaixaBuscarCaixa/usuario=" + admin);
    ASSERT_EQ(listing.status, 200) << listing.body.substr(0, 300);
    EXPECT_TRUE(listing.json().at(0).at("totalTipo").is_null()) << listing.body.substr(0, 300);
    EXPECT_NE(listing.json().at(0).value("mensagem", "").find("Valor acima do limite aceito"), std::string::npos) << listing.body.substr(0, 300);
    // Past the limit already: a sum may go down, never up; the other member's still may.
    EXPECT_EQ(post("registro", {{"referencia", smallRef}, {"valor", 1}}).status, 200);
    EXPECT_NE(expectRefused(demo_, "PUT", "registro", Json{{"valorTotal", 1}}.dump(), 400).find("somariam"), std::string::npos);
    EXPECT_EQ(put("registro", {{"valor", 1}}).status, 200);
}

// A login refused says why to whom proves the password the user had: the administrator changed
// it, or deleted the user. Anyone else, a wrong password or an unknown login, reads the same
// refusal, so that nobody learns from it which users there are.
TEST_F(DireitosDasRotas, ALoginWithThePasswordAUserHadIsToldItChangedOrTheUserWasDeleted)
{
    const ServiceAccount svc = server_->serviceAccount();
    auto login = [&](const std::string& email, const std::string& password) {
        httplib::Client cli(server_->host(), server_->port());
        cli.set_read_timeout(std::chrono::seconds(60));
        cli.set_basic_auth(svc.user, svc.password);
        httplib::Headers h{{"X-Prova-Senha", qv::base64Encode(password)}};
        auto r = cli.Get("/api/Adm/Token/usuario=" + enc(email), h);
        return r ? std::make_pair(r->status, r->body) : std::make_pair(0, std::string());
    };
    const Credentials changed = server_->addUser(demo_.companyRef, "trocada@demo.local", "Senha trocada");
    const Credentials deleted = server_->addUser(demo_.companyRef, "excluido@demo.local", "Excluido");
    for (const Credentials* c : {&changed, &deleted}) ASSERT_EQ(login(c->userEmail, c->userPassword).first, 200);
    const std::int64_t changedRow = userRow(demo_.companyRef, changed.userEmail);
    const std::int64_t deletedRow = userRow(demo_.companyRef, deleted.userEmail);
    ASSERT_EQ(post("Usuario", {{"referencia", changedRow}, {"senha", "outra-senha"}}).status, 200);
    ASSERT_EQ(call("DELETE", "Adm", "Usuario/" + std::to_string(deletedRow) + "/" + c1_, "").status, 200);

    struct Case {
        const char* what;
        std::string email, password, said;
    };
    const std::vector<Case> cases = {
        {"the password it had", changed.userEmail, changed.userPassword, "A senha deste usuário foi alterada"},
        {"a deleted user's password", deleted.userEmail, deleted.userPassword, "Usuário excluído"},
        {"a wrong password", changed.userEmail, "nao-e-esta", "Usuário ou senha inválidos"},
        {"a wrong password of a deleted user", deleted.userEmail, "nao-e-esta", "Usuário ou senha inválidos"},
        {"an unknown login", "ninguem@demo.local", "qualquer", "Usuário ou senha inválidos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [status, body] = login(c.email, c.password);
        EXPECT_EQ(status, 403) << body;
        EXPECT_EQ(Json::parse(body).value("error", "").rfind(c.said, 0), 0u) << body;
    }
    EXPECT_EQ(login(changed.userEmail, "outra-senha").first, 200);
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
    // The company and its accountant with what the SPED Fiscal requires of them, so that its file
    // is made.
    nlohmann::json own = get("minhaempresa/").json().at(0);
    own.update({{"cnpjCpf", "11.222.333/0001-81"}, {"razaoSocial", "Loja Exemplo Ltda"}, {"nomeFantasia", "Loja Exemplo"},
                {"inscEstadual", "110042490114"}, {"logradouro", "Rua das Flores"}, {"bairro", "Centro"}, {"uf", "SP"},
                {"cod_Munic", "3550308"}, {"cep", "01001-000"}, {"contador_Nome", "Ana Contadora"},
                {"contador_Cpf", "529.982.247-25"}, {"contador_Crc", "SP123456"}, {"contador_Email", "ana@contab.com.br"},
                {"contador_CodMunic", 3550308}});
    ASSERT_EQ(post("minhaempresa", own).status, 200);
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

// The generic records of every table the dictionary lists, walked with each method by each kind
// of user: the administrator, a clerk without rights, a clerk holding every right of the form the
// table declares (and of no other) and the master user of another company. What each may do comes
// from the table's declaration; what happened is read from the stored rows.
class DireitosDasTabelas : public DireitosDasRotas {
protected:
    // A clerk holding the four rights of one form only (made once per form).
    Credentials clerkOf(const std::string& form)
    {
        auto it = formClerks_.find(form);
        if (it != formClerks_.end()) return it->second;
        const Credentials c = server_->addUser(demo_.companyRef, "form." + qv::toLowerAscii(form) + "@demo.local", form);
        grantForm(c, form);
        return formClerks_.emplace(form, c).first->second;
    }

    // What the company's stored rows are, in brief: every write through the store adds a change-log
    // row and stamps what it wrote, so any write changes it.
    std::string fingerprint(std::int32_t company)
    {
        return server_->records().withDatabase([company](auto& db) {
            auto st = db.prepare("SELECT count(*), total(length(data)), max(changed_at), total(deleted) FROM records WHERE company = ?");
            st.bind(1, std::int64_t{company});
            st.step();
            return st.columnText(0) + "|" + st.columnText(1) + "|" + st.columnText(2) + "|" + st.columnText(3);
        });
    }

    bool hasRoute(const std::string& method, const std::string& name) const
    {
        for (const auto& r : routes_)
            if (r.method == method && qv::toLowerAscii(r.name) == qv::toLowerAscii(name)) return true;
        return false;
    }

    std::vector<Server::RouteEntry> routes_;
    std::map<std::string, Credentials> formClerks_;
};

// Whether the user kind passes the callers (the users of the walk: 0 administrator, 1 clerk
// without rights, 2 clerk with the rights of `form`).
bool passes(const Callers& c, int kind, const std::string& form)
{
    switch (c.kind) {
    case Callers::Kind::AnyUser: return true;
    case Callers::Kind::Administrators: return kind == 0;
    case Callers::Kind::Form: return kind == 0 || (kind == 2 && c.formName == form);
    default: return false;
    }
}

TEST_F(DireitosDasTabelas, EveryTableAnswersEachMethodOnlyToWhomItsDeclarationAllowsAndAnotherCompanyNever)
{
    routes_ = server_->routeList();
    const Credentials none = server_->addUser(demo_.companyRef, "sem.direitos@demo.local", "Sem direitos");
    const Credentials other = server_->addCompany("Outra", "admin@outra.local");
    const std::int32_t c1 = demo_.companyRef;
    std::set<std::string> walked;
    std::size_t requests = 0;
    // A user's own rows (messages, conversations) are walked as the walking user's own; that
    // nobody reaches another user's is a test of its own.
    auto ownedBy = [&](const std::string& table, std::int64_t user) -> Json {
        const std::string name = qv::toLowerAscii(table);
        if (name == "mensagem") return {{"usuario_ref", user}};
        if (name == "ia_conversas") return {{"usuario_Ref", user}};
        if (name == "atendimento") return {{"usuarioRef", user}};
        if (name == "ia_mensagens") return {{"iA_Conversas_Ref", store(c1, "IA_Conversas", {{"usuario_Ref", user}})}};
        if (name == "atendimentomensagem") return {{"atendimentoRef", store(c1, "Atendimento", {{"usuarioRef", user}})}};
        return Json::object();
    };
    for (const TableInfo* table : allTables()) {
        const TableInfo& t = *findTable(table->name);
        if (!walked.insert(qv::toLowerAscii(t.name)).second) continue;
        const Callers writers = server_->tableCallers(t.name);
        const Callers readers = server_->tableCallers(t.name, "GET");
        ASSERT_NE(writers.kind, Callers::Kind::Undeclared) << t.name;
        ASSERT_NE(readers.kind, Callers::Kind::Undeclared) << t.name;
        const std::string form = writers.kind == Callers::Kind::Form ? writers.formName : readers.formName;
        // A text member to write the mark into (none: the write still leaves its log row).
        std::string textMember;
        for (const FieldInfo& f : t.fields)
            if (f.isText() && !isSecretMember(t.name, f.member) && qv::toLowerAscii(f.member) != "status" && textMember.empty())
                textMember = f.member;
        struct Who {
            int kind;
            Credentials credentials;
        };
        std::vector<Who> users{{0, demo_}, {1, none}};
        if (!form.empty()) users.push_back({2, clerkOf(form)});
        users.push_back({3, other});
        for (const Who& who : users) {
            SCOPED_TRACE(t.name + " as user kind " + std::to_string(who.kind));
            const std::string mark = "MARCA-" + t.name + "-" + std::to_string(who.kind);
            Json seed = Json::object();
            if (!textMember.empty()) seed[textMember] = mark;
            const Json owner = ownedBy(t.name, userRow(who.kind == 3 ? other.companyRef : c1, who.credentials.userEmail));
            seed.update(owner);
            const std::int64_t ref = store(c1, t.name.c_str(), seed);
            auto expectEffect = [&](const std::string& method, const Answer& a, const std::string& before) {
                const bool mayCall = who.kind != 3 && passes(method == "GET" ? readers : writers, who.kind, form);
                const bool changed = !(fingerprint(c1) == before);
                ++requests;
                if (who.kind == 3) {
                    // Another company's master user: the demo company's rows are neither answered nor changed.
                    EXPECT_FALSE(changed) << method << ": " << a.body.substr(0, 200);
                    EXPECT_EQ(a.body.find(mark), std::string::npos) << method;
                } else if (!mayCall) {
                    EXPECT_EQ(a.status, 403) << method << ": " << a.body.substr(0, 200);
                    EXPECT_FALSE(changed) << method;
                    EXPECT_EQ(a.body.find(mark), std::string::npos) << method;
                } else if (method == "GET") {
                    EXPECT_EQ(a.status, 200) << a.body.substr(0, 200);
                    if (!textMember.empty()) {
                        EXPECT_NE(a.body.find(mark), std::string::npos) << a.body.substr(0, 200);
                    }
                } else {
                    EXPECT_EQ(a.status, 200) << method << ": " << a.body.substr(0, 200);
                    EXPECT_TRUE(changed) << method << ": nothing stored";
                }
            };
            if (!hasRoute("GET", t.name)) {
                const std::string before = fingerprint(c1);
                expectEffect("GET", as(who.credentials, "GET", "Adm", t.name + "/"), before);
            }
            if (!hasRoute("PUT", t.name)) {
                const std::string before = fingerprint(c1);
                Json body = owner;
                if (!textMember.empty()) body[textMember] = "NOVO-" + mark;
                expectEffect("PUT", as(who.credentials, "PUT", "Adm", t.name, body.dump()), before);
            }
            if (!hasRoute("POST", t.name)) {
                const std::string before = fingerprint(c1);
                Json body{{"referencia", ref}};
                if (!textMember.empty()) body[textMember] = "ALTERADO-" + mark;
                expectEffect("POST", as(who.credentials, "POST", "Adm", t.name, body.dump()), before);
            }
            if (!hasRoute("DELETE", t.name)) {
                const std::string before = fingerprint(c1);
                expectEffect("DELETE",
                             as(who.credentials, "DELETE", "Adm", t.name + "/" + std::to_string(ref) + "/" +
                                                                     std::to_string(who.kind == 3 ? other.companyRef : c1)),
                             before);
            }
        }
    }
    EXPECT_GT(walked.size(), 150u);
    EXPECT_GT(requests, 2000u);
}

TEST_F(DireitosDasTabelas, TheServersOwnRowsTheScreensFormsAndOnlyTheOwnMessagesOpenToAnyUser)
{
    // The change log, tokens and processes: no user writes them, the administrator neither.
    for (const char* table : {"Log", "Token", "Processo", "LogSistemaJson"}) {
        EXPECT_EQ(server_->tableCallers(table).kind, Callers::Kind::ServerOnly) << table;
        Answer a = call("POST", "Adm", table, R"({"referencia":1,"descricao":"reescrito"})");
        EXPECT_EQ(a.status, 403) << table << ": " << a.body;
        EXPECT_EQ(call("DELETE", "Adm", std::string(table) + "/1/" + c1_).status, 403) << table;
    }
    // The forms the screens ask their rights under guard their tables, and the users screen lists
    // them, so that their rights can be given and taken away.
    Answer forms = get("PermissaoFormulario/");
    ASSERT_EQ(forms.status, 200) << forms.body;
    std::set<std::string> listed;
    for (const Json& row : forms.json()) listed.insert(row.at("nome").get<std::string>());
    for (const auto& [table, form] : std::vector<std::pair<std::string, std::string>>{
             {"Cheque", "Cheque"}, {"planocontas", "PlanoContas"}, {"PlanoContasContabil", "PlanoContasContabil"},
             {"GrupoFechamento", "GrupoFechamento"}, {"tipodocumento", "TipoDocumento"}, {"Carrinho", "Carrinho"},
             {"cfop", "Cfop"}, {"tributacao", "Tributacao"}, {"boleto", "Registro"}, {"FechamentoCaixa", "Registro"}}) {
        EXPECT_EQ(server_->formOfTable(table), form) << table;
        EXPECT_TRUE(listed.count(form)) << form;
    }
    for (const TableInfo* t : allTables()) {
        const Callers c = server_->tableCallers(t->name);
        if (c.kind == Callers::Kind::Form) {
            EXPECT_TRUE(listed.count(c.formName)) << t->name << ": " << c.formName;
        }
        if (c.kind == Callers::Kind::AnyUser) {
            static const std::set<std::string> own{"mensagem", "atendimento", "atendimentomensagem", "ia_conversas",
                                                   "ia_mensagens"};
            EXPECT_TRUE(own.count(qv::toLowerAscii(t->name))) << t->name << " is written by any user";
        }
    }
}

// The routes over the CFOPs, series, taxation rules, carts, cash sessions and the shopping list
// ask for the rights their tables ask for: a clerk without them is refused and nothing changes
// (nor is anything answered); a clerk of another form is refused too; a clerk holding the form's
// rights is served.
TEST_F(DireitosDasTabelas, RoutesOverATableAskForTheRightsOfItsForm)
{
    const std::int32_t c1 = demo_.companyRef;
    const std::int64_t rule = store(c1, "tributacao", {{"descricao", "Regra"}, {"status", "Ativo"}});
    const std::int64_t cfop = store(c1, "cfop", {{"codigo", "5.102-3"}, {"descricao", "Venda"}, {"status", "Ativo"}});
    const std::int64_t series = store(c1, "cfop_seriemodelo",
                                      {{"descricao", "NF-e"}, {"serie", "1"}, {"modelo", "55"}, {"numeracao_Nf", 120}, {"status", "Ativo"}});
    store(c1, "Carrinho", {{"cPF_CNPJ", "12345678909"}, {"descricao", kMarca}, {"status", "Ativo"}});
    store(c1, "ListaCompra", {{"descricao", kMarca}, {"quantidade", 2}, {"status", "Ativo"}});
    const std::string admin = std::to_string(userRow(c1, demo_.userEmail));
    Answer opened = call("PUT", "Adm", "FechamentoCaixaAbrirCaixa/" + admin + "/" + c1_ + "/1");
    ASSERT_EQ(opened.status, 200) << opened.body;
    const Credentials none = server_->addUser(c1, "sem.direitos@demo.local", "Sem direitos");
    const Credentials products = clerkOf("Produto");
    struct Case {
        const char* method;
        std::string path;
        std::string body;
        const char* form;      // whose rights serve it
        bool write;            // a write (else a read whose answer carries the mark)
    };
    const std::string s = std::to_string(series);
    const std::vector<Case> cases = {
        {"POST", "Cfop_SerieModelo", R"({"referencia":)" + s + R"(,"numeracao_Nf":1,"serie":"9"})", "Cfop_SerieModelo", true},
        {"POST", "CfopSMN", R"({"referencia":)" + s + R"(,"numeracao_Nf":2})", "Cfop_SerieModelo", true},
        {"PUT", "CfopSMN", R"({"descricao":"Outra","serie":"8","modelo":"65","status":"Ativo"})", "Cfop_SerieModelo", true},
        {"POST", "Cfop", R"({"referencia":)" + std::to_string(cfop) + R"(,"tributacao_Ref":)" + std::to_string(rule) + "}", "Cfop", true},
        {"PUT", "Cfop", R"({"codigo":"5.405-1","descricao":"Revenda","status":"Ativo"})", "Cfop", true},
        {"GET", "CopiarTributacao/" + std::to_string(rule) + "/" + c1_ + "/1", "", "Tributacao", true},
        {"DELETE", "ApagarListaCompra/" + c1_, "", "ListaCompra", true},
        {"GET", "Carrinho/cpf_cnpj=123.456.789-09&", "", "Carrinho", false},
        {"GET", "FechamentoCaixaBuscarCaixa/usuario=" + admin + "&aberto=S", "", "Registro", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        // What the granted clerk's answer must carry: the mark, or the administrator's session.
        const std::string shown = std::string(c.form) == "Registro" ? "\"aberto\":\"S\"" : kMarca;
        for (const Credentials* refused : {&none, &products})
            EXPECT_EQ(expectRefused(*refused, c.method, c.path, c.body).find(shown), std::string::npos) << refused->userEmail;
        const Credentials holder = clerkOf(c.form);
        const std::string before = dump(c1);
        Answer served = as(holder, c.method, "Adm", c.path, c.body);
        EXPECT_EQ(served.status, 200) << served.body.substr(0, 200);
        if (c.write) {
            EXPECT_FALSE(dump(c1) == before) << "no effect: " << served.body.substr(0, 200);
        } else {
            EXPECT_NE(served.body.find(shown), std::string::npos) << served.body.substr(0, 300);
        }
    }
    // Without the records' right a user reads its own cash sessions only, however it asks.
    EXPECT_EQ(as(none, "GET", "Adm", "FechamentoCaixaBuscarCaixa/aberto=S").text(), "\"Sem registros!\"");
    EXPECT_EQ(as(none, "GET", "Adm", "FechamentoCaixaBuscarCaixa/usuario=" + std::to_string(userRow(c1, none.userEmail))).status,
              200);
}

// A key no record can have is no insert (the right asked for and the write read it alike); a
// new stock location asks for the products' insert right; a stock-count line without its count,
// or with a negative one, is refused and leaves the balance as it was.
TEST_F(DireitosDasTabelas, AKeyBeyondRangeAndAStockCountWithoutItsCountChangeNothing)
{
    const std::int32_t c1 = demo_.companyRef;
    const std::int64_t product = store(c1, "produto", {{"descricao", "Arroz"}, {"estoque", 50.0}, {"status", "Ativo"}});
    const std::int64_t header = store(c1, "AjusteEstoquePrincipal", {{"descricao", "Inventário"}, {"status", "Ativo"}});
    const Credentials updater = server_->addUser(c1, "altera.produto@demo.local", "Altera produtos");
    grantForm(updater, "Produto", true, false, true, false);   // consult and update, no insert
    const std::string line = R"({"produto_Ref":)" + std::to_string(product) + R"(,"estoque_Ref":1,"ajusteEstoquePrincipal_Ref":)" +
                             std::to_string(header) + ",";
    struct Case {
        const Credentials* who;
        std::string path;
        std::string body;
        int status;
    };
    const std::string locations = "Estoque/" + c1_;
    const std::vector<Case> cases = {
        {&updater, "produto", R"({"referencia":18446744073709551615,"descricao":"Inserido"})", 400},
        {&updater, "produto", R"({"referencia":9223372036854775808,"descricao":"Inserido"})", 400},
        {&updater, "produto", R"({"referencia":1.5,"descricao":"Inserido"})", 400},
        {&demo_, "produto", R"({"referencia":18446744073709551615,"descricao":"Inserido"})", 400},
        {&updater, locations, R"({"descricao":"Loja 2"})", 403},
        {&updater, locations, R"({"referencia":18446744073709551615,"descricao":"Loja 2"})", 400},
        {&demo_, "AjusteEstoque", line + R"("estoque":50,"quantidade":3})", 400},
        {&demo_, "AjusteEstoque", line + R"("estoque":50,"estoqueNovo":-5,"estoqueAjuste":-55})", 400},
        {&demo_, "AjusteEstoque", line + R"("estoque":50,"estoqueNovo":"muitos"})", 400},
    };
    for (const Case& c : cases) expectRefused(*c.who, "PUT", c.path, c.body, c.status);
    const auto balance = [&] { return number(*server_->records().get(c1, *findTable("produto"), product), "estoque"); };
    EXPECT_DOUBLE_EQ(balance(), 50.0);
    // The updater changes a location; a count of 7 sets the balance to 7.
    EXPECT_EQ(as(updater, "PUT", "Adm", locations, R"({"referencia":1,"descricao":"Principal","status":"Ativo"})").status, 200);
    Answer counted = call("PUT", "Adm", "AjusteEstoque", line + R"("estoque":50,"estoqueNovo":7,"estoqueAjuste":-43})");
    EXPECT_EQ(counted.status, 200) << counted.body;
    EXPECT_DOUBLE_EQ(balance(), 7.0);
}

// The users screen's rights let a clerk keep the users' names and statuses; only a master user
// marks master or administrator, sets another user's password or login, or touches a master user.
TEST_F(DireitosDasTabelas, OnlyAMasterUserChangesTheFlagsAndAnotherUsersPasswordOrLogin)
{
    const std::int32_t c1 = demo_.companyRef;
    const Credentials manager = clerkOf("Usuario");
    const Credentials other = server_->addUser(c1, "outro@demo.local", "Outro");
    const std::string adminRow = std::to_string(userRow(c1, demo_.userEmail));
    const std::string managerRow = std::to_string(userRow(c1, manager.userEmail));
    const std::string otherRow = std::to_string(userRow(c1, other.userEmail));
    ASSERT_TRUE(boolean(*userByLogin(server_->records(), c1, demo_.userEmail), "master"));
    // A second master user, so that the administrator is not the last one (which nobody may remove).
    const Credentials second = server_->addUser(c1, "segundo.master@demo.local", "Segundo");
    server_->records().update(autorDa(c1), *findTable("usuario"), userRow(c1, second.userEmail), {{"master", true}});
    struct Case {
        const char* method;
        std::string path;
        std::string body;
    };
    const std::vector<Case> refused = {
        {"POST", "Usuario", R"({"referencia":)" + managerRow + R"(,"master":true})"},
        {"POST", "Usuario", R"({"referencia":)" + managerRow + R"(,"administrador":true})"},
        {"POST", "Usuario", R"({"referencia":)" + otherRow + R"(,"administrador":true})"},
        {"PUT", "Usuario", R"({"login":"novo@demo.local","nome":"Novo","master":true,"status":"Ativo"})"},
        {"POST", "Usuario", R"({"referencia":)" + adminRow + R"(,"senha":"Senha-nova-123"})"},
        {"POST", "Usuario", R"({"referencia":)" + adminRow + R"(,"nome":"Outro nome"})"},
        {"POST", "Usuario", R"({"referencia":)" + otherRow + R"(,"senha":"Senha-nova-123"})"},
        {"POST", "Usuario", R"({"referencia":)" + otherRow + R"(,"login":"balcao.novo@demo.local"})"},
        {"DELETE", "Usuario/" + adminRow + "/" + c1_, ""},
    };
    for (const Case& c : refused) {
        const std::string why = expectRefused(manager, c.method, c.path, c.body);
        EXPECT_NE(why.find("master"), std::string::npos) << why;
    }
    // The administrator's session goes on: its password was not changed.
    EXPECT_EQ(get("getDateServer").status, 200);
    // The screen's save of a whole row with the flags as they were, and the manager's own password.
    EXPECT_EQ(as(manager, "POST", "Adm", "Usuario",
                 R"({"referencia":)" + otherRow + R"(,"nome":"Outro Nome","master":false,"administrador":false,"login":"OUTRO@demo.local"})")
                  .status,
              200);
    EXPECT_EQ(as(manager, "POST", "Adm", "Usuario", R"({"referencia":)" + managerRow + R"(,"senha":"Minha-senha-123"})").status, 200);
    // A master user does all of it.
    EXPECT_EQ(call("POST", "Adm", "Usuario", R"({"referencia":)" + otherRow + R"(,"administrador":true,"senha":"Senha-nova-123"})").status,
              200);
    EXPECT_TRUE(boolean(*userByLogin(server_->records(), c1, other.userEmail), "administrador"));
}

// A user's messages, tasks and conversations are read and written by that user only (a message by
// whoever made it and whoever it is for), whatever route or filter asks for them.
TEST_F(DireitosDasTabelas, AUsersMessagesAndConversationsReachThatUserOnly)
{
    const std::int32_t c1 = demo_.companyRef;
    const Credentials a = server_->addUser(c1, "a@demo.local", "A");
    const Credentials b = server_->addUser(c1, "b@demo.local", "B");
    const std::int64_t adminRow = userRow(c1, demo_.userEmail), aRow = userRow(c1, a.userEmail), bRow = userRow(c1, b.userEmail);
    auto message = [&](std::int64_t from, std::int64_t to, const std::string& text) {
        return store(c1, "Mensagem", {{"tipo", "Tarefa"}, {"dataCriacao", "2026-01-02T08:00:00.000"},
                                      {"dataProgramacao", "2026-01-02T08:00:00.000"}, {"usuarioCriador_ref", from},
                                      {"usuario_ref", to}, {"tarefa", text}, {"status", "Ativo"}});
    };
    const std::string own = std::to_string(message(adminRow, adminRow, "MARCA-PRIVADA"));
    const std::string toA = std::to_string(message(adminRow, aRow, "MARCA-PARA-A"));
    const std::string conversation = std::to_string(store(c1, "IA_Conversas", {{"usuario_Ref", adminRow}, {"titulo", "MARCA-CONVERSA"}}));
    const std::string reply = std::to_string(store(c1, "IA_Mensagens", {{"iA_Conversas_Ref", std::stoll(conversation)}, {"texto", "MARCA-IA"}}));
    const std::string service = std::to_string(store(c1, "Atendimento", {{"usuarioRef", adminRow}, {"nome", "MARCA-ATENDIMENTO"}}));
    store(c1, "AtendimentoMensagem", {{"atendimentoRef", std::stoll(service)}, {"mensagem", "MARCA-ATENDIDA"}});
    const std::string bConversation = std::to_string(store(c1, "IA_Conversas", {{"usuario_Ref", bRow}, {"titulo", "Minha"}}));
    const std::string admin = std::to_string(adminRow);
    for (const std::string& path : {std::string("Mensagem/"), "Mensagem/usuario=" + admin, "Mensagem/usuariocriador=" + admin,
                                    "Mensagem/usuariofiltro=" + admin, std::string("IA_Conversas/"), "IA_Conversas/id=" + conversation,
                                    std::string("IA_Mensagens/"), "IA_Mensagens/id=" + reply, std::string("Atendimento/"),
                                    std::string("AtendimentoMensagem/")}) {
        Answer r = as(b, "GET", "Adm", path);
        EXPECT_EQ(r.body.find("MARCA-"), std::string::npos) << path << ": " << r.body.substr(0, 300);
    }
    struct Case {
        const char* method;
        std::string path;
        std::string body;
    };
    const std::vector<Case> refused = {
        {"DELETE", "Mensagem/" + own + "/" + c1_, ""},
        {"POST", "Mensagem", R"({"referencia":)" + toA + R"(,"status":"Excluido"})"},
        {"PUT", "Mensagem", R"({"referencia":)" + own + R"(,"tarefa":"lida"})"},
        {"DELETE", "IA_Conversas/" + conversation + "/" + c1_, ""},
        {"POST", "IA_Conversas", R"({"referencia":)" + bConversation + R"(,"usuario_Ref":)" + admin + "}"},
        {"PUT", "IA_Mensagens", R"({"iA_Conversas_Ref":)" + conversation + R"(,"texto":"intrusa"})"},
        {"POST", "IA_Mensagens", R"({"referencia":)" + reply + R"(,"texto":"trocada"})"},
        {"DELETE", "Atendimento/" + service + "/" + c1_, ""},
    };
    for (const Case& c : refused) expectRefused(b, c.method, c.path, c.body);
    // Who made a message is its writer, whatever the body names (the administrator's number, or a
    // text of it): what a clerk writes never shows as the administrator's own, nor becomes it later.
    const TableInfo& messages = *findTable("Mensagem");
    for (const auto& [creator, to] : {std::pair{admin, bRow}, std::pair{admin, aRow}, std::pair{"\"" + admin + "\"", bRow},
                                      std::pair{"\"0" + admin + "\"", bRow}}) {
        SCOPED_TRACE(creator + " to " + std::to_string(to));
        Answer w = as(b, "PUT", "Adm", "Mensagem",
                      R"({"tipo":"Mensagem","usuarioCriador_ref":)" + creator + R"(,"usuario_ref":)" + std::to_string(to) +
                          R"(,"tarefa":"MARCA-FORJADA"})");
        ASSERT_EQ(w.status, 200) << w.body;
        const std::int64_t key = std::stoll(w.json().get<std::string>().substr(4));
        EXPECT_EQ(integer(*server_->records().get(c1, messages, key), "usuarioCriador_ref"), bRow);
        Answer changed = as(b, "POST", "Adm", "Mensagem", R"({"referencia":)" + std::to_string(key) + R"(,"usuarioCriador_ref":)" + creator + "}");
        EXPECT_EQ(changed.status, 200) << changed.body;
        EXPECT_EQ(integer(*server_->records().get(c1, messages, key), "usuarioCriador_ref"), bRow);
    }
    for (const std::string& path : {std::string("Mensagem/"), "Mensagem/usuariocriador=" + admin})
        EXPECT_EQ(get(path).body.find("MARCA-FORJADA"), std::string::npos) << path;
    // A number filter that is no number is refused, never read as no filter (the whole list).
    for (const char* key : {"usuario", "usuariocriador", "usuariofiltro", "paginacaopaginaatual", "paginacaonumeroregistros"}) {
        Answer r = get(std::string("Mensagem/") + key + "=abc");
        EXPECT_EQ(r.status, 400) << key << ": " << r.body.substr(0, 300);
        EXPECT_EQ(r.body.find("MARCA-"), std::string::npos) << key;
        EXPECT_NE(r.body.find(std::string("filtro ") + key), std::string::npos) << r.body;
    }
    // The addressee reads the task given to it (not the giver's own), answers and closes it.
    Answer mine = as(a, "GET", "Adm", "Mensagem/usuario=" + std::to_string(aRow));
    EXPECT_NE(mine.body.find("MARCA-PARA-A"), std::string::npos) << mine.body;
    EXPECT_EQ(as(a, "GET", "Adm", "Mensagem/").body.find("MARCA-PRIVADA"), std::string::npos);
    EXPECT_EQ(as(a, "PUT", "Adm", "Mensagem",
                 R"({"tipo":"Mensagem","usuarioCriador_ref":)" + std::to_string(aRow) + R"(,"usuario_ref":)" + admin + R"(,"tarefa":"feito"})")
                  .status,
              200);
    EXPECT_EQ(as(a, "DELETE", "Adm", "Mensagem/" + toA + "/" + c1_).status, 200);
    EXPECT_EQ(as(b, "PUT", "Adm", "IA_Mensagens", R"({"iA_Conversas_Ref":)" + bConversation + R"(,"texto":"minha"})").status, 200);
    Answer conversations = get("IA_Conversas/");
    EXPECT_NE(conversations.body.find("MARCA-CONVERSA"), std::string::npos) << conversations.body;
}

TEST_F(DireitosDasTabelas, AnOpenCashSessionChangesOnlyThroughItsRoutesOrByItsOwnUser)
{
    const Credentials clerk = clerkOf("Registro");
    const std::string admin = std::to_string(demo_.userRef);
    Answer opened = call("PUT", "Adm", "FechamentoCaixaAbrirCaixa/" + admin + "/" + c1_ + "/1");
    ASSERT_EQ(opened.status, 200) << opened.body;
    const std::string session = opened.body.substr(opened.body.find(':') + 1, opened.body.find('}') - opened.body.find(':') - 1);
    const std::string before = dump(demo_.companyRef);
    const std::string clerkRef = std::to_string(clerk.userRef);
    for (const auto& [method, path, body] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"POST", "FechamentoCaixa", R"({"referencia":)" + session + R"(,"aberto":"N"})"},
             {"POST", "FechamentoCaixa", R"({"referencia":)" + session + R"(,"usuario_Ref":)" + clerkRef + "}"},
             {"PUT", "FechamentoCaixa", R"({"referencia":)" + session + R"(,"sangria":500})"},
             {"DELETE", "FechamentoCaixa/" + session + "/" + c1_, ""},
             {"PUT", "FechamentoCaixa", R"({"aberto":"S","usuario_Ref":)" + admin + R"(,"numeroCaixa":"2"})"},
             {"PUT", "FechamentoCaixa_Itens", R"({"fechamentoCaixa_Ref":)" + session + R"(,"cpr_Ref":1})"},
             {"POST", "FechamentoCaixaFecharCaixa/" + admin + "/" + c1_ + "/1", ""},
         }) {
        Answer a = as(clerk, method, "Adm", path, body);
        EXPECT_EQ(a.status, 403) << method << " " << path << " " << body << ": " << a.body;
    }
    EXPECT_TRUE(dump(demo_.companyRef) == before) << "the administrator's session changed";
    // The clerk's own session and the administrator's own writes go through.
    Answer own = as(clerk, "PUT", "Adm", "FechamentoCaixaAbrirCaixa/" + clerkRef + "/" + c1_ + "/1");
    ASSERT_EQ(own.status, 200) << own.body;
    const std::string ownSession = own.body.substr(own.body.find(':') + 1, own.body.find('}') - own.body.find(':') - 1);
    EXPECT_EQ(as(clerk, "POST", "Adm", "FechamentoCaixa", R"({"referencia":)" + ownSession + R"(,"sangria":5})").status, 200);
    EXPECT_EQ(as(clerk, "PUT", "Adm", "FechamentoCaixa_Itens", R"({"fechamentoCaixa_Ref":)" + ownSession + "}").status, 200);
    EXPECT_EQ(call("POST", "Adm", "FechamentoCaixa", R"({"referencia":)" + session + R"(,"sangria":1})").status, 200);
}

// A packet of a session a point of sale kept offline writes the sessions and movements of the
// cashier that sends it only, and takes only that cashier's sales: naming another cashier's
// session (by its server reference or by its machine, local reference and opening), another
// cashier's movement, another user's session, or a sale another cashier's session counts or whose
// rows name another cashier is refused with the reason, and nothing changes; a sale named before
// it arrives stays in its own cashier's session; the cashier's own packets go through.
TEST_F(DireitosDasTabelas, ACashPacketWritesOnlyTheSessionsOfTheCashierThatSendsIt)
{
    const std::int32_t c1 = demo_.companyRef;
    const Credentials one = server_->addUser(c1, "caixa.um@demo.local", "Caixa um");
    const Credentials two = server_->addUser(c1, "caixa.dois@demo.local", "Caixa dois");
    grantForm(one, "Registro", true, true, false, false);
    grantForm(two, "Registro", true, true, false, false);
    const std::int64_t oneRow = userRow(c1, one.userEmail), twoRow = userRow(c1, two.userEmail);
    const std::string route = "SincronizarFechamentoCaixaOffline/" + c1_;
    auto packet = [&](std::int64_t user, std::int64_t serverRef, const std::string& machine, const std::string& open,
                      double amount, Json moves, Json items = Json::array()) {
        return Json{{"refCliente", c1}, {"referenciaLocal", 4}, {"referenciaServidor", serverRef}, {"usuarioRef", user},
                    {"numeroCaixa", "01"}, {"numeroMaquina", machine}, {"aberto", open},
                    {"dataHoraAbertura", "2026-03-10T09:00:00.000Z"}, {"dataHoraFechamento", "1899-12-30T00:00:00.000Z"},
                    {"status", "Ativo"}, {"ultimaAlteracao", "2026-03-10T09:00:00.000Z"}, {"valorAbertura", amount},
                    {"itensJson", items.dump()}, {"movimentosJson", moves.dump()}}
            .dump();
    };
    // A sale of 345,00, paid, the point of sale of `who` kept offline under its login 78 and
    // local reference `local`, sent by its queue (its rows name the cashier when `named`).
    auto sale = [&](const Credentials& who, std::int64_t cashier, std::int64_t local) {
        Json s = {{"chaveVenda", "offline-" + std::to_string(local)}, {"baseDadosCliente", 0}};
        Json row = {{"referencia", 0}, {"numeroParcela", 1}, {"valor", 345.0}, {"tipoRegistro", "C"}, {"modeloRegistro", "IT"},
                    {"caixa_NFCe", "01"}, {"referenciaLogin", 78}, {"referenciaLocal", local},
                    {"vencimento", "2026-12-17T00:00:00.000Z"}, {"executado", "Sim"}};
        if (cashier) row["usuario_Ref"] = cashier;
        s["listaClassregistro"] = Json::array({row});
        const Json pkg = {{"idLocal", std::to_string(local)}, {"refCliente", c1}, {"referenciaLogin", 78},
                          {"registroCompletoJson", s.dump()}, {"dataEmissao", "2026-03-10T11:00:00.000Z"}};
        Answer a = as(who, "PUT", "Adm", "ImportarRegistroOffline", pkg.dump());
        EXPECT_EQ(a.status, 200) << a.body;
    };
    auto names = [](std::int64_t local) {
        return Json::array({{{"ReferenciaLocal", 1000000001}, {"ReferenciaLogin", 78}, {"ReferenciaLocalRegistro", local}}});
    };
    // The takings of a user's sessions.
    auto takings = [&](std::int64_t user) {
        Answer a = get("FechamentoCaixaBuscarCaixa/usuario=" + std::to_string(user));
        double sum = 0;
        if (a.text() != "\"Sem registros!\"")
            for (const Json& row : a.json()) sum += row.value("totalTipo", 0.0);
        return sum;
    };
    auto move = [](std::int64_t user, double value) {
        return Json::array({{{"ReferenciaLocal", 1000000003}, {"Descricao", "Suprimento"}, {"Valor", value},
                             {"Caixa_NFCe", "01"}, {"Usuario_Ref", user}, {"DataCadastro", "2026-03-10T10:00:00.000-03:00"}}});
    };
    // The second cashier's session, kept offline on machine PDV-2 with a supply of 80,00.
    Answer kept = as(two, "POST", "Adm", route, packet(twoRow, 0, "PDV-2", "S", 50, move(twoRow, 80)));
    ASSERT_EQ(kept.status, 200) << kept.body;
    const std::int64_t twoSession = kept.json().at("referencia").get<std::int64_t>();
    Answer opened = call("PUT", "Adm", "FechamentoCaixaAbrirCaixa/" + std::to_string(userRow(c1, demo_.userEmail)) + "/" + c1_ + "/1");
    ASSERT_EQ(opened.status, 200) << opened.body;
    const std::int64_t adminSession = std::stoll(opened.json().get<std::string>().substr(4));
    // The second cashier's sales: one its session counts, one whose rows name it (sent by the
    // administrator's queue, counted by no session of the second cashier).
    sale(two, 0, 1000000050);
    sale(demo_, twoRow, 1000000051);
    ASSERT_DOUBLE_EQ(takings(twoRow), 345.0);

    struct Case {
        const char* what;
        std::string body;
    };
    const std::vector<Case> refused = {
        {"closes the other cashier's session", packet(twoRow, twoSession, "PDV-2", "N", 0, Json::array())},
        {"takes it over with its own number", packet(oneRow, twoSession, "PDV-1", "S", 9999, Json::array())},
        {"names it by machine, local reference and opening", packet(oneRow, 0, "PDV-2", "S", 9999, Json::array())},
        {"turns the other cashier's supply into a withdrawal", packet(oneRow, 0, "PDV-2", "S", 0, move(oneRow, -5000))},
        {"closes the administrator's session", packet(oneRow, adminSession, "PDV-1", "N", 0, Json::array())},
        {"keeps a movement of another cashier", packet(oneRow, 0, "PDV-1", "S", 0, move(twoRow, -5000))},
        {"takes the sale the other cashier's session counts", packet(oneRow, 0, "PDV-1", "S", 0, Json::array(), names(1000000050))},
        {"takes a sale whose rows name the other cashier", packet(oneRow, 0, "PDV-1", "S", 0, Json::array(), names(1000000051))},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        const std::string why = expectRefused(one, "POST", route, c.body);
        EXPECT_NE(why.find("\"erro\""), std::string::npos) << why;   // the point of sale's queue keeps the reason
        EXPECT_NE(why.find("login desse usuário"), std::string::npos) << why;
    }
    EXPECT_DOUBLE_EQ(takings(twoRow), 345.0);
    // Each cashier's own packets go through: the first one's new session, the second one's closing.
    // The first names a sale that has not arrived: when the second cashier's queue sends it, it
    // stays in the second cashier's session.
    Answer own = as(one, "POST", "Adm", route, packet(oneRow, 0, "PDV-1", "S", 10, Json::array(), names(1000000052)));
    ASSERT_EQ(own.status, 200) << own.body;
    EXPECT_NE(own.json().at("referencia").get<std::int64_t>(), twoSession);
    sale(two, 0, 1000000052);
    EXPECT_DOUBLE_EQ(takings(oneRow), 0.0);
    EXPECT_DOUBLE_EQ(takings(twoRow), 690.0);
    ASSERT_EQ(as(two, "POST", "Adm", route, packet(twoRow, twoSession, "PDV-2", "N", 50, move(twoRow, 80))).status, 200);
    const auto session = server_->records().get(c1, *findTable("FechamentoCaixa"), twoSession);
    ASSERT_TRUE(session);
    EXPECT_EQ(textNoCase(*session, "aberto"), "N");
    EXPECT_EQ(integer(*session, "usuario_Ref"), twoRow);
    EXPECT_DOUBLE_EQ(number(*session, "valorAbertura"), 50.0);
}

// A cash packet needs the rights of the rows it writes, as they are written online: a clerk
// without the records' insert right, whose movements the movements' route refuses, sends no
// packet with movements or sales (refused whole with the reason, nothing stored); its own
// session alone goes through, as its opening online does; a clerk with the right sends them. A
// movement the packet names as stored online that the server no longer has is not written again,
// and the answer says so.
TEST_F(DireitosDasTabelas, ACashPacketNeedsTheRightsOfTheRowsItWritesAndSaysWhatItLeavesOut)
{
    const std::int32_t c1 = demo_.companyRef;
    const Credentials none = server_->addUser(c1, "sem.direitos@demo.local", "Sem direitos");
    const Credentials seller = server_->addUser(c1, "vendedor@demo.local", "Vendedor");
    grantForm(seller, "Registro", true, true, false, false);
    const std::string route = "SincronizarFechamentoCaixaOffline/" + c1_;
    auto packet = [&](std::int64_t user, std::int64_t local, Json moves, Json items = Json::array()) {
        return Json{{"refCliente", c1}, {"referenciaLocal", local}, {"referenciaServidor", 0}, {"usuarioRef", user},
                    {"numeroCaixa", "07"}, {"numeroMaquina", "PDV-7"}, {"aberto", "S"},
                    {"dataHoraAbertura", "2026-03-10T09:00:00.000Z"}, {"dataHoraFechamento", "1899-12-30T00:00:00.000Z"},
                    {"status", "Ativo"}, {"ultimaAlteracao", "2026-03-10T09:00:00.000Z"}, {"valorAbertura", 0},
                    {"itensJson", items.dump()}, {"movimentosJson", moves.dump()}}
            .dump();
    };
    auto moves = [](std::int64_t user, std::int64_t first, int count) {
        Json a = Json::array();
        for (int k = 0; k < count; ++k)
            a.push_back({{"ReferenciaLocal", first + k}, {"Descricao", "Suprimento"}, {"Valor", 1.0}, {"Caixa_NFCe", "07"},
                         {"Usuario_Ref", user}, {"DataCadastro", "2026-03-10T10:00:00.000-03:00"}});
        return a;
    };
    const Json sale = Json::array({{{"ReferenciaLocal", 1000000001}, {"ReferenciaLogin", 78}, {"ReferenciaLocalRegistro", 1000000090}}});
    const std::int64_t noneRow = userRow(c1, none.userEmail), sellerRow = userRow(c1, seller.userEmail);
    const std::string movement = R"({"descricao":"Suprimento","valor":1,"caixa_NFCe":"07","usuario_Ref":)" + std::to_string(noneRow) + "}";
    expectRefused(none, "PUT", "RegistroCaixa/1/" + std::to_string(noneRow), movement);

    struct Case {
        const char* what;
        std::string body;
    };
    const std::vector<Case> refused = {
        {"movements kept offline", packet(noneRow, 4, moves(noneRow, 1000000001, 300))},
        {"movements named as stored online", packet(noneRow, 4, moves(noneRow, 1, 300))},
        {"a sale of its session", packet(noneRow, 4, Json::array(), sale)},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        const std::string why = expectRefused(none, "POST", route, c.body);
        EXPECT_NE(why.find("\"erro\""), std::string::npos) << why;   // the point of sale's queue keeps the reason
        EXPECT_NE(why.find("peça a liberação ao administrador"), std::string::npos) << why;
    }
    EXPECT_TRUE(liveRows(server_->records(), c1, dictionaryTable("FechamentoCaixa"), {equalsInteger("usuario_Ref", noneRow)}).empty());
    // Its own session alone, as it opens one online.
    Answer own = as(none, "POST", "Adm", route, packet(noneRow, 5, Json::array()));
    ASSERT_EQ(own.status, 200) << own.body;
    EXPECT_FALSE(own.json().contains("mensagem")) << own.body;

    // With the right: the movements kept offline are stored; one named as stored online that the
    // server does not have is left out, named in the answer.
    Answer sent = as(seller, "POST", "Adm", route, packet(sellerRow, 6, moves(sellerRow, 1000000101, 3)));
    ASSERT_EQ(sent.status, 200) << sent.body;
    EXPECT_FALSE(sent.json().contains("mensagem")) << sent.body;
    EXPECT_EQ(liveRows(server_->records(), c1, *findTableById(104), {equalsInteger("usuario_Ref", sellerRow)}).size(), 3u);
    Json gone = moves(sellerRow, 1000000101, 3);
    gone.push_back({{"ReferenciaLocal", 987654}, {"Descricao", "Sangria antiga"}, {"Valor", -2.0}, {"Caixa_NFCe", "07"},
                    {"Usuario_Ref", sellerRow}, {"DataCadastro", "2026-03-10T10:30:00.000-03:00"}});
    Answer left = as(seller, "POST", "Adm", route, packet(sellerRow, 6, gone));
    ASSERT_EQ(left.status, 200) << left.body;
    EXPECT_NE(left.json().value("mensagem", "").find("movimento 987654 (Sangria antiga)"), std::string::npos) << left.body;
    EXPECT_EQ(liveRows(server_->records(), c1, *findTableById(104), {equalsInteger("usuario_Ref", sellerRow)}).size(), 3u);
}

// Users made on the users screen log in later, in the other order ("dois" first): each is known by
// its user record's key everywhere (its cash sessions, its messages, its cash packets), and rows a
// server of an earlier version stored under its own numbers keep naming the same users.
TEST_F(DireitosDasTabelas, UsersThatLogInInTheOtherOrderAreKnownByTheirUserRecords)
{
    const std::int32_t c1 = demo_.companyRef;
    for (int i = 0; i < 6; ++i) store(c1, "usuario", {{"nome", "Antigo"}, {"login", "antigo" + std::to_string(i) + "@demo.local"}, {"status", "Ativo"}});
    const std::int64_t umRow = store(c1, "usuario", {{"nome", "Um"}, {"login", "um@demo.local"}, {"status", "Ativo"}});
    const std::int64_t doisRow = store(c1, "usuario", {{"nome", "Dois"}, {"login", "dois@demo.local"}, {"status", "Ativo"}});
    ASSERT_EQ(umRow, 8);
    // Their first logins, "dois" before "um", give them the server's credentials.
    const Credentials dois = *server_->settings().addUser(c1, "dois@demo.local", "Dois");
    const Credentials um = *server_->settings().addUser(c1, "um@demo.local", "Um");
    ASSERT_NE(dois.userRef, doisRow);   // the numbers the server gave them cross their records'
    const std::string um8 = std::to_string(umRow);
    store(c1, "Mensagem", {{"tipo", "Mensagem"}, {"usuarioCriador_ref", 1}, {"usuario_ref", umRow}, {"tarefa", "MARCA-PARA-UM"},
                           {"dataCriacao", "2026-01-02T08:00:00.000"}, {"status", "Ativo"}});
    struct Case {
        const char* what;
        const Credentials* who;
        const char* method;
        std::string path;
        std::string body;
        int status;
        const char* shown;   // in the answer (empty: nothing to look for)
        bool carries;        // whether the answer carries it
    };
    const std::string packet = Json{{"refCliente", c1}, {"referenciaLocal", 4}, {"referenciaServidor", 0}, {"usuarioRef", umRow},
                                    {"numeroCaixa", "02"}, {"numeroMaquina", "PDV-1"}, {"aberto", "S"},
                                    {"dataHoraAbertura", "2026-03-10T09:00:00.000Z"}, {"dataHoraFechamento", "1899-12-30T00:00:00.000Z"},
                                    {"status", "Ativo"}, {"ultimaAlteracao", "2026-03-10T09:00:00.000Z"}, {"itensJson", "[]"},
                                    {"movimentosJson", "[]"}}
                                   .dump();
    const std::vector<Case> cases = {
        {"um opens its own session", &um, "PUT", "FechamentoCaixaAbrirCaixa/" + um8 + "/" + c1_ + "/1", "", 200, "", false},
        {"dois cannot open um's", &dois, "PUT", "FechamentoCaixaAbrirCaixa/" + um8 + "/" + c1_ + "/3", "", 403, "", false},
        {"um reads its own sessions", &um, "GET", "FechamentoCaixaBuscarCaixa/usuario=" + um8, "", 200, "\"aberto\":\"S\"", true},
        {"the message to record 8 reaches um", &um, "GET", "Mensagem/", "", 200, "MARCA-PARA-UM", true},
        {"and not dois", &dois, "GET", "Mensagem/", "", 200, "MARCA-PARA-UM", false},
        {"um sends its own cash packet", &um, "POST", "SincronizarFechamentoCaixaOffline/" + c1_, packet, 200, "", false},
        {"dois cannot send um's", &dois, "POST", "SincronizarFechamentoCaixaOffline/" + c1_, packet, 403, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Answer a = as(*c.who, c.method, "Adm", c.path, c.body);
        EXPECT_EQ(a.status, c.status) << a.body.substr(0, 300);
        if (*c.shown) {
            EXPECT_EQ(a.body.find(c.shown) != std::string::npos, c.carries) << a.body.substr(0, 300);
        }
    }
    for (const Json& session : liveRows(server_->records(), c1, dictionaryTable("FechamentoCaixa"), {}))
        EXPECT_EQ(integer(session, "usuario_Ref"), umRow);

    // Rows an earlier server stored under its own numbers (dois's session and withdrawal, um's log
    // row): after a restart they name the same users by their records.
    const Author asServer = autorDa(c1);
    const std::int64_t oldSession = server_->records().insert(asServer, dictionaryTable("FechamentoCaixa"),
                                                              {{"aberto", "N"}, {"usuario_Ref", dois.userRef}, {"numeroCaixa", "9"}});
    const std::int64_t oldMove = server_->records().insert(asServer, *findTableById(104),
                                                           {{"descricao", "Sangria"}, {"valor", -5}, {"usuario_Ref", dois.userRef}});
    Author oldUm = asServer;
    oldUm.user = um.userRef;
    const std::int64_t oldLog = server_->records().insert(oldUm, dictionaryTable("Mensagem"), {{"tarefa", "antiga"}});
    server_->records().withDatabase([](SqliteDatabase& db) { db.execute("DELETE FROM server_steps"); });
    server_.reset();
    ServerOptions o;
    o.dataDir = dir_;
    o.port = 0;
    server_ = std::make_unique<Server>(o);
    server_->start();
    EXPECT_EQ(integer(*server_->records().get(c1, dictionaryTable("FechamentoCaixa"), oldSession), "usuario_Ref"), doisRow);
    EXPECT_EQ(integer(*server_->records().get(c1, *findTableById(104), oldMove), "usuario_Ref"), doisRow);
    bool logged = false;
    for (const Json& row : liveRows(server_->records(), c1, dictionaryTable("Log"), {}))
        if (integer(row, "valorRef") == oldLog && textNoCase(row, "tabela") == "Mensagem") {
            EXPECT_EQ(integer(row, "loginUsuario_Ref"), umRow);
            logged = true;
        }
    EXPECT_TRUE(logged);
    // The sessions stored under the records' keys were left as they were.
    for (const Json& session : liveRows(server_->records(), c1, dictionaryTable("FechamentoCaixa"), {}))
        if (integer(session, "referencia") != oldSession) {
            EXPECT_EQ(integer(session, "usuario_Ref"), umRow);
        }
}

TEST_F(DireitosDasTabelas, AListingNeverCarriesSecretsTheReadOfTheRecordItselfDoes)
{
    registerCustomerRoutes(*server_);
    const std::int64_t bank = store(demo_.companyRef, "banco", {{"descricao", "Conta"}, {"clientSecret", kMarca}, {"status", "Ativo"}});
    const std::int64_t customer =
        store(demo_.companyRef, "empresa", {{"razaoSocial", "Cliente"}, {"senha", kMarca}, {"status", "Ativo"}});
    const Credentials banks = clerkOf("Banco");
    const Credentials companies = clerkOf("Empresa");
    struct Case {
        const Credentials* who;
        std::string path;
        bool secret;   // the record itself: its secret comes with it
    } cases[] = {
        {&banks, "banco/", false},
        {&banks, "Banco/excluido=false&", false},
        {&banks, "banco/id=" + std::to_string(bank), true},
        {&companies, "Cliente/excluido=false&", false},
        {&companies, "empresa/razaoSocial=Cli", false},
        {&companies, "Cliente/excluido=false&id=" + std::to_string(customer), true},
        {&demo_, "banco/", false},
    };
    for (const Case& c : cases) {
        Answer a = as(*c.who, "GET", "Adm", c.path);
        ASSERT_EQ(a.status, 200) << c.path << ": " << a.body;
        EXPECT_NE(a.body.find(c.path.find("anco") != std::string::npos ? "Conta" : "Cliente"), std::string::npos) << c.path;
        EXPECT_EQ(a.body.find(kMarca) != std::string::npos, c.secret) << c.path << ": " << a.body.substr(0, 300);
    }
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

TEST(DireitosDeclarados, ATableWithoutCallersKeepsTheServerFromStartingAndIsNamed)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("srv_tab_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ServerOptions o;
    o.dataDir = dir;
    o.port = 0;
    {
        Server s(o);
        s.setTableCallers("Cheque", Callers{});
        try {
            s.start();
            ADD_FAILURE() << "started with an undeclared table";
        } catch (const std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find("Cheque"), std::string::npos) << e.what();
        }
        s.setTableCallers("Cheque", Callers::form("Cheque"));
        s.start();
        s.stop();
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace qv::server::testing
