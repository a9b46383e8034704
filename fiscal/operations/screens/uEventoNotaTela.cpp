/*
 * Builds the invoice header, paints a status label and runs a screen modally by lending its main
 * layout widget to a temporary dialog. The header's labels belong to the parent widget, while its
 * grid has no owner until the caller adds it to a layout. The dialog lives on the stack, so the
 * borrowed widget must leave it before the function returns.
 */
#include "uEventoNotaTela.h"

#include <QDialog>
#include <QVBoxLayout>

#include "uFrmPadrao.h"

TCabecalhoNota CriarCabecalhoNota(QWidget* pai)
{
    TCabecalhoNota c;
    c.grade = new QGridLayout();
    const auto valor = [&](QLabel*& l, const char* nome, const char* legenda, int linha, int coluna) {
        l = new QLabel(pai);
        l->setObjectName(QString::fromLatin1(nome));
        c.grade->addWidget(new QLabel(QString::fromUtf8(legenda), pai), linha, coluna);
        c.grade->addWidget(l, linha, coluna + 1);
    };
    valor(c.lblNF, "lblNF", "Nº NF:", 0, 0);
    valor(c.lblCliente, "lblCliente", "Cliente:", 0, 2);
    valor(c.lblEmissao, "lblEmissao", "Data Emissão:", 1, 0);
    valor(c.lblStatus, "lblStatus", "Status:", 1, 2);
    c.grade->setColumnStretch(3, 1);
    return c;
}

void PintarStatus(QLabel* rotulo, const QString& texto, QRgb cor)
{
    rotulo->setText(texto);
    // name() gives "#rrggbb", so the alpha byte is dropped: 0xFF008000 becomes "#008000".
    rotulo->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(cor).name()));
}

void ExibirTelaModal(TfrmPadrao& tela, QWidget*& dialogo, QSize tamanho)
{
    QDialog d(tela.parentWidget());
    d.setObjectName(QStringLiteral("dlg") + tela.objectName());
    d.setWindowTitle(tela.windowTitle());
    auto* l = new QVBoxLayout(&d);
    l->setContentsMargins(0, 0, 0, 0);
    QWidget* antigoPai = tela.lytPrincipal->parentWidget();
    l->addWidget(tela.lytPrincipal);
    dialogo = &d;
    d.resize(tamanho);
    d.exec();
    dialogo = nullptr;
    // Still a child of the dialog, the widget would be destroyed along with it.
    tela.lytPrincipal->setParent(antigoPai);
    if (antigoPai && antigoPai->layout()) antigoPai->layout()->addWidget(tela.lytPrincipal);
}
