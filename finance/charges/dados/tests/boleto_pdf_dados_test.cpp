// A title printed by the program itself: TDmBoleto reads the title, its installment, the account,
// the payer and the payer's address from the stand-in, fills the slip model as the account's
// settings say, and writes the PDF (read back with pdftotext and zbarimg); the per-user templates
// when they exist; the Asaas PDF downloaded over a checked connection; a remittance selection too
// long for the server's address refused before the save dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "atomic_file.h"
#include "charges_routes.h"
#include "commerce_routes.h"
#include "customer_routes.h"
#include "paths.h"
#include "print_test_support.h"
#include "server.h"
#include "text.h"
#include "uBaixarArquivo.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uDmBoleto.h"
#include "uDmGerarRelatorio.h"
#include "uDmRegistroCompleto.h"
#include "uExibirMensagem.h"
#include "uFscBoleto.h"
#include "uFscBoletoFCFR.h"
#include "uTesteServidorLocal.h"
#include "uBoletosTeste.h"

namespace fs = std::filesystem;

namespace {

class BoletoPdf : public BoletosTeste {
protected:
    // The tests count on these values: the stored number 100 makes the first title 101, and the
    // monthly interest of 3 enters the daily amount checked below. Each settings case lists what
    // it changes from here.
    nlohmann::json DadosConta() const override
    {
        return {{"descricao", "Bradesco"}, {"numero", "237"}, {"nossoNumero", 100}, {"agencia", "1234"},
                {"digitoAgencia", "5"}, {"conta", "1234567"}, {"digitoConta", "8"}, {"carteira", "09"},
                {"especieDocumento", "DM - Duplicata Mercantil"}, {"jurosMes", 3}, {"multa", 2},
                {"obs", "Não receber após 30 dias"}};
    }
    void SetUp() override
    {
        BoletosTeste::SetUp();
        MudarMinhaEmpresa({{"cnpjCpf", "11.222.333/0001-81"}, {"razaoSocial", "Loja Demo Ltda"}});
        // Records the path instead of starting a viewer. The hook is static and captures this
        // fixture, so TearDown must clear it before the fixture is destroyed.
        TDmGerarRelatorio::DefinirAbrirArquivo([this](const std::string& a) { abertos.push_back(a); });
    }
    void TearDown() override
    {
        TDmGerarRelatorio::DefinirAbrirArquivo(nullptr);
        BoletosTeste::TearDown();
    }

    std::vector<std::string> abertos;
};

} // namespace

// Compares two routes to the same title: the printed PDF, read back as text and as an image, and
// the bar code and digitable line computed from a freshly loaded model.
TEST_F(BoletoPdf, AnIssuedTitlePrintsToItsPdfWithTheBarCodeTheBankRulesGive)
{
    const std::int32_t ref = parcela("150.75");
    ASSERT_TRUE(dm.GerarBoletoFSC(ref, false, 0, qv::encodeDate(2027, 3, 1)));
    ASSERT_TRUE(dm.GerarPDFBoletoFSCNovo(std::to_string(ref), true)) << dm.MotivoFalhaPDF << testing::PrintToString(textos());
    const fs::path pdf = fs::path(TDmBoleto::PastaBoletos()) / ("Boleto_" + std::to_string(ref) + ".pdf");
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(abertos, std::vector<std::string>{pdf.string()});

    // The same title through the model alone gives the bar code and digitable line to look for.
    TFscBoleto modelo;
    ASSERT_TRUE(dm.CarregarBoletoFSC(ref, modelo));
    // A reference into the model's list, valid only while modelo lives.
    TFscTitulo& t = modelo.ListadeBoletos[0];
    const std::string barras = modelo.Banco().MontarCodigoBarras(t);
    const std::string linha = modelo.Banco().MontarLinhaDigitavel(barras, t);
    // The code opens with bank 237 and currency digit 9. The ten characters from index 9 are the
    // value in cents: 150.75 becomes 15075, filled with zeros on the left.
    EXPECT_EQ(barras.substr(0, 4), "2379");
    EXPECT_EQ(barras.substr(9, 10), "0000015075");
    // The account's stored number 100 plus one, filled to 11 digits.
    EXPECT_EQ(t.NossoNumero(), "00000000101");
    // The -layout option keeps the text of one printed line together, which the search for the
    // whole digitable line needs.
    const std::string texto = printtest::run("pdftotext -layout " + printtest::quoted(pdf.string()) + " -");
    EXPECT_NE(texto.find(linha), std::string::npos) << linha << "\n" << texto;
    EXPECT_NE(texto.find("Cliente Ação Ltda"), std::string::npos);
    EXPECT_NE(texto.find("Não receber após 30 dias"), std::string::npos);
    const fs::path png = lugares.root() / "boleto";
    // With -singlefile, pdftoppm adds ".png" to the name it is given, so the name goes in without
    // an extension and the reader below appends it.
    printtest::run("pdftoppm -r 200 -png -singlefile " + printtest::quoted(pdf.string()) + " " + printtest::quoted(png.string()));
    EXPECT_NE(printtest::run("zbarimg -q --raw " + printtest::quoted(png.string() + ".png")).find(barras), std::string::npos);

    // No active title (cancelled): false without a message, the reason kept for the screen.
    ASSERT_TRUE(dm.CancelarBoleto(ref));
    // Drops what the earlier steps may have shown, so that the empty list below speaks for the
    // failed print alone.
    gravador->Limpar();
    EXPECT_FALSE(dm.GerarPDFBoletoFSCNovo(std::to_string(ref), false));
    EXPECT_FALSE(dm.MotivoFalhaPDF.empty());
    EXPECT_TRUE(textos().empty()) << testing::PrintToString(textos());
}

