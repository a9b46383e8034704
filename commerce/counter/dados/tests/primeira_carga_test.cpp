// The first load of the local tables: its steps, its single thread, its completions, and a
// reload after a failure.
#include "fixture_offline.h"

#include "uBaseLocalHook.h"
#include "uDmMinhaEmpresa.h"
#include "limite_espera.h"

namespace {

// Each test starts online with the demo user already logged in and no load begun, so a test that
// needs a row in the mirror or a server fault sets it up before the first start.
class PrimeiraCarga : public BaseOffline {
protected:
    void SetUp() override
    {
        BaseOffline::SetUp();
        // The callback keeps the fixture's address, so it may run only while this test object
        // lives. It is set before the login and the list is emptied after it, so that etapas_
        // holds the load's texts alone.
        TLocalTablesConfig::DefinirProgresso([this](const std::string& t) { etapas_.push_back(t); });
        // A fatal failure in SetUp keeps the test body from running, so the bodies can rely on a
        // logged-in session.
        ASSERT_EQ(entrar(demo_.userEmail, demo_.userPassword), Fim::Sucesso) << Mensagens();
        etapas_.clear();
    }
    // Keeps the numbered steps in the order they were shown and drops the others, such as
    // "Preparando estruturas locais...". One whole load gives 34 entries; a second without
    // clearing etapas_ would add 34 more.
    std::vector<std::string> passos() const
    {
        std::vector<std::string> r;
        for (const auto& e : etapas_)
            if (e.rfind("Sincronizando (", 0) == 0) r.push_back(e);
        return r;
    }
    // Needs an open local base and an existing table. A table name cannot be a bound parameter, so
    // it goes quoted into the SQL; COUNT(*) gives one row even for an empty table.
    std::int64_t contar(std::int32_t id)
    {
        auto st = GetBaseLocal()->Conexao().prepare("SELECT COUNT(*) FROM " + qv::quoteIdentifier(NomeTabelaDef(id)));
        st.step();
        return st.columnInt64(0);
    }
    // GETs whose path holds `parte` answer 500 (`vezes` 0: until the end of the test).
    void falharLeitura(const std::string& parte, int vezes)
    {
        qv::server::Fault f;
        f.kind = qv::server::Fault::Kind::Status500;
        f.method = "GET";
        f.pathContains = parte;
        f.times = vezes;
        servidor_->injectFault(f);
    }
    bool esperarFim(const std::function<bool()>& pronto) { return EsperarAte(pronto, qv::teste::kLimiteEsperaMs); }

    std::vector<std::string> etapas_;
};

// Joins all the LogLocal_ files found at any depth under raiz. The walk has no fixed order, so
// callers look for a piece of text and do not compare the whole; with no log the result is empty.
std::string logLocal(const std::filesystem::path& raiz)
{
    std::string tudo;
    for (const auto& e : std::filesystem::recursive_directory_iterator(raiz))
        if (e.is_regular_file() && e.path().filename().string().rfind("LogLocal_", 0) == 0) tudo += LerArquivo(e.path());
    return tudo;
}

} // namespace

