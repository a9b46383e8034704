// Main block of the back-office program (and, built with the point-of-sale identity, of the
// point-of-sale program): creates the long-lived objects in their order, runs the event loop
// and ends when one of the program's ways out asks for it.
#include <QApplication>
#include <clocale>
#include <memory>

#include "RegistroProvedores.h"
#include "uApresentadorMensagemQt.h"
#include "uAvisoEstornoRoravIdero.h"
#include "uCobrancaParcelaPix.h"
#include "uDmComanda.h"
#include "uExibirMensagem.h"
#include "uIdentidadePrograma.h"
#include "uInicioPrograma.h"
#include "uRegistroTelas.h"
#include "uInstalarFiscalOffline.h"
#ifdef QUORVEL_VENDA_OFFLINE
#include "uEnviadorFilaOffline.h"
#include "uFrmPrincipalPDV.h"
#include "uGravacaoVendaPDV.h"
#include "uFormulariosGlobais.h"
#include "uLoginOfflineLocal.h"
#endif

#ifndef QUORVEL_PROGRAMA
#define QUORVEL_PROGRAMA "Quorvel"
#endif
#ifndef QUORVEL_TITULO
#define QUORVEL_TITULO QUORVEL_PROGRAMA
#endif

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Qt sets the process locale from the environment; numbers are formatted explicitly and
    // must never follow it.
    std::setlocale(LC_NUMERIC, "C");
    // The programs end through their own ways out (login "Sair", the main window's close).
    app.setQuitOnLastWindowClosed(false);
    DefinirIdentidadePrograma({QUORVEL_PROGRAMA, QUORVEL_TITULO});
    QApplication::setApplicationName(QStringLiteral(QUORVEL_PROGRAMA));
    TExibirMensagem::DefinirApresentador(std::make_shared<TApresentadorMensagemQt>());
    nfse::RegistrarProvedoresNFSe();
    RegistrarTelasComuns();
#ifdef QUORVEL_TELAS_RETAGUARDA
    RegistrarTelasRetaguarda();
#endif
    // The records' access to comandas (the point of sale's too).
    InstalarComandaRegistro();
    // The installments' PIX charge (the point of sale's too).
    InstalarCobrancaParcelaPix();
    // The warning to refund a payment-service charge after a delete or a fiscal cancellation.
    InstalarAvisoEstornoRoravIdero();
    // Cash sessions, their sales and movements kept in the local base while the server is away,
    // and sent to it once it answers.
    InstalarFechamentoCaixaOffline();
#ifdef QUORVEL_VENDA_OFFLINE
    // The offline base: login without the server, the first load of the local tables (the
    // main window starts it) and customers registered while the server does not answer.
    InstalarBaseOfflinePDV([] { return frmPrincipalBase && !frmPrincipalBase->GetFecharSistema() && !AplicacaoTerminada(); });
#endif
#ifdef QUORVEL_VENDA_OFFLINE
    // The point of sale's own main window: its menu and the sale wizard, whose "Gravar" saves
    // on the server or, when it does not answer, in the local base with its queue row.
    InstalarGravacaoVendaPDV();
    CriarObjetosIniciais(ConfiguracaoServidorPrograma(), [] { return new qv::pdv::TfrmPrincipal(); });
#else
    CriarObjetosIniciais(ConfiguracaoServidorPrograma());
#endif
#ifdef QUORVEL_VENDA_OFFLINE
    // Sales kept while the server did not answer are sent from the start on.
    InstalarEnviadorFilaOffline();
#endif
    const int codigo = app.exec();
#ifdef QUORVEL_VENDA_OFFLINE
    DesinstalarEnviadorFilaOffline();
    DesinstalarBaseOfflinePDV();
#endif
    DesinstalarFechamentoCaixaOffline();
    LiberarObjetosIniciais();
    TExibirMensagem::DefinirApresentador(nullptr);
    return codigo;
}
