/*
 * Checks the tax file writer by comparing the text it produces with expected lines, field by
 * field. The EfdFormatos tests call the formatting, code conversion and check functions directly.
 * The EfdArquivo tests fill a record tree through the New methods, save it to a scratch folder,
 * then read the file back and split it into lines. Records hang under the parent added last, so
 * the order of the New calls decides the nesting. Many of these tests also run one shared check
 * that the closing block's counts agree with the lines really written.
 */
#include "efd_sped_pis_cofins.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Splits on CR LF alone, so a stray LF stays inside a line and shows up in a comparison. A file
// that can't be opened gives an empty list with no failure here.
std::vector<std::string> linhasDoArquivo(const std::string& caminho)
{
    std::ifstream in(caminho, std::ios::binary);
    std::string tudo((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> linhas;
    std::size_t ini = 0, p;
    while ((p = tudo.find("\r\n", ini)) != std::string::npos) {
        linhas.push_back(tudo.substr(ini, p - ini));
        ini = p + 2;
    }
    // After the last pair, ini must stand at the end of the text; any bytes left over mean a line
    // without its ending. EXPECT is used because ASSERT cannot return from a function that gives
    // back a value.
    EXPECT_EQ(ini, tudo.size()) << "every line ends with CR LF";
    return linhas;
}

// Field 0 is the empty text before the first delimiter, so in "|C990|7|" field 1 is "C990" and
// field 2 is "7". As lines end with a delimiter, an n past the last field gives an empty string.
std::string campo(const std::string& linha, int n)
{
    std::stringstream ss(linha);
    std::string f;
    for (int i = 0; i <= n; ++i)
        std::getline(ss, f, '|');
    return f;
}

// Gives each test its own folder and a new writer that already holds a valid period and a company
// record, so a test adds just the blocks it is about.
class EfdArquivo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep tests that run at the same time from writing to the
        // same file.
        dir = fs::temp_directory_path() / ("efd_test_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        sped.SetArquivo((dir / "EFD.txt").string());
        periodo(2024, 3);
        auto* r0000 = sped.Bloco_0.Registro0000New();
        r0000->COD_VER = vlVersao320;
        r0000->NOME = "Loja Exemplo Ltda";
        r0000->CNPJ = "11222333000181";
        r0000->UF = "SP";
        r0000->COD_MUN = 3550308;
        r0000->IND_NAT_PJ = indNatPJSocEmpresariaGeral;
        r0000->IND_ATIV = indAtivComercio;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Sets a whole month, for example 01/03/2024 to 31/03/2024. The last day has to be computed
    // because the writer reports an end date that falls earlier in the month.
    void periodo(int ano, int mes)
    {
        sped.SetDT_INI(qv::encodeDate(ano, mes, 1));
        sped.SetDT_FIN(qv::encodeDate(ano, mes, qv::daysInMonth(ano, mes)));
    }

    std::vector<std::string> gravar()
    {
        sped.SaveFileTXT();
        return linhasDoArquivo(sped.ArquivoFinal());
    }

    // Lines of one block, e.g. "C" -> every line whose code starts with C.
    static std::vector<std::string> bloco(const std::vector<std::string>& linhas, char b)
    {
        std::vector<std::string> r;
        // Position 0 is the delimiter and position 1 the block letter or digit, so block 1 is
        // asked for with the character '1', not the number.
        for (const auto& l : linhas)
            if (l.size() > 1 && l[1] == b)
                r.push_back(l);
        return r;
    }

    // 9999 counts the lines; each 9900 count equals the lines of its code; every code present
    // has exactly one 9900 entry.
    static void conferirBloco9(const std::vector<std::string>& linhas)
    {
        // Guards the calls to back() below. ASSERT leaves only this function, so the calling test
        // still goes on after a failure here.
        ASSERT_FALSE(linhas.empty());
        EXPECT_EQ(campo(linhas.back(), 1), "9999");
        EXPECT_EQ(std::stoi(campo(linhas.back(), 2)), static_cast<int>(linhas.size()));
        std::map<std::string, int> reais, declarados;
        for (const auto& l : linhas) {
            ++reais[campo(l, 1)];
            if (campo(l, 1) == "9900") {
                // A repeated entry would simply overwrite the first in the map, so duplicates have
                // to be caught before the assignment.
                EXPECT_EQ(declarados.count(campo(l, 2)), 0u) << l;
                declarados[campo(l, 2)] = std::stoi(campo(l, 3));
            }
        }
        // Comparing whole maps works in both directions: a code without an entry fails, and so
        // does an entry for a code that has no lines. The 9900 lines count themselves, and 9001,
        // 9990 and 9999 need entries too.
        EXPECT_EQ(declarados, reais);
        int linhas9 = 0;
        // The total in 9990 covers each line starting with "|9", including 9999, which comes after
        // it.
        for (const auto& l : linhas)
            linhas9 += l.rfind("|9", 0) == 0;
        for (const auto& l : linhas)
            if (campo(l, 1) == "9990") {
                EXPECT_EQ(std::stoi(campo(l, 2)), linhas9);
            }
    }

    fs::path dir;
    // GoogleTest builds a new fixture object for each test, so no records, dates or handlers pass
    // from one test to the next.
    TFscSPEDPisCofins sped;
};

} // namespace

TEST(EfdFormatos, CamposDoLeiaute)
{
    TFscTXTClass t;
    // These three settings shape the results below: the delimiter goes before each field,
    // surrounding spaces are cut from text, and the mask gives two decimals wherever -1 is passed
    // as the number of places.
    t.Delimitador = "|";
    t.TrimString = true;
    t.CurMascara = "#0.00";
    LinhaEfd l = t.NovaLinha("X");
    // A width pads with zeros on the left and cuts on the right: "1234" becomes 00001234 and
    // "123456789" becomes 12345678. Empty text is padded as well, giving eight zeros.
    l.C("1234", 8);
    l.C("", 8);
    l.C("123456789", 8);
    // Cq differs from C in leaving empty text empty. Three spaces do not count as empty, though,
    // and come out as ten zeros.
    l.Cq("", 10);
    l.Cq("   ", 10);
    l.N(3550308, 7);
    l.N(42, 7);
    l.V(Currency::fromDouble(1234.5), -1, Vazio::Sempre);
    l.V(Currency(0), -1, Vazio::Sempre);
    l.V(1234567.891, -1, Vazio::Sempre);
    l.V(NumeroOpcional(1.65), 4, Vazio::Sempre);
    // VazioSeZero blanks a zero, while VazioSeAusente blanks only a value that was never set: the
    // unset number gives an empty field and the 0.0 after it gives 0,00.
    l.V(Currency(0), 4, Vazio::VazioSeZero);
    l.V(NumeroOpcional(), 2, Vazio::VazioSeAusente);
    l.V(NumeroOpcional(0.0), 2, Vazio::VazioSeAusente);
    l.D(qv::encodeDate(2024, 3, 1));
    // A zero date is written as an empty field.
    l.D(0);
    l.V(-2.675, 2, Vazio::Sempre);
    l.V(Currency::fromDouble(1.2350), -1, Vazio::Sempre);
    l.C(" São João ");
    EXPECT_EQ(l.texto(), "|X|00001234|00000000|12345678||0000000000|3550308|0000042|1234,50|0,00|1234567,89|"
                         "1,6500|||0,00|01032024||-2,68|1,24|São João");
    // Add returns the position of the stored line, 0 for the first, and supplies the closing
    // delimiter that texto() above does not have.
    EXPECT_EQ(t.Add(t.NovaLinha("0190")), 0);
    EXPECT_EQ(t.Conteudo[0], "|0190|");
}

// Decimal fields round the shortest text of a number (2.675 is "2.675", not the binary value
// below it), halves away from zero; the money mask first rounds to four decimals, halves to
// even. A value that rounds to zero has no sign. Cases on both sides of the short forms.
TEST(EfdFormatos, DecimaisExatosNasBordas)
{
    // One value and number of places, with the text expected from each of the two formatters.
    struct CasoNumero {
        double valor;
        int casas;
        const char* decimal;
        const char* mascara;
    };
    // The second and third rows tell the formatters apart. 0.00495 lies below half a cent, so the
    // decimal form gives 0,00; the mask first makes it 0.0050 (a tie, to the even digit) and then
    // 0,01. 0.00485 ties down to 0.0048 and stays 0,00. With six or eight places the mask does not
    // cut to four decimals first: 0.0000005 still gives 0,000001.
    const CasoNumero numeros[] = {
        {2.675, 2, "2,68", "2,68"},
        {0.00495, 2, "0,00", "0,01"},
        {0.00485, 2, "0,00", "0,00"},
        {-0.004, 2, "0,00", "0,00"},
        {-0.0, 2, "0,00", "0,00"},
        {0.0000005, 6, "0,000001", "0,000001"},
        {4294967296.125, 2, "4294967296,13", "4294967296,13"},
        {4294967295.125, 2, "4294967295,13", "4294967295,13"},
        {1.5, 0, "2", "2"},
        {-2.5, 0, "-3", "-3"},
        {0.1 + 0.2, 2, "0,30", "0,30"},
        {0.1 + 0.2, 6, "0,300000", "0,300000"},
        {123.456789, 8, "123,45678900", "123,45678900"},
        {7.6, 4, "7,6000", "7,6000"},
    };
    for (const auto& c : numeros) {
        EXPECT_EQ(efd::FormatarDecimal(c.valor, c.casas), c.decimal) << c.valor << " " << c.casas;
        EXPECT_EQ(efd::FormatarMascara(c.valor, c.casas), c.mascara) << c.valor << " " << c.casas;
    }
    // raw counts ten-thousandths, so 12345 is 1.2345.
    struct CasoMoeda {
        int64_t raw;
        int casas;
        const char* texto;
    };
    // Rounding works on the integer: 12345 to three places is a tie and goes up to 1,235. -49 is
    // -0.0049, which rounds to zero and loses its sign, while -50 is exactly half a cent and gives
    // -0,01. INT64_MIN is included because its magnitude does not fit in an int64_t, so plain
    // negation would overflow.
    const CasoMoeda moedas[] = {
        {12345, 3, "1,235"},
        {12345, 2, "1,23"},
        {-12350, 2, "-1,24"},
        {-49, 2, "0,00"},
        {-50, 2, "-0,01"},
        {15000, 0, "2"},
        {INT64_MAX, 2, "922337203685477,58"},
        {INT64_MIN, 2, "-922337203685477,58"},
        {12345, 6, "1,234500"},
    };
    for (const auto& c : moedas)
        EXPECT_EQ(efd::FormatarDecimal(Currency::fromRaw(c.raw), c.casas), c.texto) << c.raw << " " << c.casas;
}

TEST(EfdFormatos, ConversoesDeCodigo)
{
    // Codes unknown to the table are treated differently by type: the version and COD_CONT
    // decoders throw, while the PIS decoder falls back to stpisNenhum for "xx". Empty text has its
    // own value in some types and must stay distinct from "0".
    EXPECT_EQ(DecodificarFscVersaoLeiauteSPEDContribuicoes("002"), vlVersao200);
    EXPECT_EQ(CodificarFscVersaoLeiauteSPEDContribuicoes(vlVersao200), "002");
    EXPECT_THROW(DecodificarFscVersaoLeiauteSPEDContribuicoes("007"), EFscException);
    EXPECT_EQ(DecodificarFscIndSitEsp(""), indNenhum);
    EXPECT_EQ(CodificarFscIndSitEsp(indNenhum), "");
    EXPECT_EQ(DecodificarFscIndSitEsp("0"), indSitAbertura);
    EXPECT_EQ(DecodificarFscCstIcms("300"), csticms300);
    EXPECT_EQ(DecodificarFscCstIcms("102"), sticmsSimplesNacionalTributadaSemPermissaoCredito);
    EXPECT_EQ(CodificarFscCstIcms(sticmsTributacaoMonofasicaCombustiveisCobradoAnteriormente), "061");
    EXPECT_EQ(DecodificarFscCstPis("xx"), stpisNenhum);
    EXPECT_EQ(CodificarFscCstPis(stpisOutrasOperacoes), "99");
    EXPECT_EQ(DecodificarFscIndPgto("2"), tpSemPagamento);
    EXPECT_EQ(DecodificarFscNatBcCred(""), bccVazio);
    EXPECT_EQ(DecodificarFscIndRegCum("9"), codRegimeCompetEscritDetalhada);
    EXPECT_THROW(DecodificarFscCodCont("05"), EFscException);
    // An empty CNPJ passes, but an empty UF does not. Punctuation is ignored. For 112223330001 the
    // weighted sum is 102, remainder 3, so the first check digit is 8; with it the second sum is
    // 120, remainder 10, so the next is 1. That makes 81 valid and 82 not.
    EXPECT_TRUE(efd::ChecarCNPJ(""));
    EXPECT_TRUE(efd::ChecarCNPJ("11.222.333/0001-81"));
    EXPECT_FALSE(efd::ChecarCNPJ("11.222.333/0001-82"));
    EXPECT_TRUE(efd::ChecarCPF("529.982.247-25"));
    EXPECT_TRUE(efd::ChecarUF("sp"));
    EXPECT_FALSE(efd::ChecarUF(""));
    // 9999999 is accepted as a special value, although a code starting with 90 is refused below.
    EXPECT_TRUE(efd::ChecarCodMunicipio(9999999));
    // Doubling every second digit of 355030, with 10 counted as 1 + 0, adds up to 12; 8 completes
    // the next ten, so 3550308 passes and 3550309 fails.
    EXPECT_TRUE(efd::ChecarCodMunicipio(3550308));
    EXPECT_FALSE(efd::ChecarCodMunicipio(3550309));
    EXPECT_TRUE(efd::ChecarCodMunicipio(2201919));   // an official code that breaks the digit rule
    EXPECT_FALSE(efd::ChecarCodMunicipio(9012345));  // no such state
}

// A block without records still writes its opening line, with 1 for no data, and a closing line
// that counts both. Twenty lines come before 9001. With one 9900 entry for each of the 24 codes,
// then 9990 and 9999, the file has 47 lines, 27 of them in block 9.
TEST_F(EfdArquivo, ArquivoSoComBloco0EVazios)
{
    auto linhas = gravar();
    std::vector<std::string> esperado = {
        "|0000|006|0|0||01032024|31032024|Loja Exemplo Ltda|11222333000181|SP|3550308||00|2|",
        "|0001|0|", "|0110|1|1|1||", "|0990|4|", "|A001|1|", "|A990|2|", "|C001|1|", "|C990|2|",
        "|D001|1|", "|D990|2|", "|F001|1|", "|F990|2|", "|I001|1|", "|I990|2|", "|M001|1|", "|M990|2|",
        "|P001|1|", "|P990|2|", "|1001|1|", "|1990|2|", "|9001|0|"};
    ASSERT_GE(linhas.size(), esperado.size());
    for (std::size_t i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(linhas[i], esperado[i]) << i;
    conferirBloco9(linhas);
    // After a successful save the temporary file must be gone, leaving just the final one.
    EXPECT_FALSE(fs::exists(sped.ArquivoTemporario()));
}

// Compares a whole block C exactly, so a changed default, width or empty field in these records
// shows up here.
TEST_F(EfdArquivo, BlocoCGolden)
{
    sped.Bloco_C.RegistroC001New()->IND_MOV = imComDados;
    auto* c010 = sped.Bloco_C.RegistroC010New();
    c010->CNPJ = "11222333000181";
    auto* c100 = sped.Bloco_C.RegistroC100New();
    c100->IND_OPER = tpSaidaPrestacao;
    c100->COD_PART = "P1";
    c100->COD_MOD = "55";
    c100->SER = "1";
    c100->NUM_DOC = "123";
    c100->CHV_NFE = "35240311222333000181550010000001231000001230";
    c100->DT_DOC = qv::encodeDate(2024, 3, 5);
    // Written as 9 for this period; the code depends on the date, as ChavesDePeriodo checks.
    c100->IND_PGTO = tpSemPagamento;
    c100->IND_FRT = tfSemCobrancaFrete;
    c100->VL_DOC = Currency::fromDouble(150.5);
    auto* c170 = sped.Bloco_C.RegistroC170New();
    c170->NUM_ITEM = "1";
    c170->COD_ITEM = "A1";
    c170->QTD = 2.5;
    c170->UNID = "UN";
    c170->VL_ITEM = Currency::fromDouble(150.5);
    c170->CST_ICMS = sticmsTributadaIntegralmente;
    c170->CFOP = "5102";
    c170->CST_PIS = stpisValorAliquotaNormal;
    c170->VL_BC_PIS = Currency::fromDouble(150.5);
    c170->ALIQ_PIS_PERC = 1.65;
    c170->CST_COFINS = stcofinsValorAliquotaNormal;
    auto* c175 = sped.Bloco_C.RegistroC175New();
    c175->CFOP = "5102";
    // Rates take four decimals and quantities three here: 0,7600 and 12,125. The optional fields
    // left unset stay empty instead of showing zero.
    c175->ALIQ_PIS = 0.76;
    c175->QUANT_BC_PIS = 12.125;
    c175->CST_PIS = stpisNenhum;
    c175->CST_COFINS = stcofinsNenhum;
    // A cancelled document keeps its model, situation and key. Participant, value and date are
    // filled in so that the expected line proves they are left out.
    auto* cancelado = sped.Bloco_C.RegistroC100New();
    cancelado->COD_MOD = "55";
    cancelado->COD_SIT = sdfCancelado;
    cancelado->COD_PART = "P2";
    cancelado->CHV_NFE = "CHAVE";
    cancelado->VL_DOC = Currency(10);
    cancelado->DT_DOC = qv::encodeDate(2024, 3, 6);

    auto linhas = gravar();
    std::vector<std::string> esperado = {
        "|C001|0|",
        "|C010|11222333000181|1|",
        "|C100|1|0|P1|55|00|1|123|35240311222333000181550010000001231000001230|05032024||150,50|2|0,00|0,00|"
        "0,00|9|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
        "|C170|1|A1||2,50000|UN|150,50|0,00|0|000|5102||0,00|0,00|0,00|0,00|0,00|0,00|0|00|||||01|150,50|1,6500|||"
        "0,00|01|||||0,00||",
        "|C175|5102|||||0,7600|12,125|||||||||||",
        "|C100|0|0||55|02|||CHAVE|||||||||||||||||||||",
        "|C990|7|"};
    EXPECT_EQ(bloco(linhas, 'C'), esperado);
    conferirBloco9(linhas);
}

// Acquisitions with credit and a fiscal printer's reductions: the credit-base nature written as two
// digits (empty for none), fixed-width counters, C405 each followed by its C481 before the C489;
// a C481 handler's null flags stand for the next C481 of the same reduction and start afresh
// for the next reduction.
TEST_F(EfdArquivo, BlocoCAquisicoesEReducoesDoEcf)
{
    sped.Bloco_C.RegistroC001New()->IND_MOV = imComDados;
    sped.Bloco_C.RegistroC010New()->CNPJ = "11222333000181";
    auto* c395 = sped.Bloco_C.RegistroC395New();
    c395->COD_MOD = "55";
    c395->COD_PART = "F1";
    c395->SER = "1";
    c395->NUM_DOC = "77";
    c395->DT_DOC = qv::encodeDate(2024, 3, 10);
    c395->VL_DOC = Currency(300);
    // Both items go under the C395 added last. The second has no credit nature and must leave that
    // field empty, not write zeros.
    auto* revenda = sped.Bloco_C.RegistroC396New();
    revenda->COD_ITEM = "IT1";
    revenda->VL_ITEM = Currency(200);
    revenda->NAT_BC_CRED = bccAqBensRevenda;
    revenda->VL_BC_PIS = Currency(200);
    revenda->ALIQ_PIS = Currency::fromDouble(1.65);
    revenda->VL_PIS = Currency::fromDouble(3.3);
    revenda->VL_BC_COFINS = Currency(200);
    revenda->ALIQ_COFINS = Currency::fromDouble(7.6);
    revenda->VL_COFINS = Currency::fromDouble(15.2);
    auto* semNatureza = sped.Bloco_C.RegistroC396New();
    semNatureza->COD_ITEM = "IT2";
    semNatureza->VL_ITEM = Currency(100);
    semNatureza->NAT_BC_CRED = bccVazio;

    auto* c400 = sped.Bloco_C.RegistroC400New();
    c400->COD_MOD = "2D";
    c400->ECF_MOD = "MP-4200";
    c400->ECF_FAB = "BE0912";
    c400->ECF_CX = 1;
    auto reducao = [&](int dia, int crz, int coo, double gt, double bruto) {
        auto* c405 = sped.Bloco_C.RegistroC405New();
        c405->DT_DOC = qv::encodeDate(2024, 3, dia);
        c405->CRO = 1;
        c405->CRZ = crz;
        c405->NUM_COO_FIN = coo;
        c405->GT_FIN = Currency::fromDouble(gt);
        c405->VL_BRT = Currency::fromDouble(bruto);
    };
    // The base is set to zero, not left unset, so the output tells the cases apart: 0,00 when it
    // is written as it is, empty when the handler's flag blanks it.
    auto pis = [&](double item, const char* codigo) {
        auto* c481 = sped.Bloco_C.RegistroC481New();
        c481->VL_ITEM = Currency::fromDouble(item);
        c481->VL_BC_PIS = Currency(0);
        c481->COD_ITEM = codigo;
    };
    // Each pis call attaches to the latest reduction, so it has to come right after its reducao.
    // The first reduction gets two items and the second one.
    reducao(1, 42, 4711, 1000, 250);
    pis(250, "IT1");
    pis(50, "IT2");
    reducao(2, 43, 4800, 1300, 300);
    pis(300, "IT3");
    auto* c489 = sped.Bloco_C.RegistroC489New();
    c489->NUM_PROC = "123";
    c489->IND_PROC = opJusticaFederal;

    // The flag set on the first call must still hold for IT2, in the same reduction, and be
    // cleared for IT3, in the next. Three calls in all show that the handler runs once per C481.
    int chamadas = 0;
    sped.Bloco_C.OnBeforeWriteRegistroC481 = [&](const TRegistroC481&, bool& nuloBase, bool&, bool&, bool&, bool&) {
        if (chamadas++ == 0) nuloBase = true;   // only the first call sets a flag
    };
    auto linhas = gravar();
    EXPECT_EQ(chamadas, 3);
    const std::vector<std::string> esperado = {
        "|C001|0|",
        "|C010|11222333000181|1|",
        "|C395|55|F1|1||77|10032024|300,00|",
        "|C396|IT1|200,00|0,00|01|01|200,00|1,6500|3,30|01|200,00|7,6000|15,20||",
        "|C396|IT2|100,00|0,00||01|0,00|0,0000|0,00|01|0,00|0,0000|0,00||",
        "|C400|2D|MP-4200|BE0912|001|",
        "|C405|01032024|001|000042|004711|1000,00|250,00|",
        "|C481|01|250,00||0,0000|0,000|0,0000|0,00|IT1||",
        "|C481|01|50,00||0,0000|0,000|0,0000|0,00|IT2||",
        "|C405|02032024|001|000043|004800|1300,00|300,00|",
        "|C481|01|300,00|0,00|0,0000|0,000|0,0000|0,00|IT3||",
        "|C489|123|1|",
        "|C990|13|"};
    EXPECT_EQ(bloco(linhas, 'C'), esperado);
    conferirBloco9(linhas);
}

TEST_F(EfdArquivo, BlocosA_D_1_M_Golden)
{
    sped.Bloco_A.RegistroA001New()->IND_MOV = imComDados;
    // Thirteen digits on purpose: the field is padded to 14 with a leading zero. The D010 below
    // gets no CNPJ and comes out as 14 zeros.
    sped.Bloco_A.RegistroA010New()->CNPJ = "1222333000181";
    auto* a100 = sped.Bloco_A.RegistroA100New();
    a100->IND_OPER = itoPrestado;
    a100->NUM_DOC = "7";
    a100->VL_DOC = Currency::fromDouble(100.0);
    a100->DT_DOC = qv::encodeDate(2024, 3, 2);
    auto* a170 = sped.Bloco_A.RegistroA170New();
    a170->NUM_ITEM = 1;
    a170->ALIQ_PIS = 0.65;
    a170->CST_PIS = stpisNenhum;
    a170->CST_COFINS = stcofinsNenhum;

    sped.Bloco_D.RegistroD001New()->IND_MOV = imComDados;
    sped.Bloco_D.RegistroD010New();
    auto* d100 = sped.Bloco_D.RegistroD100New();
    d100->COD_MOD = "57";
    // Unlike a cancelled C100, this one still writes its value and freight code.
    d100->COD_SIT = sdfCancelado;
    d100->VL_SERV = Currency(150);
    d100->IND_FRT = tfPorContaTerceiros;
    sped.Bloco_D.RegistroD111New()->IND_PROC = opOutros;

    sped.Bloco_1.Registro1001New()->IND_MOV = imComDados;
    sped.Bloco_1.Registro1100New();
    // Two records that differ only in CST_PIS: 53 brings a 1102 line after it, which the test
    // never adds, and 50 does not.
    sped.Bloco_1.Registro1101New()->CST_PIS = 53;
    sped.Bloco_1.Registro1101New()->CST_PIS = 50;
    // The comma expression adds the 1200 first, so that the 1210 has a parent, and keeps the
    // pointer to the 1210.
    auto* r1210 = (sped.Bloco_1.Registro1200New(), sped.Bloco_1.Registro1210New());
    r1210->ALIQ_PIS = Currency::fromDouble(1.65);
    r1210->VL_BC_PIS = Currency(100);

    sped.Bloco_M.RegistroM001New()->IND_MOV = imComDados;
    auto* m100 = sped.Bloco_M.RegistroM100New();
    m100->QUANT_BC_PIS = 1234.5;

    auto linhas = gravar();
    EXPECT_EQ(bloco(linhas, 'A'),
              (std::vector<std::string>{"|A001|0|", "|A010|01222333000181|",
                                        "|A100|1|0||00|||7||02032024||100,00|0|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
                                        "|A170|1|||0,00|0,00||0||0,00|0,6500|0,00||0,00|0,0000|0,00|||", "|A990|5|"}));
    EXPECT_EQ(bloco(linhas, 'D'),
              (std::vector<std::string>{"|D001|0|", "|D010|00000000000000|",
                                        "|D100||0||57|02|||||||||||2|150,00||||||", "|D111||9|", "|D990|5|"}));
    EXPECT_EQ(bloco(linhas, '1'),
              (std::vector<std::string>{"|1001|0|", "|1100|000000|00||000|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"
                                                    "0,00|0,00|0,00|0,00|0,00|",
                                        "|1101||||||0|||0,00|0000||0|53|0,000|0,0000|0,00||||000000||", "|1102||||",
                                        "|1101||||||0|||0,00|0000||0|50|0,000|0,0000|0,00||||000000||",
                                        "|1200|000000||0,00|0,00|0,00|0,00|0,00|0,00|0,00||",
                                        "|1210||01|||0,00|100,000|1,6500|0,00|||", "|1990|8|"}));
    auto m = bloco(linhas, 'M');
    ASSERT_GE(m.size(), 3u);
    EXPECT_EQ(m[1], "|M100||0|||1234,500||0,00|0,00|0,00|0,00|0,00|0||0,00|");
    // The count of 5 shows that block M holds two lines besides M001, M100 and M990, though the
    // test adds no records for them.
    EXPECT_EQ(m.back(), "|M990|5|");
    conferirBloco9(linhas);
}

TEST_F(EfdArquivo, ChavesDePeriodo)
{
    // Expected effect of the period on each block, record or field. Registers for all of them are
    // filled in every round, so a missing one was left out because of the date.
    struct Caso {
        int ano, mes;
        bool blocoI, blocoP, c860, pgto2, chaveD500, com0145;
    };
    for (Caso c : {Caso{2013, 12, false, true, false, true, false, true},
                   Caso{2015, 4, true, true, false, true, false, true},
                   Caso{2015, 5, true, true, true, true, false, true},
                   Caso{2012, 6, false, true, false, false, false, true},
                   Caso{2024, 12, true, true, true, true, false, true},
                   Caso{2025, 1, true, false, true, true, false, false},
                   Caso{2025, 4, true, false, true, true, true, false}}) {
        SCOPED_TRACE(std::to_string(c.ano) + "-" + std::to_string(c.mes));
        periodo(c.ano, c.mes);
        // The same writer serves all rounds, so each one adds its records again after the previous
        // save.
        sped.Bloco_0.Registro0000New()->COD_VER = vlVersao320;
        sped.Bloco_0.Registro0140New()->Registro0145.COD_INC_TRIB = "1";
        sped.Bloco_C.RegistroC001New()->IND_MOV = imComDados;
        sped.Bloco_C.RegistroC010New();
        sped.Bloco_C.RegistroC100New()->IND_PGTO = tpSemPagamento;
        sped.Bloco_C.RegistroC860New();
        sped.Bloco_D.RegistroD001New()->IND_MOV = imComDados;
        sped.Bloco_D.RegistroD010New();
        sped.Bloco_D.RegistroD500New()->COD_MOD = "21";
        auto linhas = gravar();
        auto tem = [&](const char* cod) {
            for (const auto& l : linhas)
                if (campo(l, 1) == cod)
                    return true;
            return false;
        };
        EXPECT_EQ(tem("I001"), c.blocoI);
        EXPECT_EQ(tem("P001"), c.blocoP);
        EXPECT_EQ(tem("C860"), c.c860);
        EXPECT_EQ(tem("0145"), c.com0145);
        for (const auto& l : linhas) {
            if (campo(l, 1) == "C100") {
                // The same IND_PGTO value is written as 9 in the 2012 case and as 2 in the later
                // ones.
                EXPECT_EQ(campo(l, 13), c.pgto2 ? "2" : "9");
            }
            if (campo(l, 1) == "D500") {
                // A line with n fields has n + 1 delimiters, so 24 against 23 means exactly one
                // more field.
                EXPECT_EQ(std::count(l.begin(), l.end(), '|'), c.chaveD500 ? 24 : 23);
            }
        }
        conferirBloco9(linhas);
    }
}

TEST_F(EfdArquivo, ChecagensSaoObservadas)
{
    std::vector<std::string> recebidas;
    // Set before the save so that it hears the check of the period, which is the first message
    // expected.
    sped.OnError = [&](const std::string& m) { recebidas.push_back(m); };
    sped.SetDT_FIN(qv::encodeDate(2024, 3, 15));
    sped.Bloco_0.Registro0000New()->CNPJ = "11222333000182";
    sped.Bloco_C.RegistroC001New()->IND_MOV = imComDados;
    sped.Bloco_C.RegistroC010New()->CNPJ = "123";
    // Failed checks are reported but do not stop the save. The messages come in a fixed order,
    // period first and then the blocks in file order, and the writer's own list must match what
    // the handler received.
    gravar();
    EXPECT_EQ(recebidas, sped.MensagensChecagem());
    EXPECT_EQ(recebidas, (std::vector<std::string>{
                             "CHECAGEM INICIAL: A data final deve corresponder ao último dia do mês informado!",
                             "(0-0000) ENTIDADE: O CNPJ \"11222333000182\" digitado é inválido!",
                             "(C-010) ESTABELECIMENTO: O CNPJ \"123\" digitado é inválido!"}));
}

TEST_F(EfdArquivo, FalhaNaoDestroiArquivoAnterior)
{
    { std::ofstream(sped.ArquivoFinal()) << "anterior"; }
    sped.Bloco_M.RegistroM001New()->IND_MOV = imComDados;
    // No code exists for this value, so the error comes while block M is being written, after the
    // save has begun.
    sped.Bloco_M.RegistroM210New()->COD_CONT = static_cast<TFscCodCont>(200);
    EXPECT_THROW(sped.SaveFileTXT(), EFscException);
    std::ifstream in(sped.ArquivoFinal());
    std::string conteudo;
    std::getline(in, conteudo);
    // Output goes to the temporary file and takes the final name only on success, so the earlier
    // file survives a failure.
    EXPECT_EQ(conteudo, "anterior");
    EXPECT_FALSE(fs::exists(sped.ArquivoTemporario()));
    // The failed run must also end its generation, so that a later save starts from the beginning.
    EXPECT_FALSE(sped.Iniciado());
    EXPECT_EQ(sped.Bloco_M.RegistroM001->IND_MOV, imSemDados) << "the tree is emptied";

    // A zero start date makes the save throw, whereas a wrong end date only produces a message.
    sped.SetDT_INI(0);
    EXPECT_THROW(sped.SaveFileTXT(), std::runtime_error);
}

// Covers writing in instalments, where a caller adds some documents, writes them and frees the
// memory before adding more.
TEST_F(EfdArquivo, EscritaEmParcelasLiberaRegistros)
{
    sped.SetLinhasBuffer(7);
    // Starts the generation by hand, since this test calls the block writers itself instead of
    // SaveFileTXT.
    sped.IniciaGeracao();
    sped.Bloco_C.RegistroC001New()->IND_MOV = imComDados;
    sped.Bloco_C.RegistroC010New()->CNPJ = "11222333000181";
    for (int parcela = 0; parcela < 3; ++parcela) {
        for (int d = 0; d < 4; ++d) {
            sped.Bloco_C.RegistroC100New()->NUM_DOC = std::to_string(parcela * 10 + d);
            for (int i = 0; i < 5; ++i)
                sped.Bloco_C.RegistroC170New()->NUM_ITEM = std::to_string(i + 1);
        }
        // false means more records will follow: the block stays open and the documents are
        // released, but the C010 remains as parent for the next ones. Each round adds 4 C100 and
        // 20 C170, or 24 lines, and fewer than the 7 of the buffer may stay in memory.
        sped.WriteBloco_C(false);
        EXPECT_EQ(sped.Bloco_C.RegistroC001->RegistroC010.Last()->RegistroC100.Count(), 0);
        EXPECT_LT(sped.Bloco_C.Conteudo.size(), 7u);
        EXPECT_TRUE(fs::exists(sped.ArquivoTemporario()));
        EXPECT_FALSE(fs::exists(sped.ArquivoFinal()));
    }
    sped.WriteBloco_C(true);
    // Writing block 9 completes the file; during the rounds only the temporary one exists.
    sped.WriteBloco_9();
    auto linhas = linhasDoArquivo(sped.ArquivoFinal());
    // The counters keep their totals after the records are freed: 3 rounds of 4 documents give 12,
    // and 5 items each give 60. C001 must appear once even though the block was written in four
    // calls.
    EXPECT_EQ(sped.Bloco_C.RegistroC100Count, 12);
    EXPECT_EQ(sped.Bloco_C.RegistroC170Count, 60);
    EXPECT_EQ(std::count_if(linhas.begin(), linhas.end(), [](auto& l) { return campo(l, 1) == "C001"; }), 1);
    conferirBloco9(linhas);
}

// ISO 8859-1, as the guide asks: the dash and quotes it lacks in their plain forms (Windows-1252
// would write the dash as 0x96, a control character there).
TEST_F(EfdArquivo, TextoEmLatin1)
{
    sped.Bloco_0.Registro0000New()->NOME = "Açougue São João – 1º “Centro” €";
    sped.SaveFileTXT();
    std::ifstream in(sped.ArquivoFinal(), std::ios::binary);
    std::string primeira;
    std::getline(in, primeira);
    // The expected text uses byte escapes because the source literal above is UTF-8, where an
    // accented letter takes two bytes. The euro sign has no Latin-1 form and becomes a question
    // mark.
    EXPECT_NE(primeira.find("A\xE7ougue S\xE3o Jo\xE3o - 1\xBA \"Centro\" ?"), std::string::npos) << primeira;
}
