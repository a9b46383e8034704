// Messages, tasks and alerts: the records, the reads the panel sends against the stand-in, and the
// rules of what is shown where.
#include <QTest>

#include <fstream>
#include <list>
#include <set>

#include "message_routes.h"
#include "uDmMensagem.h"
#include "uListaMensagens.h"
#include "uPainelMensagens.h"
#include "table_info.h"
#include <nlohmann/json.hpp>
#include "uJanelaTeste.h"
#include "limite_espera.h"

namespace {

// Calls only static members of TDmMensagem on records filled by hand, so no window or server is
// needed. User 7 is the one looking throughout.
TEST(Mensagem, RegrasDeExibicaoEFechamento)
{
    // The live list goes by the addressee and the history by the creator. A task from 7 to 8 shows
    // in 7's history even when "Inativo", while an active task from 8 to 7 stays out of it. An
    // alert has creator 0 and shows only to the user it is addressed to.
    struct Caso {
        const char* tipo;
        int criador, para;
        const char* status;
        bool historico, mostra;
    } casos[] = {{"Alerta", 0, 7, "Ativo", false, true},     {"Alerta", 0, 8, "Ativo", false, false},
                 {"Mensagem", 8, 7, "Ativo", false, true},   {"Tarefa", 8, 7, "Ativa", false, true},
                 {"Tarefa", 8, 7, "Inativo", false, false},  {"Tarefa", 7, 8, "Inativo", true, true},
                 {"Tarefa", 8, 7, "Ativo", true, false}};
    for (const Caso& c : casos) {
        TClassMensagem r;
        // Set in every case, because a record that leaves it unset is expected to be hidden, as
        // checked after the loop.
        r.Referencia = 5;
        r.Tipo = c.tipo;
        r.UsuarioCriador_ref = c.criador;
        r.Usuario_ref = c.para;
        r.Status = c.status;
        EXPECT_EQ(TDmMensagem::Mostrar(r, 7, c.historico), c.mostra) << c.tipo << " " << c.status;
    }
    // Addressed to the viewer, but with reference, creator and status left at their defaults: the
    // right addressee alone is not enough to be shown.
    TClassMensagem sem;
    sem.Tipo = "Mensagem";
    sem.Usuario_ref = 7;
    EXPECT_FALSE(TDmMensagem::Mostrar(sem, 7, false));
    // Closing from the live list (false) gives "Excluido". From the history (true) it works as a
    // switch: "Ativo" becomes "Inativo", and both "Inativo" and "Excluido" go back to "Ativo".
    EXPECT_EQ(TDmMensagem::StatusAoFechar("Ativo", false), "Excluido");
    EXPECT_EQ(TDmMensagem::StatusAoFechar("Ativo", true), "Inativo");
    EXPECT_EQ(TDmMensagem::StatusAoFechar("Inativo", true), "Ativo");
    EXPECT_EQ(TDmMensagem::StatusAoFechar("Excluido", true), "Ativo");
    // The text is compared whole, so key names, their order and the separators are all fixed here.
    // The second argument ends up in versaodb.
    EXPECT_EQ(TDmMensagem::FiltroLista(7, 3), "usuario=7&limitedataprogramacao=S&excluido=false&versaodb=3");
    // The three flags stand for alerts, messages and tasks in that order. A false one leaves its
    // key out instead of sending "N", so (true, false, true) yields alerta=S and tarefa=S with no
    // mensagem key. The history asks for page 1 of 100 rows.
    EXPECT_EQ(TDmMensagem::FiltroHistorico(7, 9, true, false, true),
              "usuariocriador=7&usuariofiltro=9&alerta=S&tarefa=S&paginacaopaginaatual=1&paginacaonumeroregistros=100&");
}

// What each item's button says and shows, by kind, list and state.
TEST(Mensagem, BotaoDoItem)
{
    // Only a repeating task in the history gets the on/off button: "Desabilitar" while "Ativo",
    // "Habilitar" while "Inativo". A task in the live list, or one without repetition, says
    // "Tarefa Executada". The caption is filled in even where botao is false, so Botao must be
    // consulted before drawing or clicking.
    struct Caso {
        const char* tipo;
        bool historico;
        const char* repeticao;
        const char* status;
        const char* legenda;
        const char* cor;
        bool botao;
    } casos[] = {
        {"Alerta", false, "", "Ativo", "Fechar", "verde", true},
        {"Alerta", true, "", "Ativo", "Fechar", "verde", false},
        {"Mensagem", false, "", "Ativo", "Fechar", "verde", true},
        {"Mensagem", true, "", "Ativo", "Fechar", "verde", false},
        {"Tarefa", false, "Semanalmente", "Ativo", "Tarefa Executada", "verde", true},
        {"Tarefa", true, "Sem Repetição", "Ativo", "Tarefa Executada", "verde", true},
        {"Tarefa", true, "Semanalmente", "Ativo", "Desabilitar", "vermelho", true},
        {"Tarefa", true, "Mensalmente", "Inativo", "Habilitar", "laranja", true},
        {"Tarefa", true, "", "Excluido", "Tarefa Executada", "verde", false},
    };
    for (const Caso& c : casos) {
        TClassMensagem m;
        m.Tipo = c.tipo;
        m.UsuarioCriador_ref = 3;
        m.Usuario_ref = 7;
        m.Tarefa = "contar o caixa";
        m.Repeticao = c.repeticao;
        m.Status = c.status;
        // The addressee's name comes before the creator's in the arguments, the reverse of the
        // order shown: "Caixa", "Gerente" becomes "3:Gerente >> 7:Caixa".
        const TItemMensagem it = DescreverMensagem(m, c.historico, "Caixa", "Gerente");
        // Names the failing row in the output, since kind alone repeats across the table.
        const std::string onde = std::string(c.tipo) + " " + c.repeticao + " " + c.status;
        EXPECT_EQ(it.Titulo.toStdString(), c.tipo) << onde;
        EXPECT_EQ(it.Legenda.toStdString(), c.legenda) << onde;
        EXPECT_EQ(it.Cor.toStdString(), c.cor) << onde;
        EXPECT_EQ(it.Botao, c.botao) << onde;
        EXPECT_EQ(it.Texto.toStdString(), "contar o caixa");
        // An alert has no sender to name, so its user line must be empty.
        EXPECT_EQ(it.Usuarios.toStdString(), std::string(c.tipo) == "Alerta" ? "" : "3:Gerente >> 7:Caixa") << onde;
    }
    {
        // Names are shown as they are, placeholders and all.
        TClassMensagem m;
        m.Tipo = "Mensagem";
        m.UsuarioCriador_ref = 3;
        m.Usuario_ref = 7;
        // Chained QString::arg calls would take "%3" or "%4" inside an already inserted name for a
        // marker and replace it. The names must therefore be put in without being scanned again.
        EXPECT_EQ(DescreverMensagem(m, true, "Caixa %3", "Ger%4ente").Usuarios.toStdString(),
                  "3:Ger%4ente >> 7:Caixa %3");
    }
    // The item keeps the record it was made from (what the button's click sends).
    TClassMensagem m;
    // The values differ from field to field, so a swapped or dropped one is noticed. Dates count
    // days with the time as a fraction; 46000.5 is exact in binary, which lets the doubles be
    // compared with EXPECT_EQ.
    m.Referencia = 42;
    m.Tipo = "Tarefa";
    m.DataCriacao = 46000.5;
    m.DataProgramacao = 46001;
    m.UsuarioCriador_ref = 3;
    m.Usuario_ref = 7;
    m.Tarefa = "conferir validade";
    m.Repeticao = "Semanalmente";
    m.Status = "Inativo";
    QListWidget lista;
    // The list takes ownership of the item and deletes it.
    lista.addItem(TDelegateMensagem::CriarItem(m, true, "Caixa", "Gerente"));
    TClassMensagem lido;
    // Reads back through the model index, the same way a click on the row reaches the record.
    TDelegateMensagem::Registro(lista.model()->index(0, 0), lido);
    EXPECT_EQ(lido.Referencia, 42);
    EXPECT_EQ(lido.Tipo, "Tarefa");
    EXPECT_EQ(lido.DataCriacao, 46000.5);
    EXPECT_EQ(lido.DataProgramacao, 46001);
    EXPECT_EQ(lido.UsuarioCriador_ref, 3);
    EXPECT_EQ(lido.Usuario_ref, 7);
    EXPECT_EQ(lido.Tarefa, "conferir validade");
    EXPECT_EQ(lido.Repeticao, "Semanalmente");
    EXPECT_EQ(lido.Status, "Inativo");
}

// Adds to the window fixture a way to read messages as the user would see them.
class MensagemServidor : public JanelaTeste {
protected:
    // Runs the query and then passes each row through Mostrar, so a text is returned only if both
    // the server's filter and the client's rule let it through. A failed search or an inactive
    // table gives an empty set. Being a set, it ignores row order and merges rows with equal text,
    // so the tests give each record its own.
    std::set<std::string> lidos(TDmMensagem& dm, const std::string& filtro, bool historico)
    {
        std::set<std::string> r;
        if (!dm.Buscar(filtro)) return r;
        qv::MemTable& t = dm.Tabela();
        if (!t.active()) return r;
        for (t.first(); !t.eof(); t.next()) {
            // A fresh record for each row, so nothing carries over from the previous one. Only the
            // fields the display rule is tested with are filled.
            TClassMensagem m;
            m.Referencia = static_cast<std::int32_t>(t.field("referencia").asInteger());
            m.Tipo = t.field("tipo").asString();
            m.UsuarioCriador_ref = static_cast<std::int32_t>(t.field("usuarioCriador_ref").asInteger());
            m.Usuario_ref = static_cast<std::int32_t>(t.field("usuario_ref").asInteger());
            m.Status = t.field("status").asString();
            if (TDmMensagem::Mostrar(m, GetConfig()->RefUsuario, historico)) r.insert(t.field("tarefa").asString());
        }
        return r;
    }
};

// Creates records through the data module, then reads them back with the same filters the lists
// use.
TEST_F(MensagemServidor, ListaEHistoricoDoStandIn)
{
    iniciarAteLogin();
    entrarComoDemo();
    const std::int32_t eu = GetConfig()->RefUsuario;
    auto caixa = servidor->addUser(demo.companyRef, "caixa@loja.com", "Caixa");
    TDmMensagem dm;
    // A list, not a vector: criar hands out references to its elements, and `tarefa` is still used
    // after further insertions, which could move a vector's contents.
    std::list<TClassMensagem> criadas;
    // `dias` shifts the due date from now: 0 is due today, 1 tomorrow. The creator is always the
    // logged-in user.
    auto criar = [&](const char* tipo, std::int32_t para, const char* texto, const char* status, int dias) -> TClassMensagem& {
        TClassMensagem& m = criadas.emplace_back();
        m.Tipo = tipo;
        m.DataCriacao = qv::now();
        m.DataProgramacao = qv::now() + dias;
        m.UsuarioCriador_ref = eu;
        m.Usuario_ref = para;
        m.Tarefa = texto;
        m.Repeticao = std::string(tipo) == "Tarefa" ? "Semanalmente" : "";
        m.Status = status;
        EXPECT_TRUE(dm.Incluir(m)) << mensagens();
        return m;
    };
    // Each record tests one reason to be left out of the live list: "amanhã" is not due yet,
    // "desligada" is inactive and "para o caixa" is for someone else. The two without such a
    // reason must appear.
    criar("Mensagem", eu, "lembrete para mim", "Ativo", 0);
    TClassMensagem& tarefa = criar("Tarefa", eu, "contar o caixa", "Ativo", 0);
    criar("Tarefa", eu, "amanhã", "Ativo", 1);
    criar("Tarefa", eu, "desligada", "Inativo", 0);
    criar("Mensagem", caixa.userRef, "para o caixa", "Ativo", 0);
    // Alerts are placed directly on the server, since they do not come from a user's form.
    qv::server::addAlert(*servidor, demo.companyRef, eu, "alerta meu");
    qv::server::addAlert(*servidor, demo.companyRef, caixa.userRef, "alerta do caixa");

    // The live list: due today or earlier, addressed to me, active tasks only.
    EXPECT_EQ(lidos(dm, TDmMensagem::FiltroLista(eu, 0), false),
              (std::set<std::string>{"lembrete para mim", "contar o caixa", "alerta meu"}));
    // The history of what I created: the inactive task too; filtered by a user and by kinds.
    EXPECT_EQ(lidos(dm, TDmMensagem::FiltroHistorico(eu, 0, false, false, true), true),
              (std::set<std::string>{"contar o caixa", "amanhã", "desligada"}));
    // With a user given and only the message flag on, "lembrete para mim" drops out by its
    // addressee and the tasks by their kind.
    EXPECT_EQ(lidos(dm, TDmMensagem::FiltroHistorico(eu, caixa.userRef, false, true, false), true),
              (std::set<std::string>{"para o caixa"}));

    // Closing from the live list: gone at the next read.
    tarefa.Status = TDmMensagem::StatusAoFechar(tarefa.Status, false);
    EXPECT_TRUE(dm.Alterar(tarefa)) << mensagens();
    EXPECT_EQ(lidos(dm, TDmMensagem::FiltroLista(eu, 0), false).count("contar o caixa"), 0u);
    // An unknown key is refused by the stand-in.
    EXPECT_ANY_THROW(dm.Buscar("chaveinventada=1&"));
}

} // namespace

