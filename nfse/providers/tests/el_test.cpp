// EL: own layout 1.00, ABRASF 2 for 2.04, the national layout for its own interface.
#include "apoio_proprios.h"

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;
using proprios::mensagem;

namespace {

// The first three cities lead to one provider class each; the last is a city for which the
// component ends up without a provider.
constexpr int kEL = 9400022, kEL204 = 9400023, kELApi = 9400024, kEL201 = 9400025;

std::string notaEL(const std::string& dentro) { return "<Nfse>" + dentro + "</Nfse>"; }

} // namespace

TEST(EL, NotaERpsComoOGolden)
{
    proprios::conferirComGolden(kEL, "el_nfse.xml", "el_nfse.dump");
    proprios::conferirComGolden(kEL, "el_rps.xml", "el_rps.dump");
}

TEST(EL, ProvedoresECodigos)
{
    Ambiente a;
    struct Caso {
        int cidade;
        const char* classe;
        TLayout layout;
    } casos[] = {{kEL, "TFscNFSeProviderEL", TLayout::loProprio},
                 {kEL204, "TFscNFSeProviderEL204", TLayout::loABRASF},
                 {kELApi, "TFscNFSeProviderELAPIPropria", TLayout::loPadraoNacional}};
    // One component goes through the cities in turn, so this also shows that selecting a city
    // replaces the provider and its settings.
    for (const auto& c : casos) {
        a.Cidade(c.cidade);
        EXPECT_EQ(a.Provedor().NomeClasse(), c.classe);
        EXPECT_EQ(a.Provedor().ConfigGeral().Layout, c.layout) << c.classe;
    }
    a.Cidade(kEL204);
    // These checks look for fragments of the header, so its other attributes may change without
    // breaking them; the version has to appear both as the attribute and as the element.
    EXPECT_NE(a.Provedor().ConfigMsgDados().DadosCabecalho.find("versao=\"2.04\""), std::string::npos);
    EXPECT_NE(a.Provedor().ConfigMsgDados().DadosCabecalho.find("<versaoDados>2.04</versaoDados>"), std::string::npos);
    a.Cidade(kELApi);
    EXPECT_TRUE(a.Provedor().ConfigGeral().Autenticacao.RequerChaveAcesso);
    EXPECT_FALSE(a.Provedor().ConfigSchemas().Validar);
    a.Cidade(kEL201);
    // Selecting a city without a provider does not raise. The pointer is simply null, so it has to
    // be tested before use.
    EXPECT_FALSE(a.componente->Provider());

    a.Cidade(kEL);
    IFscNFSeXProvider& p = a.Provedor();
    EXPECT_EQ(p.ConfigSchemas().CancelarNFSe, "el-nfse.xsd");
    EXPECT_FALSE(p.ConfigSchemas().Validar);
    EXPECT_EQ(p.ConfigGeral().NumMaxRpsEnviar, 5);
    bool ok = false;
    EXPECT_EQ(p.StrToRegimeEspecialTributacao(ok, "6"), TnfseRegimeEspecialTributacao::retMicroempresarioEmpresaPP);
    // A code outside the table falls back to retNenhum instead of raising, unlike the nature of
    // operation in the reading test below.
    EXPECT_EQ(p.StrToRegimeEspecialTributacao(ok, "9"), TnfseRegimeEspecialTributacao::retNenhum);
    EXPECT_EQ(p.StrToSituacaoLoteRps(ok, "3"), TSituacaoLoteRps::sLoteProcessadoAviso);
    EXPECT_EQ(p.SituacaoLoteRpsToDescr(TSituacaoLoteRps::sLoteNaoProcessado), "Lote Não Processado");
    EXPECT_EQ(p.SituacaoTributariaDescricao(TnfseSituacaoTributaria::stRetencao), "Retido");
    EXPECT_EQ(p.SituacaoTributariaToStr(TnfseSituacaoTributaria::stNormal), "1");
}

