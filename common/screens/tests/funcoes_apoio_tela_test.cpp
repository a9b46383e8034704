// The toolbox methods that need the framework: picture conversion, opening a document or
// address, the postal-code look-up (against a small local HTTP service), the form and window
// queries and clearing a scroll box.
#include <gtest/gtest.h>

#include <httplib.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "uExibirMensagem.h"
#include "uFuncoesAdicionaisTela.h"
#include "uFuncoesApoioTela.h"
#include "uScrollBox.h"
#include "limite_espera.h"

namespace {

using namespace std::chrono_literals;

// The toolbox methods take std::string, so Qt paths and texts pass through here as UTF-8.
std::string s(const QString& q) { return q.toStdString(); }

// Gives an empty array both for a file that cannot be opened and for an empty one. A comparison
// with non-empty content therefore also proves that the file exists.
QByteArray conteudo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ---- picture conversion

class ConverterImagem : public ::testing::Test {
protected:
    // Writes the source picture that the conversions share: 8 by 6 pixels of red with one blue
    // corner pixel, saved as a real JPEG at quality 100. A failed ASSERT here makes gtest skip the
    // test body, so no test runs without its source.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(QColor(200, 30, 30));
        img.setPixelColor(0, 0, QColor(0, 0, 255));
        ASSERT_TRUE(img.save(dir.filePath("foto.jpg"), "JPEG", 100));
        origem = dir.filePath("foto.jpg");
    }
    QTemporaryDir dir;
    QString origem;
};

// The format must follow the destination's extension in either letter case, although the method's
// name speaks of BMP. The copy to copia.jpeg shows that JPEG to JPEG is accepted too.
TEST_F(ConverterImagem, GravaNoFormatoDaExtensaoDoDestino)
{
    struct Caso {
        const char* nome;
        const char* formato;
    } casos[] = {{"foto.bmp", "bmp"}, {"foto.BMP", "bmp"}, {"foto.png", "png"}, {"copia.jpeg", "jpeg"}};
    for (const auto& c : casos) {
        const QString destino = dir.filePath(c.nome);
        TFuncoesAdicionaisTela::ConverterJpgParaBmp(s(origem), s(destino));
        QImageReader leitor(destino);
        // Detection by content ignores the file name. Without it a wrongly encoded file could be
        // recognised with the help of its extension, which is the very thing under test.
        leitor.setDecideFormatFromContent(true);
        EXPECT_EQ(leitor.format(), QByteArray(c.formato)) << c.nome;
        const QImage lida = leitor.read();
        ASSERT_FALSE(lida.isNull()) << c.nome;
        EXPECT_EQ(lida.size(), QSize(8, 6)) << c.nome;
        // The pixel (5, 3) lies well away from the blue corner. JPEG is lossy, so each channel
        // gets a margin of 12: a red of 188 to 212 passes for the 200 painted.
        const QColor meio = lida.pixelColor(5, 3);
        EXPECT_NEAR(meio.red(), 200, 12) << c.nome;
        EXPECT_NEAR(meio.green(), 30, 12) << c.nome;
    }
    // back-slashes in the destination are separators
    QDir(dir.path()).mkdir("sub");
    QString comBarras = dir.filePath("sub/barra.bmp");
    // Where a back-slash is an ordinary file-name character, an untranslated path would not reach
    // the sub folder. Looking for the file under its forward-slash name afterwards proves the
    // translation.
    comBarras.replace('/', '\\');
    TFuncoesAdicionaisTela::ConverterJpgParaBmp(s(origem), s(comBarras));
    EXPECT_TRUE(QFile::exists(dir.filePath("sub/barra.bmp")));
}

