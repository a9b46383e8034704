// The point of sale's first load of the local tables with 100,000 products on the in-process
// stand-in, into a fresh local base (all 34 steps, the products' read on the job thread with its
// batches applied on the user-interface thread), against its floor: one GET of the same product
// resource, its JSON parsed and the rows inserted by one bare prepared statement in one
// transaction. The counter "razao" is first-load time / floor time (goal: at most 2).
// A second benchmark reports one offline password check (slow by design: 100-300 ms).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <QApplication>
#include <QNetworkAccessManager>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "bench_qt_main.h"
#include "paths.h"
#include "product_routes.h"
#include "report_routes.h"
#include "server.h"
#include "shell_routes.h"
#include "sqlite_db.h"
#include "uBaseLocal.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uExibirMensagem.h"
#include "uHttpLocal.h"
#include "uIdentidadePrograma.h"
#include "uInstalarBaseLocal.h"
#include "uLocalTablesConfig.h"
#include "uPDVLoginBaseLocal.h"
#include "uTesteServidorLocal.h"

namespace {

// Used both to seed the server and to check, after each load, that every product arrived.
const int kProdutos = Tamanho(100000, 1000);

// The places override comes first so that it is destroyed last: the server keeps its data under
// that root. The session is a member because DefinirConfig receives its address, so it has to live
// as long as the environment.
struct Ambiente {
    qv::paths::ScopedPlacesOverride lugares;
    std::unique_ptr<qv::server::Server> servidor;
    std::unique_ptr<TDmPrincipal> principal;
    TConfigG sessao;
    qv::server::Credentials demo;
    Ambiente()
    {
        // QApplication keeps references to argc and argv, so they must outlive this constructor;
        // hence the statics.
        static int argc = 1;
        static char nome[] = "bench_primeira_carga";
        static char* argv[] = {nome, nullptr};
        // Qt reads the platform when the application object is built, so this must come before it.
        // A value already set in the environment wins.
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Deliberately left without an owner: it lives until the process ends, past the
        // destruction of the static environment.
        new QApplication(argc, argv);
        TExibirMensagem::DefinirApresentador(std::make_shared<TApresentadorGravador>());
        DefinirIdentidadePrograma({"Caixora", "Caixora PDV"});
        servidor = ServidorTeste(lugares.root() / "servidor");
        qv::server::registerShellRoutes(*servidor);
        qv::server::registerProductRoutes(*servidor);
        qv::server::registerReportRoutes(*servidor);
        servidor->start();
        demo = servidor->demoCredentials();
        qv::server::Author a;
        a.company = demo.companyRef;
        a.user = demo.userRef;
        const auto* produto = qv::server::findTable("produto");
        // One batch for all the products, instead of a separate store operation committed for
        // each.
        servidor->records().batch([&] {
            // Product 1 gets bar code 7890000000001, price 1.1 and stock 1; product 1000 gets
            // price 1.0 and stock 0. Bar codes are distinct, and their base needs a 64-bit
            // literal.
            for (int i = 1; i <= kProdutos; ++i)
                servidor->records().insert(a, *produto,
                                           {{"descricao", "Produto " + std::to_string(i)},
                                            {"codigoBarras", std::to_string(7890000000000LL + i)},
                                            {"preco", 1.0 + (i % 1000) / 10.0},
                                            {"estoque", i % 50},
                                            {"status", "Ativo"}});
        });
        principal = std::make_unique<TDmPrincipal>(ConfigServidorDe(*servidor));
        EntrarNaSessao(sessao, demo);
        sessao.DataBase = demo.userEmail;
        sessao.Senha = demo.userPassword;
        sessao.ReferenciaLogin = 1;
        // Handed over after the fields above are filled, so the program's code finds a complete
        // session.
        DefinirConfig(&sessao);
    }
    // A fresh local base of the company, installed as the program installs it.
    void baseNova()
    {
        // The order matters: the synchronization state is reset and the base uninstalled before
        // its files are deleted, and the new base is installed before its tables are created.
        TLocalTablesConfig::ReiniciarSincronizacao();
        DesinstalarBaseLocal();
        std::error_code ec;
        // SQLite's -wal and -shm companions go with the main file, since a leftover log must not
        // meet a new database. The error code keeps a missing file, as on the first run, from
        // throwing.
        for (const char* s : {"", "-wal", "-shm"})
            std::filesystem::remove(ArquivoBaseLocal(demo.companyRef).string() + s, ec);
        InstalarBaseLocal();
        principal->CriarBancoDadosLocal();
    }
};

Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

// Each iteration measures the floor and then the first load, each on its own new base, so neither
// finds rows left by the other.
void BM_PrimeiraCarga(benchmark::State& state)
{
    Ambiente& amb = ambiente();
    double total = 0, base = 0;
    std::int64_t linhas = 0;
    for (auto _ : state) {
        // The floor: the same product resource, parsed and inserted by a bare statement.
        {
            // Renewed before the clock starts. The CREATE TABLE below also depends on it, as it
            // would fail if "nu" were still there from the previous iteration.
            amb.baseNova();
            const auto inicio = std::chrono::steady_clock::now();
            QNetworkAccessManager rede;
            TRespostaHttp r = ExecutarRequisicao(rede, AcessoServidorLocal("Adm"), "GET",
                                                 "Produto/NaoApresentaMensagemErro=S&databasecliente=" +
                                                     std::to_string(amb.demo.companyRef) + "&versaodb=0&referencialogin=1&");
            const nlohmann::json j = nlohmann::json::parse(r.Conteudo);
            // Every member of the rows, as the mirror keeps every column.
            qv::SqliteDatabase& db = GetBaseLocal()->Conexao();
            std::vector<std::string> colunas;
            // The first row decides the columns, so the answer must hold at least one row. The
            // JSON library keeps keys sorted by name, and the first of them becomes the primary
            // key, so its values must not repeat.
            for (auto it = j.front().begin(); it != j.front().end(); ++it) colunas.push_back(it.key());
            std::string criar = "CREATE TABLE nu (", inserir = "INSERT INTO nu VALUES (";
            // Both statements are built in step, one placeholder per column: three columns give
            // "INSERT INTO nu VALUES (?,?,?)".
            for (std::size_t c = 0; c < colunas.size(); ++c) {
                criar += (c ? ", " : "") + qv::quoteIdentifier(colunas[c]) + (c == 0 ? " PRIMARY KEY" : "");
                inserir += c ? ",?" : "?";
            }
            db.execute((criar + ")").c_str());
            // Without an explicit transaction SQLite would commit every row on its own, and the
            // floor would measure commits instead of inserts.
            qv::SqliteTransaction tr(db);
            auto st = db.prepare(inserir + ")");
            for (const auto& o : j) {
                // A statement that has run must be reset before SQLite accepts new bindings.
                st.reset();
                for (std::size_t c = 0; c < colunas.size(); ++c) {
                    const auto v = o.find(colunas[c]);
                    // SQLite numbers its parameters from 1.
                    const int i = static_cast<int>(c + 1);
                    // A member missing from this row is stored as NULL, so values from the
                    // previous row do not linger. Integers are tested before numbers because
                    // is_number also accepts them, and a double would lose digits beyond 2^53.
                    // Arrays and objects fall through to the end and are kept as JSON text.
                    if (v == o.end() || v->is_null()) st.bind(i, nullptr);
                    else if (v->is_number_integer()) st.bind(i, v->get<std::int64_t>());
                    else if (v->is_number()) st.bind(i, v->get<double>());
                    else if (v->is_boolean()) st.bind(i, v->get<bool>());
                    else if (v->is_string()) st.bind(i, v->get_ref<const std::string&>());
                    else st.bind(i, v->dump());
                }
                st.execute();
            }
            // The commit is inside the measured time, since it is part of the cost of saving the
            // rows.
            tr.commit();
            base += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
            linhas = static_cast<std::int64_t>(j.size());
        }
        // The first load.
        amb.baseNova();
        const auto inicio = std::chrono::steady_clock::now();
        TLocalTablesConfig::IniciarSincronizacaoLeitura();
        // The wait's result is not looked at here; a load that did not finish shows up in the row
        // count below.
        EsperarAte([] { return !TLocalTablesConfig::SincronizacaoAtiva(); }, 600000);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        // Counted after the clock stops. Both sides must hold exactly kProdutos rows, otherwise
        // the ratio would compare different amounts of work.
        auto st = GetBaseLocal()->Conexao().prepare("SELECT COUNT(*) FROM TabelaDef_17");
        st.step();
        if (st.columnInt64(0) != kProdutos || linhas != kProdutos) state.SkipWithError("incomplete load");
    }
    // Both sums cover the same iterations, so their quotient equals that of the averages: 12 s
    // against 8 s gives 1.5.
    RegistrarRazao(state, "primeira_carga_s", total, "piso_s", base, "razao");
}

void BM_VerificacaoSenhaOffline(benchmark::State& state)
{
    ambiente();
    // Stored once, outside the loop, so the timing covers just the check. The login, number and
    // password must match those passed below.
    GravarIndiceLogin("bench", "1", 1, true, "", "", "senha de teste");
    std::string erro;
    for (auto _ : state)
        if (VerificarSenhaOffline("bench", 1, "senha de teste", erro) != TSenhaOffline::Aceita)
            state.SkipWithError("password refused");
}

} // namespace

// Wall time is reported because part of the load runs on another thread, whose work the main
// thread's CPU time would miss.
BENCHMARK(BM_PrimeiraCarga)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(2))->UseRealTime();
BENCHMARK(BM_VerificacaoSenhaOffline)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(3))->UseRealTime();
BENCHMARK_MAIN();
