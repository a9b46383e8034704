// The CFOP and series screens against the stand-in server with its official operation list:
// code entry and variation numbering, the rule and series checks, the series number and CPF
// issuer checks, and binding an NFC-e series to this computer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "classTributacao.h"
#include "uApresentadorMensagemQt.h"
#include "fiscal_registry_routes.h"
#include "uComputadorAutorizado.h"
#include "uFrmCfop.h"
#include "uFrmCfop_SerieModelo.h"
#include "uFuncoesApoio.h"
#include "uTesteDadosServidor.h"
#include "limite_espera.h"

namespace {

class TelaCfop : public TfrmCfop {
public:
    using TfrmCfop::ValidarGravacao;
};

class TelaSerie : public TfrmCfop_SerieModelo {
public:
    using TfrmCfop_SerieModelo::ValidarGravacao;
};

class CfopTelaTest : public TesteDadosServidor {
protected:
    void RegistrarRotas(qv::server::Server& s) override { qv::server::registerFiscalRegistryRoutes(s); }
    void TearDown() override
    {
        cfop_.reset();
        serie_.reset();
        TesteDadosServidor::TearDown();
    }
    template <class T>
    void Mostrar(T& tela)
    {
        tela.resize(1000, 700);
        tela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela, qv::teste::kLimiteEsperaMs));
        tela.btnBuscarNovoClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela.btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    }
    void AbrirCfop()
    {
        cfop_ = std::make_unique<TelaCfop>();
        Mostrar(*cfop_);
        // the fiscal checks start once the own company has been read
        ASSERT_TRUE(QTest::qWaitFor([&] { return cfop_->FValidacaoFiscal != nullptr; }, qv::teste::kLimiteEsperaMs));
    }
    void Clicar(TLabelClicavel* l) { QTest::mouseClick(l, Qt::LeftButton, {}, l->rect().center()); }
    void Cfop(const std::string& codigo)
    {
        TClassCfop c;
        c.Codigo = codigo;
        c.Descricao = "Venda";
        c.Status = "Ativo";
        TDmCfop dm;
        ASSERT_TRUE(dm.Incluir(c)) << codigo << Mensagens();
    }
    // Inserting, the code typed and left.
    void Digitar(const std::string& codigo)
    {
        Clicar(cfop_->lblbtnInserir);
        ASSERT_TRUE(cfop_->isEmInsersao);
        cfop_->edtCodigo->setText(QString::fromStdString(codigo));
        cfop_->edtCodigoExit();
    }
    std::string Codigo() { return cfop_->DataSet()->field("Codigo").asString(); }
    std::int32_t Regra(const std::string& cst)
    {
        TDmTributacao dm;
        TClassTributacao t;
        t.Descricao = "Regra " + cst;
        t.TipoTributacao = "Produto";
        t.Cst_Icms = cst;
        t.Status = "Ativo";
        EXPECT_TRUE(dm.Incluir(t));
        return t.Referencia;
    }
    std::int32_t Serie(const std::string& serie, const std::string& modelo, int numero)
    {
        TDmCfopSMN dm;
        TClassCfopSMN s;
        s.Descricao = "Série " + serie + " modelo " + modelo;
        s.Serie = serie;
        s.Modelo = modelo;
        s.Numeracao_Nf = numero;
        s.Status = "Ativo";
        EXPECT_TRUE(dm.IncluirSMN(s));
        return s.Referencia;
    }

    std::unique_ptr<TelaCfop> cfop_;
    std::unique_ptr<TelaSerie> serie_;
};

} // namespace