// The conversion reports nothing to its caller, so the outcome of a failure can be read from the
// folder alone: no new destination, an old one unchanged, no leftovers.
TEST_F(ConverterImagem, FalhaNaoGravaODestinoENaoLanca)
{
    // A .jpg by name with plain text inside: opening it succeeds and decoding fails, which is
    // another path than a missing file.
    QFile lixo(dir.filePath("lixo.jpg"));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write("isto nao e uma imagem");
    // Closing flushes the bytes to disk, so the conversion meets the text and not an empty file.
    lixo.close();

    struct Caso {
        QString origem, destino;
    } casos[] = {
        {dir.filePath("nao_existe.jpg"), dir.filePath("a.bmp")},
        {dir.filePath("lixo.jpg"), dir.filePath("b.bmp")},
        {origem, dir.filePath("c.xyz")},           // no format of that name
        {origem, dir.filePath("semextensao")},     // no extension at all
        {origem, dir.filePath("falta/pasta/d.bmp")},
    };
    // The cases fail at different points: source missing, source undecodable, unknown format, no
    // extension to choose a format from, and a destination folder that does not exist. The last
    // one also shows that missing folders are not created.
    for (const auto& c : casos) {
        EXPECT_NO_THROW(TFuncoesAdicionaisTela::ConverterJpgParaBmp(s(c.origem), s(c.destino)));
        EXPECT_FALSE(QFile::exists(c.destino)) << s(c.destino);
    }

    // an existing destination is left as it was when the source cannot be read
    QFile antigo(dir.filePath("antigo.bmp"));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("conteudo anterior");
    antigo.close();
    // The destination must not be truncated before the source has been decoded. A conversion that
    // opened it first would leave an empty antigo.bmp here.
    TFuncoesAdicionaisTela::ConverterJpgParaBmp(s(dir.filePath("lixo.jpg")), s(dir.filePath("antigo.bmp")));
    EXPECT_EQ(conteudo(dir.filePath("antigo.bmp")), QByteArray("conteudo anterior"));
    // no temporary file is left behind
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);   // foto.jpg, lixo.jpg, antigo.bmp
}

// ---- opening a document or address

class AbrirUrl : public ::testing::Test {
protected:
    // Creates a document whose name contains a space, then installs an opener that records each
    // URL instead of starting a program. Returning true tells the toolbox that the opening worked,
    // so no failure has to be reported to the user.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile f(dir.filePath("nota fiscal.pdf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4");
        f.close();
        TFuncoesApoioTela::DefinirAbridorUrl([this](const QUrl& u) {
            abertos.push_back(u);
            return true;
        });
    }
    // The recorder holds a pointer to this fixture and the opener is set through a static method,
    // so it has to be taken out before the fixture is destroyed.
    void TearDown() override { TFuncoesApoioTela::DefinirAbridorUrl(nullptr); }

    // Clears the record first, so the returned list holds what this one call handed over and an
    // entry of an earlier case cannot hide a refusal.
    std::vector<QUrl> abrir(const std::string& texto)
    {
        abertos.clear();
        TFuncoesApoioTela::Open(texto, true);
        return abertos;
    }

    QTemporaryDir dir;
    std::vector<QUrl> abertos;
};

// Each entry must reach the opener exactly once, already turned into the right kind of URL.
TEST_F(AbrirUrl, ArquivoLocalExistenteEEnderecoWebSaoEntregues)
{
    const QString arquivo = dir.filePath("nota fiscal.pdf");
    QString comBarras = arquivo;
    comBarras.replace('/', '\\');
    // The same file given with slashes, with back-slashes and as a file address must end as one
    // local URL. A folder is accepted like a file. For web addresses the query survives whole,
    // blanks around the text are dropped and an upper-case scheme is recognised.
    struct Caso {
        std::string entrada;
        QUrl esperado;
    } casos[] = {
        {s(arquivo), QUrl::fromLocalFile(arquivo)},
        {s(comBarras), QUrl::fromLocalFile(arquivo)},
        {s(QUrl::fromLocalFile(arquivo).toString()), QUrl::fromLocalFile(arquivo)},
        {s(dir.path()), QUrl::fromLocalFile(dir.path())},
        {"https://www.exemplo.com.br/boleto?id=12&via=2", QUrl("https://www.exemplo.com.br/boleto?id=12&via=2")},
        {"  HTTP://exemplo.com.br  ", QUrl("HTTP://exemplo.com.br")},
    };
    for (const auto& c : casos) {
        const auto r = abrir(c.entrada);
        // An ASSERT and not an EXPECT, because r[0] on an empty vector would be undefined
        // behaviour.
        ASSERT_EQ(r.size(), 1u) << c.entrada;
        EXPECT_EQ(r[0], c.esperado) << c.entrada;
    }
}

