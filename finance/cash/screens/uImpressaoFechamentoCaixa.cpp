/*
 * The getter, the installer and the start-up check all go through one holder private to these
 * functions, so they agree on which printout is current. Its fallback type prints nothing: it
 * shows an alert and returns false.
 */
#include "uImpressaoFechamentoCaixa.h"
#include "uCensoImplementacoes.h"

#include "uImplementacaoInstalada.h"

#include "uExibirMensagem.h"

namespace {

class TImpressaoIndisponivel : public IImpressaoFechamentoCaixa {
public:
    bool Imprimir(qv::MemTable&, Currency) override
    {
        TExibirMensagem::Exibir(nullptr, "Alerta#A impressão do fechamento de caixa ainda não está disponível.");
        return false;
    }
};

TImplementacaoInstalada<IImpressaoFechamentoCaixa, TImpressaoIndisponivel>& impressao()
{
    // Built on the first call, so an installer that runs during static initialization still finds
    // it constructed.
    static TImplementacaoInstalada<IImpressaoFechamentoCaixa, TImpressaoIndisponivel> i;
    return i;
}

} // namespace

IImpressaoFechamentoCaixa& ImpressaoFechamentoCaixa() { return impressao().Atual(); }

void DefinirImpressaoFechamentoCaixa(std::shared_ptr<IImpressaoFechamentoCaixa> i) { impressao().Definir(std::move(i)); }

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirImpressaoFechamentoCaixa", [] { return impressao().Instalada(); });
} // namespace
