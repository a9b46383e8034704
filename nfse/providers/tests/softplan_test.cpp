/*
 * Tests the SoftPlan provider: golden comparisons for a note and an RPS, the provider's settings,
 * and reading cases built inline. Ler picks the document kind from the XML, and the same elements
 * then fill different fields, or none, depending on that kind. The checks on withheld ISS show
 * this best, as a note deducts it and an RPS does not.
 */
#include "apoio_proprios.h"

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;

namespace {

constexpr int kSoftPlan = 9450010;

// Gives the fragment the root of a note; the RPS case writes its own root, xmlProcessamentoNfpse.
std::string notaSoftPlan(const std::string& dentro) { return "<xmlNfpse>" + dentro + "</xmlNfpse>"; }

} // namespace

TEST(SoftPlan, NotaERpsComoOGolden)
{
    proprios::conferirComGolden(kSoftPlan, "softplan_nfse.xml", "softplan_nfse.dump");
    proprios::conferirComGolden(kSoftPlan, "softplan_rps.xml", "softplan_rps.dump");
}

TEST(SoftPlan, Provedor)
{
    Ambiente a(kSoftPlan);
    IFscNFSeXProvider& p = a.Provedor();
    EXPECT_EQ(p.NomeClasse(), "TFscNFSeProviderSoftPlan");
    EXPECT_EQ(p.ConfigGeral().Layout, TLayout::loProprio);
    EXPECT_EQ(p.ConfigGeral().ModoEnvio, TmodoEnvio::meUnitario);
    EXPECT_TRUE(p.ConfigGeral().Autenticacao.RequerFraseSecreta);
    EXPECT_TRUE(p.ConfigGeral().ServicosDisponibilizados.ConsultarDFe);
    EXPECT_TRUE(p.ConfigAssinar().RpsGerarNFSe);
    EXPECT_EQ(p.ConfigMsgDados().XmlRps.DocElemento, "xmlProcessamentoNfpse");
    EXPECT_EQ(p.ConfigMsgDados().SubstituirNFSe.InfElemento, "xmlProcessamentoNfpseSubstituta");
    EXPECT_EQ(p.ConfigMsgDados().CancelarNFSe.DocElemento, "xmlCancelamentoNfpse");
    EXPECT_FALSE(p.ConfigSchemas().Validar);
}

TEST(SoftPlan, CasosDaLeitura)
{
    Ambiente a(kSoftPlan);

    // An item's description: the CNAE and its caption in parentheses, then the service on the
    // following lines.
    const TNFSe& item = a.Ler(notaSoftPlan("<itensServico><itemServico><codigoCNAE>62</codigoCNAE><descricaoCNAE>Software</descricaoCNAE>"
                                   "<descricaoServico>Licença;anual</descricaoServico></itemServico></itensServico>"));
    // An ASSERT, because the next line indexes item 0 and must not run on an empty list.
    ASSERT_EQ(item.Servico.ItemServico.Count(), 1);
    // The semicolon in "Licença;anual" turns into a line break, the same \r\n that separates the
    // caption from the service.
    EXPECT_EQ(item.Servico.ItemServico[0].Descricao, "(62 - Software)\r\nLicença\r\nanual");

    // The whole ISS counts as withheld.
    struct Valores {
        const char* elementos;
        double retido, liquido;
    } valores[] = {{"<valorTotalServicos>100.00</valorTotalServicos><valorISSQN>2.00</valorISSQN>", 2, 98},
                   {"<valorTotalServicos>100.00</valorTotalServicos>", 0, 100}};
    for (const auto& v : valores) {
        // With an ISS of 2 the net value is 100 - 2 = 98; without the element nothing is withheld
        // and it stays 100. The note's total is 100 in both rows.
        const TNFSe& n = a.Ler(notaSoftPlan(v.elementos));
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorIssRetido, v.retido) << v.elementos;
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorLiquidoNfse, v.liquido) << v.elementos;
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorTotalNotaFiscal, 100) << v.elementos;
    }

    // "true" exactly is a test document; the status is a number that leaves the situation alone.
    struct Homologacao {
        const char* texto;
        TnfseSimNao producao;
    } homologacoes[] = {{"true", TnfseSimNao::snNao}, {"TRUE", TnfseSimNao::snSim}, {"false", TnfseSimNao::snSim}, {"", TnfseSimNao::snSim}};
    // Anything but the exact "true" counts as production, including "TRUE" and an empty element.
    for (const auto& h : homologacoes)
        EXPECT_EQ(a.Ler(notaSoftPlan(std::string("<homologacao>") + h.texto + "</homologacao>")).Producao, h.producao) << h.texto;
    const TNFSe& cancelada = a.Ler(notaSoftPlan("<statusNFPSe>2</statusNFPSe><dataCancelamento>2024-09-20</dataCancelamento>"));
    EXPECT_EQ(cancelada.Situacao, 2);
    // Even with status 2 and a cancellation date the note still reads as normal, so SituacaoNfse
    // cannot be used to detect a cancelled SoftPlan note; Situacao and the date carry that
    // information.
    EXPECT_EQ(cancelada.SituacaoNfse, TStatusNFSe::snNormal);
    EXPECT_NE(cancelada.NfseCancelamento.DataHora, 0);

    // "xmlProcessamentoNfpse" alone is an RPS: its "cfps" is the CNAE and its country a name.
    const TNFSe& rps = a.Ler("<xmlProcessamentoNfpse><cfps>9201</cfps><paisTomador>Brasil</paisTomador>"
                             "<valorTotalServicos>10</valorTotalServicos><valorISSQN>1</valorISSQN></xmlProcessamentoNfpse>");
    EXPECT_EQ(rps.tpXML, TtpXML::txmlRPS);
    EXPECT_EQ(rps.Servico.CodigoCnae, "9201");
    EXPECT_EQ(rps.Servico.CFPS, "");
    EXPECT_EQ(rps.Tomador.Endereco.xPais, "Brasil");
    // A note with these amounts would give 1 withheld and 9 net; the RPS leaves both at 0.
    EXPECT_DOUBLE_EQ(rps.Servico.Valores.ValorIssRetido, 0);
    EXPECT_DOUBLE_EQ(rps.Servico.Valores.ValorLiquidoNfse, 0);
}