namespace {

// The steps build on each other: each poll starts from the list and bell state the previous one
// left, so their order matters.
TEST_F(MensagemServidor, PainelDaJanelaPrincipal)
{
    iniciarAteLogin();
    entrarComoDemo();
    TPainelMensagens* p = frmPrincipal->PainelMensagens;
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->TimerMensagem->isActive());   // online: the poll runs
    const std::int32_t eu = GetConfig()->RefUsuario;
    auto caixa = servidor->addUser(demo.companyRef, "caixa@loja.com", "Caixa");
    // Records written under this author count as made by the other user, as a message arriving
    // from elsewhere would.
    qv::server::Author outro;
    outro.company = demo.companyRef;
    outro.user = caixa.userRef;
    const auto* tabela = qv::server::findTable("Mensagem");
    const std::string hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString() + "T08:00:00.000";
    const std::int64_t msg = servidor->records().insert(
        outro, *tabela,
        {{"tipo", "Mensagem"}, {"dataCriacao", hoje}, {"dataProgramacao", hoje}, {"usuarioCriador_ref", caixa.userRef},
         {"usuario_ref", eu}, {"tarefa", "oi"}, {"status", "Ativo"}});
    qv::server::addAlert(*servidor, demo.companyRef, eu, "estoque baixo");
    qv::server::addAlert(*servidor, demo.companyRef, caixa.userRef, "não é meu");

