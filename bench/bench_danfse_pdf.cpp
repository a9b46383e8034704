// DANFSe to PDF: the national fixture read and printed through the built-in national form into a
// PDF, against reading the same note and writing the same texts with a bare
// QPainter on a QPdfWriter. Reports both times and their ratio (target <= 3).
#include <FscNFSeX.h>
#include <FscNFSeXDANFSeRL.h>
#include <FscNFSeXNotasFiscais.h>
#include <FscNFSeXProvider.h>
#include <paths.h>

#include "bench_qt_main.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace nfse;

namespace {

std::string Fixture()
{
    std::ifstream f(std::string(QUORVEL_NFSE_FIXTURES) + "/nacional_nfse.xml", std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

double segundos(std::chrono::steady_clock::time_point ini)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - ini).count();
}

void BM_DanfsePdf(benchmark::State& state)
{
    qv::paths::ScopedPlacesOverride lugares;
    TFscNFSeXProviderManager::Limpar();
    TFscNFSeXProviderManager::Registrar({TnfseProvedor::proPadraoNacional, TLinhaProvedor::TRegraApi::Qualquer,
                                         std::nullopt, "TFscNFSeProviderPadraoNacional",
                                         &TFscNFSeXProvider::Criar<TFscNFSeProviderPadraoNacional>});
    const std::string xml = Fixture();
    const auto pasta = lugares.places().data / "pdf";
    double formulario = 0, base = 0;
    std::vector<std::string> textos;  // the texts the form draws, written by the floor too
    {
        TFscNFSeX nfse;
        nfse.Configuracoes().Geral().SetCodigoMunicipio(3304557);
        nfse.NotasFiscais().LoadFromString(xml);
        TFscNFSeXDANFSeRL danfse;
        danfse.SetFscNFSe(&nfse);
        textos = TfrlXDANFSeRLPadraoNacional::Preparar(danfse, nfse.NotasFiscais().Items(0).NFSe(), false).pages.at(0).texts();
    }
    auto comFormulario = [&] {
            TFscNFSeX nfse;
            nfse.Configuracoes().Geral().SetCodigoMunicipio(3304557);
            nfse.NotasFiscais().LoadFromString(xml);
            TFscNFSeXDANFSeRL danfse;
            danfse.SetFscNFSe(&nfse);
            danfse.TipoDANFSE = TTipoDANFSE::tpPadraoNacional;
            nfse.NotasFiscais().Items(0).ImprimirPDF();
            if (!std::filesystem::exists(danfse.ArquivoPDF())) state.SkipWithError("PDF ausente");
    };
    auto semFormulario = [&] {
            TFscNFSeX nfse;
            nfse.Configuracoes().Geral().SetCodigoMunicipio(3304557);
            nfse.NotasFiscais().LoadFromString(xml);
            PdfNu pdf;
            QPainter& p = *pdf.painter;
            QFont f(QStringLiteral("Liberation Sans"));
            f.setPointSizeF(7);
            p.setFont(f);
            const double mm = 1200 / 25.4;
            for (std::size_t i = 0; i < textos.size(); ++i)
                p.drawText(QPointF((6 + (i % 4) * 50) * mm, (10 + (i / 4) * 6) * mm),
                           QString::fromStdString(textos[i]));
            pdf.terminar();
            std::ofstream(pasta / "base.pdf", std::ios::binary).write(pdf.bytes.constData(), pdf.bytes.size());
    };
    // One untimed run of each first: glyph caches and fonts are loaded once per program.
    comFormulario();
    semFormulario();
    for (auto _ : state) {
        auto ini = std::chrono::steady_clock::now();
        comFormulario();
        formulario += segundos(ini);
        ini = std::chrono::steady_clock::now();
        semFormulario();
        base += segundos(ini);
    }
    RegistrarRazao(state, "formulario_s", formulario, "base_s", base, "ratio_vs_bare_qpainter");
}
BENCHMARK(BM_DanfsePdf)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

QUORVEL_BENCHMARK_MAIN_COM_FONTES()
