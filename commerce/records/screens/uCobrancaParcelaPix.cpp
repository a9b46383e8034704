#include "uCobrancaParcelaPix.h"

#include "uCobrancaParcela.h"
#include "uExibirMensagem.h"
#include "uFrmGerarPagamentoPix.h"

namespace {

class TCobrancaParcelaPix : public ICobrancaParcela {
public:
    bool CobrarPix(QWidget* host, std::int32_t BancoRef, bool RoravIdero, Currency Valor, std::string& CobrancaId) override
    {
        TfrmGerarPagamentoPix dlg(host);
        if (!dlg.Open(Valor.toDouble(), BancoRef, RoravIdero)) return false;
        if (!dlg.PagamentoConcluido) return false;
        CobrancaId = dlg.FId;
        return true;
    }
    void AbrirLinkCartao(QWidget*, std::int32_t) override
    {
        // The card payment link dialog is not part of this version yet.
        TExibirMensagem::Exibir(nullptr, kMensagemLinkCartaoIndisponivel);
    }
};

} // namespace

void InstalarCobrancaParcelaPix() { DefinirCobrancaParcela(std::make_shared<TCobrancaParcelaPix>()); }
