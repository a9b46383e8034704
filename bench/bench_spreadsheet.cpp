// Spreadsheets of 20,000 products in the product layout (37 columns, codes as text, amounts as
// numbers). Reading: the first sheet read by the spreadsheet layer, against a bare inflate of
// the sheet and shared-strings parts with minizip and a bare libxml2 parse of both
// (ratio_vs_bare_parse, target <= 2). Exporting: the product export from the server's answer
// table (column look-up, row filter, captions, the writer's atomic replace), against
// libxlsxwriter writing the same cells straight to a file (ratio_vs_bare_libxlsxwriter,
// target <= 1.3).
#include "spreadsheet.h"
#include "bench_rapido.h"
#include "uFrmImpPlanilha.h"
#include "uPlanilhaLayout.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <minizip/unzip.h>
#include <xlsxwriter.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Runs each job and its bare counterpart back to back inside the same loop iteration, so both meet
// the same machine load. Texto and Numero derive each cell from its row and column, and
// PreencherResposta puts those cells in a table that is built before the timed loop. The read
// benchmark writes that table to disk once and then only reads it; the export benchmark writes it
// out twice per iteration. Only the layer's seconds go to the library as iteration time, while the
// bare seconds appear only in the ratio counter.
const int kLinhas = Tamanho(20000, 200);
constexpr int kColunas = 37;

// Columns count from 1. Column 1 is distinct in each row, and column 8 is a 14-character code
// whose leading zero survives only as text. The others share at most 977 values, so the shared
// strings hold many repeats: row 1, column 2 gives (31 + 2) % 977, "T33".
std::string Texto(int l, int c)
{
    if (c == 1) return "Produto número " + std::to_string(l) + " embalagem média";
    if (c == 8) return "0" + std::to_string(7891000000000LL + l);
    return "T" + std::to_string((l * 31 + c) % 977);
}

// Repeats every 1000 rows: row 1001, column 3 gives 1 * 1.25 + 3 = 4.25, as row 1 does.
double Numero(int l, int c) { return (l % 1000) * 1.25 + c; }

std::filesystem::path Arquivo(const char* nome)
{
    // The process id keeps two runs at the same time from writing over each other's files.
    return std::filesystem::temp_directory_path() / (std::string("bench_planilha_") + nome + "_" + std::to_string(::getpid()) + ".xlsx");
}

