// Record layouts of the scale families, checked at the positions the layouts fix.
#include "FscCargaBal.h"
#include "FscCargaBalTestUtil.h"

#include <gtest/gtest.h>

using M = TFscCargaBalModelo;
using V = TFscCargaBalTipoVenda;

namespace {

// Fill the items first, then call Gerar once; Arquivo and Existe only look at what that run left
// in the folder, so before it they have nothing to find.
struct Geracao {
    PastaTemporaria pasta;
    TFscCargaBal bal;
    explicit Geracao(M modelo) { bal.Modelo = modelo; }
    // The price travels as text, so it reaches Currency without passing through a binary fraction.
    // The reference points at the element inside the list, and changes made through it count until
    // Gerar runs.
    TFscCargaBalItem& Item(int codigo, const std::string& descricao, const char* preco = "10")
    {
        auto& it = bal.Produtos.New();
        it.Codigo = codigo;
        it.Descricao = descricao;
        it.ValorVenda = Currency::parse(preco);
        return it;
    }
    // Every file of the model is written; the argument only selects the one whose lines are
    // returned.
    std::vector<std::string> Gerar(const char* arquivo)
    {
        bal.GerarArquivos(pasta.str());
        return Linhas(pasta.caminho / arquivo);
    }
    std::vector<std::string> Arquivo(const char* arquivo) { return Linhas(pasta.caminho / arquivo); }
    bool Existe(const char* arquivo) { return std::filesystem::exists(pasta.caminho / arquivo); }
};

// Positions count from 1.
std::string Pos(const std::string& linha, std::size_t de, std::size_t ate) { return linha.substr(de - 1, ate - de + 1); }

// Bytes are added as unsigned char because an accented letter such as 0xD3 must add 211, where a
// signed char would subtract 45. The format sets width and letter case: "AB" gives 65 + 66 = 131,
// printed as 0083 with %04X.
std::string Soma(const std::string& bytes, const char* formato)
{
    unsigned soma = 0;
    for (unsigned char b : bytes) soma += b;
    char buf[16];
    std::snprintf(buf, sizeof buf, formato, soma);
    return buf;
}

} // namespace

// One item sets the coded fields and the other exercises the fallbacks, so both sides of the
// extra-information rule are seen in a single run.
TEST(FscCargaBalToledo, MgvItemRecordFieldsAndExtraInformationCode)
{
    Geracao g(M::modToledoMGV6);
    auto& a = g.Item(12, "QUEIJO PRATO", "1234.56");
    a.Setor.Codigo = 3;
    a.Tipo = V::tpvEAN13Und;
    a.Validade = 45;
    a.Lote = "123";
    a.InformacaoExtra.Receita = "LEITE, SAL";
    a.CodigoTara = 4;
    a.CodigoExtra1 = 5;
    a.CodigoConservacao = 6;
    a.EAN13Fornecedor = "7891234567895";
    auto& b = g.Item(13, "PAO", "0");
    b.InformacaoExtra.Codigo = 77;
    b.InformacaoExtra.Receita = "ab"; // two characters: code 0, no record
    b.Tipo = V::tpvUnidade;
    const auto itens = g.Gerar("ITENSMGV.TXT");
    // The size is asserted, not merely expected, because the lines below index both records.
    ASSERT_EQ(itens.size(), 2u);
    const auto& l = itens[0];
    EXPECT_EQ(l.size(), 150u);
    EXPECT_EQ(Pos(l, 1, 2), "03");
    EXPECT_EQ(Pos(l, 3, 3), "5"); // EAN-13 by unit is "5", not "3"
    EXPECT_EQ(Pos(l, 4, 9), "000012");
    // The price is in cents without a separator, so 1234.56 fills all six digits.
    EXPECT_EQ(Pos(l, 10, 15), "123456");
    EXPECT_EQ(Pos(l, 16, 18), "045");
    EXPECT_EQ(Pos(l, 19, 68), "QUEIJO PRATO" + std::string(38, ' '));
    EXPECT_EQ(Pos(l, 69, 74), "000012"); // extra-information code 0 becomes the item's code
    EXPECT_EQ(Pos(l, 85, 86), "11");
    EXPECT_EQ(Pos(l, 91, 102), "000000000123");
    EXPECT_EQ(Pos(l, 119, 122), "0004");
    EXPECT_EQ(Pos(l, 127, 130), "0005");
    EXPECT_EQ(Pos(l, 135, 138), "0006");
    // The field has twelve places: the thirteenth digit, the EAN check digit 5, is dropped.
    EXPECT_EQ(Pos(l, 139, 150), "789123456789");
    // Generation writes the code back into the item, so the item record and its TXINFO line carry
    // the same 12, and a later run would start from 12 instead of 0.
    EXPECT_EQ(g.bal.Produtos.Items(0).InformacaoExtra.Codigo, 12) << "the change stays in the item";

    EXPECT_EQ(Pos(itens[1], 3, 3), "1");
    EXPECT_EQ(Pos(itens[1], 69, 74), "000000");
    EXPECT_EQ(Pos(itens[1], 91, 102), "000000000000") << "the default batch \"0\"";
    EXPECT_EQ(g.bal.Produtos.Items(1).InformacaoExtra.Codigo, 0);

    const auto info = g.Arquivo("TXINFO.TXT");
    // Only the first item has a text line, in keeping with the code 0 in the second item's record.
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].size(), 946u);
    EXPECT_EQ(Pos(info[0], 1, 6), "000012");
    EXPECT_EQ(Pos(info[0], 107, 116), "LEITE, SAL");
}

