// The built-in banded forms to PDF: a 990-item NF-e through the A4 portrait DANFE, and a 50-item
// NFC-e through the DANFCe roll receipt (20 receipts a round), each against drawing the same
// texts, lines and bar-code modules with a bare QPainter on a QPdfWriter in the same run.
// Reports both times and their ratio (target <= 3 for each).
#include <FscDANFCeFortesFr.h>
#include "bench_rapido.h"
#include <FscNFe.h>
#include <FscNFeDANFeRLClass.h>
#include <FscNFeDANFeRLRetrato.h>
#include <FscNFeNotasFiscais.h>

#include "bench_qt_main.h"

#include <chrono>
#include <string>

using namespace nfe;

namespace {

double segundos(std::chrono::steady_clock::time_point ini)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - ini).count();
}

// A note of the fixtures with its first item repeated `itens` times.
TNFe Nota(const char* arquivo, int itens)
{
    TFscNFe nfe;
    if (!nfe.NotasFiscais().LoadFromFile(std::string(QUORVEL_DFE_FIXTURES) + "/" + arquivo)) return {};
    TNFe n = nfe.NotasFiscais().Items(0).NFe();
    const TDetCollectionItem modelo = n.Det.Items(0);
    n.Det.Clear();
    for (int i = 0; i < itens; ++i) {
        auto& d = n.Det.New();
        d = modelo;
        d.Prod.cProd = std::to_string(1000 + i);
        d.Prod.xProd = "Produto de teste número " + std::to_string(i + 1) + " com descrição longa";
        d.infAdProd.clear();
        d.Prod.rastro.Clear();
    }
    return n;
}

void BM_DanfeRetratoPdf(benchmark::State& state)
{
    const TNFe n = Nota("nfe_autorizada.xml", 990);
    TFscNFeDANFeRL danfe0;
    double modelo = 0, base = 0;
    for (auto _ : state) {
        auto ini = std::chrono::steady_clock::now();
        {
            TFscNFeDANFeRL danfe;
            std::string pdf;
            danfe.ImprimirDANFEPDF(pdf, &n);
            if (pdf.size() < 1000) state.SkipWithError("PDF vazio");
        }
        modelo += segundos(ini);
        TfrlDANFeRLRetrato form(danfe0, n);
        base += PisoPreparado(form.Preparar());
    }
    RegistrarRazao(state, "modelo_s", modelo, "base_s", base, "ratio_vs_bare_qpainter");
}
BENCHMARK(BM_DanfeRetratoPdf)->Iterations(Iteracoes(2))->Unit(benchmark::kMillisecond);

void BM_DanfcePdf(benchmark::State& state)
{
    const TNFe n = Nota("nfce_sem_protocolo.xml", 50);
    double modelo = 0, base = 0;
    for (auto _ : state) {
        auto ini = std::chrono::steady_clock::now();
        for (int k = 0; k < 20; ++k) {
            TFscNFeDANFCeFortes danfce;
            danfce.FormularioContinuo = true;
            std::string pdf;
            danfce.ImprimirDANFEPDF(pdf, &n);
            if (pdf.size() < 1000) state.SkipWithError("PDF vazio");
        }
        modelo += segundos(ini);
        TFscNFeDANFCeFortes danfce;
        danfce.FormularioContinuo = true;
        const qv::print::PreparedReport r = danfce.Preparar(n, TFscNFeDANFCeFortes::TRelatorio::rlVenda);
        for (int k = 0; k < 20; ++k) base += PisoPreparado(r);
    }
    RegistrarRazao(state, "modelo_s", modelo, "base_s", base, "ratio_vs_bare_qpainter");
}
BENCHMARK(BM_DanfcePdf)->Iterations(Iteracoes(3))->Unit(benchmark::kMillisecond);

} // namespace

QUORVEL_BENCHMARK_MAIN_COM_FONTES()
