// Report to PDF: a 10,000-row report (two texts a row, page header and footer with "fl. n/m")
// laid out by the band engine and written as a PDF, against the same texts drawn at the same
// places with a bare QPainter on a QPdfWriter. Reports both times and their ratio (target <= 2.5).
#include <mem_table.h>
#include "bench_rapido.h"
#include <fonts.h>
#include <painter_canvas.h>
#include <report.h>

#include <QBuffer>
#include "bench_qt_main.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

using namespace qv;
using namespace qv::print;

namespace {

const int kRows = Tamanho(10000, 100);

void fill(MemTable& t)
{
    t.addField("Descricao", FieldType::Text, 60);
    t.addField("Valor", FieldType::Money);
    t.open();
    for (int i = 1; i <= kRows; ++i) {
        t.append();
        t.field("Descricao").setAsString("Produto de teste número " + std::to_string(i));
        t.field("Valor").setAsCurrency(Currency::fromDouble(i * 3.25));
        t.post();
    }
}

double engineSeconds(MemTable& t)
{
    auto start = std::chrono::steady_clock::now();
    Report r;
    r.page = {mmToPx(210), mmToPx(297), 38, 38, 38, 38};
    r.setDataset("Itens", &t);
    r.addBand(BandKind::PageHeader, "Cab", 20).add(ObjectKind::Text, "Fl", {0, 0, 300, 18}).text = "fl. [Page]/[TotalPages]";
    auto& m = r.addBand(BandKind::MasterData, "M", 16);
    m.dataset = "Itens";
    m.add(ObjectKind::Text, "D", {0, 0, 500, 16}).text = "[Itens.Descricao]";
    auto& v = m.add(ObjectKind::Text, "V", {560, 0, 150, 16});
    v.text = "[Itens.Valor]";
    v.format = "#,##0.00";
    v.style.hAlign = HAlign::Right;
    r.addBand(BandKind::PageFooter, "Rod", 20).add(ObjectKind::Text, "R", {0, 0, 300, 18}).text = "Relatório de itens";
    std::string pdf = pdfBytes(r.prepare());
    benchmark::DoNotOptimize(pdf);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double bareSeconds(MemTable& t)
{
    auto start = std::chrono::steady_clock::now();
    PdfNu pdf;
    QPdfWriter& writer = pdf.writer;
    QPainter& p = *pdf.painter;
    p.scale(1200.0 / 96, 1200.0 / 96);
    QFont f("Liberation Sans");
    f.setPointSizeF(10 * 96.0 / 1200);
    p.setFont(f);
    const double usable = mmToPx(297) - 76 - 40;
    const int perPage = int(usable / 16);
    int page = 1, onPage = 0;
    auto header = [&] {
        p.drawText(QPointF(38, 38 + 14), QString("fl. %1/%2").arg(page).arg(kRows / perPage + 1));
        p.drawText(QPointF(38, mmToPx(297) - 38 - 20 + 14), QStringLiteral("Relatório de itens"));
    };
    header();
    for (t.first(); !t.eof(); t.next()) {
        if (onPage == perPage) {
            writer.newPage();
            ++page;
            onPage = 0;
            header();
        }
        double y = 38 + 20 + onPage * 16 + 14;
        p.drawText(QPointF(38, y), QString::fromStdString(t.field("Descricao").asString()));
        QString val = QString::number(t.field("Valor").asFloat(), 'f', 2);
        p.drawText(QRectF(38 + 560, y - 14, 150, 16), Qt::AlignRight, val);
        ++onPage;
    }
    p.end();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RelatorioPdf(benchmark::State& state)
{
    MemTable t;
    fill(t);
    double engine = 0, bare = 0;
    for (auto _ : state) {
        engine += engineSeconds(t);
        bare += bareSeconds(t);
    }
    RegistrarRazao(state, "engine_s", engine, "bare_s", bare, "ratio_vs_bare_qpainter");
}
BENCHMARK(BM_RelatorioPdf)->Iterations(Iteracoes(3))->Unit(benchmark::kMillisecond);

} // namespace

QUORVEL_BENCHMARK_MAIN_COM_FONTES()
