// The base data module against the stand-in server started in-process: reads with paging,
// order and filters, writes, locks, process waits, network faults and their messages.
#include <gtest/gtest.h>

#include <memory>

#include "paths.h"
#include "server.h"
#include "uConfigG.h"
#include "uDMLog.h"
#include "uDMPrincipal.h"
#include "uDmProdutoExemplo.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoio.h"
#include "uServidorStatus.h"
#include "uTesteServidorLocal.h"
#include "limite_espera.h"

namespace {

// Runs the event loop until `pronto` or 5 s.
bool esperar(const std::function<bool()>& pronto, int limiteMs = qv::teste::kLimiteEsperaMs) { return EsperarAte(pronto, limiteMs); }

// A fault for the in-process server; the fields left out keep their defaults.
qv::server::Fault falha(qv::server::Fault::Kind kind, const std::string& metodo, const std::string& caminho, int vezes,
                        std::chrono::milliseconds atraso = {}, int status = 200, const std::string& corpo = {})
{
    qv::server::Fault f;
    f.kind = kind;
    f.method = metodo;
    f.pathContains = caminho;
    f.times = vezes;
    f.delay = atraso;
    f.status = status;
    f.body = corpo;
    return f;
}

// Gives each test its own server, client module and session, so keys, locks and injected faults do
// not carry over to the next. The TDmBase timings are static, so TearDown has to put them back.
class ServidorLocal : public ::testing::Test {
protected:
    // The server must be running before its credentials and configuration are read, and the
    // session must be filled before DefinirConfig hands its address to the modules. The 30 ms
    // interval keeps process waits short, and the ping cache is emptied because an answer about an
    // earlier test's server would be wrong here.
    void SetUp() override
    {
        AplicacaoTeste("data_tests");
        servidor = ServidorTeste(lugares.root() / "servidor");
        servidor->start();
        demo = servidor->demoCredentials();
        principal = std::make_unique<TDmPrincipal>(ConfigServidorDe(*servidor));
        PrimeiraSessao(sessao, demo);
        DefinirConfig(&sessao);
        TDmBase::IntervaloProcessoMs = 30;
        LimparCachePing();
    }
    // The global configuration pointer goes first because it points at the member sessao, then the
    // client module, then the server it talks to. The time limit is restored too, because one test
    // lowers it to 150 ms.
    void TearDown() override
    {
        DefinirConfig(nullptr);
        principal.reset();
        servidor.reset();
        TDmBase::IntervaloProcessoMs = 2000;
        TDmBase::TempoMaximoProcessoMs = 30 * 60 * 1000;
    }

    // Returns the key that Incluir wrote into the record, and checks that the module reports the
    // same one. The checks are EXPECT because gtest's ASSERT cannot be used in a function that
    // returns a value; after a failed insert the test therefore goes on with whatever key the
    // record holds.
    int incluir(TDmProdutoExemplo& dm, const std::string& descricao, double venda)
    {
        TClassProdutoExemplo p;
        p.Descricao = descricao;
        p.Venda = Currency::fromDouble(venda);
        p.Unidade = "UN";
        p.Status = "Ativo";
        EXPECT_TRUE(dm.Incluir(p)) << descricao;
        EXPECT_EQ(p.Referencia, dm.RefRetornoIncluir);
        return p.Referencia;
    }

    std::vector<std::string> textos() const
    {
        std::vector<std::string> r;
        for (const auto& m : gravador->Mensagens()) r.push_back(m.Texto);
        return r;
    }

    // Members are destroyed in reverse order, so the overridden places outlast the server that
    // keeps its data under them, and the presenter scope ends before the recorder it was built
    // from.
    qv::paths::ScopedPlacesOverride lugares;
    std::shared_ptr<TApresentadorGravador> gravador = std::make_shared<TApresentadorGravador>();
    TApresentadorNoEscopo escopo{gravador};
    std::unique_ptr<qv::server::Server> servidor;
    qv::server::Credentials demo;
    std::unique_ptr<TDmPrincipal> principal;
    TConfigG sessao;
};

// Walks the table with its own cursor, which is left at the end; a caller that wants a row
// afterwards has to position it again.
std::vector<std::string> descricoes(qv::MemTable& t)
{
    std::vector<std::string> r;
    for (t.first(); !t.eof(); t.next()) r.push_back(t.field("descricao").asString());
    return r;
}

} // namespace

