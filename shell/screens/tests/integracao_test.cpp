// The sales-platform integrations against the stand-in: a new integration made from the
// catalogue with its parameters (free, digits only, chosen among the options), saved integration
// first and parameters after it; the log; and the product synchronisation with its process follow.
#include <QTest>

#include <filesystem>

#include "row_access.h"
#include "uDmIntegracao.h"
#include "uDmIntegracaoExterno.h"
#include "uFrmIntegracao.h"
#include "uFrmIntegracaoLog.h"
#include "uFrmSincronizacaoIntegracao.h"
#include "uJanelaTeste.h"
#include "uTemporizadorEspera.h"
#include "limite_espera.h"

namespace {

class Integracoes : public JanelaTeste {
protected:
    void SetUp() override
    {
        JanelaTeste::SetUp();
        armarAnterior = ArmarTemporizadorEspera();
        ArmarTemporizadorEspera() = [this](QTimer* t) { armados.push_back(t->interval()); };
        iniciarAteLogin();
        entrarComoDemo();
        autor.company = demo.companyRef;
        autor.user = demo.userRef;
    }
    void TearDown() override
    {
        ArmarTemporizadorEspera() = armarAnterior;
        JanelaTeste::TearDown();
    }
    std::vector<nlohmann::json> linhas(const char* tabela, const char* membro, std::int64_t valor)
    {
        return qv::server::liveRows(servidor->records(), demo.companyRef, *qv::server::findTable(tabela),
                                    {qv::server::equalsInteger(membro, valor)});
    }
    int linhaDe(TfrmIntegracao& t, const char* variavel)
    {
        for (std::size_t i = 0; i < t.Parametros.size(); ++i)
            if (t.Parametros[i].Variavel == variavel) return int(i);
        return -1;
    }
    // A new integration from the catalogue entry `nome`, the screen ready to save.
    void novaIntegracao(TfrmIntegracao& t, const char* nome)
    {
        t.btnInserirClick(nullptr);
        QApplication::processEvents();

        ASSERT_TRUE(t.rtgBase->isVisibleTo(&t));
        EXPECT_FALSE(t.btnGravar->isEnabled());
        ASSERT_EQ(t.lvwBase->count(), 3);   // IFOOD, TRAY, PELMAR
        for (int i = 0; i < t.lvwBase->count(); ++i)
            if (t.lvwBase->item(i)->text().startsWith(QString::fromLatin1(nome))) t.lvwBase->setCurrentRow(i);
        t.lblbtnBaseIncluirClick();
        EXPECT_TRUE(t.btnGravar->isEnabled());
        EXPECT_FALSE(t.rtgBase->isVisibleTo(&t));
    }

