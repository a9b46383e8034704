// The cash sessions a point of sale kept offline: one session per machine, local reference and
// opening however often it is sent, its movements once, its links made when their sales arrive;
// and the NFC-e issued offline imported once per access key.
#include "server_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>

#include "cash_offline_routes.h"
#include "commerce_routes.h"
#include "finance_routes.h"
#include "offline_routes.h"

namespace qv::server::testing {
namespace {

class CashOfflineRoutes : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        registerFinanceRoutes(*server_);
        registerOfflineRoutes(*server_);
        registerCashOfflineRoutes(*server_);
        registerCommerceRoutes(*server_);
        route_ = "SincronizarFechamentoCaixaOffline/" + std::to_string(demo_.companyRef);
    }
    nlohmann::json packet(std::int64_t serverRef = 0, const std::string& open = "S")
    {
        const nlohmann::json items = {{{"ReferenciaLocal", 1000000001}, {"ReferenciaLogin", 77},
                                       {"ReferenciaLocalRegistro", 1000000050}, {"Status", "Ativo"}}};
        const nlohmann::json moves = {{{"ReferenciaLocal", 1000000003}, {"Descricao", "Sangria"}, {"Valor", -20.5},
                                       {"Caixa_NFCe", "01"}, {"Usuario_Ref", demo_.userRef},
                                       {"DataCadastro", "2026-03-10T10:00:00.000-03:00"}},
                                      {{"ReferenciaLocal", 77}, {"Descricao", "Online"}, {"Valor", 5.0}}};
        return {{"refCliente", demo_.companyRef}, {"referenciaLocal", 4}, {"referenciaServidor", serverRef},
                {"usuarioRef", demo_.userRef}, {"numeroCaixa", "01"}, {"numeroMaquina", "PDV-1"}, {"aberto", open},
                {"dataHoraAbertura", "2026-03-10T09:00:00.000Z"}, {"dataHoraFechamento", "1899-12-30T00:00:00.000Z"},
                {"status", "Ativo"}, {"ultimaAlteracao", "2026-03-10T09:00:00.000Z"}, {"itensJson", items.dump()},
                {"movimentosJson", moves.dump()}};
    }
    std::size_t rows(const char* table)
    {
        Answer a = get(std::string(table) + "/excluido=false&");
        return a.text() == "\"Sem registros!\"" ? 0 : a.json().size();
    }
    std::string route_;
};

TEST_F(CashOfflineRoutes, ASessionIsStoredOnceAndUpdatedByItsServerReference)
{
    Answer a = post(route_, packet());
    ASSERT_EQ(a.status, 200) << a.text();
    const std::int64_t ref = a.json()["referencia"].get<std::int64_t>();
    // Sent again (its answer was lost): the same session, the movement once.
    EXPECT_EQ(post(route_, packet()).json()["referencia"], ref);
    EXPECT_EQ(rows("FechamentoCaixa"), 1u);
    EXPECT_EQ(rows("Registro_Caixa"), 1u);
    EXPECT_EQ(rows("FechamentoCaixa_Itens"), 0u) << "the sale has not arrived";
    // Closed later, carrying the server's reference.
    EXPECT_EQ(post(route_, packet(ref, "N")).json()["referencia"], ref);
    auto sessions = get("FechamentoCaixaBuscarCaixa/usuario=" + std::to_string(demo_.userRef)).json();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]["aberto"], "N");

    // The sale arrives: the kept link is made, once.
    nlohmann::json sale = {{"chaveVenda", "v-1"}, {"baseDadosCliente", 0}};
    sale["listaClassregistro"] = nlohmann::json::array(
        {{{"referencia", 0}, {"numeroParcela", 1}, {"valor", 12.0}, {"tipoRegistro", "C"}, {"modeloRegistro", "IT"},
          {"referenciaLogin", 77}, {"referenciaLocal", 1000000050}, {"vencimento", "2026-12-17T00:00:00.000Z"}}});
    nlohmann::json pkg = {{"idLocal", "1000000050"}, {"refCliente", demo_.companyRef}, {"referenciaLogin", 77},
                          {"registroCompletoJson", sale.dump()}, {"dataEmissao", "2026-03-10T10:00:00.000Z"}};
    ASSERT_EQ(put("ImportarRegistroOffline", pkg).status, 200);
    EXPECT_EQ(rows("FechamentoCaixa_Itens"), 1u);
    EXPECT_EQ(post(route_, packet(ref, "N")).status, 200);
    EXPECT_EQ(rows("FechamentoCaixa_Itens"), 1u);
}