TEST_F(PrimeiraCarga, TrintaEQuatroPassosTrintaECincoTabelasEAConclusao)
{
    const std::int64_t produto = Inserir("produto", {{"descricao", "Cafe 'Especial'"}, {"status", "Ativo"}, {"preco", 12.5}});
    ASSERT_TRUE(primeiraCarga());
    ASSERT_NE(TLocalTablesConfig::ThreadAtual(), nullptr);
    // The message after << is evaluated only when the check fails, that is when the list has an
    // entry, so front() is not called on an empty list.
    EXPECT_TRUE(TLocalTablesConfig::ThreadAtual()->Erros().empty()) << TLocalTablesConfig::ThreadAtual()->Erros().front();
    EXPECT_TRUE(TLocalTablesConfig::PrimeiraCargaConcluida());
    EXPECT_FALSE(TLocalTablesConfig::SincronizacaoAtiva());

    ASSERT_GE(etapas_.size(), 2u);
    EXPECT_EQ(etapas_[0], "Verificando disponibilidade do servidor...");
    EXPECT_EQ(etapas_[1], "Preparando estruturas locais...");
    std::vector<std::string> esperados;
    // Steps are shown counting from 1: i = 0 gives "Sincronizando (1/34): " and the first name.
    // The 34 is written out here, so the size check below ties it to the real list.
    for (std::size_t i = 0; i < PassosPrimeiraCarga().size(); ++i)
        esperados.push_back("Sincronizando (" + std::to_string(i + 1) + "/34): " + PassosPrimeiraCarga()[i]);
    ASSERT_EQ(esperados.size(), 34u);
    EXPECT_EQ(passos(), esperados);
    EXPECT_EQ(esperados.back(), "Sincronizando (34/34): Estoque");

    // 35 tables for 34 steps, so the two do not pair one to one. An empty table passes here; only
    // the ids checked for rows below must hold data.
    for (int id : {47, 17, 105, 65, 66, 26, 73, 159, 160, 161, 23, 22, 43, 62, 27, 134, 40, 15, 28, 7, 8, 10, 5, 3, 4,
                   38, 39, 44, 1, 16, 157, 24, 81, 146, 11})
        EXPECT_TRUE(GetBaseLocal()->Conexao().tableExists(NomeTabelaDef(id))) << id;
    // The rows reached the mirror: the product, the users, the settings, the issuing company and
    // the token row of the user who logged in.
    auto st = GetBaseLocal()->Conexao().prepare("SELECT descricao FROM TabelaDef_17 WHERE referencia = ?");
    st.bindAll(produto);
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.columnText(0), "Cafe 'Especial'");
    for (int id : {27, 5, 10}) EXPECT_GT(contar(id), 0) << id;
    auto token = GetBaseLocal()->Conexao().prepare("SELECT Usuario, Token, RefCliente FROM TabelaDef_47");
    ASSERT_TRUE(token.step());
    EXPECT_EQ(qv::toLowerPt(token.columnText(0)), qv::toLowerPt(demo_.userEmail));
    // each login has a token of its own: the mirrored one is a live token of this user
    EXPECT_TRUE(servidor_->settings().userForToken(demo_.userEmail, token.columnText(1)).has_value())
        << token.columnText(1);
    EXPECT_EQ(token.columnInt(2), demo_.companyRef);
}