    // The bell's sound file is there: the ring plays it (recorded instead of heard).
    std::filesystem::create_directories(TFuncoesApoio::PastaUsuario() / "som");
    { std::ofstream(TFuncoesApoio::PastaUsuario() / "som" / "sino.wav") << "RIFF"; }
    // Filled in place of playback, so its size counts the rings over the whole test.
    std::vector<std::string> tocados;
    p->TocarSom = [&](const std::string& arquivo) { tocados.push_back(arquivo); };
    // Fires the poll by hand instead of waiting out the interval. The handler leaves the timer
    // stopped while the answer is pending, and the timer running again is the sign that the answer
    // was handled, so lists may be checked only after this returns.
    auto sondar = [&] {
        p->TimerMensagemTimer();
        EXPECT_FALSE(p->TimerMensagem->isActive());   // one poll at a time
        EXPECT_TRUE(EsperarAte([&] { return p->TimerMensagem->isActive(); }, qv::teste::kLimiteEsperaMs));
    };
    sondar();
    // The message and my alert; the other user's alert must not be counted.
    EXPECT_EQ(p->lbMensagem->count(), 2) << mensagens();
    EXPECT_EQ(p->lblCilMensagem->text().toStdString(), "2");
    EXPECT_EQ(Tag(p->btnMensagem), 1);   // new items: the bell swings
    EXPECT_EQ(tocados.size(), 1u);
    // Waits for the swing to end. Otherwise a leftover 1 would fail the next check, which expects
    // the second poll to start no swing.
    ASSERT_TRUE(EsperarAte([&] { return Tag(p->btnMensagem) == 0; }, qv::teste::kLimiteEsperaMs));
    // The same answer again: nothing added, no ring.
    sondar();
    EXPECT_EQ(p->lbMensagem->count(), 2);
    EXPECT_EQ(Tag(p->btnMensagem), 0);
    EXPECT_EQ(tocados.size(), 1u);

