// The account screen against the stand-in: the identification locked once the account issued a
// slip, the defaults of a new account, the slip settings following the issuing box, credentials
// stored exactly as typed, the slip combos, the certificate file, the search keys, and the
// automatic e-mail panel (templates inserted once, then updated).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

#include <filesystem>

#include "atomic_file.h"
#include "shell_routes.h"
#include "uBoletosTeste.h"
#include "uComponentes.h"
#include "uFrmBanco.h"
#include "uListViewPadrao.h"
#include "limite_espera.h"

namespace fs = std::filesystem;

namespace {

// Drives the account window with mouse and focus events and checks its data set, its messages and
// the record held by the test server. The base fixture supplies the server, the account conta and
// the recorder gravador; SetUp adds a second account, caixa, with issuing off. abrir comes first,
// because it creates tela and loads the list; editar or the insert button then opens a record, and
// cancelar or the save button ends it. The answer to a confirmation box is given to gravador
// before the click that raises it. The file chooser is static and outlives the window.
class TelaBanco : public BoletosTeste {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        // The base call keeps the routes of the bank-slip tests; the shell's routes are added to
        // them, not put in their place.
        BoletosTeste::RegistrarRotas(s);
        qv::server::registerShellRoutes(s);
    }
    nlohmann::json DadosConta() const override
    {
        // tipoEnvio is left out, which the first test needs to see an empty environment filled in.
        // The number 100 and the active issuing box give this account enabled slip settings.
        return {{"descricao", "Banco do Brasil"}, {"numero", "001"}, {"nossoNumero", 100}, {"agencia", "1234"},
                {"conta", "56789"}, {"convenio", "1234567"}, {"status", "Ativo"}, {"emissaoBoletoAtiva", true}};
    }
    void SetUp() override
    {
        BoletosTeste::SetUp();
        // Inserted straight into the server's records before a window exists, so the first load
        // lists two accounts. With nosso número 0 and issuing off, this one has its identification
        // open and its slip settings locked, the reverse of conta once that has issued a slip.
        caixa = servidor->records().insert(autor, *qv::server::findTable("banco"),
                                           {{"descricao", "Caixa da Loja"}, {"numero", "999"}, {"nossoNumero", 0},
                                            {"agencia", "1"}, {"conta", "2"}, {"status", "Ativo"}, {"emissaoBoletoAtiva", false}});
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down, so it is not destroyed after the
        // things it was built on.
        tela.reset();
        // Some choosers capture locals of the test body by reference, and those are gone by now.
        // Clearing the static function keeps the next test from calling one of them.
        TfrmBanco::DefinirEscolherArquivo(nullptr);
        BoletosTeste::TearDown();
    }
    // The helpers that use ASSERT return void because the macro leaves the function with a plain
    // return. A failure therefore ends the helper, and the test body goes on from the call.
    void abrir()
    {
        tela = std::make_unique<TfrmBanco>();
        tela->resize(1100, 700);
        tela->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tela.get(), qv::teste::kLimiteEsperaMs));
        tela->btnBuscarNovoClick(nullptr);
        // The search button being enabled again is taken as the end of the load; selecting a row
        // before that could miss it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela->btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    }
    void editar(std::int64_t ref)
    {
        tela->SelecionarItemPorReferencia(static_cast<std::int32_t>(ref));
        clicar(tela->lblbtnAlterar);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela->isEmEdicao; }, qv::teste::kLimiteEsperaMs));
        // Proves that the record opened is the one asked for, so the checks that follow cannot
        // pass or fail on the other account's data.
        ASSERT_EQ(tela->DataSet()->field("referencia").asInteger(), ref);
    }
    void cancelar()
    {
        // The answer has to be set first, because the confirmation is raised and answered while
        // the click is being handled.
        gravador->Responder(mrSim);
        clicar(tela->lblbtnCancelar);
        ASSERT_FALSE(tela->isEmEdicao || tela->isEmInsersao);
    }
    static void clicar(TLabelClicavel* l) { QTest::mouseClick(l, Qt::LeftButton, {}, l->rect().center()); }
    static void digitar(QLineEdit* e, const QString& texto)
    {
        e->setFocus();
        e->setText(texto);
        // setText alone does not emit editingFinished. The focus-out event is sent by hand with
        // the Tab reason, so the field reacts as when the user leaves it, even if the offscreen
        // window never gains or loses real focus.
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e, &saida);
    }
    // Reads the server's own record, not the window's copy, so it shows what was really saved. The
    // result is dereferenced at once: the account must exist.
    nlohmann::json conta_(std::int64_t ref) { return *servidor->records().get(demo.companyRef, *qv::server::findTable("banco"), ref); }

    std::int64_t caixa = 0;
    std::unique_ptr<TfrmBanco> tela;
};

} // namespace