// A sale saved online, a withdrawal and a supply while the session is open are its takings; a
// sale of another cash number, a movement of another user and a sale saved after the closing
// are not.
TEST_F(CashOfflineRoutes, AnOnlineSaleAndTheCashMovementsOfAnOpenSessionAreItsTakings)
{
    const std::string user = std::to_string(demo_.userRef), company = std::to_string(demo_.companyRef);
    ASSERT_EQ(put("FechamentoCaixaAbrirCaixa/" + user + "/" + company + "/XXX", nlohmann::json::object()).status, 200);
    auto sale = [&](const std::string& key, double first, double second, const std::string& cash) {
        nlohmann::json s = {{"chaveVenda", key}, {"baseDadosCliente", 0}};
        s["listaClassregistro"] = nlohmann::json::array(
            {{{"referencia", 0}, {"numeroParcela", 1}, {"valor", first}, {"tipoRegistro", "C"}, {"modeloRegistro", "IT"},
              {"caixa_NFCe", cash}, {"vencimento", "2026-12-17T00:00:00.000Z"}, {"executado", "Sim"}},
             {{"referencia", 0}, {"numeroParcela", 2}, {"valor", second}, {"tipoRegistro", "C"}, {"modeloRegistro", "IT"},
              {"caixa_NFCe", cash}, {"vencimento", "2027-01-17T00:00:00.000Z"}, {"executado", "Sim"}}});
        return put("RegistroCompleto", s);
    };
    ASSERT_EQ(sale("online-1", 100.0, 50.25, "").status, 200);
    ASSERT_EQ(sale("online-1", 100.0, 50.25, "").status, 200);   // sent again: stored and counted once
    ASSERT_EQ(sale("online-2", 7.0, 0, "02").status, 200);      // another cash number: not this session
    auto movement = [&](double value, std::int64_t who) {
        return put("RegistroCaixa", {{"descricao", value < 0 ? "Sangria" : "Suprimento"}, {"valor", value}, {"caixa_NFCe", ""},
                                     {"usuario_Ref", who}, {"dataCadastro", RecordStore::nowRecord()}, {"status", "Ativo"}});
    };
    ASSERT_EQ(movement(-50.0, demo_.userRef).status, 200);
    ASSERT_EQ(movement(20.0, demo_.userRef).status, 200);
    ASSERT_EQ(movement(-9.0, demo_.userRef + 1000).status, 200);   // another user's

    auto sessions = get("FechamentoCaixaBuscarCaixa/usuario=" + user + "&aberto=S").json();
    ASSERT_EQ(sessions.size(), 1u) << sessions.dump();
    EXPECT_EQ(sessions[0]["tipoRegistro"], "C");
    EXPECT_DOUBLE_EQ(sessions[0]["totalTipo"].get<double>(), 150.25);
    EXPECT_DOUBLE_EQ(sessions[0]["sangria"].get<double>(), 50.0);
    EXPECT_DOUBLE_EQ(sessions[0]["suprimento"].get<double>(), 20.0);

    // After the closing, a new sale belongs to no session.
    ASSERT_EQ(post("FechamentoCaixaFecharCaixa/" + user + "/" + company + "/XXX", nlohmann::json::object()).status, 200);
    ASSERT_EQ(sale("online-3", 40.0, 0, "").status, 200);
    sessions = get("FechamentoCaixaBuscarCaixa/usuario=" + user).json();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_DOUBLE_EQ(sessions[0]["totalTipo"].get<double>(), 150.25);
}

