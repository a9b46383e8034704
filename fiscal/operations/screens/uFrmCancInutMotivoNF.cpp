/*
 * Builds the reason dialog with two panels of which one is shown at a time, and copies what was
 * typed into the result fields when the user confirms. The visible panel decides which inputs are
 * read, so ModoFaixa must be called before the dialog is run. FCancelar becomes true just before
 * the dialog is accepted, and callers go by it, not by the result of exec. An adapter at the end
 * offers the reason-only mode to the rest of the program through IMotivoCancelamento.
 */
#include "uFrmCancInutMotivoNF.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "uExibirMensagem.h"
#include "uMotivoCancelamento.h"
#include "uTextoComum.h"

namespace {

std::string textoAparado(const QString& q) { return comum::trim(q.toStdString()); }

// Holds no state: each question creates its own dialog, so no text is left over from the previous
// one.
class TMotivoCancelamentoNF : public IMotivoCancelamento {
public:
    bool Perguntar(QWidget* dono, const std::string& titulo, std::string& motivo) override
    {
        TfrmCancInutMotivoNF f(dono);
        f.setWindowTitle(QString::fromStdString(titulo));
        f.ExigirMotivoCancelamento = true;
        f.exec();
        // On refusal the caller's motivo is left untouched.
        if (!f.FCancelar) return false;
        motivo = f.Motivo();
        return true;
    }
};

} // namespace

TfrmCancInutMotivoNF::TfrmCancInutMotivoNF(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmCancInutMotivoNF"));
    setWindowTitle(QStringLiteral("Motivo"));
    setModal(true);
    // CustomizeWindowHint with the title hint alone gives a caption without a close button. Escape
    // still rejects the dialog, and FCancelar then keeps its initial false.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* v = new QVBoxLayout(this);

    Rectangle1 = new QFrame(this);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    auto* v1 = new QVBoxLayout(Rectangle1);
    v1->setContentsMargins(0, 0, 0, 0);
    memMotivo = new QPlainTextEdit(Rectangle1);
    memMotivo->setObjectName(QStringLiteral("memMotivo"));
    v1->addWidget(memMotivo);
    v->addWidget(Rectangle1, 1);

    Rectangle2 = new QFrame(this);
    Rectangle2->setObjectName(QStringLiteral("Rectangle2"));
    auto* f2 = new QFormLayout(Rectangle2);
    f2->setContentsMargins(0, 0, 0, 0);
    memMotivo2 = new QPlainTextEdit(Rectangle2);
    memMotivo2->setObjectName(QStringLiteral("memMotivo2"));
    memMotivo2->setMinimumHeight(50);
    edtModelo = new QLineEdit(QStringLiteral("55"), Rectangle2);
    edtModelo->setObjectName(QStringLiteral("edtModelo"));
    edtSerie = new QLineEdit(QStringLiteral("001"), Rectangle2);
    edtSerie->setObjectName(QStringLiteral("edtSerie"));
    edtNumeroIni = new QLineEdit(Rectangle2);
    edtNumeroIni->setObjectName(QStringLiteral("edtNumeroIni"));
    edtNumeroIni->setMaxLength(9);
    edtNumeroFin = new QLineEdit(Rectangle2);
    edtNumeroFin->setObjectName(QStringLiteral("edtNumeroFin"));
    edtNumeroFin->setMaxLength(9);
    f2->addRow(QStringLiteral("Motivo"), memMotivo2);
    auto* linha = new QHBoxLayout();
    linha->addWidget(new QLabel(QStringLiteral("Modelo"), Rectangle2));
    linha->addWidget(edtModelo);
    linha->addWidget(new QLabel(QStringLiteral("Série"), Rectangle2));
    linha->addWidget(edtSerie);
    f2->addRow(linha);
    f2->addRow(QStringLiteral("Número Inicial"), edtNumeroIni);
    f2->addRow(QStringLiteral("Número Final"), edtNumeroFin);
    // EmModoFaixa tests this hidden flag, so this call is what starts the dialog in reason-only
    // mode.
    Rectangle2->hide();
    v->addWidget(Rectangle2, 1);

    auto* barra = new QHBoxLayout();
    barra->addStretch();
    btnCancelar = CriarBotaoComando(this, QStringLiteral("btnCancelar"), QStringLiteral("lblbtnCancelar"),
                                    QStringLiteral("Cancelar"), 0xFFC0392B);
    btnOk = CriarBotaoComando(this, QStringLiteral("btnOk"), QStringLiteral("lblbtnOk"), QStringLiteral("Gravar"), 0xFF27AE60);
    barra->addWidget(btnCancelar.rtg);
    barra->addWidget(btnOk.rtg);
    v->addLayout(barra);
    connect(btnOk.lbl, &TLabelClicavel::clicked, this, [this] { ExecutarHandler(this, btnOk.lbl, [this] { btnOkClick(); }); });
    connect(btnCancelar.lbl, &TLabelClicavel::clicked, this,
            [this] { ExecutarHandler(this, btnCancelar.lbl, [this] { btnCancelarClick(); }); });
    resize(346, 184);
}

// The mode is not stored anywhere else: showing Rectangle2 is itself what makes btnOkClick read
// the range fields.
void TfrmCancInutMotivoNF::ModoFaixa()
{
    Rectangle1->hide();
    Rectangle2->show();
    resize(420, 260);
}

void TfrmCancInutMotivoNF::btnCancelarClick()
{
    FCancelar = false;
    reject();
}

void TfrmCancInutMotivoNF::btnOkClick()
{
    // Tested in both modes, but in reason-only mode the field is out of the user's reach and keeps
    // its initial "55". "se" is caught as well as "SE"; the dialog stays open so that the model
    // can be changed.
    if (QString(edtModelo->text()).toUpper().toStdString() == "SE") {
        TExibirMensagem::Exibir(this, "Alerta#Nota Fiscal de Serviço não pode ser Inutilizada");
        FCancelar = false;
        return;
    }
    if (EmModoFaixa()) {
        // The range results are filled only here; in reason-only mode they stay empty.
        FIdi = textoAparado(edtNumeroIni->text());
        FIdf = textoAparado(edtNumeroFin->text());
        FSerie = textoAparado(edtSerie->text());
        FModelo = textoAparado(edtModelo->text());
        FMotivo = textoAparado(memMotivo2->toPlainText());
    } else {
        const std::string motivo = textoAparado(memMotivo->toPlainText());
        // The reason is measured after trimming, so blanks at either end do not count towards the
        // minimum. The message says how many characters are missing, in the singular when it is
        // one, and the typed text stays in place.
        if (ExigirMotivoCancelamento && MotivoCancelamentoCurto(motivo)) {
            const int faltam = FaltamNoMotivoCancelamento(motivo);
            TExibirMensagem::Exibir(this, std::string(kMensagemMotivoCurto) + "\rFaltam " + std::to_string(faltam) +
                                              (faltam == 1 ? " caractere" : " caracteres") +
                                              ": complete o motivo e clique em Gravar.");
            memMotivo->setFocus();
            return;
        }
        FMotivo = motivo;
    }
    // Set before accept, so the flag already holds when exec returns to the caller.
    FCancelar = true;
    accept();
}

void InstalarMotivoCancelamentoNF() { DefinirMotivoCancelamento(std::make_shared<TMotivoCancelamentoNF>()); }
