// The settings screen's administration tools against the stand-in: the three server jobs with
// their first answers and their polls (ticks run by the test, the server's job clock moved by
// it), the release of the user's open records, the opening buttons, the edition rules and the
// form's rights.
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>

#include <atomic>
#include <chrono>

#include "datetime.h"
#include "ucmdPadrao.h"
#include "uDmConfiguracao.h"
#include "uFrmConfiguracao.h"
#include "uJanelaTeste.h"
#include "uSubsistemasPendentes.h"
#include "uTemporizadorEspera.h"

namespace {

using namespace std::chrono_literals;

class ConfiguracaoJobs : public JanelaTeste {
protected:
    void SetUp() override
    {
        JanelaTeste::SetUp();
        // The hooks are static, so they outlive the fixture. They are saved before being replaced,
        // because the arming lambda captures this and would dangle if it stayed installed after
        // the test.
        armarAnterior = ArmarTemporizadorEspera();
        acessoAnterior = TfrmConfiguracao::PedirLiberacaoAcesso;
        hojeAnterior = TfrmConfiguracao::Hoje;
        // The waits are ticked by the tests: arming only records the timer and its interval.
        ArmarTemporizadorEspera() = [this](QTimer* t) { armados.emplace_back(t->objectName(), t->interval()); };
        // The lambda reads relogio at each call, so adding to that field moves the job's time
        // without setting the clock again.
        servidor->processes().setClock([this] { return relogio; });
        iniciarAteLogin();
        entrarComoDemo();
        // Built last, after the login: the screen takes the user's rights when it is constructed,
        // so a later change of rights does not reach it.
        tela = new TfrmConfiguracao(frmPrincipal);
    }
    void TearDown() override
    {
        // The screen goes first, while the test's hooks and the base fixture it was built on are
        // still in place.
        delete tela;
        ArmarTemporizadorEspera() = armarAnterior;
        TfrmConfiguracao::PedirLiberacaoAcesso = acessoAnterior;
        TfrmConfiguracao::Hoje = hojeAnterior;
        // Removes the module that the deletion test registers, so that the next test starts from
        // the state with no module.
        DefinirApagarHomologacao(nullptr);
        JanelaTeste::TearDown();
    }
    // The next answer of a route, whatever the stand-in would have said.
    void responder(const char* rota, const nlohmann::json& corpo)
    {
        // The body replaces the route's reply. times keeps its default here; the tests that need a
        // lasting failure set it to 0 and end it with clearFaults.
        qv::server::Fault f;
        f.kind = qv::server::Fault::Kind::Answer;
        f.pathContains = rota;
        f.body = corpo.dump();
        servidor->injectFault(f);
    }
    std::int64_t processoManual() { return servidor->processes().startManual(demo.companyRef, "teste"); }
    // How many shown messages hold `parte`.
    int vezes(const std::string& parte) const
    {
        // Adds 0 or 1 per message, so a text found twice inside one message still counts once.
        int n = 0;
        for (const auto& m : gravador->Mensagens()) n += m.Texto.find(parte) != std::string::npos;
        return n;
    }
    // Looks at the latest arming, which must be this timer at 3000 ms, then empties the list
    // whatever the result. Because of that, a later check of armados.empty() speaks only of what
    // happened since this call.
    bool armado(const char* timer)
    {
        const bool r = !armados.empty() && armados.back().first == QLatin1String(timer) && armados.back().second == 3000;
        armados.clear();
        return r;
    }

