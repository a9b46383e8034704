/*
 * Shows one report as a coloured row whose tick can be clicked on and off. Iniciar stores the keys
 * and texts and sets the first state; after that each click flips it. SCheck and NCheck are the
 * two places that change the state, and each sets flag, symbol and colour together so that they
 * cannot disagree.
 */
#include "uFrmUsuarioRelatoriosFrame.h"

#include <QHBoxLayout>

TFrmUsuarioRelatoriosFrame::TFrmUsuarioRelatoriosFrame(QWidget* parent) : QFrame(parent)
{
    // The style sheets in SCheck and NCheck select the frame by this name; if it changes, the red
    // and green backgrounds no longer apply.
    setObjectName(QStringLiteral("FrmUsuarioRelatoriosFrame"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(6, 2, 6, 2);
    imgCheck = new TLabelClicavel(QString(), this);
    imgCheck->setObjectName(QStringLiteral("imgCheck"));
    // The fixed size keeps the name from shifting when the symbol changes.
    imgCheck->setFixedSize(22, 22);
    imgCheck->setAlignment(Qt::AlignCenter);
    imgCheck->setCursor(Qt::PointingHandCursor);
    lblNome = new QLabel(this);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    lblTipoRotulo = new QLabel(QStringLiteral("Tipo Relatório"), this);
    lblTipo = new QLabel(this);
    lblTipo->setObjectName(QStringLiteral("lblTipo"));
    l->addWidget(imgCheck);
    l->addWidget(lblNome, 1);
    l->addWidget(lblTipoRotulo);
    l->addWidget(lblTipo);
    connect(imgCheck, &TLabelClicavel::clicked, this, [this] {
        if (FCheck) NCheck();
        else SCheck();
    });
}

void TFrmUsuarioRelatoriosFrame::Iniciar(std::int32_t Referencia, std::int32_t Usuario_Ref, bool Marcado,
                                         const std::string& Tipo, const std::string& Nome, std::int32_t Tabela_Ref,
                                         std::int32_t Relatorio_Ref)
{
    FReferencia = Referencia;
    FUsuario_Ref = Usuario_Ref;
    FTabela_Ref = Tabela_Ref;
    FRelatorio_Ref = Relatorio_Ref;
    lblNome->setText(QString::fromStdString(Nome));
    // The label is also the store of the type, since GetTipo_Relatorio reads its text back;
    // reformatting it here would change what callers get.
    lblTipo->setText(QString::fromStdString(Tipo));
    if (Marcado) SCheck();
    else NCheck();
}

void TFrmUsuarioRelatoriosFrame::SCheck()
{
    FCheck = true;
    imgCheck->setText(QStringLiteral("\u2714"));
    // The name in the selector limits the background to the row itself; QLabel derives from
    // QFrame, so a bare QFrame rule would match the labels too.
    setStyleSheet(QStringLiteral("QFrame#FrmUsuarioRelatoriosFrame { background: #16A085; } QLabel { color: white; }"));
}

void TFrmUsuarioRelatoriosFrame::NCheck()
{
    FCheck = false;
    imgCheck->setText(QStringLiteral("\u2716"));
    setStyleSheet(QStringLiteral("QFrame#FrmUsuarioRelatoriosFrame { background: #A01631; } QLabel { color: white; }"));
}
