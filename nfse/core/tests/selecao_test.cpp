/*
 * Checks how storing a municipality code in the general configuration selects a provider and fills
 * its name, version, layout, parameters and addresses. Most tests build an Ambiente, on the
 * built-in table or on a replacement text, call SetCodigoMunicipio and then read the configuration
 * and the provider. Each call can change the provider, so what is read afterwards belongs to the
 * latest successful selection. The parser, the parameter list and the municipality table are also
 * tested without an Ambiente.
 */
#include "apoio.h"

#include "FscNFSeConversao.h"

#include <gtest/gtest.h>

using namespace nfse;
using teste::Ambiente;
using teste::mensagem;

namespace {

// A replacement table with the cases the built-in one does not hold.
const char* kTabelaSubstituta =
    "; replacement table\r\n"
    "[SpeedGov]\r\nParams=APIPropria:|ServicosPadraoNacional:ObterDANFSE\r\n"
    "[Fiorilli]\r\nVersao=1.01\r\nParams=APIPropria:|ServicosPadraoNacional:ConsultarNFSePorChave,ConsultarEvento,LinkNFSe\r\n"
    "ProRecepcionar=https://fiorilli.exemplo/ws\r\nProLinkURL=https://fiorilli.exemplo/link\r\n"
    "[PadraoNacional]\r\nProConsultarNFSePorChave=https://nacional.exemplo/chave\r\n"
    "ProConsultarEvento=https://nacional.exemplo/evento\r\nProLinkURL=https://nacional.exemplo/link\r\n"
    "ProVersaoNT=009.1.01\r\nProRecepcionar=https://nacional.exemplo/dps\r\n"
    "[9000001]\r\nNome=Cidade Estrela\r\nUF=CE\r\nProvedor=SpeedGov\r\nParams=*\r\n"
    "[9000002]\r\nNome=Cidade Nova\r\nUF=SP\r\nProvedor=Fiorilli\r\nVersao=2.04\r\n"
    "[9000003]\r\nNome=Cidade Caixa\r\nUF=SP\r\nProvedor=Primax\r\n"
    "[9000004]\r\nNome=Cidade Branco\r\nUF=SP\r\nProvedor= EL\r\n"
    "[9000005]\r\nNome=Cidade Propria\r\nUF=SP\r\nProvedor=Fiorilli\r\n"
    "ProConsultarNFSePorChave=https://cidade.exemplo/chave\r\nProConsultarEvento=https://cidade.exemplo/evento\r\n"
    "ProRecepcionar=https://cidade.exemplo/ws\r\n"
    "[9000006]\r\nNome=Cidade Lista\r\nUF=SP\r\nProvedor=Fiorilli\r\nParams=ServicosAPIPropria:ConsultarEvento\r\n"
    "[9000007]\r\nNome=Cidade So Recepcao\r\nUF=SP\r\nProvedor=ISSSaoPaulo\r\nProRecepcionar=https://so.exemplo/r\r\n";

} // namespace