    TfrmConfiguracao* tela = nullptr;
    std::vector<std::pair<QString, int>> armados;
    std::chrono::steady_clock::time_point relogio = std::chrono::steady_clock::time_point{} + 1h;
    std::function<void(QTimer*)> armarAnterior;
    std::function<bool(QWidget*)> acessoAnterior;
    std::function<QDate()> hojeAnterior;
};

// Covers both ways the first answer can go: without a job the click finishes everything itself,
// with a job the screen stays busy until a poll brings the end.
TEST_F(ConfiguracaoJobs, AtualizaTabelasPelaPrimeiraResposta)
{
    struct Caso {
        const char* nome;
        nlohmann::json resposta;   // null: the stand-in's own answer
        const char* mensagem;
    };
    // The content of a refusal goes into the message: referencia 0 with "ERRO Tabela bloqueada"
    // gives "Erro Atualizando Tabelas. ERRO Tabela bloqueada." An answer lacking referencia
    // altogether gets the fixed text "Processo não iniciado", and its "Iniciado" is not shown.
    const Caso casos[] = {
        {"nada a fazer", nullptr, "Atualização de Tabelas executada com Sucesso. Atualização não Necessária."},
        {"nada a fazer de novo", nullptr, "Atualização de Tabelas executada com Sucesso. Atualização não Necessária."},
        {"recusada", nlohmann::json::array({{{"referencia", 0}, {"conteudo", "ERRO Tabela bloqueada"}, {"percentual", 0}}}),
         "Erro Atualizando Tabelas. ERRO Tabela bloqueada."},
        {"sem processo", nlohmann::json::array({{{"conteudo", "Iniciado"}, {"percentual", 0}}}),
         "Erro Atualizando Tabelas. Processo não iniciado."},
    };
    for (const Caso& c : casos) {
        // The first two rows expect the same text exactly once, so the messages of the previous
        // row must be gone.
        gravador->Limpar();
        if (!c.resposta.is_null()) responder("AtualizaTabelas", c.resposta);
        tela->lblbtnAtualizaTabelasClick();
        EXPECT_EQ(vezes(c.mensagem), 1) << c.nome << ": " << mensagens();
        EXPECT_TRUE(armados.empty()) << c.nome;
        EXPECT_FALSE(tela->AtualizandoTabelas) << c.nome;
        EXPECT_FALSE(TLoading::Mostrado()) << c.nome;
    }

    // A job: followed every 3000 ms until it reports 100 % with a content.
    const std::int64_t id = processoManual();
    responder("AtualizaTabelas", nlohmann::json::array({{{"referencia", id}, {"conteudo", "Iniciado"}, {"percentual", 0}}}));
    gravador->Limpar();
    tela->lblbtnAtualizaTabelasClick();
    EXPECT_TRUE(tela->AtualizandoTabelas);
    EXPECT_TRUE(TLoading::Mostrado());
    EXPECT_TRUE(armado("TimerEsperaProcesso"));
    // A second click while it runs does nothing.
    tela->lblbtnAtualizaTabelasClick();
    EXPECT_TRUE(armados.empty());
    servidor->processes().set(id, 40, "");
    // Stands for the timer firing. Each tick reads the job once and, while it is unfinished, arms
    // the next wait: at 40 % the bar shows 40 and one new arming is recorded.
    tela->TimerEsperaProcessoTimer();
    EXPECT_EQ(tela->ProgressBar1->value(), 40);
    EXPECT_TRUE(armado("TimerEsperaProcesso"));
    servidor->processes().set(id, 100, "");   // done but without its content yet: still followed
    tela->TimerEsperaProcessoTimer();
    EXPECT_TRUE(armado("TimerEsperaProcesso"));
    EXPECT_TRUE(tela->AtualizandoTabelas);
    servidor->processes().set(id, 100, "Tabelas atualizadas");
    // The percentage and the content are now both there, so this tick ends the job: nothing is
    // armed, the loading display goes away and the bar returns to 0 instead of staying at 100.
    tela->TimerEsperaProcessoTimer();
    EXPECT_TRUE(armados.empty());
    EXPECT_FALSE(tela->AtualizandoTabelas);
    EXPECT_FALSE(TLoading::Mostrado());
    EXPECT_EQ(tela->ProgressBar1->value(), 0);
    EXPECT_EQ(vezes("Atualização de Tabelas executada com Sucesso."), 1) << mensagens();
}

TEST_F(ConfiguracaoJobs, RecalculoEstoqueComDataDoInventario)
{
    // Fixes today's date, from which the panel proposes the last day of the previous year:
    // 15/03/2026 gives 31/12/2025.
    TfrmConfiguracao::Hoje = [] { return QDate(2026, 3, 15); };
    tela->btnRecalculoEstoqueClick();
    EXPECT_EQ(tela->edtDataInventario->date(), QDate(2025, 12, 31));
    // The screen is never shown in this test, so isVisible would be false for all its children.
    // isVisibleTo asks whether the panel would appear if the screen did.
    EXPECT_TRUE(tela->rtgRecalculo->isVisibleTo(tela));
    EXPECT_FALSE(tela->scbOutros->isEnabled());

    // Not confirmed: nothing is asked of the server.
    gravador->Responder(mrNao);
    tela->lblbtnRecalculoOkClick();
    EXPECT_FALSE(tela->RecalculandoEstoque);
    EXPECT_FALSE(servidor->stockRecalcDay(demo.companyRef).has_value());

    // Refused at start: the panel stays open and the screen usable for another try.
    responder("RecalcularEstoqueProcesso",
              nlohmann::json::array({{{"referencia", 0}, {"conteudo", "ERRO Movimentos em aberto"}, {"percentual", 0}}}));
    gravador->Responder(mrSim);
    tela->lblbtnRecalculoOkClick();
    EXPECT_EQ(vezes("Erro Recálculo de Estoque. ERRO Movimentos em aberto."), 1) << mensagens();
    EXPECT_FALSE(tela->RecalculandoEstoque);
    EXPECT_TRUE(tela->rtgRecalculo->isVisibleTo(tela));
    EXPECT_TRUE(tela->scbOutros->isEnabled());
    EXPECT_TRUE(armados.empty());

    // The stand-in's job: the date goes as yyyy-mm-dd whatever the display format.
    tela->edtDataInventario->setDate(QDate(2024, 6, 30));
    gravador->Responder(mrSim);
    tela->lblbtnRecalculoOkClick();
    ASSERT_TRUE(tela->RecalculandoEstoque) << mensagens();
    // Must stop the test when empty, because the next line dereferences the optional.
    ASSERT_TRUE(servidor->stockRecalcDay(demo.companyRef).has_value());
    EXPECT_EQ(qv::formatDateBR(*servidor->stockRecalcDay(demo.companyRef)), "30/06/2024");
    EXPECT_TRUE(armado("TimerEsperaProcesso"));
    tela->TimerEsperaProcessoTimer();   // the job's clock has not moved
    EXPECT_TRUE(tela->RecalculandoEstoque);
    EXPECT_TRUE(armado("TimerEsperaProcesso"));
    relogio += 10s;
    tela->TimerEsperaProcessoTimer();
    EXPECT_FALSE(tela->RecalculandoEstoque);
    EXPECT_TRUE(armados.empty());
    EXPECT_EQ(vezes("Recálculo de Estoque executado com Sucesso."), 1) << mensagens();
    EXPECT_FALSE(tela->rtgRecalculo->isVisibleTo(tela));
    EXPECT_TRUE(tela->scbOutros->isEnabled());
}

// A failed read does not end a table update at once: the polls go on up to kLeiturasFalhasMaximas
// failures in a row, and the error is shown at the first of them without being repeated at each
// tick.
TEST_F(ConfiguracaoJobs, LeiturasQueFalhamMostramOErroUmaVezEEncerram)
{
    const std::int64_t id = processoManual();
    responder("AtualizaTabelas", nlohmann::json::array({{{"referencia", id}, {"conteudo", "Iniciado"}, {"percentual", 0}}}));
    tela->lblbtnAtualizaTabelasClick();
    ASSERT_TRUE(armado("TimerEsperaProcesso"));

    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::Status500;
    f.pathContains = "Processo";
    f.times = 0;
    servidor->injectFault(f);
    gravador->Limpar();
    // One failure fewer than the limit, each of which must arm another wait. With a limit of 5,
    // for example, four ticks would arm again and the fifth, made after the loop, would stop the
    // job.
    for (int i = 1; i < TfrmConfiguracao::kLeiturasFalhasMaximas; ++i) {
        tela->TimerEsperaProcessoTimer();
        ASSERT_TRUE(armado("TimerEsperaProcesso")) << "leitura " << i;
    }
    // The message is built as a prefix, the content and a full stop. A failed read has no content,
    // which leaves ". ." at the end.
    EXPECT_EQ(vezes("Erro Atualizando Tabelas. ."), 1) << mensagens();
    tela->TimerEsperaProcessoTimer();
    EXPECT_TRUE(armados.empty());
    EXPECT_FALSE(tela->AtualizandoTabelas);
    EXPECT_FALSE(TLoading::Mostrado());

    // A read that fails once and then works again: the job goes on to its own end.
    servidor->clearFaults();
    const std::int64_t id2 = processoManual();
    responder("AtualizaTabelas", nlohmann::json::array({{{"referencia", id2}, {"conteudo", "Iniciado"}, {"percentual", 0}}}));
    tela->lblbtnAtualizaTabelasClick();
    servidor->injectFault(f);
    tela->TimerEsperaProcessoTimer();
    EXPECT_TRUE(tela->AtualizandoTabelas);
    servidor->clearFaults();
    // Reaching 100 % is not success in itself: a content that begins with ERRO ends the job
    // through the error message. The failed read before it left the job running, so this result is
    // still collected.
    servidor->processes().set(id2, 100, "ERRO Falha ao gravar tabela");
    tela->TimerEsperaProcessoTimer();
    EXPECT_EQ(vezes("Erro Atualizando Tabelas. ERRO Falha ao gravar tabela."), 1) << mensagens();
    EXPECT_FALSE(tela->AtualizandoTabelas);
}

// Takes the place of the module that starts the deletion on the server. It counts its calls, so a
// test can tell that nothing was started, and hands over whatever resposta builds. resposta must
// be set before Iniciar runs, as calling an empty std::function throws.
class ApagarHomologacaoTeste : public IApagarHomologacao {
public:
    std::function<TInicioProcesso()> resposta;
    int chamadas = 0;
    bool Iniciar(TInicioProcesso& Inicio) override
    {
        ++chamadas;
        Inicio = resposta();
        return true;
    }
};

// The deletion has three gates in order: the access prompt, the confirmation and the registered
// module. Its polls use a timer and a handler of their own, separate from those of the other two
// jobs.
TEST_F(ConfiguracaoJobs, ApagarHomologacaoSoComAcessoLiberadoEConfirmado)
{
    // Without the record module the deletion is refused.
    TfrmConfiguracao::PedirLiberacaoAcesso = [](QWidget*) { return true; };
    gravador->Responder(mrSim);
    tela->btnApagarHomologacaoClick();
    EXPECT_EQ(vezes("Erro ao apagar Notas Fiscais em Homologação!"), 1) << mensagens();
    EXPECT_FALSE(tela->ApagandoHomologacao);

    auto apagar = std::make_shared<ApagarHomologacaoTeste>();
    const std::int64_t id = processoManual();
    apagar->resposta = [id] {
        TInicioProcesso r;
        r.TemReferencia = true;
        r.Referencia = id;
        r.Conteudo = "Iniciado";
        return r;
    };
    DefinirApagarHomologacao(apagar);
    struct Caso {
        bool acesso;
        int resposta;
    };
    // The first row is stopped at the access prompt and never reaches the question, so its mrSim
    // is not queued. The second passes the prompt and is stopped by the answer No. chamadas stays
    // 0 in both.
    for (const Caso& c : {Caso{false, mrSim}, Caso{true, mrNao}}) {
        TfrmConfiguracao::PedirLiberacaoAcesso = [c](QWidget*) { return c.acesso; };
        if (c.acesso) gravador->Responder(c.resposta);   // the question comes only after the prompt
        tela->btnApagarHomologacaoClick();
        EXPECT_EQ(apagar->chamadas, 0) << c.acesso;
        EXPECT_FALSE(tela->ApagandoHomologacao);
    }
    TfrmConfiguracao::PedirLiberacaoAcesso = [](QWidget*) { return true; };
    gravador->Responder(mrSim);
    tela->btnApagarHomologacaoClick();
    EXPECT_EQ(apagar->chamadas, 1);
    EXPECT_TRUE(tela->ApagandoHomologacao);
    EXPECT_TRUE(armado("TimerEsperaProcesso2"));
    // Same rule as for the tables: 100 % without a content is not the end yet, so the next tick
    // must arm again.
    servidor->processes().set(id, 100, "");
    tela->TimerEsperaProcesso2Timer();
    EXPECT_TRUE(armado("TimerEsperaProcesso2"));
    servidor->processes().set(id, 100, "2 nota(s) apagada(s)");
    tela->TimerEsperaProcesso2Timer();
    EXPECT_TRUE(armados.empty());
    EXPECT_FALSE(tela->ApagandoHomologacao);
    EXPECT_EQ(vezes("Notas Fiscais em Homologação apagadas com sucesso!"), 1) << mensagens();

    // A failing read ends the deletion with its error.
    gravador->Responder(mrSim);
    tela->btnApagarHomologacaoClick();
    ASSERT_TRUE(armado("TimerEsperaProcesso2"));
    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::Status500;
    f.pathContains = "Processo";
    f.times = 0;   // every read, the data module's second try included
    servidor->injectFault(f);
    // A single failed tick ends the deletion, where the table update would have kept polling. The
    // count below is 2 because the messages were not cleared since the refusal at the start of
    // this test.
    tela->TimerEsperaProcesso2Timer();
    servidor->clearFaults();
    EXPECT_TRUE(armados.empty());
    EXPECT_FALSE(tela->ApagandoHomologacao);
    EXPECT_EQ(vezes("Erro ao apagar Notas Fiscais em Homologação!"), 2) << mensagens();
}

// The lock is held by the logged-in user, and isFree is asked for another user, since what matters
// is whether somebody else could now open the record. No has to come before Yes: the one lock
// taken here is gone after the Yes.
TEST_F(ConfiguracaoJobs, LiberarRegistrosAbertosDoUsuario)
{
    servidor->locks().lock(demo.companyRef, "produto", 5, demo.userRef, 77);
    const std::int32_t outro = demo.userRef + 1000;
    for (int resposta : {mrNao, mrSim}) {
        gravador->Responder(resposta);
        tela->lblbtnLiberarRegistrosClick();
        EXPECT_EQ(servidor->locks().isFree(demo.companyRef, "produto", 5, outro), resposta == mrSim);
    }
}

// The smallest window that can be registered as a settings screen, enough to follow its creation,
// showing and reuse.
class TelaRegistroTeste : public TfrmPadrao {
public:
    using TfrmPadrao::TfrmPadrao;
};

TEST_F(ConfiguracaoJobs, BotoesDeCadastroEdicaoEOrigemDaIntegracao)
{
    // A registration not registered stays disabled; once registered it opens one instance.
    EXPECT_FALSE(tela->BotaoPorTexto(QStringLiteral("Rota"))->isEnabled());
    std::atomic<int> criadas{0};
    TfrmConfiguracao::DefinirTelaConfiguracao(
        QStringLiteral("btnRota"), {[&criadas](QWidget* dono) -> QWidget* {
                                        ++criadas;
                                        return new TelaRegistroTeste(dono);
                                    },
                                    TModoTelaConfiguracao::Janela});
    // The screen was built before the registration, so the button's state is checked again after
    // showing it. CFOP, still unregistered, must stay disabled.
    tela->show();
    EXPECT_TRUE(tela->BotaoPorTexto(QStringLiteral("Rota"))->isEnabled());
    EXPECT_FALSE(tela->BotaoPorTexto(QStringLiteral("CFOP"))->isEnabled());
    tela->AbrirTelaConfiguracao(QStringLiteral("btnRota"));
    QWidget* primeira = tela->TelaAberta(QStringLiteral("btnRota"));
    ASSERT_NE(primeira, nullptr);
    EXPECT_TRUE(primeira->isVisible());
    // Hiding does not discard the window: opening it again has to show the same object, with
    // criadas still at 1.
    primeira->hide();
    tela->AbrirTelaConfiguracao(QStringLiteral("btnRota"));
    EXPECT_EQ(tela->TelaAberta(QStringLiteral("btnRota")), primeira);
    EXPECT_TRUE(primeira->isVisible());
    EXPECT_EQ(criadas.load(), 1);

    // A base that receives its products from another: integration configuration closed.
    EXPECT_TRUE(tela->BotaoPorTexto(QStringLiteral("Configuração Integração"))->isEnabled());
    tela->AplicarOrigemIntegracao("LOJA MATRIZ");
    EXPECT_EQ(tela->lblOrigemIntegracaoBase->text(),
              QStringLiteral("Esta Base está recebendo dados da base : LOJA MATRIZ"));
    EXPECT_FALSE(tela->BotaoPorTexto(QStringLiteral("Configuração Integração"))->isEnabled());
    // The registry is static and its factory holds a reference to the local criadas, so the entry
    // is emptied before the test returns.
    TfrmConfiguracao::DefinirTelaConfiguracao(QStringLiteral("btnRota"), {});

    // Editions.
    struct Caso {
        const char* edicao;
        const char* rotulo;
        bool geral, fiscal, comanda, rota, balanca;
    };
    // The flags follow the order geral, fiscal, comanda, rota, balanca. PM, for instance, loses
    // the general and fiscal parts but keeps Rota and the scale group, while the administration
    // group stays in all three rows.
    for (const Caso& c : {Caso{"QV", "", true, true, false, true, true}, Caso{"PM", "", false, false, false, true, true},
                          Caso{"SV", "Solvanta Simples", true, true, false, false, false}}) {
        // A new screen for each row, so that what one edition hid cannot carry over to the next.
        TfrmConfiguracao t(frmPrincipal);
        t.AplicarEdicao(c.edicao, QString::fromLatin1(c.rotulo));
        const int pagGeral = t.tbcConfiguracao->indexOf(t.rtgConfigGeral);
        EXPECT_EQ(t.tbcConfiguracao->isTabVisible(pagGeral), c.geral) << c.edicao << c.rotulo;
        // (the pages of the tab control are shown one at a time: what counts is what the rules hid)
        EXPECT_EQ(!t.rtgConfigFiscal->isHidden(), c.fiscal) << c.edicao << c.rotulo;
        EXPECT_FALSE(t.rtgConfigAdm->isHidden()) << c.edicao << c.rotulo;
        EXPECT_EQ(!t.BotaoPorTexto(QStringLiteral("Administração Comanda"))->isHidden(), c.comanda) << c.edicao << c.rotulo;
        EXPECT_EQ(!t.BotaoPorTexto(QStringLiteral("Rota"))->isHidden(), c.rota) << c.edicao << c.rotulo;
        EXPECT_EQ(!t.findChild<QGroupBox*>(QStringLiteral("grpTipoBalanca"))->isHidden(), c.balanca)
            << c.edicao << c.rotulo;
    }
}

TEST_F(ConfiguracaoJobs, SemDireitoDeAlterarNaoGrava)
{
    // The value 1 sets just the lowest byte, while the other forms get a 1 in each of the four
    // bytes.
    DefinirBuscarPermissao([](const std::string& formulario, const std::string&) -> std::int32_t {
        return formulario == "Configuracao" ? 1 : 0x01010101;   // consult only
    });
    TfrmConfiguracao somenteConsulta(frmPrincipal);
    EXPECT_FALSE(somenteConsulta.lblbtnGravar->isEnabled());
    TDmConfiguracao antes;
    ASSERT_TRUE(antes.Buscar(""));
    // The key must be absent beforehand. A save writes a value for it, so finding it still empty
    // afterwards shows that nothing was saved.
    ASSERT_TRUE(antes.ObterConfiguracao("CasasEtiqueta").empty());
    // Calls the handler directly, past the disabled button, so the refusal has to come from the
    // handler itself.
    somenteConsulta.btnGravarClick();
    TDmConfiguracao depois;
    ASSERT_TRUE(depois.Buscar(""));
    EXPECT_TRUE(depois.ObterConfiguracao("CasasEtiqueta").empty());
    EXPECT_EQ(mensagens().find("Gravação de Configuração"), std::string::npos);
    EXPECT_TRUE(tela->lblbtnGravar->isEnabled());   // opened before, by the administrator
}

} // namespace
