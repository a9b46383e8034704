#include "uGravacaoVendaPDV.h"

#include "uExibirMensagem.h"
#include "uFrmPDV.h"

namespace {

class TGravacaoRecusada : public IGravacaoVendaPDV {
public:
    bool GravarRegistro(TfrmPDV& tela) override
    {
        TExibirMensagem::Exibir(&tela, std::string("Alerta#") + kMsgGravacaoIndisponivel);
        return false;
    }
};

std::shared_ptr<IGravacaoVendaPDV>& instalada()
{
    static std::shared_ptr<IGravacaoVendaPDV> g;
    return g;
}

} // namespace

IGravacaoVendaPDV& GravacaoVendaPDV()
{
    static TGravacaoRecusada padrao;
    return instalada() ? *instalada() : padrao;
}

std::shared_ptr<IGravacaoVendaPDV> DefinirGravacaoVendaPDV(std::shared_ptr<IGravacaoVendaPDV> g)
{
    auto anterior = std::move(instalada());
    instalada() = std::move(g);
    return anterior;
}
