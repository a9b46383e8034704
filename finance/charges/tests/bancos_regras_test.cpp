// Per-bank rules beyond the common table: refusals, alternative digits ("P", "X"), layout
// switches and the carteira rewrites some banks make while printing.
#include "uFscBancos.h"
#include "uFscBoleto.h"

#include "mensagem_excecao.h"

#include <gtest/gtest.h>

namespace {

// A slip with one title for the given bank, due 10/03/2025 for 100,00. The beneficiary is left
// blank, so each test fills in just the fields its rule needs. `t` points into the list held by
// `boleto` and must not be used after the Slip is gone.
struct Slip {
    TFscBoleto boleto;
    TFscTitulo* t = nullptr;
    explicit Slip(TFscTipoCobranca tipo)
    {
        // The bank comes first because the title's setters apply that bank's rules: setNossoNumero
        // can already throw, as several tests below expect.
        boleto.Banco().setTipoCobranca(tipo);
        t = &boleto.CriarTituloNaLista();
        t->setVencimento(qv::encodeDate(2025, 3, 10));
        t->setValorDocumento(Currency(100));
    }
    TFscBanco& b() { return boleto.Banco(); }
    TFscCedente& c() { return boleto.Cedente(); }
};

TEST(Bradesco, DigitoPParaResto1EZeroParaResto0)
{
    Slip s(TFscTipoCobranca::cobBradesco);
    s.t->setCarteira("09");
    // Weights 2 to 7 run from the right: the 2 gives 4 and the 9 of the carteira gives 9 x 7 = 63.
    // The sum 67 leaves 1 over 11, and 11 - 1 = 10 does not fit one digit, hence "P".
    s.t->setNossoNumero("2");  // 09 + 00000000002: remainder 1
    EXPECT_EQ(s.b().MontarCampoNossoNumero(*s.t), "09/00000000002-P");
    // Now 7 x 2 + 63 = 77, an exact multiple of 11.
    s.t->setNossoNumero("7");  // remainder 0
    EXPECT_EQ(s.b().MontarCampoNossoNumero(*s.t), "09/00000000007-0");
}

// The setter checks in a fixed order, convênio and then carteira, so each refusal is provoked by
// filling in one more field. Both are needed before the number is accepted.
TEST(BancoDoBrasil, ConvenioCarteiraEDigitoX)
{
    Slip s(TFscTipoCobranca::cobBancoDoBrasil);
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { s.t->setNossoNumero("1"); }),
              "Banco do Brasil requer que o Convênio do Cedente seja informado.");
    s.c().Convenio = "1234";
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { s.t->setNossoNumero("1"); }),
              "Banco do Brasil requer que a carteira seja informada antes do Nosso Número.");
    s.t->setCarteira("18");
    // Find a nosso número whose module-11 remainder is 10: printed with "X".
    bool achou = false;
    for (int i = 1; i < 200 && !achou; ++i) {
        s.t->setNossoNumero(std::to_string(i));
        const std::string campo = s.b().MontarCampoNossoNumero(*s.t);
        if (campo.back() == 'X') achou = true;
    }
    EXPECT_TRUE(achou);
    // The limit of seven belongs to the four-digit convênio set above; eight digits are refused in
    // the setter, before any bar code is built.
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { s.t->setNossoNumero("12345678"); }), "Tamanho Máximo do Nosso Número é: 7");
}

TEST(BancoDoBrasil, ConvenioDeTamanhoQueOBancoNaoEmite)
{
    // An eight-digit convênio is named as such, not as a bar code of the wrong length.
    const std::string msg = "Banco do Brasil: o Convênio do Cedente \"12345678\" tem 8 dígitos, e o banco emite "
                            "convênios de até 7 dígitos. Confira o Convênio do Cedente.";
    Slip s(TFscTipoCobranca::cobBancoDoBrasil);
    s.c().Convenio = "12345678";
    s.t->setCarteira("17");
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { s.t->setNossoNumero("1"); }), msg);
    // The same text must come from the bar code too, so a wrong convênio is reported whichever
    // call meets it first.
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { s.b().MontarCodigoBarras(*s.t); }), msg);
    s.c().Convenio = "1234567";   // seven digits: the bar code is made
    // The number is set again because the earlier attempt threw.
    s.t->setNossoNumero("1");
    EXPECT_EQ(s.b().MontarCodigoBarras(*s.t).size(), 44u);
}