TEST_F(AbrirUrl, QualquerOutraCoisaERecusada)
{
    const char* casos[] = {
        "",
        "   ",
        "mailto:cliente@exemplo.com.br",
        "ftp://exemplo.com.br/arquivo.txt",
        "javascript:alert(1)",
        "smb://servidor/pasta",
        "tel:+5511999999999",
        "http://",
        "https:///sem-host",
        "/caminho/que/nao/existe.pdf",
        "C:\\Windows\\notepad.exe",
        "file:///caminho/que/nao/existe.pdf",
        "file://servidor/compartilhado/arquivo.pdf",
    };
    for (const char* c : casos) EXPECT_TRUE(abrir(c).empty()) << c;
    // a file that disappeared before the call
    const QString sumiu = dir.filePath("sumiu.pdf");
    EXPECT_TRUE(abrir(s(sumiu)).empty());
}

// ---- postal-code look-up

const char* const kJsonSe =
    R"({"resultado":"1","resultado_txt":"sucesso - cep completo","uf":"SP","cidade":"São Paulo",)"
    R"("bairro":"Sé","tipo_logradouro":"Praça","logradouro":"da Sé"})";

// Runs a real HTTP server on the loopback address and points the toolbox at it. The requested CEP
// selects the answer, so a test picks a behaviour by the number it asks for. The handler runs on a
// server thread, hence the mutex around everything it shares with the test body.
class ServicoCepLocal : public ::testing::Test {
protected:
    void SetUp() override
    {
        srv.Get("/cep/web_cep.php", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // The inner block gives the mutex back before an answer is chosen. The delayed
                // branch locks the same mutex again, and std::mutex is not recursive, so holding
                // it on would deadlock.
                std::lock_guard<std::mutex> g(mtx);
                ultimoCep = req.get_param_value("cep");
                ultimoFormato = req.get_param_value("formato");
                ultimoAgente = req.get_header_value("User-Agent");
                parametros = req.params.size();
            }
            // A local copy lets the branches below compare the CEP without the lock; reading
            // ultimoCep there would race with another request.
            const std::string cep = req.get_param_value("cep");
            if (cep == "01001000") {
                res.set_content(kJsonSe, "application/json; charset=utf-8");
            } else if (cep == "20040020") {
                res.set_content(R"({"resultado":"1","bairro":"Centro & Lapa","cidade":"Rio"})", "application/json");
            } else if (cep == "30130000") {
                // Latin-1 answer
                std::string corpo = R"({"resultado":"1","cidade":"Belo Horizonte","bairro":"Funcion)";
                // The single byte E1 is "á" in Latin-1. It is appended as a char because a raw
                // string would keep the escape as literal text.
                corpo += '\xe1';
                corpo += R"(rios"})";
                res.set_content(corpo, "application/json; charset=iso-8859-1");
            } else if (cep == "99999999") {
                // This page and the two malformed bodies after it go out with a success status, so
                // the client has to notice the problem from the body itself.
                res.set_content("<html><body>Erro interno</body></html>", "text/html");
            } else if (cep == "99999998") {
                res.set_content(R"({"resultado":"1","cidade":)", "application/json");   // cut short
            } else if (cep == "99999997") {
                res.set_content("[1,2,3]", "application/json");
            } else if (cep == "88888888") {
                // Answers, but only once the test lets it: always after the client's limit.
                std::unique_lock<std::mutex> l(mtx);
                // Waiting releases the mutex, so Liberar can take it. The predicate covers a
                // release that came before the wait began, and the 30 s cap lets the server thread
                // end even if no release comes.
                soltar.wait_for(l, 30s, [this] { return liberado; });
                res.set_content(kJsonSe, "application/json");
            } else if (cep == "77777777") {
                res.status = 500;
                res.set_content("falha", "text/plain");
            } else {
                res.set_content(R"({"resultado":"0","resultado_txt":"cep nao encontrado"})", "application/json");
            }
        });
        // The system chooses a free port, so parallel runs do not collide. Binding is separate
        // from listening because the address given to the toolbox needs the port number.
        porta = srv.bind_to_any_port("127.0.0.1");
        ASSERT_GT(porta, 0);
        // listen_after_bind blocks until stop() is called, so it gets its own thread. The loop
        // that follows waits until the server is running; otherwise a first request, or an early
        // stop(), could come before it.
        servidor = std::thread([this] { srv.listen_after_bind(); });
        while (!srv.is_running()) std::this_thread::sleep_for(1ms);
        enderecoAnterior = TFuncoesApoioTela::ServicoCep();
        // The toolbox receives the base address without the page name. The route registered above,
        // /cep/web_cep.php, shows what it adds.
        TFuncoesApoioTela::DefinirServicoCep("http://127.0.0.1:" + std::to_string(porta) + "/cep");
        TFuncoesApoioTela::DefinirTempoLimiteCep(5s);
    }
    // Lets the delayed answer go. The flag is set under the mutex and stays set, so a second call
    // does no harm and a handler that starts waiting later passes straight through.
    void Liberar()
    {
        {
            std::lock_guard<std::mutex> g(mtx);
            liberado = true;
        }
        soltar.notify_all();
    }
    // The order matters: the delayed handler is released first, because joining the server thread
    // would otherwise wait for it up to 30 s. The thread may already have been joined by the test,
    // hence the check. The address and time limit are shared by the whole program and are put back
    // last.
    void TearDown() override
    {
        Liberar();
        srv.stop();
        if (servidor.joinable()) servidor.join();
        TFuncoesApoioTela::DefinirServicoCep(enderecoAnterior);
        TFuncoesApoioTela::DefinirTempoLimiteCep(15s);
    }

    httplib::Server srv;
    std::thread servidor;
    int porta = 0;
    std::string enderecoAnterior;
    // Guards liberado, the ultimo fields and parametros, which the server thread writes or reads
    // while the test body uses them.
    std::mutex mtx;
    std::condition_variable soltar;
    bool liberado = false;
    std::string ultimoCep, ultimoFormato, ultimoAgente;
    std::size_t parametros = 0;
};

