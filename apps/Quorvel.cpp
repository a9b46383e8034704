// Main block of the back-office program (and, built with the point-of-sale identity, of the
// point-of-sale program): creates the long-lived objects in their order, runs the event loop
// and ends when one of the program's ways out asks for it.
#include <QApplication>
#include <clocale>
#include <memory>

#include "RegistroProvedores.h"
#include "uApresentadorMensagemQt.h"
#include "uExibirMensagem.h"
#include "uInstalarOperacoesFiscais.h"
#include "uConsultasCadastro.h"
#include "uFrmConfiguracao.h"
#include "uFrmConsultaFiscal.h"
#include "uFrmIntermediador.h"
#include "uFrmEmpresa.h"
#include "uFrmPrincipal.h"
#include "uFrmTransportadora.h"
#include "uFrmVendedor.h"
#include "uDmApiExterna.h"
#include "uAvisoEstornoRoravIdero.h"
#include "uCobrancaParcelaPix.h"
#include "uDmRegistroCompleto.h"
#include "uSubsistemasPendentes.h"
#include "uIdentidadePrograma.h"
#include "uInicioPrograma.h"
#include "uDmComanda.h"
#ifdef QUORVEL_VENDA_OFFLINE
#include "uEnviadorFilaOffline.h"
#include "uFrmPrincipalPDV.h"
#include "uFormulariosGlobais.h"
#include "uLoginOfflineLocal.h"
#endif
#ifdef QUORVEL_TELAS_RETAGUARDA
#include "uFrmCheque.h"
#include "uFrmRegistroCompleto.h"
#include "uSeletorTabela.h"
#include "uTelasCobranca.h"
#include "uTelasFinanceiro.h"
#include "uTelasComanda.h"
#include "uTelasProdutos.h"
#include "uTelasFiscais.h"
#include "uTelasImportacao.h"
#include "uFrmNotaFiscalCompleto.h"
#include "uEmissaoFiscalRegistro.h"
#include "uAbaNotaFiscalRegistro.h"
#include "uOfertaCfopEntradaAba.h"
#ifdef QUORVEL_TELAS_RETAGUARDA
#include "uTelasMDFe.h"
#endif
#endif

#ifndef QUORVEL_PROGRAMA
#define QUORVEL_PROGRAMA "Quorvel"
#endif
#ifndef QUORVEL_TITULO
#define QUORVEL_TITULO QUORVEL_PROGRAMA
#endif

namespace {

// The carrier screen's municipality check, answered by the municipality look-up.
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
        } catch (const std::exception&) {
            return false;
        }
        Inicio = LerInicioProcesso(dm.RTabela(8, TDmRegistroCompleto::kTabelaProcesso, true));
        return true;
    }
};

// The registration screens' postal-code and CNPJ look-ups, answered by the server's look-ups.
class TConsultaCadastroApi : public IConsultaCadastro {
public:
    TEnderecoCep BuscarCep(const std::string& Cep) override
    {
        TDmApiExterna api;
        const auto m = api.ConsultaCEP(Cep);
        if (!m) return {};
        return {m->Logradouro, m->Bairro, m->NomeMunicipio, m->Uf};
    }
    TDadosCnpj ConsultarCnpj(const std::string& Cnpj) override
    {
        TDmApiExterna api;
        const auto r = api.ConsultaCNPJ(Cnpj);
        if (!r) return {};
        TDadosCnpj d;
        d.RazaoSocial = r->razao_social;
        d.NomeFantasia = r->nome_fantasia;
        d.TipoLogradouro = r->descricao_tipo_logradouro;
        d.Logradouro = r->logradouro;
        d.Numero = r->numero;
        d.Complemento = r->complemento;
        d.Bairro = r->bairro;
        d.Municipio = r->municipio;
        d.Uf = r->uf;
        d.Cep = r->cep > 0 ? std::to_string(r->cep) : std::string();
        d.Cnae = r->cnae_fiscal > 0 ? std::to_string(r->cnae_fiscal) : std::string();
        d.Telefone = r->ddd_telefone_1;
        return d;
    }
};