// For Caixa the setter takes the number even with an unknown carteira; the refusal comes from the
// bar code, the printed field and the check digit alike.
TEST(Caixa, CarteiraInvalidaEModalidadeDoEmissor)
{
    Slip s(TFscTipoCobranca::cobCaixaEconomica);
    s.c().CodigoCedente = "123456";
    s.t->setCarteira("CS");
    s.t->setNossoNumero("1");
    const std::string msg = "Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\"";
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { s.b().MontarCodigoBarras(*s.t); }), msg);
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { s.b().MontarCampoNossoNumero(*s.t); }), msg);
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { s.b().CalcularDigitoVerificador(*s.t); }), msg);
    s.t->setCarteira("SR");
    // "RG" prints a number starting with "14"; with "SR" the first digit becomes 2 and the 4
    // stays.
    EXPECT_EQ(s.b().MontarCampoNossoNumero(*s.t).substr(0, 2), "24");
    s.t->Aceite = TFscAceiteTitulo::atSim;
    EXPECT_EQ(s.b().BancoClass().TextoAceite(*s.t), "A");
    // A fatal assertion, because the next line indexes the first element. There, rfind from
    // position 0 is a prefix test, so the rest of the text is free to change.
    ASSERT_EQ(s.b().OrientacoesBanco().size(), 1u);
    EXPECT_EQ(s.b().OrientacoesBanco()[0].rfind("SAC CAIXA: 0800 726 0101", 0), 0u);
}

TEST(Santander, CarteiraReescritaEVersaoV1)
{
    Slip s(TFscTipoCobranca::cobSantander);
    s.t->setCarteira("4");
    s.t->setNossoNumero("1");
    // Called for its side effect: building the printed number rewrites the title's carteira, here
    // "4" to "102".
    s.b().MontarCampoNossoNumero(*s.t);
    EXPECT_EQ(s.t->Carteira(), "102");
    s.boleto.Configuracoes.WebService.VersaoDF = "V1";
    // Under "V1" the field is the twelve padded digits alone, without the check digit that
    // otherwise follows a blank.
    EXPECT_EQ(s.b().MontarCampoNossoNumero(*s.t), "000000000001");

    Slip z(TFscTipoCobranca::cobBancoSofisaSantander);
    z.t->setCarteira("4");
    z.t->setNossoNumero("1");
    z.b().MontarCampoNossoNumero(*z.t);
    EXPECT_EQ(z.t->Carteira(), "0101");  // four-digit carteira of the class
}

// Layout 810 widens the nosso número to eight digits and drops its check digit, which otherwise
// follows seven digits. The free field therefore keeps its 25 positions: 1 + 4 + 2 + 7 + 8 + 3.
TEST(Sicoob, Layout810ECarteiraInvalida)
{
    Slip s(TFscTipoCobranca::cobBancoob);
    s.b().setLayoutVersaoArquivo(810);
    s.c().setAgencia("4321");
    s.c().CodigoCedente = "123456";
    s.c().Modalidade = "01";
    s.t->setCarteira("1");
    s.t->setNossoNumero("1234");
    EXPECT_EQ(s.b().TamanhoMaximoNossoNum(), 8);
    EXPECT_EQ(s.b().MontarCampoNossoNumero(*s.t), "00001234");
    const std::string codigo = s.b().MontarCodigoBarras(*s.t);
    // Position 19 starts the free field, after bank (3), currency (1), general digit (1), factor
    // (4) and amount (10).
    EXPECT_EQ(codigo.substr(19), "1" "4321" "01" "0123456" "00001234" "001");
    s.t->setCarteira("2");
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { s.b().MontarCodigoBarras(*s.t); }),
              "Carteira Inválida.\r\nUtilize \"1\" ou \"3\" ou \"9\".");
}