TEST_F(TelaBanco, AnAccountThatIssuedASlipKeepsItsIdentificationAndANewOneGetsItsDefaults)
{
    // Issued before the window opens, so the load already finds the account in use and locks its
    // identification.
    ASSERT_TRUE(dm.GerarBoletoFSC(parcela("10"), false, 0, qv::encodeDate(2027, 3, 1)));
    abrir();
    EXPECT_EQ(Std(tela->windowTitle()), "Bancos");
    ASSERT_EQ(tela->lvwListagem->count(), 2);

    editar(conta);
    tela->resize(1280, 720);
    // The environment variable wins over the folder compiled in, which lets a build collect the
    // pictures elsewhere.
    const fs::path pasta = std::getenv("QUORVEL_ARTIFACTS_DIR") ? fs::path(std::getenv("QUORVEL_ARTIFACTS_DIR"))
                                                                : fs::path(QUORVEL_ARTIFACTS);
    // Saving a picture does not create its folder; an existing folder is no error here.
    fs::create_directories(pasta);
    EXPECT_TRUE(tela->grab().save(QString::fromStdString((pasta / "tela_banco.png").string())));
    EXPECT_TRUE(tela->IdentificacaoBloqueada());
    // Both states are required of each field: read-only alone would still let it take the focus.
    // The object's name in the message tells which of the five failed.
    for (QLineEdit* e : {tela->edtNumero, tela->edtAgencia, tela->edtDigitoAg, tela->edtConta, tela->edtDigitoConta})
        EXPECT_TRUE(e->isReadOnly() && !e->isEnabled()) << Std(e->objectName());
    EXPECT_EQ(tela->DataSet()->field("tipoEnvio").asString(), "Produção");   // an empty environment becomes production
    EXPECT_TRUE(tela->lytGeracaoBoleto->isEnabled());
    cancelar();

    editar(caixa);
    EXPECT_FALSE(tela->IdentificacaoBloqueada());
    EXPECT_FALSE(tela->edtNumero->isReadOnly());
    // No nosso número yet: the slip settings follow the issuing box.
    EXPECT_FALSE(tela->lytGeracaoBoleto->isEnabled());
    // The box acts at once, without saving: one click unlocks the settings, the next locks them
    // again.
    tela->chkEmissaoBoletoAtiva->click();
    EXPECT_TRUE(tela->lytGeracaoBoleto->isEnabled());
    tela->chkEmissaoBoletoAtiva->click();
    EXPECT_FALSE(tela->lytGeracaoBoleto->isEnabled());
    cancelar();

    clicar(tela->lblbtnInserir);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->isEmInsersao; }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(tela->DataSet()->field("status").asString(), "Ativo");
    EXPECT_EQ(tela->DataSet()->field("tipoEnvio").asString(), "Produção");
    // The registration date depends on the clock, so only a lower bound is checked; a date left at
    // zero would fail it.
    EXPECT_GT(tela->DataSet()->field("dataCadastro").asDateTime(), qv::encodeDate(2020, 1, 1));
    EXPECT_FALSE(tela->IdentificacaoBloqueada());
    cancelar();
}

