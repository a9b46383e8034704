/*
 * Checks the three providers that the RLZ cities of the test table lead to, and how the own-layout
 * one reads an NFS-e. A golden file covers a whole document, while the other tests pin the
 * settings and the single reading rules. Most reads go through the environment's Ler; one builds
 * the reader directly on a document of its own, to see what the reader leaves untouched.
 */
#include "apoio_proprios.h"

#include "FscNFSeXLeitor.h"

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;

namespace {

constexpr int kRLZ = 9450005;
constexpr int kRLZ203 = 9450006;
constexpr int kRLZPropria = 9450007;

} // namespace

TEST(RLZ, NotaComoOGolden) { proprios::conferirComGolden(kRLZ, "rlz_nfse.xml", "rlz_nfse.dump"); }

TEST(RLZ, ProvedoresPorVersao)
{
    struct Classe {
        int cidade;
        const char* provedor;
        TLayout layout;
    } classes[] = {{kRLZ, "TFscNFSeProviderRLZ", TLayout::loProprio},
                   {kRLZ203, "TFscNFSeProviderRLZ203", TLayout::loABRASF},
                   {kRLZPropria, "TFscNFSeProviderRLZAPIPropria", TLayout::loPadraoNacional}};
    for (const auto& c : classes) {
        Ambiente a(c.cidade);
        EXPECT_EQ(a.Provedor().NomeClasse(), c.provedor);
        EXPECT_EQ(a.Provedor().ConfigGeral().Layout, c.layout) << c.provedor;
    }
    Ambiente a(kRLZ);
    // CasosDaLeitura relies on this sign: "a|b" becomes two lines there.
    EXPECT_EQ(a.Provedor().ConfigGeral().QuebradeLinha, "|");
    EXPECT_EQ(a.Provedor().ConfigGeral().ModoEnvio, TmodoEnvio::meUnitario);
    EXPECT_TRUE(a.Provedor().ConfigGeral().ServicosDisponibilizados.ConsultarNfse);
    EXPECT_FALSE(a.Provedor().ConfigSchemas().Validar);
    Ambiente b(kRLZ203);
    EXPECT_EQ(b.Provedor().ConfigWebServices().VersaoDados, "2.03");
    EXPECT_TRUE(b.Provedor().ConfigAssinar().LoteRps);
    EXPECT_NE(b.Provedor().ConfigMsgDados().DadosCabecalho.find("2.03"), std::string::npos);

    // The 2.03 class reads an ABRASF 2 NFS-e as the ABRASF 2 reader does.
    const TNFSe& n = b.Ler("<CompNfse><Nfse><InfNfse><Numero>77</Numero><CodigoVerificacao>AB</CodigoVerificacao></InfNfse></Nfse></CompNfse>");
    EXPECT_EQ(n.Numero, "77");
    EXPECT_EQ(n.CodigoVerificacao, "AB");
}

TEST(RLZ, CasosDaLeitura)
{
    Ambiente a(kRLZ);

    // Codes and exact texts of the layout.
    struct Caso {
        // Code "2" and a missing element both mean not in Simples, while "1" and "S" mean yes.
        // Neither text of "situacao" moves the status from snNormal.
        const char* elementos;
        TnfseSimNao simples;
        TStatusNFSe situacao;
    } casos[] = {{"<optantesimples>2</optantesimples><situacao>Emitida</situacao>", TnfseSimNao::snNao, TStatusNFSe::snNormal},
                 {"<optantesimples>1</optantesimples><situacao>Cancelada</situacao>", TnfseSimNao::snSim, TStatusNFSe::snNormal},
                 {"<optantesimples>S</optantesimples>", TnfseSimNao::snSim, TStatusNFSe::snNormal},
                 {"", TnfseSimNao::snNao, TStatusNFSe::snNormal}};
    for (const auto& c : casos) {
        const TNFSe& n = a.Ler(std::string("<nfse>") + c.elementos + "</nfse>");
        EXPECT_EQ(n.OptanteSimplesNacional, c.simples) << c.elementos;
        EXPECT_EQ(n.SituacaoNfse, c.situacao) << c.elementos;
    }

    // Every text is read as the NFS-e; the document's kind of text is left as it was.
    TNFSe nota;
    // Preset to a kind other than NFS-e, so that a reader setting it would be noticed.
    nota.tpXML = TtpXML::txmlEspelho;
    {
        // The cast is to a reference and throws std::bad_cast if the provider is of another class.
        auto leitor = dynamic_cast<TFscNFSeXProvider&>(a.Provedor()).CriarLeitor(nota);
        leitor->Arquivo = "<nfse><numero>4</numero><url>x&amp;amp;y</url><servicos><servico><atividade>a|b</atividade></servico>"
                          "<servico><total>3</total></servico></servicos></nfse>";
        EXPECT_TRUE(leitor->LerXml());
    }
    EXPECT_EQ(nota.tpXML, TtpXML::txmlEspelho);
    EXPECT_EQ(nota.Numero, "4");
    // The link is escaped twice: the parser turns "&amp;amp;" into "&amp;" and the reader decodes
    // that once more to "&".
    EXPECT_EQ(nota.Link, "x&y");
    ASSERT_EQ(nota.Servico.ItemServico.Count(), 2);
    EXPECT_EQ(nota.Servico.ItemServico[0].Descricao, "a\r\nb");
    // A service without "atividade" still makes an item. Its total stays with the item and is not
    // added to ValorServicos.
    EXPECT_DOUBLE_EQ(nota.Servico.ItemServico[1].ValorTotal, 3);
    EXPECT_DOUBLE_EQ(nota.Servico.Valores.ValorServicos, 0);
}