TEST(Sicredi, PostoComLetraViraZeroZero)
{
    Slip s(TFscTipoCobranca::cobSicred);
    s.c().setAgencia("710");
    // The posto is taken from the agency digit; "0A" is not a number and enters both the bar code
    // and the digit as "00".
    s.c().AgenciaDigito = "0A";
    s.c().CodigoCedente = "12345";
    s.t->DataDocumento = qv::encodeDate(2025, 1, 2);
    s.t->setCarteira("1");
    s.t->setNossoNumero("123");
    const std::string codigo = s.b().MontarCodigoBarras(*s.t);
    // The digit 4 is module 11 over 0710 + 00 + 12345 + 25 + 2 + 00123 (posto "00").
    EXPECT_EQ(codigo.substr(19, 24), "11252001234" "0710" "00" "12345" "10");
}

TEST(ASBACE, SegundoDigitoNuncaTemResto1)
{
    // Every key: D2's remainder after the retries is never 1, and D1 was bumped when needed.
    int incrementos = 0;
    // Multiplying by a large step varies several digits of the key from one round to the next,
    // while the product still fits an int.
    for (int i = 0; i < 300; ++i) {
        const std::string chave = fscboleto::Z(std::to_string(i * 104729), 23);
        const std::string dd = CalculaDigitosASBACE(chave);
        ASSERT_EQ(dd.size(), 2u);
        TFscCalcDigito c;
        c.MultiplicadorFinal = 7;
        // D2 is recomputed over the key plus the D1 actually returned, so a bumped D1 must be
        // reflected in D2. A remainder of 1 would call for 11 - 1 = 10, two digits in a one-digit
        // place.
        c.Documento = chave + dd.substr(0, 1);
        c.Calcular();
        EXPECT_NE(c.ModuloFinal, 1) << chave;
        EXPECT_EQ(std::string(1, dd[1]), std::to_string(c.DigitoFinal)) << chave;
        // Plain module 10 gives D1 before any retry; a different returned D1 shows that it was
        // bumped.
        TFscCalcDigito m10;
        m10.FormulaDigito = TFscCalcDigFormula::frModulo10;
        m10.MultiplicadorInicial = 1;
        m10.MultiplicadorFinal = 2;
        m10.MultiplicadorAtual = 2;
        m10.Documento = chave;
        m10.Calcular();
        if (dd[0] - '0' != m10.DigitoFinal) ++incrementos;
    }
    // Without at least one bump the loop would have passed without ever exercising the retry.
    EXPECT_GT(incrementos, 0);
}

TEST(BRB, SemModalidadeRecusa)
{
    Slip s(TFscTipoCobranca::cobBRB);
    s.t->setNossoNumero("1");
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { s.b().MontarCodigoBarras(*s.t); }),
              "Campo Modalidade não informado, impossivel continuar.");
}

TEST(Amazonia, ConvenioObrigatorioECarteira001)
{
    Slip s(TFscTipoCobranca::cobBancoDaAmazonia);
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { s.t->setNossoNumero("1"); }),
              "Banco da Amazonia requer que o número do convênio seja informado.");
    s.c().Convenio = "1234";
    s.c().setAgencia("123");
    s.c().AgenciaDigito = "4";
    s.t->setCarteira("1");
    // The setter itself pads the carteira to three digits.
    EXPECT_EQ(s.t->Carteira(), "001");
    s.t->setNossoNumero("1234567");
    EXPECT_EQ(s.b().MontarCampoNossoNumero(*s.t).size(), 20u);
    // The due date goes into the free field as ddmmyy, 10/03/2025 becoming "100325", and eight
    // zeros fill it up to 25 positions.
    EXPECT_EQ(s.b().MontarCodigoBarras(*s.t).substr(19), "1234" "1234567" "100325" "00000000");
}

// Two slips alike except for the carteira must yield the same bar code, which shows that "1" is
// handled as "CSB". Both get the same beneficiary data first, so nothing else can differ.
TEST(HSBC, CarteiraUmIgualACSBEInvalida)
{
    Slip a(TFscTipoCobranca::cobHSBC), b(TFscTipoCobranca::cobHSBC);
    for (Slip* s : {&a, &b}) {
        s->c().setAgencia("1234");
        s->c().setConta("12345");
        s->c().ContaDigito = "6";
        s->c().CodigoCedente = "1234567";
        s->c().Convenio = "98765";
    }
    a.t->setCarteira("CSB");
    b.t->setCarteira("1");
    a.t->setNossoNumero("123");
    b.t->setNossoNumero("123");
    EXPECT_EQ(a.b().TamanhoMaximoNossoNum(), 5);
    const std::string ca = a.b().MontarCodigoBarras(*a.t);
    EXPECT_EQ(ca, b.b().MontarCodigoBarras(*b.t));
    EXPECT_EQ(a.b().MontarCampoCodigoCedente(*a.t), "1234-1234567");
    a.t->setCarteira("X");
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { a.b().MontarCodigoBarras(*a.t); }),
              "Carteira Inválida.\r\nUtilize \"CSB\", \"CNR\", \"1\" ou \"2\"");
}