std::string Inflar(unzFile z, const char* nome)
{
    if (unzLocateFile(z, nome, 0) != UNZ_OK || unzOpenCurrentFile(z) != UNZ_OK) std::abort();
    std::string out;
    char buf[65536];
    // Each call returns the bytes it put in buf, and zero at the end of the part, so only the
    // filled front of buf is appended.
    for (int n; (n = unzReadCurrentFile(z, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    unzCloseCurrentFile(z);
    return out;
}

void LerBare(const std::filesystem::path& arquivo)
{
    unzFile z = unzOpen64(arquivo.c_str());
    for (const char* parte : {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"}) {
        const std::string xml = Inflar(z, parte);
        xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
        // Keeps the compiler from dropping a parse whose tree nobody reads. Freeing the tree also
        // falls inside the caller's timed span.
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    unzClose(z);
}

using Clock = std::chrono::steady_clock;

void PreencherResposta(qv::MemTable& t);

void BM_LerPlanilha(benchmark::State& state)
{
    const auto arquivo = Arquivo("ler");
    {
        // The block frees the source table before the loop, so only the file is left to the timed
        // reads.
        qv::MemTable resposta;
        PreencherResposta(resposta);
        GravarPlanilhaLayout(resposta, TfrmImpPlanilha::LayoutProdutos(), {}, arquivo);
    }
    double camada = 0, bare = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const qv::Sheet f = qv::readFirstSheet(arquivo);
        const auto t1 = Clock::now();
        LerBare(arquivo);
        const auto t2 = Clock::now();
        // The captions take one row above the products, so 20,000 products must end at row 20,001.
        // The check comes after both clock spans and costs neither.
        if (f.lastRow() != kLinhas + 1) std::abort();
        const double g = std::chrono::duration<double>(t1 - t0).count();
        camada += g;
        bare += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(g);
    }
    state.counters["ratio_vs_bare_parse"] = bare > 0 ? camada / bare : 0;
    state.SetItemsProcessed(state.iterations() * kLinhas);
    std::filesystem::remove(arquivo);
}

// The same test picks the field type, the generated value and the bare writer's call, so a column
// is a number in all three or text in all three.
bool Numerica(TConversaoPlanilha c)
{
    return c == TConversaoPlanilha::Float || c == TConversaoPlanilha::Inteiro || c == TConversaoPlanilha::Money;
}

// The export answer: one row per product under the layout's export column names.
void PreencherResposta(qv::MemTable& t)
{
    const TLayoutPlanilha& layout = TfrmImpPlanilha::LayoutProdutos();
    // Fields are added in layout order, which lets the field index and the layout index be the
    // same number in the loops here and in ExportarBare.
    for (const auto& c : layout) t.addField(c.CampoExportar, Numerica(c.Conversao) ? qv::FieldType::Double : qv::FieldType::Text);
    t.open();
    for (int l = 1; l <= kLinhas; ++l) {
        t.append();
        for (int c = 0; c < static_cast<int>(layout.size()); ++c) {
            // The generators count columns from 1, hence c + 1: layout index 7 becomes column 8,
            // the long code.
            if (Numerica(layout[static_cast<std::size_t>(c)].Conversao)) t.field(c).setValue(qv::Value::number(Numero(l, c + 1)));
            else t.field(c).setValue(qv::Value::text(Texto(l, c + 1)));
        }
        t.post();
    }
}

void ExportarBare(qv::MemTable& t, const std::filesystem::path& arquivo)
{
    const TLayoutPlanilha& layout = TfrmImpPlanilha::LayoutProdutos();
    lxw_workbook* wb = workbook_new(arquivo.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Planilha1");
    for (std::size_t c = 0; c < layout.size(); ++c) worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), layout[c].Titulo, nullptr);
    lxw_row_t linha = 1;
    // The cursor stands at the end after filling or an earlier pass, so it is rewound first. Row 0
    // holds the captions and the products start at row 1.
    for (t.first(); !t.eof(); t.next(), ++linha)
        for (int c = 0; c < static_cast<int>(layout.size()); ++c) {
            if (Numerica(layout[static_cast<std::size_t>(c)].Conversao))
                worksheet_write_number(ws, linha, static_cast<lxw_col_t>(c), t.field(c).asFloat(), nullptr);
            else
                worksheet_write_string(ws, linha, static_cast<lxw_col_t>(c), t.field(c).asString().c_str(), nullptr);
        }
    // libxlsxwriter assembles and writes the file here and frees the workbook, so the close has to
    // stay inside the measured call.
    if (workbook_close(wb) != LXW_NO_ERROR) std::abort();
}

void BM_ExportarProdutos(benchmark::State& state)
{
    const auto arquivo = Arquivo("camada");
    const auto direto = Arquivo("bare");
    qv::MemTable resposta;
    PreencherResposta(resposta);
    // Texto never returns an empty string, so a text column passes this test in each row.
    auto aceita = [](qv::MemTable& l) { return !l.field("Descricao").asString().empty(); };
    double camada = 0, bare = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        GravarPlanilhaLayout(resposta, TfrmImpPlanilha::LayoutProdutos(), aceita, arquivo);
        const auto t1 = Clock::now();
        ExportarBare(resposta, direto);
        const auto t2 = Clock::now();
        const double g = std::chrono::duration<double>(t1 - t0).count();
        camada += g;
        bare += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(g);
    }
    state.counters["ratio_vs_bare_libxlsxwriter"] = bare > 0 ? camada / bare : 0;
    state.SetItemsProcessed(state.iterations() * kLinhas);
    std::filesystem::remove(arquivo);
    std::filesystem::remove(direto);
}

} // namespace

// With manual time, the reported milliseconds and the minimum running time follow
// SetIterationTime, not the whole loop body.
BENCHMARK(BM_LerPlanilha)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(TempoMinimo(2.0));
BENCHMARK(BM_ExportarProdutos)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(TempoMinimo(2.0));

BENCHMARK_MAIN();
