/*
 * Runs a modal question that yields a typed amount or nothing. Perguntar builds the dialog on the
 * stack and calls exec(); the open button leads to accept, which parses the text, stores
 * ValorAbertura and then closes, while the cancel button leads to reject. ValorAbertura holds an
 * answer only after an accepted exec(), the one case in which Perguntar reads it.
 */
#include "uFrmAberturaCaixa.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "uCaixa.h"
#include "uExibirMensagem.h"

TfrmAberturaCaixa::TfrmAberturaCaixa(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAberturaCaixa"));
    setWindowTitle(QStringLiteral("Abertura de Caixa"));
    setModal(true);
    auto* l = new QVBoxLayout(this);
    auto* rotulo = new QLabel(QStringLiteral("Valor de abertura (fundo de troco)"), this);
    l->addWidget(rotulo);
    edtValorAbertura = new QLineEdit(QStringLiteral("0,00"), this);
    edtValorAbertura->setObjectName(QStringLiteral("edtValorAbertura"));
    edtValorAbertura->setAlignment(Qt::AlignRight);
    edtValorAbertura->setMaxLength(18);
    rotulo->setBuddy(edtValorAbertura);
    l->addWidget(edtValorAbertura);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnAbrir = new QPushButton(QStringLiteral("Abrir Caixa"), this);
    btnAbrir->setObjectName(QStringLiteral("btnAbrir"));
    btnAbrir->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // Push buttons in a dialog are auto-default, so a focused Cancelar would otherwise take Enter
    // away from btnAbrir.
    btnCancelar->setAutoDefault(false);
    botoes->addWidget(btnAbrir);
    botoes->addWidget(btnCancelar);
    l->addLayout(botoes);
    connect(btnAbrir, &QPushButton::clicked, this, &TfrmAberturaCaixa::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmAberturaCaixa::reject);
    edtValorAbertura->selectAll();
    edtValorAbertura->setFocus();
}

void TfrmAberturaCaixa::accept()
{
    const auto valor = caixa::LerValorAbertura(edtValorAbertura->text().toStdString());
    if (!valor) {
        TExibirMensagem::Exibir(this, "Alerta#Valor de abertura inválido. Informe o dinheiro deixado no caixa para troco, "
                                      "0,00 ou mais (por exemplo 100,00).");
        edtValorAbertura->setFocus();
        edtValorAbertura->selectAll();
        return;
    }
    // The amount is stored before the base accept ends exec(). The refusal above returns without
    // calling it, so the dialog stays open with the text selected for retyping.
    ValorAbertura = *valor;
    QDialog::accept();
}

std::optional<Currency> TfrmAberturaCaixa::Perguntar(QWidget* parent)
{
    TfrmAberturaCaixa dialogo(parent);
    if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
    return dialogo.ValorAbertura;
}
