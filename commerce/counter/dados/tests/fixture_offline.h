// The point of sale against the stand-in server started in-process with every route the
// program uses: a temporary per-user folder, the local base installed as the program installs
// it, the offline base installed (login, first load, customers), logins through the real login
// controller, and the server stopped at will.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "charges_routes.h"
#include "commerce_routes.h"
#include "customer_routes.h"
#include "dashboard_routes.h"
#include "exchange_routes.h"
#include "finance_routes.h"
#include "fiscal_registry_routes.h"
#include "fiscal_routes.h"
#include "integration_routes.h"
#include "offline_routes.h"
#include "production_routes.h"
#include "paths.h"
#include "product_routes.h"
#include "report_routes.h"
#include "server.h"
#include "shell_routes.h"
#include "sqlite_db.h"
#include "uBaseLocal.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uClienteOffline.h"
#include "uDmEmpresa.h"
#include "uDmEstoque.h"
#include "uDmProduto.h"
#include "uExibirMensagem.h"
#include "uFilaSincronizacao.h"
#include "uFuncoesApoio.h"
#include "uIdentidadePrograma.h"
#include "uInstalarBaseLocal.h"
#include "uLocalSyncThread.h"
#include "uLocalTablesConfig.h"
#include "uLoginOfflineLocal.h"
#include "uPDVLoginBaseLocal.h"
#include "uServidorStatus.h"
#include "uTesteDadosServidor.h"
#include "uTesteServidorLocal.h"
#include "ucmdLogin.h"
#include "uLoading.h"
#include "uInicioPrograma.h"
#include "uFrmPrincipalBase.h"
#include "uFormulariosGlobais.h"
#include "limite_espera.h"

enum class Fim { Nenhum, Sucesso, Erro };

inline QApplication& AplicacaoGrafica()
{
    if (auto* a = qobject_cast<QApplication*>(QCoreApplication::instance())) return *a;
    static int argc = 1;
    static char nome[] = "commerce_counter_dados_tests";
    static char* argv[] = {nome, nullptr};
    return *new QApplication(argc, argv);
}

// Every route set the point-of-sale program uses, as the stand-in program registers them.
inline void RegistrarRotasPDV(qv::server::Server& s)
{
    qv::server::registerShellRoutes(s);
    qv::server::registerIntegrationRoutes(s);
    qv::server::registerDashboardRoutes(s);
    qv::server::registerFinanceRoutes(s);
    qv::server::registerFiscalRoutes(s);
    qv::server::registerProductRoutes(s);
    qv::server::registerReportRoutes(s);
    qv::server::registerOfflineRoutes(s);
    qv::server::registerCommerceRoutes(s);
    qv::server::registerChargesRoutes(s);
    qv::server::registerCustomerRoutes(s);
    qv::server::registerExchangeRoutes(s);
    qv::server::registerFiscalRegistryRoutes(s);
    qv::server::registerProductionRoutes(s);
}

// The point-of-sale program's start as its main block makes it: the stand-in (every route set)
// started in-process, the probes and ping answering while online_, quick offline passwords, the
// offline base installed before the objects are created; all undone at the end.
class ProgramaPDVTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        AplicacaoGrafica();
        anteriorIdentidade_ = IdentidadePrograma();
        DefinirIdentidadePrograma({"Caixora", "Caixora PDV"});
        servidor_ = ServidorTeste(lugares_.root() / "servidor");
        RegistrarRotasPDV(*servidor_);
        servidor_->start();
        demo_ = servidor_->demoCredentials();
        config_ = ConfigServidorDe(*servidor_);
        TFuncoesApoio::DefinirEnderecosTesteInternet({config_.EnderecoAdm});
        TFuncoesApoio::DefinirTestarEndereco([this](const std::string&) { return online_; });
        DefinirParametrosPing(1, 10, qv::teste::kLimiteEsperaMs);   // a loaded machine answers late, not never
        LimparCachePing();
        ReiniciarTerminoAplicacao();
        anteriorTermino_ = DefinirTerminoAplicacao([] {});
        DefinirIteracoesSenhaOffline(2000);
        TDmEstoque::EsquecerUltimaSincronizacao();
        // As the point-of-sale program's main block does before it creates its objects.
        InstalarBaseOfflinePDV([] { return frmPrincipalBase && !frmPrincipalBase->GetFecharSistema() && !AplicacaoTerminada(); });
    }
    void TearDown() override
    {
        TLoading::Hide();
        DesinstalarBaseOfflinePDV();
        LiberarObjetosIniciais();
        DefinirIteracoesSenhaOffline(0);
        TFuncoesApoio::DefinirTestarEndereco(nullptr);
        DefinirParametrosPing(5, 150, 2000);
        DefinirTerminoAplicacao(anteriorTermino_);
        ReiniciarTerminoAplicacao();
        servidor_.reset();
        LimparCachePing();
        DefinirIdentidadePrograma(anteriorIdentidade_);
    }
    std::string mensagens() const
    {
        std::string r;
        for (const auto& m : gravador_->Mensagens()) r += m.Texto + " | ";
        return r;
    }

    qv::paths::ScopedPlacesOverride lugares_;
    std::shared_ptr<TApresentadorGravador> gravador_ = std::make_shared<TApresentadorGravador>();
    TApresentadorNoEscopo escopo_{gravador_};
    std::unique_ptr<qv::server::Server> servidor_;
    qv::server::Credentials demo_;
    TConfigServidor config_;
    TIdentidadePrograma anteriorIdentidade_;
    std::function<void()> anteriorTermino_;
    bool online_ = true;
};

class BaseOffline : public TesteDadosServidor {
protected:
    void RegistrarRotas(qv::server::Server& s) override { RegistrarRotasPDV(s); }

