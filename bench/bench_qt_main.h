// main() of the benchmarks that draw through the printing foundation: an offscreen
// QGuiApplication and the report fonts, then Google Benchmark.
#pragma once

#include <fonts.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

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
