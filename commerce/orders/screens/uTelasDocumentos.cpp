// Program start: the quote and purchase-order screens in the main menu, and the quote picker of
// the record screen's "Importar Orçamento".
#include <QPointer>

#include "uBindSource.h"
#include "uFrmDocumentoCompleto.h"
#include "uFrmPrincipal.h"
#include "uFrmRegistroCompleto.h"
#include "uSeletorTabela.h"

namespace {

// Tela must be a QObject class offering lvwListagem, isEmInsersao, isEmEdicao and btnBuscarClick,
// as the callback below uses them all.
template <class Tela>
void registrar(const char* botao, const char* modulo)
{
    TfrmPrincipal::DefinirTelaMenu(QString::fromLatin1(botao), TTelaMenu{ClasseTela<Tela>(modulo), [](QWidget* w) {
                                                                              auto* tela = qobject_cast<Tela*>(w);
                                                                              // Searches only when the list is empty and no record
                                                                              // is being inserted or edited, so rows already
                                                                              // listed and unsaved typing are left alone.
                                                                              if (tela && tela->lvwListagem->count() == 0 &&
                                                                                  !tela->isEmInsersao && !tela->isEmEdicao)
                                                                                  tela->btnBuscarClick(nullptr);
                                                                          }});
}

} // namespace

std::int32_t EscolherOrcamento()
{
    // The picker is kept between calls. QPointer turns null if the widget is deleted elsewhere,
    // and the next call then builds a new one.
    static QPointer<TfrmOrcamentoCompleto> picker;
    if (!picker) picker = new TfrmOrcamentoCompleto(nullptr, TModoCriacao::CreateSemLinkDireto);
    picker->btnBuscarNovoClick(nullptr);
    // 0 means that nothing was picked; the import callback registered below passes it on
    // unchanged.
    if (!picker->CarregarGridPadrao(false, true, "", "", "", "", false, false)) return 0;
    return picker->DocumentoAtual();
}

void RegistrarTelasDocumentos()
{
    registrar<TfrmOrcamentoCompleto>("btnMenuOrcamentos", "uFrmOrcamentoCompleto");
    registrar<TfrmOrdemCompraCompleto>("btnMenuOrdemCompra", "uFrmOrdemCompraCompleto");
    RegistrarImportacaoOrcamento([](TfrmRegistroCompleto& tela) { tela.ImportarOrcamentoEscolhido(EscolherOrcamento()); });
    // The purchase import's "Vincular Ordem de Compra": the order list shown for a pick.
    RegistrarSeletorTabela("OrdemCompra", [](QWidget*, const std::string&, const std::string&, nlohmann::json& linha) {
        // Another picker than the one for quotes, created at the first pick and then reused.
        static QPointer<TfrmOrdemCompraCompleto> picker;
        if (!picker) picker = new TfrmOrdemCompraCompleto(nullptr);
        picker->btnBuscarNovoClick(nullptr);
        if (!picker->CarregarGridPadrao(false, true, "", "", "", "Ordem de Compra", false, false)) return false;
        const std::int32_t ordem = picker->DocumentoAtual();
        // linha is written only once a positive reference is known, so a cancelled pick leaves the
        // caller's value as it was.
        if (ordem <= 0) return false;
        linha = {{"referencia", ordem}};
        return true;
    });
}
