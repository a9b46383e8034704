// DANFE to PDF: a 990-item NF-e read, filled and rendered through the default template
// "DANFeRetrato.fr3" into a PDF, against reading the same note and drawing its item texts at the
// same places with a bare QPainter on a QPdfWriter. Reports both times and their ratio
// (target <= 3).
#include <FscNFe.h>
#include "bench_rapido.h"
#include <FscNFeDANFEFR.h>
#include <FscNFeNotasFiscais.h>
#include <fonts.h>

#include <QBuffer>
#include "bench_qt_main.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

using namespace nfe;

namespace {

// Times two ways of turning one 990-item note into a PDF, side by side in one process. Nota builds
// the XML once, before the timing starts, and BM_DanfePdf gives that same string to both halves of
// an iteration, so each half pays for its own parsing. The first half prints through the template
// and the second draws the rows by hand; segundos yields the elapsed time that is added to the
// total of each. RegistrarRazao receives the two totals after the loop.
std::string Nota(int itens)
{
    // The key is used twice, after the prefix NFe in the Id and as chNFe in the protocol, and its
    // last digit is the 3 that ide gives as cDV. Changing it means keeping these places in step.
    const std::string chave = "35260512345678000195550010000012341123456783";
    std::string det;
    for (int i = 1; i <= itens; ++i) {
        const std::string s = std::to_string(i);
        det += "<det nItem=\"" + s + "\"><prod><cProd>P" + s + "</cProd><cEAN>SEM GTIN</cEAN><xProd>Produto de teste número " + s +
               " com descrição longa</xProd><NCM>22030000</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom>"
               "<vUnCom>25.0000000000</vUnCom><vProd>50.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib>"
               "<qTrib>2.0000</qTrib><vUnTrib>25.0000000000</vUnTrib><indTot>1</indTot></prod><imposto>"
               "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>50.00</vBC><pICMS>12.00</pICMS>"
               "<vICMS>6.00</vICMS></ICMS00></ICMS></imposto></det>";
    }
    // The totals are fixed text that adds up for 990 items only: 990 x 50.00 = 49500.00 and 990 x
    // 6.00 = 5940.00.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
           "<NFe><infNFe Id=\"NFe" + chave + "\" versao=\"4.00\"><ide><cUF>35</cUF><cNF>12345678</cNF><natOp>VENDA</natOp>"
           "<mod>55</mod><serie>1</serie><nNF>1234</nNF><dhEmi>2026-05-10T10:20:30-03:00</dhEmi><tpNF>1</tpNF>"
           "<idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>3</cDV><tpAmb>1</tpAmb>"
           "<finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi><verProc>1.0</verProc></ide>"
           "<emit><CNPJ>12345678000195</CNPJ><xNome>Emitente Ltda</xNome><enderEmit><xLgr>Rua A</xLgr><nro>1</nro>"
           "<xBairro>Centro</xBairro><cMun>3550308</cMun><xMun>São Paulo</xMun><UF>SP</UF></enderEmit><IE>1234567890</IE>"
           "<CRT>3</CRT></emit>" + det +
           "<total><ICMSTot><vBC>49500.00</vBC><vICMS>5940.00</vICMS><vProd>49500.00</vProd><vNF>49500.00</vNF></ICMSTot>"
           "</total><transp><modFrete>9</modFrete></transp></infNFe></NFe><protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb>"
           "<chNFe>" + chave + "</chNFe><nProt>135260000012345</nProt><cStat>100</cStat>"
           "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>";
}

// Needs a start taken from steady_clock, which does not jump when the system time is changed in
// the middle of a run.
double segundos(std::chrono::steady_clock::time_point ini)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - ini).count();
}

// The library's own timer runs over both halves, so the milliseconds it prints are their sum; the
// comparison rests on modelo and base alone.
void BM_DanfePdf(benchmark::State& state)
{
    const std::string xml = Nota(990);
    double modelo = 0, base = 0;
    for (auto _ : state) {
        auto ini = std::chrono::steady_clock::now();
        {
            // danfe is given the address of nfe and is declared after it, so it is destroyed first
            // and the pointer stays valid throughout. The block closes before the clock is read,
            // which counts both destructors in the time.
            TFscNFe nfe;
            nfe.NotasFiscais().LoadFromString(xml);
            TFscNFeDANFEFR danfe;
            danfe.AtribuirFscNFe(&nfe);
            danfe.dmDanfe().FastFile = std::string(QUORVEL_DANFE_TEMPLATES) + "/DANFeRetrato.fr3";
            std::string pdf;
            danfe.ImprimirDANFEPDF(pdf, nullptr);
            // Marks the run as failed when the output is too short to hold the note, so that a
            // fast but empty print does not pass as a good time.
            if (pdf.size() < 1000) state.SkipWithError("PDF vazio");
        }
        modelo += segundos(ini);

        // Restarting the clock here keeps the template's time out of the floor.
        ini = std::chrono::steady_clock::now();
        {
            TFscNFe nfe;
            nfe.NotasFiscais().LoadFromString(xml);
            const TNFe& n = nfe.NotasFiscais().Items(0).NFe();
            PdfNu pdf;
            QPdfWriter& writer = pdf.writer;
            QPainter& p = *pdf.painter;
            QFont f(QStringLiteral("Liberation Sans"));
            f.setPointSizeF(6);
            p.setFont(f);
            // About 47.24 units per millimetre at 1200 dots per inch, which lets the positions
            // below be written in millimetres: 6 mm becomes about 283 units.
            const double mm = 1200 / 25.4;
            // The first page takes rows from 90 to 282, 49 of them at 4 mm each; later pages run
            // from 60 to 284, 57 rows. The 990 items therefore fill 18 pages, the last with 29
            // rows.
            double y = 90;
            for (int i = 0; i < n.Det.Count(); ++i) {
                // Tested before drawing and not after, so a page is opened only when another item
                // is waiting for it.
                if (y > 285) {
                    writer.newPage();
                    y = 60;
                }
                const TProd& pr = n.Det[i].Prod;
                const double base_y = y * mm;
                p.drawText(QPointF(6 * mm, base_y), QString::fromStdString(pr.cProd));
                p.drawText(QPointF(24 * mm, base_y), QString::fromStdString(pr.xProd));
                p.drawText(QPointF(84 * mm, base_y), QString::fromStdString(pr.NCM));
                p.drawText(QPointF(104 * mm, base_y), QString::fromStdString(pr.CFOP));
                p.drawText(QPointF(112 * mm, base_y), QString::fromStdString(pr.uCom));
                p.drawText(QPointF(120 * mm, base_y), QString::number(pr.qCom.toDouble(), 'f', 2));
                p.drawText(QPointF(135 * mm, base_y), QString::number(pr.vUnCom, 'f', 2));
                p.drawText(QPointF(151 * mm, base_y), QString::number(pr.vProd.toDouble(), 'f', 2));
                // The rule lies 1 mm below the baseline, which leaves 3 mm to the next one.
                p.drawLine(QPointF(6 * mm, base_y + mm), QPointF(204 * mm, base_y + mm));
                y += 4;
            }
            // Ending the painter completes the PDF, so this work falls inside the time of the
            // floor as well.
            p.end();
        }
        base += segundos(ini);
    }
    RegistrarRazao(state, "modelo_s", modelo, "base_s", base, "ratio_vs_bare_qpainter");
}
BENCHMARK(BM_DanfePdf)->Iterations(Iteracoes(2))->Unit(benchmark::kMillisecond);

} // namespace

QUORVEL_BENCHMARK_MAIN_COM_FONTES()
