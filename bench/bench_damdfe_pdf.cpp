// The DAMDFE to PDF: a road manifest listing 2,000 NF-e in one unloading group (the relation runs
// over several pages), against drawing the same texts, lines and bar-code modules of its prepared
// pages with a bare QPainter on a QPdfWriter in the same run. Reports both times and their ratio
// (target <= 3).
// The manifest's issuer member is named "emit": Qt's keyword macros stay off in this file.
#define QT_NO_KEYWORDS
#include <FscMDFeDAMDFeRL.h>
#include "bench_rapido.h"
#include <FscMDFeDAMDFeRLRetrato.h>

#include "bench_qt_main.h"

#include <string>

using namespace mdfe;

namespace {

TMDFe Manifesto(int documentos)
{
    TMDFe m;
    m.infMDFe.Id = "MDFe35240512345678000195580010000012341000012345";
    m.infMDFe.versao = 3;
    m.Ide.modelo = "58";
    m.Ide.serie = 1;
    m.Ide.nMDF = 1234;
    m.Ide.UFIni = "SP";
    m.Ide.UFFim = "MG";
    m.emit.CNPJCPF = "12345678000195";
    m.emit.xNome = "Transportes Exemplo Ltda";
    m.rodo.veicTracao.placa = "ABC1D23";
    auto& c = m.rodo.veicTracao.condutor.New();
    c.xNome = "João da Silva";
    c.CPF = "12345678909";
    auto& g = m.infDoc.infMunDescarga.New();
    g.cMunDescarga = 3106200;
    g.xMunDescarga = "Belo Horizonte";
    for (int i = 0; i < documentos; ++i) {
        std::string n = std::to_string(100000 + i);
        g.infNFe.New().chNFe = "352405123456780001955500100" + n + "10" + n.substr(0, 5) + "1";
    }
    m.tot.qNFe = documentos;
    m.infMDFeSupl.qrCodMDFe = "https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=35240512345678000195580010000012341000012345&tpAmb=1";
    m.procMDFe.cStat = 100;
    m.procMDFe.nProt = "935240000000045";
    return m;
}

void BM_DamdfePdf(benchmark::State& state)
{
    const TMDFe m = Manifesto(2000);
    TFscMDFeDAMDFeRL base0;
    double modelo = 0, base = 0;
    for (auto _ : state) {
        const auto ini = std::chrono::steady_clock::now();
        {
            TFscMDFeDAMDFeRL d;
            std::string pdf;
            d.ImprimirDAMDFePDF(pdf, &m);
            if (pdf.size() < 1000) state.SkipWithError("PDF vazio");
        }
        modelo += std::chrono::duration<double>(std::chrono::steady_clock::now() - ini).count();
        TfrlDAMDFeRLRetrato form(base0, m);
        base += PisoPreparado(form.Preparar());
    }
    RegistrarRazao(state, "modelo_s", modelo, "base_s", base, "ratio_vs_bare_qpainter");
}
BENCHMARK(BM_DamdfePdf)->Iterations(Iteracoes(3))->Unit(benchmark::kMillisecond);

} // namespace

QUORVEL_BENCHMARK_MAIN_COM_FONTES()
