// The AI assistant: the answer rules, the request body, and the screen against the stand-in with
// a local stand-in for the generative-language service (nothing outside is called).
#include <httplib.h>

#include <deque>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "table_info.h"
#include "uDmChatIA.h"
#include "uFrmChatIA.h"
#include "uJanelaTeste.h"
#include "limite_espera.h"

namespace {

TEST(ChatIA, TextoDaResposta)
{
    // The cases cover three outcomes: the text of the first candidate, the error's message after a
    // prefix, or the body unchanged. An error without a message shows the whole body after the
    // prefix.
    struct Caso {
        const char* corpo;
        const char* texto;
    } casos[] = {
        {R"({"candidates":[{"content":{"parts":[{"text":"Quatro."}]}}]})", "Quatro."},
        {R"({"error":{"code":400,"message":"API key not valid"}})", "Erro Gemini: API key not valid"},
        {R"({"error":{"code":400}})", R"(Erro Gemini: {"error":{"code":400}})"},
        {R"({"candidates":[]})", R"({"candidates":[]})"},
        {R"({"candidates":[{"content":{"parts":[{"inlineData":1}]}}]})", R"({"candidates":[{"content":{"parts":[{"inlineData":1}]}}]})"},
        {"isto não é JSON", "isto não é JSON"},
        {R"(["lista"])", R"(["lista"])"},
    };
    for (const Caso& c : casos) EXPECT_EQ(TDmChatIA::TextoResposta(c.corpo), c.texto) << c.corpo;
}

TEST(ChatIA, CorpoDaPerguntaSoEmAscii)
{
    const std::string corpo = TDmChatIA::CorpoPergunta("  Olá,\tmundo\n ");
    EXPECT_EQ(corpo, R"({"contents":[{"parts":[{"text":"Ol\u00e1,\tmundo"}]}]})");
    // Where char is signed, a byte of 128 or more is negative and would pass this test without the
    // cast.
    for (char c : corpo) EXPECT_LT(static_cast<unsigned char>(c), 128);
}

// A stand-in for the service: answers from a queue, records what it was sent.
struct ServicoIA {
    httplib::Server srv;
    std::thread t;
    int porta = 0;
    // The handler runs on the server's threads, so it and pedidos() take this lock.
    std::mutex m;
    std::deque<std::pair<int, std::string>> respostas;
    std::vector<std::string> chaves, consultas, corpos;

