#include "uTelasFinanceiro.h"

#include "uFrmCheque.h"
#include "uFrmFechamentoCaixa.h"
#include "uFrmFechamentoCartao.h"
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
}
