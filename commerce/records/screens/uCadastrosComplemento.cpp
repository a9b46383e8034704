/*
 * Keeps the one registrations provider that CadastrosComplemento hands out, with a default class
 * that answers when no other was set. DefinirCadastrosComplemento swaps the provider, and the
 * census hook reports whether one is installed. Callers should fetch the reference when they need
 * it, since a later swap may replace the object behind it.
 */
#include "uCadastrosComplemento.h"
#include "uCensoImplementacoes.h"

#include "uExibirMensagem.h"
#include "uImplementacaoInstalada.h"

namespace {

class TCadastrosIndisponiveis : public ICadastrosComplemento {
public:
    void Vendedores(QObject*, std::function<void(std::vector<TVendedorComplemento>)>) override {}
    void FretesTipo(QObject*, std::function<void(std::vector<TOpcaoCadastro>)>) override {}
    void Transportadoras(QObject*, std::function<void(std::vector<TOpcaoCadastro>)>) override {}
    TConsultaCadastro EnderecoPrincipal(std::int32_t, std::string&, std::string&) override { return TConsultaCadastro::Indisponivel; }
    // A zero value is how the interface says that there is no freight for the place.
    Currency ConsultaFrete(const std::string&, const std::string&, const std::string&) override { return Currency(); }
    TConsultaCadastro ConsultarEmpresa(std::int32_t, TEmpresaComplemento&) override { return TConsultaCadastro::Indisponivel; }
    std::optional<TEmpresaComplemento> EscolherEmpresa(QWidget*) override
    {
        TExibirMensagem::Exibir(nullptr, "Alerta#A pesquisa de empresas ainda não está disponível. Digite o código da empresa.");
        return std::nullopt;
    }
    std::optional<TCentroCustoEscolhido> EscolherCentroCusto(QWidget*) override
    {
        TExibirMensagem::Exibir(nullptr, "Alerta#A pesquisa de centros de custo ainda não está disponível.");
        return std::nullopt;
    }
};

TImplementacaoInstalada<ICadastrosComplemento, TCadastrosIndisponiveis>& instalado()
{
    // A function-local static is built on first use, so the hook and other start-up code may reach
    // it before this unit's globals are ready.
    static TImplementacaoInstalada<ICadastrosComplemento, TCadastrosIndisponiveis> c;
    return c;
}

} // namespace

ICadastrosComplemento& CadastrosComplemento() { return instalado().Atual(); }
void DefinirCadastrosComplemento(std::shared_ptr<ICadastrosComplemento> c) { instalado().Definir(std::move(c)); }

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirCadastrosComplemento", [] { return instalado().Instalada(); });
} // namespace
