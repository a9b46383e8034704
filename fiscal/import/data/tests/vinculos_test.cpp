// The supplier product-code links through the data module against the stand-in server: codes
// holding the filter's special characters are written as they are and found again exactly.
#include <gtest/gtest.h>

#include "import_routes.h"
#include "uDmImportacaoXml.h"
#include "uServidorRegistroTeste.h"

namespace {

class VinculosTeste : public ServidorRegistroTeste {
protected:
    void RegistrarRotas(qv::server::Server& s) override { qv::server::registerImportRoutes(s); }
    TDmImportacaoXml dm;
};

TEST_F(VinculosTeste, CodesAreWrittenAsTheyAreAndFoundExactly)
{
    const char* codigos[] = {"A/1+2", "B-7", "B", "50%", "X&Y=1", "Ção 1"};
    int produto = 100;
    for (const char* c : codigos) {
        TClassNotaFiscalRefProdCli v;
        v.Empresa_Ref = 12;
        v.Produto_Ref = ++produto;
        v.CodProdutoNf = c;
        ASSERT_TRUE(dm.IncluirNFRefProCli(v)) << c;
    }
    produto = 100;
    for (const char* c : codigos) {
        ASSERT_TRUE(dm.xBuscarNFRefProCli(TDmImportacaoXml::FiltroVinculo("12", c))) << c;
        qv::MemTable& t = dm.Tabela();
        ASSERT_EQ(t.recordCount(), 1) << c;
        t.first();
        EXPECT_EQ(t.field("CodProdutoNf").asString(), c);
        EXPECT_EQ(t.field("Produto_Ref").asInteger(), ++produto) << c;
        EXPECT_GT(t.field("Referencia").asInteger(), 0);
    }
    // Another supplier's code reads as no link (success without rows).
    ASSERT_TRUE(dm.xBuscarNFRefProCli(TDmImportacaoXml::FiltroVinculo("13", "B")));
    EXPECT_TRUE(!dm.Tabela().active() || dm.Tabela().recordCount() == 0 || dm.Tabela().field("Referencia").asInteger() == 0);
    EXPECT_TRUE(textos().empty());
}

TEST_F(VinculosTeste, AFailedReadAnswersFalseWithItsMessageAndNeverThrows)
{
    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::Status500;
    f.pathContains = "NotaFiscalRefProdCli";
    f.times = 0;
    servidor->injectFault(f);
    bool ok = true;
    EXPECT_NO_THROW(ok = dm.xBuscarNFRefProCli(TDmImportacaoXml::FiltroVinculo("12", "A")));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(textos().empty());
    servidor->clearFaults();
}

} // namespace
