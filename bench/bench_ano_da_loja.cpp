// A busy shop's history in the stand-in server: 100,000 products and 20,000 customers, and per
// month 25,000 sale records (two instalments and three items each) and 12,500 invoices, written
// straight into the store's SQLite table in its own format (a JSON text per row). The store is
// filled twice, with one month and with twelve (a year: 300,000 records, 600,000 instalment rows,
// 900,000 items, 150,000 invoices), and each time what a user waits for is asked over HTTP as the
// screens ask it:
//   - the records list and the invoice list, first page of the last month;
//   - a search of the records by customer;
//   - the start page's sums of the last month;
//   - the point of sale's first read of the products;
//   - the sales report of the last month ("Vendas por Período", as a CSV);
//   - the XML export of the last month: its list of the month's NF-e and, for the first
//     kExportadas of them, the reads the export makes of each (the invoice, its stored XML, its
//     correction letters);
//   - the SPED Fiscal, the EFD-Contribuições and the Sintegra of the last month, each from the
//     request that starts its job until the file is made and read back.
// Each against its floor in the same run: the bare SQL read of the same rows (by their keys from a
// second connection to the same file). Each is asked five times, each time followed by its floor;
// counters: "ms" and "piso_ms", the median of each, and "ratio_vs_piso", theirs; the last row
// ("BM_Crescimento") gives, for each, the time with twelve months over the time with one
// ("cresce_<name>": near 1 for what shows one month or a customer's rows, near 12 only for what
// reads the year). In the quick form (bench_rapido.h) the shop is a few hundred rows.
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "base64.h"
#include "bench_memoria.h"
#include "bench_qt_main.h"
#include "commerce_routes.h"
#include "dashboard_routes.h"
#include "fiscal_routes.h"
#include "process_table.h"
#include "product_routes.h"
#include "record_store.h"
#include "report_routes.h"
#include "taxfile_routes.h"
#include "server.h"
#include "sqlite_db.h"
#include "table_info.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

const int kProdutos = Tamanho(100000, 500);
const int kClientes = Tamanho(20000, 100);
const int kVendasMes = Tamanho(25000, 100);
const int kNotasMes = Tamanho(12500, 50);
constexpr int kItensVenda = 3;
constexpr int kParcelasVenda = 2;
const int kExportadas = Tamanho(200, 10);   // invoices of the month whose export reads are timed

// A JSON object's text written straight from its members (the fill writes 1.8 million rows at a
// year: building each as a JSON value first took most of its time).
class Linha {
public:
    Linha& num(const char* nome, std::int64_t v) { return chave(nome).append(std::to_string(v)); }
    Linha& dec(const char* nome, double v)
    {
        char t[32];
        std::snprintf(t, sizeof t, "%.2f", v);
        return chave(nome).append(t);
    }
    Linha& txt(const char* nome, const std::string& v)   // plain texts only: no quote or backslash
    {
        return chave(nome).append("\"").append(v).append("\"");
    }
    const std::string& fim()
    {
        texto_ += '}';
        return texto_;
    }

private:
    Linha& chave(const char* nome)
    {
        texto_ += texto_.size() == 1 ? "\"" : ",\"";
        texto_.append(nome).append("\":");
        return *this;
    }
    Linha& append(const std::string& s)
    {
        texto_ += s;
        return *this;
    }
    std::string texto_ = "{";
};

// 44 digits: the state, the year and month of issue ("yymm" of `dia`, "yyyy-mm-dd..."), the
// issuer, model, series and number, as the tax files read a key.
std::string chaveNfe(std::int64_t numero, const std::string& dia)
{
    std::string n = std::to_string(numero);
    return "35" + dia.substr(2, 2) + dia.substr(5, 2) + "1234567800019555001" + std::string(19 - n.size(), '0') + n;
}

