// Centi 2.02: ABRASF 2 groups, names and codes of its own.
#include "apoio_proprios.h"

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;

namespace {

// Has to match the row of kTabela that names Centi with version 2.02.
constexpr int kCenti = 9400013;

// The content lands directly under "InfNfse"; a service declaration has to be passed inside it,
// with its own wrapping groups, as the reading test does.
std::string notaCenti(const std::string& inf) { return "<CompNfse><Nfse><InfNfse>" + inf + "</InfNfse></Nfse></CompNfse>"; }

} // namespace

TEST(Centi, NotaERpsComoOGolden)
{
    proprios::conferirComGolden(kCenti, "centi_nfse.xml", "centi_nfse.dump");
    proprios::conferirComGolden(kCenti, "centi_rps.xml", "centi_rps.dump");
}

TEST(Centi, ProvedorECodigos)
{
    Ambiente a(kCenti);
    IFscNFSeXProvider& p = a.Provedor();
    EXPECT_EQ(p.NomeClasse(), "TFscNFSeProviderCenti202");
    EXPECT_EQ(p.ConfigGeral().Layout, TLayout::loABRASF);
    EXPECT_EQ(p.ConfigWebServices().VersaoDados, "2.02");
    EXPECT_TRUE(p.ConfigAssinar().RpsSubstituirNFSe);
    EXPECT_TRUE(p.ConfigGeral().CancPreencherCodVerificacao);
    // Passed because the conversions demand it; its result is not checked in this test, so only
    // the values are pinned.
    bool ok = false;
    // "2" reads as yes, just like "1", so it cannot serve as a no; an empty code and a small "n"
    // do read as no.
    struct SimNao {
        const char* codigo;
        TnfseSimNao valor;
    } simNao[] = {{"S", TnfseSimNao::snSim}, {"N", TnfseSimNao::snNao}, {"n", TnfseSimNao::snNao},
                  {"", TnfseSimNao::snNao},  {"2", TnfseSimNao::snSim}, {"1", TnfseSimNao::snSim}};
    for (const auto& c : simNao) EXPECT_EQ(p.StrToSimNao(ok, c.codigo), c.valor) << c.codigo;
    // Empty and unknown codes part ways: an empty one gives stNenhum, while "x" falls to stNormal.
    struct Situacao {
        const char* codigo;
        TnfseSituacaoTributaria valor;
    } situacoes[] = {{"0", TnfseSituacaoTributaria::stNormal},
                     {"1", TnfseSituacaoTributaria::stRetencao},
                     {"2", TnfseSituacaoTributaria::stSubstituicao},
                     {"", TnfseSituacaoTributaria::stNenhum},
                     {"x", TnfseSituacaoTributaria::stNormal}};
    for (const auto& c : situacoes) EXPECT_EQ(p.StrToSituacaoTributaria(ok, c.codigo), c.valor) << c.codigo;
    // Writing uses other codes than reading.
    EXPECT_EQ(p.SituacaoTributariaToStr(TnfseSituacaoTributaria::stNormal), "2");
    // A written code must not be fed back to the reader: stNormal is written as "2", which reads
    // as stSubstituicao. Of the three values written here only stRetencao survives the round trip,
    // as "1".
    EXPECT_EQ(p.SituacaoTributariaToStr(TnfseSituacaoTributaria::stRetencao), "1");
    EXPECT_EQ(p.SituacaoTributariaToStr(TnfseSituacaoTributaria::stSubstituicao), "");
    // The descriptions follow the reading codes, so this value has the text "2 - Substituição"
    // although it is written as an empty code.
    EXPECT_EQ(p.SituacaoTributariaDescricao(TnfseSituacaoTributaria::stSubstituicao), "2 - Substituição");
    EXPECT_EQ(p.SituacaoTributariaDescricao(TnfseSituacaoTributaria::stNormal), "0 - Não");
    EXPECT_EQ(p.SituacaoTributariaDescricao(TnfseSituacaoTributaria::stNenhum), "");
}