TEST_F(ServidorLocal, InsertReadPagingOrderFilterUpdateDelete)
{
    TDmProdutoExemplo dm;
    // The rows go in out of alphabetical order, so the paged reads below can only match if the
    // order clause is applied.
    int martelo = incluir(dm, "Martelo", 35.9);
    incluir(dm, "Alicate", 22.0);
    incluir(dm, "Prego 50mm", 0.1);
    EXPECT_GT(martelo, 0);

    // With two rows a page, three products sorted by description give Alicate and Martelo on page
    // 1 and only Prego 50mm on page 2.
    ASSERT_TRUE(dm.Buscar("PaginacaoPaginaAtual=1&PaginacaoNumeroRegistros=2&order=descricao&"));
    EXPECT_EQ(descricoes(dm.Tabela()), (std::vector<std::string>{"Alicate", "Martelo"}));
    ASSERT_TRUE(dm.Buscar("PaginacaoPaginaAtual=2&PaginacaoNumeroRegistros=2&order=descricao&"));
    EXPECT_EQ(descricoes(dm.Tabela()), (std::vector<std::string>{"Prego 50mm"}));

    ASSERT_TRUE(dm.Buscar("id=" + std::to_string(martelo) + "&"));
    ASSERT_EQ(dm.Tabela().recordCount(), 1);
    EXPECT_EQ(dm.Tabela().field("venda").asCurrency(), Currency::fromDouble(35.9));
    EXPECT_EQ(dm.Tabela().field("unidade").asString(), "UN");

    TClassProdutoExemplo alterado;
    alterado.Referencia = martelo;
    alterado.Descricao = "Martelo de unha";
    alterado.Venda = Currency::fromDouble(39.5);
    alterado.Unidade = "UN";
    EXPECT_TRUE(dm.Alterar(alterado));
    ASSERT_TRUE(dm.Buscar("id=" + std::to_string(martelo) + "&"));
    EXPECT_EQ(dm.Tabela().field("descricao").asString(), "Martelo de unha");

    EXPECT_TRUE(dm.Excluir(martelo));
    // Gone: "Sem registros!" is a success that leaves one blank row being inserted.
    ASSERT_TRUE(dm.Buscar("id=" + std::to_string(martelo) + "&"));
    EXPECT_EQ(dm.Tabela().state(), qv::MemTable::State::Insert);
    // The blank row is not posted yet, so it does not count as a record.
    EXPECT_EQ(dm.Tabela().recordCount(), 0);
    EXPECT_TRUE(textos().empty());
}

TEST_F(ServidorLocal, AsynchronousReadAndAFreedModuleGetsNoCallback)
{
    TDmProdutoExemplo dm;
    incluir(dm, "Serrote", 49.9);
    int sucessos = 0, erros = 0;
    // With a success callback the call returns false although the read goes well; the outcome
    // comes through the callbacks, and watching the sum of both ends the wait early on an error.
    EXPECT_FALSE(dm.Buscar("", [&] { ++sucessos; }, [&] { ++erros; }));
    ASSERT_TRUE(esperar([&] { return sucessos + erros > 0; }));
    EXPECT_EQ(sucessos, 1);
    EXPECT_EQ(descricoes(dm.Tabela()), (std::vector<std::string>{"Serrote"}));

    servidor->injectFault(falha(qv::server::Fault::Kind::Delay, "GET", "Produto", 1, std::chrono::milliseconds(300)));
    int chamadas = 0;
    {
        // The module dies at the end of the block, well before its delayed answer. The counter
        // lives outside, and both callbacks raise it, so a late call of either kind shows up.
        auto efemero = std::make_unique<TDmProdutoExemplo>();
        efemero->Buscar("", [&] { ++chamadas; }, [&] { ++chamadas; });
    }
    esperar([] { return false; }, 700);  // past the delayed answer
    EXPECT_EQ(chamadas, 0);
}