    // A message closed elsewhere leaves the list at the next poll.
    servidor->records().update(outro, *tabela, msg, {{"status", "Excluido"}});
    sondar();
    ASSERT_EQ(p->lbMensagem->count(), 1);
    // The item's button, clicked with the mouse where it is drawn (the panel open).
    p->btnMensagemClick();
    // Lets the opened panel be laid out, because the button's position is computed from the row's
    // real geometry.
    QApplication::processEvents();
    // Returns false when the delegate is another type, the item has no button, or the button's
    // centre lies outside the visible area. A true result means the click was really delivered, so
    // a list that stays the same is then the panel's decision.
    auto clicarBotao = [](QListWidget* lista, int linha) {
        auto* d = qobject_cast<TDelegateMensagem*>(lista->itemDelegate());
        if (!d) return false;
        const QModelIndex idx = lista->model()->index(linha, 0);
        const QRect b = d->RetanguloBotao(lista->visualRect(idx), idx);
        if (b.isEmpty() || !lista->viewport()->rect().contains(b.center())) return false;
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, b.center());
        return true;
    };
    EXPECT_EQ(TDelegateMensagem::Item(p->lbMensagem->model()->index(0, 0)).Legenda.toStdString(), "Fechar");
    // A dismissal while a poll runs does nothing; otherwise the alert is closed on the server.
    p->TimerMensagem->stop();
    // A stopped timer is how the panel knows a poll is under way, so stopping it by hand recreates
    // that state. The click arrives and the row must stay.
    ASSERT_TRUE(clicarBotao(p->lbMensagem, 0));
    EXPECT_EQ(p->lbMensagem->count(), 1);
    p->TimerMensagem->start();
    ASSERT_TRUE(clicarBotao(p->lbMensagem, 0));
    EXPECT_EQ(p->lbMensagem->count(), 0) << mensagens();
    EXPECT_TRUE(p->lblCilMensagem->isHidden());
    EXPECT_TRUE(p->TimerMensagem->isActive());

    // A repeating task of mine switched off: not in the live list, in my history with "Habilitar".
    p->InserirTarefa();
    p->cbxMensagemTarefaInserirRepeticao->setCurrentIndex(2);   // "Semanalmente"
    p->memMensagemTarefaInserirTarefa->setPlainText(QStringLiteral("conferir validade"));
    p->GravarTarefa();
    EXPECT_TRUE(p->lblInserirTarefa->isEnabled());
    // Saving through the form gives the test no reference, so the row is found by its text and
    // then switched off directly on the server.
    for (const std::string& s : servidor->records().read(demo.companyRef, *tabela, {})) {
        auto j = nlohmann::json::parse(s);
        if (j.value("tarefa", "") == "conferir validade")
            servidor->records().update(outro, *tabela, j.value("referencia", 0), {{"status", "Inativo"}});
    }
    sondar();
    EXPECT_EQ(p->lbMensagem->count(), 0);
    p->AbrirHistorico();
    ASSERT_TRUE(EsperarAte([&] { return p->lbHistorico->count() > 0; }, qv::teste::kLimiteEsperaMs)) << mensagens();
    const TItemMensagem tarefa = TDelegateMensagem::Item(p->lbHistorico->model()->index(0, 0));
    EXPECT_EQ(tarefa.Titulo.toStdString(), "Tarefa");
    EXPECT_EQ(tarefa.Legenda.toStdString(), "Habilitar");
    EXPECT_TRUE(tarefa.Botao);
    QApplication::processEvents();
    const std::filesystem::path pasta = QUORVEL_ARTIFACTS;
    std::error_code ec;
    std::filesystem::create_directories(pasta, ec);
    // The picture is only kept for viewing: neither the folder's error code nor the result of save
    // is checked, so a failure there does not fail the test.
    frmPrincipal->grab().save(QString::fromStdString((pasta / "quorvel_mensagens.png").lexically_normal().string()));
}

