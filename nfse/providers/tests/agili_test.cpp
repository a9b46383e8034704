/*
 * Checks how the Agili provider reads documents and converts its codes, using the city 9400001 of
 * the test table. Whole documents are compared with golden files, the settings and code tables are
 * asked directly, and the special cases go as small texts through one component shared by the last
 * test. Every Ler empties the document list first, so the checks on a note come before the next
 * read.
 */
#include "apoio_proprios.h"

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;
using proprios::mensagem;

namespace {

constexpr int kAgili = 9400001;

// The envelope itself has no "Nfse" in its names, so the text is read as an RPS unless the content
// passed in brings that word along.
std::string rps(const std::string& dentro)
{
    return "<EnviarLoteRps><InfDeclaracaoPrestacaoServico>" + dentro + "</InfDeclaracaoPrestacaoServico></EnviarLoteRps>";
}

} // namespace

TEST(Agili, NotaERpsComoOGolden)
{
    proprios::conferirComGolden(kAgili, "agili_nfse.xml", "agili_nfse.dump");
    proprios::conferirComGolden(kAgili, "agili_rps.xml", "agili_rps.dump");
}

TEST(Agili, ProvedorECodigos)
{
    Ambiente a(kAgili);
    IFscNFSeXProvider& p = a.Provedor();
    EXPECT_EQ(p.NomeClasse(), "TFscNFSeProviderAgili");
    EXPECT_EQ(p.ConfigGeral().Layout, TLayout::loProprio);
    EXPECT_EQ(p.ConfigGeral().QuebradeLinha, ";");
    EXPECT_EQ(p.ConfigGeral().ModoEnvio, TmodoEnvio::meLoteAssincrono);
    EXPECT_EQ(p.ConfigGeral().NumMinRpsEnviar, 2);
    EXPECT_TRUE(p.ConfigGeral().Autenticacao.RequerChaveAcesso);
    EXPECT_TRUE(p.ConfigGeral().ServicosDisponibilizados.SubstituirNfse);
    EXPECT_TRUE(p.ConfigGeral().Particularidades.PermiteMaisDeUmServico);
    EXPECT_EQ(p.ConfigSchemas().Recepcionar, "nfse_v_1.00.xsd");

    bool ok = true;
    // The flag tells a real code from a fallback: "-1" and the unknown "-3" both give retNenhum,
    // but only "-1" leaves ok true. An empty code counts as unknown too.
    struct Regime {
        const char* codigo;
        TnfseRegimeEspecialTributacao valor;
        bool ok;
    } regimes[] = {{"-1", TnfseRegimeEspecialTributacao::retNenhum, true},
                   {"-6", TnfseRegimeEspecialTributacao::retMicroempresarioEmpresaPP, true},
                   {"-3", TnfseRegimeEspecialTributacao::retNenhum, false},
                   {"", TnfseRegimeEspecialTributacao::retNenhum, false}};
    for (const auto& r : regimes) {
        EXPECT_EQ(p.StrToRegimeEspecialTributacao(ok, r.codigo), r.valor) << r.codigo;
        EXPECT_EQ(ok, r.ok) << r.codigo;
    }
    // Writing is not the mirror of reading here: "-1" reads as retNenhum, yet retNenhum is written
    // as an empty text.
    EXPECT_EQ(p.RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao::retNenhum), "");
    EXPECT_EQ(p.RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao::retEstimativa), "-2");
    EXPECT_EQ(p.RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao::retMicroempresarioIndividual),
              "5 - Microempresário Individual (MEI)");
    EXPECT_EQ(p.RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao::retNenhum), "");
    // "-8" only writes: reading it gives the table's first value.
    EXPECT_EQ(p.StrToExigibilidadeISS(ok, "-8"), TnfseExigibilidadeISS::exiExigivel);
    // Together with the check above this pins a one-way code: exiISSFixo is written as "-8", but a
    // document holding "-8" comes back as exiExigivel.
    EXPECT_EQ(p.ExigibilidadeISSToStr(TnfseExigibilidadeISS::exiISSFixo), "-8");
    EXPECT_EQ(p.StrToExigibilidadeISS(ok, "-7"), TnfseExigibilidadeISS::exiSuspensaProcessoAdministrativo);
    // An empty code falls to rtTomador, the same value that a present but empty element gives in
    // the reading test.
    EXPECT_EQ(p.StrToResponsavelRetencao(ok, ""), TnfseResponsavelRetencao::rtTomador);
    EXPECT_EQ(p.ResponsavelRetencaoToStr(TnfseResponsavelRetencao::rtIntermediario), "-2");
    // A value without a code raises an error here, while retNenhum and trNone are written as empty
    // texts; callers cannot count on one behaviour for all the tables.
    EXPECT_EQ(mensagem([&] { p.ResponsavelRetencaoToStr(TnfseResponsavelRetencao::rtNenhum); }),
              "Valor inválido para TnfseResponsavelRetencao: rtNenhum");
    EXPECT_EQ(p.StrToSimNao(ok, "x"), TnfseSimNao::snNao);
    EXPECT_EQ(p.StrToTipoRPS(ok, "-5"), TTipoRPS::trCupom);
    EXPECT_EQ(p.TipoRPSToStr(TTipoRPS::trNone), "");
}

