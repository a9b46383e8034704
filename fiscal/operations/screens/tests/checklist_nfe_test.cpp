// The issue checklist against the stand-in: the four checks and their colours, failures listed
// as red lines cut at 65 characters and shown as plain text, every check run whatever the
// earlier ones found, a second run starting from a cleared list.
#include <QTest>

#include <filesystem>

#include "fiscal_routes.h"
#include "shell_routes.h"
#include "uEncaixeTela.h"
#include "ufrmCheckListNfe.h"
#include "uFuncoesApoioSistema.h"
#include "uTesteDadosServidor.h"

namespace {

// Fixture that runs the checklist form against a local server with the shell and fiscal routes.
// The tests set the server's fiscal behaviour through Simular and read the outcome back from the
// form's list through Linhas and Texto.
class CheckListNfe : public TesteDadosServidor {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        qv::server::registerShellRoutes(s);
        qv::server::registerFiscalRoutes(s);
    }
    void TearDown() override
    {
        // The address is set through a static method and outlives the form, so it is dropped here;
        // otherwise the next test would start with this one's address.
        TfrmCheckListNfe::DefinirEnderecoInternet("");   // back to the setting
        TesteDadosServidor::TearDown();
    }
    void Simular(qv::server::FiscalSimulation::Mode modo, const std::string& validade)
    {
        // A fresh struct is sent each time, so a setting made by an earlier call does not survive:
        // whatever is not assigned here returns to its default.
        qv::server::FiscalSimulation s;
        s.mode = modo;
        s.certificateExpiry = validade;
        servidor_->setFiscalSimulation(demo_.companyRef, s);
    }
    // A copy of one list row, readable without the tree item. The colour is that of the second
    // column, in the same ARGB form as the form's own colour constants.
    struct Linha {
        std::string procedimento, resultado;
        unsigned cor;
    };
    static std::vector<Linha> Linhas(const TfrmCheckListNfe& f)
    {
        std::vector<Linha> r;
        for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = f.ListView1->topLevelItem(i);
            r.push_back({it->text(0).toStdString(), it->text(1).toStdString(), it->foreground(1).color().rgba()});
        }
        return r;
    }
    // One "procedimento | resultado" line per row. It serves as the failure message and also lets
    // a test search all rows at once, as with "* | 108 - ".
    static std::string Texto(const std::vector<Linha>& l)
    {
        std::string t;
        for (const Linha& x : l) t += x.procedimento + " | " + x.resultado + "\n";
        return t;
    }
};

// The length is compared first because the subtraction is unsigned: with a 2-character text and a
// 3-character ending it would wrap round, and compare would throw for a position past the end.
bool Termina(const std::string& s, const std::string& fim)
{
    return s.size() >= fim.size() && s.compare(s.size() - fim.size(), fim.size(), fim) == 0;
}

} // namespace

TEST(CheckListLinhas, AnswersAreCutAtSixtyFiveCharacters)
{
    const std::string a65(65, 'a');
    const std::string brancos(65, ' ');
    // 64 + 2 makes 66 characters but 68 bytes in UTF-8. A cut at 65 bytes would split the "ç" in
    // two; the expected cut falls after it and leaves "ã" alone on the second line.
    const std::string acentos = std::string(64, 'x') + "çã";   // counted in characters
    struct Caso { std::string texto; std::vector<std::string> linhas; };
    // The edges of the cut: 65 characters stay whole, 66 give 65 + 1, and 130 give two full lines
    // with no empty third. Text that is blank or empty gives no line at all.
    const Caso casos[] = {
        {a65, {a65}},
        {a65 + "b", {a65, "b"}},
        {a65 + a65, {a65, a65}},
        {brancos + "fim", {brancos + "fim"}},   // a blank buffer keeps growing
        {acentos, {std::string(64, 'x') + "ç", "ã"}},
        {"   ", {}},
        {"", {}},
    };
    for (const Caso& c : casos) EXPECT_EQ(TfrmCheckListNfe::AjustarLinhasMemo(c.texto), c.linhas) << c.texto;
}