#ifdef QUORVEL_TELAS_RETAGUARDA
// The cheque screen's company picker, answered by the customer screen's picker.
class TSeletorEmpresaClientes : public ISeletorEmpresa {
public:
    bool Selecionar(QWidget* dono, const std::string& digitado, std::int32_t& referencia, std::string& razao) override
    {
        nlohmann::json linha;
        if (!SelecionarEmpresa(dono, "", "", linha)) return false;
        (void)digitado;
        referencia = static_cast<std::int32_t>(std::stol(CampoLinhaTabela(linha, "referencia")));
        razao = CampoLinhaTabela(linha, "RazaoSocial");
        return true;
    }
    bool Localizar(std::int32_t ref, std::string& razao) override
    {
        nlohmann::json linha;
        if (!SelecionarEmpresa(nullptr, "referencia", std::to_string(ref), linha)) return false;
        razao = CampoLinhaTabela(linha, "RazaoSocial");
        return true;
    }
};
#endif

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Qt sets the process locale from the environment; numbers are formatted explicitly and
    // must never follow it.
    std::setlocale(LC_NUMERIC, "C");
    // The programs end through their own ways out (login "Sair", the main window's close).
    app.setQuitOnLastWindowClosed(false);
    DefinirIdentidadePrograma({QUORVEL_PROGRAMA, QUORVEL_TITULO});
    QApplication::setApplicationName(QStringLiteral(QUORVEL_PROGRAMA));
    TExibirMensagem::DefinirApresentador(std::make_shared<TApresentadorMensagemQt>());
    nfse::RegistrarProvedoresNFSe();
    DefinirSeletorMunicipio(std::make_shared<TSeletorMunicipioFiscal>());
    DefinirConsultaCadastro(std::make_shared<TConsultaCadastroApi>());
    DefinirApagarHomologacao(std::make_shared<TApagarHomologacaoRegistro>());
    TfrmConfiguracao::DefinirTelaConfiguracao(
        QStringLiteral("btnIntermediador"),
        {[](QWidget* dono) -> QWidget* { return new TfrmIntermediador(dono, TModoCriacao::CreateSemLinkDireto); },
         TModoTelaConfiguracao::Lista});
    TfrmConfiguracao::DefinirTelaConfiguracao(
        QStringLiteral("btnObsNF"),
        {[](QWidget* dono) -> QWidget* { return new TfrmObsNF(dono, TModoCriacao::CreateSemLinkDireto); },
         TModoTelaConfiguracao::Lista});
    // The registration screens of the menu built so far.
    // Issue, printing, mail and the certificate warning of the fiscal operations (both programs).
    InstalarOperacoesFiscais();
    TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnMenuVendedor"), {ClasseTela<TfrmVendedor>("uFrmVendedor"), nullptr});
    TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnMenuTransportadora"),
                                   {ClasseTela<TfrmTransportadora>("uFrmTransportadora"), nullptr});

#ifdef QUORVEL_TELAS_RETAGUARDA
    // The back office's own menu screens (the point of sale has a menu of its own).
    RegistrarTelasFinanceiro();
    RegistrarTelasCobranca();
    RegistrarTelasProdutos();
    RegistrarTelasComanda();
    RegistrarTelasClientes();
    RegistrarTelasRegistros();
    // The record screen issues, mails and prints its invoices through the fiscal module.
    InstalarEmissaoFiscalRegistro();
    // Its "Nota Fiscal" page.
    InstalarAbaNotaFiscalRegistro();
    RegistrarTelasFiscais();
    RegistrarTelasImportacao();
    // The invoice list ("Nota Fiscal" in the menu) and the invoice look-up of other screens.
    RegistrarTelaNotaFiscal();
    InstalarOfertaCfopEntradaAba();   // the purchase import's entry CFOPs from the invoice set-up
    RegistrarTelasMDFe();
    DefinirSeletorEmpresa(std::make_shared<TSeletorEmpresaClientes>());
#endif
    // The records' access to comandas (the point of sale's too).
    InstalarComandaRegistro();
    // The installments' PIX charge (the point of sale's too).
    InstalarCobrancaParcelaPix();
    // The warning to refund a payment-service charge after a delete or a fiscal cancellation.
    InstalarAvisoEstornoRoravIdero();
#ifdef QUORVEL_VENDA_OFFLINE
    // The offline base: login without the server, the first load of the local tables (the
    // main window starts it) and customers registered while the server does not answer.
    InstalarBaseOfflinePDV([] { return frmPrincipalBase && !frmPrincipalBase->GetFecharSistema() && !AplicacaoTerminada(); });
#endif
#ifdef QUORVEL_VENDA_OFFLINE
    // The point of sale's own main window: its menu and the sale wizard.
    CriarObjetosIniciais(ConfiguracaoServidorPrograma(), [] { return new qv::pdv::TfrmPrincipal(); });
#else
    CriarObjetosIniciais(ConfiguracaoServidorPrograma());
#endif
#ifdef QUORVEL_VENDA_OFFLINE
    // Sales kept while the server did not answer are sent from the start on.
    InstalarEnviadorFilaOffline();
#endif
    const int codigo = app.exec();
#ifdef QUORVEL_VENDA_OFFLINE
    DesinstalarEnviadorFilaOffline();
    DesinstalarBaseOfflinePDV();
#endif
    LiberarObjetosIniciais();
    TExibirMensagem::DefinirApresentador(nullptr);
    return codigo;
}