// A sale made offline while its cashier's session was open belongs to that session once the
// queue sends it, counted once however often it arrives, even when the session closed meanwhile;
// one made before the opening or after the closing does not.
TEST_F(CashOfflineRoutes, AnOfflineSaleJoinsTheSessionOpenWhenItWasMade)
{
    const std::string user = std::to_string(demo_.userRef), company = std::to_string(demo_.companyRef);
    ASSERT_EQ(put("FechamentoCaixaAbrirCaixa/" + user + "/" + company + "/XXX", nlohmann::json{{"valorAbertura", 150.0}}).status,
              200);
    auto venda = [&](const std::string& key, double valor) {
        nlohmann::json s = {{"chaveVenda", key}, {"baseDadosCliente", 0}};
        s["listaClassregistro"] = nlohmann::json::array(
            {{{"referencia", 0}, {"numeroParcela", 1}, {"valor", valor}, {"tipoRegistro", "C"}, {"modeloRegistro", "IT"},
              {"caixa_NFCe", ""}, {"vencimento", "2026-12-17T00:00:00.000Z"}, {"executado", "Sim"}}});
        return s;
    };
    auto offline = [&](const std::string& key, double valor, const std::string& feitaEm) {
        return put("ImportarRegistroOffline", {{"idLocal", "1000000001"}, {"refCliente", demo_.companyRef},
                                               {"registroCompletoJson", venda(key, valor).dump()}, {"dataEmissao", feitaEm}});
    };
    auto total = [&] {
        const auto sessions = get("FechamentoCaixaBuscarCaixa/usuario=" + user).json();
        EXPECT_EQ(sessions.size(), 1u) << sessions.dump();
        return sessions.empty() ? -1.0 : sessions[0]["totalTipo"].get<double>();
    };
    ASSERT_EQ(put("RegistroCompleto", venda("online-1", 249.80)).status, 200);
    ASSERT_EQ(put("RegistroCompleto", venda("online-2", 24.95)).status, 200);
    const std::string agora = RecordStore::nowRecord() + "Z";
    ASSERT_EQ(offline("offline-1", 24.95, agora).status, 200);
    EXPECT_DOUBLE_EQ(total(), 299.70);   // with the opening's 150,00: 449,70 in the drawer
    ASSERT_EQ(offline("offline-1", 24.95, agora).status, 200);   // its answer lost, sent again
    EXPECT_DOUBLE_EQ(total(), 299.70);
    // Made before the opening: no session of that moment.
    ASSERT_EQ(offline("offline-antes", 7.0, "2001-05-01T10:00:00.000Z").status, 200);
    ASSERT_EQ(post("FechamentoCaixaFecharCaixa/" + user + "/" + company + "/XXX", nlohmann::json::object()).status, 200);
    // Made while it was open, arriving after the closing: still its sale; made after: none.
    ASSERT_EQ(offline("offline-2", 10.0, agora).status, 200);
    ASSERT_EQ(offline("offline-depois", 5.0, "2999-01-01T10:00:00.000Z").status, 200);
    EXPECT_DOUBLE_EQ(total(), 309.70);
    EXPECT_EQ(rows("FechamentoCaixa_Itens"), 4u);
}

// A session opened offline while the server also had one open for the same cashier and cash
// number: its sale is counted once, in the offline session whose packet names it, whichever of
// the sale and the packet arrives first and however often each is sent.
TEST_F(CashOfflineRoutes, AnOfflineSessionsSaleCountsOnceWhenTheServerHadAnotherSessionOpen)
{
    const std::string user = std::to_string(demo_.userRef), company = std::to_string(demo_.companyRef);
    for (const bool vendaPrimeiro : {true, false}) {
        SCOPED_TRACE(vendaPrimeiro ? "the sale first" : "the packet first");
        TearDown();
        SetUp();
        ASSERT_EQ(put("FechamentoCaixaAbrirCaixa/" + user + "/" + company + "/01", nlohmann::json{{"valorAbertura", 100.0}}).status,
                  200);
        const std::string agora = RecordStore::nowRecord() + "Z";
        nlohmann::json sessao = packet();
        sessao["dataHoraAbertura"] = agora;
        sessao["movimentosJson"] = "[]";
        nlohmann::json sale = {{"chaveVenda", "offline-na-sessao"}, {"baseDadosCliente", 0}};
        sale["listaClassregistro"] = nlohmann::json::array(
            {{{"referencia", 0}, {"numeroParcela", 1}, {"valor", 24.95}, {"tipoRegistro", "C"}, {"modeloRegistro", "IT"},
              {"caixa_NFCe", "01"}, {"referenciaLogin", 77}, {"referenciaLocal", 1000000050},
              {"vencimento", "2026-12-17T00:00:00.000Z"}, {"executado", "Sim"}}});
        const nlohmann::json pkg = {{"idLocal", "1000000050"}, {"refCliente", demo_.companyRef}, {"referenciaLogin", 77},
                                    {"registroCompletoJson", sale.dump()}, {"dataEmissao", agora}};
        auto enviar = [&](bool venda) {
            if (venda) ASSERT_EQ(put("ImportarRegistroOffline", pkg).status, 200);
            else ASSERT_EQ(post(route_, sessao).status, 200);
        };
        enviar(vendaPrimeiro);
        enviar(!vendaPrimeiro);
        enviar(vendaPrimeiro);   // answers lost, both sent again
        enviar(!vendaPrimeiro);
        EXPECT_EQ(rows("FechamentoCaixa_Itens"), 1u);
        const auto sessions = get("FechamentoCaixaBuscarCaixa/usuario=" + user).json();
        ASSERT_EQ(sessions.size(), 2u) << sessions.dump();
        Currency total;
        for (const auto& s : sessions) {
            const bool offline = s.value("numeroMaquina", std::string()) == "PDV-1";
            EXPECT_DOUBLE_EQ(s["totalTipo"].get<double>(), offline ? 24.95 : 0.0) << s.dump();
            total += Currency::fromDouble(s["totalTipo"].get<double>());
        }
        EXPECT_EQ(total, Currency::fromDouble(24.95));
    }
}

