// The recipient manifestation screen against the stand-in's simulated tax authority: documents
// found from the last NSU, the manifestation sent, the justification rules and the import of the
// selected document through the purchase import.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include "atomic_file.h"
#include "customer_routes.h"
#include "finance_routes.h"
#include "fiscal_registry_routes.h"
#include "fiscal_routes.h"
#include "import_routes.h"
#include "product_routes.h"
#include "server.h"
#include "shell_routes.h"
#include "text.h"
#include "uAmbienteQtTeste.h"
#include "uFrmImportacaoXml.h"
#include "uNotaAssinadaTeste.h"
#include "uFrmManifestacaoDestinatario.h"
#include "uListViewPadrao.h"
#include "uServidorImportacaoTeste.h"
#include "limite_espera.h"

namespace {

// The path climbs two folders from the compile-time QUORVEL_TEST_DATA, so it depends on where that
// folder sits in the tree.
std::string Dados(const std::string& nome) { return std::string(QUORVEL_TEST_DATA) + "/../../data/tests/data/" + nome; }
// 44 digits, the length the key consult accepts. It also names the saved file, as the import test
// expects the suggestion to be this key plus ".xml".
const std::string kChave = "35260512345678000195550010000004561000004561";

// Runs the real screen against the test server, with its three static dialog hooks (save file,
// open import, ask text) replaced by lambdas that need no user. The lambdas record what the screen
// asked for, and the tests steer them through cancelarSalvar and respostas.
class ManifestacaoDestinatario : public ServidorImportacaoTeste {
protected:
    // The distribution folder is a fixture member, so its path already exists when the routes are
    // registered; files put there later, as SetUp does, are what the simulated authority hands
    // out.
    void RegistrarRotas(qv::server::Server& s) override
    {
        qv::server::registerShellRoutes(s);
        qv::server::registerImportRoutes(s);
        qv::server::registerProductRoutes(s);
        qv::server::registerCustomerRoutes(s);
        qv::server::registerFinanceRoutes(s);
        qv::server::registerFiscalRegistryRoutes(s);
        qv::server::FiscalOptions o;
        o.distribution = distribuicao.path().toStdString();
        qv::server::registerFiscalRoutes(s, o);
    }
    void SetUp() override
    {
        ASSERT_TRUE(distribuicao.isValid() && saida.isValid());
        ServidorImportacaoTeste::SetUp();
        sessao.CnpjCpf = "11.111.111/0001-91";
        const qv::server::TableInfo* minha = qv::server::findTable("minhaempresa");
        // Rows come back as JSON text. The first one is parsed just for its "referencia", the key
        // that the update below needs.
        auto lidas = servidor->records().read(demo.companyRef, *minha, {});
        ASSERT_FALSE(lidas.empty());
        // The CNPJ written here is the one given to the session above; keep the two equal when
        // changing either.
        servidor->records().update(autor, *minha, nlohmann::json::parse(lidas.at(0)).at("referencia").get<std::int64_t>(),
                                   {{"cnpjCpf", "11.111.111/0001-91"}, {"razaoSocial", "Mercado Quorvel Ltda"},
                                    {"inscricaoEstadual", "112233445566"}, {"logradouro", "Rua B"}, {"numero", "2"},
                                    {"bairro", "Centro"}, {"cidade", "São Paulo"}, {"uf", "SP"}, {"cod_Uf", "35"},
                                    {"cod_Munic", "3550308"}, {"cep", "01002-000"}, {"ambiente_NFe", "2"}});
        // The shop installed the ICP-Brasil authorities' certificates (here the tests' own).
        teste::InstalarAutoridadesTeste(TDocumentoImportacao::PastaAutoridades());
        // The supplier's note as the authority distributes it: signed and authorised.
        qv::writeFileAtomically(distribuicao.filePath(QStringLiteral("001.xml")).toStdString(),
                                teste::NFeAutorizada(qv::readWholeFile(Dados("nfe_compra.xml"))));
        // Each accessor returns a reference to a function shared by the whole program, so the
        // originals are copied here before being overwritten and put back in TearDown.
        salvar = TfrmManifestacaoDestinatario::EscolherArquivoSalvar();
        abrir = TfrmManifestacaoDestinatario::AbrirImportacaoXml();
        pedir = TfrmManifestacaoDestinatario::PedirTexto();
        // The suggested name is recorded before the cancel flag is looked at, so a cancelled
        // dialog still counts as asked. An empty path stands for "cancelled".
        TfrmManifestacaoDestinatario::EscolherArquivoSalvar() = [this](QWidget*, const std::string& nome) {
            nomesSugeridos.push_back(nome);
            return cancelarSalvar ? std::string() : saida.filePath(QString::fromStdString(nome)).toStdString();
        };
        // The import screen is built and fed the file but not shown. No other place creates it, so
        // a null importacao means that the screen opened no import.
        TfrmManifestacaoDestinatario::AbrirImportacaoXml() = [this](QWidget*, const std::string& arquivo) {
            importacao = std::make_unique<TFrmImportacaoXml>();
            importacao->ImportarXmlManifestacao(arquivo);
        };
        // Answers are consumed from the front, one for each request; once the list is empty the
        // screen gets its own default text back. pedidos counts the requests in both cases.
        TfrmManifestacaoDestinatario::PedirTexto() = [this](QWidget*, const std::string&, const std::string&, const std::string& padrao) {
            ++pedidos;
            if (respostas.empty()) return padrao;
            std::string r = respostas.front();
            respostas.erase(respostas.begin());
            return r;
        };
        // Created last, when the server, the company record and the replaced hooks are all in
        // place.
        tela = std::make_unique<TfrmManifestacaoDestinatario>();
        tela->resize(1280, 720);
        tela->show();
    }
    void TearDown() override
    {
        // The screens go first, while the server and the hooks they may use still exist. The hooks
        // must then be restored because the replacements capture this fixture, which is destroyed
        // after the test.
        importacao.reset();
        tela.reset();
        TfrmManifestacaoDestinatario::EscolherArquivoSalvar() = salvar;
        TfrmManifestacaoDestinatario::AbrirImportacaoXml() = abrir;
        TfrmManifestacaoDestinatario::PedirTexto() = pedir;
        ServidorImportacaoTeste::TearDown();
    }
    // A missing or inactive data set counts as 0 rows, so 0 can mean an empty list as well as one
    // that has not been loaded yet.
    int linhasLista()
    {
        qv::MemTable* t = tela->DataSet();
        return t && t->active() ? t->recordCount() : 0;
    }
    // The list is searched in the background: wait for its rows.
    bool esperarLinhas(int n)
    {
        // qWaitFor keeps processing events between checks, which lets results from the background
        // reach the screen. It returns false when the limit passes without exactly n rows.
        return QTest::qWaitFor([&] { return linhasLista() == n; }, qv::teste::kLimiteEsperaMs);
    }
    // Moves the data set to its first row before reading, so it changes the current row as a side
    // effect. Call it once the list has a row.
    std::string situacao()
    {
        qv::MemTable* t = tela->DataSet();
        t->first();
        return t->field("SitConf").asString();
    }
    // Brings the screen to the state most tests start from: one listed document. NSU "0" asks from
    // the beginning, so the note that SetUp placed in the distribution folder is found.
    void consultarNsu()
    {
        tela->lblbtnConsultarNSUClick();
        tela->edtConsultarNSUUltNSU->setText(QStringLiteral("0"));
        tela->lblbtnConsultarNSUConsultarClick();
        ASSERT_TRUE(esperarLinhas(1)) << ::testing::PrintToString(textos());
    }
    // The type is picked by its visible text, which must match an entry of the combo box; findText
    // gives -1 otherwise, and that leaves nothing selected.
    void escolherTipo(const char* tipo)
    {
        tela->lblbtnEnviarManifestacaoClick();
        tela->cbxEnviarManifestacaoTipoManifestacao->setCurrentIndex(
            tela->cbxEnviarManifestacaoTipoManifestacao->findText(QString::fromUtf8(tipo)));
    }