TEST(SelecaoNFSe, CidadesDaTabelaEmbutida)
{
    Ambiente a;
    auto& g = a.Geral();
    // Set before the city because a selection may overwrite it: 3550308 leaves ve203 in place,
    // while 1100114 further down replaces it with ve101.
    g.Versao = TVersaoNFSe::ve203;
    g.SetCodigoMunicipio(3550308);
    EXPECT_EQ(g.Provedor, TnfseProvedor::proISSSaoPaulo);
    EXPECT_EQ(g.Versao, TVersaoNFSe::ve203);   // "***" keeps the version
    EXPECT_FALSE(g.APIPropria());
    EXPECT_EQ(g.xMunicipio(), "Sao Paulo");
    EXPECT_EQ(g.xUF(), "SP");
    // An assertion rather than an expectation, since the next line dereferences the provider and a
    // null one would crash the run.
    ASSERT_TRUE(a.nfse->Provider());
    EXPECT_EQ(a.nfse->Provider()->NomeClasse(), teste::kSaoPaulo);
    EXPECT_EQ(g.Layout(), TLayout::loABRASF);

    g.SetCodigoMunicipio(1100114);
    EXPECT_EQ(g.Provedor, TnfseProvedor::proFiorilli);
    EXPECT_EQ(g.Versao, TVersaoNFSe::ve101);
    EXPECT_TRUE(g.APIPropria());
    // The class depends on more than the provider name: Fiorilli at version 1.01 with its own API
    // gives this class, while 9000002 in the replacement table gives kFiorilli.
    EXPECT_EQ(a.nfse->Provider()->NomeClasse(), teste::kFiorilliApi101);
    // The city's parameters come first, then the provider section's.
    const auto& p = a.nfse->Provider()->ConfigGeral().Params;
    EXPECT_EQ(p.ValorParametro("ServicosAPIPropria"), "ConsultarNFSeRps,ConsultarNFSePorChave");
    EXPECT_TRUE(p.TemParametro("APIPropria"));

    g.SetCodigoMunicipio(3304557);
    EXPECT_EQ(g.Provedor, TnfseProvedor::proPadraoNacional);
    EXPECT_EQ(a.nfse->Provider()->NomeClasse(), "TFscNFSeProviderPadraoNacional");
    EXPECT_EQ(g.Layout(), TLayout::loPadraoNacional);
    const TConfigGeral& cg = a.nfse->Provider()->ConfigGeral();
    // The expected value is two characters, a backslash and the letter n, not a line break.
    EXPECT_EQ(cg.QuebradeLinha, "\\n");
    EXPECT_EQ(cg.CodIBGE, "3304557");
    // A find result of 0 means the address starts with this text; what follows it is left open.
    EXPECT_EQ(a.nfse->Provider()->ConfigWebServices().Producao.LinkURL.find("https://www.nfse.gov.br/"), 0u);
    EXPECT_EQ(a.nfse->Provider()->ConfigSchemas().GerarNFSe, "DPS_v1.01.xsd");
    EXPECT_TRUE(g.Particularidades.AtendeReformaTributaria);

    // Storing 0 selects nothing.
    auto antes = a.nfse->Provider();
    g.SetCodigoMunicipio(0);
    // Compares the provider itself, not only its kind, so building an equal one again would also
    // fail here.
    EXPECT_EQ(a.nfse->Provider(), antes);
    EXPECT_EQ(g.Provedor, TnfseProvedor::proPadraoNacional);
}

// A failed selection must change nothing. Both failures run before the state is checked, so a
// name, code or provider written ahead of either error would show up here.
TEST(SelecaoNFSe, ErrosDeixamTudoComoEstava)
{
    Ambiente a;
    auto& g = a.Geral();
    g.SetCodigoMunicipio(3550308);
    auto provedor = a.nfse->Provider();

    EXPECT_EQ(mensagem([&] { g.SetCodigoMunicipio(1300086); }),
              "CodIBGE/Município: [1300086/Anama] não está associado a nenhum Provedor.");
    // This code has no entry, so the message can give only the number; 1300086 was found, with its
    // name, and fails later for lack of a provider.
    EXPECT_EQ(mensagem([&] { g.SetCodigoMunicipio(9999999); }), "Código do Município [9999999] não Encontrado.");
    EXPECT_EQ(g.CodigoMunicipio(), 3550308);
    EXPECT_EQ(g.xMunicipio(), "Sao Paulo");
    EXPECT_EQ(g.Provedor, TnfseProvedor::proISSSaoPaulo);
    EXPECT_EQ(a.nfse->Provider(), provedor);

    // In the national layout the city without provider gets the national provider.
    g.LayoutNFSe = TLayoutNFSe::lnfsPadraoNacionalv1;
    // The call reads the layout, which is why it is set first: the same code that raised an error
    // above now succeeds.
    g.SetCodigoMunicipio(1300086);
    EXPECT_EQ(g.Provedor, TnfseProvedor::proPadraoNacional);
    EXPECT_EQ(g.Versao, TVersaoNFSe::ve100);
    EXPECT_EQ(g.xProvedor(), "PadraoNacional");
}

