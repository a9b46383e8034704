#include "FscNFeEvento.h"
#include "comum.h"

#include <gtest/gtest.h>
#include <arquivos_teste.h>

using namespace nfe;

namespace {
const std::string kChave = "35260512345678000195550010000012341123456783";
}

TEST(EventoNFe, CartaDeCorrecaoComRetorno)
{
    TEventoNFe ev;
    ASSERT_TRUE(ev.LerXMLFromString(lerArquivoTeste("evento_cce.xml")));
    ASSERT_EQ(ev.Evento().Count(), 1);
    const auto& item = ev.Evento()[0];
    const TInfEvento& inf = item.InfEvento;
    EXPECT_EQ(inf.id, "ID110110" + kChave + "01");
    EXPECT_EQ(inf.tpEvento, TFscTipoEvento::teCCe);
    EXPECT_EQ(inf.TipoEvento(), "110110");
    EXPECT_EQ(inf.DescEvento(), "Carta de Correcao");
    EXPECT_EQ(inf.cOrgao(), 35);
    EXPECT_EQ(inf.nSeqEvento, 1);
    EXPECT_DOUBLE_EQ(inf.dhEvento, qv::encodeDateTime(2026, 5, 11, 10, 0, 0));
    EXPECT_EQ(inf.detEvento.xCorrecao, "Onde se le Rua A, leia-se Rua A-1");
    EXPECT_NE(inf.detEvento.xCondUso().find("Correção"), std::string::npos);
    EXPECT_EQ(item.RetInfEvento.cStat, 135);
    EXPECT_EQ(item.RetInfEvento.nProt, "135260000099999");
    EXPECT_EQ(item.RetInfEvento.CNPJDest, "98765432000198");
    EXPECT_EQ(item.RetInfEvento.XML.rfind("<infEvento", 0), 0u);
    EXPECT_EQ(item.signature.DigestValue, "RXZlbnREaWdlc3RWYWx1ZUFBQUE=");
    EXPECT_EQ(item.XML, lerArquivoTeste("evento_cce.xml"));
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(inf.tpEvento), "CARTA DE CORREÇÃO ELETRÔNICA");
}

TEST(EventoNFe, CancelamentoECondicaoDeUsoPadrao)
{
    TEventoNFe ev;
    ASSERT_TRUE(ev.LerXMLFromString(lerArquivoTeste("evento_cancelamento.xml")));
    ASSERT_TRUE(ev.LerXMLFromString(
        "<evento><infEvento Id=\"ID1\"><tpAmb>1</tpAmb><chNFe>" + kChave +
        "</chNFe><tpEvento>110110</tpEvento><detEvento><xCorrecao>x</xCorrecao></detEvento></infEvento></evento>"));
    ASSERT_EQ(ev.Evento().Count(), 2); // calls accumulate
    const auto& can = ev.Evento()[0].InfEvento;
    EXPECT_EQ(can.tpEvento, TFscTipoEvento::teCancelamento);
    EXPECT_EQ(can.detEvento.nProt, "135260000012345");
    EXPECT_EQ(can.detEvento.xJust, "Pedido cancelado pelo cliente antes da saida");
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(can.tpEvento), "CANCELAMENTO DE NF-e");
    EXPECT_EQ(ev.Evento()[1].InfEvento.detEvento.xCondUso(), kCondicaoUsoCCe);

    TDetEvento d;
    d.SetxCondUso("");
    EXPECT_EQ(d.xCondUso(), kCondicaoUsoCCe);
    d.SetxCondUso("outra");
    EXPECT_EQ(d.xCondUso(), "outra");
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(TFscTipoEvento::teVinculoPgto), "Não Definido");
    TInfEvento vinc;
    vinc.tpEvento = TFscTipoEvento::teVinculoPgto;
    EXPECT_EQ(vinc.DescEvento(), "Vinculação Pagamento");
}

TEST(EventoNFe, LeituraNuncaLancaEDizSeLeuTudo)
{
    TEventoNFe ev;
    struct Caso {
        const char* nome;
        std::string xml;
    };
    const Caso falhas[] = {
        {"vazio", ""},
        {"truncado", lerArquivoTeste("evento_cce.xml").substr(0, 300)},
        {"sem evento", "<procEventoNFe versao=\"1.00\"><retEvento/></procEventoNFe>"},
        {"entidades", "<!DOCTYPE e [<!ENTITY a \"x\">]><evento>&a;</evento>"},
        {"aceitacao invalida", "<evento><infEvento><tpAmb>1</tpAmb><tpEvento>211128</tpEvento><detEvento>"
                               "<indAceitacao>7</indAceitacao></detEvento></infEvento></evento>"},
    };
    for (const auto& c : falhas) EXPECT_FALSE(ev.LerXMLFromString(c.xml)) << c.nome;
    EXPECT_EQ(ev.Evento().Count(), int(std::size(falhas)));

    // An "infEvento" without "tpAmb" stops the read after "Id" and "cOrgao".
    TEventoNFe parcial;
    EXPECT_FALSE(parcial.LerXMLFromString("<evento><infEvento Id=\"ID9\"><cOrgao>91</cOrgao></infEvento></evento>"));
    EXPECT_EQ(parcial.Evento()[0].InfEvento.id, "ID9");
    EXPECT_EQ(parcial.Evento()[0].InfEvento.cOrgao(), 91);

    // A real event with one field changed: the refusal names the element and what it held.
    const std::string cce = lerArquivoTeste("evento_cce.xml");
    const std::string tpEvento = "<tpEvento>110110</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>";
    struct Recusa {
        const char* mensagem;
        std::string xml;
    };
    const Recusa recusas[] = {
        {"Valor string inválido para TFscTipoEvento: abc (elemento infEvento/tpEvento)",
         qv::teste::Trocado(cce, tpEvento, "<tpEvento>abc</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>")},
        {"Valor string inválido para TFscTipoEvento: elemento infEvento/tpEvento vazio",
         qv::teste::Trocado(cce, tpEvento, "<tpEvento></tpEvento><nSeqEvento>1</nSeqEvento><verEvento>")},
        {"Valor string inválido para TFscTipoEvento: elemento infEvento/tpEvento ausente",
         qv::teste::Trocado(cce, tpEvento, "<nSeqEvento>1</nSeqEvento><verEvento>")},
        {"Valor string inválido para TFscTipoEvento: abc (elemento infEvento/tpEvento)",
         qv::teste::Trocado(cce, "<tpEvento>110110</tpEvento><xEvento>", "<tpEvento>abc</tpEvento><xEvento>")},
        {"'x' não é uma data e hora válida (elemento infEvento/dhEvento)",
         qv::teste::Trocado(cce, "<dhEvento>2026-05-11T10:00:00-03:00</dhEvento>", "<dhEvento>x</dhEvento>")},
    };
    for (const auto& c : recusas) {
        TRetEventoNFe leitor;
        leitor.XmlRetorno = c.xml;
        EXPECT_FALSE(leitor.LerXml()) << c.mensagem;
        EXPECT_EQ(leitor.Erro, c.mensagem);
    }

    TRetEventoNFe leitor;
    leitor.XmlRetorno = "<evento><infEvento><cOrgao>1</cOrgao></infEvento></evento>";
    EXPECT_FALSE(leitor.LerXml());
    EXPECT_EQ(leitor.Erro, "Valor string inválido para TFscTipoAmbiente: ");
}