// The two halves contrast with MGV6: plain MGV5 ignores the extra-text codes, and Ver1 has a
// shorter record that links texts by item code.
TEST(FscCargaBalToledo, Mgv5LeavesSupplementaryCodesZeroAndVer1UsesItsOwnLayout)
{
    Geracao g5(M::modToledoMGV5);
    auto& a = g5.Item(1, "A");
    a.CodigoExtra1 = 5;
    a.CodigoExtra2 = 6;
    a.Extra1.Codigo = 5;
    const auto l5 = g5.Gerar("ITENSMGV.TXT");
    // MGV6 puts the Extra1 code at 127 to 130; here the same places stay zero although the item
    // sets 5 and 6, and the matching text file is not written.
    EXPECT_EQ(Pos(l5[0], 127, 134), "00000000");
    EXPECT_FALSE(g5.Existe("CAMPEXT1.TXT"));

    Geracao g(M::modToledoMGV5Ver1);
    auto& b = g.Item(42, "B", "3.5");
    b.InformacaoExtra.Codigo = 9;
    b.InformacaoExtra.Receita = "RECEITA";
    b.Nutricional.Codigo = 8;
    b.Lote = "L1";
    b.Teclado.Tecla = 4;
    const auto l = g.Gerar("ITENSMGV.TXT");
    EXPECT_EQ(l[0].size(), 113u);
    // The text's own code 9 is ignored: item record and text line both carry 42, and that shared
    // number is what joins them.
    EXPECT_EQ(Pos(l[0], 69, 74), "000042");
    EXPECT_EQ(Pos(l[0], 75, 81), "0000008");
    // The batch is text, not a number, so "L1" is padded on the left with zeros to twelve
    // characters.
    EXPECT_EQ(Pos(l[0], 88, 99), "0000000000L1");
    EXPECT_EQ(Pos(g.Arquivo("TXINFO.TXT")[0], 1, 6), "000042") << "the item code";
    EXPECT_EQ(g.bal.Produtos.Items(0).InformacaoExtra.Codigo, 9) << "left untouched";
    EXPECT_TRUE(g.Existe("INFNUTRI.TXT"));
    // No key file appears although the item has key 4.
    EXPECT_FALSE(g.Existe("TXTECLAS.TXT"));
}

