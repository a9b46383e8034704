// Giap 1.00 and its sub-families Balker and Intertec (the same layout and reader); Giap 1.01 reads
// ABRASF 1.
#include "apoio_proprios.h"

#include <datetime.h>

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;
using proprios::mensagem;

namespace {

constexpr int kGiap = 9400006, kGiap101 = 9400007, kBalker = 9400008, kIntertec = 9400009;

// Builds a minimal NFS-e around the two groups the cases vary. The empty notaFiscal element is
// what makes the reader treat the document as an NFS-e, so it must stay even though it carries no
// data.
std::string nota(const std::string& detalhe, const std::string& prestador = "")
{
    return "<nfe><notaFiscal/><dadosPrestador>" + prestador + "</dadosPrestador><detalheServico>" + detalhe +
           "</detalheServico></nfe>";
}

} // namespace

TEST(Giap, NotaERpsComoOGolden)
{
    proprios::conferirComGolden(kGiap, "giap_nfse.xml", "giap_nfse.dump");
    proprios::conferirComGolden(kGiap, "giap_rps.xml", "giap_rps.dump");
}

// One Ambiente moves through the four cities, so each row also shows that settings of the previous
// provider do not linger after Cidade.
TEST(Giap, ProvedoresECodigos)
{
    Ambiente a;
    struct Caso {
        int cidade;
        const char* classe;
        TLayout layout;
        // The line break differs by layout: "\r\n" is a real carriage return and line feed, while
        // "\\n" is two characters, a backslash followed by the letter n.
        const char* quebra;
    } casos[] = {{kGiap, "TFscNFSeProviderGiap", TLayout::loProprio, "\r\n"},
                 {kGiap101, "TFscNFSeProviderGiap101", TLayout::loABRASF, "\\n"},
                 {kBalker, "TFscNFSeProviderBalker", TLayout::loProprio, "\r\n"},
                 {kIntertec, "TFscNFSeProviderIntertec", TLayout::loProprio, "\r\n"}};
    for (const auto& c : casos) {
        a.Cidade(c.cidade);
        EXPECT_EQ(a.Provedor().NomeClasse(), c.classe);
        EXPECT_EQ(a.Provedor().ConfigGeral().Layout, c.layout) << c.classe;
        EXPECT_EQ(a.Provedor().ConfigGeral().QuebradeLinha, c.quebra) << c.classe;
    }
    a.Cidade(kGiap);
    EXPECT_EQ(a.Provedor().ConfigMsgDados().XmlRps.InfElemento, "notaFiscal");
    EXPECT_TRUE(a.Provedor().ConfigGeral().UseAuthorizationHeader);
    a.Cidade(kGiap101);
    EXPECT_EQ(a.Provedor().ConfigSchemas().Recepcionar, "servico_enviar_lote_rps_envio_v03.xsd");
    EXPECT_EQ(a.Provedor().ConfigSchemas().CancelarNFSe, "***");
    EXPECT_EQ(a.Provedor().ConfigMsgDados().Prefixo, "ns3");
    // Balker and Intertec keep Giap's settings.
    a.Cidade(kBalker);
    EXPECT_EQ(a.Provedor().ConfigMsgDados().LoteRps.DocElemento, "nfe");

    // The sub-families share the layout but not the retention codes: Balker writes letters ("S"),
    // Intertec writes digits ("0").
    bool ok = false;
    a.Cidade(kBalker);
    EXPECT_EQ(a.Provedor().SimNaoDescricao(TnfseSimNao::snNao), "Não");
    EXPECT_EQ(a.Provedor().StrToSimNao(ok, "S"), TnfseSimNao::snSim);
    EXPECT_EQ(a.Provedor().SituacaoTributariaToStr(TnfseSituacaoTributaria::stRetencao), "S");
    EXPECT_EQ(a.Provedor().SituacaoTributariaDescricao(TnfseSituacaoTributaria::stRetencao), "S - Sim");
    // Balker has no code for substitution, so the conversion gives an empty string instead of
    // falling back to "S" or the code for normal.
    EXPECT_EQ(a.Provedor().SituacaoTributariaToStr(TnfseSituacaoTributaria::stSubstituicao), "");
    a.Cidade(kIntertec);
    EXPECT_EQ(a.Provedor().SituacaoTributariaDescricao(TnfseSituacaoTributaria::stNormal), "0 - Não");
}