// The authorised XML of a sale as the month's tax files read it: its identification (with the
// codes every authorised note carries), recipient (with the address a participant of the SPED
// Fiscal needs), one item of 51,00 at 18 % and its totals.
std::string xmlNfe(std::int64_t numero, const std::string& dia)
{
    return "<nfeProc versao='4.00'><NFe><infNFe Id='NFe" + chaveNfe(numero, dia) + "' versao='4.00'><ide><mod>55</mod><serie>1</serie><nNF>" +
           std::to_string(numero) + "</nNF><dhEmi>" + dia + "T10:00:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest>"
           "<tpImp>1</tpImp><tpEmis>1</tpEmis><tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal><indPres>1</indPres>"
           "<procEmi>0</procEmi></ide>"
           "<dest><CNPJ>34028316000103</CNPJ><xNome>Cliente</xNome><enderDest><xLgr>Rua Um</xLgr><nro>10</nro><xBairro>Centro</xBairro><cMun>3550308</cMun><xMun>Sao Paulo</xMun><UF>SP</UF><CEP>01001000</CEP></enderDest><indIEDest>9</indIEDest></dest>"
           "<det nItem='1'><prod><cProd>1</cProd><xProd>Produto</xProd><NCM>22021000</NCM><CFOP>5102</CFOP><uCom>UN</uCom>"
           "<qCom>6.0000</qCom><vProd>51.00</vProd><indTot>1</indTot></prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>51.00</vBC>"
           "<pICMS>18.00</pICMS><vICMS>9.18</vICMS></ICMS00></ICMS></imposto></det>"
           "<total><ICMSTot><vBC>51.00</vBC><vICMS>9.18</vICMS><vProd>51.00</vProd><vNF>51.00</vNF></ICMSTot></total>"
           "<transp><modFrete>9</modFrete></transp></infNFe></NFe></nfeProc>";
}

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
    std::int64_t primeiraNotaUltimoMes = 0, ultimaNotaUltimoMes = 0;     // invoices of the last month
    std::int64_t primeiroXmlUltimoMes = 0;                               // their stored XML, in the same order
    double segundosCarga = 0;                                            // the fill's time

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
        qv::server::registerFiscalRoutes(*servidor);
        qv::server::registerTaxFileRoutes(*servidor);
        qv::server::registerReportRoutes(*servidor);
        demo = servidor->demoCredentials();
        // The stand-in shows a made tax file's job advancing in timed steps; what is measured is
        // the making and the reading, so its process clock moves an hour at every look.
        servidor->processes().setClock([passo = std::make_shared<std::atomic<std::int64_t>>(0)] {
            return std::chrono::steady_clock::time_point{} + std::chrono::hours(++*passo);
        });
        // The shop's own registration with what its tax files require of the company (0000, 0005)
        // and of its accountant (0100).
        {
            qv::server::Author autor;
            autor.company = demo.companyRef;
            autor.user = demo.userRef;
            const auto& minha = *qv::server::findTable("minhaempresa");
            const auto linhas = servidor->records().read(demo.companyRef, minha, {});
            servidor->records().update(
                autor, minha, nlohmann::json::parse(linhas.at(0)).at("referencia").get<std::int64_t>(),
                {{"cnpjCpf", "11.222.333/0001-81"}, {"razaoSocial", "Loja Exemplo Ltda"}, {"nomeFantasia", "Loja Exemplo"},
                 {"inscEstadual", "110042490114"}, {"logradouro", "Rua das Flores"}, {"numero", "100"}, {"bairro", "Centro"},
                 {"cidade", "São Paulo"}, {"uf", "SP"}, {"cod_Munic", "3550308"}, {"cep", "01001-000"},
                 {"regime", "Regime Normal"}, {"contador_Nome", "Ana Contadora"}, {"contador_Cpf", "529.982.247-25"},
                 {"contador_Crc", "SP123456"}, {"contador_Email", "ana@contab.com.br"}, {"contador_CodMunic", 3550308}});
            // The month measured is the first whose files are made here: it starts from the
            // balances typed (none), not from a previous month's file the bench never makes.
            servidor->records().insert(autor, *qv::server::findTable("config"),
                                       {{"descricao", "SPED_PRIMEIRO_MES"}, {"conteudo", "12/2026"}, {"status", "Ativo"}});
        }
        const auto t0 = std::chrono::steady_clock::now();
        preencher();
        segundosCarga = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        servidor->start();
    }
    ~Loja()
    {
        servidor.reset();
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }

    // The rows in the store's own format: one JSON text per row under (company, table, reference),
    // all in one transaction through one prepared insert.
    void preencher()
    {
        const std::int32_t empresa = demo.companyRef;
        const auto id = [](const char* t) { return qv::server::findTable(t)->id; };
        const int produto = id("produto"), cliente = id("empresa"), registro = id("registro"),
                  item = id("registro_item"), nota = id("notafiscal"), repositorio = id("repositorioxml");
        servidor->records().withDatabase([&](qv::SqliteDatabase& db) {
            qv::SqliteTransaction tx(db);
            auto ins = db.prepare("INSERT INTO records (company, table_id, ref, deleted, changed_at, data) VALUES (?, ?, ?, 0, ?, ?)");
            const auto gravar = [&](int tabela, std::int64_t ref, const std::string& quando, Linha& l) {
                ins.reset();
                ins.bindAll(empresa, tabela, ref, quando, l.fim());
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
            for (int i = 0; i < kProdutos; ++i) {
                Linha l;
                l.num("referencia", p0 + i).txt("descricao", "Produto " + std::to_string(i)).txt("codigoBarras", std::to_string(7890000000000 + i))
                    .txt("unidade", "UN").num("venda", 10 + i % 90).num("custo", 5 + i % 40).txt("status", "Ativo").txt("ultimaAlteracao", dia(1, 1));
                gravar(produto, p0 + i, cadastro, l);
            }
            for (int i = 0; i < kClientes; ++i) {
                Linha l;
                l.num("referencia", c0 + i).txt("razao", "Cliente " + std::to_string(i)).txt("tipoEmpresa", "Cliente").txt("status", "Ativo")
                    .txt("ultimaAlteracao", dia(1, 1));
                gravar(cliente, c0 + i, cadastro, l);
            }
            std::int64_t r = proxima(registro), it = proxima(item), nf = proxima(nota), xml = proxima(repositorio);
            for (int mes = 13 - meses; mes <= 12; ++mes) {
                if (mes == 12) primeiraVendaUltimoMes = r;
                for (int v = 0; v < kVendasMes; ++v) {
                    const int d = 1 + v % 28;
                    const std::int64_t chave = r;
                    const std::int64_t cli = c0 + (v * 7 + mes) % kClientes;
                    for (int p = 1; p <= kParcelasVenda; ++p, ++r) {
                        Linha l;
                        l.num("referencia", r).num("parcela_Ref", chave).num("numeroParcela", p).txt("data", dia(mes, d))
                            .txt("dataCadastro", dia(mes, d)).txt("vencimento", dia(mes, std::min(28, d + 10 * p)))
                            .num("empresa_Ref", cli).txt("empresa_Razao", "Cliente " + std::to_string(cli - c0))
                            .txt("tipoRegistro", "C").txt("modeloRegistro", "IT").dec("valorTotal", 25.5 + v % 100)
                            .txt("executado", p == 1 ? "Sim" : "Nao").txt("status", "Ativo").txt("descricao", "Venda")
                            .txt("ultimaAlteracao", dia(mes, d));
                        gravar(registro, r, dia(mes, d), l);
                    }
                    for (int k = 0; k < kItensVenda; ++k, ++it) {
                        Linha l;
                        l.num("referencia", it).num("registro_Ref", chave).num("produto_Ref", p0 + (v * 3 + k) % kProdutos)
                            .txt("produto_Desc", "Produto").num("quantidade", 1 + k).dec("valorUnitario", 8.5).dec("valorTotal", 8.5 * (1 + k));
                        gravar(item, it, dia(mes, d), l);
                    }
                }
                if (mes == 12) {
                    ultimaVendaUltimoMes = r - 1;
                    primeiraNotaUltimoMes = nf;
                    primeiroXmlUltimoMes = xml;
                }
                for (int n = 0; n < kNotasMes; ++n, ++nf, ++xml) {
                    const std::string quando = dia(mes, 1 + n % 28);
                    Linha l;
                    l.num("referencia", nf).txt("dataCadastro", quando).txt("dataSaida", quando).num("numero", nf).txt("modelo", "55")
                        .txt("serie", "1").txt("status", "Emitida").dec("valorTotal", 51.0).num("empresa_Ref", c0 + n % kClientes)
                        .txt("empresa_Desc", "Cliente " + std::to_string(n % kClientes)).txt("chave", chaveNfe(nf, quando));
                    gravar(nota, nf, quando, l);
                    Linha x;
                    x.num("referencia", xml).num("notaFiscal_Ref", nf).txt("tipo", "Retorno_NFE").txt("dataCadastro", quando)
                        .txt("xml", xmlNfe(nf, quando.substr(0, 10)));
                    gravar(repositorio, xml, quando, x);
                }
                if (mes == 12) ultimaNotaUltimoMes = nf - 1;
            }
            tx.commit();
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

// The middle of a run's times (the mean of the two middle ones when they are even): one slow or
// quick pass, of the task or of its floor, does not move it.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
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

// The programs' client keeps its connection to the server from request to request: so does this one.
struct Cliente {
    httplib::Client http;
    explicit Cliente(Loja& l) : http(l.servidor->host(), l.servidor->port())
    {
        http.set_keep_alive(true);
        http.set_read_timeout(std::chrono::minutes(5));
        http.set_basic_auth(l.demo.companyDatabase, l.demo.token);
    }
    // The answer's body, or nothing when the request was refused (`erro` then says how).
    std::optional<std::string> get(const std::string& caminho, std::string& erro)
    {
        return answer(http.Get("/api/Adm/" + caminho), caminho, erro);
    }
    std::optional<std::string> post(const std::string& caminho, const std::string& corpo, std::string& erro)
    {
        return answer(http.Post("/api/Adm/" + caminho, corpo, "application/json"), caminho, erro);
    }

private:
    static std::optional<std::string> answer(httplib::Result r, const std::string& caminho, std::string& erro)
    {
        if (r && r->status == 200) return std::move(r->body);
        erro = "leitura recusada: " + caminho +
               (r ? " (" + std::to_string(r->status) + ") " + r->body.substr(0, 200) : " (" + httplib::to_string(r.error()) + ")");
        return std::nullopt;
    }
};

// One request as a screen sends it (`pedido`, which gives the answer or nothing with the refusal
// said), timed, and its floor; the answer gives the floor's keys (or `piso` decides it).
void Medir(benchmark::State& state, const char* nome,
           const std::function<std::optional<std::string>(Loja&, Cliente&, std::string&)>& pedido,
           const std::function<double(Loja&, const std::string&)>& piso)
{
    const int meses = static_cast<int>(state.range(0));
    Loja& l = loja(meses);
    Cliente cli(l);
    std::vector<double> vezes, pisos;
    std::string corpo;
    for (auto _ : state) {
        std::string erro;
        const auto t0 = std::chrono::steady_clock::now();
        auto r = pedido(l, cli, erro);
        vezes.push_back(segundos(t0));
        if (!r) {
            state.SkipWithError(erro.c_str());
            return;
        }
        corpo = std::move(*r);
        state.PauseTiming();
        pisos.push_back(piso(l, corpo));
        state.ResumeTiming();
    }
    const double ms = 1000 * mediana(vezes), pisoMs = 1000 * mediana(pisos);
    state.counters["ms"] = ms;
    state.counters["piso_ms"] = pisoMs;
    state.counters["ratio_vs_piso"] = ms / pisoMs;
    state.counters["KB"] = static_cast<double>(corpo.size()) / 1e3;
    state.counters["carga_s"] = l.segundosCarga;
    tempos()[nome][meses] = ms;
    tempos()["carga"][meses] = 1000 * l.segundosCarga;
}
void Medir(benchmark::State& state, const char* nome, const std::string& caminho,
           const std::function<double(Loja&, const std::string&)>& piso)
{
    Medir(state, nome, [&](Loja&, Cliente& cli, std::string& erro) { return cli.get(caminho, erro); }, piso);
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

std::string mesSped() { return "datai=" + diaCurto(12, 1) + "&dataf=" + diaCurto(12, 31) + "&"; }

void BM_RelatorioVendas(benchmark::State& state)
{
    // As the report screen sends it: the sales of the month, as a CSV.
    const Json pedidoTabela{{"tabela", "registro"},
                      {"filtro", "1=1  AND R.Data Between '" + diaCurto(12, 1) + " 00:00:00' AND '" + diaCurto(12, 31) + " 23:59:59'"},
                      {"ordem", "R.Data"}};
    Medir(
        state, "relatorio_vendas",
        [pedidoTabela](Loja& l, Cliente& cli, std::string& erro) -> std::optional<std::string> {
            const std::int64_t processo = l.servidor->processes().startManual(l.demo.companyRef, "Processo");
            const Json corpo{{"referencia_Ref", 1}, {"processo_Ref", processo}, {"csv", true},
                             {"listaClassEmitirRelatorioTabela", Json::array({pedidoTabela})}};
            auto r = cli.post("EmitirRelatorio", corpo.dump(), erro);
            if (!r) return r;
            const auto estado = l.servidor->processes().row(l.demo.companyRef, processo);
            const std::string conteudo = estado ? estado->value("conteudo", std::string()) : std::string("sem processo");
            if (conteudo.rfind("Relatório gerado", 0) != 0) {
                erro = "relatório não gerado: " + conteudo;
                return std::nullopt;
            }
            return r;
        },
        [](Loja& l, const std::string&) {
            return lerFaixa(base(l), l.demo.companyRef, tabela("registro"), l.primeiraVendaUltimoMes, l.ultimaVendaUltimoMes);
        });
}

void BM_ExportarXmlMes(benchmark::State& state)
{
    // The export's list of the month's NF-e, then, for the first of them, what it reads of each.
    Medir(
        state, "exportar_xml",
        [](Loja&, Cliente& cli, std::string& erro) -> std::optional<std::string> {
            auto lista = cli.get("RegistroNotaFiscalReferencia/" + mesFiltro() + "modelo=55&", erro);
            if (!lista) return lista;
            const std::vector<std::int64_t> refs = referencias(*lista);
            if (refs.size() != static_cast<std::size_t>(kNotasMes)) {
                erro = "o mês tem " + std::to_string(kNotasMes) + " notas, a lista deu " + std::to_string(refs.size());
                return std::nullopt;
            }
            for (std::size_t i = 0; i < static_cast<std::size_t>(kExportadas); ++i) {
                const std::string ref = std::to_string(refs[i]);
                for (const std::string& caminho : {"RegistroNotaFiscal/excluido=N&id=" + ref + "&",
                                                   "RepositorioXML/codnotafiscal=" + ref + "&tipo=Retorno_NFE&",
                                                   "CartaCorrecao/excluido=false&notafiscalref=" + ref + "&"}) {
                    auto r = cli.get(caminho, erro);
                    if (!r) return r;
                    if (caminho.rfind("RepositorioXML", 0) == 0 && r->find("infNFe") == std::string::npos) {
                        erro = "o XML da nota " + ref + " não veio";
                        return std::nullopt;
                    }
                }
            }
            return lista;
        },
        [](Loja& l, const std::string&) {
            const auto b = base(l);
            const std::int32_t e = l.demo.companyRef;
            return lerFaixa(b, e, tabela("notafiscal"), l.primeiraNotaUltimoMes, l.ultimaNotaUltimoMes) +
                   lerFaixa(b, e, tabela("notafiscal"), l.primeiraNotaUltimoMes, l.primeiraNotaUltimoMes + kExportadas - 1) +
                   lerFaixa(b, e, tabela("repositorioxml"), l.primeiroXmlUltimoMes, l.primeiroXmlUltimoMes + kExportadas - 1);
        });
}

// A tax file of the last month as the request screen gets it: the request that starts its job,
// the job's state asked until it names the file, and the file read back in its segments. Its floor: the bare read
// of the month's invoices and their stored XML, plus writing the file's bytes to a file of its own.
// Besides "ms" and its floor: the file's size ("KB") and the process's peak memory over the run
// ("pico_MB", the kernel's peak started again before each pass; the highest of them).
void ArquivoFiscal(benchmark::State& state, const char* nome, const std::string& rota, const std::string& chaves = {})
{
    double pico = 0;
    Medir(
        state, nome,
        [rota, chaves, &pico](Loja& l, Cliente& cli, std::string& erro) -> std::optional<std::string> {
            ReiniciarPicoMemoria();
            auto inicio = cli.get(rota + "/" + mesSped() + chaves, erro);
            if (!inicio) return inicio;
            const Json pedido = Json::parse(*inicio);
            if (!pedido.is_array() || pedido.empty() || pedido[0].value("conteudo", std::string()) != "Iniciado") {
                erro = "o arquivo não foi iniciado: " + inicio->substr(0, 200);
                return std::nullopt;
            }
            const std::string processo = std::to_string(pedido[0].value("referencia", std::int64_t{0}));
            std::string arquivo;
            for (;;) {
                auto estado = cli.get("Processo/id=" + processo + "&", erro);
                if (!estado) return estado;
                const Json linha = Json::parse(*estado);
                const Json& p = linha.is_array() && !linha.empty() ? linha[0] : linha;
                const std::string conteudo = p.is_object() ? p.value("conteudo", std::string()) : std::string();
                if (!p.is_object() || conteudo.find("ERRO") != std::string::npos) {
                    erro = "o arquivo não foi feito: " + estado->substr(0, 200);
                    return std::nullopt;
                }
                if (p.value("percentual", 0) >= 100) {
                    arquivo = conteudo;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Its segments in turn, as the client downloads a made file, until the last (0).
            std::string bytes;
            std::int64_t tamanho = -1;
            for (int n = 1;; ++n) {
                auto lido = cli.get("AtualizaArquivoParcial/" + arquivo + "/" + processo + "/" +
                                        std::to_string(l.demo.companyRef) + "/0/" + std::to_string(n),
                                    erro);
                if (!lido) return lido;
                const Json segmento = Json::parse(*lido);
                if (!segmento.is_object()) {
                    erro = "o segmento " + std::to_string(n) + " do arquivo " + arquivo + " não veio: " + lido->substr(0, 200);
                    return std::nullopt;
                }
                bytes += qv::base64Decode(segmento.value("arquivo", std::string()));
                tamanho = segmento.value("tamanho", std::int64_t{-1});
                if (segmento.value("segmento", std::int64_t{0}) == 0) break;
            }
            if (bytes.empty() || static_cast<std::int64_t>(bytes.size()) != tamanho) {
                erro = "o arquivo " + arquivo + " não veio inteiro (" + std::to_string(bytes.size()) + " de " +
                       std::to_string(tamanho) + " bytes)";
                return std::nullopt;
            }
            pico = std::max(pico, PicoMemoriaMB());
            return bytes;
        },
        [](Loja& l, const std::string& arquivo) {
            const auto b = base(l);
            const std::int32_t e = l.demo.companyRef;
            const double leitura = lerFaixa(b, e, tabela("notafiscal"), l.primeiraNotaUltimoMes, l.ultimaNotaUltimoMes) +
                                   lerFaixa(b, e, tabela("repositorioxml"), l.primeiroXmlUltimoMes,
                                            l.primeiroXmlUltimoMes + (l.ultimaNotaUltimoMes - l.primeiraNotaUltimoMes));
            const fs::path copia = l.pasta / "piso_arquivo_fiscal.txt";
            const auto t0 = std::chrono::steady_clock::now();
            {
                std::ofstream f(copia, std::ios::binary);
                f.write(arquivo.data(), static_cast<std::streamsize>(arquivo.size()));
            }
            const double escrita = segundos(t0);
            fs::remove(copia);
            return leitura + escrita;
        });
    state.counters["pico_MB"] = pico;
}

void BM_SpedFiscalMes(benchmark::State& state) { ArquivoFiscal(state, "sped_fiscal", "GerarSpedFiscal"); }
void BM_EfdContribuicoesMes(benchmark::State& state) { ArquivoFiscal(state, "efd_contribuicoes", "GerarSpedPisCofins"); }
void BM_SintegraMes(benchmark::State& state)
{
    // The groups that the month's sale invoices fill: documents, items and their products.
    ArquivoFiscal(state, "sintegra", "GerarSintegra",
                  "registro=;50;54;75;&operacao=3%20-%20Totalidade&finalidade=1%20-%20Normal&");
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
    BENCHMARK(BM_ListaRegistros)->Arg(meses)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));                             \
    BENCHMARK(BM_ListaNotas)->Arg(meses)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));                                 \
    BENCHMARK(BM_BuscaCliente)->Arg(meses)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));                               \
    BENCHMARK(BM_InicioSomas)->Arg(meses)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));                                \
    BENCHMARK(BM_PrimeiraCargaProdutos)->Arg(meses)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));                      \
    BENCHMARK(BM_RelatorioVendas)->Arg(meses)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));                            \
    BENCHMARK(BM_ExportarXmlMes)->Arg(meses)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));                             \
    BENCHMARK(BM_SpedFiscalMes)->Arg(meses)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));                   \
    BENCHMARK(BM_EfdContribuicoesMes)->Arg(meses)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));             \
    BENCHMARK(BM_SintegraMes)->Arg(meses)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5))

QV_MEDIDAS(1);
QV_MEDIDAS(12);
BENCHMARK(BM_Crescimento)->Iterations(Iteracoes(1));

} // namespace

QUORVEL_BENCHMARK_MAIN_COM_FONTES()   // the sales report draws with the report fonts