TEST_F(CfopTelaTest, CodigoDigitadoGanhaAProximaVariacao)
{
    Cfop("5.102-1");
    Cfop("5.102-2");
    Cfop("6.102-1");
    AbrirCfop();
    Digitar("5102");
    EXPECT_EQ(Codigo(), "5.102-3");
    EXPECT_EQ(cfop_->DataSet()->field("Descricao").asString(), "Venda de mercadoria adquirida ou recebida de terceiros");
    EXPECT_EQ(cfop_->DataSet()->field("Emitente").asString(), "Próprio");
    EXPECT_EQ(cfop_->ModeloCFOP, "55;65;");
    EXPECT_FALSE(cfop_->edtCodigo->isEnabled());
    // A new CFOP puts insurance and other expenses in the ICMS base, as the law does.
    EXPECT_EQ(cfop_->DataSet()->field("IncluirDespesaIcms").asString(), "Sim");
    EXPECT_EQ(cfop_->cbxIncluirDespesaIcms->currentText(), QStringLiteral("Sim"));
    cfop_->btnCancelarClick(nullptr);

    struct Caso {
        const char* digitado;
        const char* codigo;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"5.405", "5.405-1", ""},   // a first CFOP of an operation gets variation 1
        {"510", "", "Código Natureza inválido. Preencha os 4 primeiros digitos de um código válido."},
        {"5999", "", "Código Natureza inválido. Preencha os 4 primeiros digitos de um código válido."},
    };
    for (const Caso& c : casos) {
        mensagens_->Limpar();
        Digitar(c.digitado);
        EXPECT_EQ(Codigo(), c.codigo) << c.digitado;
        if (*c.mensagem) {
            EXPECT_TRUE(Mostrou(c.mensagem)) << c.digitado << Mensagens();
        } else {
            EXPECT_TRUE(mensagens_->Mensagens().empty()) << c.digitado << Mensagens();
        }
        cfop_->btnCancelarClick(nullptr);
    }

    // With nine variations the tenth is refused.
    for (int v = 3; v <= 9; ++v) Cfop("5.102-" + std::to_string(v));
    mensagens_->Limpar();
    Digitar("5102");
    EXPECT_TRUE(Mostrou("Cfop não pode conter mais de 9 variações. Inclusão cancelada.")) << Mensagens();
    EXPECT_EQ(Codigo(), "");
}

TEST_F(CfopTelaTest, CodigoRecusadoAoSairTomaOFocoDeVoltaEAsTeclasNaoVaoParaADescricao)
{
    AbrirCfop();
    // The program's own presenter: a message box on screen, as the user sees it.
    TApresentadorNoEscopo naTela(std::make_shared<TApresentadorMensagemQt>(cfop_.get()));
    Clicar(cfop_->lblbtnInserir);
    ASSERT_TRUE(cfop_->isEmInsersao);
    cfop_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(cfop_.get(), qv::teste::kLimiteEsperaMs));
    QLineEdit* codigo = cfop_->edtCodigo;
    QLineEdit* descricao = cfop_->edtDescricao;
    codigo->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return codigo->hasFocus(); }, qv::teste::kLimiteEsperaMs));

    // "510", Tab, and on with the description: the box comes up modal, the letters typed on
    // reach nothing, Enter closes it and the focus is back on the code.
    QString mostrado;
    QWidget* focoSobACaixa = nullptr;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caixa || !mostrado.isEmpty()) return;
        mostrado = caixa->text();
        focoSobACaixa = cfop_->focusWidget();
        // the box is the window with the keyboard while it is up
        QTest::keyClicks(caixa, QStringLiteral("Venda"));
        QTest::keyClick(caixa, Qt::Key_Return);
    });
    vigia.start(10);
    QTest::keyClicks(codigo, QStringLiteral("510"));
    // The refusal runs while the Tab is handled: a modal box is up and answered before it returns.
    QTest::keyClick(codigo, Qt::Key_Tab);
    vigia.stop();
    QApplication::processEvents();
    ASSERT_FALSE(mostrado.isEmpty()) << "nenhuma caixa modal";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(mostrado, QStringLiteral("Código Natureza inválido. Preencha os 4 primeiros digitos de um código válido."));
    EXPECT_EQ(focoSobACaixa, codigo);
    // The window manager gives the window back the keyboard when the box closes (the offscreen
    // platform does not): its input with the focus is the code.
    cfop_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(cfop_.get(), qv::teste::kLimiteEsperaMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return codigo->hasFocus(); }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(descricao->text(), QString());
    EXPECT_EQ(codigo->text(), QString());
    EXPECT_TRUE(cfop_->findChildren<QMessageBox*>().empty() || !cfop_->findChildren<QMessageBox*>().front()->isVisible());

    // The code typed again where the keys now land.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5102"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(Codigo(), "5.102-1") << Mensagens();
    EXPECT_EQ(descricao->text(), QStringLiteral("Venda de mercadoria adquirida ou recebida de terceiros"));
    cfop_->btnCancelarClick(nullptr);
}

