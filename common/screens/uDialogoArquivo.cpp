/*
 * Configures Qt's file dialog for opening a file, saving one or picking a folder, and runs it.
 * EscolherArquivo creates the dialog on its stack, lets PrepararDialogoArquivo set it up, then
 * blocks until the user answers and returns a single path. The preparation never shows the dialog,
 * so a caller can also apply it to a dialog of its own.
 */
#include "uDialogoArquivo.h"

#include <QAbstractButton>
#include <QIdentityProxyModel>
#include <QRegularExpression>

namespace {

// The file list's column headings in Portuguese (the file-system model names them in English).
class TCabecalhosArquivos : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        static const char* const nomes[] = {"Nome", "Tamanho", "Tipo", "Data de modificação"};
        // Sections 0 to 3 follow the column order of Qt's file-system model, so section 3 gives
        // "Data de modificação". Other sections, roles such as alignment, and vertical headers go
        // to the base class.
        if (o == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < 4)
            return QString::fromUtf8(nomes[secao]);
        return QIdentityProxyModel::headerData(secao, o, papel);
    }
};

} // namespace

void PrepararDialogoArquivo(QFileDialog& d, TDialogoArquivo modo, const QString& titulo, const QStringList& filtros,
                            const QString& proposto)
{
    // Qt's own dialog: the system's may not follow the texts set below.
    d.setOption(QFileDialog::DontUseNativeDialog, true);
    d.setWindowTitle(titulo);
    // The dialog is the proxy's parent and destroys it with itself.
    d.setProxyModel(new TCabecalhosArquivos(&d));
    d.setLabelText(QFileDialog::LookIn, QStringLiteral("Examinar:"));
    d.setLabelText(QFileDialog::FileName, modo == TDialogoArquivo::Pasta ? QStringLiteral("Pasta:") : QStringLiteral("Nome do arquivo:"));
    d.setLabelText(QFileDialog::FileType, QStringLiteral("Arquivos do tipo:"));
    d.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    switch (modo) {
    case TDialogoArquivo::Abrir:
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(QFileDialog::ExistingFile);
        d.setLabelText(QFileDialog::Accept, QStringLiteral("Abrir"));
        break;
    case TDialogoArquivo::Salvar:
        d.setAcceptMode(QFileDialog::AcceptSave);
        // AnyFile accepts a name that does not exist yet, which ExistingFile would refuse.
        d.setFileMode(QFileDialog::AnyFile);
        d.setLabelText(QFileDialog::Accept, QStringLiteral("Salvar"));
        break;
    case TDialogoArquivo::Pasta:
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(QFileDialog::Directory);
        d.setOption(QFileDialog::ShowDirsOnly, true);
        d.setLabelText(QFileDialog::Accept, QStringLiteral("Escolher"));
        break;
    }
    const std::pair<const char*, const char*> dicas[] = {
        {"backButton", "Voltar"}, {"forwardButton", "Avançar"}, {"toParentButton", "Pasta acima"},
        {"newFolderButton", "Criar nova pasta"}, {"listModeButton", "Lista"}, {"detailModeButton", "Detalhes"}};
    // These are object names inside Qt's own dialog; a button not found gives null and is skipped.
    for (const auto& [nome, dica] : dicas)
        if (auto* b = d.findChild<QAbstractButton*>(QString::fromLatin1(nome))) b->setToolTip(QString::fromUtf8(dica));
    // The emptiness test also protects the front() calls below; folder mode ignores the filters.
    if (modo != TDialogoArquivo::Pasta && !filtros.isEmpty()) {
        d.setNameFilters(filtros);
        d.selectNameFilter(filtros.front());
        if (modo == TDialogoArquivo::Salvar) {
            // "Planilha do Excel (*.xlsx)" -> "xlsx"
            const auto m = QRegularExpression(QStringLiteral("\\*\\.([A-Za-z0-9]+)")).match(filtros.front());
            // Only the first extension counts: "Imagens (*.png *.jpg)" gives "png", while "(*.*)"
            // does not match and sets no suffix.
            if (m.hasMatch()) d.setDefaultSuffix(m.captured(1));
        }
    }
    if (proposto.isEmpty()) return;
    if (modo == TDialogoArquivo::Pasta) d.setDirectory(proposto);
    else d.selectFile(proposto);
}

QString EscolherArquivo(QWidget* dono, TDialogoArquivo modo, const QString& titulo, const QStringList& filtros,
                        const QString& proposto)
{
    QFileDialog d(dono);
    PrepararDialogoArquivo(d, modo, titulo, filtros, proposto);
    // Cancelling, or accepting with nothing selected, returns an empty string.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().front();
}