TEST_F(ServicoCepLocal, PedidoComCepSoDigitosERespostaEmLinhas)
{
    const auto r = TFuncoesApoioTela::BuscaCEP("01001-000");
    ASSERT_EQ(r.size(), 1u);
    // This body contains no "&", so it must come back as one line, byte for byte, accents
    // included.
    EXPECT_EQ(r[0], kJsonSe);
    {
        std::lock_guard<std::mutex> g(mtx);
        EXPECT_EQ(ultimoCep, "01001000");
        EXPECT_EQ(ultimoFormato, "json");
        EXPECT_EQ(ultimoAgente, "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV2");
        // Two parameters are cep and formato; a third would mean that something else was sent.
        EXPECT_EQ(parametros, 2u);
    }

    // every "&" of the answer breaks a line
    const auto r2 = TFuncoesApoioTela::BuscaCEP("20040-020");
    // The "&" is dropped and the blanks beside it stay: "Centro & Lapa" ends the first line with
    // "Centro " and starts the second with " Lapa". The pieces are no longer valid JSON one by
    // one; a caller has to join them first.
    ASSERT_EQ(r2.size(), 2u);
    EXPECT_EQ(r2[0], R"({"resultado":"1","bairro":"Centro )");
    EXPECT_EQ(r2[1], R"( Lapa","cidade":"Rio"})");

    // a Latin-1 answer comes back as UTF-8
    const auto r3 = TFuncoesApoioTela::BuscaCEP("30130000");
    ASSERT_EQ(r3.size(), 1u);
    // The byte E1 must have become the two bytes C3 A1, as the charset named in the answer's
    // header demands.
    EXPECT_NE(r3[0].find("Funcionários"), std::string::npos) << r3[0];

    // the service's own "not found" answer is returned as it came
    const auto r4 = TFuncoesApoioTela::BuscaCEP("00000-000");
    // An unknown CEP is no exception: the caller has to look at "resultado" to tell it from a hit.
    ASSERT_EQ(r4.size(), 1u);
    EXPECT_NE(r4[0].find("\"resultado\":\"0\""), std::string::npos);
}

