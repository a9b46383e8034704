#include "uRegistroTelas.h"

#include <memory>

#include "uConsultasCadastro.h"
#include "uDmRegistroCompleto.h"
#include "uFuncoesApoioSistema.h"
#include "uFrmConfiguracao.h"
#include "uFrmConsultaFiscal.h"
#include "uFrmIntermediador.h"
#include "uFrmPrincipal.h"
#include "uFrmTransportadora.h"
#include "uFrmVendedor.h"
#include "uInstalarOperacoesFiscais.h"
#include "uSubsistemasPendentes.h"

namespace {

// The municipality of an address (company, customer, supplier, carrier), answered by the
// municipality look-up with its code.
class TSeletorMunicipioFiscal : public ISeletorMunicipio {
public:
    bool Selecionar(QWidget* host, const std::string& Cidade, const std::string& Uf, bool Mostrar,
                    TMunicipioEscolhido& Escolhido) override
    {
        TfrmMunicipio tela(host, TModoCriacao::CreateSemLinkDiretoConsulta);
        TRetornoApoio r;
        tela.GetApoio("", Cidade, r, Mostrar, Uf);
        if (!r.Carregar) return false;
        Escolhido.Nome = r.Descricao;
        Escolhido.Uf = r.Codigo;
        Escolhido.Codigo = r.Numero;
        Escolhido.UfsDoNome.clear();
        std::size_t p = 0;
        for (std::size_t q; (q = r.Status.find(';', p)) != std::string::npos; p = q + 1)
            Escolhido.UfsDoNome.push_back(r.Status.substr(p, q - p));
        return true;
    }
};

// The deletion of the test-environment invoices, a job the record data module starts.
class TApagarHomologacaoRegistro : public IApagarHomologacao {
public:
    bool Iniciar(TInicioProcesso& Inicio) override
    {
        TDmRegistroCompleto dm;
        try {
            if (!dm.ApagarHomologacao()) return false;
        } catch (const std::exception& e) {
            // The settings screen says the deletion did not start; the log keeps why.
            TFuncoesApoioSistema::GravarLogLocal(std::string("Apagar notas de homologação: ") + e.what());
            return false;
        }
        Inicio = LerInicioProcesso(dm.RTabela(8, TDmRegistroCompleto::kTabelaProcesso, true));
        return true;
    }
};

} // namespace

void RegistrarTelasComuns()
{
    DefinirSeletorMunicipio(std::make_shared<TSeletorMunicipioFiscal>());
    DefinirConsultaCadastro(NovaConsultaCadastroServidor());
    DefinirApagarHomologacao(std::make_shared<TApagarHomologacaoRegistro>());
    TfrmConfiguracao::DefinirTelaConfiguracao(
        QStringLiteral("btnIntermediador"),
        {[](QWidget* dono) -> QWidget* { return new TfrmIntermediador(dono, TModoCriacao::CreateSemLinkDireto); },
         TModoTelaConfiguracao::Lista});
    TfrmConfiguracao::DefinirTelaConfiguracao(
        QStringLiteral("btnObsNF"),
        {[](QWidget* dono) -> QWidget* { return new TfrmObsNF(dono, TModoCriacao::CreateSemLinkDireto); },
         TModoTelaConfiguracao::Lista});
    // Issue, printing, mail and the certificate warning of the fiscal operations (both programs).
    InstalarOperacoesFiscais();
    TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnMenuVendedor"), {ClasseTela<TfrmVendedor>("uFrmVendedor"), nullptr});
    TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnMenuTransportadora"),
                                   {ClasseTela<TfrmTransportadora>("uFrmTransportadora"), nullptr});
}
