#include "FscNFeInutilizacao.h"
#include "comum.h"

#include <gtest/gtest.h>

using namespace nfe;

TEST(InutilizacaoNFe, TheWholeRecordGivesTheRequestAndTheAnswer)
{
    TinutDFe inut;
    ASSERT_TRUE(inut.LerXMLFromString(lerArquivoTeste("inutilizacao_proc.xml"))) << inut.RetInutDFe.Erro;
    const TRetInutDFe& r = inut.RetInutDFe;
    EXPECT_EQ(inut.ID, "ID35261234567800019555001000000100000000105");
    EXPECT_EQ(r.Id, inut.ID);
    EXPECT_EQ(r.tpAmb, dfe::TFscTipoAmbiente::taHomologacao);
    EXPECT_EQ(r.verAplic, "SP_NFE_PL009_V4");
    EXPECT_EQ(r.cStat, 102);
    EXPECT_EQ(r.xMotivo, "Inutilizacao de numero homologado");
    EXPECT_EQ(r.cUF, 35);
    EXPECT_EQ(r.ano, 26);
    EXPECT_EQ(r.CNPJ, "12345678000195");
    EXPECT_EQ(r.Modelo, 55);
    EXPECT_EQ(r.Serie, 1);
    EXPECT_EQ(r.nNumIni, 100);
    EXPECT_EQ(r.nNumFin, 105);
    EXPECT_EQ(r.xJust, "Numeracao pulada por falha no sistema de emissao");  // from the request
    EXPECT_EQ(r.nProt, "135260000123456");
    EXPECT_DOUBLE_EQ(r.dhRecbto, qv::encodeDateTime(2026, 5, 10, 14, 32, 5));
    EXPECT_EQ(r.versao, "4.00");
    EXPECT_EQ(r.Erro, "");
}

TEST(InutilizacaoNFe, TheAnswerAloneAndTextsThatAreNoVoiding)
{
    const std::string proc = lerArquivoTeste("inutilizacao_proc.xml");
    const auto ini = proc.find("<retInutNFe");
    const auto fim = proc.find("</retInutNFe>") + std::string("</retInutNFe>").size();
    const std::string resposta = proc.substr(ini, fim - ini);

    TinutDFe inut;
    ASSERT_TRUE(inut.LerXMLFromString(resposta)) << inut.RetInutDFe.Erro;
    EXPECT_EQ(inut.RetInutDFe.nProt, "135260000123456");
    EXPECT_EQ(inut.RetInutDFe.xJust, "");  // the answer carries no justification
    EXPECT_EQ(inut.ID, "");                // nor, here, the optional Id

    struct Caso { const char* nome; std::string xml; const char* erro; };
    const Caso casos[] = {
        {"vazio", "", "XML da inutilização vazio"},
        {"malformado", "<retInutNFe><infInut>", ""},
        {"outra raiz", "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>", "raiz <retEnviNFe>"},
        {"outra família", "<retInutCTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infInut/></retInutCTe>", "namespace"},
        {"registro sem resposta", "<ProcInutNFe><inutNFe><infInut/></inutNFe></ProcInutNFe>", "<retInutNFe> ausente"},
        {"resposta sem grupo", "<retInutNFe versao=\"4.00\"/>", "<infInut> ausente"},
        {"ambiente desconhecido", "<retInutNFe><infInut><tpAmb>7</tpAmb></infInut></retInutNFe>", "TFscTipoAmbiente"},
    };
    for (const auto& c : casos) {
        // A failed read replaces the earlier voiding: nothing of it stays to be printed.
        ASSERT_TRUE(inut.LerXMLFromString(proc));
        EXPECT_FALSE(inut.LerXMLFromString(c.xml)) << c.nome;
        EXPECT_NE(inut.RetInutDFe.Erro.find(c.erro), std::string::npos) << c.nome << ": " << inut.RetInutDFe.Erro;
        EXPECT_FALSE(inut.RetInutDFe.Erro.empty()) << c.nome;
        EXPECT_EQ(inut.ID, "") << c.nome;
        EXPECT_EQ(inut.RetInutDFe.nProt, "") << c.nome;
        EXPECT_EQ(inut.RetInutDFe.cStat, 0) << c.nome;
    }
}
