// Messages, tasks and alerts: the records, the reads the panel sends against the stand-in, and the
// rules of what is shown where.
#include <list>
#include <set>

#include "message_routes.h"
#include "uDmMensagem.h"
#include "uJanelaTeste.h"

namespace {

TEST(Mensagem, RegrasDeExibicaoEFechamento)
{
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
        r.Referencia = 5;
        r.Tipo = c.tipo;
        r.UsuarioCriador_ref = c.criador;
        r.Usuario_ref = c.para;
        r.Status = c.status;
        EXPECT_EQ(TDmMensagem::Mostrar(r, 7, c.historico), c.mostra) << c.tipo << " " << c.status;
    }
    TClassMensagem sem;
    sem.Tipo = "Mensagem";
    sem.Usuario_ref = 7;
    EXPECT_FALSE(TDmMensagem::Mostrar(sem, 7, false));
    EXPECT_EQ(TDmMensagem::StatusAoFechar("Ativo", false), "Excluido");
    EXPECT_EQ(TDmMensagem::StatusAoFechar("Ativo", true), "Inativo");
    EXPECT_EQ(TDmMensagem::StatusAoFechar("Inativo", true), "Ativo");
    EXPECT_EQ(TDmMensagem::StatusAoFechar("Excluido", true), "Ativo");
    EXPECT_EQ(TDmMensagem::FiltroLista(7, 3), "usuario=7&limitedataprogramacao=S&excluido=false&versaodb=3");
    EXPECT_EQ(TDmMensagem::FiltroHistorico(7, 9, true, false, true),
              "usuariocriador=7&usuariofiltro=9&alerta=S&tarefa=S&paginacaopaginaatual=1&paginacaonumeroregistros=100&");
}

class MensagemServidor : public JanelaTeste {
protected:
    std::set<std::string> lidos(TDmMensagem& dm, const std::string& filtro, bool historico)
    {
        std::set<std::string> r;
        if (!dm.Buscar(filtro)) return r;
        qv::MemTable& t = dm.Tabela();
        if (!t.active()) return r;
        for (t.first(); !t.eof(); t.next()) {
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

TEST_F(MensagemServidor, ListaEHistoricoDoStandIn)
{
    iniciarAteLogin();
    entrarComoDemo();
    const std::int32_t eu = GetConfig()->RefUsuario;
    auto caixa = servidor->addUser(demo.companyRef, "caixa@loja.com", "Caixa");
    TDmMensagem dm;
    std::list<TClassMensagem> criadas;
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
    criar("Mensagem", eu, "lembrete para mim", "Ativo", 0);
    TClassMensagem& tarefa = criar("Tarefa", eu, "contar o caixa", "Ativo", 0);
    criar("Tarefa", eu, "amanhã", "Ativo", 1);
    criar("Tarefa", eu, "desligada", "Inativo", 0);
    criar("Mensagem", caixa.userRef, "para o caixa", "Ativo", 0);
    qv::server::addAlert(*servidor, demo.companyRef, eu, "alerta meu");
    qv::server::addAlert(*servidor, demo.companyRef, caixa.userRef, "alerta do caixa");

    // The live list: due today or earlier, addressed to me, active tasks only.
    EXPECT_EQ(lidos(dm, TDmMensagem::FiltroLista(eu, 0), false),
              (std::set<std::string>{"lembrete para mim", "contar o caixa", "alerta meu"}));
    // The history of what I created: the inactive task too; filtered by a user and by kinds.
    EXPECT_EQ(lidos(dm, TDmMensagem::FiltroHistorico(eu, 0, false, false, true), true),
              (std::set<std::string>{"contar o caixa", "amanhã", "desligada"}));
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