TEST(EL, CasosDaLeitura)
{
    Ambiente a(kEL);
    // The lower-case "nfse" does not make the document an NFS-e; the tag's letter case decides.
    EXPECT_EQ(a.Ler("<x><nfse/></x>").tpXML, TtpXML::txmlRPS);
    // Plain "Observacao" text ends empty in an NFS-e; a nested one gives its text.
    EXPECT_EQ(a.Ler(notaEL("<Observacao>simples</Observacao>")).OutrasInformacoes, "");
    // The semicolon is the line-break mark here and becomes CR LF in the model.
    EXPECT_EQ(a.Ler(notaEL("<Observacao><Observacao>a;b</Observacao></Observacao>")).OutrasInformacoes, "a\r\nb");
    struct Retido {
        const char* codigo;
        TnfseSituacaoTributaria situacao;
    } retidos[] = {{"2", TnfseSituacaoTributaria::stRetencao}, {"1", TnfseSituacaoTributaria::stNormal},
                   {"", TnfseSituacaoTributaria::stNormal}, {"S", TnfseSituacaoTributaria::stNormal}};
    // Only "2" means retained. An empty code and an unknown one such as "S" count as normal, and
    // neither stops the read.
    for (const auto& r : retidos)
        EXPECT_EQ(a.Ler(notaEL(std::string("<IssRetido>") + r.codigo + "</IssRetido>")).Servico.Valores.IssRetido, r.situacao) << r.codigo;
    // Item totals rounded to the even hundredth; the last item's codes stay.
    struct Total {
        const char *quantidade, *valor;
        double total;
    } totais[] = {{"2", "10.50", 21}, {"1", "0.125", 0.12}, {"1", "0.375", 0.38}, {"1", "1.015", 1.02}, {"3", "0.335", 1.00},
                  {"7", "0.145", 1.02}};
    // The total is quantity times value. A tie goes to the even hundredth: 0.125 gives 0.12, 0.375
    // gives 0.38, 3 x 0.335 = 1.005 gives 1.00 and 7 x 0.145 = 1.015 gives 1.02. Ties are judged
    // on the decimal value: the nearest double to 1.015 lies just below it, so rounding that
    // double directly would give 1.01.
    for (const auto& t : totais) {
        const TNFSe& n = a.Ler(notaEL(std::string("<Servicos><Servico><Quantidade>") + t.quantidade + "</Quantidade><ValorServico>" +
                                    t.valor + "</ValorServico></Servico></Servicos>"));
        // The assertion leaves the test before the index below could reach into an empty list.
        ASSERT_EQ(n.Servico.ItemServico.Count(), 1);
        EXPECT_DOUBLE_EQ(n.Servico.ItemServico[0].ValorTotal, t.total) << t.valor;
    }
    const TNFSe& tres = a.Ler(notaEL("<Servicos><Servico><CodigoCnae>1</CodigoCnae></Servico><Servico><CodigoCnae>2</CodigoCnae></Servico>"
                                   "<Servico><CodigoCnae>3</CodigoCnae><CodigoServico116>14.01</CodigoServico116></Servico></Servicos>"));
    EXPECT_EQ(tres.Servico.ItemServico.Count(), 3);
    // Each item writes its code to the service as well, so the third overwrites the first two.
    EXPECT_EQ(tres.Servico.CodigoCnae, "3");
    const std::string comPonto = tres.Servico.ItemListaServico;   // the next read frees the document
    // "14.01" and "1401" must end as the same service code, whether or not the document writes the
    // dot.
    EXPECT_EQ(comPonto,
              a.Ler(notaEL("<Servicos><Servico><CodigoServico116>1401</CodigoServico116></Servico></Servicos>")).Servico.ItemListaServico);
    // A nature of operation outside its table stops the read.
    auto& lista = a.componente->NotasFiscais();
    // Emptied first, so that the count of 0 below shows that the failed load left nothing behind.
    lista.Clear();
    EXPECT_EQ(mensagem([&] { lista.LoadFromString(notaEL("<DadosPrestador><NaturezaOperacao>999</NaturezaOperacao></DadosPrestador>")); }),
              "Valor string inválido para TnfseNaturezaOperacao: 999");
    EXPECT_EQ(lista.Count(), 0);
    // EL 2.04 reads ABRASF 2.
    a.Cidade(kEL204);
    EXPECT_EQ(a.Ler("<CompNfse><Nfse><InfNfse><Numero>12</Numero></InfNfse></Nfse></CompNfse>").Numero, "12");
}
