// A busy shop's history in the stand-in server: 100,000 products and 20,000 customers, and per
// month 25,000 sale records (two instalments and three items each) and 12,500 invoices, written
// straight into the store's SQLite table in its own format (a JSON text per row). The store is
// filled twice, with one month and with twelve (a year: 300,000 records, 600,000 instalment rows,
// 900,000 items, 150,000 invoices), and each time what a user waits for is asked over HTTP as the
// screens ask it:
//   - the records list and the invoice list, first page of the last month;
//   - a search of the records by customer;
//   - the start page's sums of the last month;
//   - the point of sale's first read of the products.
// Each against its floor in the same run: the bare SQL read of the same rows (by their keys from a
// second connection to the same file). Counters: "ms", "piso_ms", "ratio_vs_piso"; the last row
// ("BM_Crescimento") gives, for each, the time with twelve months over the time with one
// ("cresce_<name>": near 1 for what shows one month or a customer's rows, near 12 only for what
// reads the year).
#include <benchmark/benchmark.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commerce_routes.h"
#include "dashboard_routes.h"
#include "product_routes.h"
#include "record_store.h"
#include "server.h"
#include "sqlite_db.h"
#include "table_info.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr int kProdutos = 100000;
constexpr int kClientes = 20000;
constexpr int kVendasMes = 25000;
constexpr int kNotasMes = 12500;
constexpr int kItensVenda = 3;
constexpr int kParcelasVenda = 2;

std::string dia(int mes, int d)   // 2026, month 1..12
{
    char t[48];
    std::snprintf(t, sizeof t, "2026-%02d-%02dT10:00:00.000", mes, d);
    return t;
}
std::string diaCurto(int mes, int d)
{
    char t[24];
    std::snprintf(t, sizeof t, "2026-%02d-%02d", mes, d);
    return t;
}

struct Loja {
    fs::path pasta;
    std::unique_ptr<qv::server::Server> servidor;
    qv::server::Credentials demo;
    int meses = 0;
    std::int64_t primeiraVendaUltimoMes = 0, ultimaVendaUltimoMes = 0;   // instalment rows of the last month

    explicit Loja(int m) : meses(m)
    {
        std::random_device rd;
        pasta = fs::temp_directory_path() / ("bench_ano_da_loja_" + std::to_string(rd()));
        qv::server::ServerOptions o;
        o.dataDir = pasta;
        o.port = 0;
        servidor = std::make_unique<qv::server::Server>(o);
        qv::server::registerCommerceRoutes(*servidor);
        qv::server::registerDashboardRoutes(*servidor);
        qv::server::registerProductRoutes(*servidor);
        demo = servidor->demoCredentials();
        preencher();
        servidor->start();
    }
    ~Loja()
    {
        servidor.reset();
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }

    // The rows in the store's own format: one JSON text per row under (company, table, reference).
    void preencher()
    {
        const std::int32_t empresa = demo.companyRef;
        const auto id = [](const char* t) { return qv::server::findTable(t)->id; };
        const int produto = id("produto"), cliente = id("empresa"), registro = id("registro"),
                  item = id("registro_item"), nota = id("notafiscal");
        servidor->records().withDatabase([&](qv::SqliteDatabase& db) {
            qv::SqliteTransaction tx(db);
            auto ins = db.prepare("INSERT INTO records (company, table_id, ref, deleted, changed_at, data) VALUES (?, ?, ?, 0, ?, ?)");
            const auto gravar = [&](int tabela, std::int64_t ref, const std::string& quando, const Json& j) {
                ins.reset();
                ins.bindAll(empresa, tabela, ref, quando, j.dump());
                ins.execute();
            };
            const std::string cadastro = "2026-01-01 08:00:00.000";
            // Above the references the demo company already has.
            const auto proxima = [&](int tabela) {
                auto st = db.prepare("SELECT COALESCE(MAX(ref), 0) + 1 FROM records WHERE company = ? AND table_id = ?");
                st.bindAll(empresa, tabela);
                st.step();
                return st.columnInt64(0);
            };
            const std::int64_t p0 = proxima(produto), c0 = proxima(cliente);
            for (int i = 0; i < kProdutos; ++i)
                gravar(produto, p0 + i, cadastro,
                       {{"referencia", p0 + i}, {"descricao", "Produto " + std::to_string(i)}, {"codigoBarras", std::to_string(7890000000000 + i)},
                        {"unidade", "UN"}, {"venda", 10 + i % 90}, {"custo", 5 + i % 40}, {"status", "Ativo"}, {"ultimaAlteracao", dia(1, 1)}});
            for (int i = 0; i < kClientes; ++i)
                gravar(cliente, c0 + i, cadastro,
                       {{"referencia", c0 + i}, {"razao", "Cliente " + std::to_string(i)}, {"tipoEmpresa", "Cliente"}, {"status", "Ativo"},
                        {"ultimaAlteracao", dia(1, 1)}});
            std::int64_t r = proxima(registro), it = proxima(item), nf = proxima(nota);
            for (int mes = 13 - meses; mes <= 12; ++mes) {
                if (mes == 12) primeiraVendaUltimoMes = r;
                for (int v = 0; v < kVendasMes; ++v) {
                    const int d = 1 + v % 28;
                    const std::int64_t chave = r;
                    const std::int64_t cli = c0 + (v * 7 + mes) % kClientes;
                    for (int p = 1; p <= kParcelasVenda; ++p, ++r)
                        gravar(registro, r, dia(mes, d),
                               {{"referencia", r}, {"parcela_Ref", chave}, {"numeroParcela", p}, {"data", dia(mes, d)},
                                {"dataCadastro", dia(mes, d)}, {"vencimento", dia(mes, std::min(28, d + 10 * p))},
                                {"empresa_Ref", cli}, {"empresa_Razao", "Cliente " + std::to_string(cli - c0)},
                                {"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"valorTotal", 25.5 + v % 100},
                                {"executado", p == 1 ? "Sim" : "Nao"}, {"status", "Ativo"}, {"descricao", "Venda"},
                                {"ultimaAlteracao", dia(mes, d)}});
                    for (int k = 0; k < kItensVenda; ++k, ++it)
                        gravar(item, it, dia(mes, d),
                               {{"referencia", it}, {"registro_Ref", chave}, {"produto_Ref", p0 + (v * 3 + k) % kProdutos},
                                {"produto_Desc", "Produto"}, {"quantidade", 1 + k}, {"valorUnitario", 8.5}, {"valorTotal", 8.5 * (1 + k)}});
                }
                if (mes == 12) ultimaVendaUltimoMes = r - 1;
                for (int n = 0; n < kNotasMes; ++n, ++nf)
                    gravar(nota, nf, dia(mes, 1 + n % 28),
                           {{"referencia", nf}, {"dataCadastro", dia(mes, 1 + n % 28)}, {"dataSaida", dia(mes, 1 + n % 28)},
                            {"numero", nf}, {"modelo", "55"}, {"serie", "1"}, {"status", "Emitida"}, {"valorTotal", 51.0},
                            {"empresa_Ref", c0 + n % kClientes}});
            }
            tx.commit();
            db.execute("ANALYZE");
        });
    }
};

Loja& loja(int meses)
{
    static std::unique_ptr<Loja> atual;
    if (!atual || atual->meses != meses) {
        atual.reset();   // one store at a time
        atual = std::make_unique<Loja>(meses);
    }
    return *atual;
}

// What each measure took with one and with twelve months (milliseconds a request).
std::map<std::string, std::map<int, double>>& tempos()
{
    static std::map<std::string, std::map<int, double>> t;
    return t;
}

double segundos(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The references of an answer's rows (a JSON list of objects, or "Sem registros!").
std::vector<std::int64_t> referencias(const std::string& corpo)
{
    std::vector<std::int64_t> refs;
    const Json j = Json::parse(corpo);
    if (j.is_array())
        for (const Json& row : j) refs.push_back(row.at("referencia").get<std::int64_t>());
    return refs;
}

// The floor: the same rows read bare by key from a connection of its own.
double lerPorChave(const fs::path& base, std::int32_t empresa, int tabela, const std::vector<std::int64_t>& refs)
{
    qv::SqliteDatabase db(base);
    auto st = db.prepare("SELECT data FROM records WHERE company = ? AND table_id = ? AND ref = ?");
    const auto t0 = std::chrono::steady_clock::now();
    std::size_t bytes = 0;
    for (std::int64_t ref : refs) {
        st.reset();
        st.bindAll(empresa, tabela, ref);
        if (st.step()) bytes += st.columnText(0).size();
    }
    benchmark::DoNotOptimize(bytes);
    return segundos(t0);
}
double lerFaixa(const fs::path& base, std::int32_t empresa, int tabela, std::int64_t de, std::int64_t ate)
{
    qv::SqliteDatabase db(base);
    auto st = db.prepare("SELECT data FROM records WHERE company = ? AND table_id = ? AND ref BETWEEN ? AND ?");
    const auto t0 = std::chrono::steady_clock::now();
    st.bindAll(empresa, tabela, de, ate);
    std::size_t bytes = 0;
    while (st.step()) bytes += st.columnText(0).size();
    benchmark::DoNotOptimize(bytes);
    return segundos(t0);
}

// One request as a screen sends it, timed, and its floor; the first answer's rows give the floor's keys
// (or `piso` decides it).
void Medir(benchmark::State& state, const char* nome, const std::string& caminho,
           const std::function<double(Loja&, const std::string&)>& piso)
{
    const int meses = static_cast<int>(state.range(0));
    Loja& l = loja(meses);
    httplib::Client cli(l.servidor->host(), l.servidor->port());
    cli.set_read_timeout(std::chrono::minutes(5));
    cli.set_basic_auth(l.demo.companyDatabase, l.demo.token);
    double total = 0, base = 0;
    std::string corpo;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto r = cli.Get("/api/Adm/" + caminho);
        total += segundos(t0);
        if (!r || r->status != 200) {
            state.SkipWithError(("leitura recusada: " + caminho + (r ? " " + r->body.substr(0, 200) : std::string())).c_str());
            return;
        }
        corpo = std::move(r->body);
        state.PauseTiming();
        base += piso(l, corpo);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms"] = 1000 * total / n;
    state.counters["piso_ms"] = 1000 * base / n;
    state.counters["ratio_vs_piso"] = total / base;
    state.counters["KB"] = static_cast<double>(corpo.size()) / 1e3;
    tempos()[nome][meses] = 1000 * total / n;
}

fs::path base(Loja& l) { return l.servidor->dataDir() / "ServidorLocal.db"; }
int tabela(const char* nome) { return qv::server::findTable(nome)->id; }

std::string mesFiltro() { return "datai=" + diaCurto(12, 1) + "&dataf=" + diaCurto(12, 31) + "&"; }

void BM_ListaRegistros(benchmark::State& state)
{
    Medir(state, "lista_registros", "Registro/excluido=false&" + mesFiltro() + "PaginacaoPaginaAtual=1&PaginacaoNumeroRegistros=50&",
          [](Loja& l, const std::string& corpo) { return lerPorChave(base(l), l.demo.companyRef, tabela("registro"), referencias(corpo)); });
}
void BM_ListaNotas(benchmark::State& state)
{
    Medir(state, "lista_notas", "NotaFiscal/excluido=false&" + mesFiltro() + "PaginacaoPaginaAtual=1&PaginacaoNumeroRegistros=50&",
          [](Loja& l, const std::string& corpo) { return lerPorChave(base(l), l.demo.companyRef, tabela("notafiscal"), referencias(corpo)); });
}
void BM_BuscaCliente(benchmark::State& state)
{
    // The customer of the last month's first sale: about 1.25 records a month each.
    Loja& l = loja(static_cast<int>(state.range(0)));
    std::int64_t ref = 0;
    {
        qv::SqliteDatabase db(base(l));
        auto st = db.prepare("SELECT json_extract(data, '$.empresa_Ref') FROM records WHERE company = ? AND table_id = ? AND ref = ?");
        st.bindAll(l.demo.companyRef, tabela("registro"), l.primeiraVendaUltimoMes);
        if (st.step()) ref = st.columnInt64(0);
    }
    Medir(state, "busca_cliente", "Registro/excluido=false&empresa_Ref=" + std::to_string(ref) + "&",
          [](Loja& l, const std::string& corpo) { return lerPorChave(base(l), l.demo.companyRef, tabela("registro"), referencias(corpo)); });
}
void BM_InicioSomas(benchmark::State& state)
{
    Medir(state, "inicio", "dashboard/datavenci=" + diaCurto(12, 1) + "&datavencf=" + diaCurto(12, 31) + "&",
          [](Loja& l, const std::string&) {
              return lerFaixa(base(l), l.demo.companyRef, tabela("registro"), l.primeiraVendaUltimoMes, l.ultimaVendaUltimoMes);
          });
}
void BM_PrimeiraCargaProdutos(benchmark::State& state)
{
    Medir(state, "carga_produtos", "Produto/excluido=false&", [](Loja& l, const std::string&) {
        return lerFaixa(base(l), l.demo.companyRef, tabela("produto"), 0, std::numeric_limits<std::int64_t>::max());
    });
}

void BM_Crescimento(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(tempos().size());
    for (const auto& [nome, porMeses] : tempos()) {
        const auto um = porMeses.find(1), doze = porMeses.find(12);
        if (um != porMeses.end() && doze != porMeses.end() && um->second > 0)
            state.counters["cresce_" + nome] = doze->second / um->second;
    }
}

#define QV_MEDIDAS(meses)                                                                                              \
    BENCHMARK(BM_ListaRegistros)->Arg(meses)->Unit(benchmark::kMillisecond)->Iterations(3);                             \
    BENCHMARK(BM_ListaNotas)->Arg(meses)->Unit(benchmark::kMillisecond)->Iterations(3);                                 \
    BENCHMARK(BM_BuscaCliente)->Arg(meses)->Unit(benchmark::kMillisecond)->Iterations(3);                               \
    BENCHMARK(BM_InicioSomas)->Arg(meses)->Unit(benchmark::kMillisecond)->Iterations(1);                                \
    BENCHMARK(BM_PrimeiraCargaProdutos)->Arg(meses)->Unit(benchmark::kMillisecond)->Iterations(1)

QV_MEDIDAS(1);
QV_MEDIDAS(12);
BENCHMARK(BM_Crescimento)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