TEST_F(CfopTelaTest, RegraESerieConferidasComAOperacao)
{
    const std::int32_t icms000 = Regra("000"), icms060 = Regra("060"), icms090 = Regra("090");
    const std::int32_t nfce = Serie("1", "65", 1), nfe = Serie("1", "55", 1);
    AbrirCfop();
    struct Caso {
        const char* codigo;
        std::int32_t regra, serie;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"5405", icms000, 0, "Este Cfop não permite tributação que não seja ST"},
        {"5405", icms060, nfce, ""},
        {"5405", icms090, 0, ""},
        {"5102", icms060, 0, "Este Cfop não permite tributação que seja ST"},
        {"5102", icms090, 0, ""},
        {"6102", icms000, nfce, "Este Cfop não permite o Modelo de NF 65"},
        {"6102", icms000, nfe, ""},
    };
    for (const Caso& c : casos) {
        mensagens_->Limpar();
        Digitar(c.codigo);
        qv::MemTable* t = cfop_->DataSet();
        t->field("Tributacao_Ref").setAsInteger(c.regra);
        t->field("SerieModelo_Ref").setAsInteger(c.serie);
        EXPECT_EQ(cfop_->ValidarGravacao(), *c.mensagem ? "Ajuste os erros informados" : "") << c.codigo << " " << c.regra;
        if (*c.mensagem) {
            EXPECT_TRUE(Mostrou(c.mensagem)) << c.codigo << Mensagens();
        }
        cfop_->btnCancelarClick(nullptr);
    }

    // The rule look-up on leaving its input: found, or reported and cleared.
    Digitar("5102");
    cfop_->edtTributacao_Ref->setText(QString::number(icms090));
    cfop_->BuscarTributacao(false);
    EXPECT_EQ(cfop_->DataSet()->field("Tributacao_Desc").asString(), "Regra 090");
    cfop_->edtTributacao_Ref->setText(QStringLiteral("999"));
    cfop_->BuscarTributacao(false);
    EXPECT_TRUE(Mostrou("Tributação não Localizado. Verifique o valor digitado.")) << Mensagens();
    EXPECT_EQ(cfop_->DataSet()->field("Tributacao_Ref").asInteger(), 0);
    EXPECT_EQ(cfop_->DataSet()->field("Tributacao_Desc").asString(), "");
}

TEST(SerieEmissor, NumeracaoESerieDoEmissorComCpf)
{
    struct Caso {
        const char *cnpjCpf, *serie, *modelo;
        int numero, anterior;
        const char* mensagem;
    };
    const std::string cpf = "Para emissor com CPF só são permitidos números de série entre 920 e 959.";
    const std::string menor = "Não é possível alterar a numeração da Nota para um número menor que o anterior. Número anterior: 10";
    const Caso casos[] = {
        {"123.456.789-09", "1", "55", 10, 0, cpf.c_str()},
        {"123.456.789-09", "920", "55", 10, 0, ""},
        {"123.456.789-09", "959", "55", 10, 0, ""},
        {"123.456.789-09", "960", "55", 10, 0, cpf.c_str()},
        {"123.456.789-09", "1", "65", 10, 0, ""},
        {"123.456.789-09", "1", "55", 5, 10, cpf.c_str()},   // the CPF message wins
        {"12.345.678/0001-95", "1", "55", 9, 10, menor.c_str()},
        {"12.345.678/0001-95", "1", "55", 10, 10, ""},
        {"12.345.678/0001-95", "1", "55", 1, 0, ""},   // a new series may start anywhere
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ValidarSerieEmissor(c.cnpjCpf, c.serie, c.modelo, c.numero, c.anterior), c.mensagem)
            << c.cnpjCpf << " " << c.serie << " " << c.modelo << " " << c.numero;
}

