#include "apoio_proprios.h"

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;

namespace {

constexpr int kSimple = 9450009;

std::string nota(const std::string& dentro) { return "<Nota>" + dentro + "</Nota>"; }

} // namespace

TEST(Simple, NotaComoOGolden) { proprios::conferirComGolden(kSimple, "simple_nfse.xml", "simple_nfse.dump"); }

TEST(Simple, ProvedorECodigos)
{
    Ambiente a(kSimple);
    IFscNFSeXProvider& p = a.Provedor();
    EXPECT_EQ(p.NomeClasse(), "TFscNFSeProviderSimple");
    EXPECT_EQ(p.ConfigGeral().Layout, TLayout::loProprio);
    EXPECT_EQ(p.ConfigGeral().ModoEnvio, TmodoEnvio::meLoteSincrono);
    EXPECT_TRUE(p.ConfigGeral().ServicosDisponibilizados.EnviarLoteSincrono);
    EXPECT_FALSE(p.ConfigSchemas().Validar);

    bool ok = false;
    struct Codigo {
        const char* texto;
        TTipoTributacaoRPS valor;
        bool ok;
    } codigos[] = {{"N", TTipoTributacaoRPS::ttTribnoMun, true},       {"s", TTipoTributacaoRPS::ttSimplesNacional, true},
                   {"I", TTipoTributacaoRPS::ttTribnoMunIsento, true}, {"R", TTipoTributacaoRPS::ttRetidonoMun, true},
                   {"P", TTipoTributacaoRPS::ttTribforaMun, true},     {"T", TTipoTributacaoRPS::ttExpServicos, true},
                   {"X", TTipoTributacaoRPS::ttTribnoMun, false},      {"", TTipoTributacaoRPS::ttTribnoMun, false}};
    for (const auto& c : codigos) {
        EXPECT_EQ(p.StrToTipoTributacaoRPS(ok, c.texto), c.valor) << c.texto;
        EXPECT_EQ(ok, c.ok) << c.texto;
    }
    EXPECT_EQ(p.TipoTributacaoRPSToStr(TTipoTributacaoRPS::ttExpServicos), "T");
    EXPECT_EQ(p.TipoTributacaoRPSToStr(TTipoTributacaoRPS::ttTribforaMunIsento), "");
}

TEST(Simple, CasosDaLeitura)
{
    Ambiente a(kSimple);

    // "C" is a replaced note in any letter case; anything else normal.
    struct Situacao {
        const char* texto;
        TStatusNFSe valor;
    } situacoes[] = {{"C", TStatusNFSe::snSubstituido}, {"c", TStatusNFSe::snSubstituido}, {"X", TStatusNFSe::snNormal},
                     {"N", TStatusNFSe::snNormal}, {"", TStatusNFSe::snNormal}};
    for (const auto& s : situacoes)
        EXPECT_EQ(a.Ler(nota(std::string("<sSituacao>") + s.texto + "</sSituacao>")).SituacaoNfse, s.valor) << s.texto;

    // The ten observations joined with nothing between them, then the line breaks.
    struct Obs {
        const char* elementos;
        const char* texto;
    } obs[] = {{"<sObservacao1>A;B</sObservacao1><sObservacao3>C</sObservacao3>", "A\r\nBC"},
               {"<sObservacao10>fim</sObservacao10><sObservacao2>meio</sObservacao2><sObservacao1>ini</sObservacao1>", "inimeiofim"},
               {"<sObservacao0>x</sObservacao0><sObservacao11>y</sObservacao11><sObservacao01>z</sObservacao01>", ""}};
    for (const auto& o : obs) EXPECT_EQ(a.Ler(nota(o.elementos)).OutrasInformacoes, o.texto) << o.elementos;

    // The quantity is the total over the unit value (none without a unit value); the last item's
    // CNAE is the document's.
    const TNFSe& itens = a.Ler(nota("<tItens><Itens><nValorTotal>30.00</nValorTotal><nValorServico>10.00</nValorServico><sCNAE>111</sCNAE></Itens>"
                                    "<Itens><nValorTotal>30.00</nValorTotal><sCNAE>222</sCNAE></Itens></tItens>"));
    ASSERT_EQ(itens.Servico.ItemServico.Count(), 2);
    EXPECT_DOUBLE_EQ(itens.Servico.ItemServico[0].Quantidade, 3);
    EXPECT_DOUBLE_EQ(itens.Servico.ItemServico[1].Quantidade, 0);
    EXPECT_EQ(itens.Servico.CodigoCnae, "222");

    // The net value is the total whatever the taxes; the period is the issue date; a foreign
    // customer is "E" exactly.
    const TNFSe& n = a.Ler(nota("<nValorTotal>100</nValorTotal><nIrValor>1.5</nIrValor><nCsll>1</nCsll>"
                                "<dDataEmissao>2024-08-01T08:05:10</dDataEmissao><tTomador><sTipoTomador>E</sTipoTomador></tTomador>"));
    EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorLiquidoNfse, 100);
    EXPECT_DOUBLE_EQ(n.Servico.Valores.RetencoesFederais, 2.5);
    EXPECT_DOUBLE_EQ(n.Competencia, n.DataEmissao);
    EXPECT_NE(n.DataEmissao, 0);
    EXPECT_EQ(n.Tomador.TomadorExterior, TnfseSimNao::snSim);
    EXPECT_EQ(a.Ler(nota("<tTomador><sTipoTomador>e</sTipoTomador></tTomador>")).Tomador.TomadorExterior, TnfseSimNao::snNao);

    // A text without "Nota" reads nothing; "iNota" holds it, so a root of another name still reads.
    const TNFSe& rps = a.Ler("<Recibo><iRecibo>5</iRecibo></Recibo>");
    EXPECT_EQ(rps.tpXML, TtpXML::txmlRPS);
    EXPECT_EQ(rps.IdentificacaoRps.Numero, "");
    const TNFSe& outra = a.Ler("<Recibo><iRecibo>5</iRecibo><iNota>6</iNota></Recibo>");
    EXPECT_EQ(outra.tpXML, TtpXML::txmlNFSe);
    EXPECT_EQ(outra.IdentificacaoRps.Numero, "5");
    EXPECT_EQ(outra.Numero, "6");
}
