// The postal-code and company-number look-ups against the stand-in's sample answers.
#include "uDmApiExterna.h"
#include "uJanelaTeste.h"

namespace {

class ApiExterna : public JanelaTeste {};

TEST_F(ApiExterna, CepECnpjDoServidor)
{
    iniciarAteLogin();
    entrarComoDemo();
    TDmApiExterna dm;
    struct CasoCep {
        const char* digitado;
        const char* municipio;
        const char* uf;
    } ceps[] = {{"01310-100", "São Paulo", "SP"}, {"01.310-100", "São Paulo", "SP"}, {"88010400", "Florianópolis", "SC"},
                {"99999-999", "", ""}};
    for (const CasoCep& c : ceps) {
        auto r = dm.ConsultaCEP(c.digitado);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->NomeMunicipio, c.municipio) << c.digitado << " " << mensagens();
        EXPECT_EQ(r->Uf, c.uf) << c.digitado;
    }
    // The length is taken on a QString because std::string counts UTF-8 bytes, where an accented
    // letter takes two.
    auto longo = dm.ConsultaCEP("99000-000");
    EXPECT_EQ(QString::fromStdString(longo->NomeMunicipio).size(), 60);
    EXPECT_EQ(longo->Cep, "99000-000");

    struct CasoCnpj {
        const char* digitado;
        const char* razao;
    } cnpjs[] = {{"11.222.333/0001-81", "EMPRESA DE DEMONSTRACAO LTDA"},
                 {"11222333000181", "EMPRESA DE DEMONSTRACAO LTDA"},
                 {"12.abc.345/01de-35", "EMPRESA ALFANUMERICA SA"},   // 18 characters: letters kept, upper-cased
                 {"00.000.000/0000-00", ""}};
    for (const CasoCnpj& c : cnpjs) {
        auto r = dm.ConsultaCNPJ(c.digitado);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->razao_social, c.razao) << c.digitado << " " << mensagens();
    }
    auto demo = dm.ConsultaCNPJ("11222333000181");
    // The postal code is a number here, so it carries no leading zero: 01310100 would compare as
    // 1310100.
    EXPECT_EQ(demo->cep, 1310100);
    EXPECT_EQ(demo->cnae_fiscal, 4712100);
    EXPECT_TRUE(demo->opcao_pelo_simples);
    EXPECT_FALSE(demo->opcao_pelo_mei);
    EXPECT_EQ(demo->municipio, "SAO PAULO");
}

} // namespace
