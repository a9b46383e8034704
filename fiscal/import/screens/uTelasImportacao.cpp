/*
 * Hooks the purchase import into the product list, the invoice commands and the main menu, and
 * builds the panel that turns the "NotaFiscal" commands into buttons. The panel reads the command
 * list once, in its constructor, so a command registered later appears only on panels made after
 * it.
 */
#include "uTelasImportacao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "uComandosTela.h"
#include "uFrmImportacaoProdutoXml.h"
#include "uFrmImportacaoXml.h"
#include "uFrmManifestacaoDestinatario.h"
#include "uFrmProduto.h"
#include "uFrmPrincipal.h"

TfrmComandosNotaFiscal::TfrmComandosNotaFiscal(QWidget* owner) : TfrmPadrao(owner)
{
    setObjectName(QStringLiteral("TfrmComandosNotaFiscal"));
    setWindowTitle(QStringLiteral("Nota Fiscal"));
    ApresentarTitulo(QStringLiteral("Nota Fiscal"));
    auto* corpo = new QWidget(lytPrincipal);
    lytPrincipalLayout->addWidget(corpo);
    auto* v = new QVBoxLayout(corpo);
    auto* h = new QHBoxLayout();
    int n = 0;
    for (const TComandoTela& c : ComandosTela("NotaFiscal")) {
        TBotaoComando b = CriarBotaoComando(corpo, QStringLiteral("btnComando%1").arg(n), QStringLiteral("lblbtnComando%1").arg(n),
                                            c.Texto, 0xFF16A085);
        ++n;
        h->addWidget(b.rtg);
        auto acao = c.Acao;
        // The action and the label pointer are copied into the lambda, because c and b end with
        // this turn of the loop while the click comes much later.
        connect(b.lbl, &TLabelClicavel::clicked, this, [this, acao, lbl = b.lbl] { Executar(lbl, [this, acao] { acao(this); }); });
    }
    h->addStretch();
    v->addLayout(h);
    v->addStretch();
}

void RegistrarTelasImportacao()
{
    // The product list's "Importar Xml Produto": the folder import, then the list searched again.
    RegistrarBotaoProduto("btnImportarXmlProduto", [](TfrmProduto& tela, std::int32_t) {
        TFrmImportacaoProdutoXml::AbrirImportacao(&tela);
        tela.ExecutarBusca();
    });
    RegistrarComandoTela("NotaFiscal", {QStringLiteral("Importar Xml Entrada"), [](QWidget* dono) {
                                            TFrmImportacaoXml::AbrirImportacao(dono);
                                        }});
    RegistrarManifestacaoDestinatario();
    // A screen already registered for the menu entry wins, so whatever is to take the panel's
    // place has to be registered before this runs.
    if (!TfrmPrincipal::TelasMenu().count(QStringLiteral("btnMenuNotaFiscal")))
        TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnMenuNotaFiscal"),
                                       {ClasseTela<TfrmComandosNotaFiscal>("uTelasImportacao"), nullptr});
}
