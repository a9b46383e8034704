// Mirror upsert: rows per second of the page upsert (one transaction and one prepared statement
// per page of 500, new and changed rows mixed) for 100,000 product rows of 108 columns, against
// a plain bulk insert of the same rows in one transaction. The counter "ratio" is
// upsert time / bulk-insert time.
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "sqlite_db.h"
#include "uDefBancoDados.h"
#include "uDefinirCampoMemTable.h"
#include "uEspelhoLocal.h"

namespace {

// The insert benchmark spells the table name out as TabelaDef_17, so a change here must be made
// there too.
constexpr std::int32_t kProduto = 17;
// Should stay a multiple of kPagina, as both values given are: paginas() fills whole pages, while
// the row rates count kLinhas.
const int kLinhas = Tamanho(100000, 1000);
constexpr int kPagina = 500;

// Pages of synthetic product rows: every other page repeats references already loaded
// (changed rows), the others bring new ones.
std::vector<std::unique_ptr<qv::MemTable>> paginas()
{
    std::vector<std::unique_ptr<qv::MemTable>> r;
    // A fixed seed gives the same rows on every run, so times can be compared between runs.
    std::mt19937 rng(7);
    // The next unused reference; everything below it has already been handed out.
    std::int64_t proxima = 1;
    for (int feitas = 0; feitas < kLinhas; feitas += kPagina) {
        auto t = std::make_unique<qv::MemTable>();
        std::vector<std::string> msgs;
        DefinirCampoMemTable(kProduto, *t, msgs);
        t->open();
        // Page 0 brings new rows, page 1 repeats, page 2 is new again. The first page has to be
        // new, since the repeats draw from references already given and the modulo below would
        // otherwise divide by zero.
        const bool alteradas = (feitas / kPagina) % 2 == 1;
        for (int i = 0; i < kPagina; ++i) {
            t->append();
            // On page 1 proxima is 501, so the draw is 1 + rng() % 500, a reference from 1 to 500.
            // The same one can come up twice within a page.
            std::int64_t ref = alteradas ? 1 + static_cast<std::int64_t>(rng() % static_cast<unsigned>(proxima - 1)) : proxima++;
            for (int c = 0; c < t->fieldCount(); ++c) {
                switch (t->fieldDef(c).type) {
                case qv::FieldType::Integer: t->setValue(c, qv::Value::integer(static_cast<std::int64_t>(rng() % 1000))); break;
                case qv::FieldType::Money: t->setValue(c, qv::Value::money(Currency::fromDouble((rng() % 100000) / 100.0))); break;
                case qv::FieldType::Double: t->setValue(c, qv::Value::number((rng() % 100000) / 7.0)); break;
                case qv::FieldType::Boolean: t->setValue(c, qv::Value::boolean(rng() % 2)); break;
                case qv::FieldType::DateTime: t->setValue(c, qv::Value::dateTime(45000.0 + (rng() % 1000) / 10.0)); break;
                // Left unset; the plain insert binds null for these columns.
                case qv::FieldType::Blob: break;
                default: t->setValue(c, qv::Value::text(std::string("Texto ").append(std::to_string(rng() % 100000)))); break;
                }
            }
            // The loop above put a random value in this field too, so the real reference must be
            // written after it and before post().
            t->field("Referencia").setAsInteger(ref);
            t->post();
        }
        r.push_back(std::move(t));
    }
    return r;
}

// Both benchmarks read the same pages, built once and outside the timed spans. The const covers
// the vector and its pointers, not the tables: reading rows still moves each table's cursor.
const std::vector<std::unique_ptr<qv::MemTable>>& dados()
{
    static auto p = paginas();
    return p;
}

std::filesystem::path arquivo(const char* nome)
{
    return std::filesystem::temp_directory_path() / (std::string("bench_espelho_") + nome + ".db");
}

// An empty database for each iteration. The -wal and -shm companions go too, because a log left by
// an earlier run must not be paired with the new file. The caller's previous database is closed at
// the end of its loop body, before this runs again.
qv::SqliteDatabase novaBase(const char* nome)
{
    std::filesystem::remove(arquivo(nome));
    std::filesystem::remove(arquivo(nome).string() + "-wal");
    std::filesystem::remove(arquivo(nome).string() + "-shm");
    qv::SqliteDatabase db(arquivo(nome));
    db.enableWal();
    return db;
}

// Wall-clock seconds of the latest iteration, overwritten rather than summed, so the ratio
// compares the last pass of each benchmark.
double tempoInsercao = 0, tempoUpsert = 0;

void BM_InsercaoEmMassa(benchmark::State& state)
{
    const auto& p = dados();
    for (auto _ : state) {
        state.PauseTiming();
        auto db = novaBase("insercao");
        TEspelhoLocal e(db);
        e.Mensagem = [](const std::string&, const std::vector<std::string>&) {};
        // The table comes from the mirror's own SQL, so both benchmarks write the same columns.
        std::string create = e.SqlCriarTabela(kProduto);
        db.execute(create.c_str());
        // The same columns, one plain INSERT for every row, in one transaction.
        std::vector<std::string> cols;
        {
            // Column 1 of table_info is the column name. The inner block ends the statement before
            // the transaction starts.
            auto st = db.prepare("PRAGMA table_info(\"TabelaDef_17\")");
            while (st.step()) cols.push_back(st.columnText(1));
        }
        std::string sql = "INSERT INTO \"TabelaDef_17\" (";
        std::string vals;
        // For columns a and b this builds ("a", "b") VALUES (?, ?), with placeholders in the same
        // order as cols.
        for (std::size_t i = 0; i < cols.size(); ++i) {
            sql += (i ? ", " : "") + qv::quoteIdentifier(cols[i]);
            vals += i ? ", ?" : "?";
        }
        sql += ") VALUES (" + vals + ")";
        std::vector<int> origem;
        // Looks up each column's field once instead of once per row. The first page can stand for
        // all of them because every page gets its fields from the same definition; each column
        // must have a field of the same name.
        for (const auto& c : cols) origem.push_back(p[0]->fieldIndex(c));
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        // A single commit covers all the pages, whereas the upsert commits once per page.
        // Preparing the statement is part of the measured time.
        qv::SqliteTransaction tx(db);
        auto st = db.prepare(sql);
        for (const auto& pg : p) {
            // Records are counted from 1, and so are the bound parameters below.
            for (int r = 1; r <= pg->recordCount(); ++r) {
                pg->moveTo(r);
                // SQLite refuses new bindings on a statement that has been stepped and not reset.
                st.reset();
                for (std::size_t i = 0; i < cols.size(); ++i) {
                    qv::Value v = pg->value(origem[i]);
                    // Each type is bound in its own form: money as a floating-point number, dates
                    // as the text TextoMomento makes.
                    switch (pg->fieldDef(origem[i]).type) {
                    case qv::FieldType::Integer: st.bind(static_cast<int>(i + 1), v.asInteger()); break;
                    case qv::FieldType::Money: st.bind(static_cast<int>(i + 1), v.asCurrency().toDouble()); break;
                    case qv::FieldType::Double: st.bind(static_cast<int>(i + 1), v.asDouble()); break;
                    case qv::FieldType::Boolean: st.bind(static_cast<int>(i + 1), v.asBoolean()); break;
                    case qv::FieldType::DateTime: st.bind(static_cast<int>(i + 1), TextoMomento(v.asDateTime())); break;
                    case qv::FieldType::Blob: st.bind(static_cast<int>(i + 1), nullptr); break;
                    default: st.bind(static_cast<int>(i + 1), v.asString()); break;
                    }
                }
                st.execute();
            }
        }
        tx.commit();
        // Taken after the commit, so the cost of writing the transaction is included.
        tempoInsercao = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // The library divides this by its own measured time, which is CPU time by default, so it need
    // not agree with tempoInsercao.
    state.counters["linhas_s"] = benchmark::Counter(double(kLinhas) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_UpsertDoEspelho(benchmark::State& state)
{
    const auto& p = dados();
    for (auto _ : state) {
        state.PauseTiming();
        auto db = novaBase("upsert");
        TEspelhoLocal e(db);
        e.Mensagem = [](const std::string&, const std::vector<std::string>&) {};
        // A constant clock keeps the server time the same in every pass.
        e.RelogioServidor = [] { return 45000.0; };
        // Creates the table ahead of the clock, so the timed part holds just the page upserts.
        e.GarantirTabela(kProduto, "Descricao");
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        // Page order matters: the repeating pages count as changed rows because earlier pages
        // already stored their references. A result of 0 is treated as a page that was not
        // applied.
        for (const auto& pg : p)
            if (e.Sincronizar(*pg, kProduto, 0, true, false) == 0) state.SkipWithError("página não aplicada");
        tempoUpsert = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["linhas_s"] = benchmark::Counter(double(kLinhas) * state.iterations(), benchmark::Counter::kIsRate);
    // Left out when the insert benchmark was filtered away, since there is nothing to divide by.
    if (tempoInsercao > 0) state.counters["ratio"] = tempoUpsert / tempoInsercao;
}

} // namespace

// The insert comes first so that its time is ready when the upsert works out the ratio.
BENCHMARK(BM_InsercaoEmMassa)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(2));
BENCHMARK(BM_UpsertDoEspelho)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(2));
BENCHMARK_MAIN();
