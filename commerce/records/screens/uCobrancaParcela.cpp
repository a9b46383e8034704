#include "uCobrancaParcela.h"
#include "uCensoImplementacoes.h"

#include "uExibirMensagem.h"

namespace {

// Until the charge screens are installed: the PIX charge is refused (the installment stays
// unpaid and the save is not made) and the card link says it is not available.
class TCobrancaIndisponivel : public ICobrancaParcela {
public:
    bool CobrarPix(QWidget*, std::int32_t, bool, Currency, std::string&) override
    {
        TExibirMensagem::Exibir(TOrigemMensagem::Unidade("uFrmRegistroParcela"), kMensagemPixIndisponivel);
        return false;
    }
    void AbrirLinkCartao(QWidget*, std::int32_t) override
    {
        TExibirMensagem::Exibir(TOrigemMensagem::Unidade("uFrmRegistroParcela"), kMensagemLinkCartaoIndisponivel);
    }
};

std::shared_ptr<ICobrancaParcela>& Instalada()
{
    static std::shared_ptr<ICobrancaParcela> c;
    return c;
}

} // namespace

ICobrancaParcela& CobrancaParcela()
{
    static TCobrancaIndisponivel padrao;
    return Instalada() ? *Instalada() : padrao;
}

void DefinirCobrancaParcela(std::shared_ptr<ICobrancaParcela> cobranca) { Instalada() = std::move(cobranca); }

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirCobrancaParcela", [] { return Instalada() != nullptr; });
} // namespace
