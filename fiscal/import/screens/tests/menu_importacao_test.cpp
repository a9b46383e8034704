// The import reached from the menu: after the program's start registered it, the "Nota Fiscal"
// entry opens the invoice list's commands, whose "Importar Xml Entrada" opens the import.
#include <QTest>
#include <QTimer>

#include "uComandosTela.h"
#include "uDMPrincipal.h"
#include "uFrmImportacaoXml.h"
#include "uJanelaTeste.h"
#include "uTelasImportacao.h"

namespace {

class MenuImportacao : public JanelaTeste {};

TEST_F(MenuImportacao, TheNotaFiscalEntryOpensTheCommandsAndTheImport)
{
    RegistrarTelasImportacao();
    iniciarAteLogin();
    entrarComoDemo();
    ASSERT_NE(frmPrincipal->Botao(QStringLiteral("btnMenuNotaFiscal")), nullptr);
    EXPECT_TRUE(frmPrincipal->Botao(QStringLiteral("btnMenuNotaFiscal"))->isEnabled());
    if (DmPrincipal) DmPrincipal->AtualizacaoArquivosCompleta = true;   // the start's file update is not what this test checks
    frmPrincipal->ClicarMenu(QStringLiteral("btnMenuNotaFiscal"));
    auto* painel = qobject_cast<TfrmComandosNotaFiscal*>(frmPrincipal->TelaAtiva());
    ASSERT_NE(painel, nullptr) << mensagens();
    // The main window hosts the screen's content (its lytPrincipal) in its own area.
    auto* comando = painel->lytPrincipal->findChild<TLabelClicavel*>(QStringLiteral("lblbtnComando0"));
    ASSERT_NE(comando, nullptr);
    EXPECT_EQ(comando->text(), "Importar Xml Entrada");
    // The command shows the import modally; it is closed as soon as it shows.
    bool aberta = false;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        if (auto* tela = qobject_cast<TFrmImportacaoXml*>(QApplication::activeModalWidget())) {
            aberta = tela->tabPrincipal->isTabVisible(0);
            tela->close();
        }
    });
    relogio.start(20);
    QTest::mouseClick(comando, Qt::LeftButton);
    EXPECT_TRUE(aberta);
}

} // namespace