TEST_F(CheckListNfe, EveryCheckRunsAndSaysWhatItFound)
{
    struct Caso {
        const char* nome;
        qv::server::FiscalSimulation::Mode modo;
        std::string validade;
        bool internet;
        std::vector<unsigned> cores;   // Label1..Label4
    };
    using M = qv::server::FiscalSimulation::Mode;
    const unsigned V = TfrmCheckListNfe::kVerde, R = TfrmCheckListNfe::kVermelho;
    // The second case breaks the first three checks together and still expects the fourth in
    // green, which shows that a failure does not stop the checks after it.
    const Caso casos[] = {
        {"tudo certo", M::Authorise, "31/12/2030", true, {V, V, V, V}},
        {"sem internet nem certificado, autoridade calada", M::NoAnswer, "", false, {R, R, R, V}},
    };
    for (const Caso& c : casos) {
        Simular(c.modo, c.validade);
        // The loopback address with port 1 stands for "no internet": nothing is expected to listen
        // there, so the request fails without leaving the machine.
        TfrmCheckListNfe::DefinirEnderecoInternet(c.internet ? servidor_->baseUrl("Adm") : "http://127.0.0.1:1/");
        TfrmCheckListNfe f;
        f.CornerButton1Click();
        const QLabel* itens[] = {f.Label1, f.Label2, f.Label3, f.Label4};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(TfrmCheckListNfe::CorTexto(itens[i]), c.cores[static_cast<std::size_t>(i)]) << c.nome << " item " << i + 1;
            EXPECT_NE(itens[i]->text().indexOf(QStringLiteral(" - ")), -1) << c.nome;
        }
        EXPECT_EQ(f.Label7->text(), QString::fromUtf8("Verificação Concluída"));
        EXPECT_TRUE(f.CornerButton1->isEnabled());
        const auto linhas = Linhas(f);
        const std::string t = Texto(linhas);
        if (c.internet) {
            // This one is an ASSERT because the lines below index four rows; with fewer, they
            // would read past the end of the vector.
            ASSERT_EQ(linhas.size(), 4u) << t;
            EXPECT_EQ(linhas[0].procedimento, "Conexão com Internet") << t;
            EXPECT_TRUE(Termina(linhas[0].resultado, " - Internet conectada.")) << t;
            EXPECT_NE(linhas[1].resultado.find("corretamente"), std::string::npos) << t;
            EXPECT_NE(linhas[2].resultado.find(" - 107"), std::string::npos) << t;
            EXPECT_NE(linhas[3].resultado.find(" - 111"), std::string::npos) << t;
            for (const Linha& l : linhas) EXPECT_EQ(l.cor, V) << l.resultado;
        } else {
            EXPECT_EQ(linhas[0].procedimento, "*Conexão com Internet") << t;
            EXPECT_EQ(linhas[0].resultado, "Internet não conectada.") << t;
            EXPECT_EQ(linhas[0].cor, R);
            EXPECT_EQ(linhas[1].procedimento, "*Instalação do Certificado") << t;
            EXPECT_EQ(linhas[1].resultado, "Erro na validação do certificado.") << t;
            EXPECT_EQ(linhas[2].procedimento, "*") << t;
            EXPECT_NE(linhas[2].resultado.find("Certificado não instalado"), std::string::npos) << t;
            // How many detail rows come before this one depends on how the messages are cut, so
            // the row is found by its first column instead of by a fixed index.
            bool sefaz = false;
            for (const Linha& l : linhas) {
                if (l.procedimento == "*Conexão com a SEFAZ") sefaz = l.resultado == "Não foi possível conectar na SEFAZ";
                if (l.procedimento == "*") {
                    // The length is taken from a QString, so an accented letter counts as one and
                    // not as its two UTF-8 bytes.
                    EXPECT_LE(QString::fromStdString(l.resultado).size(), 65) << l.resultado;
                    EXPECT_EQ(l.cor, R);
                }
            }
            EXPECT_TRUE(sefaz) << t;
            EXPECT_NE(t.find("* | 108 - "), std::string::npos) << t;
            // The last row comes from the fourth check, the one that still succeeds here, so it
            // carries the 111 answer.
            EXPECT_NE(linhas.back().resultado.find(" - 111"), std::string::npos) << t;
        }
    }
}

