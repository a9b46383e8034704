// GeisWeb 1.00 and 1.01 (one reader).
#include "apoio_proprios.h"

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;

namespace {

// A city code selects the provider under test, either in the constructor of Ambiente or later
// through Cidade.
constexpr int kGeisWeb = 9400032, kGeisWeb101 = 9400033;

} // namespace

TEST(GeisWeb, NotaERpsComoOGolden)
{
    proprios::conferirComGolden(kGeisWeb, "geisweb_nfse.xml", "geisweb_nfse.dump");
    // Each layout is compared on one kind of document: 1.00 on the NFS-e, 1.01 on the RPS.
    proprios::conferirComGolden(kGeisWeb101, "geisweb_rps.xml", "geisweb_rps.dump");
}

TEST(GeisWeb, ProvedorECodigos)
{
    Ambiente a(kGeisWeb);
    EXPECT_EQ(a.Provedor().NomeClasse(), "TFscNFSeProviderGeisWeb");
    EXPECT_EQ(a.Provedor().ConfigSchemas().RecepcionarSincrono, "envio_lote_rps.xsd");
    EXPECT_EQ(a.Provedor().ConfigSchemas().ConsultarLinkNFSe, "baixa_nfse_pdf.xsd");
    EXPECT_TRUE(a.Provedor().ConfigSchemas().Validar);
    EXPECT_EQ(a.Provedor().ConfigMsgDados().XmlRps.DocElemento, "Rps");
    // Changing the city on the same Ambiente swaps the schemas, so the provider is fetched again
    // after the switch.
    a.Cidade(kGeisWeb101);
    EXPECT_EQ(a.Provedor().ConfigSchemas().RecepcionarSincrono, "envio_lote_rps_reforma.xsd");
    bool ok = true;
    EXPECT_EQ(a.Provedor().StrToRegimeEspecialTributacao(ok, "2"), TnfseRegimeEspecialTributacao::retMicroempresarioIndividual);
    // "3" has no regime of its own: the conversion falls back to retSimplesNacional and reports it
    // by clearing ok, which was true until here.
    EXPECT_EQ(a.Provedor().StrToRegimeEspecialTributacao(ok, "3"), TnfseRegimeEspecialTributacao::retSimplesNacional);
    EXPECT_FALSE(ok);
    EXPECT_EQ(a.Provedor().RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao::retOutros), "6 - Outros/Sem Vinculo");
    // A regime without a code in this layout is written as an empty string.
    EXPECT_EQ(a.Provedor().RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao::retEstimativa), "");
}

TEST(GeisWeb, CasosDaLeitura)
{
    Ambiente a(kGeisWeb);
    const char* valores = "<Servico><Valores><ValorServicos>1000.00</ValorServicos><IssRetido>20.00</IssRetido></Valores></Servico>";
    // IssRetido holds an amount here, not a yes/no code. Both it and the INSS reduce the net
    // value: 1000 - 20 - 110 = 870.
    EXPECT_DOUBLE_EQ(a.Ler(std::string("<Nfse>") + valores + "<OutrosImpostos><Inss>110.00</Inss></OutrosImpostos></Nfse>")
                         .Servico.Valores.ValorLiquidoNfse,
                     870);
    // Without the OutrosImpostos group nothing but the withheld ISS is deducted: 1000 - 20 = 980.
    EXPECT_DOUBLE_EQ(a.Ler(std::string("<Nfse>") + valores + "</Nfse>").Servico.Valores.ValorLiquidoNfse, 980);
    EXPECT_EQ(a.Ler("<Nfse><Servico><TipoLancamento>N</TipoLancamento></Servico></Nfse>").SituacaoNfse, TStatusNFSe::snNormal);
    // An empty regime takes the same fallback as the unknown code "3" above.
    EXPECT_EQ(a.Ler("<Nfse><Regime/></Nfse>").RegimeEspecialTributacao, TnfseRegimeEspecialTributacao::retSimplesNacional);
    // A customer city written as a name gives no code; an RPS with "NumeroNfse" is an NFS-e.
    EXPECT_EQ(a.Ler("<Rps><TomadorServico><Endereco><Cidade>Itu</Cidade></Endereco></TomadorServico></Rps>").Tomador.Endereco.CodigoMunicipio, "");
    EXPECT_EQ(a.Ler("<Rps><NumeroNfse>1</NumeroNfse></Rps>").tpXML, TtpXML::txmlNFSe);
}