// A session counts the money that moved in its drawer: the counter sale paid in cash (settled
// as its form asks when it is saved). A supplier's bill saved meanwhile in the form "1 - Dinheiro",
// due next month and not executed, and a return whose amount is still owed took nothing out of
// it; a receivable left open put nothing in.
TEST_F(CashOfflineRoutes, ASessionCountsOnlyTheMoneyThatMovedInItsDrawer)
{
    const std::string user = std::to_string(demo_.userRef), company = std::to_string(demo_.companyRef);
    ASSERT_EQ(put("FechamentoCaixaAbrirCaixa/" + user + "/" + company + "/XXX", nlohmann::json{{"valorAbertura", 150.0}}).status,
              200);
    Author a;
    a.company = demo_.companyRef;
    a.user = demo_.userRef;
    const std::int64_t dinheiro = server_->records().insert(
        a, *findTable("tipodocumento"),
        {{"descricao", "1 - Dinheiro"}, {"forma_Pgto_NFe", "01"}, {"creditoDebito", "Ambos"}, {"status", "Ativo"}});
    auto registro = [&](const std::string& key, const char* tipo, const char* modelo, const char* origem, double valor,
                        const char* vencimento) {
        nlohmann::json r = {{"chaveVenda", key}, {"baseDadosCliente", 0}};
        r["listaClassregistro"] = nlohmann::json::array(
            {{{"referencia", 0}, {"numeroParcela", 1}, {"valor", valor}, {"valorOriginal", valor}, {"valorTotal", valor},
              {"tipoRegistro", tipo}, {"modeloRegistro", modelo}, {"origem", origem}, {"caixa_NFCe", ""},
              {"tipoDocumento_Ref", dinheiro}, {"tipoDocumento_Desc", "1 - Dinheiro"}, {"executado", "Não"},
              {"vencimento", vencimento}, {"status", "Ativo"}}});
        Answer ans = put("RegistroCompleto", r);
        EXPECT_EQ(ans.status, 200) << ans.text();
    };
    const std::string hoje = RecordStore::nowRecord().substr(0, 10) + "T00:00:00.000Z";
    registro("balcao-1", "C", "IT", "PDV", 249.80, hoje.c_str());
    registro("fornecedor-1", "D", "IT", "NFE", 19466.30, "2027-01-20T00:00:00.000Z");
    registro("devolucao-1", "D", "DV", "DESKTOP", 24.95, hoje.c_str());
    registro("prazo-1", "C", "IT", "DESKTOP", 80.00, "2027-01-20T00:00:00.000Z");
    EXPECT_EQ(rows("FechamentoCaixa_Itens"), 4u) << "every record saved while the drawer was open names the session";

    const auto sessions = get("FechamentoCaixaBuscarCaixa/usuario=" + user + "&aberto=S").json();
    ASSERT_FALSE(sessions.empty()) << sessions.dump();
    Currency recebido, pago, abertura;
    for (const auto& s : sessions) {
        const Currency valor = Currency::fromDouble(s["totalTipo"].get<double>());
        if (s["tipoRegistro"] == "C") recebido += valor;
        if (s["tipoRegistro"] == "D") pago += valor;
        abertura = Currency::fromDouble(s["valorAbertura"].get<double>());
    }
    EXPECT_EQ(recebido, Currency::parse("249.80")) << sessions.dump();
    EXPECT_EQ(pago, Currency()) << sessions.dump();
    EXPECT_EQ(abertura + recebido - pago, Currency::parse("399.80"));
}

