// The DRE model saved and read back through the stand-in server.
#include <gtest/gtest.h>

#include <memory>

#include "finance_routes.h"
#include "paths.h"
#include "server.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uDmDREConfiguracao.h"
#include "uExibirMensagem.h"
#include "uGradeDRE.h"
#include "uServidorFinanceiroTeste.h"

namespace {

using qv::server::Fault;

class DRE : public ServidorFinanceiroTeste {
protected:

    std::string erro(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    TDmDREConfiguracao dm;
};

} // namespace

TEST_F(DRE, RoundTripResolvesTemporaryReferences)
{
    TGradeDRE g;
    g.Carregar(dm.Buscar());   // nothing stored: the empty document
    EXPECT_EQ(g.ModeloRef, 0);
    EXPECT_TRUE(g.Linhas.empty());

    g.NomeModelo = "DRE Loja";
    for (int i = 0; i < 3; ++i) {
        auto& l = g.Linhas[g.NovaLinha()];
        l[TGradeDRE::cDescricao] = "Linha " + std::to_string(i + 1);
    }
    g.Linhas[0][TGradeDRE::cVinculos] = "501,502";
    g.Linhas[1][TGradeDRE::cBase] = "1";
    g.Linhas[2][TGradeDRE::cTipo] = "Subtotal";
    g.Linhas[2][TGradeDRE::cOrigem] = "Composicao";
    g.Linhas[2][TGradeDRE::cComposicao] = "1:+,2:-";
    g.Linhas[2][TGradeDRE::cBase] = "2";
    TClassDREModelo m;
    g.MontarModelo(m);
    ASSERT_TRUE(dm.Salvar(m));

    TGradeDRE lido;
    lido.Carregar(dm.Buscar());
    EXPECT_GT(lido.ModeloRef, 0);
    EXPECT_EQ(lido.NomeModelo, "DRE Loja");
    ASSERT_EQ(lido.Linhas.size(), 3u);
    for (const auto& l : lido.Linhas) EXPECT_GT(std::stoi(l[TGradeDRE::cRef]), 0);
    EXPECT_EQ(lido.Linhas[0][TGradeDRE::cVinculos], "501,502");
    EXPECT_EQ(lido.Linhas[1][TGradeDRE::cBase], "1");
    EXPECT_EQ(lido.Linhas[2][TGradeDRE::cBase], "2");
    EXPECT_EQ(lido.Linhas[2][TGradeDRE::cComposicao], "1:+,2:-");

    // A second save drops a line, adds one composed of a stored and a new line.
    lido.ExcluirLinha(1);
    lido.Linhas[1][TGradeDRE::cComposicao] = "1:+";
    auto& nova = lido.Linhas[lido.NovaLinha()];
    nova[TGradeDRE::cDescricao] = "Resultado";
    nova[TGradeDRE::cOrigem] = "Composicao";
    nova[TGradeDRE::cComposicao] = "3:+,1:-";
    TClassDREModelo m2;
    lido.MontarModelo(m2);
    ASSERT_TRUE(dm.Salvar(m2));
    TGradeDRE terceiro;
    terceiro.Carregar(dm.Buscar());
    EXPECT_EQ(terceiro.ModeloRef, lido.ModeloRef);
    ASSERT_EQ(terceiro.Linhas.size(), 3u);
    EXPECT_EQ(terceiro.Linhas[2][TGradeDRE::cComposicao], "3:+,1:-");
    EXPECT_EQ(terceiro.Linhas[1][TGradeDRE::cComposicao], "1:+");
    EXPECT_EQ(terceiro.Linhas[0][TGradeDRE::cVinculos], "501,502");
}

TEST_F(DRE, AnswersOfAnotherShapeAndFailedSaves)
{
    struct Caso {
        const char* nome;
        int status;
        std::string corpo;
        const char* mensagem;   // empty: loads an empty model
    } leituras[] = {
        {"objeto vazio", 200, "{}", ""},
        {"lista vazia", 200, "[]", ""},
        {"texto", 200, "\"Sem registros!\"", "O servidor retornou um formato invalido ao consultar a configuracao da DRE."},
        {"nada", 200, "", "O servidor retornou uma resposta vazia ao consultar a configuracao da DRE."},
        {"recusa", 403, "{\"error\":\"x\"}", "Erro ao consultar a configuracao da DRE. HTTP 403: {\"error\":\"x\"}"},
    };
    for (const Caso& c : leituras) {
        SCOPED_TRACE(c.nome);
        servidor->injectFault(Fault{Fault::Kind::Answer, "GET", "DREConfiguracao", 1, {}, c.status, c.corpo});
        nlohmann::json doc;
        EXPECT_EQ(erro([&] { doc = dm.Buscar(); }), c.mensagem);
        if (!*c.mensagem) {
            EXPECT_EQ(doc, TGradeDRE::DocumentoVazio());
        }
    }

    TClassDREModelo m;
    m.Descricao = "x";
    struct Gravacao { int status; std::string corpo; const char* mensagem; } gravacoes[] = {
        {201, "", ""},
        {204, "", "Erro ao gravar a configuracao da DRE. HTTP 204."},
        {400, "{\"error\":\"ordem repetida\"}", "Erro ao gravar a configuracao da DRE. HTTP 400: {\"error\":\"ordem repetida\"}"},
    };
    for (const Gravacao& c : gravacoes) {
        SCOPED_TRACE(c.status);
        servidor->injectFault(Fault{Fault::Kind::Answer, "PUT", "DREConfiguracao", 1, {}, c.status, c.corpo});
        EXPECT_EQ(erro([&] { EXPECT_TRUE(dm.Salvar(m)); }), c.mensagem);
    }
    // Another company's document is refused by the server.
    sessao.RefCliente += 1;
    EXPECT_NE(erro([&] { dm.Buscar(); }).find("HTTP 403"), std::string::npos);
}