TEST_F(CheckListNfe, ServerAnswersDecideByTheirCodeAndAreShownAsPlainText)
{
    Simular(qv::server::FiscalSimulation::Mode::Authorise, "31/12/2030");
    TfrmCheckListNfe::DefinirEnderecoInternet("file:///etc/hostname");   // not a web address: no request, fails
    // 22 + 80 + 12 = 114 characters, so the cut at 65 gives two rows, of 65 and 49. The markup at
    // both ends would vanish from the text if it were rendered.
    const std::string longa = "<b>999 - Rejeicao</b> " + std::string(80, 'x') + " <img src=x>";
    // The three canned answers replace what the simulation would say. The colours checked further
    // down show that 112 passes as well as 111, and that a certificate text opening with a warning
    // still passes when it says "corretamente".
    Responder("VerificarConexaoSEFAZ", nlohmann::json::array({{{"resultado", longa}}}).dump());
    Responder("VerificarCadastroSEFAZ", nlohmann::json::array({{{"resultado", "112 - Consulta cadastro com mais de uma ocorrência"}}}).dump());
    Responder("VerificarCertificado", nlohmann::json::array({{{"resultado", "Atenção: instalado corretamente, vence em breve"}}}).dump());

    int mostrado = 0;
    // Open calls this hook in place of the modal loop, so the test is not blocked waiting for a
    // user. Each opening checks the starting state first and only then runs the checks, so the
    // second one proves that the rows of the first are gone.
    TfrmCheckListNfe::Mostrar() = [&](TfrmCheckListNfe& f) {
        ++mostrado;
        // Opening again starts from a cleared list and blue items.
        EXPECT_EQ(f.ListView1->topLevelItemCount(), 0);
        EXPECT_EQ(TfrmCheckListNfe::CorTexto(f.Label1), TfrmCheckListNfe::kAzul);
        EXPECT_EQ(f.Label1->text(), QString::fromUtf8("Conexão com Internet"));
        EXPECT_EQ(f.Label7->text(), "...");
        f.CornerButton1Click();
        f.resize(1280, 720);
        f.show();
        // Pending layout events must run before the fit is checked and the picture taken.
        QApplication::processEvents();
        EXPECT_TRUE(ProblemasEncaixe(&f).empty());
        const char* dir = std::getenv("QUORVEL_ARTIFACTS_DIR");
        const std::string pasta = dir ? dir : std::string(QUORVEL_ARTIFACTS);
        std::filesystem::create_directories(pasta);
        EXPECT_TRUE(f.grab().save(QString::fromStdString(pasta + "/tela_checklist_nfe.png")));
        f.close();
    };
    TfrmCheckListNfe f;
    f.Open();
    EXPECT_EQ(mostrado, 1);
    EXPECT_EQ(TfrmCheckListNfe::CorTexto(f.Label1), TfrmCheckListNfe::kVermelho);
    EXPECT_EQ(TfrmCheckListNfe::CorTexto(f.Label2), TfrmCheckListNfe::kVerde);
    EXPECT_EQ(TfrmCheckListNfe::CorTexto(f.Label3), TfrmCheckListNfe::kVermelho);
    EXPECT_EQ(TfrmCheckListNfe::CorTexto(f.Label4), TfrmCheckListNfe::kVerde);
    const auto linhas = Linhas(f);
    std::string cortado;
    for (const Linha& l : linhas)
        if (l.procedimento == "*") {
            EXPECT_LE(QString::fromStdString(l.resultado).size(), 65);
            cortado += l.resultado;
        }
    // Joining the detail rows must give back the whole answer, which proves that the cut neither
    // drops nor repeats a character.
    EXPECT_EQ(cortado, longa) << Texto(linhas);   // the answer's characters, markup included, as text
    f.Open();
    EXPECT_EQ(mostrado, 2);
    // The hook is static and the lambda above refers to a local counter, so it must be replaced
    // before the test returns.
    TfrmCheckListNfe::Mostrar() = [](TfrmCheckListNfe& t) { t.exec(); };
}

TEST_F(CheckListNfe, TheInternetCheckAsksTheConfiguredAddress)
{
    TfrmCheckListNfe::DefinirEnderecoInternet("");
    EXPECT_EQ(TfrmCheckListNfe::EnderecoInternet(), "https://www.nfe.fazenda.gov.br/");   // nothing configured
    struct Caso {
        std::string endereco;
        bool conectada;
    };
    const Caso casos[] = {{servidor_->baseUrl("Adm"), true}, {"http://127.0.0.1:1/", false}};
    for (const Caso& c : casos) {
        // The address goes through the stored setting here, not through the override, which was
        // cleared at the top of the test.
        TFuncoesApoioSistema::GravarConfiguracao("NFE", "EnderecoInternet", c.endereco);
        EXPECT_EQ(TfrmCheckListNfe::EnderecoInternet(), c.endereco);
        TfrmCheckListNfe f;
        EXPECT_EQ(f.VerificarConexaoInternet(), c.conectada) << c.endereco;
    }
    // A setting made only of blanks counts as not configured and gives the default address again.
    TFuncoesApoioSistema::GravarConfiguracao("NFE", "EnderecoInternet", "  ");
    EXPECT_EQ(TfrmCheckListNfe::EnderecoInternet(), "https://www.nfe.fazenda.gov.br/");
    // A test's own address stands in front of the setting.
    TfrmCheckListNfe::DefinirEnderecoInternet("http://127.0.0.1:2/");
    // Only the address is compared; no request is made to it.
    EXPECT_EQ(TfrmCheckListNfe::EnderecoInternet(), "http://127.0.0.1:2/");
}
