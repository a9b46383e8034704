// main() of the benchmarks that draw through the printing foundation: an offscreen
// QGuiApplication and the report fonts, then Google Benchmark.
#pragma once

#include <canvas.h>
#include <fonts.h>
#include <painter_canvas.h>
#include <prepared_report.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

// The mean times of the measured work and of its floor, and their ratio.
inline void RegistrarRazao(benchmark::State& state, const char* nome, double segundos, const char* nomeBase,
                           double segundosBase, const char* razao)
{
    state.counters[nome] = segundos / double(state.iterations());
    state.counters[nomeBase] = segundosBase / double(state.iterations());
    state.counters[razao] = segundos / segundosBase;
}

// The floor of the PDF benchmarks: an A4 QPdfWriter at 1200 dpi without margins writing into
// memory, and its painter.
struct PdfNu {
    QByteArray bytes;
    QBuffer buffer{&bytes};
    QPdfWriter writer{[this] {
        buffer.open(QIODevice::WriteOnly);
        return &buffer;
    }()};
    QPainter* painter = nullptr;
    PdfNu()
    {
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        painter = new QPainter(&writer);
    }
    ~PdfNu() { delete painter; }
    PdfNu(const PdfNu&) = delete;
    PdfNu& operator=(const PdfNu&) = delete;
    // Ends the document; the bytes are complete after it.
    void terminar() { painter->end(); }
};

// The floor of a built-in form: the same texts, lines, boxes and bar-code modules as the prepared
// pages, drawn at the same places and in the same fonts with a bare QPainter on a QPdfWriter (no
// layout, no wrapping, no band engine). Answers the seconds it took.
inline double PisoPreparado(const qv::print::PreparedReport& r)
{
    using K = qv::print::DrawOp::Kind;
    const auto ini = std::chrono::steady_clock::now();
    PdfNu pdf;
    QPainter& p = *pdf.painter;
    const double px = 1200 / 96.0;
    bool primeira = true;
    for (const auto& pg : r.pages) {
        if (!primeira) pdf.writer.newPage();
        primeira = false;
        for (const auto& o : pg.ops) {
            const QRectF box(o.box.x * px, o.box.y * px, o.box.w * px, o.box.h * px);
            switch (o.kind) {
            case K::Text: {
                p.setFont(qv::print::toQFont(o.style.font, 96.0 / 1200));
                p.setPen(QColor::fromRgba(o.style.color));
                p.drawText(box, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(o.text));
                break;
            }
            case K::Line: p.drawLine(box.topLeft(), box.bottomRight()); break;
            case K::Rect: p.drawRect(box); break;
            case K::Barcode:
                for (const auto& b : qv::print::barcodeBars(o.box, o.barcode, o.text))
                    p.fillRect(QRectF(b.x * px, b.y * px, b.w * px, b.h * px), Qt::black);
                break;
            case K::QrCode:
                for (const auto& b : qv::print::qrModules(o.box, o.text, o.qrLevel))
                    p.fillRect(QRectF(b.x * px, b.y * px, b.w * px, b.h * px), Qt::black);
                break;
            case K::Image: break;
            }
        }
    }
    pdf.terminar();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - ini).count();
}

inline int ExecutarBenchmarksComFontes(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    qv::print::loadReportFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#define QUORVEL_BENCHMARK_MAIN_COM_FONTES() \
    int main(int argc, char** argv) { return ExecutarBenchmarksComFontes(argc, argv); }
