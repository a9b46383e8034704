// Field rules: widths, padding, truncation, refusal of values too wide, code page.
#include "FscCargaBalArquivos.h"
#include "FscCargaBalCampos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace cargabal;

namespace {

// An item and the context that points to it. The context holds the address of this object's own
// item, so a copied Fixture would still refer to the item of the original.
struct Fixture {
    TFscCargaBalItem item;
    TFscCargaBalContexto ctx;
    Fixture()
    {
        item.Codigo = 7;
        item.Descricao = "QUEIJO";
        ctx.Modelo = TFscCargaBalModelo::modToledoMGV6;
        ctx.Arquivo = "ITENSMGV.TXT";
        ctx.Item = &item;
    }
};

} // namespace

// Widths count output characters, not UTF-8 bytes: "Pão de" fills six places with ã as one byte.
// Zeros go before a minus sign, so -5 in three places is "0-5". Amounts are scaled and then cut:
// 12.345 with two decimals is 1234.5, written "001234". A real is first rounded to four decimals,
// so 2.99999 becomes 3.0000 and gives "030". Overlong text loses its right end, while control
// characters turn into blanks and characters that cannot be represented into "?".
TEST(FscCargaBalCampos, NumbersAmountsAndTextsFillTheirWidths)
{
    Fixture f;
    struct Caso {
        std::function<void(TFscCargaBalRegistro&)> campo;
        std::string esperado;
    } casos[] = {
        {[](auto& r) { r.Numero(42, 6, "x"); }, "000042"},
        {[](auto& r) { r.Numero(-5, 3, "x"); }, "0-5"},
        {[](auto& r) { r.Numero(0, 2, "x"); }, "00"},
        {[](auto& r) { r.NumeroBrancos(42, 6, "x"); }, "    42"},
        {[](auto& r) { r.Valor(Currency::parse("12.345"), 6, 2, "x"); }, "001234"},
        {[](auto& r) { r.Valor(Currency::parse("1234.56"), 6, 2, "x"); }, "123456"},
        {[](auto& r) { r.Valor(Currency::parse("0.999"), 3, 2, "x"); }, "099"},      // truncated, not rounded
        {[](auto& r) { r.Valor(Currency::parse("-0.999"), 3, 2, "x"); }, "-99"},     // toward zero
        {[](auto& r) { r.Valor(Currency::parse("0.015"), 6, 3, "x"); }, "000015"},
        {[](auto& r) { r.Valor(Currency::parse("2.35"), 4, 1, "x"); }, "0023"},
        {[](auto& r) { r.ValorReal(0.15, 3, 1, "x"); }, "001"},                       // 0.15 -> 0.1500 -> 1
        {[](auto& r) { r.ValorReal(2.99999, 3, 1, "x"); }, "030"},                    // money rounds first
        {[](auto& r) { r.Texto("ABC", 5); }, "ABC  "},
        {[](auto& r) { r.Texto("", 3); }, "   "},
        {[](auto& r) { r.Texto(std::string(60, 'x'), 50); }, std::string(50, 'x')},
        {[](auto& r) { r.Texto("Pão de açúcar", 6); }, "P\xE3o de"},
        {[](auto& r) { r.Texto("€ “x” Ω", 8); }, "\x80 \x93x\x94 ? "},
        {[](auto& r) { r.Texto("a\r\nb\tc", 7); }, "a  b c "},
        {[](auto& r) { r.Texto("x\xFFy", 4); }, "x?y "},
        {[](auto& r) { r.TextoZeros("123", 12); }, "000000000123"},
        {[](auto& r) { r.TextoZeros("7891234567895", 12); }, "789123456789"},
        {[](auto& r) { r.TextoZeros("", 4); }, "0000"},
    };
    for (const auto& c : casos) {
        // A new record for each case, since fields add to the line and Linha would otherwise
        // return the earlier ones too.
        TFscCargaBalRegistro r(f.ctx);
        c.campo(r);
        EXPECT_EQ(r.Linha(), c.esperado);
    }
}

TEST(FscCargaBalCampos, ValuesTooWideAreRefusedNamingItemFieldAndFile)
{
    Fixture f;
    TFscCargaBalRegistro r(f.ctx);
    try {
        // Two decimals make this 1234567, seven digits for six places. The message is expected to
        // show the amount with a decimal comma, although it is parsed with a point.
        r.Valor(Currency::parse("12345.67"), 6, 2, "Valor de venda");
        FAIL() << "12345.67 does not fit six characters";
    } catch (const EFscCargaBal& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("Produto 000007 QUEIJO"), std::string::npos) << m;
        EXPECT_NE(m.find("Valor de venda"), std::string::npos) << m;
        EXPECT_NE(m.find("12345,67"), std::string::npos) << m;
        EXPECT_NE(m.find("ITENSMGV.TXT"), std::string::npos) << m;
        EXPECT_NE(m.find("Toledo MGV6"), std::string::npos) << m;
    }
    EXPECT_THROW(r.Numero(1234567, 6, "Código"), EFscCargaBal);
    // The sign takes a place as well: -10 needs three characters and has two.
    EXPECT_THROW(r.Numero(-10, 2, "Setor"), EFscCargaBal);
    EXPECT_THROW(r.NumeroBrancos(123456, 5, "Código"), EFscCargaBal);
    // Values that cannot be turned into money, whether huge or not a number, must raise the same
    // exception as a field that is merely too wide.
    EXPECT_THROW(r.ValorReal(1e300, 3, 1, "Sódio"), EFscCargaBal);
    EXPECT_THROW(r.ValorReal(std::nan(""), 3, 1, "Sódio"), EFscCargaBal);
    // Unlike TextoZeros, which cuts to the width, the strict form refuses the fifth character.
    EXPECT_THROW(r.TextoZerosEstrito("12345", 4, "Senha"), EFscCargaBal);
    // The same record went through all the refused calls above, so an empty line shows that none
    // of them left a partial field.
    EXPECT_EQ(r.Linha(), "") << "a refused field writes nothing";
}