TEST_F(CfopTelaTest, SerieNaoBaixaONumeroEAutorizaComputadorSoComSenhaDeAdministrador)
{
    const std::int32_t nfe = Serie("1", "55", 10), nfce = Serie("2", "65", 30);
    servidor_->records().update(autor_, *qv::server::findTable("usuario"), demo_.userRef,
                                {{"senha", TFuncoesApoio::MD5String("certa")}});
    sessao_.Administrador = true;
    serie_ = std::make_unique<TelaSerie>();
    Mostrar(*serie_);

    serie_->SelecionarItemPorReferencia(nfe);
    Clicar(serie_->lblbtnAlterar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return serie_->isEmEdicao; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    EXPECT_EQ(serie_->NumeroSequencialAnterior, 10);
    // The number the series keeps is its last invoice's (the next invoice takes it plus one): the
    // input says so, so that "1" is not typed meaning the first invoice.
    auto* form = qobject_cast<QFormLayout*>(serie_->edtNumeracao_Nf->parentWidget()->layout());
    ASSERT_NE(form, nullptr);
    auto* rotulo = qobject_cast<QLabel*>(form->labelForField(serie_->edtNumeracao_Nf));
    ASSERT_NE(rotulo, nullptr);
    EXPECT_EQ(rotulo->text().toStdString(), "Último Número Emitido *");
    serie_->DataSet()->field("Numeracao_Nf").setAsInteger(9);
    EXPECT_EQ(serie_->ValidarGravacao(),
              "Não é possível alterar a numeração da Nota para um número menor que o anterior. Número anterior: 10");
    serie_->btnCancelarClick(nullptr);

    struct Caso {
        std::int32_t serie;
        const char* senha;
        const char* mensagem;
    };
    const Caso casos[] = {
        {nfe, "certa", "A autorizacao por computador e exclusiva para series de NFCe (modelo 65)."},
        {nfce, "", "Informe a senha do administrador do sistema."},
        {nfce, "errada", "Senha do administrador invalida."},
    };
    for (const Caso& c : casos) {
        mensagens_->Limpar();
        serie_->SelecionarItemPorReferencia(c.serie);
        serie_->edtSenhaAdministrador->setText(QString::fromLatin1(c.senha));
        Clicar(serie_->lblbtnAutorizarComputador);
        // a refusal is a warning in the shop's words, never an internal message
        EXPECT_TRUE(MostrouComo(c.mensagem, TTipoMensagem::Alerta)) << c.senha << Mensagens();
        EXPECT_FALSE(Mostrou("Msg Interna")) << Mensagens();
    }
    TDmCfopSMN dm;
    ASSERT_TRUE(dm.BuscarSMN("id=" + std::to_string(nfce) + "&"));
    EXPECT_EQ(dm.Tabela().field("ComputadorAutorizado").asString(), "");

    mensagens_->Limpar();
    serie_->SelecionarItemPorReferencia(nfce);
    serie_->edtSenhaAdministrador->setText(QStringLiteral("certa"));
    Clicar(serie_->lblbtnAutorizarComputador);
    EXPECT_TRUE(MostrouComo("Computador autorizado no servidor", TTipoMensagem::Informacao) ||
                MostrouComo("autorizado para a serie 2", TTipoMensagem::Informacao))
        << Mensagens();   // a success is news, not an error
    ASSERT_TRUE(dm.BuscarSMN("id=" + std::to_string(nfce) + "&"));
    EXPECT_EQ(dm.Tabela().field("ComputadorAutorizado").asString(), RetornarNomeComputador());
    EXPECT_EQ(serie_->edtComputadorAutorizado->text().toStdString(), RetornarNomeComputador());
    EXPECT_TRUE(serie_->edtSenhaAdministrador->text().isEmpty());

    // A user who is not an administrator is refused before any server call.
    sessao_.Administrador = false;
    mensagens_->Limpar();
    serie_->edtSenhaAdministrador->setText(QStringLiteral("certa"));
    Clicar(serie_->lblbtnAutorizarComputador);
    EXPECT_TRUE(Mostrou("Informe a senha do administrador do sistema.")) << Mensagens();
}

// Opened as its own window (as the settings screen opens it), the CFOP screen and the taxation
// screen take the size their content asks for, never past the screen.
TEST_F(CfopTelaTest, JanelaAbreNoTamanhoDoConteudo)
{
    TfrmCfop cfop(nullptr, TModoCriacao::CreateSemLinkDireto);
    cfop.resize(200, 150);   // what a window gets when nobody sizes it
    cfop.show();
    QApplication::processEvents();
    const QSize tela = cfop.screen()->availableGeometry().size();
    const QSize esperado = cfop.sizeHint().boundedTo(tela);
    EXPECT_GE(cfop.width(), esperado.width());
    EXPECT_GE(cfop.height(), esperado.height());
    EXPECT_LE(cfop.width(), tela.width());
    EXPECT_LE(cfop.height(), tela.height());
    EXPECT_GT(cfop.width(), 600);
    const char* dir = std::getenv("QUORVEL_ARTIFACTS_DIR");
    const std::string pasta = dir ? dir : std::string(QUORVEL_ARTIFACTS);
    std::filesystem::create_directories(pasta);
    EXPECT_TRUE(cfop.grab().save(QString::fromStdString(pasta + "/janela_cfop.png")));
    cfop.hide();
}