TEST(Centi, CasosDaLeitura)
{
    Ambiente a(kCenti);
    // The ISS amount sits deep in the declaration, while the retention code of each row below goes
    // directly under "InfNfse"; the retained amount has to join the two places.
    const std::string servico = "<DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico><Servico><Valores>"
                                "<ValorIss>7.00</ValorIss></Valores></Servico></InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico>";
    struct Retido {
        // Only the code 1 copies the 7.00 to the retained value. Substitution leaves it at zero,
        // and a missing element gives stNenhum, not stNormal.
        const char* elemento;
        TnfseSituacaoTributaria situacao;
        double retido;
    } retidos[] = {{"<IssRetido>1</IssRetido>", TnfseSituacaoTributaria::stRetencao, 7},
                   {"<IssRetido>2</IssRetido>", TnfseSituacaoTributaria::stSubstituicao, 0},
                   {"", TnfseSituacaoTributaria::stNenhum, 0}};
    for (const auto& r : retidos) {
        const TNFSe& n = a.Ler(notaCenti(std::string(r.elemento) + servico));
        EXPECT_EQ(n.Servico.Valores.IssRetido, r.situacao) << r.elemento;
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorIssRetido, r.retido) << r.elemento;
    }
    // The net value stands in for a missing service value.
    EXPECT_DOUBLE_EQ(a.Ler(notaCenti("<ValoresNfse><ValorLiquidoNfse>90.00</ValorLiquidoNfse></ValoresNfse>")).Servico.Valores.ValorServicos, 90);
    // Federal withholdings by the PIS/COFINS withholding kind.
    struct Federais {
        // INSS 1 and IR 2 count in every row, which is the 3 of the kinds "0" and "99". Kind "3"
        // adds the CSLL of 4.50 and gives 7.5; kind "1" and an empty one add PIS 3 and COFINS 4
        // and give 10.
        const char* tipo;
        double total;
    } federais[] = {{"0", 3}, {"3", 7.5}, {"1", 10}, {"", 10}, {"99", 3}};
    for (const auto& f : federais) {
        const TNFSe& n = a.Ler(notaCenti(std::string("<ValoresNfse><tpRetPisCofins>") + f.tipo +
                                    "</tpRetPisCofins><ValorInss>1.00</ValorInss><ValorIr>2.00</ValorIr><ValorPis>3.00</ValorPis>"
                                    "<ValorCofins>4.00</ValorCofins><VlRetCSLL>4.50</VlRetCSLL></ValoresNfse>"));
        EXPECT_DOUBLE_EQ(n.Servico.Valores.RetencoesFederais, f.total) << f.tipo;
        // The CSLL is stored for every kind, even where the total leaves it out.
        EXPECT_DOUBLE_EQ(n.Servico.Valores.tribFed.vRetCSLL, 4.5) << f.tipo;
    }
    // Status 2 of the NFS-e leaves the document's situation; of the RPS it cancels.
    const TNFSe& s = a.Ler(notaCenti("<Status>2</Status>"));
    EXPECT_EQ(s.StatusRps, TStatusRPS::srCancelado);
    EXPECT_EQ(s.SituacaoNfse, TStatusNFSe::snNormal);
    // The provider's name is not read when the identification group is there.
    const TNFSe& p = a.Ler("<Rps><InfDeclaracaoPrestacaoServico><Prestador><IdentificacaoPrestador><Cnpj>1</Cnpj>"
                           "</IdentificacaoPrestador><RazaoSocial>X</RazaoSocial></Prestador></InfDeclaracaoPrestacaoServico></Rps>");
    // The name "X" was in the text, so the empty field shows that it was skipped and not just
    // absent.
    EXPECT_EQ(p.Prestador.RazaoSocial, "");
    // The number is kept as written, without being filled up to the length of a CNPJ.
    EXPECT_EQ(p.Prestador.IdentificacaoPrestador.CpfCnpj, "1");
    EXPECT_EQ(p.tpXML, TtpXML::txmlRPS);
}