TEST_F(TelaBanco, CredentialsAreStoredAsTypedAndSlipSettingsAsTheirIndex)
{
    abrir();
    editar(conta);
    EXPECT_EQ(tela->edtGBClientSecret->echoMode(), QLineEdit::Password);
    EXPECT_EQ(tela->edtGBKeyUser->echoMode(), QLineEdit::Password);
    // Blanks at both ends and doubled inside: trimming or collapsing them anywhere between the
    // field and the server would change the credential, and the comparison after saving would show
    // it.
    digitar(tela->edtGBClientID, QStringLiteral("  Meu Id  Com Espaço "));
    digitar(tela->edtGBClientSecret, QStringLiteral("sEgReDo  x"));
    // The combos are stored as the text of their index, with no label: index 1 here is expected
    // back as "1", and index 8 below as "8".
    tela->EXcbxLayoutBoleto->setCurrentIndex(1);
    tela->EXcbxModeloImpBoleto->setCurrentIndex(8);
    // The certificate and key files of the platform's tests (the repository's root is above the
    // artifacts folder).
    const fs::path pem = fs::path(QUORVEL_ARTIFACTS).parent_path().parent_path() / "platform" / "tests" / "dados" / "pem";
    // Copies a test file under the name the messages should quote and makes the chooser return
    // that copy. It does not click, so the caller picks the certificate or the key button.
    auto escolher = [&](const fs::path& arquivo, const std::string& nome) {
        const fs::path copia = lugares.root() / nome;
        qv::writeFileAtomically(copia, qv::readRegularFile(arquivo, 1u << 20));
        // The path is captured by value because the chooser is called after this lambda has
        // returned.
        TfrmBanco::DefinirEscolherArquivo([copia](QWidget*, const std::string&) { return copia.string(); });
    };
    // A key chosen as the certificate, a cut certificate and a key under a password are refused at
    // once, each saying what to choose, and nothing is kept.
    struct Recusa {
        const char* arquivo;
        // Selects the button pressed and the field checked: true for the certificate, false for
        // the private key.
        bool certificado;
        // Looked up as a part of the message, so a case may give the whole text or just the reason
        // that sets it apart.
        const char* texto;
    };
    for (const Recusa& r : {Recusa{"chave.key", true,
                                   "O arquivo errado.pem não pode ser usado como certificado: o arquivo traz uma chave "
                                   "privada, e não um certificado. Escolha o certificado (.crt) fornecido pelo banco, em "
                                   "formato PEM (o texto que começa com \"-----BEGIN CERTIFICATE-----\")."},
                            Recusa{"certificado.crt", false,
                                   "O arquivo errado.pem não pode ser usado como chave privada: o arquivo traz um "
                                   "certificado, e não a chave privada. Escolha a chave privada (.key) gerada junto com o "
                                   "certificado, em formato PEM e sem senha (o texto que começa com \"-----BEGIN PRIVATE "
                                   "KEY-----\")."},
                            Recusa{"chave_com_senha.key", false, "a chave está protegida por senha"},
                            Recusa{"certificado_der.crt", true, "não está no formato PEM"}}) {
        SCOPED_TRACE(r.arquivo);
        escolher(pem / r.arquivo, "errado.pem");
        // Emptied before each click, so the count of one below belongs to this refusal alone.
        gravador->Limpar();
        clicar(r.certificado ? tela->btnArquivoCrt.lbl : tela->btnArquivoKey.lbl);
        ASSERT_EQ(textos().size(), 1u);
        EXPECT_NE(textos().back().find(r.texto), std::string::npos) << textos().back();
        EXPECT_EQ(tela->DataSet()->field(r.certificado ? "arquivo_Crt" : "arquivo_Key").asString(), "");
    }
    escolher(pem / "certificado.crt", "banco.crt");
    // Replaces the chooser set just above with one that returns the same copy but also checks the
    // filter the window passes for certificates.
    TfrmBanco::DefinirEscolherArquivo([&](QWidget*, const std::string& filtro) {
        EXPECT_EQ(filtro, "*.crt|*.crt|Todos|*.*");
        return (lugares.root() / "banco.crt").string();
    });
    gravador->Limpar();
    clicar(tela->btnArquivoCrt.lbl);
    EXPECT_TRUE(textos().empty()) << testing::PrintToString(textos());
    // The field keeps the bare file name, without the folder; the contents go whole into
    // repositorio_Crt, so the record does not depend on the file staying in place.
    EXPECT_EQ(tela->DataSet()->field("arquivo_Crt").asString(), "banco.crt");
    EXPECT_EQ(tela->DataSet()->field("repositorio_Crt").asString(), qv::readRegularFile(pem / "certificado.crt", 1u << 20));
    // Another file chosen by mistake (3 MB, sparse) is refused by its size, naming it and the
    // limit, and the certificate already chosen stays.
    const fs::path grande = lugares.root() / "backup.key";
    { qv::writeFileAtomically(grande, ""); }
    // Grows the empty file to 3 x 1,048,576 = 3,145,728 bytes without writing them, enough for the
    // message to say 3 MB against the limit of 1 MB.
    fs::resize_file(grande, 3u << 20);
    TfrmBanco::DefinirEscolherArquivo([&](QWidget*, const std::string&) { return grande.string(); });
    gravador->Limpar();
    clicar(tela->btnArquivoKey.lbl);
    ASSERT_FALSE(textos().empty());
    EXPECT_NE(textos().back().find("tem 3 MB e passa do limite de 1 MB"), std::string::npos) << textos().back();
    EXPECT_EQ(tela->DataSet()->field("arquivo_Key").asString(), "");
    EXPECT_EQ(tela->DataSet()->field("arquivo_Crt").asString(), "banco.crt");
    // A device is named for what it is, never read, and the certificate chosen stays.
    TfrmBanco::DefinirEscolherArquivo([&](QWidget*, const std::string&) { return std::string("/dev/zero"); });
    gravador->Limpar();
    clicar(tela->btnArquivoKey.lbl);
    ASSERT_FALSE(textos().empty());
    EXPECT_EQ(textos().back(), "O arquivo /dev/zero não pode ser lido: não é um arquivo comum (é um dispositivo ou outra "
                               "entrada do sistema).");
    EXPECT_EQ(tela->DataSet()->field("arquivo_Key").asString(), "");
    EXPECT_EQ(tela->DataSet()->field("arquivo_Crt").asString(), "banco.crt");
    EXPECT_EQ(tela->DataSet()->field("layoutBoleto").asString(), "1");
    EXPECT_EQ(tela->DataSet()->field("modeloImpBoleto").asString(), "8");
    gravador->Responder(mrSim);
    clicar(tela->lblbtnGravar);
    // The save is over when edit mode ends. If it never does, the recorded messages are printed,
    // since they tell why the window refused.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tela->isEmEdicao; }, qv::teste::kLimiteEsperaMs)) << testing::PrintToString(textos());
    const nlohmann::json salvo = conta_(conta);
    EXPECT_EQ(salvo["clientID"], "  Meu Id  Com Espaço ");
    EXPECT_EQ(salvo["clientSecret"], "sEgReDo  x");
    EXPECT_EQ(salvo["layoutBoleto"], "1");
    EXPECT_EQ(salvo["arquivo_Crt"], "banco.crt");

    // The search keys of the list.
    struct Caso {
        const char* chave;
        const char* tipo;
        const char* coluna;
    };
    // Each search key has to become a column of the table: "nome" searches descricao, while
    // "agencia" keeps its own name.
    for (const Caso& c : std::vector<Caso>{{"id", "Integer", "referencia"},
                                           {"nome", "String", "descricao"},
                                           {"cadastro", "DateTime", "dataCadastro"},
                                           {"agencia", "String", "agencia"}}) {
        struct Exposta : TfrmBanco {
            using TfrmBanco::RetornarFiltroTabela;
        };
        EXPECT_EQ(static_cast<Exposta*>(tela.get())->RetornarFiltroTabela(c.chave, c.tipo), c.coluna) << c.chave;
    }
}