// The stand-in runs in UTC while the shop's till is in Manaus (four hours behind, as the state of
// the company's own record says): the till writes its wall time with a "Z". A sale made while the
// session opened on the server was open joins it, whether it arrives before or after the
// closing; one made before the opening or after the closing does not; a session the till sent
// itself (its own wall time) takes the sales of its cash number made while it was open.
TEST_F(CashOfflineRoutes, ASaleOfATillInAnotherZoneJoinsTheSessionOpenWhenItWasMade)
{
    const std::optional<std::string> before = std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    struct Restore {
        std::optional<std::string> tz;
        ~Restore()
        {
            if (tz)
                ::setenv("TZ", tz->c_str(), 1);
            else
                ::unsetenv("TZ");
            ::tzset();
        }
    } restore{before};

    nlohmann::json own = get("minhaempresa/").json().at(0);
    own["uf"] = "AM";
    ASSERT_EQ(post("minhaempresa", own).status, 200);
    // The till's wall time `hours` from now, written as the till writes it.
    auto tillTime = [](int hours) {
        const std::time_t t = std::time(nullptr) - 4 * 3600 + hours * 3600;
        std::tm tm{};
        gmtime_r(&t, &tm);
        char buf[40];
        std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S.000Z", &tm);
        return std::string(buf);
    };
    const std::string user = std::to_string(demo_.userRef), company = std::to_string(demo_.companyRef);
    auto offline = [&](const std::string& key, double value, const std::string& cash, const std::string& madeAt) {
        nlohmann::json s = {{"chaveVenda", key}, {"baseDadosCliente", 0}};
        s["listaClassregistro"] = nlohmann::json::array(
            {{{"referencia", 0}, {"numeroParcela", 1}, {"valor", value}, {"tipoRegistro", "C"}, {"modeloRegistro", "IT"},
              {"caixa_NFCe", cash}, {"vencimento", "2026-12-17T00:00:00.000Z"}, {"executado", "Sim"}}});
        return put("ImportarRegistroOffline", {{"idLocal", "1000000001"}, {"refCliente", demo_.companyRef},
                                               {"registroCompletoJson", s.dump()}, {"dataEmissao", madeAt}});
    };
    auto totals = [&] {
        std::map<std::string, double> out;
        for (const auto& s : get("FechamentoCaixaBuscarCaixa/usuario=" + user).json())
            out[s["numeroCaixa"].get<std::string>()] += s.value("totalTipo", 0.0);
        return out;
    };

    ASSERT_EQ(put("FechamentoCaixaAbrirCaixa/" + user + "/" + company + "/01", nlohmann::json{{"valorAbertura", 50.0}}).status,
              200);
    nlohmann::json fromTill = packet();
    fromTill["numeroCaixa"] = "03";
    fromTill["dataHoraAbertura"] = tillTime(-2);
    fromTill["movimentosJson"] = "[]";
    fromTill["itensJson"] = "[]";
    ASSERT_EQ(post(route_, fromTill).status, 200);

    const struct {
        const char* key;
        double value;
        const char* cash;
        int hours;
    } whileOpen[] = {{"manaus-1", 24.95, "01", 0}, {"manaus-antes", 7.0, "01", -1}, {"manaus-03", 3.5, "03", -1},
                     {"manaus-03-antes", 1.0, "03", -3}};
    for (const auto& c : whileOpen)
        ASSERT_EQ(offline(c.key, c.value, c.cash, tillTime(c.hours)).status, 200) << c.key;
    const std::string madeWhileOpen = tillTime(0);
    ASSERT_EQ(post("FechamentoCaixaFecharCaixa/" + user + "/" + company + "/01", nlohmann::json::object()).status, 200);
    ASSERT_EQ(offline("manaus-2", 10.0, "01", madeWhileOpen).status, 200);     // arrives after the closing
    ASSERT_EQ(offline("manaus-depois", 5.0, "01", tillTime(1)).status, 200);   // made after it
    EXPECT_EQ(totals(), (std::map<std::string, double>{{"01", 34.95}, {"03", 3.5}}));
}

