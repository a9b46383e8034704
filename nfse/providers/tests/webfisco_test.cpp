// WebFisco and the sub-families that read alike (Facundo, FGMaiss, PriMax, Sam).
#include "apoio_proprios.h"

#include <datetime.h>

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;

namespace {

// The first three have a provider; kSam200 is here to show a city that gets none.
constexpr int kWebFisco = 9400028, kWebFisco101 = 9400029, kSam101 = 9400030, kSam200 = 9400031;

std::string nfe(const std::string& dentro) { return "<Nfe>" + dentro + "</Nfe>"; }

} // namespace

TEST(WebFisco, NotaERpsComoOGolden)
{
    // Both cities are held to the same dumps, so a change in how one family reads must keep the
    // other in step.
    for (int cidade : {kWebFisco, kSam101}) {
        proprios::conferirComGolden(cidade, "webfisco_nfse.xml", "webfisco_nfse.dump");
        proprios::conferirComGolden(cidade, "webfisco_rps.xml", "webfisco_rps.dump");
    }
}

TEST(WebFisco, Provedores)
{
    Ambiente a;
    a.Cidade(kWebFisco);
    EXPECT_EQ(a.Provedor().NomeClasse(), "TFscNFSeProviderWebFisco");
    EXPECT_TRUE(a.Provedor().ConfigGeral().Particularidades.PermiteMaisDeUmServico);
    EXPECT_FALSE(a.Provedor().ConfigGeral().Particularidades.AtendeReformaTributaria);
    // One Ambiente is moved from city to city, so these checks also show that the settings follow
    // the change.
    for (int cidade : {kWebFisco101, kSam101}) {
        a.Cidade(cidade);
        EXPECT_FALSE(a.Provedor().ConfigGeral().Particularidades.PermiteMaisDeUmServico);
        EXPECT_TRUE(a.Provedor().ConfigGeral().Particularidades.AtendeReformaTributaria);
        EXPECT_TRUE(a.Provedor().ConfigGeral().Autenticacao.RequerLogin);
    }
    // Relies on the loop having ended on kSam101; reordering its list changes the class expected
    // here.
    EXPECT_EQ(a.Provedor().NomeClasse(), "TFscNFSeProviderSam101");
    a.Cidade(kSam200);
    EXPECT_FALSE(a.componente->Provider());
}

TEST(WebFisco, CasosDaLeitura)
{
    Ambiente a(kWebFisco);
    EXPECT_EQ(a.Ler("<x><nfenumero>1</nfenumero></x>").tpXML, TtpXML::txmlRPS);
    // The mark is the text "Nfe" anywhere, in that letter case: "outraNfe" contains it,
    // "nfenumero" above does not.
    EXPECT_EQ(a.Ler("<x><outraNfe/></x>").tpXML, TtpXML::txmlNFSe);
    // Date and time come from two elements and are joined into one value.
    EXPECT_DOUBLE_EQ(a.Ler(nfe("<nfedata>2024-03-15</nfedata><nfehora>10:20:30</nfehora>")).DataEmissao,
                     qv::encodeDateTime(2024, 3, 15, 10, 20, 30));
    struct Status {
        const char* texto;
        TStatusNFSe situacao;
    } status[] = {{"<nfestatus>sim</nfestatus>", TStatusNFSe::snCancelado}, {"<nfestatus>NAO</nfestatus>", TStatusNFSe::snNormal},
                  {"", TStatusNFSe::snNormal}};
    for (const auto& s : status) EXPECT_EQ(a.Ler(nfe(s.texto)).SituacaoNfse, s.situacao) << s.texto;
    const TNFSe& v = a.Ler(nfe("<nfevalor>100.00</nfevalor><nfevaldescoutros>10.00</nfevaldescoutros>"
                               "<nfevaldescincondicional>5.00</nfevaldescincondicional>"));
    // Both discounts come off the total, 100 - 10 - 5 = 85, while the net value below keeps the
    // full 100.
    EXPECT_DOUBLE_EQ(v.Servico.Valores.ValorTotalNotaFiscal, 85);
    EXPECT_DOUBLE_EQ(v.Servico.Valores.ValorLiquidoNfse, 100);
    // Lower-case "sim" cancels a note through nfestatus, but does not withhold the ISS here.
    EXPECT_EQ(a.Ler("<rps><impret>sim</impret></rps>").Servico.Valores.IssRetido, TnfseSituacaoTributaria::stNormal);
    // Numbered items stop at the first gap.
    const TNFSe& itens = a.Ler("<rps><item2>14.02</item2><txt>x</txt></rps>");
    // Counting starts at item1, so item2 on its own is never reached.
    EXPECT_EQ(itens.Servico.ItemServico.Count(), 0);
    // An empty epr does not erase the state given by est.
    EXPECT_EQ(a.Ler("<rps><est>RJ</est><epr></epr></rps>").Tomador.Endereco.UF, "RJ");
    // A code beyond an int is none (2^32 + 1 is not taken for 1).
    EXPECT_EQ(a.Ler("<rps><infocomextmoeda_codigo>4294967297</infocomextmoeda_codigo></rps>").Servico.comExt.tpMoeda, 0);
    // An ordinary code still passes, so the limit above does not reject valid ones.
    EXPECT_EQ(a.Ler("<rps><infocomextmoeda_codigo>840</infocomextmoeda_codigo></rps>").Servico.comExt.tpMoeda, 840);
}
