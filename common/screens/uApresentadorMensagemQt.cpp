#include "uApresentadorMensagemQt.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>

int TApresentadorMensagemQt::Apresentar(const TMensagemPreparada& m)
{
    if (!qApp) return mrNenhum;
    QMessageBox caixa(pai_);
    QString texto = QString::fromStdString(m.Texto);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    caixa.setText(texto);
    caixa.setWindowTitle(QString::fromStdString(m.Titulo));
    switch (m.Tipo) {
    case TTipoMensagem::Alerta: caixa.setIcon(QMessageBox::Warning); break;
    case TTipoMensagem::Erro: caixa.setIcon(QMessageBox::Critical); break;
    case TTipoMensagem::Informacao: caixa.setIcon(QMessageBox::Information); break;
    case TTipoMensagem::Confirmacao: caixa.setIcon(QMessageBox::Question); break;
    }
    // The buttons carry the system's own texts, whatever translations Qt has loaded.
    if (m.Botoes == TBotoesMensagem::SimNao) {
        caixa.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        caixa.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
        caixa.button(QMessageBox::No)->setText(QStringLiteral("Não"));
        caixa.setDefaultButton(m.BotaoPadrao == mrSim ? QMessageBox::Yes : QMessageBox::No);
        caixa.setEscapeButton(QMessageBox::No);
        return caixa.exec() == QMessageBox::Yes ? mrSim : mrNao;
    }
    caixa.setStandardButtons(QMessageBox::Ok);
    caixa.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    caixa.exec();
    return mrOk;
}