TEST_F(PrimeiraCarga, SegundoInicioDuranteACargaUmaThreadETodasAsConclusoes)
{
    std::vector<int> ordem;
    // The completions write to a local vector by reference, so the test waits for both before it
    // can go on.
    TLocalTablesConfig::IniciarSincronizacaoLeitura([&] { ordem.push_back(1); });
    TLocalSyncThread* primeira = TLocalTablesConfig::ThreadAtual();
    ASSERT_NE(primeira, nullptr);
    TLocalTablesConfig::IniciarSincronizacaoLeitura([&] { ordem.push_back(2); });
    TLocalTablesConfig::IniciarSincronizacaoLeitura();
    // The same pointer after three starts shows that the later ones joined the running load. The
    // third brought no completion, so two entries are expected, in the order they were requested.
    EXPECT_EQ(TLocalTablesConfig::ThreadAtual(), primeira);
    ASSERT_TRUE(esperarFim([&] { return ordem.size() == 2; }));
    EXPECT_EQ(ordem, (std::vector<int>{1, 2}));
    EXPECT_EQ(passos().size(), 34u);

    // Once complete, a start runs only its completion, at once.
    TLocalTablesConfig::IniciarSincronizacaoLeitura([&] { ordem.push_back(3); });
    // No events are processed between the start and this check, so the completion must have run
    // inside the call itself.
    EXPECT_EQ(ordem, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(TLocalTablesConfig::ThreadAtual(), primeira);
    EXPECT_FALSE(TLocalTablesConfig::SincronizacaoAtiva());
    // Gives a wrongly started second load the chance to show a step; the count must stay at 34.
    QCoreApplication::processEvents();
    EXPECT_EQ(passos().size(), 34u);
}

TEST_F(PrimeiraCarga, JobQueFalhaDeixaACargaIncompletaEOProximoInicioRefazTudo)
{
    Inserir("Departamento", {{"descricao", "Bebidas"}, {"status", "Ativo"}});
    // Only the first matching GET fails. The fault then ends by itself, so the second start needs
    // no clearFaults().
    falharLeitura("Departamento", 1);
    bool concluiu = false;
    TLocalTablesConfig::IniciarSincronizacaoLeitura([&] { concluiu = true; });
    // Waits for the end of the activity and not for concluiu, which stays false when a load fails.
    ASSERT_TRUE(esperarFim([] { return !TLocalTablesConfig::SincronizacaoAtiva(); }));
    // Lets queued events run first, so that a false concluiu means the completion was not called,
    // not that it was still waiting.
    QCoreApplication::processEvents();
    EXPECT_FALSE(concluiu);
    EXPECT_FALSE(TLocalTablesConfig::PrimeiraCargaConcluida());
    EXPECT_NE(logLocal(lugares_.root()).find("Sincronizacao inicial local: TabelaDef_44: HTTP 500"), std::string::npos)
        << logLocal(lugares_.root());

    // The main window's next start (no completion waits) runs every step and every read again.
    etapas_.clear();
    TLocalTablesConfig::IniciarSincronizacaoLeitura();
    ASSERT_TRUE(esperarFim([] { return !TLocalTablesConfig::SincronizacaoAtiva(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(passos().size(), 34u);
    EXPECT_TRUE(TLocalTablesConfig::PrimeiraCargaConcluida());
    EXPECT_TRUE(TLocalTablesConfig::ThreadAtual()->Erros().empty());
    // The row inserted above, once: the repeated load leaves no duplicate.
    EXPECT_EQ(contar(44), 1);
}

TEST_F(PrimeiraCarga, PassoQueFalhaNaoDaACargaPorConcluidaENomeiaOQueFaltou)
{
    // The stock cache refresh (the last step, run at once) cannot read the server: the other
    // steps still run, but the load is not complete, the log names the step, and the next start
    // runs it again.
    falharLeitura("EstoqueCache", 0);
    bool concluiu = false;
    TLocalTablesConfig::IniciarSincronizacaoLeitura([&] { concluiu = true; });
    ASSERT_TRUE(esperarFim([] { return !TLocalTablesConfig::SincronizacaoAtiva(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(passos().size(), 34u);
    EXPECT_FALSE(concluiu);
    EXPECT_FALSE(TLocalTablesConfig::PrimeiraCargaConcluida());
    // A failed step is logged by its name, while a failed table read is logged by its table, as
    // "TabelaDef_44: HTTP 500" in the test before.
    EXPECT_NE(logLocal(lugares_.root()).find("Sincronizacao inicial local: Passo Estoque: o estoque da base local não foi atualizado"),
              std::string::npos)
        << logLocal(lugares_.root());

    // This fault was set with 0 times and would last to the end of the test, so it has to be
    // lifted before the second start.
    servidor_->clearFaults();
    TLocalTablesConfig::IniciarSincronizacaoLeitura();
    ASSERT_TRUE(esperarFim([] { return !TLocalTablesConfig::SincronizacaoAtiva(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(TLocalTablesConfig::PrimeiraCargaConcluida());
}

TEST_F(PrimeiraCarga, SemDataBaseOPassoUmContaMasNaoLeOToken)
{
    // Step 1 reads the token only for a session that names its user.
    falharLeitura("Token", 0);
    // Cleared only after SetUp has logged in, since the login is what fills the session.
    sessao_.DataBase.clear();
    TLocalTablesConfig::IniciarSincronizacaoLeitura();
    ASSERT_TRUE(esperarFim([] { return !TLocalTablesConfig::SincronizacaoAtiva(); }));
    ASSERT_FALSE(passos().empty());
    EXPECT_EQ(passos().front(), "Sincronizando (1/34): Token de acesso");
    EXPECT_EQ(passos().size(), 34u);
    // The query would fail on a missing table, so this shows that the table is there and empty.
    EXPECT_EQ(contar(47), 0);
}

TEST_F(PrimeiraCarga, SessaoTrocadaAntesDaPreparacaoEncerraSemCarregar)
{
    bool concluiu = false;
    TLocalTablesConfig::IniciarSincronizacaoLeitura([&] { concluiu = true; });
    // Changed right after the start, with no events processed in between. A different login number
    // is enough to end the load before its first step and without its completion.
    sessao_.ReferenciaLogin += 1;   // another login before the thread prepared anything
    ASSERT_TRUE(esperarFim([] { return !TLocalTablesConfig::SincronizacaoAtiva(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(concluiu);
    EXPECT_TRUE(passos().empty());
    EXPECT_FALSE(TLocalTablesConfig::PrimeiraCargaConcluida());

    // A company switch returns everything to the start: the next request loads again.
    TLocalTablesConfig::ReiniciarSincronizacao();
    ASSERT_TRUE(primeiraCarga());
    // etapas_ needs no clearing here, because the abandoned load showed no step.
    EXPECT_EQ(passos().size(), 34u);
}

TEST_F(PrimeiraCarga, EmitenteUtilEUmChamadorEsperandoPulamOsJobs)
{
    ASSERT_TRUE(primeiraCarga());
    // Inserted after the first load, so only a new read of the server could bring it to the
    // mirror.
    const std::int64_t novo = Inserir("produto", {{"descricao", "Chegou depois"}, {"status", "Ativo"}});
    // Without this reset the next start would only run its completion, and no step would be shown.
    TLocalTablesConfig::ReiniciarSincronizacao();
    etapas_.clear();
    ASSERT_TRUE(primeiraCarga());
    EXPECT_EQ(passos().size(), 34u);
    auto st = GetBaseLocal()->Conexao().prepare("SELECT COUNT(*) FROM TabelaDef_17 WHERE referencia = ?");
    st.bindAll(novo);
    st.step();
    EXPECT_EQ(st.columnInt64(0), 0);   // the waiting caller was not held up by the refresh
}

TEST_F(PrimeiraCarga, EmitenteComUfDeUmaLetraERelidoDoServidor)
{
    {
        const auto* tabela = qv::server::findTable("minhaempresa");
        auto linhas = servidor_->records().read(demo_.companyRef, *tabela, {});
        ASSERT_FALSE(linhas.empty());
        const auto ref = nlohmann::json::parse(linhas.front())["referencia"].get<std::int64_t>();
        // Sets the state on the server before the load, so that the mirror receives two letters
        // and the later "S" can only come from this test.
        servidor_->records().update(autor_, *tabela, ref, {{"uf", "SP"}});
    }
    ASSERT_TRUE(primeiraCarga());
    TDmMinhaEmpresa dm;
    ASSERT_TRUE(dm.CriarTabelaLocal(TDmMinhaEmpresa::kTabelaMinhaEmpresa, 1, "RazaoSocial", "ultalteracao", false));
    qv::MemTable& local = *dm.RTabela(1, TDmMinhaEmpresa::kTabelaMinhaEmpresa, false);
    local.open();
    ASSERT_TRUE(TLocalTablesConfig::PossuiEmitente(local));
    local.first();
    const std::string ufServidor = local.field("Uf").asString();
    ASSERT_EQ(ufServidor.size(), 2u) << "the demo company has a state";
    const std::string razao = local.field("RazaoSocial").asString();
    local.edit();
    local.field("Uf").setAsString("S");
    // The name is changed too, as a probe: its return to the server's value shows that the row was
    // read again, not just the state corrected.
    local.field("RazaoSocial").setAsString("Mudada aqui");
    local.post();

    EXPECT_TRUE(TLocalTablesConfig::GarantirEmitenteLocal(&dm));
    local.first();
    EXPECT_EQ(local.field("Uf").asString(), ufServidor);
    EXPECT_EQ(local.field("RazaoSocial").asString(), razao);
    EXPECT_FALSE(TLocalTablesConfig::GarantirEmitenteLocal(nullptr));

    // Usable and with its two letters: nothing is read.
    local.edit();
    // The state has its two letters again after the reload, so a changed name alone must not cause
    // a read. With the server out of reach, the name staying as typed confirms it.
    local.field("RazaoSocial").setAsString("Fica assim");
    local.post();
    ServidorFora();
    EXPECT_TRUE(TLocalTablesConfig::GarantirEmitenteLocal(&dm));
    EXPECT_EQ(local.field("RazaoSocial").asString(), "Fica assim");

    // PossuiEmitente in three stages: no row, a row whose name is only spaces, then the same row
    // with a CNPJ/CPF. The first two give false; " 1 " gives true although the name is still
    // blank.
    qv::MemTable vazia;
    vazia.addField("CnpjCpf", qv::FieldType::Text);
    vazia.addField("RazaoSocial", qv::FieldType::Text);
    vazia.open();
    EXPECT_FALSE(TLocalTablesConfig::PossuiEmitente(vazia));
    vazia.append();
    vazia.field("RazaoSocial").setAsString("  ");
    vazia.post();
    EXPECT_FALSE(TLocalTablesConfig::PossuiEmitente(vazia));
    vazia.edit();
    vazia.field("CnpjCpf").setAsString(" 1 ");
    vazia.post();
    EXPECT_TRUE(TLocalTablesConfig::PossuiEmitente(vazia));
}