    void SetUp() override
    {
        AplicacaoGrafica();
        TesteDadosServidor::SetUp();
        sessao_ = TConfigG();   // nobody logged in yet
        DefinirIdentidadePrograma({"Caixora", "Caixora PDV"});
        // The local base as the program installs it: the login opens the company's base.
        InstalarBaseLocal();
        DefinirJanelaSincronizacao(&fila_);
        DefinirParametrosPing(1, 10, qv::teste::kLimiteEsperaMs);   // a loaded machine answers late, not never
        LimparCachePing();
        baseInstalada_ = true;
        TFuncoesApoio::DefinirEnderecosTesteInternet({"http://sonda.teste/"});
        TFuncoesApoio::DefinirTestarEndereco([this](const std::string&) { return internet_; });
        DefinirIteracoesSenhaOffline(2000);   // the production count is checked on its own
        DefinirRelogioIndiceLogin([this] { return relogio_; });
        TDmEstoque::EsquecerUltimaSincronizacao();
        InstalarBaseOfflinePDV();
    }
    void TearDown() override
    {
        DesinstalarBaseOfflinePDV();
        TLocalTablesConfig::DefinirProgresso(nullptr);
        DefinirRelogioIndiceLogin(nullptr);
        DefinirIteracoesSenhaOffline(0);
        TFuncoesApoio::DefinirTestarEndereco(nullptr);
        TesteDadosServidor::TearDown();
    }

    // One login through the controller, waited for; the online path then opens the company's
    // local base as the program's start does.
    Fim entrar(const std::string& usuario, const std::string& senha, const std::string& escolhida = "")
    {
        TCmdLogin cmd;
        Fim fim = Fim::Nenhum;
        empresas_.clear();
        cmd.VerificaAcessoSistema(
            usuario, senha, [&] { fim = Fim::Erro; }, [&] { fim = Fim::Sucesso; }, escolhida, empresas_);
        EsperarAte([&] { return fim != Fim::Nenhum; }, qv::teste::kLimiteEsperaMs);
        QCoreApplication::processEvents();
        selecionar_ = cmd.SelecionarCnpjCpf;
        if (fim == Fim::Sucesso && !selecionar_ && internet_) principal_->CriarBancoDadosLocal();
        return fim;
    }

    // The first load of the session, waited for; false when it did not complete.
    bool primeiraCarga()
    {
        bool pronto = false;
        TLocalTablesConfig::IniciarSincronizacaoLeitura([&] { pronto = true; });
        EsperarAte([&] { return pronto || !TLocalTablesConfig::SincronizacaoAtiva(); }, qv::teste::kLimiteEsperaMs);
        QCoreApplication::processEvents();
        if (!pronto) {
            std::string erros;
            if (auto* t = TLocalTablesConfig::ThreadAtual())
                for (const auto& e : t->Erros()) erros += e + "\n";
            ADD_FAILURE() << "primeira carga incompleta:\n" << erros << Mensagens();
        }
        return pronto;
    }

    // Online login and first load, then the session is left as a new start finds it.
    void entrarESincronizar(const std::string& usuario, const std::string& senha)
    {
        ASSERT_EQ(entrar(usuario, senha), Fim::Sucesso) << Mensagens();
        ASSERT_TRUE(primeiraCarga());
        NovaSessao();
    }

    void NovaSessao()
    {
        TLocalTablesConfig::ReiniciarSincronizacao();
        sessao_ = TConfigG();
    }

    // The server stopped, and no network either.
    void Desligar()
    {
        ServidorFora();
        internet_ = false;
    }

    std::filesystem::path pastaUsuario() const { return TFuncoesApoio::PastaUsuario(); }

    std::int64_t usuarioDireto(std::int32_t empresa, const std::string& login, const std::string& senha)
    {
        qv::server::Author a;
        a.company = empresa;
        // A master operator: the first load reads the tables of every form, and a user holds only
        // the rights its permission rows grant.
        return servidor_->records().insert(a, *qv::server::findTable("usuario"),
                                           {{"nome", "Operador " + login}, {"login", login}, {"status", "Ativo"},
                                            {"master", true}, {"senha", TFuncoesApoio::MD5String(senha)}});
    }

    std::vector<std::string> empresas_;
    bool selecionar_ = false;
    bool internet_ = true;
    std::time_t relogio_ = 1800000000;
};

// The description the product look-up answers for the product, read with the server stopped
// (so from the mirror); "" when it did not answer.
inline std::string ProdutoDoEspelho(std::int64_t referencia)
{
    TDmProduto produtos;
    if (!produtos.CriarTabelaLocal(TDmProduto::kTabelaProduto, 1, "Descricao", "dataa", false)) return {};
    bool lido = false;
    produtos.Buscar("referencia=" + std::to_string(referencia) + "&", {}, [&] { lido = true; });
    if (!EsperarAte([&] { return lido; }, qv::teste::kLimiteEsperaMs)) return {};
    qv::MemTable& t = *produtos.RTabela(1, TDmProduto::kTabelaProduto, false);
    if (!t.locate("referencia", qv::Value::integer(referencia))) return {};
    return t.field("descricao").asString();
}

// Registers a customer through the customer data module; its local number when it was queued
// in the company's folder, else 0.
inline std::int32_t ClienteNaFila(const std::string& razao, std::int32_t empresa)
{
    TDmEmpresa empresas;
    TClassEmpresaCompleto c;
    c.ListaEmpresa->Add().RazaoSocial = razao;
    if (!empresas.Incluir(c)) return 0;
    if (!std::filesystem::exists(ArquivoCliente(PastaFilaClientes(empresa), empresas.RefRetornoIncluir))) return 0;
    return empresas.RefRetornoIncluir;
}

inline std::string LerArquivo(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
