// Against the stand-in server: the first load on the job thread, the background read queue with
// its update rounds, pages that fail, and reads answered from the mirror while the server is down.
#include "fixture_local.h"

#include "uDMBase.h"
#include "uEspelhoLocal.h"
#include "uFilaSincronizacao.h"
#include "uLeituraEspelho.h"
#include "uLocalSyncThread.h"
#include "uTabelaLocalEspelho.h"
#include "uServidorMudo.h"

#include <QDeadlineTimer>

namespace {
// The ids also name the mirror's tables: 22 gives TabelaDef_22, which a trigger in
// PaginaQueFalhaNaoAvancaOMomento spells out by hand, and 10 gives the TabelaDef_10 of an expected
// error text. Changing an id means changing those strings.
constexpr std::int32_t kProduto = 17, kTipoCliente = 22, kMinhaEmpresa = 10, kCheque = 113;
}

class SincronizacaoTest : public LocalTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: it creates the path the server's folder is placed under,
        // and it sets config_.RefCliente to 1, which iniciarServidor then replaces with the demo
        // company's reference.
        LocalTest::SetUp();
        iniciarServidor();
    }

    // Counts straight from SQLite, so rows marked as deleted are included; a registered dataset
    // can therefore hold fewer rows than this returns. An aggregate without GROUP BY yields
    // exactly one row, hence the unchecked step.
    std::int64_t contar(std::int32_t tabela)
    {
        auto st = base_->Conexao().prepare("SELECT count(*) FROM " + qv::quoteIdentifier(NomeTabelaLocal(tabela)));
        st.step();
        return st.columnInt64(0);
    }
    // A missing row gives "<nenhuma>", which keeps it apart from a row whose description is empty.
    std::string descricao(std::int32_t tabela, std::int64_t ref)
    {
        auto st = base_->Conexao().prepare("SELECT descricao FROM " + qv::quoteIdentifier(NomeTabelaLocal(tabela)) +
                                           " WHERE referencia = ?");
        st.bind(1, ref);
        return st.step() ? st.columnText(0) : "<nenhuma>";
    }

    // One background read of `tabela` through the queue; true when its success callback ran.
    bool lerEmSegundoPlano(TDmBase& dm, TFilaSincronizacao& fila, std::int32_t tabela, const std::string& nome)
    {
        // The change key has to be appended before the read starts, because recurso is what the
        // request is built from. On a table never synchronised the text stays as it was,
        // "produto/" for example, and everything is read.
        TEspelhoLocal e(base_->Conexao());
        std::string recurso = nome + "/";
        TDateTime momento = qv::now();
        AcrescentarChaveAlteracao(dm, e, tabela, recurso, momento);
        ultimoRecurso_ = recurso;
        // Both callbacks write to these locals, so the wait asks for a finished callback and also
        // for a queue that is no longer synchronising before the method goes on.
        int sucesso = 0, erro = 0;
        IniciarLeituraEspelho(dm, *base_, fila, acesso_, 1, tabela, recurso, [&] { ++sucesso; }, [&] { ++erro; }, false,
                              true, momento);
        EXPECT_TRUE(esperar([&] { return sucesso + erro > 0 && !fila.Sincronizando(); }));
        EXPECT_EQ(fila.Pendentes(), 0u);   // served requests leave the queue
        // Exactly one success and no error: a read that ran both callbacks, or one of them twice,
        // counts as failed.
        return sucesso == 1 && erro == 0;
    }

    // Resource text of the latest lerEmSegundoPlano after the change key was dealt with; tests
    // read it to tell a full load from an update round.
    std::string ultimoRecurso_;
};