    ServicoIA()
    {
        srv.Post("/v1beta/models/gemini-2.5-flash:generateContent", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard g(m);
            chaves.push_back(req.get_header_value("x-goog-api-key"));
            consultas.push_back(req.target);
            corpos.push_back(req.body);
            // The front answer is copied out before pop_front destroys it. With the queue empty,
            // the reply is 200 with "{}".
            auto [status, corpo] = respostas.empty() ? std::pair{200, std::string("{}")} : respostas.front();
            if (!respostas.empty()) respostas.pop_front();
            res.status = status;
            res.set_content(corpo, "application/json");
        });
        // Binding comes before the thread starts, so the port chosen by the system is known when
        // the constructor returns.
        porta = srv.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until the server stops, so it needs its own thread; the
        // constructor then waits until the server is running.
        t = std::thread([this] { srv.listen_after_bind(); });
        while (!srv.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ServicoIA()
    {
        // stop() makes the listening call return. Without it join() would wait forever, and
        // destroying a thread not yet joined would end the program.
        srv.stop();
        t.join();
    }
    std::size_t pedidos()
    {
        std::lock_guard g(m);
        return corpos.size();
    }
};

class ChatIATela : public JanelaTeste {};

TEST_F(ChatIATela, PerguntasRespostasEConversasGuardadas)
{
    ServicoIA ia;
    // One answer is used per question, in this order. The blank question below reaches no service
    // and uses none.
    ia.respostas = {{200, R"({"candidates":[{"content":{"parts":[{"text":"São quatro."}]}}]})"},
                    {500, "falhou"},
                    {200, "resposta sem JSON"}};
    TFuncoesApoio::GravarConfiguracao("IA", "Endereco", "http://127.0.0.1:" + std::to_string(ia.porta));
    TFuncoesApoio::GravarConfiguracao("IA", "Chave", "chave-secreta-123");
    iniciarAteLogin();
    entrarComoDemo();
    TFrmChatIA tela(frmPrincipal);
    tela.resize(1000, 700);
    tela.show();
    QApplication::processEvents();

    // Blanks are not sent.
    tela.MemoQuestion->setPlainText(QStringLiteral("   \n "));
    tela.SendQuestion();
    EXPECT_FALSE(tela.Ocupado());
    EXPECT_EQ(ia.pedidos(), 0u);
    EXPECT_EQ(tela.FCurrentConversationId, 0);

    // Longer than 50 characters, so the shortened title on screen can be told from the full one in
    // the records.
    const std::string pergunta = "Quanto é dois mais dois, contando devagar e explicando cada passo do caminho?";
    auto perguntar = [&](const std::string& texto) {
        tela.MemoQuestion->setPlainText(QString::fromStdString(texto));
        tela.SendQuestion();
        // SendQuestion returns while the request is still under way: the screen is busy and its
        // input disabled until the answer arrives.
        EXPECT_TRUE(tela.Ocupado());
        EXPECT_FALSE(tela.MemoQuestion->isEnabled());
        EXPECT_TRUE(EsperarAte([&] { return !tela.Ocupado(); }, qv::teste::kLimiteEsperaMs));
        return tela.FMessages.empty() ? std::string() : tela.FMessages.back().Text;
    };
    EXPECT_EQ(perguntar(pergunta), "São quatro.");
    EXPECT_GT(tela.FCurrentConversationId, 0);
    // The cut is made on a QString, so it counts characters and cannot split the two bytes of an
    // accented letter.
    EXPECT_EQ(tela.lbTitulo->text().toStdString(), QString::fromStdString(pergunta).left(50).toStdString());
    EXPECT_EQ(tela.LstConversations->count(), 1);
    // One row for the question and one for the answer.
    EXPECT_EQ(tela.lytMensagens->findChildren<QWidget*>(QStringLiteral("LinhaMensagem")).size(), 2);
    EXPECT_TRUE(tela.MemoQuestion->isEnabled());
    EXPECT_TRUE(tela.LblStatus->text().isEmpty());
    // The key went in the header, never in the address.
    ASSERT_EQ(ia.chaves.size(), 1u);
    EXPECT_EQ(ia.chaves[0], "chave-secreta-123");
    EXPECT_EQ(ia.consultas[0].find("key="), std::string::npos) << ia.consultas[0];

    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(perguntar("E agora?").rfind("Erro ao consultar o endpoint de IA: HTTP 500", 0), 0u) << tela.FMessages.back().Text;
    EXPECT_EQ(perguntar("E o texto puro?"), "resposta sem JSON");

    // Stored: the conversation with its whole first question, six messages in order.
    const auto conversas = servidor->records().read(demo.companyRef, *qv::server::findTable("IA_Conversas"), {});
    ASSERT_EQ(conversas.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(conversas[0]).value("titulo", ""), pergunta);
    const auto mensagens = servidor->records().read(demo.companyRef, *qv::server::findTable("IA_Mensagens"), {});
    // Three questions with one reply each make six; the HTTP 500 text is stored as a reply too.
    EXPECT_EQ(mensagens.size(), 6u);

    // Reopening the conversation from the list shows the same six bubbles.
    tela.NovaConversa();
    // The list is empty before the reopening, so the six messages that follow come from
    // AbrirConversa.
    EXPECT_TRUE(tela.FMessages.empty());
    // Each list item carries its conversation's id under Qt::UserRole.
    tela.AbrirConversa(tela.LstConversations->item(0)->data(Qt::UserRole).toInt());
    EXPECT_EQ(tela.FMessages.size(), 6u);
    EXPECT_EQ(tela.lytMensagens->findChildren<QWidget*>(QStringLiteral("LinhaMensagem")).size(), 6);

    QApplication::processEvents();
    const std::filesystem::path pasta = QUORVEL_ARTIFACTS;
    // With an error_code, a folder that cannot be created does not throw, and the result of save
    // is not checked, so the screenshot cannot fail the test.
    std::error_code ec;
    std::filesystem::create_directories(pasta, ec);
    tela.grab().save(QString::fromStdString((pasta / "quorvel_assistente_ia.png").lexically_normal().string()));
}

TEST_F(ChatIATela, SemChaveNadaSaiDaMaquina)
{
    // The service is running and its address configured, so zero requests can only come from the
    // absent key. The refusal still appears as a message in the conversation.
    ServicoIA ia;
    TFuncoesApoio::GravarConfiguracao("IA", "Endereco", "http://127.0.0.1:" + std::to_string(ia.porta));
    iniciarAteLogin();
    entrarComoDemo();
    TFrmChatIA tela(frmPrincipal);
    tela.MemoQuestion->setPlainText(QStringLiteral("Olá"));
    tela.SendQuestion();
    EXPECT_TRUE(EsperarAte([&] { return !tela.Ocupado(); }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(ia.pedidos(), 0u);
    ASSERT_FALSE(tela.FMessages.empty());
    EXPECT_NE(tela.FMessages.back().Text.find("chave da API não está configurada"), std::string::npos);
}

} // namespace
