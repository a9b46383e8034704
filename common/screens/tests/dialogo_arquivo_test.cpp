// The program's file dialog as the user sees it: Portuguese texts whatever translations Qt has,
// the filters the screen names with the first one chosen, and the spreadsheet exchange asking for
// Excel workbooks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractProxyModel>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "uDialogoArquivo.h"
#include "uFrmImpPlanilhaBase.h"

namespace {

// Plain copies of the dialog's state, so the assertions can run after the dialog has closed. The
// strings start empty, and a field that was never filled fails any comparison with a non-empty
// text.
struct Visto {
    QString titulo, aceitar, nome, tipo, filtro, sufixo, cabecalho;
    QStringList filtros;
    QFileDialog::FileMode modo = QFileDialog::AnyFile;
};

// Runs `abrir` (which shows a file dialog modally), notes what the dialog shows and cancels it.
template <class F>
Visto VerDialogo(F abrir)
{
    Visto v;
    bool visto = false;
    // The call to `abrir` blocks until the dialog closes, so the inspection has to run from inside
    // the modal event loop. The timer is therefore started before the call, and its ticks are
    // delivered while the dialog is open.
    QTimer vigia;
    vigia.setInterval(5);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // A tick can arrive before the dialog is on screen; returning leaves the timer running, so
        // the check repeats about 5 ms later.
        if (!d || !d->isVisible()) return;
        v.titulo = d->windowTitle();
        v.aceitar = d->labelText(QFileDialog::Accept);
        v.nome = d->labelText(QFileDialog::FileName);
        v.tipo = d->labelText(QFileDialog::FileType);
        v.filtros = d->nameFilters();
        v.filtro = d->selectedNameFilter();
        v.sufixo = d->defaultSuffix();
        v.modo = d->fileMode();
        // The column title is read through the proxy model. With no proxy installed, `cabecalho`
        // stays empty and the "Nome" check fails.
        if (d->proxyModel()) v.cabecalho = d->proxyModel()->headerData(0, Qt::Horizontal).toString();
        visto = true;
        vigia.stop();
        // Rejecting ends the modal loop, which lets `abrir` return. It comes last because
        // everything above reads the open dialog.
        d->reject();
    });
    vigia.start();
    const QString escolhido = abrir();
    // Catches an `abrir` that returned without a file dialog ever being seen, in which case `v`
    // holds only its defaults.
    EXPECT_TRUE(visto);
    EXPECT_TRUE(escolhido.isEmpty());   // cancelled
    return v;
}

// The exchange screen with nothing to exchange: only its file dialogs are looked at.
class PlanilhaSemDados : public TfrmImpPlanilhaBase {
public:
    PlanilhaSemDados() : TfrmImpPlanilhaBase(nullptr, QStringLiteral("Planilha")) {}
    // Returns a reference, so the empty layout is kept as a member that lives as long as the
    // screen.
    const TLayoutPlanilha& Layout() const override { return layout_; }
    bool AceitaLinhaImportacao(const qv::Sheet&, std::int32_t) const override { return false; }
    std::int32_t EnviarLote(const qv::Sheet&, const std::vector<std::int32_t>&) override { return 0; }
    void LerExportacao(TProc, TProc) override {}
    qv::MemTable* TabelaExportacao() override { return nullptr; }
    bool AceitaLinhaExportacao(qv::MemTable&) const override { return false; }

private:
    TLayoutPlanilha layout_;
};

} // namespace

TEST(DialogoArquivo, TextosEmPortuguesEFiltrosDaTela)
{
    const QStringList xml = {QStringLiteral("Arquivos XML (*.xml)"), QStringLiteral("Todos os arquivos (*)")};
    struct Caso {
        TDialogoArquivo modo;
        QStringList filtros;
        // Compared through `toStdString()`, which makes the check one of UTF-8 contents rather
        // than of pointers.
        const char *aceitar, *nome, *sufixo;
        QFileDialog::FileMode modoArquivo;
    } casos[] = {
        {TDialogoArquivo::Abrir, xml, "Abrir", "Nome do arquivo:", "", QFileDialog::ExistingFile},
        {TDialogoArquivo::Salvar, xml, "Salvar", "Nome do arquivo:", "xml", QFileDialog::AnyFile},
        {TDialogoArquivo::Pasta, {}, "Escolher", "Pasta:", "", QFileDialog::Directory},
    };
    for (const Caso& c : casos) {
        const Visto v = VerDialogo([&] { return EscolherArquivo(nullptr, c.modo, QStringLiteral("Título"), c.filtros); });
        EXPECT_EQ(v.titulo, "Título");
        EXPECT_EQ(v.aceitar.toStdString(), c.aceitar);
        EXPECT_EQ(v.nome.toStdString(), c.nome);
        EXPECT_EQ(v.tipo, "Arquivos do tipo:");
        // Only the save case expects a suffix: with "Arquivos XML (*.xml)" first in the list it is
        // "xml", while opening and folder picking expect an empty one.
        EXPECT_EQ(v.sufixo.toStdString(), c.sufixo);
        EXPECT_EQ(v.modo, c.modoArquivo);
        EXPECT_EQ(v.cabecalho, "Nome");
        // The folder case passes no filters, so `front()` would have no element to return.
        if (!c.filtros.isEmpty()) {
            EXPECT_EQ(v.filtros, c.filtros);
            EXPECT_EQ(v.filtro, c.filtros.front());
        }
    }
}

TEST(DialogoArquivo, PlanilhaPedeArquivoDoExcel)
{
    PlanilhaSemDados tela;
    // Each call runs its own modal session with a new timer, so the open and save results are
    // independent.
    const Visto abrir = VerDialogo([&] { return tela.EscolherArquivoAbrir(); });
    EXPECT_EQ(abrir.filtro, "Planilha do Excel (*.xlsx)");
    EXPECT_EQ(abrir.aceitar, "Abrir");
    const Visto salvar = VerDialogo([&] { return tela.EscolherArquivoSalvar(); });
    EXPECT_EQ(salvar.filtro, "Planilha do Excel (*.xlsx)");
    EXPECT_EQ(salvar.sufixo, "xlsx");
    EXPECT_EQ(salvar.aceitar, "Salvar");
}