TEST_F(ServidorLocal, LockTakenAndRefused)
{
    TDmProdutoExemplo dm;
    int ref = incluir(dm, "Furadeira", 250.0);
    EXPECT_TRUE(dm.BloquearRegistro("Produto", ref, false));

    qv::server::Credentials outro = servidor->addUser(demo.companyRef, "outro@exemplo.com.br");
    // dm reads the session through the pointer set in SetUp, so replacing token and user here
    // makes the same module act as the second user.
    sessao.Token = outro.token;
    sessao.RefUsuario = outro.userRef;
    EXPECT_FALSE(dm.BloquearRegistro("Produto", ref, true));
    EXPECT_FALSE(dm.Excluir(ref));  // the lock check refuses; no DELETE
    auto t = textos();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0], "Registro sendo alterado por outro usuário. Acesso não permitido. .");

    // The release is made as the first user, who holds the lock; after it, the request that was
    // refused above succeeds for the second user.
    sessao.Token = demo.token;
    sessao.RefUsuario = demo.userRef;
    EXPECT_TRUE(dm.LiberarRegistro("Produto", ref, true));
    sessao.Token = outro.token;
    sessao.RefUsuario = outro.userRef;
    EXPECT_TRUE(dm.BloquearRegistro("Produto", ref, true));
}

TEST_F(ServidorLocal, ProcessWaitToTheEndAndToErro)
{
    TDmProdutoExemplo dm;
    servidor->runWritesAsProcess("Produto", {3, std::chrono::milliseconds(20), ""});
    int ref = incluir(dm, "Parafusadeira", 199.0);
    ASSERT_TRUE(dm.Buscar("id=" + std::to_string(ref) + "&"));
    EXPECT_EQ(dm.Tabela().field("descricao").asString(), "Parafusadeira");

    // In the background too, the key is the process's result, not its number.
    int a = incluir(dm, "Lixa", 2.0);
    // Incluir01 is given the address of p and Referencia is filled in when the process ends, so p
    // must live until fim is set. Both callbacks set it, which lets a failure end the wait and be
    // caught by the key check.
    TClassProdutoExemplo p;
    p.Descricao = "Trena";
    bool fim = false;
    dm.Incluir01(1, "Produto", "Produto", &p, [&] { fim = true; }, [&] { fim = true; });
    ASSERT_TRUE(esperar([&] { return fim; }));
    // Nobody else writes to this server, so the key after Lixa's is the next number: if a is 2,
    // Trena gets 3.
    EXPECT_EQ(p.Referencia, a + 1);
    ASSERT_TRUE(dm.Buscar("id=" + std::to_string(p.Referencia) + "&"));
    EXPECT_EQ(dm.Tabela().field("descricao").asString(), "Trena");

    // The third value is what the process ends with: empty lets the insert succeed, while the ERRO
    // text makes Incluir return false with a general message instead of the server's own words.
    servidor->runWritesAsProcess("Produto", {2, std::chrono::milliseconds(20), "ERRO: produto duplicado"});
    TClassProdutoExemplo q;
    q.Descricao = "Duplicado";
    EXPECT_FALSE(dm.Incluir(q));
    EXPECT_EQ(textos().back(), "Erro ao Incluir Registro. ");

    // A process that never ends stops at the time limit with its own message.
    servidor->runWritesAsProcess("Produto", {1000, std::chrono::milliseconds(1000), ""});
    TDmBase::TempoMaximoProcessoMs = 150;
    EXPECT_FALSE(dm.Incluir(q));
    EXPECT_NE(textos().back().find("tempo limite"), std::string::npos);
}