// The account is left blank on purpose: the refusal already comes when the number is set, not when
// the slip is built.
TEST(Ailos, ContaObrigatoriaAntesDoNossoNumero)
{
    Slip s(TFscTipoCobranca::cobBancoCECRED);
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { s.t->setNossoNumero("7"); }),
              "Banco Cecred requer que a Conta seja informada.");
}

TEST(Credisan, RestoDezImprimeX)
{
    Slip s(TFscTipoCobranca::cobBancoCredisan);
    s.t->setCarteira("1");
    bool achou = false;
    // Searches for a number whose digit is "X" instead of fixing one, and stops at the first hit.
    for (int i = 1; i < 300 && !achou; ++i) {
        s.t->setNossoNumero(std::to_string(i));
        achou = s.b().CalcularDigitoVerificador(*s.t) == "X";
    }
    EXPECT_TRUE(achou);
}

TEST(Digitais, NossoNumeroZeroEIndustrialCarteira4)
{
    Slip o(TFscTipoCobranca::cobBancoOriginal);
    // A number made of zero counts as not informed, just like the empty one given to Inter below.
    o.t->setNossoNumero("0");
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { o.b().MontarCodigoBarras(*o.t); }),
              "Banco ORIGINAL:: Nosso Número não Informado");
    Slip i(TFscTipoCobranca::cobBancoInter);
    i.t->setCarteira("110");
    i.t->setNossoNumero("");
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { i.b().MontarCodigoBarras(*i.t); }), "Banco INTER Nosso Número não Informado");

    Slip ind(TFscTipoCobranca::cobBancoIndustrialBrasil);
    ind.c().setAgencia("1234");
    ind.c().Operacao = "1234567";
    ind.t->setCarteira("4");
    ind.t->setNossoNumero("1");
    // Position 23 lies four characters into the free field. The bar code turns carteira "4" into
    // "110", while the printed number refuses the same "4".
    EXPECT_EQ(ind.b().MontarCodigoBarras(*ind.t).substr(23, 3), "110");
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { ind.b().MontarCampoNossoNumero(*ind.t); }),
              "Carteira Inválida.\r\nUtilize \"121 ou 110\"");

    Slip sof(TFscTipoCobranca::cobBancoSofisa);
    sof.t->setCarteira("1");
    sof.t->setNossoNumero("1");
    // Sofisa, by contrast, accepts "1" and rewrites it on the title while printing.
    sof.b().MontarCampoNossoNumero(*sof.t);
    EXPECT_EQ(sof.t->Carteira(), "121");
}

TEST(Vortx, ConversaoEstrita)
{
    Slip s(TFscTipoCobranca::cobBancoVortx);
    // The setter accepts the letter; the conversion fails later, in the bar code, instead of being
    // replaced by zeros as in the Sicredi posto.
    s.c().setAgencia("12A4");
    s.t->setNossoNumero("1");
    EXPECT_THROW(s.b().MontarCodigoBarras(*s.t), EConvertError);
}

TEST(BS2, RestoZeroOuUmComLayout1)
{
    Slip s(TFscTipoCobranca::cobBS2);
    for (int i = 0; i < 100; ++i) {
        s.t->setNossoNumero(std::to_string(i));
        TFscCalcDigito c;
        // The number is read back from the title, so the independent digit covers the form the
        // setter stored.
        c.Documento = s.t->NossoNumero();
        c.Calcular();
        // Remainders 0 and 1 would give 11 and 10 when taken from 11, so the bank prints "1" for
        // them. The first number that qualifies ends the test, and FAIL is reached when none does.
        if (c.ModuloFinal <= 1) {
            EXPECT_EQ(s.b().CalcularDigitoVerificador(*s.t), "1");
            return;
        }
    }
    FAIL() << "no nosso número with remainder 0 or 1";
}

} // namespace
