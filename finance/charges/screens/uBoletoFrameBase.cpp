#include "uBoletoFrameBase.h"

#include <QHBoxLayout>

TBoletoFrameBase::TBoletoFrameBase(QWidget* parent) : QFrame(parent)
{
    auto* raiz = new QHBoxLayout(this);
    raiz->setContentsMargins(2, 2, 2, 2);
    rtgCampo = new QFrame(this);
    rtgCampo->setObjectName(QStringLiteral("rtgCampo"));
    raiz->addWidget(rtgCampo);
    auto* dentro = new QHBoxLayout(rtgCampo);
    imgCheck = new TLabelClicavel(QString(), rtgCampo);
    imgCheck->setObjectName(QStringLiteral("imgCheck"));
    imgCheck->setFixedWidth(34);
    imgCheck->setAlignment(Qt::AlignCenter);
    dentro->addWidget(imgCheck);
    auto* coluna = new QVBoxLayout();
    lytCampos = new QWidget(rtgCampo);
    lytCampos->setObjectName(QStringLiteral("lytCampos"));
    fGrade = new QGridLayout(lytCampos);
    fGrade->setContentsMargins(0, 0, 0, 0);
    coluna->addWidget(lytCampos);
    lblMensagem = new QLabel(rtgCampo);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    lblMensagem->setVisible(false);
    coluna->addWidget(lblMensagem);
    dentro->addLayout(coluna, 1);
    connect(imgCheck, &TLabelClicavel::clicked, this, [this] { ExecutarHandler(this, imgCheck, [&] { imgCheckClick(); }); });
    Pintar(cores_boleto::kBranco);
    NCheck();
}

QLabel* TBoletoFrameBase::Campo(const char* nome, const char* titulo, int linha, int coluna)
{
    auto* t = new QLabel(QString::fromUtf8(titulo), lytCampos);
    t->setStyleSheet(QStringLiteral("QLabel { color: #555555; font-size: 10px; }"));
    auto* v = new QLabel(lytCampos);
    v->setObjectName(QString::fromLatin1(nome));
    fGrade->addWidget(t, linha * 2, coluna);
    fGrade->addWidget(v, linha * 2 + 1, coluna);
    return v;
}

void TBoletoFrameBase::SCheck()
{
    FCheck = true;
    imgCheck->setText(QStringLiteral("[X]"));
}

void TBoletoFrameBase::NCheck()
{
    FCheck = false;
    imgCheck->setText(QStringLiteral("[ ]"));
}

void TBoletoFrameBase::imgCheckClick()
{
    if (!imgCheck->isEnabled()) return;
    if (FCheck) NCheck();
    else SCheck();
}

void TBoletoFrameBase::Pintar(QRgb cor)
{
    fCor = cor;
    rtgCampo->setStyleSheet(QStringLiteral("QFrame#rtgCampo { background-color: %1; border: 1px solid %2; border-radius: 4px; }")
                                .arg(CorCss(cor), CorCss(cores_boleto::kDestaque)));
}

// The fields fade by the alpha of their text (a graphics effect here would nest inside the
// screen's busy effect, which Qt does not draw).
void TBoletoFrameBase::Opacidade(double valor)
{
    fOpacidade = valor;
    if (valor >= 1)
        lytCampos->setStyleSheet(QString());
    else
        lytCampos->setStyleSheet(QStringLiteral("QLabel { color: rgba(0, 0, 0, %1); }").arg(static_cast<int>(valor * 255)));
}

void TBoletoFrameBase::Processado(const std::string& mensagem, QRgb cor)
{
    lblMensagem->setText(QStr(mensagem));
    lblMensagem->setVisible(true);
    Opacidade(0.4);
    NCheck();
    imgCheck->setEnabled(false);
    Pintar(cor);
}
