// Spreadsheets of 20,000 rows of 37 columns (the product layout's width, codes as text, amounts
// as numbers). Reading: the first sheet read by the spreadsheet layer, against a bare inflate of
// the sheet and shared-strings parts with minizip and a bare libxml2 parse of both
// (ratio_vs_bare_parse, target <= 2). Writing: the layer's writer with its atomic replace,
// against libxlsxwriter writing the same cells straight to a file (ratio_vs_bare_libxlsxwriter,
// target <= 1.3).
#include "spreadsheet.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <minizip/unzip.h>
#include <xlsxwriter.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kLinhas = 20000;
constexpr int kColunas = 37;

bool ColunaNumerica(int c) { return c == 3 || c == 4 || (c >= 9 && c <= 15) || c == 24 || c == 37; }

std::string Texto(int l, int c)
{
    if (c == 1) return "Produto número " + std::to_string(l) + " embalagem média";
    if (c == 8) return "0" + std::to_string(7891000000000LL + l);
    return "T" + std::to_string((l * 31 + c) % 977);
}

double Numero(int l, int c) { return (l % 1000) * 1.25 + c; }

std::filesystem::path Arquivo(const char* nome)
{
    return std::filesystem::temp_directory_path() / (std::string("bench_planilha_") + nome + "_" + std::to_string(::getpid()) + ".xlsx");
}

void EscreverCamada(const std::filesystem::path& arquivo)
{
    qv::SpreadsheetWriter w(arquivo);
    for (int l = 1; l <= kLinhas; ++l)
        for (int c = 1; c <= kColunas; ++c) {
            if (ColunaNumerica(c)) w.writeNumber(l, c, Numero(l, c));
            else w.writeText(l, c, Texto(l, c));
        }
    w.fitColumns();
    w.save();
}

void EscreverBare(const std::filesystem::path& arquivo)
{
    lxw_workbook* wb = workbook_new(arquivo.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Planilha1");
    for (int l = 1; l <= kLinhas; ++l)
        for (int c = 1; c <= kColunas; ++c) {
            if (ColunaNumerica(c)) worksheet_write_number(ws, l - 1, c - 1, Numero(l, c), nullptr);
            else worksheet_write_string(ws, l - 1, c - 1, Texto(l, c).c_str(), nullptr);
        }
    if (workbook_close(wb) != LXW_NO_ERROR) std::abort();
}

std::string Inflar(unzFile z, const char* nome)
{
    if (unzLocateFile(z, nome, 0) != UNZ_OK || unzOpenCurrentFile(z) != UNZ_OK) std::abort();
    std::string out;
    char buf[65536];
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
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    unzClose(z);
}

using Clock = std::chrono::steady_clock;

void BM_LerPlanilha(benchmark::State& state)
{
    const auto arquivo = Arquivo("ler");
    EscreverCamada(arquivo);
    double camada = 0, bare = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const qv::Sheet f = qv::readFirstSheet(arquivo);
        const auto t1 = Clock::now();
        LerBare(arquivo);
        const auto t2 = Clock::now();
        if (f.lastRow() != kLinhas) std::abort();
        const double g = std::chrono::duration<double>(t1 - t0).count();
        camada += g;
        bare += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(g);
    }
    state.counters["ratio_vs_bare_parse"] = bare > 0 ? camada / bare : 0;
    state.SetItemsProcessed(state.iterations() * kLinhas);
    std::filesystem::remove(arquivo);
}

void BM_EscreverPlanilha(benchmark::State& state)
{
    const auto arquivo = Arquivo("camada");
    const auto direto = Arquivo("bare");
    double camada = 0, bare = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        EscreverCamada(arquivo);
        const auto t1 = Clock::now();
        EscreverBare(direto);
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

BENCHMARK(BM_LerPlanilha)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EscreverPlanilha)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
