// The local base as the data modules reach it: TDmBase and TDmPrincipal against the stand-in
// server, with the local base installed the way the programs install it.
#include "fixture_local.h"

#include <functional>
#include <utility>

#include <QCoreApplication>

#include "paths.h"
#include "record_store.h"
#include "uBaseLocalHook.h"
#include "uDMBase.h"
#include "uDMPrincipal.h"
#include "uEspelhoLocal.h"
#include "uExclusaoPendente.h"
#include "uFilaSincronizacao.h"
#include "uFuncoesApoio.h"
#include "uIdentidadePrograma.h"
#include "uInstalarBaseLocal.h"
#include "uLocalSyncThread.h"
#include "uServidorStatus.h"
#include "limite_espera.h"

namespace {

constexpr std::int32_t kProduto = 17, kTipoCliente = 22, kMinhaEmpresa = 10, kCheque = 113;

class DmBaseEspelhoTest : public LocalTest {
protected:
    void SetUp() override
    {
        LocalTest::SetUp();
        iniciarServidor();
        identidadeAnterior_ = IdentidadePrograma();
        DefinirIdentidadePrograma({"Caixora", "Caixora PDV"});   // local base mode
        EntrarNaSessao(config_, servidor_->demoCredentials());
        principal_ = std::make_unique<TDmPrincipal>(ConfigServidorDe(*servidor_));
        InstalarBaseLocal();
        DefinirBaseLocal(base_.get());
        DefinirJanelaSincronizacao(&fila_);
        DefinirParametrosPing(1, 10, qv::teste::kLimiteEsperaMs);   // a loaded machine answers late, not never
        LimparCachePing();
    }
    void TearDown() override
    {
        DefinirJanelaSincronizacao(nullptr);
        DefinirBaseLocal(nullptr);
        DesinstalarBaseLocal();
        principal_.reset();
        DefinirParametrosPing(5, 150, 2000);
        LimparCachePing();
        DefinirIdentidadePrograma(identidadeAnterior_);
        LocalTest::TearDown();
    }

    std::int64_t contar(std::int32_t tabela)
    {
        auto st = base_->Conexao().prepare("SELECT count(*) FROM " + qv::quoteIdentifier(NomeTabelaLocal(tabela)));
        st.step();
        return st.columnInt64(0);
    }
    std::string coluna(std::int32_t tabela, const std::string& nome, std::int64_t ref)
    {
        auto st = base_->Conexao().prepare("SELECT " + qv::quoteIdentifier(nome) + " FROM " +
                                           qv::quoteIdentifier(NomeTabelaLocal(tabela)) + " WHERE referencia = ?");
        st.bind(1, ref);
        return st.step() ? st.columnText(0) : "<nenhuma>";
    }
    // One asynchronous Buscar01; true when its success callback ran, false when its error one.
    bool buscarComRetorno(TDmBase& dm, std::int32_t tabela, const std::string& recurso)
    {
        int sucesso = 0, erro = 0;
        dm.Buscar01(1, tabela, recurso, [&] { ++sucesso; }, [&] { ++erro; }, false, true);
        EXPECT_TRUE(esperar([&] { return sucesso + erro > 0 && !fila_.Sincronizando(); }));
        return sucesso == 1 && erro == 0;
    }
    // The server stops answering anything (the ping included) until servidorDeVolta().
    void servidorFora()
    {
        qv::server::Fault f;
        f.kind = qv::server::Fault::Kind::DropConnection;
        f.times = 0;
        servidor_->injectFault(f);
        LimparCachePing();
    }
    void servidorDeVolta()
    {
        servidor_->clearFaults();
        LimparCachePing();
    }
    bool mostrou(const std::string& parte)
    {
        for (const auto& m : mensagens_->Mensagens())
            if (m.Texto.find(parte) != std::string::npos) return true;
        return false;
    }

    TIdentidadePrograma identidadeAnterior_;
    std::unique_ptr<TDmPrincipal> principal_;
    TFilaSincronizacao fila_;
};

} // namespace

