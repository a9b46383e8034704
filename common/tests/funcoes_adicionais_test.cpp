/*
 * Holds the number, date and text conversions to worked examples: amounts with a decimal comma,
 * point-decimal text for the server, tolerant reading, digit extraction, document masks, accent
 * removal and XML tag lookup. The functions are called without an object, and the program identity
 * is the one shared value a test changes, so that test puts it back. The readers part ways on bad
 * input: an unreadable number gives zero, while an invalid server date throws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "uFuncoesAdicionais.h"
#include "uIdentidadePrograma.h"

using F = TFuncoesAdicionais;

namespace {
// The expected text is the whole field with its leading blanks, so a wrong width fails as surely
// as a wrong digit.
struct CasoFormato {
    double valor;
    int digitos, decimais;
    const char* esperado;
};
}

TEST(FuncoesAdicionais, FormatadorArredondaPelaPrimeiraCasaDescartada)
{
    // Halves round away from zero on the decimal digits, not on the stored binary value: 2.675 is
    // held slightly below its decimal form and would otherwise give 2,67. Each decimal beyond the
    // second widens the field by one, so 12 with 5 decimals gives 15 characters.
    const CasoFormato casos[] = {
        {2.675, 12, 2, "        2,68"},
        {-2.675, 12, 2, "       -2,68"},
        {2.665, 12, 2, "        2,67"},
        {0.125, 12, 2, "        0,13"},
        {1.005, 12, 2, "        1,01"},
        {1.0049999, 12, 2, "        1,00"},
        {0, 12, 2, "        0,00"},
        {-0.001, 12, 2, "        0,00"},      // no negative zero
        {999999999.99, 12, 2, "999999999,99"}, // the widest amount that fits the field
        {-99999999.99, 12, 2, "-99999999,99"},
        {1.2345, 20, 3, "                1,235"}, // field 20 with 3 decimals is 21 wide
        {7.5, 10, 0, "         8"},
        {-7.5, 10, 0, "        -8"},
        {0.1 + 0.2, 12, 5, "        0,30000"},
        {1234.5, 4, 2, "1234,50"},             // longer than the field: not cut
        {12345.5, 4, 2, "   0"},               // integer part wider than the field
    };
    for (const auto& c : casos)
        EXPECT_EQ(F::xFLOAT_STR(c.valor, c.digitos, c.decimais), c.esperado) << c.valor;
}

TEST(FuncoesAdicionais, FormatadorForaDoDominioDaZero)
{
    const double inf = std::numeric_limits<double>::infinity();
    // A value that cannot be written becomes a bare "0" without decimals, which differs from the
    // "0,00" of a true zero but keeps the field's width.
    EXPECT_EQ(F::xFLOAT_STR(std::nan(""), 12, 2), "           0");
    EXPECT_EQ(F::xFLOAT_STR(inf, 12, 2), "           0");
    EXPECT_EQ(F::xFLOAT_STR(-inf, 12, 2), "           0");
    EXPECT_EQ(F::xFLOAT_STR(1e300, 12, 2), "           0");
    // A negative number of decimals counts as none.
    EXPECT_EQ(F::xFLOAT_STR(5, 12, -3), "           5");
}

TEST(FuncoesAdicionais, FloatStrUsaAsCasasDaMoedaDoFormato)
{
    for (double v : {2.675, -13.455, 0.0, 1234567.891})
        EXPECT_EQ(F::FLOAT_STR(v, 12), F::xFLOAT_STR(v, 12, 2));
    qv::NumberFormat tres;
    tres.currencyDecimals = 3;
    EXPECT_EQ(F::FLOAT_STR(1.0005, 10, tres), "      1,001"); // widened to 11
}

TEST(FuncoesAdicionais, ArredondamentoDuasCasasVoltaAoDoubleMaisProximo)
{
    // Exact equality is intended: the result has to be the same double as the literal, not merely
    // one close to it.
    EXPECT_EQ(ArredondarDuasCasas(2.675), 2.68);
    EXPECT_EQ(ArredondarDuasCasas(-2.675), -2.68);
    EXPECT_EQ(ArredondarDuasCasas(9.999), 10.0);
    EXPECT_EQ(ArredondarDuasCasas(1234567.125), 1234567.13);
    // From -1000.00 to 1000.00, an amount that already has two decimals must come back unchanged,
    // so rounding twice does no harm.
    for (int cents = -100000; cents <= 100000; cents += 37) {
        double v = cents / 100.0;
        EXPECT_EQ(ArredondarDuasCasas(v), v) << v;
    }
}

TEST(FuncoesAdicionais, GeralNumeroEFloatParaServidor)
{
    // This form has no padding and no fixed decimals. It holds up to 15 integer digits:
    // 999999999999999 is written in full, while 1e15 would need an exponent and gives "0".
    EXPECT_EQ(F::yFLOAT_STR(1234.5), "1234,5");
    EXPECT_EQ(F::yFLOAT_STR(0.1 + 0.2), "0,3");
    EXPECT_EQ(F::yFLOAT_STR(-0.00001), "-0,00001");
    EXPECT_EQ(F::yFLOAT_STR(0.000001), "0");            // exponent form refused
    EXPECT_EQ(F::yFLOAT_STR(1e15), "0");
    EXPECT_EQ(F::yFLOAT_STR(999999999999999.0), "999999999999999");
    EXPECT_EQ(F::yFLOAT_STR(std::nan("")), "0");
    EXPECT_EQ(F::Numero(1234.5, 2), "1234.50");
    EXPECT_EQ(F::Numero(-0.125, 2), "-0.13");
    EXPECT_EQ(F::Numero(3, 0), "3");
    EXPECT_EQ(F::MySQLInternalFloatToStr(1234.56), "1234.56");
    // Unlike yFLOAT_STR, the server form keeps the exponent, so a very large value is not lost as
    // "0".
    EXPECT_EQ(F::MySQLInternalFloatToStr(-1.5e20), "-1.5E20");
}

TEST(FuncoesAdicionais, LeitorTolerante)
{
    // Points and blanks are dropped before reading and the comma is the decimal mark, so "10.5" is
    // 105 and "12 , 5" is 12.5. There is no partial reading: a letter, a currency sign or a second
    // comma makes the whole text 0.
    const std::pair<const char*, double> casos[] = {
        {"", 0}, {"   ", 0}, {"abc", 0}, {"1E5", 0}, {"1e5", 0}, {"R$ 5,00", 0},
        {"1.234,56", 1234.56}, {"12 , 5", 12.5}, {"10.5", 105}, {"-3,25", -3.25},
        {",5", 0.5}, {"5,", 5}, {",", 0}, {"-", 0}, {"1,2,3", 0}, {"\t7,1\n", 7.1},
        {"NAN", 0}, {"INF", 0}, {"1\xff", 0}, {"99999999999999999999999999999", 1e29},
    };
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(F::STR_FLOAT(texto), esperado) << texto;
    // Texts of the formatter read back to the rounded value.
    EXPECT_EQ(F::STR_FLOAT(F::xFLOAT_STR(-2.675, 12, 2)), -2.68);
    // A blank text becomes "0" here, not an empty string.
    EXPECT_EQ(F::SoNumero_FLOAT("  "), "0");
    EXPECT_EQ(F::SoNumero_FLOAT(" 1.234 5 "), "12345");
    EXPECT_EQ(F::STR_LIMPA("1.2 3"), "123");
}

TEST(FuncoesAdicionais, LeitorDeInteiros)
{
    // A comma gives 0 instead of cutting "12,5" to 12. 2147483648 is one past the 32-bit range and
    // gives 0 without wrapping. The lowest value is written as -2147483647 - 1 because 2147483648
    // does not fit an int before the minus is applied.
    const std::pair<const char*, int> casos[] = {
        {"12,5", 0}, {"1.234", 1234}, {"-7", -7}, {"", 0}, {"x", 0}, {"2147483647", 2147483647},
        {"2147483648", 0}, {"-2147483648", -2147483647 - 1}, {" 4 2 ", 42},
    };
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(F::STR_INT(texto), esperado) << texto;
}

TEST(FuncoesAdicionais, LeituraDePontoDecimal)
{
    // Here the point is the decimal mark, the reverse of STR_FLOAT, and E notation is accepted. A
    // foreign character stands for one separator, so "3ç" reads as "3." although ç takes two
    // bytes. Two separators, as in "1.234.5", give 0.
    EXPECT_EQ(F::MySQLInternalStrToFloat("1234.56"), 1234.56L);
    EXPECT_EQ(F::MySQLInternalStrToFloat("-1.5E3"), -1500.0L);
    EXPECT_EQ(F::MySQLInternalStrToFloat("1,5"), 1.5L);
    EXPECT_EQ(F::MySQLInternalStrToFloat("1.234.5"), 0.0L);
    EXPECT_EQ(F::MySQLInternalStrToFloat(""), 0.0L);
    EXPECT_EQ(F::MySQLInternalStrToFloat("1E99999"), 0.0L);
    EXPECT_EQ(F::MySQLInternalStrToFloat("3ç"), 3.0L); // one character, one separator
}

TEST(FuncoesAdicionais, SoNumeroInteiroEPreZeros)
{
    // A 14-character document keeps its letters, raised to upper case, and loses only its
    // punctuation. The shorter "ab-12" loses its letters too.
    EXPECT_EQ(F::SoNumero_Inteiro("12.ABC.345/01DE-35"), "12ABC34501DE35");
    EXPECT_EQ(F::SoNumero_Inteiro("12abc34501de35"), "12ABC34501DE35");
    EXPECT_EQ(F::SoNumero_Inteiro("ab-12"), "12");
    EXPECT_EQ(F::SoNumero_Inteiro("   "), "");
    EXPECT_EQ(F::SoNumero_Inteiro("ção1"), "1");
    // Non-digits go first, then zeros fill on the left: "12a3" becomes 123 and then 000123. A
    // longer number keeps its leading digits and loses the last ones, so "1234567" in 4 gives
    // "1234".
    EXPECT_EQ(F::PreZeros("12a3", 6), "000123");
    EXPECT_EQ(F::PreZeros("1234567", 4), "1234");
    EXPECT_EQ(F::PreZeros("", 3), "000");
    EXPECT_EQ(F::PreZeros("12", -1), "");
}

TEST(FuncoesAdicionais, Datas)
{
    TDateTime d = qv::encodeDateTime(2026, 12, 16, 9, 5, 7);
    EXPECT_EQ(F::DATE_STR(d), "16/12/2026");
    // Today's date, read before and after (the day may turn in between).
    for (double invalida : {std::nan(""), 1e12}) {
        const std::string antes = qv::formatDateBR(qv::today());
        // An invalid date is written as today's, not as empty text; a caller that needs to notice
        // it has to check beforehand.
        const std::string lido = F::DATE_STR(invalida);
        const std::string depois = qv::formatDateBR(qv::today());
        EXPECT_TRUE(lido == antes || lido == depois) << lido;
    }
    EXPECT_EQ(F::dataPreenche(d), "20261216");
    EXPECT_EQ(F::dataMesAno(d), "122026");
    EXPECT_EQ(F::MySQLInternalDateToStr(d), "2026-12-16");
    EXPECT_EQ(F::MySQLInternalDateTimeToStr(d), "2026-12-16 09:05:07");
    EXPECT_EQ(F::MySQLInternalDateTimeToStr(std::nan("")), "");

    EXPECT_EQ(F::MySQLInternalStrToDateTime("2026-12-16 09:05:07"), d);
    EXPECT_EQ(F::MySQLInternalStrToDateTime("2026-12-16"), qv::encodeDate(2026, 12, 16));
    // An all-zero date part means no date, so only the time of day remains.
    EXPECT_EQ(F::MySQLInternalStrToDateTime("0000-00-00 10:30:00"), qv::encodeTime(10, 30, 0));
    EXPECT_EQ(F::MySQLInternalStrToDateTime(""), 0);
    EXPECT_THROW(F::MySQLInternalStrToDateTime("2026-13-01"), EConvertError);
    EXPECT_THROW(F::MySQLInternalStrToDateTime("2026-02-30"), EConvertError);
    EXPECT_THROW(F::MySQLInternalStrToDateTime("2026-01-01 25:00:00"), EConvertError);

    // The zone and the fraction are ignored: the clock time is taken as written, with no shift for
    // "-03:00" or "Z". Bad text gives 0 here, where MySQLInternalStrToDateTime throws.
    EXPECT_EQ(F::DataHoraXML("2026-12-16T09:05:07-03:00"), d);
    EXPECT_EQ(F::DataHoraXML("2026-12-16T09:05:07.123Z"), d);
    EXPECT_EQ(F::DataHoraXML(""), 0);
    EXPECT_EQ(F::DataHoraXML("2026-13-16T09:05:07"), 0);
    EXPECT_EQ(F::DataHoraXML("lixo"), 0);
}

TEST(FuncoesAdicionais, Textos)
{
    // Width counts characters, not bytes: "abç" is four bytes long and still gets two blanks to
    // reach 5. The ç also keeps its lower case.
    EXPECT_EQ(F::Preenche("abç", 5), "ABç  ");
    EXPECT_EQ(F::Preenche("abcdef", 3), "ABC");
    EXPECT_EQ(F::STR_TAMANHO(true, "ab", 5), "   ab");
    EXPECT_EQ(F::STR_TAMANHO(false, "abcd", 5), "abcd ");
    // The blanks around the text go before it is measured, and the cut is on the right even when
    // the padding is on the left.
    EXPECT_EQ(F::STR_TAMANHO(true, " abcdefg ", 3), "abc");
    EXPECT_EQ(F::STR_TAMANHO(false, "ã", 2), "ã ");
    EXPECT_EQ(F::AJUSTE_CPF_CNPJ("12345678909"), "123.456.789-09");
    EXPECT_EQ(F::AJUSTE_CPF_CNPJ("12.ABC.345/01DE-35"), "12.ABC.345/01DE-35");
    EXPECT_EQ(F::AJUSTE_CPF_CNPJ("11222333000181"), "11.222.333/0001-81");
    // Fewer than 14 characters take the 3-3-3-2 mask, whose marks are written even when a group is
    // short or empty: "1234" fills 123 and 4 and leaves the rest blank.
    EXPECT_EQ(F::AJUSTE_CPF_CNPJ("1234"), "123.4.-");
    EXPECT_EQ(F::AJUSTE_CPF_CNPJ(""), "..-");
}

TEST(FuncoesAdicionais, LinhaSemAcentos)
{
    EXPECT_EQ(F::AjusteLinhaSemAcentos("  Pão & Cia <Ltda>\n"), "Pao e Cia  Ltda");
    EXPECT_EQ(F::AjusteLinhaSemAcentos("ÀÂÊÔÛÃÕÁÉÍÓÚÇÜÎÄËÏÖÈÌÒÙ àç"), "AAEOUAOAEIOUCUIAEIOEIOU ac");
    // Backslash, quotes, no-break space and CR each become a blank, while the tab vanishes and
    // joins "fg". The literal is split after \xA0 because the hex escape would otherwise take the
    // next "e" as a digit.
    EXPECT_EQ(F::AjusteLinhaSemAcentos("a\\b\"c'd\xC2\xA0" "e\rf\tg"), "a b c d e fg");
    EXPECT_EQ(F::AjusteLinhaSemAcentos("ñ€x\xff\xc3"), "x"); // other characters and broken bytes dropped
}

TEST(FuncoesAdicionais, ResgatarTagXML)
{
    EXPECT_EQ(F::ResgatarTagXML("cStat", "<ret><cStat>100</cStat></ret>"), "100");
    // Attributes in the opening tag are skipped and the content comes back raw, inner tags
    // included.
    EXPECT_EQ(F::ResgatarTagXML("infProt", "<infProt Id=\"x\"><a>1</a></infProt>"), "<a>1</a>");
    EXPECT_EQ(F::ResgatarTagXML("cStat", "<ret><cStat>100</ret>"), "");
    EXPECT_EQ(F::ResgatarTagXML("cStat", "<ret></ret>"), "");
    EXPECT_EQ(F::ResgatarTagXML("cStat", "<cStat"), "");
    EXPECT_EQ(F::ResgatarTagXML("cStat", "<cStat>   "), "");
    EXPECT_EQ(F::ResgatarTagXML("cStat", ""), "");
}

TEST(FuncoesAdicionais, TextoAleatorio)
{
    std::string s = F::TextoAleatorio(2000);
    ASSERT_EQ(s.size(), 2000u);
    int digitos = 0;
    for (char c : s) {
        ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) << c;
        // Digits sort before the letters in ASCII, so this comparison is enough to count them.
        digitos += c <= '9';
    }
    // With even odds 2000 draws average 1000 digits with a deviation of about 22, so limits 200
    // away do not fail by chance.
    EXPECT_GT(digitos, 800); // about half digits
    EXPECT_LT(digitos, 1200);
    EXPECT_EQ(F::TextoAleatorio(0), "");
    EXPECT_EQ(F::TextoAleatorio(-5), "");
    for (int i = 0; i < 20; ++i) EXPECT_LE(F::TextoAleatorio(-1).size(), 254u);
}

TEST(FuncoesAdicionais, ProgramaEmExecucao)
{
    const TIdentidadePrograma original = IdentidadePrograma();
    // The folder is ignored and so is letter case, but the TV test needs the .exe ending:
    // "TVVenda" alone is not recognised.
    const struct { const char* nome; const char* titulo; bool tv, local; } casos[] = {
        {"Quorvel", "Quorvel", false, false},
        {"TVVenda.exe", "", true, true},
        {"tvvenda (TESTE).EXE", "", true, true},
        {"/opt/x/TVVenda.exe", "", true, true},
        {"TVVenda", "", false, false},
        {"Caixora", "Caixora pdv", false, true},
        {"EmissorNFCe", "", false, true},
    };
    for (const auto& c : casos) {
        DefinirIdentidadePrograma({c.nome, c.titulo});
        EXPECT_EQ(F::AppTVVenda(), c.tv) << c.nome;
        EXPECT_EQ(F::AppBaseLocal(), c.local) << c.nome;
    }
    // The identity is shared by the whole process; left as it is, later tests would run under the
    // last name of the table.
    DefinirIdentidadePrograma(original);
}