// Each case changes the account, and where needed the payer, then issues a new title and checks
// the model loaded from it.
TEST_F(BoletoPdf, TheSlipModelIsFilledAsTheAccountsSettingsSay)
{
    struct Caso {
        const char* nome;
        nlohmann::json conta, titulo, pagadorMuda;
        std::function<void(TFscBoleto&, TFscTitulo&)> conferir;
    };
    const TDateTime venc = qv::encodeDate(2027, 3, 1);
    const std::vector<Caso> casos = {
        {"wallet with a slash: carteira before it, modality after it; interest per day unrounded; days 0 count as 1",
         {{"carteira", "09/5"}, {"jurosMes", 3}, {"diasJuros", 0}, {"diasDesconto", 0}, {"descontoMes", 0}},
         nlohmann::json::object(), nlohmann::json::object(),
         [&](TFscBoleto& b, TFscTitulo& t) {
             // "09/5" is split at the slash: "09" is the carteira and "5" the modality.
             EXPECT_EQ(t.Carteira(), "09");
             EXPECT_EQ(b.Cedente().Modalidade, "5");
             // 3% a month over 30 days on 150.75 is 0.15075 a day. Rounding it to cents would give
             // 0.15 and fail here.
             EXPECT_DOUBLE_EQ(t.ValorMoraJuros, 3.0 / 30.0 / 100.0 * 150.75);
             // With both day counts stored as 0, interest and fine start on 2 March 2027 and the
             // discount date is 28 February, one day either side of the due date.
             EXPECT_DOUBLE_EQ(t.DataMoraJuros, venc + 1);
             EXPECT_DOUBLE_EQ(t.DataMulta, venc + 1);
             EXPECT_DOUBLE_EQ(t.DataDesconto, venc - 1);
             // A discount of 0 gives the kind without discount, although the discount date above
             // is still filled.
             EXPECT_EQ(t.TipoDesconto, TFscTipoDesconto::tdNaoConcederDesconto);
             EXPECT_EQ(t.EspecieDoc, "DM");
             EXPECT_EQ(t.Sacado.Pessoa, TFscPessoa::pJuridica);
             // Number and postal code are expected as digits alone, without punctuation.
             EXPECT_EQ(t.Sacado.CNPJCPF, "12345678000195");
             EXPECT_EQ(t.Sacado.CEP, "80010000");
             EXPECT_EQ(b.Cedente().CodigoTransmissao, "12345" "0012345678");   // agency and digit, account and digit
             EXPECT_EQ(b.Cedente().TipoInscricao, TFscPessoa::pJuridica);
         }},
        {"Santander: transmission code of 20 characters",
         {{"numero", "033"}, {"carteira", "101"}, {"codigoNoBanco", "7654321"}, {"conta", "1234567"}},
         nlohmann::json::object(), nlohmann::json::object(),
         [](TFscBoleto& b, TFscTitulo&) { EXPECT_EQ(b.Cedente().CodigoTransmissao, "1234" "0" "7654321" "0" "1234567"); }},
        {"a stored transmission code wins",
         {{"numero", "033"}, {"carteira", "101"}, {"codigoTransmissao", "ABC 123"}}, nlohmann::json::object(),
         nlohmann::json::object(), [](TFscBoleto& b, TFscTitulo&) { EXPECT_EQ(b.Cedente().CodigoTransmissao, "ABC 123"); }},
        {"payer without CNPJ: the CPF's digits and a natural person; species typed as its code alone: that code; discount kinds",
         {{"especieDocumento", " DM "}, {"descontoMes", 5}, {"tipoDesconto", "1"}, {"diasDesconto", 4}},
         nlohmann::json::object(), {{"cnpj", ""}, {"cpf", "123.456.789-09"}},
         [&](TFscBoleto&, TFscTitulo& t) {
             // The empty CNPJ is what moves the model to the CPF, and the kind of person changes
             // with it.
             EXPECT_EQ(t.Sacado.Pessoa, TFscPessoa::pFisica);
             EXPECT_EQ(t.Sacado.CNPJCPF, "12345678909");
             EXPECT_EQ(t.EspecieDoc, "DM");
             EXPECT_EQ(t.TipoDesconto, TFscTipoDesconto::tdPercentualAteDataInformada);
             // Four days before 1 March 2027 is 25 February; a count other than 0 is used as
             // stored.
             EXPECT_DOUBLE_EQ(t.DataDesconto, venc - 4);
         }},
        {"bank 422 with neither fine nor protest: instructions 00 and 00",
         {{"numero", "422"}, {"carteira", "1"}, {"multa", 0}, {"diasProtesto", 0}}, nlohmann::json::object(),
         nlohmann::json::object(),
         [](TFscBoleto&, TFscTitulo& t) {
             // The case sets the fine to 0 itself because the fixture's account carries a fine of
             // 2.
             EXPECT_EQ(t.Instrucao1, "00");
             EXPECT_EQ(t.Instrucao2, "00");
         }},
        {"PIX key kinds and the web-service credentials kept as stored",
         {{"chavePix", "pix@loja.com.br"}, {"clientID", " Id Com Espaço "}, {"indicadorPix", " sim "}},
         nlohmann::json::object(), nlohmann::json::object(),
         [](TFscBoleto& b, TFscTitulo&) {
             // The key kind comes from the key's own form, here an e-mail address. The client id
             // keeps its outer blanks, while " sim " still counts as yes despite its blanks and
             // small letters.
             EXPECT_EQ(b.Cedente().PIX.TipoChavePIX, TFscPIXTipoChave::tchEmail);
             EXPECT_EQ(b.Cedente().CedenteWS.ClientID, " Id Com Espaço ");
             EXPECT_TRUE(b.Cedente().CedenteWS.IndicadorPix);
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The settings must be changed before the title is issued and loaded, so that both steps
        // run under them.
        MudarConta(c.conta);
        // The payer is one shared record, so this change stays for the cases after it; those do
        // not check the payer.
        if (!c.pagadorMuda.empty())
            servidor->records().update(autor, *qv::server::findTable("empresa"), pagador, c.pagadorMuda);
        const std::int32_t ref = parcela("150.75");
        ASSERT_TRUE(dm.GerarBoletoFSC(ref, false, 0, venc));
        TFscBoleto b;
        ASSERT_TRUE(dm.CarregarBoletoFSC(ref, b));
        ASSERT_EQ(b.ListadeBoletos.Count(), 1);
        c.conferir(b, b.ListadeBoletos[0]);
    }
}

// A record of two instalments on a Sicoob account: each slip says its own instalment of two and
// the species as typed, the bar code ends with the instalment (Sicoob's free field: carteira,
// agency, modality, beneficiary code, number and digit, then the instalment in three digits), and
// the remittance names the second title by the number its slip prints, with instalment "02".
TEST_F(BoletoPdf, EachInstalmentOfARecordPrintsItsNumberAndTheRemittanceNamesItAsItsSlip)
{
    // "1/01" again splits into carteira 1 and modality 01; the same 01 is looked for in the
    // remittance line at the end.
    MudarConta({{"numero", "756"}, {"carteira", "1/01"}, {"codigoNoBanco", "1234567"}, {"agencia", "3069"},
                {"conta", "12345"}, {"layoutBoleto", "1"}, {"especieDocumento", "DM"}});
    const std::vector<std::int32_t> refs = parcelas({"100", "50.75"});
    ASSERT_EQ(refs.size(), 2u);
    struct Esperado {
        const char* parcela;
        const char* finalBarras;
    };
    const Esperado esperados[] = {{"1/2", "001"}, {"2/2", "002"}};
    std::string impressoSegunda;
    for (std::size_t i = 0; i < refs.size(); ++i) {
        SCOPED_TRACE(esperados[i].parcela);
        ASSERT_TRUE(dm.GerarBoletoFSC(refs[i], false, 0, qv::encodeDate(2027, 3, 1))) << testing::PrintToString(textos());
        TFscBoleto modelo;
        ASSERT_TRUE(dm.CarregarBoletoFSC(refs[i], modelo));
        TFscTitulo& t = modelo.ListadeBoletos[0];
        EXPECT_EQ(t.Parcela, int(i) + 1);
        EXPECT_EQ(t.TotalParcelas, 2);
        // Prepared after the title is loaded, since the load is what sets up the report. The
        // drawing operations are read directly, so no PDF has to be written and read back.
        const qv::print::PreparedReport impresso = dm.FscBoletoReport1->Preparar();
        ASSERT_FALSE(impresso.pages.empty());
        const qv::print::DrawOp* parcela = impresso.pages[0].find("R_Parcela");
        ASSERT_NE(parcela, nullptr);
        EXPECT_EQ(parcela->text, esperados[i].parcela);
        const qv::print::DrawOp* especie = impresso.pages[0].find("EspecieDoc");
        ASSERT_NE(especie, nullptr);
        EXPECT_EQ(especie->text, "DM");
        const std::string barras = modelo.Banco().MontarCodigoBarras(t);
        ASSERT_EQ(barras.size(), 44u);
        // Index 41 starts the last three of the 44 characters, where the instalment stands.
        EXPECT_EQ(barras.substr(41), esperados[i].finalBarras) << barras;
        // Keeps the second slip's number without any separators, because the remittance field it
        // is compared with holds digits alone.
        if (i == 1)
            for (char c : modelo.Banco().MontarCampoNossoNumero(t))
                if (c >= '0' && c <= '9') impressoSegunda += c;
    }
    ASSERT_FALSE(impressoSegunda.empty());
    // Guards the padding below: the size is unsigned, so a number longer than ten digits would
    // make 10 - size() wrap to a huge count.
    ASSERT_LE(impressoSegunda.size(), 10u);

    // The remittance takes title references, not installment references, so the title is looked up
    // by its installment first.
    ASSERT_TRUE(dm.Buscar("registroref=" + std::to_string(refs[1])));
    const std::string titulo = dm.Tabela().field("referencia").asString();
    const fs::path arquivo = lugares.root() / "remessa_parcela.rem";
    TDmBoleto::EscolherArquivoRemessa = [&](const std::string&, const std::string&) { return arquivo.string(); };
    ASSERT_TRUE(dm.GerarRemessaBoletoFSC({titulo})) << testing::PrintToString(textos());
    // Read as binary so that line ends stay as written; the offsets below count each line as 240
    // characters plus two for the line end.
    std::ifstream f(arquivo, std::ios::binary);
    const std::string conteudo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GE(conteudo.size(), 3u * 242u);
    // The third line of the file, after the file header and the batch header.
    const std::string segmentoP = conteudo.substr(2 * 242, 240);
    // Index 13 is column 14, the segment letter. Checking it first shows that the offsets fall on
    // the right line before the fields are compared.
    ASSERT_EQ(segmentoP.substr(13, 1), "P");
    // 38-47 number and digit as the slip prints them, 48-49 the instalment, 50-51 the modality, 52 the form.
    EXPECT_EQ(segmentoP.substr(37, 10), std::string(10 - impressoSegunda.size(), '0') + impressoSegunda);
    EXPECT_EQ(segmentoP.substr(47, 5), "02" "01" "4");
}

TEST_F(BoletoPdf, ThePerUserTemplatesAreUsedWhenPresentAndThePixOneForATitleWithACode)
{
    const std::int32_t ref = parcela("10");
    ASSERT_TRUE(dm.GerarBoletoFSC(ref, false, 0, qv::encodeDate(2027, 3, 1)));
    const fs::path pasta = TDmBoleto::PastaModelos();
    {
        // Loaded before the template folder is filled, so this block sees the state without
        // templates.
        TFscBoleto b;
        ASSERT_TRUE(dm.CarregarBoletoFSC(ref, b));
        EXPECT_EQ(dm.FscBoletoReport1->FastReportFile, "");   // no file: the built-in layout
    }
    fs::create_directories(pasta);
    // The content does not matter for choosing a template, only that the file exists. It is no
    // usable template either, which the last check of the test relies on.
    qv::writeFileAtomically(pasta / "Boleto.fr3", "<x/>");
    qv::writeFileAtomically(pasta / "BoletoPIX.fr3", "<x/>");
    {
        TFscBoleto b;
        ASSERT_TRUE(dm.CarregarBoletoFSC(ref, b));
        EXPECT_EQ(dm.FscBoletoReport1->FastReportFile, (pasta / "Boleto.fr3").string());
    }
    MudarTitulo(ref, {{"qrcode", "00020126580014br.gov.bcb.pix0136pix@loja.com.br5204000053039865802BR6304ABCD"}});
    TFscBoleto b;
    ASSERT_TRUE(dm.CarregarBoletoFSC(ref, b));
    // Both templates exist by now, so the code stored in the title alone makes the difference.
    EXPECT_EQ(dm.FscBoletoReport1->FastReportFile, (pasta / "BoletoPIX.fr3").string());
    EXPECT_EQ(b.ListadeBoletos[0].QrCode.emv.substr(0, 6), "000201");
    // A template the printer cannot read: false, and the reason for the screen.
    EXPECT_FALSE(dm.GerarPDFBoletoFSCNovo(std::to_string(ref), false));
    EXPECT_FALSE(dm.MotivoFalhaPDF.empty());
}

TEST_F(BoletoPdf, TheAsaasPdfIsDownloadedWholeOverACheckedConnectionOnly)
{
    const fs::path downloads = servidor->filesDir() / "download";
    fs::create_directories(downloads);
    const std::string conteudo = "%PDF-1.4 boleto asaas " + std::string(5000, 'x');
    // The file has 5022 bytes, well above the limit of 1000 used in the last refused case below.
    qv::writeFileAtomically(downloads / "asaas.pdf", conteudo);
    // Plain http is accepted for this loopback address, while the same scheme to another host is
    // refused below.
    const std::string base = "http://127.0.0.1:" + std::to_string(servidor->port()) + "/download/";

    // The stand-in's Asaas title (first issue and second copy through the same route) carries an
    // https address no machine answers; the download then fails with its reason.
    const std::int32_t ref = parcela("10");
    ASSERT_TRUE(dm.GerarBoletoAsaas(ref, false, 0, qv::encodeDate(2027, 3, 1)));
    // The second copy adds 1.50 to the installment of 10, hence the 11.50 below. It also leaves a
    // single title for the installment, not a second one.
    ASSERT_TRUE(dm.GerarBoletoAsaas(ref, true, 1.5, qv::encodeDate(2027, 3, 5)));
    ASSERT_TRUE(dm.Buscar("registroref=" + std::to_string(ref)));
    ASSERT_EQ(dm.Tabela().recordCount(), 1);
    // rfind with position 0 tests the start of the text only, so this reads as "begins with
    // https".
    EXPECT_EQ(dm.Tabela().field("asaas_Pdf").asString().rfind("https://", 0), 0u);
    EXPECT_EQ(dm.Tabela().field("valor").asCurrency(), Currency::parse("11.50"));
    EXPECT_FALSE(dm.GerarPDFBoletoAsaas(std::to_string(ref), false));
    EXPECT_FALSE(dm.MotivoFalhaPDF.empty());
    MudarTitulo(ref, {{"asaas_Pdf", ""}});
    EXPECT_FALSE(dm.GerarPDFBoletoAsaas(std::to_string(ref), false));   // no address stored
    // The blanks around the address are deliberate: the download must succeed in spite of them.
    MudarTitulo(ref, {{"asaas_Pdf", " " + base + "asaas.pdf "}});
    ASSERT_TRUE(dm.GerarPDFBoletoAsaas(std::to_string(ref), true)) << dm.MotivoFalhaPDF;
    const fs::path pdf = fs::path(TDmBoleto::PastaBoletos()) / ("Boleto_" + std::to_string(ref) + ".pdf");
    // Comparing the whole content, not just the existence of the file, would expose a download cut
    // short.
    EXPECT_EQ(qv::readWholeFile(pdf), conteudo);
    EXPECT_EQ(abertos, std::vector<std::string>{pdf.string()});

    struct Caso {
        std::string endereco;
        std::uint64_t limite;
        const char* motivo;
    };
    const fs::path destino = lugares.root() / "baixado" / "arquivo.pdf";
    fs::create_directories(destino.parent_path());
    // An earlier file at the target lets each refused case show that a failed download does not
    // overwrite it.
    qv::writeFileAtomically(destino, "anterior");
    // The first two are refused for their scheme, the third reaches the server and gets 404, and
    // the last is refused because 5022 bytes exceed 1000. The others allow 1 MiB, so size plays no
    // part in them.
    for (const Caso& c : std::vector<Caso>{{"http://example.com/boleto.pdf", 1u << 20, "sem https"},
                                           {"ftp://127.0.0.1/boleto.pdf", 1u << 20, "sem https"},
                                           {base + "nao_existe.pdf", 1u << 20, "404"},
                                           {base + "asaas.pdf", 1000, "limite"}}) {
        SCOPED_TRACE(c.endereco);
        std::string erro;
        qv::rest::TBaixarArquivoOpcoes o;
        o.LimiteBytes = c.limite;
        EXPECT_FALSE(qv::rest::BaixarArquivo(c.endereco, destino, erro, o));
        EXPECT_NE(erro.find(c.motivo), std::string::npos) << erro;
        // The earlier file stays as it was and nothing partial is left beside it.
        EXPECT_EQ(qv::readWholeFile(destino), "anterior");
        // Counts the folder's entries; a leftover temporary file would make it 2.
        EXPECT_EQ(std::distance(fs::directory_iterator(destino.parent_path()), fs::directory_iterator()), 1);
    }
    std::string erro;
    ASSERT_TRUE(qv::rest::BaixarArquivo(base + "asaas.pdf", destino, erro)) << erro;
    EXPECT_EQ(qv::readWholeFile(destino), conteudo);
    // The same refusal through TDmBoleto: the call answers false and the reason goes to
    // MotivoFalhaPDF.
    EXPECT_FALSE(dm.DownloadArquivo("http://example.com/x.pdf", destino.string()));
    EXPECT_NE(dm.MotivoFalhaPDF.find("sem https"), std::string::npos);
}

TEST_F(BoletoPdf, ARemittanceSelectionTooLongForTheServersAddressIsRefusedBeforeTheSaveDialog)
{
    bool perguntou = false;
    // Stands in for the save dialog: it notes that it was asked and returns an empty path, which
    // counts as the user cancelling.
    TDmBoleto::EscolherArquivoRemessa = [&](const std::string&, const std::string&) {
        perguntou = true;
        return std::string();
    };
    std::vector<std::string> titulos;
    // 1200 references of seven digits are 8400 characters before any separator.
    for (int i = 0; i < 1200; ++i) titulos.push_back(std::to_string(1000000 + i));
    EXPECT_FALSE(dm.GerarRemessaBoletoFSC(titulos));
    EXPECT_FALSE(perguntou);
    // Tells a refusal from a cancellation: both answer false, but only the cancelled dialog sets
    // this flag.
    EXPECT_FALSE(dm.RemessaCancelada);
    ASSERT_FALSE(textos().empty());
    EXPECT_NE(textos().back().find("1200 boletos"), std::string::npos) << textos().back();
    // A selection that fits reaches the dialog.
    titulos.resize(100);
    // Still false, because the dialog gives no path; the two checks below show that this time it
    // was reached and cancelled.
    EXPECT_FALSE(dm.GerarRemessaBoletoFSC(titulos));
    EXPECT_TRUE(perguntou);
    EXPECT_TRUE(dm.RemessaCancelada);
}