TEST_F(DmBaseEspelhoTest, PrimeiraCargaDeVariasTabelasPeloBuscar01)
{
    for (int i = 1; i <= 120; ++i)
        inserir("produto", {{"descricao", std::string("Produto ").append(std::to_string(i))}, {"venda", i * 1.5}, {"status", "Ativo"}});
    inserir("tipocliente", {{"descricao", "Varejo"}, {"status", "Ativo"}});
    alterar("minhaempresa", 1, {{"cnpjCpf", "12345678000195"}});

    TDmBase dm;
    const std::vector<std::pair<std::int32_t, std::string>> tabelas{
        {kProduto, "produto/"}, {kTipoCliente, "tipocliente/"}, {kMinhaEmpresa, "minhaempresa/"}};
    int apos = 0;
    bool concluiu = false;
    std::vector<bool> agendadas;
    TLocalSyncThread t(
        [&](TLocalSyncThread& th) {
            dm.SetSincronizacaoInicial(&th);
            for (std::size_t i = 0; i < tabelas.size(); ++i) {
                const auto slot = static_cast<std::int32_t>(i + 1);
                EXPECT_TRUE(dm.CriarTabelaLocal(tabelas[i].first, slot, "", "ultalteracao", false));
                // While the worker is set, the read becomes one of its jobs.
                agendadas.push_back(dm.Buscar01(slot, tabelas[i].first, tabelas[i].second, [&] { ++apos; }, {}, false, true));
            }
            dm.SetSincronizacaoInicial(nullptr);
        },
        [] { return true; }, [&] { concluiu = true; });
    t.start();
    ASSERT_TRUE(esperar([&] { return concluiu; }));
    EXPECT_EQ(agendadas, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(t.Erros().empty()) << t.Erros().front();
    EXPECT_EQ(apos, 3);
    EXPECT_EQ(contar(kProduto), 120);
    EXPECT_EQ(contar(kTipoCliente), 1);
    EXPECT_EQ(contar(kMinhaEmpresa), 1);
    for (const auto& [id, nome] : tabelas) EXPECT_TRUE(dm.CacheLocalSincronizado(id)) << nome;
    EXPECT_EQ(dm.RTabela(1, kProduto, false)->recordCount(), 120);
}

TEST_F(DmBaseEspelhoTest, LeituraSincronaEDepoisRodadasSoComAsAlteracoes)
{
    const auto a = inserir("tipocliente", {{"descricao", "Atacado"}, {"status", "Ativo"}});
    inserir("tipocliente", {{"descricao", "Varejo"}, {"status", "Ativo"}});
    TDmBase dm;
    ASSERT_TRUE(dm.CriarTabelaLocal(kTipoCliente, 1, "Descricao", "ultalteracao", false));
    EXPECT_FALSE(dm.CacheLocalSincronizado(kTipoCliente));

    // Synchronous read: the rows land in the slot and in the mirror; the moment is kept.
    ASSERT_TRUE(dm.Buscar01(1, kTipoCliente, "tipocliente/", {}, {}, false, true));
    EXPECT_EQ(dm.UltimoRecurso.find("ultalteracao"), std::string::npos);   // never synchronised
    EXPECT_EQ(dm.RTabela(1, kTipoCliente, true)->recordCount(), 2);
    EXPECT_EQ(contar(kTipoCliente), 2);
    const TDateTime primeiro = dm.MomentoCacheLocal(kTipoCliente);
    EXPECT_GT(primeiro, MomentoMinimo());

    // Background round (success callback, server up): changes and a new row reach the mirror.
    // The changes are stamped after the moment kept (so that it must move forward).
    ASSERT_TRUE(esperar([&] { return qv::server::RecordStore::nowKey() > TextoMomento(primeiro); }));
    alterar("tipocliente", a, {{"descricao", "Atacado SP"}});
    const auto novo = inserir("tipocliente", {{"descricao", "Online"}, {"status", "Ativo"}});
    ASSERT_TRUE(buscarComRetorno(dm, kTipoCliente, "tipocliente/"));
    EXPECT_EQ(fila_.Pendentes(), 0u);
    EXPECT_EQ(contar(kTipoCliente), 3);
    EXPECT_EQ(coluna(kTipoCliente, "descricao", a), "Atacado SP");
    EXPECT_EQ(coluna(kTipoCliente, "descricao", novo), "Online");
    const TDateTime segundo = dm.MomentoCacheLocal(kTipoCliente);
    EXPECT_GT(segundo, primeiro);

    // The next synchronous read asks only for what changed since the moment: the change key
    // goes right after the caller's resource, before the standard keys.
    ASSERT_TRUE(dm.Buscar01(1, kTipoCliente, "tipocliente/", {}, {}, false, true));
    const std::string chave = "tipocliente/&ultalteracao=" + TextoChaveAlteracao(segundo) + "&&databasecliente=";
    EXPECT_EQ(dm.UltimoRecurso.rfind(chave, 0), 0u) << dm.UltimoRecurso;
    EXPECT_EQ(contar(kTipoCliente), 3);
    EXPECT_GE(dm.MomentoCacheLocal(kTipoCliente), segundo);
    EXPECT_FALSE(mostrou("Erro"));
}

// The disk fills after the login: every screen's reads still answer with the server's rows, the
// mirror keeps nothing, and one notice in the run says so (no SQLite text, no notice per table).
TEST_F(DmBaseEspelhoTest, DiscoCheioDepoisDoLoginAsLeiturasSeguemComUmAviso)
{
    for (int i = 1; i <= 150; ++i) {
        inserir("produto", {{"descricao", std::string("Produto ").append(std::to_string(i)).append(100, 'p')},
                            {"venda", i * 1.5}, {"status", "Ativo"}});
        inserir("tipocliente", {{"descricao", std::string("Tipo ").append(std::to_string(i)).append(100, 't')},
                                {"status", "Ativo"}});
    }
    TDmBase dm;
    ASSERT_TRUE(dm.CriarTabelaLocal(kProduto, 1, "Descricao", "ultalteracao", false));
    ASSERT_TRUE(dm.CriarTabelaLocal(kTipoCliente, 2, "Descricao", "ultalteracao", false));
    base_->Conexao().execute("PRAGMA max_page_count = 1");
    for (int tela = 0; tela < 3; ++tela) {
        ASSERT_TRUE(dm.Buscar01(1, kProduto, "produto/", {}, {}, false, true));
        ASSERT_TRUE(dm.Buscar01(2, kTipoCliente, "tipocliente/", {}, {}, false, true));
        EXPECT_EQ(dm.RTabela(1, kProduto, true)->recordCount(), 150);
        EXPECT_EQ(dm.RTabela(2, kTipoCliente, true)->recordCount(), 150);
    }
    EXPECT_EQ(contar(kProduto), 0);
    EXPECT_EQ(contar(kTipoCliente), 0);
    ASSERT_EQ(mensagens_->Mensagens().size(), 1u);
    EXPECT_NE(mensagens_->Mensagens()[0].Texto.find("O disco deste computador está cheio"), std::string::npos)
        << mensagens_->Mensagens()[0].Texto;
    EXPECT_FALSE(mostrou("SQL failed"));
    EXPECT_FALSE(mostrou("Erro sincronização"));
}

TEST_F(DmBaseEspelhoTest, PaginaQueFalhaAMeioNaoGravaNadaNemAvancaOMomento)
{
    for (int i = 1; i <= 3; ++i) inserir("tipocliente", {{"descricao", std::string("T").append(std::to_string(i))}, {"status", "Ativo"}});
    TDmBase dm;
    ASSERT_TRUE(dm.CriarTabelaLocal(kTipoCliente, 1, "Descricao", "ultalteracao", false));
    base_->Conexao().execute("CREATE TRIGGER recusa BEFORE INSERT ON TabelaDef_22 WHEN NEW.referencia = 2 "
                             "BEGIN SELECT RAISE(ABORT, 'recusada'); END");
    // The synchronous read still answers with the server's rows; the mirror takes nothing.
    ASSERT_TRUE(dm.Buscar01(1, kTipoCliente, "tipocliente/", {}, {}, false, true));
    EXPECT_EQ(dm.RTabela(1, kTipoCliente, true)->recordCount(), 3);
    EXPECT_EQ(contar(kTipoCliente), 0);
    EXPECT_FALSE(dm.CacheLocalSincronizado(kTipoCliente));
    EXPECT_TRUE(mostrou("recusada"));

    base_->Conexao().execute("DROP TRIGGER recusa");
    ASSERT_TRUE(dm.Buscar01(1, kTipoCliente, "tipocliente/", {}, {}, false, true));
    EXPECT_EQ(contar(kTipoCliente), 3);
    EXPECT_TRUE(dm.CacheLocalSincronizado(kTipoCliente));

    // Background road: the second page fails; the first stays, the moment does not move, and
    // the error callback runs. Which of the three rows above count as changed since the moment
    // kept would depend on the clock (the key has whole seconds): the moment is set before them,
    // so that the answer is every row and its first page rows 1 to 500.
    for (int i = 4; i <= 600; ++i) inserir("tipocliente", {{"descricao", std::string("T").append(std::to_string(i))}, {"status", "Ativo"}});
    auto momento = base_->Conexao().prepare("UPDATE \"VersaoTabela\" SET ultimaAtualizacao = ? WHERE tabela = ?");
    momento.bindAll(std::string("2000-01-01 00:00:00.000"), NomeTabelaLocal(kTipoCliente));
    ASSERT_EQ(momento.execute(), 1);
    const TDateTime antes = dm.MomentoCacheLocal(kTipoCliente);
    ASSERT_EQ(antes, qv::encodeDate(2000, 1, 1));
    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::Status500;
    f.pathContains = "PaginacaoPaginaAtual=2";
    servidor_->injectFault(f);
    EXPECT_FALSE(buscarComRetorno(dm, kTipoCliente, "tipocliente/"));
    EXPECT_EQ(contar(kTipoCliente), 500);
    EXPECT_EQ(dm.MomentoCacheLocal(kTipoCliente), antes);
    servidor_->clearFaults();
    EXPECT_TRUE(buscarComRetorno(dm, kTipoCliente, "tipocliente/"));
    EXPECT_EQ(contar(kTipoCliente), 600);
}

TEST_F(DmBaseEspelhoTest, TabelaSemUltimaAlteracaoGuardaORelogioDoServidor)
{
    inserir("Cheque", {{"agencia", "0001"}, {"valor", 10.0}});
    inserir("Cheque", {{"agencia", "0002"}});
    TDmBase dm;
    ASSERT_TRUE(dm.CriarTabelaLocal(kCheque, 1, "agencia", "ultalteracao", false));
    const TDateTime antes = qv::now();
    ASSERT_TRUE(dm.Buscar01(1, kCheque, "Cheque/", {}, {}, false, true));
    EXPECT_EQ(contar(kCheque), 2);
    const TDateTime momento = dm.MomentoCacheLocal(kCheque);
    EXPECT_GE(momento, antes - 1.0 / 86400);
    EXPECT_LE(momento, qv::now() + 1.0 / 86400);
    // The next read asks from that moment, and a row added since comes in.
    inserir("Cheque", {{"agencia", "0003"}});
    ASSERT_TRUE(dm.Buscar01(1, kCheque, "Cheque/", {}, {}, false, true));
    EXPECT_NE(dm.UltimoRecurso.find("&ultalteracao=" + TextoChaveAlteracao(momento) + "&"), std::string::npos);
    EXPECT_EQ(contar(kCheque), 3);
}

TEST_F(DmBaseEspelhoTest, ComOServidorForaAsLeiturasVemDoEspelho)
{
    inserir("tipocliente", {{"descricao", "Atacado"}, {"status", "Ativo"}});
    inserir("tipocliente", {{"descricao", "Varejo"}, {"status", "Ativo"}});
    TDmBase dm;
    ASSERT_TRUE(dm.CriarTabelaLocal(kTipoCliente, 1, "Descricao", "ultalteracao", false));
    ASSERT_TRUE(buscarComRetorno(dm, kTipoCliente, "tipocliente/"));
    const TDateTime momento = dm.MomentoCacheLocal(kTipoCliente);
    mensagens_->Limpar();

    servidorFora();
    int sucesso = 0, erro = 0;
    // Answered at once from the mirror: true, and the callback has already run.
    EXPECT_TRUE(dm.Buscar01(1, kTipoCliente, "tipocliente/", [&] { ++sucesso; }, [&] { ++erro; }, false, true));
    EXPECT_EQ(sucesso, 1);
    EXPECT_EQ(erro, 0);
    qv::MemTable* t = dm.RTabela(1, kTipoCliente, false);
    ASSERT_EQ(t->recordCount(), 2);
    t->first();
    EXPECT_EQ(t->field("descricao").asString(), "Atacado");
    // The synchronous read sends nothing and takes the mirror as well.
    EXPECT_TRUE(dm.Buscar01(1, kTipoCliente, "tipocliente/", {}, {}, false, true));
    EXPECT_EQ(dm.RTabela(1, kTipoCliente, false)->recordCount(), 2);
    EXPECT_EQ(dm.MomentoCacheLocal(kTipoCliente), momento);
    EXPECT_TRUE(mensagens_->Mensagens().empty());
}

TEST_F(DmBaseEspelhoTest, ExclusaoSemServidorFicaNaFilaEVaiQuandoOServidorVolta)
{
    const auto a = inserir("tipocliente", {{"descricao", "Atacado"}, {"status", "Ativo"}});
    inserir("tipocliente", {{"descricao", "Varejo"}, {"status", "Ativo"}});
    TDmBase dm;
    ASSERT_TRUE(dm.CriarTabelaLocal(kTipoCliente, 1, "Descricao", "ultalteracao", false));
    ASSERT_TRUE(dm.Buscar01(1, kTipoCliente, "tipocliente/", {}, {}, false, true));
    ASSERT_EQ(dm.RTabela(1, kTipoCliente, false)->recordCount(), 2);

    servidorFora();
    const std::string ref = std::to_string(a);
    EXPECT_TRUE(dm.Excluir01(1, "tipocliente", "tipocliente/" + ref, ref, true));
    TExclusoesPendentes fila(base_->Conexao());
    ASSERT_EQ(fila.Pendentes().size(), 1u);
    EXPECT_EQ(fila.Pendentes()[0].Recurso, "tipocliente/" + ref + "/" + std::to_string(config_.RefCliente) + "/" +
                                               std::to_string(config_.RefUsuario));
    EXPECT_EQ(fila.Pendentes()[0].DefDBTabela, kTipoCliente);
    EXPECT_EQ(coluna(kTipoCliente, "status", a), "excluido");
    EXPECT_EQ(dm.RTabela(1, kTipoCliente, false)->recordCount(), 1);   // the dataset leaves it out
    auto noServidor = [&] {
        return servidor_->records().get(autor_.company, *qv::server::findTable("tipocliente"), a)->value("status", "");
    };
    EXPECT_EQ(noServidor(), "Ativo");

    // Still unreachable: nothing leaves the queue.
    EXPECT_EQ(ReenviarExclusoesPendentes(), 0);
    EXPECT_EQ(fila.Pendentes().size(), 1u);

    servidorDeVolta();
    EXPECT_EQ(ReenviarExclusoesPendentes(), 1);
    EXPECT_TRUE(fila.Pendentes().empty());
    EXPECT_EQ(noServidor(), "Excluido");
    EXPECT_FALSE(mostrou("Exclusão"));
}

TEST_F(DmBaseEspelhoTest, ExclusaoSemServidorNemBaseLocalERecusadaComMensagem)
{
    const auto a = inserir("tipocliente", {{"descricao", "Atacado"}, {"status", "Ativo"}});
    TDmBase dm;
    DefinirBaseLocal(nullptr);
    servidorFora();
    EXPECT_FALSE(dm.Excluir01(1, "tipocliente", "tipocliente/" + std::to_string(a), std::to_string(a), true));
    EXPECT_TRUE(mostrou("Registro não excluído"));
}

TEST_F(DmBaseEspelhoTest, PrincipalCriaABaseLocalDaEmpresaNaPastaDoUsuario)
{
    qv::paths::ScopedPlacesOverride lugares;
    DefinirBaseLocal(nullptr);
    principal_->CriarBancoDadosLocal();
    TBaseLocal* b = GetBaseLocal();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->Aberta());
    EXPECT_EQ(b->Arquivo(), TFuncoesApoio::PastaUsuario() / TBaseLocal::NomeArquivo(config_.RefCliente));
    EXPECT_TRUE(std::filesystem::exists(b->Arquivo()));
    // Asked again for the same company, the same base stays.
    principal_->CriarBancoDadosLocal();
    EXPECT_EQ(GetBaseLocal(), b);
    DesinstalarBaseLocal();
    EXPECT_EQ(GetBaseLocal(), nullptr);
    EXPECT_EQ(GetBaseLocalDados(), nullptr);
}

