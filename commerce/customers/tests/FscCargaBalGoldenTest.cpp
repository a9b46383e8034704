// Every model against its golden files, from one small item list: accents and code-page extras,
// long names, a zero and the largest price every model holds, nutrition data, tare, extra texts,
// repeated lines and operators. Set QUORVEL_ATUALIZAR_GOLDEN=1 to rewrite the golden files after a
// deliberate layout change (and review the difference).
#include "FscCargaBal.h"
#include "FscCargaBalTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using M = TFscCargaBalModelo;
using V = TFscCargaBalTipoVenda;

namespace {

// The one list serves every model, so each value has to pass the strictest checks: codes stop at
// 99999, tares stay below 10 and sale types are weight or unit, because some layouts refuse the
// EAN-13 types. The references a and n are still read after later New() calls, so New() must not
// move earlier elements.
void PreencherItens(TFscCargaBal& bal)
{
    auto& a = bal.Produtos.New();
    a.Codigo = 1;
    // These 33 characters take 37 bytes in UTF-8, so a field width counted in bytes before the
    // conversion would cut the name at another place than one counted in characters.
    a.Descricao = "Queijo Minas Padrão Açougue Ñandú";
    a.Tipo = V::tpvPeso;
    a.ValorVenda = Currency::parse("39.90");
    a.Validade = 30;
    a.ModeloEtiqueta = 1;
    a.Lote = "L2024";
    a.Setor = {1, "FRIOS E LATICÍNIOS"};
    a.InformacaoExtra.Observacao = "Ingredientes";
    a.InformacaoExtra.Receita = "Leite pasteurizado, sal, coalho\r\ne fermento lácteo.";
    auto& n = a.Nutricional;
    n.Codigo = 1;
    n.Descricao = "Queijo minas frescal";
    n.Qtd = 30;
    n.UndPorcao = TFscCargaBalNutriUndPorcao::tpGramas;
    n.PartInteira = 1;
    n.PartDecimal = TFscCargaBalNutriPartdecimal::tpPara12;
    n.MedCaseira = TFscCargaBalNutriMedCaseira::tpFatia;
    n.ValorEnergetico = 73;
    n.Carboidrato = Currency::parse("0.9");
    n.Proteina = Currency::parse("5.1");
    // Fields that keep one decimal by cutting turn 5.55 into 55 tenths and 0.05 into 0; rounding
    // would give 56 and 1 and show up as a changed byte.
    n.GorduraTotal = Currency::parse("5.55");
    n.GorduraSaturada = Currency::parse("3.2");
    n.GorduraTrans = Currency();
    n.Fibra = Currency::parse("0.05");
    n.Sodio = Currency::parse("9.99");
    n.QtdeAutomaticaPorcao429 = true;
    n.QtdePorcEmb429 = 10;
    n.QtdePorcao429 = 30;
    n.PartIntMedidaCaseira429 = 1;
    n.MedCaseira429 = TFscCargaBalNutriMedCaseira429::tpXicaraCha429;
    n.ValorEnergetico429 = 73;
    n.Carboidrato429 = Currency::parse("0.9");
    // Values such as 0.9 and 5.1 have no exact binary form, so these fields pin how a
    // floating-point amount becomes digits, which the Currency fields above cannot do.
    n.AcucaresTotais429 = 0.9;
    n.Proteinas429 = 5.1;
    n.GordurasTotais429 = 5.55;
    n.GordurasSaturadas429 = 3.2;
    n.Sodio429 = 123.456;
    n.AltoGordura429 = 1;
    n.Lactose429 = 1.05;
    n.ImprimeLactoseGalactose = 1;
    n.ImprimeCamposEstendido = true;
    n.ProteinasEstendido429 = 17.0;
    a.Tara = {1, "Pote pequeno", Currency::parse("0.015"), 1, Currency::parse("0.5")};
    a.CodigoTara = 1;
    a.Teclado = {1, 1, 5};
    a.Fornecedor.Codigo = 2;
    a.Fornecedor.Observacao = "Laticínios São João";
    a.Fornecedor.Descricao1 = "Rua das Flores, 100";
    a.Fornecedor.Descricao2 = "Minas Gerais";
    a.CodigoFornecedor = 2;
    a.Conservacao.Codigo = 3;
    a.Conservacao.Descricao1 = "Manter refrigerado entre 2 °C e 8 °C";
    a.CodigoConservacao = 3;
    a.EAN13Fornecedor = "7891234567895";

    auto& b = bal.Produtos.New();
    b.Codigo = 2;
    // At 72 characters this is wider than the 50 the MGV item record gives a description.
    b.Descricao = "Presunto cozido fatiado sem capa de gordura, embalagem família econômica";
    b.Tipo = V::tpvUnidade;
    // A price of zero is accepted, unlike an item code of zero.
    b.ValorVenda = Currency();
    b.Validade = 0;
    b.Setor = {1, "FRIOS E LATICÍNIOS"};
    b.InformacaoExtra.Receita = "ab";
    b.Teclado = {2, 1, 1};
    b.Fracionador.Codigo = 4;
    b.Fracionador.Observacao = "Fracionado na loja";
    b.CodigoFracionador = 4;
    b.Extra1.Codigo = 1;
    b.Extra1.Linha1 = "Contém glúten";
    b.CodigoExtra1 = 1;
    b.Extra2.Codigo = 2;
    b.Extra2.Linha1 = "Pode conter traços de leite";
    b.CodigoExtra2 = 2;

    auto& c = bal.Produtos.New();
    c.Codigo = 99999;
    // The euro sign and curly quotes exist in Windows-1252 but not in ISO 8859-1, and Ω is in
    // neither, so the line pins the fate of characters the target code page lacks.
    c.Descricao = "Picanha € “premium” Ω";
    c.Tipo = V::tpvPeso;
    c.ValorVenda = Currency::parse("9999.99");
    c.Validade = 365;
    c.TipoValidade = TFscCargaBalTipoValidade::tpvMeses;
    c.Setor = {9, "AÇOUGUE"};
    // The fourth value, 0, is the tare type; MGV6 then writes zeros for the maximum, although 1 is
    // given here.
    c.Tara = {2, "Bandeja grande de isopor reforçada", Currency::parse("9.999"), 0, Currency::parse("1")};
    c.CodigoTara = 2;
    c.Teclado = {1, 2, 12};
    c.Lote = "1234567890123456";

    // Same recipe and code as the first item: its extra-information line is not repeated.
    auto& d = bal.Produtos.New();
    d.Codigo = 4;
    d.Descricao = "Queijo coalho";
    d.ValorVenda = Currency::parse("0.01");
    // The first item leaves this code at 0, which MGV6 replaces with the item's own code, 1.
    // Setting 1 here makes both lines equal.
    d.InformacaoExtra.Codigo = 1;
    d.InformacaoExtra.Observacao = "Ingredientes";
    d.InformacaoExtra.Receita = "Leite pasteurizado, sal, coalho\r\ne fermento lácteo.";
    d.Nutricional = n;
    d.Tara = a.Tara;
    d.Setor = {1, "FRIOS E LATICÍNIOS"};

    auto& o1 = bal.Operadores.New();
    // The values are matched by position, so reordering the string members would shift them
    // without a compile error. The first 40 characters of the full name end exactly after
    // "Albuquerque".
    o1 = {"1", "Maria da Silva", "G", "N", "1234", "S", "5",
          "Maria da Silva Souza Pereira Albuquerque Neto", "7890000000017"};
    auto& o2 = bal.Operadores.New();
    o2 = {"12", "João", "O", "N", "42", "N", "0", "João Conceição", ""};
}

// The name in pasta is both the folder under golden and the test's suffix, so it must be unique
// and purely alphanumeric, as GoogleTest requires.
struct Caso {
    M modelo;
    const char* pasta;
};

class FscCargaBalGolden : public ::testing::TestWithParam<Caso> {};

} // namespace