TEST(FscCargaBalToledo, UniqueLinesKeysAndHeadings)
{
    Geracao g(M::modToledoMGV6);
    // Keyboard 2 comes first on purpose: the headings must follow first appearance, and sorted
    // keyboards would swap them.
    const int teclados[] = {2, 1, 2};
    for (int i = 0; i < 3; ++i) {
        auto& it = g.Item(i + 1, "ITEM " + std::to_string(i + 1));
        it.Setor.Codigo = 1;
        it.Setor.Descricao = "FRIOS";
        it.Teclado.Codigo_Teclado = teclados[i];
        it.Teclado.Tecla = 7; // the same key on keyboard 2 twice: both lines stay
        it.Fornecedor.Codigo = 3;
        it.Fornecedor.Descricao1 = "FORNECEDOR";
    }
    g.Gerar("ITENSMGV.TXT");
    const auto depto = g.Arquivo("DEPTO.TXT");
    // Three items share the department, yet its line is written once; the supplier file below
    // follows the same rule.
    ASSERT_EQ(depto.size(), 1u);
    EXPECT_EQ(depto[0], "01FRIOS" + std::string(35, ' '));
    EXPECT_EQ(g.Arquivo("TXFORN.TXT").size(), 1u);
    EXPECT_EQ(g.Arquivo("TXFORN.TXT")[0].size(), 384u);

    const auto teclas = g.Arquivo("TXTECLAS.TXT");
    // Two headings, one for each distinct keyboard, come before the three key lines.
    ASSERT_EQ(teclas.size(), 5u);
    EXPECT_EQ(teclas[0], "OBS02TECLADO 2" + std::string(91, ' '));
    EXPECT_EQ(teclas[1], "OBS01TECLADO 1" + std::string(91, ' '));
    EXPECT_EQ(teclas[2].size(), 291u);
    // The literals are split by field and joined by the compiler: keyboard 02, page 1, key 07,
    // item 000001, a fixed 0 and the name padded to 24 characters.
    EXPECT_EQ(teclas[2].substr(0, 36), "02" "1" "07" "000001" "0" "ITEM 1" + std::string(18, ' '));
    EXPECT_EQ(teclas[3].substr(0, 11), "01107000002");
    EXPECT_EQ(teclas[4].substr(0, 11), "02107000003");
}

// The first part compares the tare records of MGV6 and MGV5; the second checks that three models
// share the first 45 characters of the nutrition record and differ in what follows.
TEST(FscCargaBalToledo, TareLayoutsAndNutritionLayouts)
{
    for (M m : {M::modToledoMGV6, M::modToledoMGV5}) {
        Geracao g(m);
        auto& a = g.Item(1, "A");
        a.Tara.Codigo = 2;
        a.Tara.Valor = Currency::parse("0.015");
        a.Tara.TipoTara = 0;
        a.Tara.ValorMaximoTara = Currency::parse("0.5");
        a.Tara.Descricao = "POTE";
        auto& b = g.Item(2, "B");
        // Copying the tare leaves code and type as the only differences, so the maximum in the
        // second record can only come from type 1.
        b.Tara = a.Tara;
        b.Tara.Codigo = 3;
        b.Tara.TipoTara = 1;
        g.Gerar("ITENSMGV.TXT");
        const auto t = g.Arquivo("TARA.TXT");
        ASSERT_EQ(t.size(), 2u);
        if (m == M::modToledoMGV6) {
            // The weight is in thousandths, so 0.015 becomes 000015. The maximum of 0.5 is set but
            // written as zeros because the type is 0; with type 1 it becomes 000500.
            EXPECT_EQ(t[0], "N00020000015000000POTE" + std::string(16, ' '));
            EXPECT_EQ(t[1], "N00031000015000500POTE" + std::string(16, ' '));
        } else {
            // The MGV5 record has no leading N, no type and no maximum.
            EXPECT_EQ(t[0], "0002000015POTE" + std::string(16, ' '));
        }
    }

    const M modelos[] = {M::modToledoMGV6, M::modToledoMGV7, M::modTriunfoRdc429};
    // Lengths pair with the models by index, so both arrays must change together.
    const std::size_t tamanhos[] = {45, 131, 106};
    for (int k = 0; k < 3; ++k) {
        Geracao g(modelos[k]);
        auto& n = g.Item(1, "A").Nutricional;
        n.Codigo = 5;
        n.Qtd = 30;
        n.UndPorcao = TFscCargaBalNutriUndPorcao::tpMililitros;
        n.PartInteira = 2;
        n.PartDecimal = TFscCargaBalNutriPartdecimal::tpPara12;
        n.MedCaseira = TFscCargaBalNutriMedCaseira::tpLata;
        n.ValorEnergetico = 120;
        // One decimal is kept by cutting: 12.36 becomes 0123, where rounding would give 0124.
        n.Carboidrato = Currency::parse("12.36");
        n.Sodio = Currency::parse("450");
        n.QtdeAutomaticaPorcao429 = true;
        // The floating-point field is cut the same way: 450.06 is 4500.6 tenths and appears as
        // 04500, not 04501.
        n.Sodio429 = 450.06;
        n.MedCaseira429 = TFscCargaBalNutriMedCaseira429::tpPratoRaso429;
        n.ImprimeCamposEstendido = true;
        n.ProteinasEstendido429 = 1.25;
        g.Item(2, "B").Nutricional = n; // the same record: written once
        g.Gerar("ITENSMGV.TXT");
        const auto l = g.Arquivo("INFNUTRI.TXT");
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0].size(), tamanhos[k]);
        // The pieces add up to 45 characters; the fifteen zeros stand for nutrients the item
        // leaves unset.
        EXPECT_EQ(l[0].substr(0, 45), "N0000050030" "1" "02" "3" "26" "0120" "0123" "000000000000000" "04500");
        if (k == 1) {
            EXPECT_EQ(l[0].substr(45, 6), "0000|1");
            // The bar sits at position 50, so offsets written as 50 + n count from the character
            // after it.
            EXPECT_EQ(Pos(l[0], 50 + 12, 50 + 13), "28");
            EXPECT_EQ(Pos(l[0], 50 + 43, 50 + 47), "04500");
            // 1.25 is 12.5 tenths and is cut to 00012.
            EXPECT_EQ(l[0].substr(126), "00012");
        }
        if (k == 2) {
            // Here the bar follows the shared part directly, without the four zeros MGV7 puts
            // before it.
            EXPECT_EQ(l[0].substr(45, 2), "|1");
        }
    }
}

