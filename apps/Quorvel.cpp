// Main block of the back-office program (and, built with the point-of-sale identity, of the
// point-of-sale program): creates the long-lived objects in their order, runs the event loop
// and ends when one of the program's ways out asks for it.
#include <QApplication>
#include <clocale>
#include <memory>

#include "uApresentadorMensagemQt.h"
#include "uExibirMensagem.h"
#include "uInicioPrograma.h"
#include "uInstalacoesPrograma.h"
#include "uInstalarFiscalOffline.h"
#ifdef QUORVEL_VENDA_OFFLINE
#include "uEnviadorFilaOffline.h"
#include "uFrmPrincipalPDV.h"
#include "uFormulariosGlobais.h"
#include "uLoginOfflineLocal.h"
#endif

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Qt sets the process locale from the environment; numbers are formatted explicitly and
    // must never follow it.
    std::setlocale(LC_NUMERIC, "C");
    // The programs end through their own ways out (login "Sair", the main window's close).
    app.setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral(QUORVEL_PROGRAMA));
    TExibirMensagem::DefinirApresentador(std::make_shared<TApresentadorMensagemQt>());
    InstalarImplementacoesPrograma();
#ifdef QUORVEL_VENDA_OFFLINE
    // The point of sale's own main window: its menu and the sale wizard.
    CriarObjetosIniciais(ConfiguracaoServidorPrograma(), [] { return new qv::pdv::TfrmPrincipal(); });
#else
    CriarObjetosIniciais(ConfiguracaoServidorPrograma());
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
