#include "uTelasFinanceiro.h"

#include "uFrmCheque.h"
#include "uFrmConfiguracao.h"
#include "uFrmDREConfiguracao.h"
#include "uFrmFechamentoCaixa.h"
#include "uFrmFechamentoCartao.h"
#include "uFrmPlanoContas.h"
#include "uFrmPrincipal.h"

void RegistrarTelasFinanceiro()
{
    TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnMenuCaixa"),
                                   TTelaMenu{ClasseTela<TfrmFechamentoCaixa>("uFrmFechamentoCaixa"), [](QWidget* tela) {
                                                 if (auto* caixa = qobject_cast<TfrmFechamentoCaixa*>(tela))
                                                     caixa->DepoisbtnBuscarClick();
                                             }});
    TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnMenuCheque"), TTelaMenu{ClasseTela<TfrmCheque>("uFrmCheque"), {}});
    TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnMenuFechamentoCartao"),
                                   TTelaMenu{ClasseTela<TFrmFechamentoCartao>("uFrmFechamentoCartao"), {}});
    // The settings screen's buttons.
    TfrmConfiguracao::DefinirTelaConfiguracao(
        QStringLiteral("btnPlanoContas"),
        {[](QWidget* dono) -> QWidget* { return new TfrmPlanoContas(dono); }, TModoTelaConfiguracao::Lista});
    TfrmConfiguracao::DefinirTelaConfiguracao(
        QStringLiteral("btnPlanoContasContabil"),
        {[](QWidget* dono) -> QWidget* { return new TfrmPlanoContasContabil(dono); }, TModoTelaConfiguracao::Lista});
    TfrmConfiguracao::DefinirTelaConfiguracao(
        QStringLiteral("btnDREConfiguracao"),
        {[](QWidget* dono) -> QWidget* { return new TfrmDREConfiguracao(dono); }, TModoTelaConfiguracao::Janela});
}