TEST(FscCargaBalToledo, ToledoItemAndOperators)
{
    Geracao t(M::modToledo);
    auto& a = t.Item(5, "MORTADELA", "19.9");
    a.ModeloEtiqueta = 2;
    a.InformacaoExtra.Receita = "CARNE";
    const auto l = t.Gerar("TXITENS.TXT");
    // The length excludes the line ending; with CR and LF the file of one item has 322 bytes.
    EXPECT_EQ(l[0].size(), 320u);
    EXPECT_EQ(l[0].substr(0, 20), "00" "02" "0" "000005" "001990" "000");
    EXPECT_EQ(Pos(l[0], 71, 75), "CARNE");

    for (M m : {M::modToledoMGV6, M::modToledoMGV7}) {
        Geracao g(m);
        g.Item(1, "A");
        auto& o = g.bal.Operadores.New();
        o.Codigo = "7";
        o.Nome = "Maria Silva";
        o.Tipo = "G";
        o.Bloqueado = "N";
        o.Senha = "12";
        o.Logoff = "S";
        o.MinutosLogoff = "5";
        // The full name has 45 characters for 40 places. A plain cut would leave " ss" at the end;
        // the expected record has blanks there, so the word that does not fit is dropped whole.
        o.NomeCompleto = std::string(37, 'm') + " " + std::string(7, 's');
        o.CodigoBarras = "789";
        const auto op = g.Gerar("Opecad.txt");
        ASSERT_EQ(op.size(), 1u);
        // The code, password and minutes are zero-filled to 007, 0012 and 005, and only the first
        // word of "Maria Silva" appears.
        const std::string base = "007Maria       GN0012S005" + std::string(37, 'm') + "   ";
        if (m == M::modToledoMGV6) {
            EXPECT_EQ(op[0], base);
        } else {
            // MGV7 keeps the MGV6 record and adds the bar code, padded to 40 characters.
            EXPECT_EQ(op[0], base + "789" + std::string(37, ' '));
        }
    }
}

