/*
 * Connects the report code to the screens by handing it three callbacks: one to choose a report,
 * one to open a file and one to preview a printout. The callbacks run later, when a report needs
 * them, and take the window active at that moment as parent of their dialogs.
 */
#include "uGanchosRelatorios.h"

#include "painter_canvas.h"
#include "uCensoImplementacoes.h"
#include "uDmGerarRelatorio.h"
#include "uFrmSelecionarRelatorio.h"
#include "uFuncoesApoioTela.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

// Without the preview every previewed printout (the invoice mirror, the labels) has nowhere to go.
[[maybe_unused]] const bool kCenso = RegistrarGancho("InstalarGanchosRelatorios", [] { return qv::print::hasPreviewHandler(); });

} // namespace

void InstalarGanchosRelatorios()
{
    // Repeated calls return early, so several callers may install the hooks without knowing of
    // each other.
    static bool feito = false;
    if (feito) return;
    feito = true;
    TDmGerarRelatorio::DefinirEscolhaRelatorio([](qv::MemTable& referencias) {
        TfrmSelecionarRelatorio dialogo(QApplication::activeWindow());
        dialogo.Open(referencias);
    });
    TDmGerarRelatorio::DefinirAbrirArquivo([](const std::string& arquivo) { TFuncoesApoioTela::Open(arquivo, true); });
    qv::print::setPreviewHandler([](const qv::print::PreparedReport& r, const qv::print::PreviewOptions& o) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setFullPage(true);
        QPrintPreviewDialog d(&printer, QApplication::activeWindow());
        d.setWindowTitle(QString::fromStdString(o.title.empty() ? r.info.title : o.title));
        // The preview can ask for painting more than once, so the report is replayed on each
        // request. Capturing r by reference works because exec blocks until the window closes.
        QObject::connect(&d, &QPrintPreviewDialog::paintRequested, [&r](QPrinter* p) {
            qv::print::PainterCanvas canvas(*p);
            r.replay(canvas);
        });
        d.exec();
    });
}
