// The period export of 500 authorised invoices with one correction letter each (two files per
// invoice written to a folder) against the same reads without writing, both measured in the
// same run against the stand-in server in process. Target ratio <= 2.
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <QApplication>
#include <QDate>

#include <chrono>
#include <filesystem>

#include "bench_ambiente.h"
#include "commerce_routes.h"
#include "fiscal_routes.h"
#include "paths.h"
#include "record_store.h"
#include "shell_routes.h"
#include "uDMPrincipal.h"
#include "uDmCartaCorrecao.h"
#include "uDmRegistroCompleto.h"
#include "uDmRepositorioXML.h"
#include "uExibirMensagem.h"
#include "uFrmExportarXML.h"
#include "uTesteServidorLocal.h"

namespace {

// Compares a period export driven through the form with the bare reads behind it, both against one
// server filled beforehand. Ambiente seeds each invoice with its XML, a correction letter and the
// letter's XML. The benchmark then replaces the file question with a fixed path and runs both
// halves in each round, changing their order from round to round. At the end the number of files
// in the folder confirms that the export did its work.
const int kNotas = Tamanho(500, 50);

// Answers each message with mrOk at once, so the run does not stop at a dialog waiting for a
// click.
class TSilencio : public IApresentadorMensagem {
public:
    int Apresentar(const TMensagemPreparada&) override { return mrOk; }
};

// The base class gets the route registration and provides the server; the constructor body then
// inserts straight into its record store, without going through the routes.
struct Ambiente : ServidorBench {
    Ambiente()
        : ServidorBench("bench_exportar_xml", [](qv::server::Server& s) {
              qv::server::registerShellRoutes(s);
              qv::server::registerCommerceRoutes(s);
              qv::server::registerFiscalRoutes(s);
          })
    {
        TExibirMensagem::DefinirApresentador(std::make_shared<TSilencio>());
        const qv::server::Author autor = this->autor();
        auto& r = servidor->records();
        std::string corpo;
        for (int i = 0; i < 60; ++i) corpo += "<det nItem=\"" + std::to_string(i) + "\"><prod><xProd>Produto</xProd></prod></det>\n";
        for (int i = 0; i < kNotas; ++i) {
            std::string numero = std::to_string(i + 1);
            // Zeros fill the number up to 17 digits after a 27-digit prefix, so each key has 44
            // digits and differs from the others. Invoice 12 ends in fifteen zeros and 12.
            const std::string chave = "352612112223330001815500100" + std::string(17 - numero.size(), '0') + numero;
            // insert returns the reference of the new invoice, which the three records after it
            // carry in notaFiscal_Ref.
            const std::int64_t nota = r.insert(autor, *qv::server::findTable("notafiscal"),
                                               {{"status", "Emitida"}, {"modelo", "55"}, {"chave", chave}});
            r.insert(autor, *qv::server::findTable("repositorioxml"),
                     {{"notaFiscal_Ref", nota}, {"tipo", "Retorno_NFE"}, {"xml", "<nfeProc>\n" + corpo + "</nfeProc>"}});
            r.insert(autor, *qv::server::findTable("CartaCorrecao"),
                     {{"notaFiscal_Ref", nota}, {"sequenciaEvento", 1}, {"statusCorrecao", 3}});
            // The 1 at the end of the type matches sequenciaEvento above, and LeiturasSozinhas
            // asks for this exact text.
            r.insert(autor, *qv::server::findTable("repositorioxml"),
                     {{"notaFiscal_Ref", nota}, {"tipo", "Retorno_CCe_1"}, {"xml", "<procEventoNFe>\n<x/>\n</procEventoNFe>"}});
        }
    }
};

double Segundos(std::chrono::steady_clock::time_point desde)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count();
}

// The reads the export makes, nothing written.
void LeiturasSozinhas(const std::string& hoje)
{
    // Two objects, so that loading a single invoice into nota leaves the list in lista alone.
    TDmRegistroCompleto lista, nota;
    TDmRepositorioXML repositorio;
    TDmCartaCorrecao cartas;
    lista.BuscarReferenciaNF("datai=" + hoje + "&dataf=" + hoje);
    std::vector<std::int64_t> refs;
    for (lista.memTable04.first(); !lista.memTable04.eof(); lista.memTable04.next())
        refs.push_back(lista.memTable04.field("Referencia").asInteger());
    // Four reads per invoice, plus the list before and the query after the loop: 2002 for 500
    // invoices. If the export changes what it reads, this has to follow, or the ratio compares
    // different work.
    for (std::int64_t ref : refs) {
        const std::string r = std::to_string(ref);
        nota.BuscarNotaFiscal("id=" + r);
        repositorio.Buscar("codnotafiscal=" + r + "&tipo=Retorno_NFE");
        cartas.Buscar("notafiscalref=" + r);
        repositorio.Buscar("codnotafiscal=" + r + "&tipo=Retorno_CCe_1");
    }
    repositorio.Buscar("datai=" + hoje + "&dataf=" + hoje + "&tipo=Retorno_Inutilizacao");
    benchmark::DoNotOptimize(refs.size());
}

void BM_ExportarPeriodo500ContraLeituras(benchmark::State& state)
{
    // Filled once and deliberately kept until the process ends, so a further call of the benchmark
    // finds the same invoices instead of inserting them again.
    static Ambiente* a = new Ambiente();
    const std::filesystem::path pasta = a->lugares.root() / "exportados";
    std::filesystem::create_directories(pasta);
    TfrmExportarXML::PerguntarArquivo() = [&](QWidget*, const QString&) {
        return QString::fromStdString((pasta / "Arquivos.xml").string());
    };
    // Taken once, so both halves ask for the same period.
    const std::string hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    double exportar = 0, leituras = 0;
    int rodadas = 0;
    for (auto _ : state) {
        const bool leiturasPrimeiro = rodadas % 2 == 0;
        for (int vez = 0; vez < 2; ++vez) {
            const auto inicio = std::chrono::steady_clock::now();
            // In round 0 the reads go first, in round 1 the export does. With an even number of
            // rounds, whatever the second half gains from going second is shared equally.
            if ((vez == 0) == leiturasPrimeiro) {
                LeiturasSozinhas(hoje);
                leituras += Segundos(inicio);
            } else {
                // Creating the form is part of the export's time; the click handler is called
                // directly.
                TfrmExportarXML f;
                f.cbxTipoExportacao->setCurrentIndex(1);
                f.btnExportarClick();
                exportar += Segundos(inicio);
            }
        }
        ++rodadas;
    }
    const auto arquivos = std::distance(std::filesystem::directory_iterator(pasta), std::filesystem::directory_iterator());
    // With 500 invoices the folder must hold exactly 1000 files. The count comes after all rounds,
    // so later rounds have to write over the same names and not add new ones.
    if (arquivos != 2 * kNotas) state.SkipWithError("the export did not write two files per invoice");
    state.counters["exportar_ms"] = 1000 * exportar / rodadas;
    state.counters["leituras_ms"] = 1000 * leituras / rodadas;
    // The number of rounds cancels out, so the totals can be divided as they are.
    state.counters["razao"] = exportar / leituras;   // target <= 2
}
BENCHMARK(BM_ExportarPeriodo500ContraLeituras)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(4));

} // namespace

BENCHMARK_MAIN();