TEST_F(ServicoCepLocal, OQueNaoEDigitoNaoChegaAoEndereco)
{
    // no query item can be slipped in through the CEP
    TFuncoesApoioTela::BuscaCEP("01001-000&formato=xml&x=1#frag");
    std::lock_guard<std::mutex> g(mtx);
    // The digits of the whole text are kept, also the 1 of "x=1": 01001000 followed by 1 gives
    // nine digits. The request still goes out, so the length is not checked before sending.
    EXPECT_EQ(ultimoCep, "010010001");
    EXPECT_EQ(ultimoFormato, "json");
    EXPECT_EQ(parametros, 2u);
}

TEST_F(ServicoCepLocal, ErrosChegamAoChamador)
{
    struct Caso {
        const char* cep;
        const char* trecho;
    } casos[] = {
        {"99999-999", "JSON"},   // an HTML page
        {"99999-998", "JSON"},   // JSON cut short
        {"99999-997", "JSON"},   // JSON but no object
        {"77777-777", "HTTP 500"},   // HTTP error
    };
    // A try block instead of EXPECT_THROW, because the message is checked as well: it must name
    // JSON or the HTTP status, so that the user learns what went wrong.
    for (const auto& c : casos) {
        try {
            TFuncoesApoioTela::BuscaCEP(c.cep);
            ADD_FAILURE() << c.cep << " não lançou";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.trecho), std::string::npos) << e.what();
        }
    }
    // A CEP without a single digit is the caller's mistake and gets invalid_argument. That type
    // does not derive from runtime_error, so a handler for service failures does not catch it.
    EXPECT_THROW(TFuncoesApoioTela::BuscaCEP("sem numero"), std::invalid_argument);
    EXPECT_THROW(TFuncoesApoioTela::BuscaCEP(""), std::invalid_argument);
}

TEST_F(ServicoCepLocal, TempoEsgotadoEServicoFora)
{
    // The server holds the answer for 88888888 back until Liberar, so 150 ms run out however fast
    // the machine is.
    TFuncoesApoioTela::DefinirTempoLimiteCep(150ms);
    try {
        TFuncoesApoioTela::BuscaCEP("88888-888");
        ADD_FAILURE() << "não lançou";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("a tempo"), std::string::npos) << e.what();
    }
    // The handler is still waiting although the client has given up. Without this release,
    // stopping and joining the server below would be held up by it.
    Liberar();

    // nobody listening on the address
    TFuncoesApoioTela::DefinirTempoLimiteCep(5s);
    srv.stop();
    // Once the thread is joined nothing accepts connections on the port any more. TearDown then
    // finds the thread not joinable and skips its own join.
    servidor.join();
    EXPECT_THROW(TFuncoesApoioTela::BuscaCEP("01001-000"), std::runtime_error);

    // an address that is no web address
    TFuncoesApoioTela::DefinirServicoCep("ftp://127.0.0.1/");
    EXPECT_THROW(TFuncoesApoioTela::BuscaCEP("01001-000"), std::runtime_error);
}

// ---- forms, windows, scroll boxes

class TFormBaseTeste : public QWidget {};
// None of these classes has Q_OBJECT, so Qt's meta-object calls each of them QWidget. The look-up
// has to tell them apart by their C++ type.
class TFormDerivadoTeste : public TFormBaseTeste {};
class TFormOutroTeste : public QWidget {};

TEST(FuncoesApoioTela, VerificaFormCriadoPelaClasseOuDerivada)
{
    EXPECT_FALSE(TFuncoesApoioTela::VerificaFormCriado<TFormBaseTeste>());
    {
        // Existence counts, not visibility. An object of the derived class also answers for its
        // base, while an unrelated class stays false.
        TFormDerivadoTeste form;   // created, never shown
        EXPECT_TRUE(TFuncoesApoioTela::VerificaFormCriado<TFormBaseTeste>());
        EXPECT_TRUE(TFuncoesApoioTela::VerificaFormCriado<TFormDerivadoTeste>());
        EXPECT_FALSE(TFuncoesApoioTela::VerificaFormCriado<TFormOutroTeste>());
    }
    EXPECT_FALSE(TFuncoesApoioTela::VerificaFormCriado<TFormDerivadoTeste>());
    {
        // The relation runs one way: a plain base object does not count as the derived form.
        TFormBaseTeste base;
        EXPECT_FALSE(TFuncoesApoioTela::VerificaFormCriado<TFormDerivadoTeste>());
    }
}

