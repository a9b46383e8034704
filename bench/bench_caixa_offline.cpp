// Offline cash session: registering a session with 2,000 linked sales and 500 withdrawals (its
// packet built from the local rows and queued, one durable transaction) against a plain select of
// the same rows written as JSON into the base in one equally durable transaction. Counters:
// "ms_registro" per registration and "ratio" = registration time / plain time.
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "sqlite_db.h"
#include "uEspelhoLocal.h"
#include "uFilaFechamentoCaixaOffline.h"

namespace {

constexpr int kVendas = 2000, kMovimentos = 500;

std::filesystem::path arquivo(const char* nome)
{
    return std::filesystem::temp_directory_path() / (std::string("bench_caixa_offline_") + nome + ".db");
}

TFechamentoCaixaOfflineSync::TAmbiente ambiente()
{
    TFechamentoCaixaOfflineSync::TAmbiente a;
    a.Agora = [] { return qv::encodeDate(2026, 3, 10) + 0.9; };
    a.ServidorOnline = [](std::int32_t) { return false; };
    a.Enviar = [](const std::string&, const std::string&) { return TRespostaEnvioCaixa{}; };
    return a;
}

// A base with one open session, its linked sales and its movements.
qv::SqliteDatabase novaBase(const char* nome)
{
    // WAL mode keeps companion files beside the database. All three go, since a log left by an
    // earlier run must not meet a newly created base. Removing a file that isn't there is no
    // error.
    for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(arquivo(nome).string() + s);
    qv::SqliteDatabase db(arquivo(nome));
    db.enableWal();
    // In WAL mode FULL syncs the log on every commit, which is the durable cost both benchmarks
    // have to pay. A weaker level on either side would make the ratio meaningless.
    db.execute("PRAGMA synchronous = FULL");
    // The file is new and this function issues no CREATE TABLE, so keep this construction ahead of
    // the prepares below: SQLite refuses to prepare an insert into a missing table.
    TFechamentoCaixaOfflineSync fila(db, ambiente());
    const TDateTime abertura = qv::encodeDate(2026, 3, 10) + 0.3;
    // One transaction holds all 6,501 inserts (1 session, 3 x 2,000 for the sales, 500 movements).
    // Committed one by one they would each wait for a sync.
    qv::SqliteTransaction tx(db);
    auto s = db.prepare("INSERT INTO TabelaDef_32 (Referencia, Aberto, Usuario_Ref, DataHoraAbertura, Status, UltimaAlteracao,"
                        " NumeroCaixa, NumeroMaquina) VALUES (1, 'S', 5, ?, 'Ativo', ?, '01', 'PDV-1')");
    s.bindAll(TextoMomento(abertura), TextoMomento(abertura));
    s.execute();
    auto r = db.prepare("INSERT INTO TabelaDef_18 (Referencia, ReferenciaLogin, ReferenciaLocal, DataCadastro, Documento, Valor)"
                        " VALUES (?, 77, ?, ?, ?, ?)");
    auto c = db.prepare("INSERT INTO TabelaDef_56 (Referencia, Registro_Ref) VALUES (?, ?)");
    auto i = db.prepare("INSERT INTO TabelaDef_33 (Referencia, FechamentoCaixa_Ref, Cpr_Ref, Status, UltimaAlteracao)"
                        " VALUES (?, 1, ?, 'Ativo', ?)");
    // Each sale is three rows sharing one number, from 1000000001 for k = 0 up to 1000002000.
    // TabelaDef_33 points to session 1 and, through Cpr_Ref, to TabelaDef_56, whose Registro_Ref
    // leads to TabelaDef_18. The baseline's joins follow the same chain, so a break in it would
    // silently shrink the selected set.
    for (int k = 0; k < kVendas; ++k) {
        const std::int64_t ref = 1000000001 + k;
        // SQLite rejects binding to a statement that has been stepped and not reset, so each pass
        // resets first; on the first pass this changes nothing.
        r.reset();
        r.bindAll(ref, ref, TextoMomento(abertura + k / 86400.0), "NFC-" + std::to_string(k), 10.5 + k);
        r.execute();
        c.reset();
        c.bindAll(ref, ref);
        c.execute();
        i.reset();
        i.bindAll(ref, ref, TextoMomento(abertura));
        i.execute();
    }
    auto m = db.prepare("INSERT INTO TabelaDef_104 (Referencia, Descricao, Valor, Caixa_NFCe, Usuario_Ref, UltimaAlteracao,"
                        " DataCadastro, Status, Obs) VALUES (?, 'Sangria', ?, '01', 5, ?, ?, 'Ativo', '')");
    for (int k = 0; k < kMovimentos; ++k) {
        m.reset();
        // Withdrawals are negative, from -1 to -500, and one second apart. They carry no session
        // number, only user 5 and register '01', which is why the baseline selects them by user.
        m.bindAll(1000000001 + k, -1.0 - k, TextoMomento(abertura + k / 86400.0), TextoMomento(abertura + k / 86400.0));
        m.execute();
    }
    tx.commit();
    return db;
}

// Seconds per iteration of the plain select, left here for BM_RegistrarSessao to divide by. It
// stays 0 when a filter runs only the registration, and the ratio is then not reported.
double tempoBase = 0;

void BM_SelecaoComoJson(benchmark::State& state)
{
    auto db = novaBase("crua");
    db.execute("CREATE TABLE IF NOT EXISTS Saida (Id INTEGER PRIMARY KEY, Texto TEXT)");
    double total = 0;
    for (auto _ : state) {
        // The clock starts before the transaction opens, so preparing the statements and the
        // synced commit are counted, as they are inside the registration call.
        auto t0 = std::chrono::steady_clock::now();
        qv::SqliteTransaction tx(db);
        nlohmann::json itens = nlohmann::json::array(), movs = nlohmann::json::array();
        auto st = db.prepare("SELECT I.Referencia, I.Cpr_Ref, C.Registro_Ref, R.ReferenciaLogin, R.ReferenciaLocal,"
                             " R.DataCadastro, R.Documento, R.Valor, I.Status FROM TabelaDef_33 I"
                             " JOIN TabelaDef_56 C ON C.Referencia = I.Cpr_Ref JOIN TabelaDef_18 R ON R.Referencia = C.Registro_Ref"
                             " WHERE I.FechamentoCaixa_Ref = 1");
        while (st.step())
            itens.push_back({st.columnInt64(0), st.columnInt64(1), st.columnInt64(2), st.columnInt64(3), st.columnInt64(4),
                             st.columnText(5), st.columnText(6), st.columnDouble(7), st.columnText(8)});
        auto sm = db.prepare("SELECT Referencia, Descricao, Caixa_NFCe, Valor, Usuario_Ref, DataCadastro, UltimaAlteracao,"
                             " Status, Obs FROM TabelaDef_104 WHERE Usuario_Ref = 5");
        while (sm.step())
            movs.push_back({sm.columnInt64(0), sm.columnText(1), sm.columnText(2), sm.columnDouble(3), sm.columnInt64(4),
                            sm.columnText(5), sm.columnText(6), sm.columnText(7), sm.columnText(8)});
        // The fixed Id 1 with OR REPLACE keeps the table at one row, so later iterations don't
        // write into a growing table.
        auto ins = db.prepare("INSERT OR REPLACE INTO Saida (Id, Texto) VALUES (1, ?)");
        ins.bind(1, nlohmann::json{{"i", itens}, {"m", movs}}.dump());
        ins.execute();
        tx.commit();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    tempoBase = total / static_cast<double>(state.iterations());
    state.counters["ms_registro"] = tempoBase * 1000;
}

void BM_RegistrarSessao(benchmark::State& state)
{
    auto db = novaBase("fila");
    TFechamentoCaixaOfflineSync fila(db, ambiente());
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::string erro;
        if (!fila.RegistrarEstadoLocal(1, 1, erro)) state.SkipWithError(erro.c_str());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double tempo = total / static_cast<double>(state.iterations());
    state.counters["ms_registro"] = tempo * 1000;
    if (tempoBase > 0) state.counters["ratio"] = tempo / tempoBase;
}

} // namespace

// Benchmarks run in registration order by default, and the baseline has to come first because the
// second one reads tempoBase.
BENCHMARK(BM_SelecaoComoJson)->Unit(benchmark::kMillisecond)->MinTime(TempoMinimo(1.0));
BENCHMARK(BM_RegistrarSessao)->Unit(benchmark::kMillisecond)->MinTime(TempoMinimo(1.0));
BENCHMARK_MAIN();
