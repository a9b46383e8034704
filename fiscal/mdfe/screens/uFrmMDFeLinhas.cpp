/*
 * Draws the selectable rows of the manifest screen. The base frame owns the check mark, the key
 * and the horizontal layout; derived constructors append their own controls to that layout, left
 * to right. A row is built once and then filled through its Iniciar, which calls IniciarBase first
 * so that key, colours and check start from a known state. Callers read the outcome back through
 * Check and GetReferencia.
 */
#include "uFrmMDFeLinhas.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "text.h"
#include "uFrmMDFeCadastro.h"

namespace {
const QString kSim = QStringLiteral("\u2611");
const QString kNao = QStringLiteral("\u2610");
} // namespace

TFrmMDFeLinhaFrame::TFrmMDFeLinhaFrame(QWidget* pai) : QFrame(pai)
{
    setObjectName(QStringLiteral("rtgCampo"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(6, 3, 6, 3);
    imgCheck = new TLabelClicavel(kNao, this);
    imgCheck->setObjectName(QStringLiteral("imgCheck"));
    imgCheck->setStyleSheet(QStringLiteral("color:white;font-size:18px;"));
    imgCheck->setMinimumWidth(22);
    l->addWidget(imgCheck);
    connect(imgCheck, &TLabelClicavel::clicked, this, &TFrmMDFeLinhaFrame::imgCheckClick);
    setMinimumHeight(40);
}

void TFrmMDFeLinhaFrame::imgCheckClick()
{
    // The state flips first and the glyph is derived from it, so the two cannot disagree.
    FCheck = !FCheck;
    imgCheck->setText(FCheck ? kSim : kNao);
}

void TFrmMDFeLinhaFrame::IniciarBase(std::int32_t Referencia)
{
    FReferencia = Referencia;
    setProperty("qvReferencia", Referencia);
    setStyleSheet(QStringLiteral("QFrame#rtgCampo{background:#008000;border:1px solid #1E90FF;border-radius:4px;}"
                                 "QLabel{color:white;}"));
    // Filling a row again also unticks it, whatever was clicked before.
    FCheck = false;
    imgCheck->setText(kNao);
}

QLabel* TFrmMDFeLinhaFrame::Valor(const QString& titulo, const char* nome, int largura)
{
    auto* v = new QVBoxLayout();
    v->setSpacing(0);
    auto* t = new QLabel(titulo, this);
    t->setStyleSheet(QStringLiteral("font-size:9px;"));
    auto* valor = new QLabel(this);
    valor->setObjectName(QString::fromLatin1(nome));
    valor->setMinimumWidth(largura);
    valor->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(t);
    v->addWidget(valor);
    // The cast relies on the base constructor having installed a QHBoxLayout. Widths above 200
    // also stretch: the 300 of Chave or Nome takes the spare room, while a 70 column does not
    // grow.
    static_cast<QHBoxLayout*>(layout())->addLayout(v, largura > 200 ? 1 : 0);
    return valor;
}

TFrmMDFeDocumentosFrame::TFrmMDFeDocumentosFrame(QWidget* pai) : TFrmMDFeLinhaFrame(pai)
{
    edtNumero = Valor(QStringLiteral("Numero"), "edtNumero", 70);
    edtValor = Valor(QStringLiteral("Valor"), "edtValor", 80);
    edtPeso = Valor(QStringLiteral("Peso"), "edtPeso", 70);
    edtChave = Valor(QStringLiteral("Chave"), "edtChave", 300);
}

void TFrmMDFeDocumentosFrame::Iniciar(std::int32_t Referencia, const std::string& Numero, const std::string& Chave,
                                      const std::string& Peso, const std::string& Valor)
{
    IniciarBase(Referencia);
    edtNumero->setText(QString::fromStdString(Numero));
    edtChave->setText(QString::fromStdString(Chave));
    edtPeso->setText(QString::fromStdString(Peso));
    edtValor->setText(QString::fromStdString(Valor));
}

TFrmMDFeTrajetosFrame::TFrmMDFeTrajetosFrame(QWidget* pai) : TFrmMDFeLinhaFrame(pai)
{
    auto* t = new QLabel(QStringLiteral("Estado"), this);
    QStringList ufs;
    for (const char* uf : mdfetela::kUfs) ufs << QString::fromLatin1(uf);
    // Editable, so that Iniciar can show a state that is missing from the list.
    cbxUf = mdfetela::Combo(this, "cbxUf", ufs, true);
    auto* l = static_cast<QHBoxLayout*>(layout());
    l->addWidget(t);
    l->addWidget(cbxUf);
    l->addStretch(1);
}

void TFrmMDFeTrajetosFrame::Iniciar(std::int32_t Referencia, const std::string& Uf)
{
    IniciarBase(Referencia);
    // Clears the previous state first; a blank Uf then leaves the box empty.
    cbxUf->setCurrentIndex(-1);
    const std::string uf = qv::trim(Uf);
    if (!uf.empty()) {
        // findText is case sensitive by default and the list is in capitals, hence the
        // upper-casing. "sp" finds "SP" at index 24, but the next check sees that the texts differ
        // and puts "sp" back as the visible text. "EX" gives -1, which clears the box, and is then
        // written as free text.
        const int i = cbxUf->findText(QString::fromStdString(qv::toUpperAscii(uf)));
        cbxUf->setCurrentIndex(i);
        if (cbxUf->currentText().toStdString() != uf) cbxUf->setEditText(QString::fromStdString(uf));
    }
}

TFrmMDFeCondutoresFrame::TFrmMDFeCondutoresFrame(QWidget* pai) : TFrmMDFeLinhaFrame(pai)
{
    edtCodigo = Valor(QStringLiteral("Codigo"), "edtCodigo", 70);
    edtNome = Valor(QStringLiteral("Nome"), "edtNome", 300);
}

void TFrmMDFeCondutoresFrame::Iniciar(std::int32_t Referencia, const std::string& Codigo, const std::string& Nome)
{
    IniciarBase(Referencia);
    edtCodigo->setText(QString::fromStdString(Codigo));
    edtNome->setText(QString::fromStdString(Nome));
}