namespace {

// The main window's queue, which runs `aoEsvaziar` (posted to the event loop) the first time the
// worker finds it empty: a read asked for right as the worker runs out of requests.
class TFilaComPedidoNoFim : public IJanelaSincronizacao {
public:
    TFilaComPedidoNoFim(TFilaSincronizacao& fila, std::function<void()> aoEsvaziar)
        : fila_(fila), aoEsvaziar_(std::move(aoEsvaziar))
    {
    }
    bool AddSincronizacao(std::int32_t DmTabela, std::int32_t DefDBTabela, const std::string& resource, TProc sucesso,
                          TProc erro, bool Refazer, bool IncluirBaseCliente) override
    {
        return fila_.AddSincronizacao(DmTabela, DefDBTabela, resource, std::move(sucesso), std::move(erro), Refazer,
                                      IncluirBaseCliente);
    }
    std::shared_ptr<TSincronizacao> GetSincronizacao() override
    {
        auto s = fila_.GetSincronizacao();
        if (!s && aoEsvaziar_) QMetaObject::invokeMethod(qApp, std::exchange(aoEsvaziar_, {}), Qt::QueuedConnection);
        return s;
    }
    void ConcluirSincronizacao(const std::shared_ptr<TSincronizacao>& s) override { fila_.ConcluirSincronizacao(s); }
    void EmSincronizacao(bool ativo) override { fila_.EmSincronizacao(ativo); }
    std::int32_t ThreadEmAndamentoStatus(std::int32_t e, bool a, std::int32_t t, std::int32_t p) override
    {
        return fila_.ThreadEmAndamentoStatus(e, a, t, p);
    }
    void GuardarTrabalhador(std::unique_ptr<QThread> t) override { fila_.GuardarTrabalhador(std::move(t)); }

private:
    TFilaSincronizacao& fila_;
    std::function<void()> aoEsvaziar_;
};

} // namespace

