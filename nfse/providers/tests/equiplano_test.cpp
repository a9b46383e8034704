// Equiplano: the NFS-e wraps the RPS data.
#include "apoio_proprios.h"

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;
using proprios::mensagem;

namespace {

constexpr int kEquiplano = 9400027;

// A null last argument leaves "nrServico" out of the document altogether, which is a different
// case from an empty element.
std::string servico(const char* item, const char* subItem, const char* servico)
{
    return std::string("<rps><listaServicos><servico><nrServicoItem>") + item + "</nrServicoItem><nrServicoSubItem>" + subItem +
           "</nrServicoSubItem>" + (servico ? std::string("<nrServico>") + servico + "</nrServico>" : "") +
           "</servico></listaServicos></rps>";
}

} // namespace

TEST(Equiplano, NotaERpsComoOGolden)
{
    proprios::conferirComGolden(kEquiplano, "equiplano_nfse.xml", "equiplano_nfse.dump");
    proprios::conferirComGolden(kEquiplano, "equiplano_rps.xml", "equiplano_rps.dump");
}

TEST(Equiplano, ProvedorECodigos)
{
    Ambiente a(kEquiplano);
    IFscNFSeXProvider& p = a.Provedor();
    EXPECT_EQ(p.NomeClasse(), "TFscNFSeProviderEquiplano");
    // For this provider the header data is the bare text "2", not an XML fragment.
    EXPECT_EQ(p.ConfigMsgDados().DadosCabecalho, "2");
    EXPECT_EQ(p.ConfigMsgDados().ConsultarNFSeRps.DocElemento, "esConsultarNfsePorRpsEnvio");
    EXPECT_EQ(p.ConfigSchemas().Recepcionar, "esRecepcionarLoteRpsEnvio_v02.xsd");
    EXPECT_EQ(p.ConfigSchemas().GerarNFSe, "***");
    EXPECT_TRUE(p.ConfigSchemas().Validar);
    // "3" and "4" follow their captions.
    bool ok = false;
    EXPECT_EQ(p.StrToSituacaoLoteRps(ok, "3"), TSituacaoLoteRps::sLoteProcessadoAviso);
    // The caption is looked up from the state that "3" was read as, so code, state and caption are
    // checked as one chain.
    EXPECT_EQ(p.SituacaoLoteRpsToDescr(p.StrToSituacaoLoteRps(ok, "3")), "Lote Processado com Aviso");
    EXPECT_EQ(p.StrToSituacaoLoteRps(ok, "4"), TSituacaoLoteRps::sLoteProcessadoSucesso);
    EXPECT_EQ(p.SituacaoLoteRpsToDescr(p.StrToSituacaoLoteRps(ok, "4")), "Lote Processado com Sucesso");
    EXPECT_EQ(p.SituacaoLoteRpsToStr(TSituacaoLoteRps::sLoteProcessadoSucesso), "4");
}

TEST(Equiplano, CasosDaLeitura)
{
    Ambiente a(kEquiplano);
    struct Codigo {
        // Item and sub-item are each brought to two digits and joined with a dot: "7" and "2" give
        // "07.02", while "123" is cut to "12" and "4" padded, giving "12.04". When both are "0",
        // "nrServico" is used instead, padded to five digits: "101" gives "00101". Without it the
        // zeros stand, as "00.00".
        const char *item, *subItem, *servico, *codigo;
    } codigos[] = {{"7", "2", nullptr, "07.02"}, {"123", "4", nullptr, "12.04"}, {"0", "0", "101", "00101"}, {"0", "0", nullptr, "00.00"}};
    for (const auto& c : codigos) {
        const TNFSe& n = a.Ler(servico(c.item, c.subItem, c.servico));
        ASSERT_EQ(n.Servico.ItemServico.Count(), 1);
        EXPECT_EQ(n.Servico.ItemServico[0].ItemListaServico, c.codigo) << c.item << "/" << c.subItem;
        // The service as a whole repeats the code of its item, here the single one in the list.
        EXPECT_EQ(n.Servico.ItemListaServico, c.codigo);
    }
    // Totals from "vlTotalRps" without a list; the stated net value stays.
    const TNFSe& l = a.Ler("<rps><vlTotalRps>100.00</vlTotalRps><retencoes><vlPis>1.00</vlPis></retencoes><vlDesconto>5.00</vlDesconto></rps>");
    // The net value is worked out when the document states none: 100 less 1 of PIS and 5 of
    // discount is 94. The note total below takes off the discount but not the withheld tax, giving
    // 95.
    EXPECT_DOUBLE_EQ(l.Servico.Valores.ValorLiquidoNfse, 94);
    EXPECT_DOUBLE_EQ(l.Servico.Valores.ValorTotalNotaFiscal, 95);
    EXPECT_DOUBLE_EQ(a.Ler("<rps><vlTotalRps>100.00</vlTotalRps><vlLiquidoRps>80.00</vlLiquidoRps></rps>").Servico.Valores.ValorLiquidoNfse, 80);
    struct Retido {
        const char* codigo;
        // An empty code gives stNenhum, which is kept apart from the stNormal of "2"; the EL
        // reader gives stNormal for both an empty and an unknown code.
        TnfseSituacaoTributaria situacao;
    } retidos[] = {{"1", TnfseSituacaoTributaria::stRetencao}, {"2", TnfseSituacaoTributaria::stNormal}, {"", TnfseSituacaoTributaria::stNenhum}};
    for (const auto& r : retidos)
        EXPECT_EQ(a.Ler(std::string("<rps><isIssRetido>") + r.codigo + "</isIssRetido></rps>").Servico.Valores.IssRetido, r.situacao) << r.codigo;
    // "<nfse" without an "nfse" child: only the status.
    const TNFSe& vazia = a.Ler("<x><y><nfse/></y></x>");
    // The tag is found two levels down and decides the type, although there is no data in it to
    // read.
    EXPECT_EQ(vazia.tpXML, TtpXML::txmlNFSe);
    EXPECT_EQ(vazia.SituacaoNfse, TStatusNFSe::snNormal);
    EXPECT_EQ(vazia.Numero, "");
    // A list without "nfs" has no start node.
    auto& lista = a.componente->NotasFiscais();
    lista.Clear();
    // The error speaks of an empty XML although the document has elements: what is missing is the
    // node at which reading starts.
    EXPECT_EQ(mensagem([&] { lista.LoadFromString("<listaNfs><outro/></listaNfs>"); }), "Arquivo xml vazio.");
    EXPECT_EQ(mensagem([&] { lista.LoadFromString("<rps><tpTributacao>999</tpTributacao></rps>"); }),
              "Valor string inválido para TnfseNaturezaOperacao: 999");
    EXPECT_EQ(lista.Count(), 0);
}