TEST_F(SincronizacaoTest, PrimeiraCargaDeVariasTabelasNoJobThread)
{
    for (int i = 1; i <= 120; ++i) inserir("produto", {{"descricao", std::string("Produto ").append(std::to_string(i))}, {"venda", i * 1.5}, {"status", "Ativo"}});
    inserir("tipocliente", {{"descricao", "Varejo"}, {"status", "Ativo"}});
    // The own-company load fails when razaoSocial and cnpjCpf are both blank, as the next test
    // shows, so the row gets a document number here.
    alterar("minhaempresa", 1, {{"cnpjCpf", "12345678000195"}});

    TDmBase dm;
    std::vector<std::int32_t> tabelas{kProduto, kTipoCliente, kMinhaEmpresa};
    std::vector<std::string> recursos{"produto/", "tipocliente/", "minhaempresa/"};
    int apos = 0;
    bool concluiu = false;
    std::vector<int> lotes;
    TLocalSyncThread* t = nullptr;
    auto trabalhador = std::make_unique<TLocalSyncThread>(
        [&](TLocalSyncThread& th) {
            // tabelas and recursos run in parallel, and the slot is the index plus one: products
            // take slot 1, which the end of the test reads back. Each table is created before its
            // load is scheduled.
            for (std::size_t i = 0; i < tabelas.size(); ++i) {
                CriarTabelaLocal(dm, *base_, tabelas[i], static_cast<int>(i + 1), "", "ultalteracao", false);
                AgendarSincronizacaoInicial(dm, *base_, th, acesso_, static_cast<int>(i + 1), tabelas[i], [&] { ++apos; },
                                            true, recursos[i]);
            }
        },
        [] { return true; }, [&] { concluiu = true; });
    t = trabalhador.get();
    t->start();
    ASSERT_TRUE(esperar([&] { return concluiu; }));
    EXPECT_TRUE(t->Erros().empty()) << t->Erros().front();
    EXPECT_EQ(apos, 3);
    EXPECT_EQ(contar(kProduto), 120);
    EXPECT_EQ(contar(kTipoCliente), 1);
    EXPECT_EQ(contar(kMinhaEmpresa), 1);
    TEspelhoLocal e(base_->Conexao());
    for (auto id : tabelas) EXPECT_TRUE(e.CacheLocalSincronizado(id)) << id;
    // The slot answers from the mirror, ordered and filled.
    qv::MemTable* slot = dm.RTabela(1, kProduto, false);
    ASSERT_EQ(slot->recordCount(), 120);
    slot->last();
    // Product i sells at i * 1.5, so 180.00 in the last row means product 120. Sorted by
    // description, "Produto 99" would come last instead, with 148.50.
    EXPECT_EQ(slot->field("venda").asCurrency(), Currency::fromDouble(180.0));
}

TEST_F(SincronizacaoTest, PrimeiraCargaDaPropriaEmpresaSemDadosFalha)
{
    TDmBase dm;
    bool concluiu = false;
    TLocalSyncThread t(
        [&](TLocalSyncThread& th) {
            CriarTabelaLocal(dm, *base_, kMinhaEmpresa, 1, "", "ultalteracao", false);
            // The server's own-company row has a name but this test removes it.
            AgendarSincronizacaoInicial(dm, *base_, th, acesso_, 1, kMinhaEmpresa, {}, true, "minhaempresa/");
        },
        [] { return true; }, [&] { concluiu = true; });
    // The blanking has to precede start(), since the job fetches the row from the server once the
    // thread runs.
    alterar("minhaempresa", 1, {{"razaoSocial", ""}, {"cnpjCpf", ""}});
    t.start();
    ASSERT_TRUE(esperar([&] { return concluiu; }));
    ASSERT_EQ(t.Erros().size(), 1u);
    // The text is made of the job name, the HTTP status and the exception type. Status 200 shows
    // that the request itself worked and that the refusal came from handling its rows.
    EXPECT_EQ(t.Erros()[0], "TabelaDef_10: HTTP 200, std::runtime_error");
}