TEST(FscCargaBalCampos, WordCutFirstWordAndChecksum)
{
    // 45 characters with a blank at position 38 keep their first 37.
    const std::string nome = std::string(37, 'a') + " " + std::string(7, 'b');
    // The limit of 40 falls inside the second word, so the cut moves back to the blank and drops
    // it. Text that fits is unchanged, and text without a blank is cut at exactly 40.
    EXPECT_EQ(CortarEmPalavra(nome, 40), std::string(37, 'a'));
    EXPECT_EQ(CortarEmPalavra("curto", 40), "curto");
    EXPECT_EQ(CortarEmPalavra(std::string(45, 'z'), 40), std::string(40, 'z'));
    EXPECT_EQ(PrimeiraPalavra("Maria da Silva"), "Maria");
    EXPECT_EQ(PrimeiraPalavra("Maria"), "Maria");
    // The bytes add up to 10 + 2 + 65 = 77, hex 4D, padded to four digits. The literal is split
    // because "\x02A" would be read as a single hex escape.
    EXPECT_EQ(SomaVerificacao("\x0A\x02" "A", true), "004D");
    // Bytes count as unsigned: 300 times 255 is 76500, hex 12AD4. Four digits are thus a minimum,
    // and the sum does not wrap at 16 bits.
    EXPECT_EQ(SomaVerificacao(std::string(300, '\xFF'), true), "12AD4");
    // Eleven times 255 is 2805, hex AF5; passing false selects lower-case digits.
    EXPECT_EQ(SomaVerificacao("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", false), "0af5");
    EXPECT_EQ(QtdeCaracteres("açã"), 3u);
}

TEST(FscCargaBalArquivos, UniqueLinesKeepFirstOrderAndLinesEndInCrLf)
{
    TArquivoCarga a;
    EXPECT_TRUE(a.AdicionarUnico("B"));
    EXPECT_TRUE(a.AdicionarUnico("A"));
    EXPECT_FALSE(a.AdicionarUnico("B"));
    EXPECT_TRUE(a.AdicionarUnico("B ")); // exact comparison: a trailing blank makes another line
    a.Adicionar("A");                    // plain lines are never compared
    TArquivoCarga cabecalhos;
    cabecalhos.Adicionar("H1");
    cabecalhos.Adicionar("H2");
    // The block goes in front with its own order kept, H1 before H2.
    a.InserirNoInicio(cabecalhos);
    EXPECT_EQ(a.Conteudo(), "H1\r\nH2\r\nB\r\nA\r\nB \r\nA\r\n");

    // Many lines, most repeated: every distinct line once, in the order first met.
    TArquivoCarga muitas;
    // The suffix runs from 0 to 999 fifty times over, so only the first thousand calls add a line.
    for (int i = 0; i < 50000; ++i) muitas.AdicionarUnico(std::string(40, 'x') + std::to_string(i % 1000));
    // An assertion that ends the test, because index 999 below exists only if the count is right.
    ASSERT_EQ(muitas.Count(), 1000u);
    EXPECT_EQ(muitas[999], std::string(40, 'x') + "999");
}

// A null result means that the model has no file of that type, so callers must test for it before
// using the name. Names are compared with their case, as in "Opecad.txt".
TEST(FscCargaBalArquivos, FileNamesPerModel)
{
    using M = TFscCargaBalModelo;
    using T = TTipoArquivo;
    EXPECT_STREQ(NomeArquivo(M::modFilizola, T::Itens), "CADTXT.TXT");
    EXPECT_STREQ(NomeArquivo(M::modUranoURF32, T::ProdutoReceita), "PRODUTOSRECEITAS.TXT");
    EXPECT_STREQ(NomeArquivo(M::modToledoMGV7, T::Operadores), "Opecad.txt");
    EXPECT_EQ(NomeArquivo(M::modToledoMGV5, T::Operadores), nullptr);
    EXPECT_EQ(NomeArquivo(M::modToledoMGV5Ver1, T::Teclas), nullptr);
    EXPECT_EQ(NomeArquivo(M::modToledo, T::Setores), nullptr);
    EXPECT_STREQ(NomeArquivo(M::modToledoMGV5Ver1, T::Nutricional), "INFNUTRI.TXT");
    EXPECT_STREQ(NomeArquivo(M::modTriunfoRdc429, T::Extra2), "CAMPEXT2.TXT");
    EXPECT_STREQ(NomeArquivo(M::modRamuza, T::Itens), "RAMUZA_ORIGINAL.TXT");
}