TEST(SelecaoNFSe, TabelaSubstitutaNaPastaDeDados)
{
    Ambiente a(kTabelaSubstituta);
    auto& g = a.Geral();
    // The replacement table replaces the built-in one whole.
    EXPECT_EQ(mensagem([&] { g.SetCodigoMunicipio(3550308); }), "Código do Município [3550308] não Encontrado.");

    g.SetCodigoMunicipio(9000001);   // "*" keeps the provider section's APIPropria out
    EXPECT_EQ(g.Provedor, TnfseProvedor::proSpeedGov);
    EXPECT_FALSE(g.APIPropria());
    // The provider's parameters still follow the city's, but no national address is taken.
    EXPECT_TRUE(a.nfse->Provider()->ConfigGeral().Params.TemParametro("APIPropria"));
    // Neither [9000001] nor [SpeedGov] holds an address in this table, so anything found here
    // could only have come from [PadraoNacional].
    EXPECT_EQ(a.nfse->Provider()->ConfigWebServices().Producao.ObterDANFSE, "");

    g.SetCodigoMunicipio(9000002);   // version 2.04 clears APIPropria
    // The city's Versao=2.04 wins over the Versao=1.01 of [Fiorilli].
    EXPECT_EQ(g.Versao, TVersaoNFSe::ve204);
    EXPECT_FALSE(g.APIPropria());
    EXPECT_EQ(a.nfse->Provider()->NomeClasse(), teste::kFiorilli);

    g.SetCodigoMunicipio(9000003);
    // The table says "Primax": provider names match without regard to case.
    EXPECT_EQ(g.Provedor, TnfseProvedor::proPriMax);
    g.SetCodigoMunicipio(9000004);
    // The table has a blank before "EL", which is dropped before the name is matched.
    EXPECT_EQ(g.Provedor, TnfseProvedor::proEL);
}

TEST(SelecaoNFSe, PrecedenciaDosEnderecos)
{
    Ambiente a(kTabelaSubstituta);
    auto& g = a.Geral();

    // Own-API provider: the operations listed under ServicosPadraoNacional come from the national
    // section even where the city sets them; the city's reception URL stays; the link and the
    // technical-note version fill what is empty.
    g.SetCodigoMunicipio(9000005);
    // The checks below rest on this flag; 9000001 above shows that without it the listed
    // operations take no national address.
    ASSERT_TRUE(g.APIPropria());
    const TConfigWebServices& w = a.nfse->Provider()->ConfigWebServices();
    EXPECT_EQ(w.Producao.Recepcionar, "https://cidade.exemplo/ws");
    EXPECT_EQ(w.Producao.ConsultarNFSePorChave, "https://nacional.exemplo/chave");
    EXPECT_EQ(w.Producao.ConsultarEvento, "https://nacional.exemplo/evento");
    // No section has ProGerarNFSe and the operation is not listed as national, so it falls back to
    // the city's ProRecepcionar.
    EXPECT_EQ(w.Producao.GerarNFSe, "https://cidade.exemplo/ws");
    // LinkNFSe is listed as national too, yet the provider's link stays, because the national one
    // only fills an empty value. The city sets no link of its own.
    EXPECT_EQ(w.Producao.LinkURL, "https://fiorilli.exemplo/link");
    EXPECT_EQ(w.Producao.VersaoNT, "009.1.01");

    // ... unless the city's Params lists the operation under ServicosAPIPropria.
    g.SetCodigoMunicipio(9000006);
    const TConfigWebServices& w2 = a.nfse->Provider()->ConfigWebServices();
    // Neither the city nor [Fiorilli] has ProConsultarEvento, so the operation falls back to the
    // provider's ProRecepcionar.
    EXPECT_EQ(w2.Producao.ConsultarEvento, "https://fiorilli.exemplo/ws");
    EXPECT_EQ(w2.Producao.ConsultarNFSePorChave, "https://nacional.exemplo/chave");

    // A city that sets only the reception URL: every operation takes it.
    g.SetCodigoMunicipio(9000007);
    const TWebserviceInfo& p = a.nfse->Provider()->ConfigWebServices().Producao;
    // The table has no [ISSSaoPaulo] section, so the city's single address is the only source for
    // these operations.
    for (const std::string* u : {&p.GerarNFSe, &p.ConsultarLote, &p.ObterDANFSE, &p.ConsultarSeqRps, &p.TesteEnvio})
        EXPECT_EQ(*u, "https://so.exemplo/r");
}

