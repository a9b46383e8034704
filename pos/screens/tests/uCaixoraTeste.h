// The point-of-sale program as its main block starts it (its own main window, the offline base
// installed), against the stand-in server started in-process with every route set it uses; the
// demo administrator logs in. Helpers drive the menu and the sale wizard as an operator would.
#pragma once

#include <QApplication>
#include <QKeyEvent>

#include <memory>
#include <string>

#include "fixture_offline.h"
#include "uDmRegistroCompleto.h"
#include "uFormulariosGlobais.h"
#include "uFrmEmpresa.h"
#include "uFrmLogin.h"
#include "uFrmPDV.h"
#include "uFrmPrincipalPDV.h"
#include "uFrmRegistroComplemento.h"
#include "uFrmRegistroParcela.h"
#include "uFrmRegistroProduto.h"
#include "uFrmRegistroProdutoConsulta.h"
#include "uFrmSplash.h"
#include "uGravacaoVendaPDV.h"
#include "uInicioPrograma.h"
#include "uListViewPadrao.h"
#include "uLoading.h"
#include "limite_espera.h"

// A save that records what it was given (and may act while it runs).
class TGravacaoGravador : public IGravacaoVendaPDV {
public:
    bool GravarRegistro(TfrmPDV& tela) override
    {
        ++Chamadas;
        Total = tela.TotalVenda();
        Chave = tela.ChaveVenda();
        if (Durante) Durante();
        return Resultado;
    }
    int Chamadas = 0;
    Currency Total;
    std::string Chave;
    bool Resultado = true;
    std::function<void()> Durante;
};

class CaixoraPDV : public ProgramaPDVTeste {
protected:
    void TearDown() override
    {
        DefinirGravacaoVendaPDV(nullptr);
        TfrmPDV::EscolherVenda() = escolherPadrao_;
        qv::pdv::TfrmPrincipal::DefinirTelaOrcamento({});
        qv::pdv::TfrmPrincipal::DefinirImpressaoComanda({});
        TLocalTablesConfig::PararSincronizacaoLeitura();
        ProgramaPDVTeste::TearDown();
        TLocalTablesConfig::ReiniciarSincronizacao();
    }

    // Start, login, the main window shown (and its first load done, so that no background read
    // runs under the test).
    // `online` false: the server does not answer, the login is the offline one and no first load
    // runs.
    void Iniciar(const std::string& email = "", const std::string& senha = "", bool online = true)
    {
        CriarObjetosIniciais(config_, [] { return new qv::pdv::TfrmPrincipal(); });
        ASSERT_NE(frmSplash, nullptr);
        frmSplash->TimerTimer();
        ASSERT_TRUE(EsperarAte([] { return frmLogin && frmLogin->isVisible(); }, qv::teste::kLimiteEsperaMs));
        frmLogin->cbxLogin->setEditText(QString::fromStdString(email.empty() ? demo_.userEmail : email));
        frmLogin->edtSenha->setText(QString::fromStdString(senha.empty() ? demo_.userPassword : senha));
        frmLogin->btnLogarClick();
        ASSERT_TRUE(EsperarAte([] { return frmPrincipalBase && frmPrincipalBase->isVisible() && !TLoading::Mostrado(); }, qv::teste::kLimiteEsperaMs))
            << Mensagens();
        if (online) {
            ASSERT_TRUE(EsperarAte([] { return TLocalTablesConfig::PrimeiraCargaConcluida() && !TLocalTablesConfig::SincronizacaoAtiva(); }, qv::teste::kLimiteEsperaMs));
        }
        Janela()->TimerEsperaProcesso->stop();
        Janela()->showNormal();
        Janela()->resize(1280, 720);
    }
    // The program ends and starts again with the server stopped: the offline login.
    void ReiniciarOffline()
    {
        TLocalTablesConfig::PararSincronizacaoLeitura();
        TLoading::Hide();
        LiberarObjetosIniciais();
        TLocalTablesConfig::ReiniciarSincronizacao();
        ReiniciarTerminoAplicacao();
        ServidorParado();
        ASSERT_NO_FATAL_FAILURE(Iniciar("", "", false));
    }
    qv::pdv::TfrmPrincipal* Janela() const { return qobject_cast<qv::pdv::TfrmPrincipal*>(frmPrincipalBase); }
    TfrmPDV* Venda() const { return Janela() ? Janela()->TelaVenda() : nullptr; }