// A message reaches someone: an empty one, or one to "0:Não Definido", is not sent and the form
// stays open saying what is missing; a task needs its text.
TEST_F(MensagemServidor, MensagemVaziaOuSemDestinatarioNaoSai)
{
    iniciarAteLogin();
    entrarComoDemo();
    TPainelMensagens* p = frmPrincipal->PainelMensagens;
    ASSERT_NE(p, nullptr);
    const auto* tabela = qv::server::findTable("Mensagem");
    // Asks the server's records each time, so a form that merely looks sent or refused cannot
    // pass.
    auto gravadas = [&] { return servidor->records().read(demo.companyRef, *tabela, {}).size(); };
    auto caixa = servidor->addUser(demo.companyRef, "caixa@loja.com", "Caixa");
    // The user was created after login, so the entry is added by hand in the "reference:name"
    // form. It goes last, which is where the cases look for it.
    p->cbxMensagemInserirUsuario->addItem(QStringLiteral("%1:Caixa").arg(caixa.userRef));
    // A text of blanks and line breaks counts as empty. The missing text is reported even with a
    // valid addressee, and the missing addressee even with a valid text.
    struct Caso {
        const char* texto;
        bool paraOCaixa;
        const char* aviso;   // empty: sent
    } casos[] = {
        {"", true, "Escreva a mensagem antes de enviá-la."},
        {"  \n ", true, "Escreva a mensagem antes de enviá-la."},
        {"oi", false, "Escolha o usuário que receberá a mensagem."},
        {"oi", true, ""},
    };
    for (const Caso& c : casos) {
        // The recorder accumulates, and the exact comparison below needs this case's messages
        // alone.
        gravador->Limpar();
        const auto antes = gravadas();
        p->EnviarMensagemForm();
        p->cbxMensagemInserirUsuario->setCurrentIndex(c.paraOCaixa ? p->cbxMensagemInserirUsuario->count() - 1 : 0);
        // Confirms the selection took effect. If opening the form had left a single entry, count -
        // 1 would be 0 and the case would silently test the undefined user.
        ASSERT_EQ(p->cbxMensagemInserirUsuario->currentIndex() == 0, !c.paraOCaixa);
        p->memMensagemInserirTarefa->setPlainText(QString::fromUtf8(c.texto));
        p->EnviarMensagem();
        if (*c.aviso) {
            EXPECT_EQ(gravadas(), antes) << c.texto;
            // Each recorded message is followed by " | ", so equality also proves that just one
            // was shown.
            EXPECT_EQ(mensagens(), std::string(c.aviso) + " | ") << c.texto;
            EXPECT_FALSE(p->rtgMensagemInserir->isHidden()) << c.texto;
            // A refused form stays open, so it is closed here to give the next case a hidden one
            // to open.
            p->rtgMensagemInserir->hide();
        } else {
            EXPECT_EQ(gravadas(), antes + 1) << mensagens();
            EXPECT_TRUE(p->rtgMensagemInserir->isHidden());
        }
    }
    gravador->Limpar();
    const auto antes = gravadas();
    p->InserirTarefa();
    p->GravarTarefa();
    EXPECT_EQ(gravadas(), antes);
    // No text was typed into the task form, so it must be refused in the same way, with its own
    // wording.
    EXPECT_EQ(mensagens(), "Escreva a tarefa antes de gravá-la. | ");
}

} // namespace