TEST(EventoNFe, LoteDeRetornoEGruposDoIBSCBS)
{
    TEventoNFe ev;
    ASSERT_TRUE(ev.LerXMLFromString(
        "<retEnvEvento versao=\"1.00\"><idLote>12</idLote><tpAmb>2</tpAmb><cStat>128</cStat>"
        "<retEvento><infEvento><tpAmb>2</tpAmb><cStat>135</cStat><chNFePend>A</chNFePend><chNFePend>B</chNFePend>"
        "<CPFDest>12345678909</CPFDest></infEvento></retEvento></retEnvEvento>"));
    const auto& e = ev.Evento()[0];
    EXPECT_EQ(e.InfEvento.id, "");
    EXPECT_EQ(e.InfEvento.cOrgao(), 0);
    EXPECT_EQ(e.RetInfEvento.cStat, 135);
    EXPECT_EQ(e.RetInfEvento.CNPJDest, "12345678909");
    EXPECT_EQ(e.RetInfEvento.chNFePend.Count(), 0); // not copied into the container

    TRetEventoNFe leitor;
    leitor.XmlRetorno = "<retEnvEvento><idLote>12</idLote><retEvento><infEvento><tpAmb>1</tpAmb>"
                        "<chNFePend>A</chNFePend><chNFePend>B</chNFePend></infEvento></retEvento></retEnvEvento>";
    ASSERT_TRUE(leitor.LerXml());
    EXPECT_EQ(leitor.idLote, 12);
    ASSERT_EQ(leitor.retEvento[0].RetInfEvento.chNFePend.Count(), 2);
    EXPECT_EQ(leitor.retEvento[0].RetInfEvento.chNFePend[1].ChavePend, "B");

    TEventoNFe consumo;
    ASSERT_TRUE(consumo.LerXMLFromString(
        "<evento><infEvento><tpAmb>1</tpAmb><chNFe>" + kChave + "</chNFe><tpEvento>211120</tpEvento><detEvento>"
        "<gConsumo nItem=\"9\"><vIBS>1.5</vIBS><gControleEstoque><qConsumo>2</qConsumo><uConsumo>UN</uConsumo></gControleEstoque>"
        "<DFeReferenciado><chaveAcesso>K</chaveAcesso><nItem>4</nItem></DFeReferenciado></gConsumo>"
        "<gConsumo nItem=\"3\"/><gConsumo/></detEvento></infEvento></evento>"));
    const auto& g = consumo.Evento()[0].InfEvento.detEvento.gConsumo;
    ASSERT_EQ(g.Count(), 3);
    EXPECT_EQ(g[0].nItem, 1);
    EXPECT_EQ(g[2].nItem, 3);
    EXPECT_DOUBLE_EQ(g[0].vIBS, 1.5);
    EXPECT_EQ(g[0].gControleEstoque.uConsumo, "UN");
    EXPECT_EQ(g[0].DFeReferenciado.nItem, 4);
}

TEST(EventoNFe, NomeDeArquivoSoComChaveValida)
{
    TEventoNFe ev;
    ev.idLote = 12;
    EXPECT_EQ(ev.ObterNomeArquivo(TFscTipoEvento::teCCe), "12-cce.xml");
    EXPECT_EQ(ev.ObterNomeArquivo(TFscTipoEvento::teCancSubst), "12-can-eve.xml");
    EXPECT_THROW(ev.ObterNomeArquivo(TFscTipoEvento::teEPECNFe), std::out_of_range); // empty list
    EXPECT_THROW(ev.ObterNomeArquivo(TFscTipoEvento::teCancGenerico), EventoException);
    ev.Evento().New().InfEvento.chNFe = kChave;
    EXPECT_EQ(ev.ObterNomeArquivo(TFscTipoEvento::teEPECNFe), kChave + "-ped-epec.xml");
    ev.Evento()[0].InfEvento.chNFe = "../../../etc/cron.d/x";
    EXPECT_THROW(ev.ObterNomeArquivo(TFscTipoEvento::teComprEntregaNFe), EventoException);
}