TEST_F(ServidorLocal, NetworkFaultsAndTheirMessages)
{
    using K = qv::server::Fault::Kind;
    // The client waits 2 s: an answer that comes at all comes well within it, however loaded the
    // machine; a delayed one comes only when the server stops (a minute is never reached).
    for (auto* c : {principal->RCAdm, principal->RCRel, principal->RCInt, principal->RCCnf}) {
        c->TempoConexao = 2000;
        c->TempoLeitura = 2000;
    }
    const auto atrasado = std::chrono::minutes(1);
    TDmProdutoExemplo dm;
    incluir(dm, "Chave inglesa", 30.0);
    // The count passed to falha shows the retry: one dropped connection uses up the fault and the
    // second attempt succeeds, while two defeat both attempts.
    struct Caso {
        const char* nome;
        qv::server::Fault falha;
        const char* mensagem;  // empty: the read succeeds without a message
    } casos[] = {
        {"time-out", falha(K::Delay, "GET", "Produto", 1, atrasado),
         "Registros não atualizados!! Click em \"Buscar\" (Desktop) para visualizar o registro. Consulta (SemLinkDireto)."},
        {"dropped once: retried", falha(K::DropConnection, "GET", "Produto", 1), ""},
        {"dropped twice", falha(K::DropConnection, "GET", "Produto", 2),
         "Opa!! O servidor não respondeu. Verifique a internet deste computador e se o servidor está no ar, e tente de "
         "novo. Consulta (SemLinkDireto)(04)."},
        {"status 500", falha(K::Status500, "GET", "Produto", 2),
         "O servidor respondeu com um erro: Falha simulada do servidor. Tente de novo; se o erro continuar, fale com o "
         "suporte. Consulta : Retorno Erro!(03)."},
        {"not JSON", falha(K::Answer, "GET", "Produto", 2, {}, 200, "<html>gateway</html>"),
         "O servidor respondeu com um erro: resposta que não é do sistema (HTTP 200). Tente de novo; se o erro "
         "continuar, fale com o suporte. Consulta : Retorno Erro!(03)."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        gravador->Limpar();
        servidor->clearFaults();
        servidor->injectFault(c.falha);
        if (*c.mensagem == 0) {
            EXPECT_TRUE(dm.Buscar(""));
            EXPECT_TRUE(textos().empty());
            continue;
        }
        // A failed read both shows its message and throws, and the message must appear exactly
        // once.
        EXPECT_THROW(dm.Buscar(""), ERestConsulta);
        ASSERT_EQ(textos().size(), 1u);
        EXPECT_EQ(textos()[0], c.mensagem);
    }

    // Writes differ from reads in two ways: Incluir returns false instead of throwing, and a
    // single dropped connection is enough to fail, with no second attempt that could insert the
    // row twice.
    struct CasoEscrita {
        qv::server::Fault falha;
        const char* mensagem;
    } escritas[] = {
        {falha(K::Delay, "PUT", "Produto", 1, atrasado),
         "Resposta do servidor Perdida!! Click em \"Buscar\" (Desktop) para visualizar o registro. Inclusão."},
        {falha(K::DropConnection, "PUT", "Produto", 1), "Opa!! O servidor não respondeu. Verifique a internet deste computador e se o servidor está no ar, e tente de novo. Inclusão(15)."},
        {falha(K::Status500, "PUT", "Produto", 1), "Erro ao Incluir Registro. "},
    };
    for (const auto& c : escritas) {
        gravador->Limpar();
        servidor->clearFaults();
        servidor->injectFault(c.falha);
        TClassProdutoExemplo p;
        p.Descricao = "Falha";
        EXPECT_FALSE(dm.Incluir(p));
        ASSERT_EQ(textos().size(), 1u);
        EXPECT_EQ(textos()[0], c.mensagem);
    }
}

TEST_F(ServidorLocal, PingAndLogReads)
{
    EXPECT_TRUE(ServidorOnline(demo.companyRef, true));
    TServidorStatusResultado r;
    VerificarServidor(0, false, r);
    EXPECT_FALSE(r.Online);
    EXPECT_EQ(r.Mensagem, "RefCliente nao informado para verificar o servidor.");
    // The communication test of the login screen uses the same check.
    EXPECT_TRUE(TFuncoesApoio::TesteComunicacao().AcessoOk);
    // Credentials the server refuses (a user deleted, a password changed): the server answers,
    // and says why, so that nobody goes on from the local copy.
    TServidorStatusResultado recusado;
    VerificarStatusServidor(demo.companyRef, "", demo.companyDatabase, recusado, true, "token-que-terminou");
    EXPECT_TRUE(recusado.Online);
    EXPECT_TRUE(recusado.CredenciaisRecusadas);
    EXPECT_NE(recusado.Mensagem.find("Entre de novo no sistema"), std::string::npos) << recusado.Mensagem;
    // r still holds the refusal of reference 0, so this also shows that a good answer clears the
    // old message.
    VerificarStatusServidor(demo.companyRef, "", demo.companyDatabase, r, true, demo.token);
    EXPECT_TRUE(r.Online);
    EXPECT_FALSE(r.CredenciaisRecusadas);
    EXPECT_TRUE(r.Mensagem.empty()) << r.Mensagem;

    TDmProdutoExemplo dm;
    int ref = incluir(dm, "Esquadro", 15.0);
    TDmLog log;
    ASSERT_TRUE(log.Buscar("id=" + std::to_string(ref) + "&tabela=Produto"));
    qv::MemTable* linhas = log.RTabela(1, 29, true);
    EXPECT_GE(linhas->recordCount(), 1);
}
