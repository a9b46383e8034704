// Slip PDFs: a one-title bank slip filled and laid out by the slip printer (built-in layout)
// and written as a PDF, against a bare QPainter page on a QPdfWriter drawing the same texts at
// the same places and the same Interleaved 2 of 5 bars. Reports both times per slip and their
// ratio (target <= 3).
#include "bench_qt_main.h"
#include "bench_rapido.h"

#include <canvas.h>
#include <painter_canvas.h>
#include <uFscBoletoFCFR.h>

#include <chrono>

using namespace qv::print;

namespace {

constexpr int kBoletos = 20;

void Montar(TFscBoleto& boleto, int n)
{
    boleto.Banco().setTipoCobranca(TFscTipoCobranca::cobBradesco);
    TFscCedente& c = boleto.Cedente();
    c.Nome = "Loja Teste";
    c.setAgencia("1234");
    c.setConta("12345");
    TFscTitulo& t = boleto.CriarTituloNaLista();
    t.setVencimento(qv::encodeDate(2025, 3, 10));
    t.DataDocumento = t.DataProcessamento = qv::encodeDate(2025, 3, 1);
    t.setValorDocumento(Currency::fromDouble(100 + n * 1.25));
    t.setCarteira("9");
    t.setNossoNumero(std::to_string(1000 + n));
    t.NumeroDocumento = "NF-" + std::to_string(n);
    t.Sacado.NomeSacado = "Cliente Pagador";
    t.Mensagem = {"Não receber após 30 dias do vencimento."};
}

double SegundosImpressora()
{
    const auto inicio = std::chrono::steady_clock::now();
    for (int i = 0; i < kBoletos; ++i) {
        TFscBoleto boleto;
        Montar(boleto, i);
        TFscBoletoFCFR fr;
        boleto.setFscBoletoFC(&fr);
        std::string pdf = pdfBytes(fr.Preparar());
        benchmark::DoNotOptimize(pdf);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

// The floor draws the texts and bars of an already laid-out slip: no filling, no layout.
double SegundosQPainter(const PreparedPage& pagina)
{
    const auto inicio = std::chrono::steady_clock::now();
    for (int i = 0; i < kBoletos; ++i) {
        PdfNu pdf;
        QPainter& p = *pdf.painter;
        p.scale(1200.0 / 96, 1200.0 / 96);
        QFont f("Liberation Sans");
        for (const DrawOp& op : pagina.ops) {
            if (op.kind == DrawOp::Kind::Text) {
                f.setPointSizeF(op.style.font.size * 96.0 / 1200);
                f.setBold(op.style.font.bold);
                p.setFont(f);
                p.drawText(QRectF(op.box.x, op.box.y, op.box.w, op.box.h), Qt::TextWordWrap,
                           QString::fromStdString(op.text));
            } else if (op.kind == DrawOp::Kind::Barcode) {
                for (const Rect& r : barcodeBars(op.box, op.barcode, op.text))
                    p.fillRect(QRectF(r.x, r.y, r.w, r.h), Qt::black);
            } else if (op.kind == DrawOp::Kind::Rect) {
                p.drawRect(QRectF(op.box.x, op.box.y, op.box.w, op.box.h));
            }
        }
        pdf.terminar();
        benchmark::DoNotOptimize(pdf.bytes);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

void BM_BoletoPdf(benchmark::State& state)
{
    TFscBoleto boleto;
    Montar(boleto, 0);
    TFscBoletoFCFR fr;
    boleto.setFscBoletoFC(&fr);
    const PreparedReport modelo = fr.Preparar();
    double impressora = 0, nu = 0;
    for (auto _ : state) {
        impressora += SegundosImpressora();
        nu += SegundosQPainter(modelo.pages.at(0));
    }
    RegistrarRazao(state, "boleto_s", impressora / kBoletos, "qpainter_s", nu / kBoletos, "ratio_vs_bare_qpainter");
}
BENCHMARK(BM_BoletoPdf)->Iterations(Iteracoes(3))->Unit(benchmark::kMillisecond);

} // namespace

QUORVEL_BENCHMARK_MAIN_COM_FONTES()