// Two items with the same department, recipe and nutrition data show which files repeat a line for
// each item.
TEST(FscCargaBalFilizola, RecordsAndDepartmentLinesPerItem)
{
    Geracao g(M::modFilizola);
    for (int i = 1; i <= 2; ++i) {
        auto& it = g.Item(i * 10, "CARNE MOIDA DE PRIMEIRA QUALIDADE", "29.99");
        it.Setor.Descricao = "ACOUGUE";
        it.Teclado.Tecla = i;
        it.Tara.Valor = Currency::parse("0.0205");
        it.Tipo = i == 1 ? V::tpvPeso : V::tpvUnidade;
        it.InformacaoExtra.Receita = "RECEITA";
        it.Nutricional.Descricao = "CARNE";
        it.Nutricional.Carboidrato = Currency::parse("1.55");
        it.Nutricional.Sodio = Currency::parse("70.5");
    }
    const auto itens = g.Gerar("CADTXT.TXT");
    // The name is cut to 22 characters, the price is 2999 cents in seven digits, and the tare of
    // 0.0205 is cut to 0020 thousandths, not rounded to 0021.
    EXPECT_EQ(itens[0], "000010PCARNE MOIDA DE PRIMEIR0002999000" + std::string(126, ' ') + "0020");
    EXPECT_EQ(itens[1].substr(0, 7), "000020U");
    const auto setor = g.Arquivo("SETORTXT.TXT");
    // Each line holds the item code in six digits and the key number in four and then three, so
    // items of one department still give different lines.
    EXPECT_EQ(setor, (std::vector<std::string>{"ACOUGUE     0000100001001", "ACOUGUE     0000200002002"}));
    const auto nutri = g.Arquivo("NUTRI.TXT");
    ASSERT_EQ(nutri.size(), 2u);
    EXPECT_EQ(nutri[0].size(), 131u);
    // 1.55 is cut to 15 tenths.
    EXPECT_EQ(nutri[0].substr(41, 14), "00000" "000000015");
    EXPECT_EQ(nutri[0].substr(100), "0000" "*****" "****" "*****" "****" "00705" "0000");
    const auto rec = g.Arquivo("REC_ASS.TXT");
    ASSERT_EQ(rec.size(), 2u) << "each item's code makes its line different";
    EXPECT_EQ(rec[0].size(), 865u);
    EXPECT_EQ(rec[0].substr(0, 31), std::string(12, ' ') + "000010000010RECEITA");
    EXPECT_EQ(rec[0].back(), '@');
}

// Covers the three record kinds, told apart by their first byte: 0x0A for the item, 0x0B for
// nutrition and 0x0C for the recipe.
TEST(FscCargaBalUrano, ItemNutritionAndRecipeRecordsWithChecksums)
{
    Geracao g(M::modUrano);
    auto& a = g.Item(7, "QUEIJO", "10.00");
    a.Validade = 30;
    a.InformacaoExtra.Receita = "LEITE";
    auto& b = g.Item(8, "PRESUNTO", "25.555");
    b.Tipo = V::tpvUnidade;
    // A portion quantity above zero is what gives this item a nutrition record; the first item
    // leaves it at 0 and gets none.
    b.Nutricional.Qtd = 1;
    b.InformacaoExtra.Receita = "CARNE";
    const auto l = g.Gerar("PRODUTOS.TXT");
    // Two records for the first item and three for the second, each item's records staying
    // together.
    ASSERT_EQ(l.size(), 5u);

    // The control bytes stand in their own literal because a hex escape takes every hex digit
    // after it, so "\x02" followed directly by 00007P would be read as one number. The checksum
    // covers these two bytes as well.
    const std::string corpo = std::string("\x0A\x02") + "00007P" + "QUEIJO" + std::string(14, ' ') + "000010,000030D";
    EXPECT_EQ(l[0], corpo + Soma(corpo, "%04X") + "\x03");
    EXPECT_EQ(l[0].size(), 47u);

    // Without nutrition the recipe keeps the 209 blanks; with it, it has none.
    EXPECT_EQ(l[1].size(), 871u);
    EXPECT_EQ(l[1].substr(0, 2), "\x0C\x02");
    EXPECT_EQ(l[1].substr(42, 209), std::string(209, ' '));
    EXPECT_EQ(l[1].substr(251, 5), "LEITE");
    const std::string semFecho = l[1].substr(0, 866);
    EXPECT_EQ(l[1].substr(866), Soma(semFecho, "%04X") + "\x03");

    EXPECT_EQ(l[2].substr(0, 2 + 5 + 1), "\x0A\x02" "00008U");
    // Prices are rounded here, while the nutrient and tare amounts in the Toledo and Filizola
    // layouts are cut.
    EXPECT_EQ(l[2].substr(28, 9), "000025,56") << "rounded half away from zero";
    EXPECT_EQ(l[3].size(), 256u);
    EXPECT_EQ(l[3].substr(0, 2), "\x0B\x02");
    // 871 less the 209 blanks gives 662, and the text moves up to offset 42.
    EXPECT_EQ(l[4].size(), 662u);
    EXPECT_EQ(l[4].substr(42, 5), "CARNE");
}