TEST(FuncoesApoioTela, IsAppInBackgroundSegueAJanelaAtiva)
{
    {
        QWidget janela;
        janela.resize(200, 100);
        janela.show();
        janela.activateWindow();
        // Window systems activate a window asynchronously, so the test waits for it. A direct
        // query after show() could still find the program in the background.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela, qv::teste::kLimiteEsperaMs));
        EXPECT_TRUE(QTest::qWaitFor([] { return !TFuncoesApoioTela::IsAppInBackground(); }, qv::teste::kLimiteEsperaMs));
    }
    // the program's only window is gone: nothing of ours is in the foreground
    EXPECT_TRUE(QTest::qWaitFor([] { return TFuncoesApoioTela::IsAppInBackground(); }, qv::teste::kLimiteEsperaMs));
}

// A frame class of the program's own kind, to show that derived frames are cleared too. Without
// Q_OBJECT its meta-object is still that of QFrame, whereas QLabel and QScrollArea bring their
// own.
class TFrameItemTeste : public QFrame {
public:
    using QFrame::QFrame;
};
class TVertScrollBoxPropria : public TVertScrollBox {
public:
    using TVertScrollBox::TVertScrollBox;
};

// A QPointer turns null when its widget is destroyed, so the tests can ask what survived without
// touching freed memory.
struct ConteudoTeste {
    std::vector<QPointer<QWidget>> frames, outros;
};

// Fills the box's content with four frames, plain and derived in turn, each followed by a widget
// that must stay. The box must already have a content widget. When ordem and semAtualizar are
// given, they must live until the frames are destroyed, because the connected lambdas write
// through them.
ConteudoTeste preencher(QScrollArea* box, std::vector<int>* ordem = nullptr, bool* semAtualizar = nullptr)
{
    ConteudoTeste c;
    QWidget* conteudo = box->widget();
    for (int i = 0; i < 4; ++i) {
        QFrame* f = (i % 2) ? static_cast<QFrame*>(new TFrameItemTeste(conteudo)) : new QFrame(conteudo);
        new QLabel(QStringLiteral("dentro"), f);   // a frame's own children go with it
        // The content of a general scroll area may have no layout; the frame is then simply a
        // child of it.
        if (conteudo->layout()) conteudo->layout()->addWidget(f);
        if (ordem)
            QObject::connect(f, &QObject::destroyed, [ordem, semAtualizar, box, i] {
                ordem->push_back(i);
                // Runs while the frame is being destroyed, so it sees whether the box had its
                // updates switched off at that very moment.
                if (semAtualizar && box->updatesEnabled()) *semAtualizar = false;
            });
        c.frames.emplace_back(f);
        // widgets that are not frames stay
        QWidget* outro = nullptr;
        switch (i) {
        case 0: outro = new QLabel(QStringLiteral("rótulo"), conteudo); break;   // QLabel derives from QFrame
        case 1: outro = new QPushButton(QStringLiteral("botão"), conteudo); break;
        case 2: outro = new QWidget(conteudo); break;
        default: outro = new QScrollArea(conteudo); break;
        }
        c.outros.emplace_back(outro);
    }
    return c;
}