// The key chosen must be the certificate's own; a certificate of another pair takes the place of
// the one chosen and the key of the old pair is taken out, saying so.
TEST_F(TelaBanco, TheKeyIsTheCertificatesOwn)
{
    abrir();
    editar(conta);
    const fs::path pem = fs::path(QUORVEL_ARTIFACTS).parent_path().parent_path() / "platform" / "tests" / "dados" / "pem";
    // Unlike the helper of the test before, this one also clears the recorder and clicks, so
    // textos() afterwards holds the messages of this choice alone.
    auto escolher = [&](bool certificado, const char* arquivo, const std::string& nome) {
        const fs::path copia = lugares.root() / nome;
        qv::writeFileAtomically(copia, qv::readRegularFile(pem / arquivo, 1u << 20));
        TfrmBanco::DefinirEscolherArquivo([copia](QWidget*, const std::string&) { return copia.string(); });
        gravador->Limpar();
        clicar(certificado ? tela->btnArquivoCrt.lbl : tela->btnArquivoKey.lbl);
    };
    const auto campo = [&](const char* nome) { return tela->DataSet()->field(nome).asString(); };
    // The certificate goes in first, so the key chosen next has something to be compared with.
    escolher(true, "certificado.crt", "banco.crt");
    ASSERT_TRUE(textos().empty()) << testing::PrintToString(textos());
    escolher(false, "chave_rsa.key", "outra.key");   // the key of another certificate
    ASSERT_EQ(textos().size(), 1u);
    EXPECT_EQ(textos()[0], "O arquivo outra.key não pode ser usado como chave privada: a chave privada não é a do certificado "
                           "escolhido (banco.crt). Escolha a chave privada (.key) gerada junto com esse certificado, ou "
                           "escolha antes o certificado desta chave.");
    EXPECT_EQ(campo("arquivo_Key"), "");
    EXPECT_EQ(campo("repositorio_Key"), "");
    // This key pairs with certificado.crt, so it is taken without a message.
    escolher(false, "chave.key", "banco.key");
    EXPECT_TRUE(textos().empty()) << testing::PrintToString(textos());
    EXPECT_EQ(campo("arquivo_Key"), "banco.key");
    // The same certificate chosen again keeps its key; another pair's takes its place alone.
    escolher(true, "cadeia.crt", "cadeia.crt");
    EXPECT_TRUE(textos().empty()) << testing::PrintToString(textos());
    EXPECT_EQ(campo("arquivo_Key"), "banco.key");
    // ac.crt belongs to another pair. The certificate is accepted and one message tells that the
    // key was removed; the choice itself is not refused.
    escolher(true, "ac.crt", "novo.crt");
    ASSERT_EQ(textos().size(), 1u);
    EXPECT_EQ(textos()[0], "A chave privada escolhida antes (banco.key) não é a do certificado novo.crt e foi retirada. "
                           "Escolha a chave privada (.key) gerada junto com este certificado.");
    EXPECT_EQ(campo("arquivo_Crt"), "novo.crt");
    EXPECT_EQ(campo("arquivo_Key"), "");
    // Name and contents leave together; contents left behind would keep the old key in the record
    // with no name to show for it.
    EXPECT_EQ(campo("repositorio_Key"), "");
    // The file refused at the start is accepted now, because it is the key of the certificate in
    // place. What counts is the pair, not the file.
    escolher(false, "chave_rsa.key", "novo.key");
    EXPECT_TRUE(textos().empty()) << testing::PrintToString(textos());
    EXPECT_EQ(campo("arquivo_Key"), "novo.key");
    // A file the blocks read but OpenSSL does not (blanks before its first armour line).
    const fs::path espacos = lugares.root() / "espacos.crt";
    qv::writeFileAtomically(espacos, "  " + qv::readRegularFile(pem / "certificado.crt", 1u << 20));
    TfrmBanco::DefinirEscolherArquivo([&](QWidget*, const std::string&) { return espacos.string(); });
    gravador->Limpar();
    clicar(tela->btnArquivoCrt.lbl);
    ASSERT_EQ(textos().size(), 1u);
    EXPECT_NE(textos()[0].find("O arquivo espacos.crt não pode ser usado como certificado: o arquivo traz o PEM numa forma que "
                               "a conexão com o banco não lê"),
              std::string::npos)
        << textos()[0];
    EXPECT_EQ(campo("arquivo_Crt"), "novo.crt");
    cancelar();
}