TEST(SelecaoNFSe, ValoresDosRegistrosPorCarga)
{
    auto tabela = TTabelaServicosNFSe::Analisar(std::string_view(
        "[A]\r\nProGerarNFSe=g\r\n[B]\r\nProRecepcionar=r\r\n[a]\r\nprogerarnfse=repetida\r\nNome = X = Y \r\n"));
    const TTabelaServicosNFSe& t = *tabela;
    TConfigWebServices w;
    w.LoadUrlProducao(t, "A");
    // The fallback runs one way: operations borrow the reception address, but ProGerarNFSe does
    // not fill Recepcionar or ConsultarLote.
    EXPECT_EQ(w.Producao.Recepcionar, "");
    EXPECT_EQ(w.Producao.GerarNFSe, "g");   // a repeated section continues; the first key wins
    EXPECT_EQ(w.Producao.ConsultarLote, "");
    // Section and key match in any case. The line "Nome = X = Y " splits at its first equals sign
    // and both sides are trimmed, leaving "X = Y".
    EXPECT_EQ(t.Ler("a", "NOME"), "X = Y");
    w.LoadUrlProducao(t, "B");
    EXPECT_EQ(w.Producao.CancelarNFSe, "r");
    w.LoadUrlProducao(t, "ausente");
    // The same object is loaded three times; a missing section must clear the "r" left by [B], not
    // keep it.
    EXPECT_EQ(w.Producao.CancelarNFSe, "");
}

TEST(SelecaoNFSe, Parametros)
{
    TFscNFSeXConfigParams p;
    p.SetAsString("Dividir100:|NaoDividir100|URL:https://h:8080/x");
    EXPECT_TRUE(p.TemParametro("Dividir100"));
    EXPECT_TRUE(p.TemParametro("dividir100 "));
    // Nothing follows the colon, so the parameter exists with an empty value; presence has to be
    // asked of TemParametro.
    EXPECT_EQ(p.ValorParametro("Dividir100"), "");
    // An item without a colon does not count as a parameter.
    EXPECT_FALSE(p.TemParametro("NaoDividir100"));
    EXPECT_EQ(p.ValorParametro("URL"), "https=//h=8080/x");
    std::size_t linhas = p.Linhas().size();
    p.SetAsString("Dividir100:|NaoDividir100|URL:https://h:8080/x");
    EXPECT_EQ(p.Linhas().size(), linhas);   // the same text appends nothing
    p.SetAsString("ServicosPadraoNacional:ObterDANFSE");
    // A different text is appended, not merged, so the order of calls decides which list counts.
    // LinkNFSe stands only in this second line and is therefore not found below.
    p.SetAsString("ServicosPadraoNacional:ConsultarNFSeRps,ObterDANFSE,LinkNFSe");
    EXPECT_EQ(p.ValorParametro("ServicosPadraoNacional"), "ObterDANFSE");   // the first line wins
    EXPECT_TRUE(p.ParamTemValor("ServicosPadraoNacional", "obterdanfse"));
    EXPECT_FALSE(p.ParamTemValor("ServicosPadraoNacional", "LinkNFSe"));
}