TEST_F(SincronizacaoTest, JobThreadEntregaLotesDe50ETrataErros)
{
    for (int i = 1; i <= 120; ++i) inserir("tipocliente", {{"descricao", std::string("T").append(std::to_string(i))}});
    std::vector<int> chamadas;   // rows per call; -1 for the end call
    bool concluiu = false;
    auto job = [&](const std::string& recurso, const std::string& nome) {
        auto j = std::make_unique<TLocalSyncJob>();
        j->Nome = nome;
        j->Acesso = acesso_;
        j->Recurso = recurso;
        // The end call is recorded without looking at lote, so nothing here relies on what that
        // pointer holds when fim is true.
        j->Aplicar = [&](qv::MemTable* lote, bool fim) { chamadas.push_back(fim ? -1 : lote->recordCount()); };
        return j;
    };
    TLocalSyncThread t(
        [&](TLocalSyncThread& th) {
            th.Adicionar(job("tipocliente/", "a"));
            th.Adicionar(job("cheque/", "vazia"));       // "Sem registros!"
            th.Adicionar(job("naoexiste/", "b"));        // 404
            th.Adicionar(job("tipocliente/id=1&", "c"));
        },
        [] { return true; }, [&] { concluiu = true; });
    t.start();
    ASSERT_TRUE(esperar([&] { return concluiu; }));
    // Traced by job: "a" has 120 rows, giving 50, 50, 20 and the end call; "vazia" has no rows and
    // gives only the end call; "b" gets a 404 and calls nothing; "c" gives its single row and the
    // end call. The failure of "b" does not keep "c" from running.
    EXPECT_EQ(chamadas, (std::vector<int>{50, 50, 20, -1, -1, 1, -1}));
    ASSERT_EQ(t.Erros().size(), 1u);
    // rfind with position 0 tests for a prefix, so the exception type after the status is left
    // open.
    EXPECT_EQ(t.Erros()[0].rfind("b: HTTP 404, ", 0), 0u) << t.Erros()[0];
}