TEST_P(FscCargaBalGolden, FilesMatchByteForByte)
{
    const Caso caso = GetParam();
    PastaTemporaria pasta;
    TFscCargaBal bal;
    bal.Modelo = caso.modelo;
    PreencherItens(bal);
    bal.GerarArquivos(pasta.str());

    const std::filesystem::path golden = std::filesystem::path(QUORVEL_TEST_DATA) / "golden" / caso.pasta;
    // Only the variable's presence counts: any value, even 0, rewrites the files.
    if (std::getenv("QUORVEL_ATUALIZAR_GOLDEN")) {
        // Clearing the folder drops files a model no longer writes, and copy_file would fail on
        // names that already exist.
        std::filesystem::remove_all(golden);
        std::filesystem::create_directories(golden);
        for (const auto& f : bal.ArquivosGerados()) std::filesystem::copy_file(f, golden / std::filesystem::path(f).filename());
    }

    std::set<std::string> esperados, gerados;
    // The iterator throws when a model has no golden folder, so a new model fails until a
    // rewriting run creates one.
    for (const auto& e : std::filesystem::directory_iterator(golden)) esperados.insert(e.path().filename().string());
    for (const auto& nome : NomesGerados(bal)) gerados.insert(nome);
    // Comparing both sets reports missing and surplus files; the loop below visits expected names
    // only.
    EXPECT_EQ(gerados, esperados);
    for (const auto& nome : esperados) {
        SCOPED_TRACE(nome);
        const std::string g = LerArquivo(golden / nome);
        const std::string r = LerArquivo(pasta.caminho / nome);
        EXPECT_EQ(r, g);
        // This still checks something in a rewriting run, where the bytes match by construction.
        // The size test comes first because size() - 2 would wrap around on a shorter file.
        EXPECT_TRUE(r.size() >= 2 && r.compare(r.size() - 2, 2, "\r\n") == 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Modelos, FscCargaBalGolden,
                         ::testing::Values(Caso{M::modFilizola, "Filizola"}, Caso{M::modToledo, "Toledo"},
                                           Caso{M::modUrano, "Urano"}, Caso{M::modUranoS, "UranoS"},
                                           Caso{M::modToledoMGV5, "ToledoMGV5"}, Caso{M::modToledoMGV6, "ToledoMGV6"},
                                           Caso{M::modToledoMGV7, "ToledoMGV7"}, Caso{M::modUranoURF32, "UranoURF32"},
                                           Caso{M::modRamuza, "Ramuza"}, Caso{M::modToledoMGV5Ver1, "ToledoMGV5Ver1"},
                                           Caso{M::modTriunfoRdc429, "TriunfoRdc429"}),
                         [](const auto& info) { return std::string(info.param.pasta); });
