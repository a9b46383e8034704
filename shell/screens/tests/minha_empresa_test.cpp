// The own-company screen against the stand-in: the row read at creation, the postal-code fill,
// the picture and certificate limits, the authorised CNPJ/CPF keys, the support telephones, the
// e-mail provider, and a save that stops before the settings when the row is refused.
#include <QBuffer>
#include <QImage>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "text.h"
#include "uConfigG.h"
#include "uDmConfiguracao.h"
#include "uDmMinhaEmpresa.h"
#include "uSeletorMunicipio.h"
#include "uSeletorTabela.h"
#include "uFormulariosGlobais.h"
#include "uFrmMinhaEmpresa.h"
#include "uFrmPrincipalBase.h"
#include "uJanelaTeste.h"
#include "table_info.h"
#include "limite_espera.h"

namespace {

namespace fs = std::filesystem;

// Leaving an input: the bound field takes its text.
void sair(QWidget* w)
{
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

class MinhaEmpresaTela : public JanelaTeste {
protected:
    void SetUp() override
    {
        JanelaTeste::SetUp();
        escolherAnterior = TfrmMinhaEmpresa::EscolherArquivo;
        pasta = lugares.root() / "arquivos";
        fs::create_directories(pasta);
    }
    void TearDown() override
    {
        delete tela;
        TfrmMinhaEmpresa::EscolherArquivo = escolherAnterior;
        JanelaTeste::TearDown();
    }
    void abrir(const char* regime = nullptr)
    {
        iniciarAteLogin();
        entrarComoDemo();
        if (regime)
            alterarEmpresa({{"regime", regime}});
        tela = new TfrmMinhaEmpresa(frmPrincipal);
        ASSERT_TRUE(EsperarAte([this] { return !tela->tbcPrincipal->isHidden(); }, qv::teste::kLimiteEsperaMs)) << mensagens();
    }
    // Fields of the own-company row changed on the server.
    void alterarEmpresa(const nlohmann::json& campos)
    {
        TDmMinhaEmpresa dm;
        ASSERT_TRUE(dm.Buscar(""));
        qv::server::Author a;
        a.company = demo.companyRef;
        a.user = demo.userRef;
        ASSERT_TRUE(servidor->records().update(a, *qv::server::findTable("minhaempresa"),
                                               InteiroCampo(&dm.Tabela(), "referencia"), campos));
    }
    // A file of exactly `tamanho` bytes holding a PNG picture (padded after its end).
    fs::path imagem(const char* nome, qint64 tamanho)
    {
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        png.append(QByteArray(int(tamanho - png.size()), '\0'));
        return arquivo(nome, png.toStdString());
    }
    fs::path arquivo(const char* nome, const std::string& conteudo)
    {
        const fs::path p = pasta / nome;
        std::ofstream(p, std::ios::binary) << conteudo;
        return p;
    }
    std::string campo(const char* nome) { return TextoCampo(&tela->DmMinhaEmpresa->Tabela(), nome); }
    std::string servidorConfig(const std::string& chave)
    {
        TDmConfiguracao dm;
        EXPECT_TRUE(dm.Buscar(""));
        return dm.ObterConfiguracao(chave);
    }

    TfrmMinhaEmpresa* tela = nullptr;
    fs::path pasta;
    std::function<QString(QWidget*, const QString&, const QString&)> escolherAnterior;
};

TEST_F(MinhaEmpresaTela, CepImagensECertificado)
{
    abrir();
    EXPECT_TRUE(tela->lblbtnGravar->isEnabled());
    EXPECT_FALSE(tela->edtRazaoSocial->text().isEmpty());
    // Secrets are typed into password inputs.
    for (QLineEdit* e : {tela->edtemail_Password, tela->edtsenha_PFX, tela->edtcsc, tela->edtTokenPagSeguro})
        EXPECT_EQ(e->echoMode(), QLineEdit::Password) << e->objectName().toStdString();

    // Postal code: a known one fills the address; an unknown one (a real CEP the look-up does not
    // know) is said, stays as typed, and opens the address to be typed by hand.
    tela->edtCep->setText(QStringLiteral("01310-100"));
    tela->ValidarCep("01310-100", true);
    EXPECT_EQ(campo("Logradouro"), "Avenida Paulista");
    EXPECT_EQ(campo("Cidade"), "São Paulo");
    EXPECT_EQ(campo("Uf"), "SP");
    EXPECT_EQ(campo("Cod_Munic"), "3550308");   // the invoice's issuer municipality
    EXPECT_EQ(tela->cbxUf->currentText(), QStringLiteral("SP"));
    EXPECT_FALSE(tela->edtLogradouro->isEnabled());
    tela->DmMinhaEmpresa->Tabela().field("Cep").setAsString("03013-030");   // as the input writes it on leaving
    tela->ValidarCep("03013-030", true);
    EXPECT_NE(mensagens().find("CEP 03013-030 não encontrado na consulta de CEP."), std::string::npos) << mensagens();
    EXPECT_EQ(campo("Cep"), "03013-030");
    EXPECT_TRUE(tela->edtLogradouro->isEnabled());
    EXPECT_TRUE(tela->edtCidade->isEnabled());

    // Pictures: the limit is the file's size; an unreadable file is refused too.
    struct Caso {
        TfrmMinhaEmpresa::TImagem imagem;
        const char* nome;
        qint64 tamanho;
        bool aceita;
        const char* mensagem;
    };
    using I = TfrmMinhaEmpresa::TImagem;
    const Caso casos[] = {{I::Logotipo, "logo.png", 30720, true, ""},
                          {I::PerfilLogo, "perfil.png", 30721, false, "com mais de 30.720 kb"},
                          {I::Banner1, "banner.png", 409600, true, ""},
                          {I::Banner2, "banner2.png", 409601, false, "com mais de 409.600 kb"}};
    for (const Caso& c : casos) {
        gravador->Limpar();
        const fs::path p = imagem(c.nome, c.tamanho);
        EXPECT_EQ(tela->CarregarImagemArquivo(c.imagem, QString::fromStdString(p.string())), c.aceita) << c.nome;
        if (!c.aceita) {
            EXPECT_NE(mensagens().find(c.mensagem), std::string::npos) << c.nome << ": " << mensagens();
        }
    }
    EXPECT_FALSE(tela->imgLogotipo->pixmap().isNull());
    EXPECT_TRUE(tela->imgPerfilLogo->pixmap().isNull());
    // The logo is stored as PNG, the banner as the file's own bytes (padding included).
    const std::string logo = TextoCampo(&tela->DmMinhaEmpresa->Tabela(), "Logotipo");
    EXPECT_EQ(logo.substr(1, 3), "PNG");
    EXPECT_LT(logo.size(), 30720u);
    EXPECT_EQ(TextoCampo(&tela->DmMinhaEmpresa->Tabela(), "Banner1").size(), 409600u);
    gravador->Limpar();
    EXPECT_FALSE(tela->CarregarImagemArquivo(I::PerfilCapa, QString::fromStdString(arquivo("texto.png", "não sou imagem").string())));
    EXPECT_NE(mensagens().find("não é uma imagem válida"), std::string::npos) << mensagens();
    // Deleting a picture asks first.
    gravador->Responder(mrNao);
    tela->ExcluirImagem(I::Logotipo);
    EXPECT_FALSE(TextoCampo(&tela->DmMinhaEmpresa->Tabela(), "Logotipo").empty());
    gravador->Responder(mrSim);
    tela->ExcluirImagem(I::Logotipo);
    EXPECT_TRUE(TextoCampo(&tela->DmMinhaEmpresa->Tabela(), "Logotipo").empty());
    EXPECT_TRUE(tela->imgLogotipo->pixmap().isNull());

    // Certificate: a regular file within the limit, its name without folder.
    const fs::path pfx = arquivo("loja.pfx", std::string(3000, 'x'));
    EXPECT_TRUE(tela->GravarCertificado(QString::fromStdString(pfx.string())));
    EXPECT_EQ(campo("arquivo_PFX"), "loja.pfx");
    EXPECT_EQ(TextoCampo(&tela->DmMinhaEmpresa->Tabela(), "repositorio_PFX").size(), 3000u);
    for (const fs::path& ruim : {pasta / "nao-existe.pfx", pasta, arquivo("grande.pfx", std::string(70 * 1024, 'x')),
                                 fs::path("/dev/zero")}) {
        gravador->Limpar();
        EXPECT_FALSE(tela->GravarCertificado(QString::fromStdString(ruim.string()))) << ruim;
        EXPECT_NE(mensagens().find("Erro ao gravar certificado em repositorio"), std::string::npos) << ruim;
    }
    EXPECT_EQ(campo("arquivo_PFX"), "loja.pfx");

    const fs::path artefatos = QUORVEL_ARTIFACTS;
    std::error_code ec;
    fs::create_directories(artefatos, ec);
    tela->resize(1150, 700);
    tela->grab().save(QString::fromStdString((artefatos / "quorvel_minha_empresa.png").lexically_normal().string()));
}

TEST_F(MinhaEmpresaTela, GravarGuardaChavesTelefonesEProvedor)
{
    Chave("CnpjCpfAutXml1", "11.222.333/0001-81");
    Chave("CnpjCpfAutXml3", "529.982.247-25");
    Chave("InformarIssNFSe", "s");
    abrir("Simples Nacional");
    // Keys 1 and 3 show as two consecutive rows, then an empty one.
    ASSERT_EQ(tela->GridCnpjCpfAutXml->rowCount(), 3);
    EXPECT_EQ(tela->GridCnpjCpfAutXml->item(1, 0)->text(), QStringLiteral("529.982.247-25"));
    EXPECT_TRUE(tela->chkInformarIss->isChecked());
    EXPECT_FALSE(tela->chkFortesReport->isChecked());
    // A number that is neither CNPJ nor CPF is refused on the last row.
    tela->GridCnpjCpfAutXml->item(2, 0)->setText(QStringLiteral("123"));
    EXPECT_NE(mensagens().find("Cnpj/Cpf inválido"), std::string::npos) << mensagens();
    EXPECT_TRUE(tela->GridCnpjCpfAutXml->item(2, 0)->text().isEmpty());
    EXPECT_EQ(tela->GridCnpjCpfAutXml->rowCount(), 3);

    // Telephones: one never saved and ticked goes without a call (deletes would fail here).
    qv::server::Fault semExcluir;
    semExcluir.kind = qv::server::Fault::Kind::Status500;
    semExcluir.method = "DELETE";
    semExcluir.pathContains = "TelefoneSuporte";
    semExcluir.times = 0;
    servidor->injectFault(semExcluir);
    ASSERT_FALSE(tela->tabSuporte->isHidden());
    tela->lblbtnTelefoneSuporteInserirClick();
    tela->lblbtnTelefoneSuporteInserirClick();
    ASSERT_EQ(tela->ListaTelefoneSuporteFrame.size(), 2u);
    tela->ListaTelefoneSuporteFrame[0].Frame->imgCheckClick();
    gravador->Responder(mrSim);
    tela->lblbtnTelefoneSuporteExcluirClick();
    ASSERT_EQ(tela->ListaTelefoneSuporteFrame.size(), 1u);
    EXPECT_EQ(tela->lstTelefones->count(), 1);
    gravador->Responder(mrSim);
    tela->lblbtnTelefoneSuporteExcluirClick();   // nothing ticked
    EXPECT_NE(mensagens().find("Nenhum Telefone está selecionado."), std::string::npos);
    servidor->clearFaults();
    tela->ListaTelefoneSuporteFrame[0].Frame->edtTelefone->setText(QStringLiteral("(11) 98765-4321"));
    tela->ListaTelefoneSuporteFrame[0].Frame->edtNome->setText(QStringLiteral("Ana"));

    // The provider: its preset written, host inputs closed, and still shown after the save.
    tela->cbxTipoEmail->setCurrentText(QStringLiteral("Outlook.com"));
    tela->cbxTipoEmailChange();
    EXPECT_EQ(campo("email_HostSMTP"), TfrmMinhaEmpresa::HostSmtpProvedor("Outlook.com"));
    EXPECT_EQ(campo("email_PortSMTP"), "587");
    EXPECT_FALSE(tela->edtemail_HostSMTP->isEnabled());
    const std::string senha = "s3nh@-do-email";
    tela->edtemail_Password->setText(QString::fromStdString(senha));
    sair(tela->edtemail_Password);
    tela->cbxRegime->setCurrentText(QStringLiteral("Lucro Real"));
    sair(tela->cbxRegime);
    EXPECT_EQ(campo("Regime"), "Lucro Real");
    tela->chkFortesReport->setChecked(true);

    const std::uint64_t geracao = GeracaoDadosEmpresa();
    ASSERT_TRUE(tela->btnGravarClick()) << mensagens();
    EXPECT_NE(mensagens().find("Dados Cadastro de Empresa gravados com sucesso!"), std::string::npos);
    // the session's copies of the regime and state follow the save, and every cache reads again
    ASSERT_NE(GetConfig(), nullptr);
    EXPECT_EQ(GetConfig()->Regime, "Lucro Real");
    EXPECT_EQ(GetConfig()->Uf, campo("Uf"));
    EXPECT_GT(GeracaoDadosEmpresa(), geracao);
    EXPECT_NE(mensagens().find("Regime Tributário alterado."), std::string::npos);
    EXPECT_EQ(mensagens().find(senha), std::string::npos);
    EXPECT_EQ(tela->cbxTipoEmail->currentText(), QStringLiteral("Outlook.com"));
    EXPECT_FALSE(tela->edtemail_HostSMTP->isEnabled());
    // What reached the server.
    auto empresa = servidor->records().get(demo.companyRef, *qv::server::findTable("minhaempresa"),
                                           InteiroCampo(&tela->DmMinhaEmpresa->Tabela(), "referencia"));
    ASSERT_TRUE(empresa.has_value());
    EXPECT_EQ(empresa->value("email_Password", ""), senha);
    EXPECT_EQ(empresa->value("regime", ""), "Lucro Real");
    EXPECT_EQ(servidorConfig("CnpjCpfAutXml1"), "11.222.333/0001-81");
    EXPECT_EQ(servidorConfig("CnpjCpfAutXml2"), "529.982.247-25");
    EXPECT_EQ(servidorConfig("CnpjCpfAutXml3"), "");
    EXPECT_EQ(servidorConfig("UtilizarFortesReport"), "S");
    EXPECT_EQ(servidorConfig("NFSeAmbienteNacional"), "N");
    EXPECT_GT(tela->ListaTelefoneSuporteFrame[0].Frame->GetReferencia(), 0);
    tela->CarregarTelefonesSuporte();
    ASSERT_EQ(tela->ListaTelefoneSuporteFrame.size(), 1u);
    EXPECT_EQ(tela->ListaTelefoneSuporteFrame[0].Frame->GetNome(), "Ana");
    // A second save after the change of regime warns again.
    gravador->Limpar();
    ASSERT_TRUE(tela->btnGravarClick());
    EXPECT_NE(mensagens().find("Regime Tributário alterado."), std::string::npos);
}

// A company that stored no regime and no state shows neither, and a save keeps neither; what the
// user then chooses is what the row takes.
TEST_F(MinhaEmpresaTela, RegimeEEstadoNaoGravadosNaoGanhamPadrao)
{
    abrir();
    EXPECT_EQ(tela->cbxRegime->currentIndex(), -1) << tela->cbxRegime->currentText().toStdString();
    EXPECT_EQ(tela->cbxUf->currentIndex(), -1) << tela->cbxUf->currentText().toStdString();
    EXPECT_EQ(campo("Regime"), "");
    EXPECT_EQ(campo("Uf"), "");
    const std::int64_t ref = InteiroCampo(&tela->DmMinhaEmpresa->Tabela(), "referencia");
    auto noServidor = [&](const char* membro) {
        auto e = servidor->records().get(demo.companyRef, *qv::server::findTable("minhaempresa"), ref);
        return e ? e->value(membro, std::string()) : std::string("sem linha");
    };
    ASSERT_TRUE(tela->btnGravarClick()) << mensagens();
    EXPECT_EQ(noServidor("regime"), "");
    EXPECT_EQ(noServidor("uf"), "");
    EXPECT_EQ(tela->cbxRegime->currentIndex(), -1);
    EXPECT_EQ(tela->cbxUf->currentIndex(), -1);

    tela->cbxRegime->setCurrentText(QStringLiteral("Lucro Presumido"));
    sair(tela->cbxRegime);
    tela->cbxUf->setCurrentText(QStringLiteral("SP"));
    tela->cbxUfChange();
    ASSERT_TRUE(tela->btnGravarClick()) << mensagens();
    EXPECT_EQ(noServidor("regime"), "Lucro Presumido");
    EXPECT_EQ(noServidor("uf"), "SP");
}

// The environment shows the same whichever spelling the row holds ("P"/"H" or "1"/"2").
TEST_F(MinhaEmpresaTela, AmbienteNasQuatroGrafias)
{
    iniciarAteLogin();
    entrarComoDemo();
    for (const auto& [nfe, nfce] : {std::pair{"1", "2"}, std::pair{"H", "P"}, std::pair{"2", "1"}, std::pair{"P", "H"}}) {
        alterarEmpresa({{"ambiente_NFe", nfe}, {"ambiente_NFCe", nfce}});
        delete tela;
        tela = new TfrmMinhaEmpresa(frmPrincipal);
        ASSERT_TRUE(EsperarAte([this] { return !tela->tbcPrincipal->isHidden(); }, qv::teste::kLimiteEsperaMs)) << mensagens();
        const bool nfeProducao = std::string(nfe) == "1" || std::string(nfe) == "P";
        EXPECT_EQ(tela->cbxambiente_NFeX->currentText(), nfeProducao ? QStringLiteral("Produção") : QStringLiteral("Homologação"))
            << nfe;
        EXPECT_EQ(tela->cbxambiente_NFCeX->currentText(), nfeProducao ? QStringLiteral("Homologação") : QStringLiteral("Produção"))
            << nfce;
    }
}

TEST_F(MinhaEmpresaTela, LinhaRecusadaNaoGravaChavesNemTelefones)
{
    abrir();
    tela->chkNFSeAmbienteNacional->setChecked(true);
    tela->lblbtnTelefoneSuporteInserirClick();
    tela->ListaTelefoneSuporteFrame[0].Frame->edtTelefone->setText(QStringLiteral("(11) 3333-4444"));
    qv::server::Fault recusa;
    recusa.kind = qv::server::Fault::Kind::Status500;
    recusa.method = "POST";
    recusa.pathContains = "MinhaEmpresa";
    recusa.times = 0;
    servidor->injectFault(recusa);
    EXPECT_FALSE(tela->btnGravarClick());
    servidor->clearFaults();
    EXPECT_NE(mensagens().find("Erro ao alterar Dados."), std::string::npos) << mensagens();
    EXPECT_EQ(servidorConfig("NFSeAmbienteNacional"), "");
    EXPECT_EQ(tela->ListaTelefoneSuporteFrame[0].Frame->GetReferencia(), 0);
    EXPECT_TRUE(tela->lblbtnGravar->isEnabled());
    EXPECT_FALSE(TLoading::Mostrado());
}

// The row is saved but a part after it is refused: no success is said, the message names the
// part, and the parts that did go through are on the server. The first save loses the telephone,
// the second (the telephone then goes) the settings.
TEST_F(MinhaEmpresaTela, ParteRecusadaAposALinhaNomeadaSemSucesso)
{
    abrir();
    tela->lblbtnTelefoneSuporteInserirClick();
    tela->ListaTelefoneSuporteFrame[0].Frame->edtTelefone->setText(QStringLiteral("(11) 3333-4444"));
    struct Caso {
        const char* metodo;   // a new telephone is a PUT, a changed setting a POST
        const char* rota;
        bool fortes;
        const char* parte;
        const char* fortesNoServidor;
        bool telefoneGravado;
    };
    for (const Caso c : {Caso{"PUT", "TelefoneSuporte", true, "telefones de suporte", "S", false},
                         Caso{"POST", "Configuracao", false, "CNPJ/CPF autorizados a baixar o XML; opções da NFS-e", "S", true}}) {
        SCOPED_TRACE(c.rota);
        tela->chkFortesReport->setChecked(c.fortes);
        gravador->Limpar();
        servidor->injectFault(qv::server::Fault::status500(c.metodo, c.rota, 0));
        EXPECT_FALSE(tela->btnGravarClick());
        servidor->clearFaults();
        EXPECT_EQ(mensagens().find("gravados com sucesso"), std::string::npos) << mensagens();
        EXPECT_NE(mensagens().find(std::string("mas estes não: ") + c.parte + "."), std::string::npos) << mensagens();
        EXPECT_EQ(servidorConfig("UtilizarFortesReport"), c.fortesNoServidor);
        EXPECT_EQ(tela->ListaTelefoneSuporteFrame[0].Frame->GetReferencia() > 0, c.telefoneGravado);
        EXPECT_TRUE(tela->lblbtnGravar->isEnabled());
    }
}

// Settings that cannot be read when the screen opens: it says so, and the save keeps the stored
// keys (naming them as not saved) while the company's row is saved.
TEST_F(MinhaEmpresaTela, ConfiguracaoNaoLidaNaoGravaChavesPadrao)
{
    Chave("CnpjCpfAutXml1", "11.222.333/0001-81");
    Chave("UtilizarFortesReport", "S");
    iniciarAteLogin();
    entrarComoDemo();
    servidor->injectFault(qv::server::Fault::status500("GET", "Configuracao", 0));
    tela = new TfrmMinhaEmpresa(frmPrincipal);
    servidor->clearFaults();
    ASSERT_TRUE(EsperarAte([this] { return !tela->tbcPrincipal->isHidden(); }, qv::teste::kLimiteEsperaMs)) << mensagens();
    EXPECT_NE(mensagens().find("As configurações da empresa não foram lidas do servidor"), std::string::npos) << mensagens();
    EXPECT_FALSE(tela->chkFortesReport->isChecked());
    gravador->Limpar();
    EXPECT_FALSE(tela->btnGravarClick());
    EXPECT_NE(mensagens().find("mas estes não: CNPJ/CPF autorizados a baixar o XML; opções da NFS-e."), std::string::npos)
        << mensagens();
    EXPECT_EQ(servidorConfig("CnpjCpfAutXml1"), "11.222.333/0001-81");
    EXPECT_EQ(servidorConfig("UtilizarFortesReport"), "S");
}

} // namespace

namespace {

class SeletorMunicipioTeste : public ISeletorMunicipio {
public:
    bool Selecionar(QWidget*, const std::string& cidade, const std::string&, bool, TMunicipioEscolhido& m) override
    {
        if (cidade == "Lugar Nenhum") return false;
        m.Nome = "Campinas";
        m.Uf = "SP";
        m.UfsDoNome = {"SP"};
        return true;
    }
};

// The municipality picked by hand gives its code, replacing the one an earlier CEP look-up left;
// a city typed over by hand empties it until the save's check gives the typed city's.
class SeletorComCodigo : public ISeletorMunicipio {
public:
    bool Selecionar(QWidget*, const std::string& cidade, const std::string&, bool, TMunicipioEscolhido& m) override
    {
        const std::string c = qv::removeAccents(qv::toUpperPt(cidade));
        if (c == "BELO HORIZONTE") m = {"Belo Horizonte", "MG", {"MG"}, "3106200"};
        else if (c == "SAO PAULO") m = {"São Paulo", "SP", {"SP"}, "3550308"};
        else return false;
        return true;
    }
};

TEST_F(MinhaEmpresaTela, CidadeEscolhidaDaSeuCodigoDeMunicipio)
{
    abrir();
    DefinirSeletorMunicipio(std::make_shared<SeletorComCodigo>());
    tela->ValidarCep("01310-100", true);
    ASSERT_EQ(campo("Cod_Munic"), "3550308");
    qv::MemTable& t = tela->DmMinhaEmpresa->Tabela();
    t.field("Cidade").setAsString("Belo Horizonte");
    EXPECT_EQ(tela->CarregarMunicipio(true), "");
    EXPECT_EQ(campo("Cod_Munic"), "3106200");
    EXPECT_EQ(campo("Uf"), "MG");
    // Typed over by hand: the code of the city it was is no longer kept.
    tela->edtCidade->setEnabled(true);
    tela->edtCidade->selectAll();
    QTest::keyClicks(tela->edtCidade, QStringLiteral("Sao Paulo"));
    EXPECT_EQ(campo("Cod_Munic"), "");
    t.field("Cidade").setAsString("São Paulo");
    t.field("Uf").setAsString("SP");
    EXPECT_EQ(tela->CarregarMunicipio(false), "");
    EXPECT_EQ(campo("Cod_Munic"), "3550308");
    DefinirSeletorMunicipio(nullptr);
}

TEST_F(MinhaEmpresaTela, CidadeSemCepEEmpresaPadrao)
{
    abrir();
    DefinirSeletorMunicipio(std::make_shared<SeletorMunicipioTeste>());
    struct Caso {
        const char* cidade;
        const char* uf;
        bool grava;
        const char* mensagem;
    };
    // Without a postal code the city is checked against the registration: one not found does not
    // block the save; one found under another name or state does.
    for (const Caso& c : {Caso{"Lugar Nenhum", "SP", true, ""}, Caso{"Campina", "SP", false, "Cídade inválida."},
                          Caso{"campinas", "RJ", false, "Estado inválido."}, Caso{"campinas", "SP", true, ""}}) {
        gravador->Limpar();
        tela->ValidarCep("", false);
        qv::MemTable& t = tela->DmMinhaEmpresa->Tabela();
        t.field("Cidade").setAsString(c.cidade);
        t.field("Uf").setAsString(c.uf);
        EXPECT_EQ(tela->btnGravarClick(), c.grava) << c.cidade << " " << mensagens();
        if (!c.grava) {
            EXPECT_NE(mensagens().find(std::string("Erro ao alterar Dados. ") + c.mensagem), std::string::npos) << mensagens();
        }
    }
    EXPECT_EQ(campo("Cidade"), "Campinas");   // the registration's own spelling
    DefinirSeletorMunicipio(nullptr);

    // The default company: a typed code looked up without showing anything.
    RegistrarSeletorTabela("Empresa", [](QWidget*, const std::string& campo, const std::string& valor, nlohmann::json& linha) {
        if (campo != "referencia" || valor != "7") return false;
        linha = {{"referencia", 7}, {"RazaoSocial", "Cliente Padrão Ltda"}};
        return true;
    });
    tela->edtEmpresaPadrao->setText(QStringLiteral("7"));
    tela->edtEmpresaPadraoExit();
    EXPECT_EQ(campo("EmpresaPadrao"), "7");
    EXPECT_EQ(campo("EmpresaPadraoRazao"), "Cliente Padrão Ltda");
    tela->edtEmpresaPadrao->setText(QStringLiteral("8"));
    tela->edtEmpresaPadraoExit();
    EXPECT_EQ(campo("EmpresaPadraoRazao"), "");
    EXPECT_EQ(InteiroCampo(&tela->DmMinhaEmpresa->Tabela(), "EmpresaPadrao"), 0);
    RegistrarSeletorTabela("Empresa", nullptr);
}

} // namespace

// A CNPJ/CPF with letters or wrong digits and a state registration that does not fit its state
// are refused naming the field; nothing reaches the server.
TEST_F(MinhaEmpresaTela, DocumentosInvalidosRecusadosComOCampo)
{
    abrir();
    struct Caso {
        const char* cnpj;
        const char* ie;
        const char* uf;
        const char* esperado;   // "" saves
    };
    const Caso casos[] = {
        {"11.222.333/0001-xx", "", "SP", "Cnpj / Cpf inválido!"},
        {"11.222.333/0001-82", "", "SP", "Cnpj / Cpf inválido!"},
        {"529.982.247-26", "", "SP", "Cnpj / Cpf inválido!"},
        {"11.222.333/0001-81", "ABC123", "SP", "Inscrição Estadual inválida para o estado SP!"},
        {"11.222.333/0001-81", "1234567", "SP", "Inscrição Estadual inválida para o estado SP!"},
        {"11.222.333/0001-81", "110.042.490.114", "SP", ""},
        {"529.982.247-25", "ISENTO", "MG", ""},
    };
    for (const Caso& c : casos) {
        gravador->Limpar();
        tela->edtCnpjCpf->setText(QString::fromUtf8(c.cnpj));
        tela->edtInscEstadual->setText(QString::fromUtf8(c.ie));
        tela->cbxUf->setCurrentText(QString::fromUtf8(c.uf));
        const bool gravou = tela->btnGravarClick();
        EXPECT_EQ(gravou, std::string(c.esperado).empty()) << c.cnpj << " " << c.ie << mensagens();
        if (*c.esperado) {
            EXPECT_NE(mensagens().find(c.esperado), std::string::npos) << mensagens();
        }
    }
}

// The postal code typed and Tab: the look-up fills and closes the street, and the number typed
// next lands in "Número" (not in an input further on, where the focus went when the street it
// had reached was closed).
TEST_F(MinhaEmpresaTela, NumeroDigitadoAposOCepFicaNoNumero)
{
    abrir();
    QWidget* janela = tela->edtCep->window();
    janela->show();
    QApplication::setActiveWindow(janela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela, qv::teste::kLimiteEsperaMs));
    tela->tbcPrincipal->setCurrentIndex(0);
    tela->edtCep->setFocus();
    ASSERT_TRUE(EsperarAte([&] { return QApplication::focusWidget() == tela->edtCep; }, qv::teste::kLimiteEsperaMs));
    QTest::keyClicks(tela->edtCep, QStringLiteral("01310100"));
    QTest::keyClick(tela->edtCep, Qt::Key_Tab);
    ASSERT_TRUE(EsperarAte([&] { return campo("Logradouro") == "Avenida Paulista"; }, qv::teste::kLimiteEsperaMs)) << mensagens();
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), tela->edtNumero) << QApplication::focusWidget()->objectName().toStdString();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1000"));
    EXPECT_EQ(tela->edtNumero->text(), QStringLiteral("1000"));
    EXPECT_TRUE(tela->edtResponsavel->text().isEmpty());
}

// The CNPJ saved in "Minha Empresa" is the one the main window's header shows at once, masked,
// not the one of the login until the next.
TEST_F(MinhaEmpresaTela, CnpjGravadoApareceNoCabecalho)
{
    abrir();
    ASSERT_NE(frmPrincipalBase, nullptr);
    QComboBox* cabecalho = frmPrincipalBase->cbxCnpjCpf;
    ASSERT_GE(cabecalho->currentIndex(), 0);
    for (const auto& [digitado, mostrado] : {std::pair{"11444777000161", "11.444.777/0001-61"},
                                             std::pair{"529.982.247-25", "529.982.247-25"}}) {
        gravador->Limpar();
        tela->edtCnpjCpf->setText(QString::fromUtf8(digitado));
        sair(tela->edtCnpjCpf);
        tela->edtInscEstadual->setText(QStringLiteral("ISENTO"));
        sair(tela->edtInscEstadual);
        tela->cbxUf->setCurrentText(QStringLiteral("MG"));
        ASSERT_TRUE(tela->btnGravarClick()) << mensagens();
        EXPECT_EQ(cabecalho->currentText(), QString::fromUtf8(mostrado));
    }
}