TEST_F(TelaBanco, TheAutomaticEmailPanelInsertsItsTemplatesOnceThenUpdatesThem)
{
    abrir();
    clicar(tela->btnConfiguracaoEmailAutomatico.lbl);
    ASSERT_FALSE(tela->rtgEmailAutomatico->isHidden());
    // A sum of zero means that none of the three templates has a reference yet, so the first OK
    // has to insert them.
    EXPECT_EQ(tela->RefAntes + tela->RefApos + tela->RefNodia, 0);
    EXPECT_FALSE(tela->lvwListagem->isEnabled() && tela->pnlComandos->isEnabled());
    tela->chkAntes->setChecked(true);
    tela->edtDiasAntes->setText("3");
    tela->edtAssuntoAntes->setText("Seu boleto vence em breve");
    tela->edtMensagemAntes->setPlainText("Olá @razaosocial@, o boleto @nossonumero@ vence em @vencimento@.");
    tela->edtAssuntoNoDia->setText("Vence hoje");
    clicar(tela->btnEmailAutomaticoOk.lbl);
    EXPECT_TRUE(tela->rtgEmailAutomatico->isHidden()) << testing::PrintToString(textos());
    const auto& modelos = *qv::server::findTable("MensagemEmail");
    // Three records, one for each moment (before, on the day, after), though only the first was
    // ticked and the third was left blank.
    EXPECT_EQ(servidor->records().read(demo.companyRef, modelos, {}).size(), 3u);

    // Opened again: the templates come back with their references; saving updates them.
    clicar(tela->btnConfiguracaoEmailAutomatico.lbl);
    EXPECT_GT(tela->RefAntes, 0);
    EXPECT_GT(tela->RefApos, 0);
    EXPECT_GT(tela->RefNodia, 0);
    EXPECT_TRUE(tela->chkAntes->isChecked());
    EXPECT_EQ(Std(tela->edtDiasAntes->text()), "3");
    EXPECT_EQ(Std(tela->edtAssuntoAntes->text()), "Seu boleto vence em breve");
    EXPECT_EQ(Std(tela->edtAssuntoNoDia->text()), "Vence hoje");
    tela->edtAssuntoApos->setText("Boleto vencido");
    clicar(tela->btnEmailAutomaticoOk.lbl);
    // Still three: inserting again instead of updating by reference would have left six.
    EXPECT_EQ(servidor->records().read(demo.companyRef, modelos, {}).size(), 3u);
    bool achou = false;
    // Looks through all the templates, so the check does not depend on the order in which the
    // server returns them.
    for (const std::string& m : servidor->records().read(demo.companyRef, modelos, {}))
        achou = achou || nlohmann::json::parse(m)["assunto"] == "Boleto vencido";
    EXPECT_TRUE(achou);

    // Cancel closes without saving.
    clicar(tela->btnConfiguracaoEmailAutomatico.lbl);
    tela->edtAssuntoApos->setText("não gravar");
    clicar(tela->btnEmailAutomaticoCancela.lbl);
    EXPECT_TRUE(tela->rtgEmailAutomatico->isHidden());
    // The list was locked together with the command bar while the panel was open; closing by
    // Cancel has to give it back.
    EXPECT_TRUE(tela->lvwListagem->isEnabled());
    for (const std::string& m : servidor->records().read(demo.companyRef, modelos, {}))
        EXPECT_NE(nlohmann::json::parse(m)["assunto"], "não gravar");
}