TEST_F(CashOfflineRoutes, TheChangeFundOpensASessionOnlineOrOfflineAndAnOlderPacketKeepsIt)
{
    const std::string open = "FechamentoCaixaAbrirCaixa/" + std::to_string(demo_.userRef) + "/" +
                             std::to_string(demo_.companyRef) + "/";
    // Online: the body's amount, refused unless it is an amount of 0 or more.
    for (const nlohmann::json& wrong : {nlohmann::json{{"valorAbertura", -0.01}}, nlohmann::json{{"valorAbertura", "100"}},
                                        nlohmann::json{{"valorAbertura", 1e300}}}) {
        Answer a = put(open + "02", wrong);
        EXPECT_EQ(a.status, 400) << wrong.dump();
        EXPECT_NE(a.text().find("Valor de abertura"), std::string::npos) << a.text();
    }
    EXPECT_EQ(rows("FechamentoCaixa"), 0u);
    ASSERT_EQ(put(open + "02", nlohmann::json{{"valorAbertura", 100.0}}).status, 200);
    // Offline: the packet's amount; a packet of an older point of sale, without it, keeps it.
    nlohmann::json p = packet();
    p["valorAbertura"] = 80.5;
    Answer first = post(route_, p);
    ASSERT_EQ(first.status, 200) << first.text();
    const std::int64_t ref = first.json()["referencia"].get<std::int64_t>();
    nlohmann::json older = packet(ref);
    older.erase("valorAbertura");
    ASSERT_EQ(post(route_, older).status, 200);
    std::map<std::string, double> amounts;
    for (const auto& s : get("FechamentoCaixaBuscarCaixa/usuario=" + std::to_string(demo_.userRef) + "&aberto=S").json())
        amounts[s["numeroCaixa"].get<std::string>()] = s["valorAbertura"].get<double>();
    EXPECT_EQ(amounts, (std::map<std::string, double>{{"01", 80.5}, {"02", 100.0}}));
}

TEST_F(CashOfflineRoutes, AMalformedPacketIsRefusedNamingTheMemberAndNothingIsStored)
{
    const std::pair<const char*, nlohmann::json> cases[] = {
        {"usuarioRef", nullptr}, {"usuarioRef", "x1"}, {"itensJson", "{"}, {"movimentosJson", "[1]"},
        {"dataHoraAbertura", "ontem"}, {"aberto", "T"}, {"numeroMaquina", 5},
        {"valorAbertura", -0.01}, {"valorAbertura", "100,00"}, {"valorAbertura", 1e300}};
    for (const auto& [member, value] : cases) {
        nlohmann::json p = packet();
        if (value.is_null())
            p.erase(member);
        else
            p[member] = value;
        Answer a = post(route_, p);
        EXPECT_EQ(a.status, 400) << member;
        EXPECT_NE(a.text().find(member), std::string::npos) << a.text();
    }
    nlohmann::json other = packet();
    other["refCliente"] = demo_.companyRef + 1;
    EXPECT_EQ(post(route_, other).status, 403);
    EXPECT_EQ(post("SincronizarFechamentoCaixaOffline/" + std::to_string(demo_.companyRef + 1), packet()).status, 403);
    EXPECT_EQ(rows("FechamentoCaixa"), 0u);
    EXPECT_EQ(rows("Registro_Caixa"), 0u);
}

TEST_F(CashOfflineRoutes, AnNFCeIsImportedOncePerKeyAndItsLastNumberIsKnown)
{
    nlohmann::json sale = {{"chaveVenda", "v-9"}, {"baseDadosCliente", 0}};
    sale["listaClassregistro"] = nlohmann::json::array(
        {{{"referencia", 0}, {"numeroParcela", 1}, {"valor", 12.0}, {"tipoRegistro", "C"}, {"modeloRegistro", "IT"},
          {"empresa_Ref", "9"}, {"vencimento", "2026-12-17T00:00:00.000Z"}}});
    sale["listaClassRNotaFiscal"] = nlohmann::json::array({{{"modelo", "65"}}});
    const std::string key(44, '3');
    nlohmann::json pkg = {{"idLocal", "1000000001"}, {"refCliente", demo_.companyRef}, {"chave", key},
                          {"numero", 41}, {"serie", "2"}, {"statusFiscal", "Autorizada"},
                          {"registroCompletoJson", sale.dump()}, {"logJson", R"([{"Mensagem":"ok","cStat":100}])"},
                          {"repositorioJson", ""}, {"xmlNFCe", "<nfeProc/>"}, {"Modelo", "65"}};
    const std::string route = "ImportarNFCeOffline/" + std::to_string(demo_.companyRef);
    Answer a = post(route, pkg);
    ASSERT_EQ(a.status, 200) << a.text();
    EXPECT_EQ(post(route, pkg).text(), a.text());
    EXPECT_EQ(rows("notafiscal"), 1u);
    EXPECT_EQ(rows("LogNFe"), 1u);
    EXPECT_EQ(rows("repositorioxml"), 1u);
    EXPECT_EQ(get("UltimaSequenciaNFCe/2/65/" + std::to_string(demo_.companyRef), "Rel").text(), "\"41\"");
    EXPECT_EQ(get("UltimaSequenciaNFCe/3/65/" + std::to_string(demo_.companyRef), "Rel").text(), "\"0\"");
    pkg["chave"] = "123";
    EXPECT_EQ(post(route, pkg).status, 400);
    pkg["chave"] = std::string(44, '4');
    pkg["Modelo"] = "55";
    EXPECT_NE(post(route, pkg).text().find("modelo"), std::string::npos);
    EXPECT_EQ(rows("notafiscal"), 1u);
}