TEST(SelecaoNFSe, ConversoesDoProvedor)
{
    Ambiente a;
    a.Geral().SetCodigoMunicipio(3550308);
    IFscNFSeXProvider& p = *a.nfse->Provider();
    bool ok = false;
    EXPECT_EQ(p.StrToSimNao(ok, ""), TnfseSimNao::snNao);
    // An empty text is accepted as snNao, while the unknown "3" still returns a value, snSim. Only
    // ok tells the two apart, and each conversion rewrites it, so it is checked at once.
    EXPECT_TRUE(ok);
    EXPECT_EQ(p.StrToSimNao(ok, "3"), TnfseSimNao::snSim);
    EXPECT_FALSE(ok);
    EXPECT_EQ(p.SimNaoToStr(TnfseSimNao::snNao), "2");
    EXPECT_EQ(p.SimNaoDescricao(TnfseSimNao::snNao), "Não");
    EXPECT_EQ(p.StrToSituacaoTrib(ok, "TP"), TSituacaoTrib::tsTributadaNoPrestador);
    EXPECT_TRUE(ok);
    // A member without a code in this provider gives an empty text here, whereas
    // ResponsavelRetencaoToStr below raises an exception.
    EXPECT_EQ(p.RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao::retMovimentoMensal), "");
    EXPECT_EQ(p.RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao::retOutros), "14 - Outros/Sem Vinculo");
    EXPECT_EQ(p.NaturezaOperacaoDescricao(TnfseNaturezaOperacao::no52), "9 - Tributacao No Municipio Sem Retenção de ISS");
    EXPECT_EQ(p.NaturezaOperacaoDescricao(TnfseNaturezaOperacao::no0), "");
    EXPECT_EQ(p.TipoRPSToStr(TTipoRPS::trNone), "0");
    EXPECT_EQ(p.tpDedRedToStr(TtpDedRed::drOutrasDeducoes), "99");
    try {
        p.ResponsavelRetencaoToStr(TnfseResponsavelRetencao::rtPrestador);
        // Reached only if nothing was thrown; without it a silent return would pass the test.
        ADD_FAILURE() << "nada levantado";
    } catch (const dfe::EFscException& e) {
        EXPECT_STREQ(e.what(), "Valor inválido para TnfseResponsavelRetencao: rtPrestador");
    }

    a.Geral().SetCodigoMunicipio(3304557);
    // Taken anew after the selection, since p was obtained for the previous city. Codes belong to
    // the provider, so the same enumeration is checked again.
    IFscNFSeXProvider& n = *a.nfse->Provider();
    EXPECT_EQ(n.RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao::retCooperativa), "1");
    EXPECT_EQ(n.RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao::retMovimentoMensal), "");
    EXPECT_EQ(n.StrToRegimeEspecialTributacao(ok, "4"), TnfseRegimeEspecialTributacao::retNotarioRegistrador);
    EXPECT_EQ(n.RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao::retISSQNAutonomos),
              "5 - Profissional Autônomo");
}

TEST(SelecaoNFSe, TabelaMunicipalTemSecaoNaTabelaDeServicos)
{
    auto t = TTabelaServicosNFSe::Analisar(RecursoServicosNFSe());
    int linhas = 0;
    for (std::size_t k = 0; k < TabelaTomIbge.size(); ++k) {
        // Negative entries hold no municipality and are skipped.
        if (TabelaTomIbge[k] < 0) continue;
        ++linhas;
        EXPECT_TRUE(t->TemSecao(std::to_string(TabelaTomIbge[k]))) << TabelaTomIbge[k];
    }
    // Guards against an empty pass: if the table held only negative entries, the loop would check
    // nothing and still succeed.
    EXPECT_EQ(linhas, LinhasTomIbge);
}