// A background read asked for after the worker found the queue empty but before it ended is
// still served (by a new worker): the worker is marked as gone in the same step that finds the
// queue empty.
TEST_F(DmBaseEspelhoTest, LeituraPedidaQuandoOTrabalhadorSeEsgotaEServida)
{
    inserir("tipocliente", {{"descricao", "Atacado"}, {"status", "Ativo"}});
    TDmBase dm;
    ASSERT_TRUE(dm.CriarTabelaLocal(kTipoCliente, 1, "Descricao", "ultalteracao", false));
    int primeira = 0, segunda = 0;
    TFilaComPedidoNoFim janela(fila_, [&] {
        dm.Buscar01(1, kTipoCliente, "tipocliente/", [&] { ++segunda; }, [&] { --segunda; }, false, true);
    });
    DefinirJanelaSincronizacao(&janela);
    dm.Buscar01(1, kTipoCliente, "tipocliente/", [&] { ++primeira; }, [&] { --primeira; }, false, true);
    const bool servida = esperar([&] { return segunda != 0; }, qv::teste::kLimiteEsperaMs);
    ASSERT_TRUE(esperar([&] { return !fila_.Sincronizando(); }));
    DefinirJanelaSincronizacao(&fila_);
    EXPECT_EQ(primeira, 1);
    EXPECT_TRUE(servida);
    EXPECT_EQ(segunda, 1);
    EXPECT_EQ(fila_.Pendentes(), 0u);
}
