/*
 * Checks how Governa documents are recognised, read and totalled, and which settings its provider
 * offers. Whole samples are compared with golden dumps, while small documents built by two wrapper
 * helpers isolate single rules. Each of these is read through an Ambiente set to the one city, and
 * the resulting note is compared field by field. The two kinds of document follow different rules
 * for totals and for missing quantities, so their cases are kept in separate tables.
 */
#include "apoio_proprios.h"

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;

namespace {

constexpr int kGoverna = 9450001;

// The tcRps tag in this wrapper also decides the kind of document, since the reader looks for that
// text.
std::string rps(const std::string& dentro) { return "<LoteRps><tcRps><tcInfRps>" + dentro + "</tcInfRps></tcRps></LoteRps>"; }
// Nfse sits one level below the root because the reader does not find it when it is the root
// itself.
std::string notaGoverna(const std::string& dentro) { return "<Retorno><Nfse>" + dentro + "</Nfse></Retorno>"; }

} // namespace

TEST(Governa, NotaERpsComoOGolden)
{
    proprios::conferirComGolden(kGoverna, "governa_nfse.xml", "governa_nfse.dump");
    proprios::conferirComGolden(kGoverna, "governa_rps.xml", "governa_rps.dump");
}

TEST(Governa, Provedor)
{
    Ambiente a(kGoverna);
    IFscNFSeXProvider& p = a.Provedor();
    EXPECT_EQ(p.NomeClasse(), "TFscNFSeProviderGoverna");
    EXPECT_EQ(p.ConfigGeral().Layout, TLayout::loProprio);
    // This sign is what the reader turns into real line breaks in the observations, checked at the
    // end of the reading cases.
    EXPECT_EQ(p.ConfigGeral().QuebradeLinha, ";");
    EXPECT_EQ(p.ConfigGeral().ModoEnvio, TmodoEnvio::meLoteAssincrono);
    EXPECT_FALSE(p.ConfigGeral().ConsultaLote);
    EXPECT_FALSE(p.ConfigGeral().ConsultaNFSe);
    EXPECT_TRUE(p.ConfigGeral().Autenticacao.RequerChaveAcesso);
    EXPECT_TRUE(p.ConfigGeral().ServicosDisponibilizados.ConsultarRps);
    EXPECT_FALSE(p.ConfigSchemas().Validar);
}