TEST(FscCargaBalUrano, UranoSChecksumsTheItemBodyInLowerCase)
{
    Geracao g(M::modUranoS);
    auto& a = g.Item(123456, "ÓLEO DE SOJA", "7.99");
    a.Nutricional.Qtd = 2;
    a.Codigo = 12345; // the nutrition record keeps the five-digit code
    const auto l = g.Gerar("PRODUTOS.TXT");
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].size(), 90u);
    // The letter L ends the hex escape because it is not a hex digit. Ó must arrive as the single
    // byte 0xD3, which also enters the checksum as 211.
    const std::string corpo = "012345P\xD3LEO DE SOJA" + std::string(18, ' ') + "000007,990000D0000" + std::string(28, ' ');
    // The two leading control bytes stay outside the item's sum, whose digits are lower case; the
    // nutrition record below sums its leading bytes too and prints upper case.
    EXPECT_EQ(l[0], "\x10\x02" + corpo + Soma(corpo, "%04x") + "\x03");
    EXPECT_EQ(l[1].size(), 256u);
    EXPECT_EQ(l[1].substr(251, 4), Soma(l[1].substr(0, 251), "%04X"));
}

// Both items share code 77, so identical recipe and link lines collapse into one, while differing
// nutrition lines are both kept.
TEST(FscCargaBalUrano, Urf32FilesAndPrice)
{
    Geracao g(M::modUranoURF32);
    auto& a = g.Item(77, "BOLO", "1234.5");
    a.Tipo = V::tpvUnidade;
    a.Validade = 3;
    a.TipoValidade = TFscCargaBalTipoValidade::tpvMeses;
    a.Nutricional.Qtd = 60;
    a.Nutricional.Sodio = Currency::parse("1.239");
    a.InformacaoExtra.Receita = "FARINHA";
    auto& b = g.Item(77, "BOLO", "0.5");
    b.InformacaoExtra.Receita = "FARINHA"; // the same recipe line: no second link either
    const auto p = g.Gerar("PRODUTOS.TXT");
    // A comma separates both thousands and decimals, so 1234.5 reads 1,234,50. The final letter is
    // the unit of the validity, M for months and D for days.
    EXPECT_EQ(p[0], "    77*6BOLO" + std::string(16, ' ') + " 1,234,50    3M");
    EXPECT_EQ(p[1].substr(28), "     0,50    0D");
    const auto n = g.Arquivo("INFORMACOESNUTRICIONAIS.TXT");
    // The second item sets no nutrition data and still gets a record.
    ASSERT_EQ(n.size(), 2u);
    // Two decimals are kept by cutting, so 1.239 ends the line as 00123.
    EXPECT_EQ(n[0], "   77000060" + std::string(5 + 36, '0') + "00123");
    EXPECT_EQ(g.Arquivo("PRODUTOSINFORMACOESNUTRICIONAIS.TXT"), std::vector<std::string>{"    77   77"});
    EXPECT_EQ(g.Arquivo("RECEITAS.TXT"), std::vector<std::string>{"0077 FARINHA" + std::string(247, ' ')});
    EXPECT_EQ(g.Arquivo("PRODUTOSRECEITAS.TXT"), std::vector<std::string>{"    77   77"});
}

TEST(FscCargaBalRamuza, RecordLayout)
{
    Geracao g(M::modRamuza);
    auto& a = g.Item(15, "LINGUICA TOSCANA", "18.9");
    a.Tara.Valor = Currency::parse("0.25");
    a.ModeloEtiqueta = 3;
    a.Validade = 5;
    a.Nutricional.Qtd = 100;
    a.Nutricional.ValorEnergetico = 250;
    a.Nutricional.Proteina = Currency::parse("1.5");
    const auto l = g.Gerar("RAMUZA_ORIGINAL.TXT");
    ASSERT_EQ(l.size(), 1u);
    const auto& r = l[0];
    EXPECT_EQ(r.size(), 192u);
    // The tare has four digits in thousandths, 0.25 giving 0250, which is why a tare of 10 cannot
    // fit this model. The label model 003 follows it.
    EXPECT_EQ(Pos(r, 1, 42), "0001A00000150018900005" + std::string(13, '0') + "0250003");
    // Nutrients come in groups of ten characters that open with their number: group 01 ends in the
    // 250 of the energy value and group 03 in 150 for 1.5 of protein.
    EXPECT_EQ(Pos(r, 43, 72), "0100100250" "0200100000" "0300100150");
    EXPECT_EQ(Pos(r, 123, 162), std::string(40, '0'));
    // The name is padded to 24 characters between the marks, which completes the 192.
    EXPECT_EQ(Pos(r, 163, 192), "##LINGUICA TOSCANA        ####");
}
