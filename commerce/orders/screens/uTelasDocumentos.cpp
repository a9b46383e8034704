// Program start: the quote and purchase-order screens in the main menu.
#include "uFrmDocumentoCompleto.h"
#include "uFrmPrincipal.h"

namespace {

template <class Tela>
void registrar(const char* botao, const char* modulo)
{
    TfrmPrincipal::DefinirTelaMenu(QString::fromLatin1(botao), TTelaMenu{ClasseTela<Tela>(modulo), [](QWidget* w) {
                                                                              auto* tela = qobject_cast<Tela*>(w);
                                                                              if (tela && tela->lvwListagem->count() == 0 &&
                                                                                  !tela->isEmInsersao && !tela->isEmEdicao)
                                                                                  tela->btnBuscarClick(nullptr);
                                                                          }});
}

} // namespace

void RegistrarTelasDocumentos()
{
    registrar<TfrmOrcamentoCompleto>("btnMenuOrcamentos", "uFrmOrcamentoCompleto");
    registrar<TfrmOrdemCompraCompleto>("btnMenuOrdemCompra", "uFrmOrdemCompraCompleto");
}