TEST(Governa, CasosDaLeitura)
{
    Ambiente a(kGoverna);

    // "tcRps" anywhere, letter case as written, makes an RPS; an NFS-e is read under the root's
    // "Nfse" only.
    struct Tipo {
        std::string xml;
        TtpXML tipo;
        const char* numero;
        const char* rps;
    } tipos[] = {
        {notaGoverna("<NumNot>5</NumNot><Obs>ver tcRps</Obs><NumRps>9</NumRps>"), TtpXML::txmlRPS, "", ""},
        {notaGoverna("<NumNot>5</NumNot><Obs>ver TCRPS</Obs><NumRps>9</NumRps>"), TtpXML::txmlNFSe, "5", "9"},
        {"<Nfse><NumNot>5</NumNot></Nfse>", TtpXML::txmlNFSe, "", ""},
        {"<LoteRps><tcInfRps><tsNumRps>3</tsNumRps></tcInfRps><x>tcRps</x></LoteRps>", TtpXML::txmlRPS, "", "3"},
    };
    for (const auto& t : tipos) {
        const TNFSe& n = a.Ler(t.xml);
        EXPECT_EQ(n.tpXML, t.tipo) << t.xml;
        EXPECT_EQ(n.Numero, t.numero) << t.xml;
        EXPECT_EQ(n.IdentificacaoRps.Numero, t.rps) << t.xml;
    }

    // The net value of an NFS-e is the sum of its items (quantity x unit value), nothing deducted.
    struct Liquido {
        std::string itens;
        double liquido;
    } liquidos[] = {
        {"", 0},
        {"<ItemNfse><VlrUnt>40</VlrUnt></ItemNfse>", 0},
        {"<ItemNfse><QdeSvc>2</QdeSvc><VlrUnt>40</VlrUnt></ItemNfse><ItemNfse><QdeSvc>1,5</QdeSvc><VlrUnt>10</VlrUnt></ItemNfse>", 95},
    };
    for (const auto& l : liquidos) {
        // The VlrUnt directly under Nfse is the service value and is separate from those of the
        // items. PIS 1 and IR 2 add up to federal retentions of 3, yet leave the net value
        // untouched.
        const TNFSe& n = a.Ler(notaGoverna("<VlrUnt>100</VlrUnt><VlrPIS>1</VlrPIS><VlrIR>2</VlrIR>" + l.itens));
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorLiquidoNfse, l.liquido) << l.itens;
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorServicos, 100);
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorTotalNotaFiscal, 100);
        EXPECT_DOUBLE_EQ(n.Servico.Valores.RetencoesFederais, 3);
    }

    // RPS totals: items 100 and 50, 2 % and a discount of 10; the form of collection "01" retains.
    struct Rps {
        const char* frmRec;
        TnfseSituacaoTributaria situacao;
        double retido, liquido;
    } casos[] = {
        {"01", TnfseSituacaoTributaria::stRetencao, 2.8, 150 - 10 - 3 - 4 - 2.8},
        {"00", TnfseSituacaoTributaria::stNormal, 0, 150 - 10 - 3 - 4},
        {"zz", TnfseSituacaoTributaria::stNormal, 0, 150 - 10 - 3 - 4},
    };
    for (const auto& c : casos) {
        const TNFSe& n = a.Ler(rps(std::string("<tsPerAlq>2.00</tsPerAlq><tsVlrDsc>10.00</tsVlrDsc><tsVlrPIS>1</tsVlrPIS>"
                                               "<tsVlrCSLL>2</tsVlrCSLL><tsVlrOtrRtn>4</tsVlrOtrRtn><tsFrmRec>") +
                                   c.frmRec +
                                   "</tsFrmRec><tcItensRps><tcItemRps><tsVlrUnt>100.00</tsVlrUnt></tcItemRps>"
                                   "<tcItemRps><tsVlrUnt>50.00</tsVlrUnt></tcItemRps></tcItensRps>"));
        const auto& v = n.Servico.Valores;
        EXPECT_DOUBLE_EQ(v.ValorServicos, 150) << c.frmRec;
        EXPECT_DOUBLE_EQ(v.BaseCalculo, 140) << c.frmRec;
        // Compared with a tolerance because 2.8 has no exact binary form and comes from a
        // multiplication.
        EXPECT_NEAR(v.ValorIss, 2.8, 1e-9) << c.frmRec;
        EXPECT_EQ(v.IssRetido, c.situacao) << c.frmRec;
        EXPECT_NEAR(v.ValorIssRetido, c.retido, 1e-9) << c.frmRec;
        EXPECT_NEAR(v.ValorLiquidoNfse, c.liquido, 1e-9) << c.frmRec;
        EXPECT_DOUBLE_EQ(v.ValorTotalNotaFiscal, 140) << c.frmRec;
        EXPECT_EQ(n.Servico.ItemServico.Count(), 2);
        // Unlike an NFS-e item, an RPS item without a quantity counts as 1; otherwise the service
        // value of 150 could not be reached.
        EXPECT_DOUBLE_EQ(n.Servico.ItemServico[1].Quantidade, 1);
    }

    // Without "tcItensRps" the service value, base and ISS stay as the document held them.
    const TNFSe& sem = a.Ler(rps("<tsPerAlq>2</tsPerAlq><tsVlrDsc>10</tsVlrDsc><tsVlrPIS>1</tsVlrPIS>"));
    EXPECT_DOUBLE_EQ(sem.Servico.Valores.ValorServicos, 0);
    EXPECT_DOUBLE_EQ(sem.Servico.Valores.BaseCalculo, 0);
    EXPECT_DOUBLE_EQ(sem.Servico.Valores.ValorIss, 0);
    // Net value and total are worked out even without items, starting from a service value of 0: 0
    // - 10 - 1 = -11 here and 0 - 10 = -10 for the total. Neither is raised to zero.
    EXPECT_DOUBLE_EQ(sem.Servico.Valores.ValorLiquidoNfse, -11);
    EXPECT_DOUBLE_EQ(sem.Servico.Valores.ValorTotalNotaFiscal, -10);

    // An RPS info element directly under the root is read too; none reads nothing.
    EXPECT_EQ(a.Ler("<Lote><tcInfRps><tsNumRps>8</tsNumRps></tcInfRps><x>tcRps</x></Lote>").IdentificacaoRps.Numero, "8");
    // The fields are looked for inside tcInfRps, so a number placed directly in tcRps is not
    // picked up.
    EXPECT_EQ(a.Ler("<Lote><tcRps><tsNumRps>8</tsNumRps></tcRps></Lote>").IdentificacaoRps.Numero, "");

    // Line-break signs in the observations.
    EXPECT_EQ(a.Ler(notaGoverna("<Obs>Primeira;Segunda</Obs>")).OutrasInformacoes, "Primeira\r\nSegunda");
    EXPECT_EQ(a.Ler(rps("<tsObs>Primeira;Segunda</tsObs>")).OutrasInformacoes, "Primeira\r\nSegunda");
}
