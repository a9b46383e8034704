/*
 * Builds one row of the cost-centre list: code and description labels, an editable percentage and
 * a tick icon. The complement form creates the row and then calls Iniciar, which hands over the
 * values and the form itself. From then on the row takes its tick bitmaps from that form and asks
 * it for a new total when the percentage is left. The form reads Check() and Percentual() back, so
 * the percentage lives only as the input's text.
 */
#include "uFrmRegistroCentroCustoFrame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "uComponentes.h"
#include "uFrmRegistroComplemento.h"
#include "uFuncoesAdicionais.h"

TFrmRegistroCentroCustoFrame::TFrmRegistroCentroCustoFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FrmRegistroCentroCustoFrame"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(6, 4, 6, 4);
    auto rotulo = [&](const char* texto) {
        auto* r = new QLabel(QString::fromUtf8(texto), this);
        r->setStyleSheet(QStringLiteral("color: white;"));
        l->addWidget(r);
    };
    rotulo("Codigo");
    edtCodigo = new QLabel(this);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    l->addWidget(edtCodigo);
    rotulo("Descrição");
    edtDescricao = new QLabel(this);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    l->addWidget(edtDescricao, 1);
    rotulo("Percentual %");
    edtPercentual = new QLineEdit(this);
    edtPercentual->setObjectName(QStringLiteral("edtPercentual"));
    edtPercentual->setMaximumWidth(90);
    // The row watches the input's focus and key events through eventFilter, so no QLineEdit
    // subclass is needed.
    edtPercentual->installEventFilter(this);
    l->addWidget(edtPercentual);
    imgCheck = new TLabelClicavel(QString(), this);
    imgCheck->setObjectName(QStringLiteral("imgCheck"));
    imgCheck->setFixedSize(24, 24);
    l->addWidget(imgCheck);
    connect(imgCheck, &TLabelClicavel::clicked, this, [this] { imgCheckClick(); });
}

void TFrmRegistroCentroCustoFrame::Iniciar(std::int32_t Referencia, const std::string& Codigo, const std::string& Descricao,
                                           double Percentual, TfrmRegistroComplemento* vfrmRegistroComplemento)
{
    FReferencia = Referencia;
    // Has to be set before mostrarCheck below, which takes the bitmaps from this form.
    FfrmRegistroComplemento = vfrmRegistroComplemento;
    SetTag(this, Referencia);
    edtCodigo->setText(QString::fromStdString(Codigo));
    edtDescricao->setText(QString::fromStdString(Descricao));
    edtPercentual->setText(QString::fromStdString(TFuncoesAdicionais::yFLOAT_STR(Percentual)));
    FCheck = false;
    mostrarCheck();
    // The class selector keeps the background and border on the row itself; the labels inside do
    // not get a border of their own.
    setStyleSheet(QStringLiteral("TFrmRegistroCentroCustoFrame { background: %1; border: 1px solid %2; }")
                      .arg(CorCss(0xFF008000), CorCss(0xFFB8860B)));
}

std::string TFrmRegistroCentroCustoFrame::Percentual() const { return edtPercentual->text().toStdString(); }

void TFrmRegistroCentroCustoFrame::imgCheckClick()
{
    FCheck = !FCheck;
    mostrarCheck();
}

void TFrmRegistroCentroCustoFrame::mostrarCheck()
{
    // Before Iniciar there is no form to supply bitmaps; the "marcado" property still follows
    // FCheck.
    if (FfrmRegistroComplemento)
        imgCheck->setPixmap(FCheck ? FfrmRegistroComplemento->BmpCheckSim() : FfrmRegistroComplemento->BmpCheckNao());
    imgCheck->setProperty("marcado", FCheck);
}

void TFrmRegistroCentroCustoFrame::edtPercentualExit()
{
    if (!FfrmRegistroComplemento) return;
    try {
        FfrmRegistroComplemento->ValidarCentroCustoPercentual(false);
    } catch (const std::exception&) {
        // the total is only shown here; the save checks it again
    }
}

bool TFrmRegistroCentroCustoFrame::eventFilter(QObject* o, QEvent* e)
{
    if (o == edtPercentual) {
        if (e->type() == QEvent::FocusOut) edtPercentualExit();
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab) edtPercentualExit();
        }
    }
    // The filter only observes: the event goes on, so typing and Tab still work. Tab adds the
    // total up on the key and again on the focus change, which is harmless because no message is
    // asked for.
    return QFrame::eventFilter(o, e);
}