    // "Nova Venda" and the customer list filled.
    TfrmPDV& NovaVenda()
    {
        Janela()->btnMenuVendaClick();
        TfrmPDV* v = Venda();
        EXPECT_NE(v, nullptr) << Mensagens();
        EXPECT_EQ(Janela()->TelaAtiva(), v);
        EXPECT_TRUE(EsperarAte([v] { return v->fEmpresa->lvwListagem->count() > 0; }, qv::teste::kLimiteEsperaMs)) << Mensagens()
            << " ds=" << (v->fEmpresa->DataSet() ? v->fEmpresa->DataSet()->active() : -1) << " n="
            << (v->fEmpresa->DataSet() && v->fEmpresa->DataSet()->active() ? v->fEmpresa->DataSet()->recordCount() : -1)
            << " local=" << v->fEmpresa->DmEmpresa->IsTabelaLocal;
        return *v;
    }
    bool SelecionarCliente(TfrmPDV& v, std::int64_t ref)
    {
        TListViewPadrao* l = v.fEmpresa->lvwListagem;
        for (int i = 0; i < l->count(); ++i)
            if (TListViewPadrao::TagItem(l->item(i)) == ref) {
                l->Selecionar(l->item(i));
                return true;
            }
        return false;
    }
    // A key released in the main window (the routing the menu set up decides where it goes).
    void Tecla(int key, QWidget* alvo = nullptr)
    {
        QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(alvo ? alvo : Janela(), &e);
    }
    // After the items step opened: the look-up loaded for the customer's price table.
    void EsperarConsultaProdutos(TfrmPDV& v)
    {
        ASSERT_TRUE(EsperarAte([&] { return !v.fRegistroProduto->fProdutoConsulta->Carregando(); }, qv::teste::kLimiteEsperaMs));
    }
    bool EntrarProduto(TfrmPDV& v, const std::string& codigo, double quantidade = 1)
    {
        v.fRegistroProduto->AdicionarLinhaProduto();
        v.fRegistroProduto->edtProduto->setText(QString::fromStdString(codigo));
        return v.fRegistroProduto->LocalizarProdutoLinha(false, quantidade);
    }

    // The stand-in stops answering (the ping included); ServidorDeVolta undoes it.
    void ServidorParado()
    {
        online_ = false;
        qv::server::Fault f;
        f.kind = qv::server::Fault::Kind::DropConnection;
        f.times = 0;
        servidor_->injectFault(f);
        LimparCachePing();
    }
    void ServidorDeVolta()
    {
        servidor_->clearFaults();
        online_ = true;
        LimparCachePing();
    }
    std::int64_t Inserir(const std::string& tabela, const nlohmann::json& registro)
    {
        qv::server::Author a;
        a.company = demo_.companyRef;
        a.user = demo_.userRef;
        return servidor_->records().insert(a, *qv::server::findTable(tabela), registro);
    }
    std::int64_t Cliente(const std::string& razao, const nlohmann::json& extras = {})
    {
        nlohmann::json r = {{"razaoSocial", razao}, {"status", "Ativo"}, {"inscEstadual", "Isento"}, {"tipo", "Cliente"}};
        for (auto& [k, val] : extras.items()) r[k] = val;
        return Inserir("empresa", r);
    }
    std::int64_t Produto(const std::string& descricao, double venda, const std::string& codigo)
    {
        return Inserir("produto", {{"descricao", descricao}, {"venda", venda}, {"estoque", 100}, {"status", "Ativo"},
                                   {"unidade", "UN"}, {"custo", venda / 2}, {"tipoItemSped", "00"},
                                   {"codigoBarras", codigo}});
    }
    std::int64_t Forma(const std::string& descricao)
    {
        return Inserir("TipoDocumento", {{"descricao", descricao}, {"creditoDebito", "Crédito"}, {"status", "Ativo"}});
    }
    bool Mostrou(const std::string& parte) const
    {
        for (const auto& m : gravador_->Mensagens())
            if (m.Texto.find(parte) != std::string::npos) return true;
        return false;
    }
    std::string Mensagens() const { return mensagens(); }
    void Foto(const char* nome)
    {
        TLoading::Hide();
        QApplication::processEvents();
        const std::filesystem::path pasta = QUORVEL_ARTIFACTS;
        std::error_code ec;
        std::filesystem::create_directories(pasta, ec);
        const QString arquivo = QString::fromStdString((pasta / nome).lexically_normal().string());
        EXPECT_TRUE(Janela()->grab().save(arquivo)) << arquivo.toStdString();
    }

    std::function<bool(TfrmPDV&, TfrmPDV::TVendaEscolhida&)> escolherPadrao_ = TfrmPDV::EscolherVenda();
};
