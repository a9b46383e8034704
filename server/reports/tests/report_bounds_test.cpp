// A report definition of the shop's own that never ends, or grows without end, or calls what a
// report may not: the report is interrupted, its process names it and the bound, and the rest of
// the server answers meanwhile; reports in hand hold no more than their share of the workers; a
// stop interrupts a report that runs and ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base64.h"
#include "limite_espera.h"
#include "print_test_support.h"
#include "report_routes.h"
#include "server.h"
#include "server_fixture.h"
#include "table_info.h"

using namespace qv::server;
using namespace qv::server::testing;

namespace {

::testing::Environment* const g_gui = ::testing::AddGlobalTestEnvironment(new printtest::GuiEnvironment);

constexpr const char* kSemFim = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) AS Valor FROM c";

class LimitesDosRelatorios : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() / ("srv_relatorios_" + std::to_string(::getpid()) + "_" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        ServerOptions o;
        o.dataDir = dir_;
        o.port = 0;
        o.workerThreads = 8;
        o.log = [this](const std::string& text) {
            std::lock_guard g(logMutex_);
            log_ += text + "\n";
        };
        server_ = std::make_unique<Server>(o);
        ReportLimits limits;
        limits.time = std::chrono::seconds(30);
        limits.rows = 1000;
        limits.bytes = std::size_t(1) << 20;
        limits.atOnce = atOnce_;
        limits.clock = [this] { return start_ + std::chrono::seconds(elapsed_.load()); };
        inHand_ = registerReportRoutes(*server_, limits);
        server_->start();
        demo_ = server_->demoCredentials();
        Author a{demo_.companyRef, demo_.userRef, "admin", demo_.userEmail, ""};
        server_->records().insert(a, *findTable("Registro"),
                                  {{"descricao", "Venda balcão"}, {"valor", 10}, {"tipoRegistro", "C"}, {"status", "Ativo"}});
        define(951, "Sem Fim", kSemFim);
        define(952, "Sem Limite", "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x AS Valor FROM c");
        define(953, "Grande",
               "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT printf('%.*c', 100000, 'x') AS Descricao FROM c");
        define(954, "Tokenizador", "SELECT fts3_tokenizer('simple') AS Descricao");
        define(955, "Bolha", "SELECT length(randomblob(2000000000)) AS Valor");
        define(956, "Vendas Proprias",
               "SELECT coalesce(R.Descricao, '') AS Descricao, sum(R.Valor) AS Valor FROM Registro R WHERE <where-registro> "
               "GROUP BY R.Descricao");
    }
    void TearDown() override
    {
        server_.reset();
        std::filesystem::remove_all(dir_);
    }

    void define(int ref, const std::string& name, const std::string& query)
    {
        const auto base = server_->filesDir() / "Relatorios" / name;
        std::ofstream(std::filesystem::path(base).replace_extension(".ini"))
            << "[Relatorio]\nReferencia=" << ref << "\nDescricao=" << name << "\nSessao=Relatorio\nSubSessao=Vendas\n"
            << "TabelasFiltro=registro R\n[Tabelas]\nregistro=R\n[ListaDB]\nDBRegistro=" << query << "\n";
        std::ofstream(std::filesystem::path(base).replace_extension(".fr3")) << "{}";
    }

    Answer request(const std::string& method, const std::string& path, const std::string& body = "",
                   const Credentials* as = nullptr)
    {
        const Credentials& who = as ? *as : demo_;
        std::string r = method + " /api/Rel/" + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nAuthorization: Basic " +
                        qv::base64Encode(who.companyDatabase + ":" + who.token) + "\r\n";
        if (method != "GET") r += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
        return exchange(server_->port(), r + "\r\n" + body);
    }

    // A report asked as the screens ask it, in a new process: the process's key.
    std::int64_t newProcess(std::int32_t company = 0)
    {
        return server_->processes().startManual(company ? company : demo_.companyRef, "Relatório");
    }
    Answer gerar(int ref, std::int64_t process, const Credentials* as = nullptr)
    {
        std::string versao = std::to_string(process);
        versao.insert(versao.begin(), 'v');
        const nlohmann::json body{{"referencia_Ref", ref},
                                  {"processo_Ref", process},
                                  {"csv", true},
                                  {"versao", versao},
                                  {"listaClassEmitirRelatorioTabela", {{{"tabela", "registro"}, {"filtro", "1=1"}}}}};
        return request("POST", "EmitirRelatorio", body.dump(), as);
    }
    std::string content(std::int64_t process, std::int32_t company = 0)
    {
        auto row = server_->processes().row(company ? company : demo_.companyRef, process);
        return row ? row->value("conteudo", std::string()) : "";
    }
    std::string logText()
    {
        std::lock_guard g(logMutex_);
        return log_;
    }
    // Waits until `n` reports are in hand.
    void waitInHand(std::size_t n)
    {
        const auto limit = std::chrono::steady_clock::now() + qv::teste::kLimiteEspera;
        while (inHand_() < n && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
        ASSERT_EQ(inHand_(), n);
    }

    // Two reports of the demo user that never end, both in hand.
    struct DoisSemFim {
        std::int64_t p1 = 0, p2 = 0;
        std::future<Answer> primeiro, segundo;
    };
    DoisSemFim doisSemFim()
    {
        DoisSemFim d;
        d.p1 = newProcess();
        d.p2 = newProcess();
        d.primeiro = std::async(std::launch::async, [this, p = d.p1] { return gerar(951, p); });
        d.segundo = std::async(std::launch::async, [this, p = d.p2] { return gerar(951, p); });
        waitInHand(2);
        return d;
    }
    // The report's time passes (the clock is the test's) until both end, naming their bound.
    void passarOTempoAteTerminarem(DoisSemFim& d)
    {
        const auto limit = std::chrono::steady_clock::now() + qv::teste::kLimiteEspera;
        while ((d.primeiro.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready ||
                d.segundo.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) &&
               std::chrono::steady_clock::now() < limit)
            elapsed_ += 31;
        ASSERT_EQ(d.primeiro.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        ASSERT_EQ(d.segundo.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        EXPECT_EQ(d.primeiro.get().status, 200);
        EXPECT_EQ(d.segundo.get().status, 200);
        for (std::int64_t p : {d.p1, d.p2})
            EXPECT_EQ(content(p).rfind("ERRO: o relatório Sem Fim (consulta DBRegistro) passou de 30 segundos", 0), 0u) << content(p);
    }

    std::size_t atOnce_ = 2;   // the reports in hand at once
    std::filesystem::path dir_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::atomic<std::int64_t> elapsed_{0};
    std::unique_ptr<Server> server_;
    std::function<std::size_t()> inHand_;
    Credentials demo_;
    std::mutex logMutex_;
    std::string log_;
};

// Two reports that never end hold the report share; a third report is refused at once naming the
// share, the other routes answer; once the report's time is past, both end naming the report.
TEST_F(LimitesDosRelatorios, AReportThatNeverEndsIsInterruptedAtItsTimeAndHoldsOnlyItsShare)
{
    DoisSemFim dois = doisSemFim();
    const std::int64_t p3 = newProcess();
    const Answer terceiro = gerar(956, p3);
    EXPECT_EQ(terceiro.status, 503) << terceiro.body;
    EXPECT_NE(terceiro.body.find("relatórios demais sendo gerados ao mesmo tempo (2)"), std::string::npos) << terceiro.body;
    EXPECT_EQ(content(p3).rfind("ERRO: ", 0), 0u) << content(p3);
    EXPECT_EQ(request("GET", "produto/").status, 200);
    EXPECT_EQ(request("GET", "GerarRelatorio/").status, 200);
    passarOTempoAteTerminarem(dois);
    EXPECT_NE(logText().find("Relatório interrompido: o relatório Sem Fim"), std::string::npos) << logText();
    // The share is free again.
    const std::int64_t p4 = newProcess();
    EXPECT_EQ(gerar(956, p4).status, 200);
    EXPECT_EQ(content(p4).rfind("Relatório gerado", 0), 0u) << content(p4);
}

// What grows without end stops at its bound, and what a report may not call is refused; each
// process names the report and what stopped it, and the server goes on.
TEST_F(LimitesDosRelatorios, AReportThatGrowsOrCallsWhatItMayNotIsStoppedAndNamed)
{
    struct Caso {
        int ref;
        const char* inicio;
    } casos[] = {
        {952, "ERRO: o relatório Sem Limite (consulta DBRegistro) passou de 1.000 linhas"},
        {953, "ERRO: o relatório Grande (consulta DBRegistro) passou de 1 MB de dados"},
        {954, "ERRO: o relatório Tokenizador (consulta DBRegistro) chama a função fts3_tokenizer"},
        {955, "ERRO: o relatório Bolha (consulta DBRegistro) chama a função randomblob"},
        {956, "Relatório gerado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ref);
        const std::int64_t p = newProcess();
        EXPECT_EQ(gerar(c.ref, p).status, 200);
        EXPECT_EQ(content(p).rfind(c.inicio, 0), 0u) << content(p);
        EXPECT_EQ(request("GET", "produto/").status, 200);
    }
    EXPECT_EQ(elapsed_.load(), 0);   // none of them ended by its time
}

class RelatoriosLadoALado : public LimitesDosRelatorios {
protected:
    RelatoriosLadoALado() { atOnce_ = 8; }
};

// One user's reports that never end fill that user's share (two): a third of the same user is
// refused at once naming the share, while another user's report runs beside them and is made
// before they end; once their time passes, they end naming their bound.
TEST_F(RelatoriosLadoALado, AUsersQueuedReportsDoNotHoldAnotherUsersReport)
{
    DoisSemFim dois = doisSemFim();
    const std::int64_t p3 = newProcess();
    const Answer terceiro = gerar(956, p3);
    EXPECT_EQ(terceiro.status, 503) << terceiro.body;
    EXPECT_NE(terceiro.body.find("este usuário já tem 2 relatórios sendo gerados"), std::string::npos) << terceiro.body;
    EXPECT_EQ(content(p3).rfind("ERRO: ", 0), 0u) << content(p3);

    const Credentials outra = server_->addCompany("Outra", "outra@x");
    Author a{outra.companyRef, outra.userRef, "admin", outra.userEmail, ""};
    server_->records().insert(a, *findTable("Registro"),
                              {{"descricao", "Venda da outra"}, {"valor", 5}, {"tipoRegistro", "C"}, {"status", "Ativo"}});
    const std::int64_t p4 = newProcess(outra.companyRef);
    const Answer quarto = gerar(956, p4, &outra);
    EXPECT_EQ(quarto.status, 200) << quarto.body;
    EXPECT_EQ(content(p4, outra.companyRef).rfind("Relatório gerado", 0), 0u) << content(p4, outra.companyRef);
    EXPECT_EQ(dois.primeiro.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "made after the first user's ended";
    EXPECT_EQ(elapsed_.load(), 0);
    passarOTempoAteTerminarem(dois);
}

// A stop while a report's query runs interrupts it: the stop returns, the process says why, and
// the log says the server stopped with a request in hand.
TEST_F(LimitesDosRelatorios, AStopInterruptsAReportThatRuns)
{
    const std::int64_t p = newProcess();
    auto relatorio = std::async(std::launch::async, [&] { return gerar(951, p); });
    waitInHand(1);
    auto parada = std::async(std::launch::async, [&] { server_->stop(); });
    ASSERT_EQ(parada.wait_for(qv::teste::kLimiteEspera), std::future_status::ready);
    ASSERT_EQ(relatorio.wait_for(qv::teste::kLimiteEspera), std::future_status::ready);
    EXPECT_NE(content(p).find("servidor está sendo encerrado"), std::string::npos) << content(p);
    EXPECT_EQ(content(p).rfind("ERRO: ", 0), 0u) << content(p);
    EXPECT_NE(logText().find("Encerrando com 1 requisição"), std::string::npos) << logText();
    EXPECT_NE(logText().find("Servidor encerrado"), std::string::npos) << logText();
}

} // namespace
