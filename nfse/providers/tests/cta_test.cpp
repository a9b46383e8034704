// CTA 2.00 and CTAConsult: only the link of an NFS-e is read.
#include "apoio_proprios.h"

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;

namespace {

// Two cities lead to two provider classes, which these tests hold to the same reading results.
constexpr int kCTA = 9400020, kCTAConsult = 9400021;

} // namespace

TEST(CTA, NotaComoOGolden)
{
    proprios::conferirComGolden(kCTA, "cta_nfse.xml", "cta_nfse.dump");
    // The same fixture and the same golden file serve both providers, so a change in how one of
    // them reads has to hold for the other.
    proprios::conferirComGolden(kCTAConsult, "cta_nfse.xml", "cta_nfse.dump");
}

TEST(CTA, ProvedoresECodigos)
{
    Ambiente a(kCTA);
    bool ok = false;
    EXPECT_EQ(a.Provedor().NomeClasse(), "TFscNFSeProviderCTA200");
    EXPECT_EQ(a.Provedor().ConfigWebServices().AtribVerLote, "versao");
    EXPECT_FALSE(a.Provedor().ConfigSchemas().Validar);
    EXPECT_EQ(a.Provedor().StrToTipoTributacaoRPS(ok, "2"), TTipoTributacaoRPS::ttTribnoMunIsento);
    EXPECT_EQ(a.Provedor().StrToTipoTributacaoRPS(ok, "3"), TTipoTributacaoRPS::ttTribnoMunSuspensa);
    // Writing does not undo reading: "2" is read as ttTribnoMunIsento, yet ttTribforaMunImune is
    // also written as "2". A kind without a code gives an empty text.
    EXPECT_EQ(a.Provedor().TipoTributacaoRPSToStr(TTipoTributacaoRPS::ttTribforaMunImune), "2");
    EXPECT_EQ(a.Provedor().TipoTributacaoRPSToStr(TTipoTributacaoRPS::ttExpServicos), "");

    // The provider belongs to the selected city, so the reference below is taken after the switch.
    a.Cidade(kCTAConsult);
    IFscNFSeXProvider& c = a.Provedor();
    EXPECT_EQ(c.NomeClasse(), "TFscNFSeProviderCTAConsult");
    EXPECT_TRUE(c.ConfigSchemas().Validar);
    EXPECT_EQ(c.ConfigSchemas().GerarNFSe, "RecepcaoNFSe_v1.00.xsd");
    EXPECT_EQ(c.ConfigSchemas().Recepcionar, "***");
    // Test environment by default: "2".
    EXPECT_EQ(c.ConfigMsgDados().DadosCabecalho,
              "<cabecalhoNfseLote xmlns=\"\"><versao>1.00</versao><ambiente>2</ambiente></cabecalhoNfseLote>");
    EXPECT_EQ(c.StrToTributacao(ok, "5"), TTributacao::ttNaoIncidencianoMunic);
    EXPECT_TRUE(ok);
    // An unknown code comes back as ttIsentaISS, which looks like a real answer; the flag alone
    // tells that the conversion failed.
    EXPECT_EQ(c.StrToTributacao(ok, "0"), TTributacao::ttIsentaISS);
    EXPECT_FALSE(ok);
    EXPECT_EQ(c.TributacaoToStr(TTributacao::ttMEI), "9");
    EXPECT_EQ(c.TributacaoDescricao(TTributacao::ttExigibilidadeSusp), "3 - Exigibilidade Susp.Dec.J/Proc.A");
}

TEST(CTA, CasosDaLeitura)
{
    Ambiente a;
    for (int cidade : {kCTA, kCTAConsult}) {
        a.Cidade(cidade);
        const TNFSe& n = a.Ler("<x><NOTA><Numero>1</Numero></NOTA></x>");
        EXPECT_EQ(n.tpXML, TtpXML::txmlNFSe);
        EXPECT_EQ(n.Numero, "");
        EXPECT_EQ(n.Tomador.RazaoSocial, "Tomador Não Identificado");
        EXPECT_EQ(a.Ler("<x><Nota><Numero>1</Numero></Nota></x>").tpXML, TtpXML::txmlRPS);
    }
}
