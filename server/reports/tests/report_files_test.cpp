// Whose a made report is: its process's state (which names the file) and the file itself reach
// the user who asked for it, while that user may still have the report made, and nobody else of
// the company or of another company; a request naming another user's process is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base64.h"
#include "print_test_support.h"
#include "report_routes.h"
#include "row_access.h"
#include "server_fixture.h"
#include "table_info.h"

namespace qv::server::testing {
namespace {

::testing::Environment* const g_gui = ::testing::AddGlobalTestEnvironment(new printtest::GuiEnvironment);

constexpr const char* kMarca = "VENDA-DO-ADMINISTRADOR";

class ArquivosDosRelatorios : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        registerReportRoutes(*server_, ReportLimits{});
        const auto base = server_->filesDir() / "Relatorios" / "Vendas Listadas";
        std::ofstream(std::filesystem::path(base).replace_extension(".ini"))
            << "[Relatorio]\nReferencia=957\nDescricao=Vendas Listadas\nSessao=Relatorio\nSubSessao=Vendas\n"
            << "TabelasFiltro=registro R\n[Tabelas]\nregistro=R\n[ListaDB]\nDBRegistro=SELECT R.Descricao AS Descricao, "
               "R.Valor AS Valor FROM Registro R WHERE <where-registro>\n";
        std::ofstream(std::filesystem::path(base).replace_extension(".fr3")) << "{}";
        insert("Registro", {{"descricao", kMarca}, {"valor", 345}, {"tipoRegistro", "C"}, {"status", "Ativo"}});
    }

    Answer as(const Credentials& c, const std::string& method, const std::string& path, const std::string& body = "")
    {
        return call(method, "Rel", path, body, c.companyDatabase, c.token);
    }

    // A report asked for by `who` as the screens ask it: its process and the file's version.
    struct Made {
        std::string process, version;
    };
    Made made(const Credentials& who)
    {
        Answer p = as(who, "GET", "Processo/novoProcesso=S");
        EXPECT_EQ(p.status, 200) << p.body;
        Made m{std::to_string(p.json()[0].value("referencia", std::int64_t(0))), ""};
        m.version = "v" + m.process;
        EXPECT_EQ(request(who, m.process, m.version).status, 200);
        Answer state = as(who, "GET", "Processo/id=" + m.process);
        EXPECT_NE(state.body.find("Relatorio_9000957_" + m.version), std::string::npos) << state.body;
        return m;
    }
    Answer request(const Credentials& who, const std::string& process, const std::string& version)
    {
        const nlohmann::json body{{"referencia_Ref", 957},
                                  {"processo_Ref", std::stoll(process)},
                                  {"csv", true},
                                  {"versao", version},
                                  {"listaClassEmitirRelatorioTabela", {{{"tabela", "registro"}, {"filtro", "1=1"}}}}};
        return as(who, "POST", "EmitirRelatorio", body.dump());
    }
    Answer file(const Credentials& who, const Made& m, int segment = 1)
    {
        return as(who, "GET", "AtualizaArquivoParcial/RELATORIO/9000957/" + std::to_string(who.companyRef) + "/" + m.version +
                                  "/" + std::to_string(segment));
    }
    // The whole file, segment by segment (empty when one is refused).
    std::string whole(const Credentials& who, const Made& m)
    {
        std::string out;
        for (int n = 1; n < 100000; ++n) {
            Answer a = file(who, m, n);
            if (a.status != 200 || a.body.find("\"arquivo\"") == std::string::npos) return {};
            const nlohmann::json j = a.json();
            out += qv::base64Decode(j.value("arquivo", std::string()));
            if (j.value("segmento", 0) == 0) break;
        }
        return out;
    }
    void takeAway(const Credentials& who)
    {
        const TableInfo& rights = *findTable("permissao_usuario");
        const auto user = userByLogin(server_->records(), who.companyRef, who.userEmail);
        ASSERT_TRUE(user);
        Author admin;
        admin.company = who.companyRef;
        for (const nlohmann::json& row : liveRows(server_->records(), who.companyRef, rights,
                                                  {equalsInteger(dictionaryMember(rights, "Usuario_Ref"), integer(*user, "referencia"))}))
            server_->records().update(admin, rights, integer(row, "referencia"), {{"permissao_Consultar", false}});
    }
};

} // namespace

TEST_F(ArquivosDosRelatorios, AMadeReportAndItsProcessAreItsRequestersWhileItMayHaveItMade)
{
    const Credentials none = server_->addUser(demo_.companyRef, "sem.direitos@demo.local", "Sem direitos");
    const Credentials vendas = server_->addUser(demo_.companyRef, "vendas@demo.local", "Vendas");
    grantForm(vendas, "Registro", true, false, false, false);
    const Credentials other = server_->addCompany("Outra", "admin@outra.local");
    // The clerk without rights may not have it made.
    Answer p = as(none, "GET", "Processo/novoProcesso=S");
    ASSERT_EQ(p.status, 200) << p.body;
    EXPECT_EQ(request(none, std::to_string(p.json()[0].value("referencia", std::int64_t(0))), "x").status, 403);

    const Made adminMade = made(demo_);
    const Made vendasMade = made(vendas);
    struct Case {
        const char* who;
        const Credentials* caller;
        const Made* made;
    };
    const std::vector<Case> refused = {
        {"clerk without the right, the administrator's report", &none, &adminMade},
        {"clerk without the right, the sales clerk's report", &none, &vendasMade},
        {"sales clerk holding the right, the administrator's report", &vendas, &adminMade},
        {"administrator, the sales clerk's report", &demo_, &vendasMade},
        {"another company's administrator, the administrator's report", &other, &adminMade},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.who);
        Answer state = as(*c.caller, "GET", "Processo/id=" + c.made->process);
        EXPECT_EQ(state.text(), "\"Sem registros!\"") << state.body;
        Answer f = file(*c.caller, *c.made);
        EXPECT_EQ(f.body.find("\"arquivo\""), std::string::npos) << f.body.substr(0, 200);
        // Nor is another user's process taken over by a request of one's own.
        if (c.caller->companyRef == demo_.companyRef) {
            EXPECT_EQ(request(*c.caller, c.made->process, "w" + c.made->process).status, 400);
            EXPECT_NE(as(c.made == &adminMade ? demo_ : vendas, "GET", "Processo/id=" + c.made->process).body.find(c.made->version),
                      std::string::npos);
        }
    }
    // Each requester downloads its own file, with the sale in it.
    for (const auto& [who, m] : {std::pair<const Credentials*, const Made*>{&demo_, &adminMade}, {&vendas, &vendasMade}}) {
        EXPECT_NE(whole(*who, *m).find(kMarca), std::string::npos) << who->userEmail;
    }
    // Its right taken away, the sales clerk gets its own file no more.
    takeAway(vendas);
    EXPECT_EQ(file(vendas, vendasMade).text(), "\"Sem registros!\"");
}

} // namespace qv::server::testing