TEST(FuncoesApoioTela, LimparScrollBoxLiberaOsFramesDoConteudoDoUltimoAoPrimeiro)
{
    for (int tipo = 0; tipo < 2; ++tipo) {
        std::unique_ptr<QScrollArea> box;
        if (tipo == 0)
            box = std::make_unique<TVertScrollBox>();
        else
            box = std::make_unique<THorzScrollBox>();
        std::vector<int> ordem;
        bool semAtualizar = true;
        const ConteudoTeste c = preencher(box.get(), &ordem, &semAtualizar);
        TFuncoesApoioTela::LimparScrollBox(box.get());
        // No event loop runs between the call and this check, so the frames must be deleted at
        // once; a deleteLater would leave the pointers set.
        for (const auto& f : c.frames) EXPECT_TRUE(f.isNull()) << tipo;
        for (const auto& o : c.outros) EXPECT_FALSE(o.isNull()) << tipo;
        EXPECT_EQ(ordem, (std::vector<int>{3, 2, 1, 0})) << tipo;
        EXPECT_TRUE(semAtualizar) << "updates held back while the frames go";
        EXPECT_TRUE(box->updatesEnabled());
        ASSERT_NE(box->widget(), nullptr);   // the content itself stays
        // a second call finds nothing to do
        TFuncoesApoioTela::LimparScrollBox(box.get());
        for (const auto& o : c.outros) EXPECT_FALSE(o.isNull());
    }
}

TEST(FuncoesApoioTela, LimparScrollBoxDeixaOutrasCaixas)
{
    // a general scroll area and a class derived from the vertical box are not "exactly" one
    QScrollArea geral;
    geral.setWidget(new QWidget);
    TVertScrollBoxPropria derivada;
    // Neither box may lose a frame, although both would pass a test by base class. The null box
    // that follows must be accepted without an exception.
    for (QScrollArea* box : {static_cast<QScrollArea*>(&geral), static_cast<QScrollArea*>(&derivada)}) {
        const ConteudoTeste c = preencher(box);
        TFuncoesApoioTela::LimparScrollBox(box);
        for (const auto& f : c.frames) EXPECT_FALSE(f.isNull());
    }
    EXPECT_NO_THROW(TFuncoesApoioTela::LimparScrollBox(nullptr));
}

} // namespace

// Stricter than Open: plain http, local files and file addresses, which Open accepts, are refused
// here. What is left is https with a host, blanks around it allowed.
TEST_F(AbrirUrl, LinksDaWebSoHttpsComServidor)
{
    struct Caso {
        std::string entrada;
        bool entregue;
    } casos[] = {
        {"https://suporte.exemplo.com.br/video?id=3", true},
        {"  https://exemplo.com.br  ", true},
        {"http://exemplo.com.br", false},
        {s(dir.filePath("nota fiscal.pdf")), false},
        {s(QUrl::fromLocalFile(dir.filePath("nota fiscal.pdf")).toString()), false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https:///sem-servidor", false},
        {"", false},
    };
    for (const auto& c : casos) {
        abertos.clear();
        TFuncoesApoioTela::OpenWeb(c.entrada);
        EXPECT_EQ(abertos.size(), c.entregue ? 1u : 0u) << c.entrada;
    }
}

// A saved file that no program opens (no PDF viewer installed): with DisplayError the user is
// told where the file is; without it, or when it opened, nothing is said.
TEST(AbrirArquivoSemVisualizador, DizOndeFoiSalvo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString arquivo = dir.filePath("relatorio.pdf");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4");
    f.close();
    auto gravador = std::make_shared<TApresentadorGravador>();
    // While this object lives, messages go to gravador instead of a dialog, which would block the
    // test.
    TApresentadorNoEscopo escopo{gravador};
    for (const bool abre : {false, true})
        for (const bool exibir : {true, false}) {
            // Emptied for each combination, so the message of the one before is not counted again.
            gravador->Limpar();
            TFuncoesApoioTela::DefinirAbridorUrl([abre](const QUrl&) { return abre; });
            TFuncoesApoioTela::Open(arquivo.toStdString(), exibir);
            const bool avisou = !gravador->Mensagens().empty();
            // Of the four combinations one may speak: the opener failed and the caller asked for
            // errors to be shown. The message must then carry the path with the platform's own
            // separators.
            EXPECT_EQ(avisou, !abre && exibir) << abre << exibir;
            if (avisou) {
                EXPECT_NE(gravador->Mensagens().back().Texto.find(QDir::toNativeSeparators(arquivo).toStdString()),
                          std::string::npos);
            }
        }
    TFuncoesApoioTela::DefinirAbridorUrl(nullptr);
}