    qv::server::Author autor;
    std::vector<int> armados;
    std::function<void(QTimer*)> armarAnterior;
};

TEST_F(Integracoes, NovaIntegracaoDoCatalogoComParametros)
{
    TfrmIntegracao tela(frmPrincipal);
    novaIntegracao(tela, "TRAY");
    EXPECT_EQ(tela.edtNome->text(), QStringLiteral("TRAY"));
    EXPECT_EQ(tela.edtTipo->text(), QStringLiteral("MarketPlace"));
    EXPECT_TRUE(tela.edtNome->isReadOnly());
    ASSERT_EQ(tela.Parametros.size(), 4u);

    // The parameter rule: free text, digits only, or the server's options.
    struct Caso {
        const char* variavel;
        const char* digitado;
        bool digitavel;
        const char* fica;
    };
    for (const Caso& c : {Caso{"Loja", "Loja 1", true, "Loja 1"}, Caso{"EstoqueMinimo", "1a2-", true, "12"},
                          Caso{"TabelaPreco", "", false, ""}}) {
        const int i = linhaDe(tela, c.variavel);
        ASSERT_GE(i, 0) << c.variavel;
        tela.lvwIntegracaoDados->setCurrentCell(i, 0);
        EXPECT_EQ(tela.edtDadosValor->isEnabled(), c.digitavel) << c.variavel;
        EXPECT_EQ(tela.btnDadosBuscar->isVisibleTo(&tela), !c.digitavel) << c.variavel;
        if (!c.digitavel) continue;
        tela.edtDadosValor->clear();
        QTest::keyClicks(tela.edtDadosValor, QString::fromLatin1(c.digitado));
        EXPECT_EQ(tela.Parametros[std::size_t(i)].Valor, c.fica) << c.variavel;
    }
    tela.lvwIntegracaoDados->setCurrentCell(linhaDe(tela, "TabelaPreco"), 0);
    tela.btnDadosBuscarClick();
    ASSERT_TRUE(EsperarAte([&] { return tela.rtgOpcao->isVisibleTo(&tela); }, qv::teste::kLimiteEsperaMs)) << mensagens();
    ASSERT_EQ(tela.lvwOpcao->count(), 2);
    EXPECT_FALSE(tela.btnGravar->isEnabled());
    tela.lvwOpcao->setCurrentRow(1);
    tela.lblbtnOpcaoIncluirClick();
    EXPECT_EQ(tela.Parametros[std::size_t(linhaDe(tela, "TabelaPreco"))].Valor, "Atacado");
    EXPECT_TRUE(tela.btnGravar->isEnabled());
    const std::filesystem::path artefatos = QUORVEL_ARTIFACTS;
    std::error_code ec;
    std::filesystem::create_directories(artefatos, ec);
    tela.resize(1150, 700);
    tela.grab().save(QString::fromStdString((artefatos / "quorvel_integracao.png").lexically_normal().string()));

    // Saved: the integration first, its parameters under the reference it received.
    ASSERT_TRUE(tela.GravarInclusao()) << mensagens();
    auto integracoes = qv::server::liveRows(servidor->records(), demo.companyRef, *qv::server::findTable("Integracao"), {});
    ASSERT_EQ(integracoes.size(), 1u);
    const std::int64_t ref = qv::server::integer(integracoes[0], "referencia");
    EXPECT_EQ(qv::server::textNoCase(integracoes[0], "nome"), "TRAY");
    EXPECT_EQ(qv::server::textNoCase(integracoes[0], "status"), "Ativo");
    auto dados = linhas("IntegracaoDados", "integracao_Ref", ref);
    ASSERT_EQ(dados.size(), 4u);
    std::map<std::string, std::string> valores;
    for (const auto& d : dados) valores[qv::server::textNoCase(d, "variavel")] = qv::server::textNoCase(d, "valor");
    EXPECT_EQ(valores["EstoqueMinimo"], "12");
    EXPECT_EQ(valores["TabelaPreco"], "Atacado");
    EXPECT_EQ(valores["Loja"], "Loja 1");

    // The log: an action simulated by the server is written and shown with its message.
    TDmIntegracaoExterno externo;
    ASSERT_TRUE(externo.IntegracaoLogin("nomeintegracao=TRAY&integracaoref=" + std::to_string(ref) + "&"));
    TfrmIntegracaoLog log;
    ASSERT_TRUE(log.Carregar(static_cast<std::int32_t>(ref), "TRAY - MarketPlace"));
    EXPECT_EQ(log.lblTitulo->text(), QStringLiteral("* Log Integracao : TRAY - MarketPlace"));
    ASSERT_EQ(log.lvwLog->rowCount(), 1);
    EXPECT_TRUE(log.memMensagem->toPlainText().contains(QStringLiteral("nenhuma plataforma contatada")));

    // A log that cannot be read is said, and the window keeps no rows of an earlier one.
    gravador->Limpar();
    servidor->injectFault(qv::server::Fault::status500("GET", "IntegracaoLog", 0));
    EXPECT_FALSE(log.Carregar(static_cast<std::int32_t>(ref), "TRAY - MarketPlace"));
    servidor->clearFaults();
    EXPECT_FALSE(mensagens().empty());
    EXPECT_EQ(log.lvwLog->rowCount(), 0);
}

TEST_F(Integracoes, ParametroRecusadoParaOsSeguintes)
{
    TfrmIntegracao tela(frmPrincipal);
    novaIntegracao(tela, "IFOOD");
    qv::server::Fault recusa;
    recusa.kind = qv::server::Fault::Kind::Status500;
    recusa.method = "PUT";
    recusa.pathContains = "IntegracaoDados";
    recusa.skip = 1;    // the first parameter goes through
    recusa.times = 0;
    servidor->injectFault(recusa);
    EXPECT_FALSE(tela.GravarInclusao());
    servidor->clearFaults();
    auto integracoes = qv::server::liveRows(servidor->records(), demo.companyRef, *qv::server::findTable("Integracao"), {});
    ASSERT_EQ(integracoes.size(), 1u);
    auto dados = linhas("IntegracaoDados", "integracao_Ref", qv::server::integer(integracoes[0], "referencia"));
    ASSERT_EQ(dados.size(), 1u);
    EXPECT_EQ(qv::server::textNoCase(dados[0], "variavel"), "ClientId");
}

TEST_F(Integracoes, SincronizacaoDeProdutos)
{
    const std::int64_t integracao = servidor->records().insert(
        autor, *qv::server::findTable("Integracao"), {{"nome", "IFOOD"}, {"tipo", "MarketPlace"}, {"status", "Ativo"}});
    const auto* produto = qv::server::findTable("produto");
    const std::int64_t comDepto = servidor->records().insert(autor, *produto, {{"descricao", "Pastel"}, {"departamento", "Salgados"}});
    const std::int64_t semDepto = servidor->records().insert(autor, *produto, {{"descricao", "Caldo"}, {"departamento", ""}});
    const std::int64_t ligado = servidor->records().insert(autor, *produto, {{"descricao", "Suco"}, {"departamento", "Bebidas"}});
    servidor->records().insert(autor, *qv::server::findTable("ProdutoRefIntegracao"),
                               {{"produto_ref", ligado}, {"integracao_Ref", integracao}, {"status", "Ativo"}});

    TfrmSincronizacaoIntegracao tela(frmPrincipal);
    tela.btnBuscarClick(nullptr);
    ASSERT_TRUE(EsperarAte([&] { return tela.lvwListagem->count() > 0; }, qv::teste::kLimiteEsperaMs)) << mensagens();
    tela.CarregarProdutos(static_cast<std::int32_t>(integracao));
    ASSERT_EQ(tela.Produtos.size(), 3u);
    EXPECT_TRUE(tela.Produtos[2].Marcado);   // already offered

    // Ticking a product without department stops the walk: the one ticked before it still goes,
    // the untick after it is not looked at.
    tela.Marcar(0, true);
    tela.Marcar(1, true);
    tela.Marcar(2, false);
    ASSERT_TRUE(tela.GravarAlteracao()) << mensagens();
    EXPECT_NE(mensagens().find("Verifique o Departamento. (Produto : " + std::to_string(semDepto) + ")"), std::string::npos)
        << mensagens();
    ASSERT_EQ(armados, std::vector<int>{2000});
    EXPECT_FALSE(tela.rtgProcesso->isHidden());
    tela.TimerEsperaProcessoTimer();   // the server carried the adjustment out at once
    EXPECT_EQ(tela.RefProcessoIntegracao, 0);
    EXPECT_TRUE(tela.rtgProcesso->isHidden());
    EXPECT_EQ(linhas("ProdutoRefIntegracao", "produto_ref", comDepto).size(), 1u);
    EXPECT_EQ(linhas("ProdutoRefIntegracao", "produto_ref", semDepto).size(), 0u);
    EXPECT_EQ(linhas("ProdutoRefIntegracao", "produto_ref", ligado).size(), 1u);

    // Unticking an offered product sends it as removed, with its link's reference.
    tela.CarregarProdutos(static_cast<std::int32_t>(integracao));
    tela.Marcar(2, false);
    armados.clear();
    ASSERT_TRUE(tela.GravarAlteracao());
    tela.TimerEsperaProcessoTimer();
    EXPECT_TRUE(linhas("ProdutoRefIntegracao", "produto_ref", ligado).empty());
    // Nothing changed: a process is opened on the server, nothing is sent, the save stands.
    tela.CarregarProdutos(static_cast<std::int32_t>(integracao));
    armados.clear();
    EXPECT_TRUE(tela.GravarAlteracao());
    EXPECT_TRUE(armados.empty());
    EXPECT_EQ(tela.RefProcessoIntegracao, 0);

    // A process at 100 % without its content is still followed, every 5000 ms; an error ends it.
    ASSERT_TRUE(tela.IniciarProcesso(QStringLiteral("Sincronizando Integracao...")));
    const std::int64_t p = tela.RefProcessoIntegracao;
    servidor->processes().set(p, 100, "");
    tela.TimerEsperaProcessoTimer();
    EXPECT_EQ(armados, std::vector<int>{5000});
    EXPECT_EQ(tela.RefProcessoIntegracao, p);
    servidor->processes().set(p, 100, "ERRO Plataforma fora do ar");
    tela.TimerEsperaProcessoTimer();
    EXPECT_EQ(tela.RefProcessoIntegracao, 0);
    EXPECT_NE(mensagens().find("Erro ao Sincronizar Integração. (ERRO Plataforma fora do ar)"), std::string::npos);

    // "Sincronizar Integração": the server's job, followed to its end without a message.
    gravador->Limpar();
    armados.clear();
    tela.btnSincronizarIntegracaoClick();
    EXPECT_EQ(armados, std::vector<int>{2000});
    tela.TimerEsperaProcessoTimer();
    EXPECT_EQ(tela.RefProcessoIntegracao, 0);
    EXPECT_EQ(mensagens(), "");
}

} // namespace
