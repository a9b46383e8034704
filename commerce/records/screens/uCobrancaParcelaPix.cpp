/*
 * Connects the installments tab to the real charge dialogs: each call opens a dialog local to the
 * call, and InstalarCobrancaParcelaPix makes this class the provider in use.
 */
#include "uCobrancaParcelaPix.h"

#include "uCobrancaParcela.h"
#include "uFrmGerarPagamentoCartao.h"
#include "uFrmGerarPagamentoPix.h"

namespace {

class TCobrancaParcelaPix : public ICobrancaParcela {
public:
    bool CobrarPix(QWidget* host, std::int32_t BancoRef, bool RoravIdero, Currency Valor, std::string& CobrancaId) override
    {
        TfrmGerarPagamentoPix dlg(host);
        if (!dlg.Open(Valor.toDouble(), BancoRef, RoravIdero)) return false;
        // Closing the dialog normally is not proof of payment, so CobrancaId is written just after
        // both tests pass.
        if (!dlg.PagamentoConcluido) return false;
        CobrancaId = dlg.FId;
        return true;
    }
    void AbrirLinkCartao(QWidget* host, std::int32_t ParcelaReferencia) override
    {
        TfrmGerarPagamentoCartao dlg(host);
        dlg.Open(ParcelaReferencia);
    }
};

} // namespace

void InstalarCobrancaParcelaPix() { DefinirCobrancaParcela(std::make_shared<TCobrancaParcelaPix>()); }