    // distribuicao feeds the simulated authority and saida receives the saved documents. Both
    // folders are removed with the fixture.
    QTemporaryDir distribuicao, saida;
    std::unique_ptr<TfrmManifestacaoDestinatario> tela;
    std::unique_ptr<TFrmImportacaoXml> importacao;
    std::function<std::string(QWidget*, const std::string&)> salvar;
    std::function<void(QWidget*, const std::string&)> abrir;
    std::function<std::string(QWidget*, const std::string&, const std::string&, const std::string&)> pedir;
    std::vector<std::string> nomesSugeridos, respostas;
    bool cancelarSalvar = false;
    int pedidos = 0;
};

TEST_F(ManifestacaoDestinatario, NsuConsultFindsTheDocumentAndContinuesFromTheNewNsu)
{
    tela->ExecutarBusca();
    EXPECT_TRUE(esperarLinhas(0));
    tela->lblbtnConsultarNSUClick();
    EXPECT_TRUE(tela->rtgConsultarNSU->isVisible());
    EXPECT_FALSE(tela->pnlComandos->isEnabled());
    // An empty NSU does nothing.
    tela->edtConsultarNSUUltNSU->clear();
    tela->lblbtnConsultarNSUConsultarClick();
    // The label is still blank, which shows that the consult stopped before any answer was written
    // to it.
    EXPECT_EQ(tela->lblConsultarNSUStatus->text(), QString());
    tela->edtConsultarNSUUltNSU->setText(QStringLiteral("0"));
    tela->lblbtnConsultarNSUConsultarClick();
    EXPECT_EQ(tela->lblConsultarNSUStatus->text(), QStringLiteral("Status: 138"));
    EXPECT_EQ(tela->lblConsultarNSUMaximo->text(), QStringLiteral("Máximo NSU: 000000000000001"));
    EXPECT_EQ(tela->edtConsultarNSUUltNSU->text(), QStringLiteral("000000000000001"));   // the next consult continues there
    ASSERT_TRUE(esperarLinhas(1));
    EXPECT_EQ(situacao(), "Pendente");
    // A second consult from the new NSU finds nothing more.
    tela->lblbtnConsultarNSUConsultarClick();
    EXPECT_EQ(linhasLista(), 1);
    // Compares just the 8 characters of "Status: ", leaving open which code the authority gives
    // when nothing is new.
    EXPECT_EQ(tela->lblConsultarNSUStatus->text().left(8), QStringLiteral("Status: "));
    // Reopening shows the last NSU from the settings; "Cancelar" gives the panels back.
    tela->FecharPainel(tela->rtgConsultarNSU);
    EXPECT_FALSE(tela->rtgConsultarNSU->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return tela->pnlComandos->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    tela->lblbtnConsultarNSUClick();
    EXPECT_EQ(tela->edtConsultarNSUUltNSU->text(), QStringLiteral("000000000000001"));

    // The environment variable overrides the compiled-in folder for the screenshot. The folder is
    // created beforehand because saving an image does not create it.
    const std::filesystem::path artefatos = std::getenv("QUORVEL_ARTIFACTS_DIR")
                                                ? std::filesystem::path(std::getenv("QUORVEL_ARTIFACTS_DIR"))
                                                : std::filesystem::path(QUORVEL_ARTIFACTS);
    std::filesystem::create_directories(artefatos);
    // Lets pending layout and paint events run, so the sizes and positions measured below are the
    // final ones.
    QApplication::processEvents();
    // Fits the working size; the panel's inputs keep their size and do not overlap.
    EXPECT_LE(tela->minimumSizeHint().width(), 1280);
    EXPECT_LE(tela->width(), 1280);
    QList<QWidget*> partes{tela->edtConsultarNSUUltNSU, tela->lblConsultarNSUStatus, tela->lblConsultarNSUMaximo,
                           tela->lblConsultarNSUMensagem};
    for (QWidget* w : partes) EXPECT_GE(w->width(), w->minimumSizeHint().width() - 1) << w->objectName().toStdString();
    // Starting j at i + 1 checks each pair once: 4 widgets give 6 comparisons.
    for (int i = 0; i < partes.size(); ++i)
        for (int j = i + 1; j < partes.size(); ++j)
            EXPECT_FALSE(partes[i]->geometry().intersects(partes[j]->geometry()))
                << partes[i]->objectName().toStdString() << " x " << partes[j]->objectName().toStdString();
    // The pending row is painted goldenrod.
    QListWidgetItem* item = tela->lvwListagem->item(0);
    ASSERT_TRUE(item);
    // The value is opaque ARGB (FF, then DA A5 20) and equals what CorSituacao gives for
    // "Pendente" in the colour test at the end.
    EXPECT_EQ(item->data(TListViewPadrao::PapelCor).value<QRgb>(), 0xFFDAA520u);
    ASSERT_TRUE(tela->grab().save(QString::fromStdString((artefatos / "tela_manifestacao_destinatario.png").string())));
    // "Fechar" hides the screen; its rows stay.
    tela->lblbtnFecharClick();
    EXPECT_FALSE(tela->isVisible());
    EXPECT_EQ(linhasLista(), 1);
}

TEST_F(ManifestacaoDestinatario, KeyConsultRefusesAKeyThatIsNotFortyFourDigits)
{
    tela->lblbtnConsultaChaveClick();
    tela->lblbtnConsultarChaveConsultarClick();   // empty: nothing
    EXPECT_TRUE(textos().empty());
    // 23 characters, including "&" and "=", which would add a second parameter if pasted raw into
    // a route. The length rule refuses it, and the blank status below shows that no answer was
    // taken.
    tela->edtConsultarChave->setText(QStringLiteral("3526&tipomanifestacao=x"));
    tela->lblbtnConsultarChaveConsultarClick();
    EXPECT_EQ(textos().back(), "A chave de acesso deve ter 44 dígitos.");
    EXPECT_EQ(tela->lblConsultarChaveStatus->text(), QString());
    // A 44-digit key is asked for; the authority's answer (this fixture's check digit is wrong) is
    // shown as the settings hold it, as plain text.
    tela->edtConsultarChave->setText(QString::fromStdString(kChave));
    tela->lblbtnConsultarChaveConsultarClick();
    EXPECT_EQ(tela->lblConsultarChaveStatus->text(), QStringLiteral("Status: 236"));
    EXPECT_TRUE(tela->lblConsultarChaveMensagem->text().contains(QStringLiteral("CHAVE DE ACESSO")));
    // The message comes from outside the program; as plain text, any markup in it is displayed
    // literally instead of being rendered.
    EXPECT_EQ(tela->lblConsultarChaveMensagem->textFormat(), Qt::PlainText);
    EXPECT_TRUE(esperarLinhas(0));
}

TEST_F(ManifestacaoDestinatario, ASummaryIsRefusedByTheImportAndAfterAcknowledgementTheDocumentIsImported)
{
    consultarNsu();
    // Cancelling the save dialog opens no import.
    cancelarSalvar = true;
    tela->lblbtnImportarNFClick();
    EXPECT_FALSE(importacao);
    cancelarSalvar = false;
    // The stored document cannot be read (the read says so): no file is asked for or written.
    const std::size_t sugeridos = nomesSugeridos.size(), mostradas = textos().size();
    // With the read failing, the number of suggested names must stay the same (the save dialog was
    // not reached) while the number of messages grows (the failure was shown). The fault is
    // cleared right after the click so that the later reads work.
    servidor->injectFault(qv::server::Fault::status500("GET", "RepositorioXMLEntrada", 0));
    tela->lblbtnImportarNFClick();
    servidor->clearFaults();
    EXPECT_EQ(nomesSugeridos.size(), sugeridos);
    EXPECT_GT(textos().size(), mostradas);
    EXPECT_FALSE(importacao);
    // A folder that does not exist: the file is named, and no import opens on a missing file.
    const std::string semPasta = saida.filePath(QStringLiteral("nao existe/")).toStdString() + kChave + ".xml";
    // Replaces the hook from SetUp with one that returns a path inside a folder nobody created, so
    // the write itself fails. It holds semPasta by reference and is replaced again below.
    TfrmManifestacaoDestinatario::EscolherArquivoSalvar() = [&](QWidget*, const std::string&) { return semPasta; };
    tela->lblbtnImportarNFClick();
    EXPECT_FALSE(importacao);
    ASSERT_FALSE(textos().empty());
    // rfind with position 0 tests for a prefix: the message must start with this text and the full
    // path, and whatever reason follows is left open.
    EXPECT_EQ(textos().back().rfind("Não foi possível gravar o arquivo " + semPasta + ".", 0), 0u) << textos().back();
    TfrmManifestacaoDestinatario::EscolherArquivoSalvar() = [this](QWidget*, const std::string& nome) {
        nomesSugeridos.push_back(nome);
        return saida.filePath(QString::fromStdString(nome)).toStdString();
    };
    // This time the file is written and the import does open; it is the import that refuses the
    // content, because before the acknowledgement the stored document is just a summary.
    tela->lblbtnImportarNFClick();
    ASSERT_EQ(nomesSugeridos.back(), kChave + ".xml");
    ASSERT_TRUE(importacao);
    EXPECT_EQ(textos().back(), "Este XML não é de uma NFe. Só é permitida a importação de NFe.");
    // Back to null, so that the check after the second import proves a new opening and not this
    // one.
    importacao.reset();

    escolherTipo("Ciência da Operação");
    EXPECT_TRUE(tela->btnEnviarManifestacaoEnviar.rtg->isEnabled());
    tela->lblbtnEnviarManifestacaoEnviarClick();
    EXPECT_EQ(tela->lblEnviarManifestacaoStatus->text(), QStringLiteral("Status: 135")) << ::testing::PrintToString(textos());
    EXPECT_FALSE(tela->btnEnviarManifestacaoEnviar.rtg->isEnabled());   // until the type changes again
    // The row count is checked first because situacao() reads the first row. Comparing 2 bytes of
    // the lower-cased text, "ci", stops before the accented letter of "Ciência", which takes two
    // bytes in UTF-8.
    EXPECT_TRUE(QTest::qWaitFor([&] { return esperarLinhas(1) && qv::toLowerPt(situacao()).substr(0, 2) == "ci"; }, qv::teste::kLimiteEsperaMs))
        << situacao();
    tela->cbxEnviarManifestacaoTipoManifestacao->setCurrentIndex(1);
    EXPECT_TRUE(tela->btnEnviarManifestacaoEnviar.rtg->isEnabled());

    tela->lblbtnImportarNFClick();
    ASSERT_TRUE(importacao);
    EXPECT_EQ(importacao->ListaImportacaoXmlFrame.size(), 3u) << ::testing::PrintToString(textos());
    // Written as UTF-8 with its mark, the document and its signature kept.
    QFile f(saida.filePath(QString::fromStdString(kChave + ".xml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray escrito = f.readAll();
    // The three bytes are the UTF-8 byte order mark. "<Signature" is left unclosed below so that
    // it also matches a tag with attributes.
    EXPECT_TRUE(escrito.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(escrito.contains("<Signature"));
}

TEST_F(ManifestacaoDestinatario, TheJustificationIsAskedAtMostTwiceAndCutTo255)
{
    consultarNsu();
    std::vector<std::string> enviadas;
    // Stands in for the sending route and records each justification that arrives, empty ones
    // included. An empty enviadas therefore means that no justification reached the server.
    servidor->addRoute("GET", "EnviarNFeManifestacao", [&](qv::server::RequestContext& ctx) {
        for (const auto& [k, v] : ctx.filter(0))
            if (k == "justificativa") enviadas.push_back(v);
        return qv::server::Reply::json(nlohmann::json::array());
    });
    struct Caso {
        std::vector<std::string> respostas;
        int pedidos;
        std::vector<std::string> enviadas;
        // Null when no message is expected; the loop then skips the comparison.
        const char* alerta;
    };
    // Exactly the shortest accepted length. The characters "&", "=" and "%" must arrive unchanged,
    // so the test also covers the encoding of the request.
    const std::string quinze = "Mercadoria & =%";   // 15 characters with route separators
    const std::string trezentos(300, 'j');
    // Length counts without the outer spaces: "curta de 14 ch   " has 17 characters but 14 after
    // trimming, so it is asked again and the 15-character answer is sent. Two short answers cancel
    // with nothing sent. 300 characters are accepted at the first request and cut to 255.
    const std::vector<Caso> casos{
        {{"curta de 14 ch   ", quinze}, 2, {quinze}, "A justificativa informada possui menos de 15 caracteres.\rDigite novamente a justificativa."},
        {{"curta", "  tambem curta "}, 2, {}, "A justificativa informada possui menos de 15 caracteres.\rOperação cancelada."},
        {{trezentos}, 1, {trezentos.substr(0, 255)}, nullptr},
    };
    for (const Caso& c : casos) {
        enviadas.clear();
        // Clears the recorded messages, so the last text compared below belongs to this case and
        // not to the one before.
        gravador->Limpar();
        pedidos = 0;
        respostas = c.respostas;
        escolherTipo("Operação não Realizada");
        tela->lblbtnEnviarManifestacaoEnviarClick();
        EXPECT_EQ(pedidos, c.pedidos);
        EXPECT_EQ(enviadas, c.enviadas);
        if (c.alerta) {
            EXPECT_EQ(textos().back(), c.alerta);
        }
    }
    // Another type sends an empty justification without asking.
    enviadas.clear();
    pedidos = 0;
    escolherTipo("Desconhecimento da Operação");
    tela->lblbtnEnviarManifestacaoEnviarClick();
    EXPECT_EQ(pedidos, 0);
    // One empty string, not an empty list: the manifestation was sent, with a blank justification.
    EXPECT_EQ(enviadas, (std::vector<std::string>{""}));
}

// Needs no fixture, as CorSituacao is static and works from the text alone, without server or
// screen.
TEST(ManifestacaoDestinatarioCores, ColourBySituationInAnyLetterCase)
{
    // Mixed case must match accented words too, as in "oPeração não realizada". An empty or
    // unknown situation falls back to opaque black, 0xFF000000.
    const std::vector<std::pair<std::string, std::uint32_t>> casos{
        {"Pendente", 0xFFDAA520}, {"CONFIRMADA", 0xFF008000}, {"desconhecida", 0xFFA52A2A},
        {"Ciência da Operação", 0xFFFF8C00}, {"oPeração não realizada", 0xFFFF0000}, {"", 0xFF000000}, {"x", 0xFF000000}};
    for (const auto& [texto, cor] : casos) EXPECT_EQ(TfrmManifestacaoDestinatario::CorSituacao(texto), cor) << texto;
}

} // namespace