// Each payment is counted in the session open where and when it was made: a receivable and a
// return's refund settled through the execution while the drawer is open are its takings; a
// slip of a sale of a closed session paid in a later one is the later one's; a gathering of two
// slips into one bill moves no money; what a session counted stays as it was when it closed,
// and a payment undone while its session is open leaves it.
TEST_F(CashOfflineRoutes, EachPaymentCountsInTheSessionOpenWhereAndWhenItWasMade)
{
    const std::string user = std::to_string(demo_.userRef), company = std::to_string(demo_.companyRef);
    Author a;
    a.company = demo_.companyRef;
    a.user = demo_.userRef;
    const std::int64_t dinheiro = server_->records().insert(
        a, *findTable("tipodocumento"),
        {{"descricao", "Dinheiro"}, {"forma_Pgto_NFe", "01"}, {"creditoDebito", "Ambos"}, {"status", "Ativo"}});
    const std::int64_t boleto = server_->records().insert(
        a, *findTable("tipodocumento"), {{"descricao", "Boleto"}, {"forma_Pgto_NFe", "15"}, {"creditoDebito", "Ambos"}, {"status", "Ativo"}});
    const std::int64_t cliente = server_->records().insert(a, *findTable("empresa"), {{"razaoSocial", "MARIA"}, {"status", "Ativo"}});
    // A record saved as the records screen saves it (a sale made "VENDA" is settled in the forms
    // paid at the counter as it is saved); its installments' references.
    auto registro = [&](const std::string& key, const char* tipo, const char* modelo, const char* origem,
                        std::vector<std::pair<double, std::int64_t>> parcelas) {
        nlohmann::json r = {{"chaveVenda", key}, {"baseDadosCliente", 0}};
        r["listaClassregistro"] = nlohmann::json::array();
        int n = 0;
        for (const auto& [valor, forma] : parcelas)
            r["listaClassregistro"].push_back(
                {{"referencia", 0}, {"numeroParcela", ++n}, {"valor", valor}, {"valorOriginal", valor}, {"valorTotal", valor},
                 {"tipoRegistro", tipo}, {"modeloRegistro", modelo}, {"origem", origem}, {"caixa_NFCe", ""},
                 {"empresa_Ref", cliente}, {"tipoDocumento_Ref", forma}, {"tipoDocumento_Desc", forma == dinheiro ? "Dinheiro" : "Boleto"},
                 {"executado", "Não"}, {"vencimento", "2027-01-20T00:00:00.000Z"}, {"status", "Ativo"}});
        Answer ans = put("RegistroCompleto", r);
        EXPECT_EQ(ans.status, 200) << ans.text();
        std::vector<std::int64_t> refs;
        for (const auto& row : get("registro/excluido=false&").json())
            if (row.value("tipoRegistro", "") == tipo && row.value("modeloRegistro", "") == modelo)
                refs.push_back(row["referencia"].get<std::int64_t>());
        std::sort(refs.begin(), refs.end());
        return std::vector<std::int64_t>(refs.end() - static_cast<long>(parcelas.size()), refs.end());
    };
    auto pagar = [&](std::int64_t parcela, double valor) {
        Answer ans = post("ExecucaoPagamento", {{"referencia", parcela}, {"executado", "Sim"}, {"valor", valor}, {"juros", 0.0},
                                                {"desconto", 0.0}, {"valorTotal", valor}, {"tipoDocumento_Ref", dinheiro},
                                                {"tipoDocumento_Desc", "Dinheiro"}});
        EXPECT_EQ(ans.status, 200) << ans.text();
    };
    auto recuperar = [&](std::int64_t parcela) {
        Answer ans = post("ExecucaoPagamento", {{"referencia", parcela}, {"executado", "Não"}});
        EXPECT_EQ(ans.status, 200) << ans.text();
    };
    // Received and paid of each session, by its reference.
    auto caixas = [&] {
        std::map<std::int64_t, std::pair<Currency, Currency>> out;
        for (const auto& s : get("FechamentoCaixaBuscarCaixa/usuario=" + user).json()) {
            auto& [recebido, pago] = out[s["referencia"].get<std::int64_t>()];
            const Currency valor = Currency::fromDouble(s["totalTipo"].get<double>());
            if (s["tipoRegistro"] == "C") recebido += valor;
            if (s["tipoRegistro"] == "D") pago += valor;
        }
        return out;
    };
    // The reference of an answer "{id:<n>}".
    auto id = [](const std::string& text) {
        const auto at = text.find("id:");
        return at == std::string::npos ? std::int64_t{0} : std::atoll(text.c_str() + at + 3);
    };
    auto abrir = [&] {
        Answer ans = put("FechamentoCaixaAbrirCaixa/" + user + "/" + company + "/XXX", nlohmann::json{{"valorAbertura", 100.0}});
        EXPECT_EQ(ans.status, 200) << ans.text();
        return id(ans.text());
    };
    auto fechar = [&] { EXPECT_EQ(post("FechamentoCaixaFecharCaixa/" + user + "/" + company + "/XXX", nlohmann::json::object()).status, 200); };

    // Saved before any drawer was open: a sale on a slip, a customer's return owed in cash.
    const auto receber = registro("venda-antes", "C", "IT", "DESKTOP", {{49.90, dinheiro}});
    const auto devolucao = registro("devolucao", "D", "DV", "DESKTOP", {{24.95, dinheiro}});
    const std::int64_t primeiro = abrir();
    pagar(receber[0], 49.90);
    pagar(devolucao[0], 24.95);
    EXPECT_EQ(caixas()[primeiro], std::make_pair(Currency::parse("49.90"), Currency::parse("24.95")));
    // A sale of 60,00 in cash and 40,00 on a slip, two more on slips.
    const auto venda = registro("venda-mista", "C", "IT", "VENDA", {{60.00, dinheiro}, {40.00, boleto}});
    const auto outra = registro("venda-prazo-1", "C", "IT", "VENDA", {{25.00, boleto}});
    const auto terceira = registro("venda-prazo-2", "C", "IT", "VENDA", {{40.00, boleto}});
    // A payment undone while the drawer is open leaves it; paid again, it counts once.
    recuperar(receber[0]);
    EXPECT_EQ(caixas()[primeiro], std::make_pair(Currency::parse("60.00"), Currency::parse("24.95")));
    pagar(receber[0], 49.90);
    const auto fechado = std::make_pair(Currency::parse("109.90"), Currency::parse("24.95"));
    EXPECT_EQ(caixas()[primeiro], fechado);
    fechar();
    EXPECT_EQ(caixas()[primeiro], fechado);

    // The next session: the slip paid in cash is its; the other two gathered into one bill move
    // nothing; undoing a payment of the closed session changes neither.
    const std::int64_t segundo = abrir();
    ASSERT_GT(primeiro, 0);
    ASSERT_NE(segundo, primeiro);
    pagar(venda[1], 40.00);
    nlohmann::json juntar = {{"vencimento", "2027-02-10T00:00:00.000Z"}, {"tipoDocumento_Ref", boleto}, {"valorTotal", 65.0},
                             {"listaClassExecucaoPagamentoItem",
                              {{"ownsObjects", true}, {"listHelper", {{{"registro_Ref", outra[0]}}, {{"registro_Ref", terceira[0]}}}}}}};
    Answer junta = post("FechamentoConta", juntar);
    ASSERT_EQ(junta.status, 200) << junta.text();
    recuperar(receber[0]);
    auto agora = caixas();
    EXPECT_EQ(agora[primeiro], fechado);
    EXPECT_EQ(agora[segundo], std::make_pair(Currency::parse("40.00"), Currency()));
    // The gathered bill paid in cash is money in the drawer.
    const std::int64_t conta = id(junta.text());
    ASSERT_GT(conta, 0) << junta.text();
    pagar(conta, 65.00);
    fechar();
    agora = caixas();
    EXPECT_EQ(agora[primeiro], fechado);
    EXPECT_EQ(agora[segundo], std::make_pair(Currency::parse("105.00"), Currency()));
    // Paid again with no drawer open, it is in no session.
    pagar(receber[0], 49.90);
    EXPECT_EQ(caixas(), agora);
}

} // namespace
} // namespace qv::server::testing