TEST(Giap, CasosDaLeitura)
{
    Ambiente a;
    // Retention by each family's own codes.
    struct Retido {
        int cidade;
        const char* codigo;
        TnfseSituacaoTributaria situacao;
    } retidos[] = {{kGiap, "1", TnfseSituacaoTributaria::stRetencao},  {kGiap, "S", TnfseSituacaoTributaria::stNormal},
                   {kIntertec, "1", TnfseSituacaoTributaria::stRetencao}, {kIntertec, "S", TnfseSituacaoTributaria::stNormal},
                   {kBalker, "S", TnfseSituacaoTributaria::stRetencao},  {kBalker, "1", TnfseSituacaoTributaria::stNormal},
                   {kBalker, "s", TnfseSituacaoTributaria::stRetencao}};
    for (const auto& r : retidos) {
        a.Cidade(r.cidade);
        EXPECT_EQ(a.Ler(nota(std::string("<issRetido>") + r.codigo + "</issRetido>")).Servico.Valores.IssRetido, r.situacao)
            << r.cidade << " " << r.codigo;
    }

    a.Cidade(kGiap);
    // The rate of the group is replaced by the item's, even when the item has none.
    const TNFSe& semAliquota = a.Ler(nota("<Aliquota>5</Aliquota><item><valor>100</valor></item>"));
    // Had the group's 5 % survived, the ISS would be 5 on the item's 100; the item without a rate
    // resets both to 0.
    EXPECT_DOUBLE_EQ(semAliquota.Servico.Valores.Aliquota, 0);
    EXPECT_DOUBLE_EQ(semAliquota.Servico.Valores.ValorIss, 0);
    // Totals.
    const TNFSe& t = a.Ler(nota("<deducaoMaterial>100</deducaoMaterial><descontoIncondicional>50</descontoIncondicional>"
                                "<item><valor>1000</valor><aliquota>2</aliquota></item>"));
    // The ISS is taken on the full item value, 1000 x 2 % = 20, not on the reduced base, which
    // would give 17.
    EXPECT_DOUBLE_EQ(t.Servico.Valores.ValorIss, 20);
    // Net value and base both lose the deduction and the discount: 1000 - 100 - 50 = 850. The ISS
    // of 20 is not subtracted, as the document does not mark it as retained.
    EXPECT_DOUBLE_EQ(t.Servico.Valores.ValorLiquidoNfse, 850);
    EXPECT_DOUBLE_EQ(t.Servico.Valores.BaseCalculo, 850);
    // The note total loses the discount but not the material deduction: 1000 - 50 = 950.
    EXPECT_DOUBLE_EQ(t.Servico.Valores.ValorTotalNotaFiscal, 950);
    // The item feeds the totals above but is not added to the list of service items.
    EXPECT_EQ(t.Servico.ItemServico.Count(), 0);
    // Day-first issue date for both dates; the kind follows "notaFiscal".
    const TNFSe& d = a.Ler(nota("", "<dataEmissao>05/03/2024</dataEmissao>"));
    // Day and month are both below 13 here, so a month-first reading would give 3 May without
    // failing; the expected date rules that out.
    EXPECT_DOUBLE_EQ(d.DataEmissao, qv::encodeDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(d.Competencia, qv::encodeDate(2024, 3, 5));
    EXPECT_EQ(d.tpXML, TtpXML::txmlNFSe);
    // Having a note number does not make it an NFS-e: without notaFiscal the document stays an
    // RPS.
    EXPECT_EQ(a.Ler("<rps><dadosPrestador><numeroNota>7</numeroNota></dadosPrestador></rps>").tpXML, TtpXML::txmlRPS);
    auto& lista = a.componente->NotasFiscais();
    // Emptied first, so that the count of 0 checked below speaks of the failed load alone and not
    // of notes read earlier.
    lista.Clear();
    // A year-first date is rejected with a message naming the element and the text found, and the
    // note being read does not stay in the list.
    EXPECT_EQ(mensagem([&] { lista.LoadFromString(nota("", "<dataEmissao>2024-03-05</dataEmissao>")); }),
              "Data inválida no elemento \"dataEmissao\": \"2024-03-05\"");
    EXPECT_EQ(lista.Count(), 0);

    // Giap 1.01 reads ABRASF 1.
    a.Cidade(kGiap101);
    // The same reader entry point now follows the ABRASF element names, because the layout comes
    // from the selected city.
    const TNFSe& abrasf = a.Ler("<CompNfse><Nfse><InfNfse><Numero>44</Numero><CodigoVerificacao>V</CodigoVerificacao></InfNfse></Nfse></CompNfse>");
    EXPECT_EQ(abrasf.Numero, "44");
    EXPECT_EQ(abrasf.tpXML, TtpXML::txmlNFSe);
}