TEST(Agili, CasosDaLeitura)
{
    Ambiente a(kAgili);
    // Retention: 1 retains the calculated ISS; anything else, and missing, does not.
    struct Retido {
        // "S" is among the rows to show that a yes in letters does not retain; the reader wants
        // the digit.
        const char* elemento;
        TnfseSituacaoTributaria situacao;
        double retido;
    } retidos[] = {{"<ISSQNRetido>1</ISSQNRetido>", TnfseSituacaoTributaria::stRetencao, 38.36},
                   {"<ISSQNRetido>0</ISSQNRetido>", TnfseSituacaoTributaria::stNormal, 0},
                   {"<ISSQNRetido>S</ISSQNRetido>", TnfseSituacaoTributaria::stNormal, 0},
                   {"", TnfseSituacaoTributaria::stNormal, 0}};
    for (const auto& r : retidos) {
        // Each row sends the same calculated 38.36, so a zero in ValorIssRetido can come only from
        // the retention element.
        const TNFSe& n = a.Ler(rps(std::string("<ValorISSQNCalculado>38.36</ValorISSQNCalculado>") + r.elemento));
        EXPECT_EQ(n.Servico.Valores.IssRetido, r.situacao) << r.elemento;
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorIssRetido, r.retido) << r.elemento;
    }

    // Service-list item of "ItemLei116"; the document takes the last item's codes.
    struct Item {
        // The result has two digits, a dot and two digits: "1401" becomes "14.01", "105" is taken
        // as 0105 and becomes "01.05", and a bare "7" gets the item 01. An empty text gives an
        // empty code, not the "9" of the entry before it.
        const char* texto;
        const char* codigo;
    } itens[] = {{"7", "07.01"}, {"14.01", "14.01"}, {"1401", "14.01"}, {"105", "01.05"}, {"", ""}};
    for (const auto& i : itens) {
        // Two entries with different codes are needed to tell "the last one wins" from "the first
        // one stays"; both still end up in the item list.
        const TNFSe& n = a.Ler(rps(std::string("<ListaServico><DadosServico><CodigoCnae>1</CodigoCnae><ItemLei116>9</ItemLei116>"
                                               "</DadosServico><DadosServico><CodigoCnae>2</CodigoCnae><ItemLei116>") +
                                   i.texto + "</ItemLei116></DadosServico></ListaServico>"));
        EXPECT_EQ(n.Servico.ItemListaServico, i.codigo) << i.texto;
        EXPECT_EQ(n.Servico.CodigoCnae, "2");
        EXPECT_EQ(n.Servico.ItemServico.Count(), 2);
    }

    // Responsible for retention: present with an empty code is the first row; absent untouched.
    EXPECT_EQ(a.Ler(rps("<ResponsavelISSQN><Codigo/></ResponsavelISSQN>")).Servico.ResponsavelRetencao, TnfseResponsavelRetencao::rtTomador);
    // Comparing with a newly built TNFSe keeps the check true whatever the model's default is; it
    // says only that the reader did not touch the field.
    EXPECT_EQ(a.Ler(rps("")).Servico.ResponsavelRetencao, TNFSe().Servico.ResponsavelRetencao);
    EXPECT_EQ(a.Ler(rps("<ExigibilidadeISSQN><Codigo>-8</Codigo></ExigibilidadeISSQN>")).Servico.ExigibilidadeISS,
              TnfseExigibilidadeISS::exiExigivel);

    // "Nfse" anywhere makes an NFS-e of an RPS text.
    const TNFSe& substituta = a.Ler(rps("<NfseSubstituida>10</NfseSubstituida>"));
    EXPECT_EQ(substituta.tpXML, TtpXML::txmlNFSe);

    // Situation: -2 cancels with the reason; 1 is stored and leaves the status alone.
    const TNFSe& cancelada = a.Ler("<Nfse><SituacaoNfse><Codigo>-2</Codigo><MotivoCancelamento>erro</MotivoCancelamento></SituacaoNfse></Nfse>");
    EXPECT_EQ(cancelada.SituacaoNfse, TStatusNFSe::snCancelado);
    EXPECT_EQ(cancelada.MotivoCancelamento, "erro");
    // The number is stored with its sign, apart from the status derived from it.
    EXPECT_EQ(cancelada.Situacao, -2);
    const TNFSe& um = a.Ler("<Nfse><SituacaoNfse><Codigo>1</Codigo><MotivoCancelamento>x</MotivoCancelamento></SituacaoNfse></Nfse>");
    EXPECT_EQ(um.Situacao, 1);
    EXPECT_EQ(um.SituacaoNfse, TStatusNFSe::snNormal);
    // The reason "x" was in the text but is dropped, since the code 1 does not cancel.
    EXPECT_EQ(um.MotivoCancelamento, "");

    // City codes: six characters are completed, seven kept.
    const TNFSe& e = a.Ler(rps("<DadosTomador><Endereco><Municipio><CodigoMunicipioIBGE>355030</CodigoMunicipioIBGE></Municipio>"
                               "</Endereco></DadosTomador>"));
    // The added zero stands after the first two digits, not at the end: 35, then 0, then 5030.
    EXPECT_EQ(e.Tomador.Endereco.CodigoMunicipio, "3505030");

    // The taker's country code is a whole number or the read stops, naming the element.
    auto& lista = a.componente->NotasFiscais();
    // Emptied beforehand so that the count of zero checked below proves that the failed read added
    // nothing, and is not confused with the document of the previous case.
    lista.Clear();
    // An empty element is refused just like letters are; it is not taken as zero or as absent.
    for (const char* pais : {"", "BR"}) {
        EXPECT_EQ(mensagem([&] {
                      lista.LoadFromString(rps(std::string("<DadosTomador><Endereco><Pais><CodigoPaisBacen>") + pais +
                                               "</CodigoPaisBacen></Pais></Endereco></DadosTomador>"));
                  }),
                  std::string("Número inteiro inválido no elemento \"CodigoPaisBacen\": \"") + pais + "\"");
        EXPECT_EQ(lista.Count(), 0);
    }
}
