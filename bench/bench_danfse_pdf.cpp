// DANFSe to PDF: the national fixture read and printed into a PDF through the built-in national form,
// and through our checked-in template with the template driver, each against reading the same note
// and writing the same texts with a bare QPainter on a QPdfWriter. Reports both times and their
// ratio (target <= 3).
#include <FscNFSeX.h>
#include "bench_rapido.h"
#include <FscNFSeXDANFSeFR.h>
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
#include <functional>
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

// A component holding the note of `xml` (a national-standard city).
struct Componente {
    TFscNFSeX nfse;
    explicit Componente(const std::string& xml)
    {
        nfse.Configuracoes().Geral().SetCodigoMunicipio(3304557);
        nfse.NotasFiscais().LoadFromString(xml);
    }
    TNFSe& nota() { return nfse.NotasFiscais().Items(0).NFSe(); }
};

void RegistrarNacional()
{
    TFscNFSeXProviderManager::Limpar();
    TFscNFSeXProviderManager::Registrar({TnfseProvedor::proPadraoNacional, TLinhaProvedor::TRegraApi::Qualquer,
                                         std::nullopt, "TFscNFSeProviderPadraoNacional",
                                         &TFscNFSeXProvider::Criar<TFscNFSeProviderPadraoNacional>});
}

// Times `imprimir` (one note read and printed by a driver) against the floor: the same note read and
// `textos` written with a bare QPainter.
void Medir(benchmark::State& state, const std::filesystem::path& pasta, const std::string& xml,
           const std::vector<std::string>& textos, const std::function<void()>& imprimir)
{
    double formulario = 0, base = 0;
    auto semFormulario = [&] {
            Componente c(xml);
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
    imprimir();
    semFormulario();
    for (auto _ : state) {
        auto ini = std::chrono::steady_clock::now();
        imprimir();
        formulario += segundos(ini);
        ini = std::chrono::steady_clock::now();
        semFormulario();
        base += segundos(ini);
    }
    RegistrarRazao(state, "formulario_s", formulario, "base_s", base, "ratio_vs_bare_qpainter");
}

void BM_DanfsePdf(benchmark::State& state)
{
    qv::paths::ScopedPlacesOverride lugares;
    RegistrarNacional();
    const std::string xml = Fixture();
    const auto pasta = lugares.places().data / "pdf";
    std::vector<std::string> textos;  // the texts the form draws, written by the floor too
    {
        Componente c(xml);
        TFscNFSeXDANFSeRL danfse;
        danfse.SetFscNFSe(&c.nfse);
        textos = TfrlXDANFSeRLPadraoNacional::Preparar(danfse, c.nota(), false).pages.at(0).texts();
    }
    Medir(state, pasta, xml, textos, [&] {
            Componente c(xml);
            TFscNFSeXDANFSeRL danfse;
            danfse.SetFscNFSe(&c.nfse);
            danfse.TipoDANFSE = TTipoDANFSE::tpPadraoNacional;
            c.nfse.NotasFiscais().Items(0).ImprimirPDF();
            if (!std::filesystem::exists(danfse.ArquivoPDF())) state.SkipWithError("PDF ausente");
    });
}
BENCHMARK(BM_DanfsePdf)->Iterations(Iteracoes(10))->Unit(benchmark::kMillisecond);

void BM_DanfseModeloPdf(benchmark::State& state)
{
    qv::paths::ScopedPlacesOverride lugares;
    RegistrarNacional();
    const std::string xml = Fixture();
    const auto pasta = lugares.places().data / "pdf";
    const std::string modelo = std::string(QUORVEL_NFSE_TEMPLATES) + "/DANFSeNovo.fr3";
    std::vector<std::string> textos;
    {
        Componente c(xml);
        TFscNFSeXDANFSeFR danfse;
        danfse.SetFscNFSe(&c.nfse);
        danfse.FastFile = modelo;
        textos = danfse.Preparar(c.nota()).pages.at(0).texts();
    }
    Medir(state, pasta, xml, textos, [&] {
            Componente c(xml);
            TFscNFSeXDANFSeFR danfse;
            danfse.SetFscNFSe(&c.nfse);
            danfse.FastFile = modelo;
            c.nfse.NotasFiscais().Items(0).ImprimirPDF();
            if (!std::filesystem::exists(danfse.ArquivoPDF())) state.SkipWithError("PDF ausente");
    });
}
BENCHMARK(BM_DanfseModeloPdf)->Iterations(Iteracoes(10))->Unit(benchmark::kMillisecond);

} // namespace

QUORVEL_BENCHMARK_MAIN_COM_FONTES()