// The next batch is copied while one is written: a batch that raises, or a validity answer that
// turns false, must still leave every later batch of the answer (and its end call) unapplied.
TEST_F(SincronizacaoTest, JobThreadNaoAplicaLotesDepoisDeUmQueFalhaOuDaValidadeFalsa)
{
    // 260 rows make six batches, five of 50 and one of 10, which leaves four batches and the end
    // call to be withheld after the second.
    for (int i = 1; i <= 260; ++i) inserir("tipocliente", {{"descricao", std::string("T").append(std::to_string(i))}});
    struct Caso {
        const char* nome;
        bool falhaNoSegundo;   // else the validity answer turns false after the second batch
        std::vector<std::string> esperado;
        std::size_t erros;
        bool terminada;
    };
    // A batch is recorded before it raises, so "a:50" appears twice in both cases. A raised error
    // ends only job "a", and "b" then delivers all its batches. A false validity answer ends the
    // whole thread: "b" never starts, no error is stored and Terminated() is true.
    const Caso casos[] = {
        {"lote que falha", true, {"a:50", "a:50", "b:50", "b:50", "b:50", "b:50", "b:50", "b:10", "b:fim"}, 1, false},
        {"validade falsa", false, {"a:50", "a:50"}, 0, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::vector<std::string> chamadas;
        int lotes = 0;
        bool valido = true, concluiu = false;
        auto job = [&](const std::string& nome, bool falhar) {
            auto j = std::make_unique<TLocalSyncJob>();
            j->Nome = nome;
            j->Acesso = acesso_;
            j->Recurso = "tipocliente/";
            // nome and falhar are parameters of the job lambda and are gone once it returns, so
            // they are captured by copy; the rest is captured by reference and outlives the
            // thread.
            j->Aplicar = [&, nome, falhar](qv::MemTable* lote, bool fim) {
                chamadas.push_back(nome + ":" + (fim ? std::string("fim") : std::to_string(lote->recordCount())));
                if (fim) return;
                // The counter is shared by both jobs and skips end calls. In the first case "b"
                // therefore continues at 3 and never meets the condition, which would otherwise
                // turn valido false.
                if (++lotes == 2) {
                    if (falhar) throw std::runtime_error("lote recusado");
                    valido = false;
                }
            };
            return j;
        };
        TLocalSyncThread t(
            [&](TLocalSyncThread& th) {
                th.Adicionar(job("a", caso.falhaNoSegundo));
                th.Adicionar(job("b", false));
            },
            [&] { return valido; }, [&] { concluiu = true; });
        t.start();
        ASSERT_TRUE(esperar([&] { return concluiu; }));
        EXPECT_EQ(chamadas, caso.esperado);
        ASSERT_EQ(t.Erros().size(), caso.erros);
        if (caso.erros) {
            EXPECT_EQ(t.Erros()[0], "a: HTTP 200, std::runtime_error");
        }
        EXPECT_EQ(t.Terminated(), caso.terminada);
    }
}
TEST_F(SincronizacaoTest, JobThreadSemServidorParaNoPrimeiroJobEValidadeFalsaInterrompe)
{
    inserir("tipocliente", {{"descricao", "T"}});
    int aplicados = 0;
    bool concluiu = false;
    auto fazer = [&](const std::string& nome) {
        auto j = std::make_unique<TLocalSyncJob>();
        j->Nome = nome;
        j->Acesso = acesso_;
        j->Recurso = "tipocliente/";
        j->Aplicar = [&](qv::MemTable*, bool) { ++aplicados; };
        return j;
    };
    {
        TLocalSyncThread t([&](TLocalSyncThread& th) { th.Adicionar(fazer("x")); th.Adicionar(fazer("y")); },
                           [] { return false; }, [&] { concluiu = true; });
        t.start();
        ASSERT_TRUE(esperar([&] { return concluiu; }));
        EXPECT_EQ(aplicados, 0);       // the preparation itself was refused: no job ran
        EXPECT_TRUE(t.Terminated());
    }
    // The flag is still true from the first thread; without this reset the wait below would return
    // at once.
    concluiu = false;
    servidor_->stop();
    TLocalSyncThread t([&](TLocalSyncThread& th) { th.Adicionar(fazer("x")); th.Adicionar(fazer("y")); },
                       [] { return true; }, [&] { concluiu = true; });
    t.start();
    ASSERT_TRUE(esperar([&] { return concluiu; }));
    // One error for two jobs: with the server unreachable, "y" is not tried after "x". This
    // differs from a 404, after which the following jobs still run. Status 0 stands for no HTTP
    // answer at all.
    ASSERT_EQ(t.Erros().size(), 1u);
    EXPECT_EQ(t.Erros()[0], "x: HTTP 0, EHttpJob");
    EXPECT_EQ(aplicados, 0);
}

// A stop while a job waits for a server that took the request and stays silent: the request is
// given up at once (its connection closed), not when the reply would time out.
TEST_F(SincronizacaoTest, ParadaDuranteUmaRequisicaoSemRespostaEncerraOJob)
{
    ServidorMudo mudo;
    int aplicados = 0;
    bool concluiu = false;
    TLocalSyncThread t(
        [&](TLocalSyncThread& th) {
            auto j = std::make_unique<TLocalSyncJob>();
            j->Nome = "TabelaDef_38";
            j->Acesso = acesso_;
            j->Acesso.BaseUrl = mudo.Endereco();
            // Days: only the stop can end this request.
            j->Acesso.TempoConexaoMs = j->Acesso.TempoLeituraMs = 1'000'000'000;
            j->Recurso = "Ncm/";
            j->Aplicar = [&](qv::MemTable*, bool) { ++aplicados; };
            th.Adicionar(std::move(j));
        },
        [] { return true; }, [&] { concluiu = true; });
    t.start();
    // The stop must come only after the request has arrived; an earlier one could end the thread
    // before anything was sent, and the wait on a silent server would go untested.
    ASSERT_TRUE(esperar([&] { return mudo.RequisicoesRetidas() == 1; }));
    t.Terminar();
    // The server still holds the request, unanswered, while the job ends.
    ASSERT_TRUE(t.wait(QDeadlineTimer(qv::teste::kLimiteEsperaMs)));
    // Still one held request, so the job ended without an answer; the closed connection checked
    // next shows that the client side gave it up.
    EXPECT_EQ(mudo.RequisicoesRetidas(), 1);
    EXPECT_TRUE(esperar([&] { return mudo.ConexoesFechadas() == 1; }));
    ASSERT_TRUE(esperar([&] { return concluiu; }));
    EXPECT_EQ(aplicados, 0);
    // A requested stop leaves no entry in Erros(), unlike a server that cannot be reached.
    EXPECT_TRUE(t.Erros().empty()) << t.Erros().front();
}

TEST_F(SincronizacaoTest, LeituraEmSegundoPlanoCargaEDepoisSoAsAlteracoes)
{
    std::vector<std::int64_t> refs;
    for (int i = 1; i <= 1100; ++i) refs.push_back(inserir("produto", {{"descricao", std::string("P").append(std::to_string(i))}, {"status", "Ativo"}}));
    TDmBase dm;
    TFilaSincronizacao fila;
    CriarTabelaLocal(dm, *base_, kProduto, 1, "Descricao", "ultalteracao", false);
    ASSERT_TRUE(lerEmSegundoPlano(dm, fila, kProduto, "produto"));
    EXPECT_EQ(ultimoRecurso_, "produto/");   // never synchronised: no change key
    EXPECT_EQ(contar(kProduto), 1100);        // three pages of 500
    TEspelhoLocal e(base_->Conexao());
    const TDateTime primeiro = e.MomentoCacheLocal(kProduto);
    EXPECT_GT(primeiro, MomentoMinimo());

    // Update round: one row changed and one deleted on the server, one new.
    alterar("produto", refs[10], {{"descricao", "Mudado"}});
    // The row is only marked on the server, so the update round has to bring the mark over rather
    // than drop the row.
    servidor_->records().markDeleted(autor_, *qv::server::findTable("produto"), refs[20]);
    inserir("produto", {{"descricao", "Novo"}, {"status", "Ativo"}});
    ASSERT_TRUE(lerEmSegundoPlano(dm, fila, kProduto, "produto"));
    EXPECT_NE(ultimoRecurso_.find("&ultalteracao=" + TextoChaveAlteracao(primeiro) + "&"), std::string::npos);
    // 1100 rows plus the new one; the changed row is overwritten in place and the deleted one is
    // still counted.
    EXPECT_EQ(contar(kProduto), 1101);
    EXPECT_EQ(descricao(kProduto, refs[10]), "Mudado");
    EXPECT_GE(e.MomentoCacheLocal(kProduto), primeiro);
    // The deleted row stays in the mirror and leaves the registered dataset.
    qv::MemTable* slot = dm.RTabela(1, kProduto, false);
    LerDoEspelho(dm, 1, kProduto, {}, {});
    // Of the 1101 mirror rows the one marked as deleted is left out.
    EXPECT_EQ(slot->recordCount(), 1100);
    // Progress entries were made and ended.
    ASSERT_EQ(fila.ThreadsEmAndamento().size(), 2u);
    // One entry per read; an entry stays in the list after its read ends, with Ativo turned false.
    EXPECT_FALSE(fila.ThreadsEmAndamento()[0].Ativo);
}

TEST_F(SincronizacaoTest, PaginaQueFalhaNaoAvancaOMomento)
{
    // 700 rows make two pages, 500 and 200, so a failure on page 2 leaves a full first page
    // behind.
    for (int i = 1; i <= 700; ++i) inserir("tipocliente", {{"descricao", std::string("T").append(std::to_string(i))}});
    TDmBase dm;
    TFilaSincronizacao fila;
    CriarTabelaLocal(dm, *base_, kTipoCliente, 1, "Descricao", "ultalteracao", false);
    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::Status500;
    f.pathContains = "PaginacaoPaginaAtual=2";
    // The later reads in this test need page 2 to arrive, so they rely on the fault being used up
    // by the first read.
    servidor_->injectFault(f);
    EXPECT_FALSE(lerEmSegundoPlano(dm, fila, kTipoCliente, "tipocliente"));
    EXPECT_EQ(contar(kTipoCliente), 500);   // the first page stays
    TEspelhoLocal e(base_->Conexao());
    // Had the table counted as synchronised after one page, the next read would ask only for later
    // changes and rows 501 to 700 would never arrive.
    EXPECT_FALSE(e.CacheLocalSincronizado(kTipoCliente));

    // A page the mirror refuses half way: nothing of it is written, the error callback runs.
    base_->Conexao().execute("CREATE TRIGGER recusa BEFORE INSERT ON TabelaDef_22 WHEN NEW.referencia = 650 "
                             "BEGIN SELECT RAISE(ABORT, 'recusada'); END");
    EXPECT_FALSE(lerEmSegundoPlano(dm, fila, kTipoCliente, "tipocliente"));
    // Row 650 lies inside page 2, so the rows written before it, 501 onwards, must be rolled back
    // with it. Page 1 is written again over the same references and adds nothing to the count.
    EXPECT_EQ(contar(kTipoCliente), 500);
    EXPECT_FALSE(e.CacheLocalSincronizado(kTipoCliente));
    ASSERT_TRUE(esperar([&] { return !mensagens_->Mensagens().empty(); }));
    EXPECT_NE(mensagens_->Mensagens().back().Texto.find("recusada"), std::string::npos);

    base_->Conexao().execute("DROP TRIGGER recusa");
    EXPECT_TRUE(lerEmSegundoPlano(dm, fila, kTipoCliente, "tipocliente"));
    EXPECT_EQ(contar(kTipoCliente), 700);
    EXPECT_TRUE(e.CacheLocalSincronizado(kTipoCliente));
}

TEST_F(SincronizacaoTest, TabelaSemUltimaAlteracaoSincronizaPeloRelogio)
{
    inserir("Cheque", {{"agencia", "0001"}, {"valor", 10.0}});
    inserir("Cheque", {{"agencia", "0002"}});
    TDmBase dm;
    TFilaSincronizacao fila;
    CriarTabelaLocal(dm, *base_, kCheque, 1, "agencia", "ultalteracao", false);
    ASSERT_TRUE(lerEmSegundoPlano(dm, fila, kCheque, "Cheque"));
    EXPECT_EQ(contar(kCheque), 2);
    TEspelhoLocal e(base_->Conexao());
    // The momento that lerEmSegundoPlano takes from the clock before the request is the only time
    // this test supplies.
    EXPECT_TRUE(e.CacheLocalSincronizado(kCheque));
}

TEST_F(SincronizacaoTest, ComServidorForaAsLeiturasVemDoEspelho)
{
    inserir("tipocliente", {{"descricao", "Atacado"}, {"status", "Ativo"}});
    inserir("tipocliente", {{"descricao", "Varejo"}, {"status", "Ativo"}});
    TDmBase dm;
    TFilaSincronizacao fila;
    CriarTabelaLocal(dm, *base_, kTipoCliente, 1, "Descricao", "ultalteracao", false);
    ASSERT_TRUE(lerEmSegundoPlano(dm, fila, kTipoCliente, "tipocliente"));
    // The stop comes after a complete read, so the mirror already holds both rows.
    servidor_->stop();

    int sucesso = 0, erro = 0;
    EXPECT_TRUE(LerDoEspelho(dm, 1, kTipoCliente, [&] { ++sucesso; }, [&] { ++erro; }));
    // Checked without waiting: LerDoEspelho has run its callback by the time it returns, unlike
    // the queued reads.
    EXPECT_EQ(sucesso, 1);
    qv::MemTable* t = dm.RTabela(1, kTipoCliente, false);
    ASSERT_EQ(t->recordCount(), 2);
    t->first();
    EXPECT_EQ(t->field("descricao").asString(), "Atacado");
    // A background read now fails without touching the mirror or its moment.
    TEspelhoLocal e(base_->Conexao());
    TDateTime antes = e.MomentoCacheLocal(kTipoCliente);
    EXPECT_FALSE(lerEmSegundoPlano(dm, fila, kTipoCliente, "tipocliente"));
    EXPECT_EQ(contar(kTipoCliente), 2);
    // With the moment unchanged, the next update round still asks from the last successful read,
    // so changes made in between are not skipped.
    EXPECT_EQ(e.MomentoCacheLocal(kTipoCliente), antes);
    // An error in the success callback reaches the error callback.
    EXPECT_FALSE(LerDoEspelho(dm, 1, kTipoCliente, [] { throw std::runtime_error("x"); }, [&] { ++erro; }));
    // Only the throwing callback adds to this counter: the first LerDoEspelho succeeded, and the
    // failed background read counted in the helper's own local.
    EXPECT_EQ(erro, 1);
}
