#include "uTelasComanda.h"

#include "uFrmCadastrarComanda.h"
#include "uFrmComanda.h"
#include "uFrmConfiguracao.h"
#include "uFrmPrincipal.h"
#include "uFrmRegistroVenda.h"
#include "uFrmVenda.h"

void RegistrarTelasComanda()
{
    TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnMenuComanda"),
                                   TTelaMenu{ClasseTela<TfrmCadastrarComanda>("uFrmCadastrarComanda"), [](QWidget* tela) {
                                                 if (auto* c = qobject_cast<TfrmCadastrarComanda*>(tela)) c->btnCancelarClick();
                                             }});
    TfrmConfiguracao::DefinirTelaConfiguracao(
        QStringLiteral("btnComanda"),
        {[](QWidget* dono) -> QWidget* { return new TfrmComanda(dono, TModoCriacao::CreateSemLinkDireto); },
         TModoTelaConfiguracao::Lista});
    TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnVendaVarejo"), TTelaMenu{ClasseTela<TfrmVenda>("uFrmVenda"), {}});
    // The online-order monitor: created once and kept; its refresh cycle runs from its creation on.
    TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnMenuVenda"),
                                   TTelaMenu{ClasseTela<TfrmRegistroVenda>("uFrmRegistroVenda"), {}});
    InstalarComandaRegistro();
}
