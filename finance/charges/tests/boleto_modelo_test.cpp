// The slip model: bank factory, setters, due-date factor, check-digit calculator, digitable
// line, the refusal of malformed bar codes, mandatory data, printer link and document check.
#include "uFscBancos.h"
#include "uFscBoleto.h"

#include "mensagem_excecao.h"

#include <gtest/gtest.h>

namespace {

// Drives the slip model through its public calls and compares digits, texts and exception messages
// with literal values. Each test builds its own TFscBoleto, so no state passes from one test to
// the next. The bank is normally chosen first, because the setters, new titles, bar code and
// mandatory-data check all follow the rules of the bank current at that moment. Failures are
// checked by message as well as by type where the wording matters, with mensagemDe returning the
// text of the exception thrown.
TDateTime data(int a, int m, int d) { return qv::encodeDate(a, m, d); }

// The factor counts days from 1997-10-07 and has four digits. Day 9999 is 2025-02-21; from the
// next day it restarts at 1000, not 0000, so each later cycle has 9000 values.
TEST(FatorVencimento, PontosFixosEReinicioDe2025)
{
    TFscBoleto boleto;
    TFscBancoClass& b = boleto.Banco().BancoClass();
    // A zero date stands for no due date and gives four zeros, the same text as the base date
    // itself.
    EXPECT_EQ(b.FatorVencimentoCodigoBarras(0), "0000");
    EXPECT_EQ(b.FatorVencimentoCodigoBarras(data(1997, 10, 7)), "0000");  // 1000 days before
    EXPECT_EQ(b.FatorVencimentoCodigoBarras(data(1997, 10, 8)), "0001");
    EXPECT_EQ(b.FatorVencimentoCodigoBarras(data(2000, 7, 2)), "0999");
    EXPECT_EQ(b.FatorVencimentoCodigoBarras(data(2000, 7, 3)), "1000");
    EXPECT_EQ(b.FatorVencimentoCodigoBarras(data(2000, 7, 4)), "1001");
    EXPECT_EQ(b.FatorVencimentoCodigoBarras(data(2025, 2, 21)), "9999");
    EXPECT_EQ(b.FatorVencimentoCodigoBarras(data(2025, 2, 22)), "1000");
    EXPECT_EQ(b.FatorVencimentoCodigoBarras(data(2025, 2, 22) + 0.75), "1000");  // time of day ignored
    // End of the second cycle: 2025-02-22 plus 8999 days is 2049-10-13, factor 9999, and one day
    // more wraps to 1000 again. A single subtraction of 9000 would not be enough from there on.
    EXPECT_EQ(b.FatorVencimentoCodigoBarras(data(2049, 10, 13)), "9999");
    EXPECT_EQ(b.FatorVencimentoCodigoBarras(data(2049, 10, 14)), "1000");
}

TEST(CalcDigito, Modulo11Modulo10EPIS)
{
    TFscCalcDigito c;
    c.Documento = "261533";  // weights 2..7 from the right: 3*2+3*3+5*4+1*5+6*6+2*7 = 90
    c.Calcular();
    EXPECT_EQ(c.SomaDigitos, 90);
    // 90 = 8 * 11 + 2, so the remainder is 2 and the digit 11 - 2 = 9.
    EXPECT_EQ(c.ModuloFinal, 2);
    EXPECT_EQ(c.DigitoFinal, 9);

    c.Documento = "0";  // remainder 0 and 1 give 0
    c.Calcular();
    EXPECT_EQ(c.DigitoFinal, 0);

    c.FormulaDigito = TFscCalcDigFormula::frModulo10;
    c.MultiplicadorInicial = 1;
    c.MultiplicadorFinal = 2;
    // The rightmost digit takes the current weight, here 2, and the weights then alternate 1, 2,
    // 1. Starting at 1 would double the wrong digits. The sum 67 leaves 7, and 10 - 7 = 3.
    c.MultiplicadorAtual = 2;
    c.Documento = "7992739871";  // the Luhn example: products above 9 add their digits, sum 67
    c.Calcular();
    EXPECT_EQ(c.SomaDigitos, 67);
    EXPECT_EQ(c.DigitoFinal, 3);
    c.Documento = "00";  // a sum that is a multiple of 10 gives 0
    c.Calcular();
    EXPECT_EQ(c.DigitoFinal, 0);

    c.FormulaDigito = TFscCalcDigFormula::frModulo10PIS;
    c.MultiplicadorInicial = 2;
    c.MultiplicadorFinal = 9;
    // With a current weight of 0 the calculation starts at the initial weight, 2, which is why the
    // single digit 1 sums to 2.
    c.MultiplicadorAtual = 0;
    c.Documento = "1";  // sum 2: 11 - 2 = 9
    c.Calcular();
    EXPECT_EQ(c.DigitoFinal, 9);
    c.Documento = "00";  // 11 - 0 = 11 -> 0
    c.Calcular();
    EXPECT_EQ(c.DigitoFinal, 0);

    // Decreasing weights always start at the initial one, whatever the current weight says.
    c.CalculoPadrao();
    // Weights run 9 down to 2 here, from the right. Starting at the current weight 5 would give 5
    // + 4 = 9 instead of 17.
    c.MultiplicadorInicial = 9;
    c.MultiplicadorFinal = 2;
    c.MultiplicadorAtual = 5;
    c.Documento = "11";  // 1*9 + 1*8
    c.Calcular();
    EXPECT_EQ(c.SomaDigitos, 17);
}

TEST(DigitoGeral, RestosZeroUmEDezDao1)
{
    TFscBoleto boleto;
    TFscBancoClass& b = boleto.Banco().BancoClass();
    // Indexed by the remainder of the division by 11, 0 to 10. It records which cases the loop
    // really reached.
    bool visto[11] = {};
    // Walk 43-digit texts until every remainder was seen; 0, 1 and 10 must give "1".
    for (int i = 0; i < 200; ++i) {
        // Four fixed digits plus a counter padded to 39 make 43, the bar code without its general
        // digit.
        std::string s = "0019" + fscboleto::Z(std::to_string(i * 7919), 39);
        TFscCalcDigito c;
        c.Documento = s;
        c.Calcular();
        // The remainder is worked out here with the plain calculator, apart from the bank class,
        // so that the expected digit does not come from the method under test.
        const int r = c.SomaDigitos % 11;
        visto[r] = true;
        // The general digit is one character and never 0: remainders 0 and 1 would give 11 and 10,
        // so both become 1. Remainder 10 gives 11 - 10 = 1 by itself, and 2 to 9 give 9 to 2.
        const std::string esperado = (r == 0 || r == 1 || r == 10) ? "1" : std::to_string(11 - r);
        EXPECT_EQ(b.DigitoGeralCodigoBarras(s), esperado) << s;
    }
    // Without this check the loop could pass without having met the special remainders.
    EXPECT_TRUE(visto[0] && visto[1] && visto[10]);
}

TEST(LinhaDigitavel, FormatoEGrupoDeSomaMultiplaDeDez)
{
    TFscBoleto boleto;
    boleto.Banco().setTipoCobranca(TFscTipoCobranca::cobBradesco);
    TFscTitulo& t = boleto.CriarTituloNaLista();
    const std::string codigo = "23793101600001234561234091234567890100123450";
    const std::string linha = boleto.Banco().MontarLinhaDigitavel(codigo, t);
    // Three groups with a dot and their own digit take 11, 12 and 12 characters, the general digit
    // 1 and the last block 14; with four spaces that makes 54.
    ASSERT_EQ(linha.size(), 54u);
    EXPECT_EQ(linha[5], '.');
    EXPECT_EQ(linha[11], ' ');
    EXPECT_EQ(linha.substr(38, 1), std::string(1, codigo[4]));
    // The last block is copied unchanged from the bar code: four digits of due-date factor and ten
    // of value, here 1016 and 0000123456.
    EXPECT_EQ(linha.substr(40), codigo.substr(5, 14));
    // Group 2 is bar-code digits 25..34: ten zeros have sum 0 and digit 0.
    const std::string zeros = "46191101600001234561110000000000000000012310";
    // For a sum of 0, 10 - 0 would be 10, two characters that would shift the rest of the line, so
    // the digit must become 0. The 13 characters cut out are the group and the space after it.
    EXPECT_EQ(boleto.Banco().MontarLinhaDigitavel(zeros, t).substr(12, 13), "00000.000000 ");
}

// A bar code whose size or general digit is wrong is refused, never printed.
TEST(CodigoBarras, RecusaTamanhoOuDigitoGeralErrado)
{
    TFscBoleto boleto;
    boleto.Banco().setTipoCobranca(TFscTipoCobranca::cobDaycoval);
    TFscCedente& c = boleto.Cedente();
    c.setAgencia("1234");
    c.Operacao = "12345";  // two digits short: the free field shrinks to 23
    TFscTitulo& t = boleto.CriarTituloNaLista();
    t.setVencimento(data(2025, 3, 10));
    t.setValorDocumento(Currency(10));
    t.setCarteira("112");
    t.setNossoNumero("1");
    const std::string msg = mensagemDe<EFscBoleto>([&] { boleto.Banco().MontarCodigoBarras(t); });
    EXPECT_NE(msg.find("Código de barras inválido"), std::string::npos) << msg;
    // The message carries the size found: 19 digits before the free field plus its 23 make 42,
    // where 44 are needed.
    EXPECT_NE(msg.find("42"), std::string::npos) << msg;

    // The digitable line refuses a bar code whose general digit does not match.
    std::string bom = "23793101600001234561234091234567890100123450";
    // The unaltered code must pass first, so that the refusals below can only come from the one
    // character changed in each copy.
    EXPECT_NO_THROW(boleto.Banco().MontarLinhaDigitavel(bom, t));
    std::string ruim = bom;
    // Position 4, counted from zero, holds the general digit; the right one is 3.
    ruim[4] = '4';
    EXPECT_NE(mensagemDe<EFscBoleto>([&] { boleto.Banco().MontarLinhaDigitavel(ruim, t); }).find("dígito verificador geral"),
              std::string::npos);
    ruim = bom;
    // A letter inside the value field, with the general digit left as it was: the code must be all
    // digits, too.
    ruim[10] = 'A';
    EXPECT_THROW(boleto.Banco().MontarLinhaDigitavel(ruim, t), EFscBoleto);
}

TEST(Fabrica, NumerosCarteirasEErro)
{
    using K = TFscTipoCobranca;
    // Some bank numbers stand for several kinds of billing, and the wallet decides between them:
    // 637 has three here and 643 two. The wallet is read as a number, so the text RG ends in a
    // conversion error and not in a default kind.
    EXPECT_EQ(TFscBoleto::GetTipoCobranca(637, "109"), K::cobBancoSofisaItau);
    EXPECT_EQ(TFscBoleto::GetTipoCobranca(637, "121"), K::cobBancoSofisa);
    EXPECT_EQ(TFscBoleto::GetTipoCobranca(637, "5"), K::cobBancoSofisaSantander);
    EXPECT_EQ(TFscBoleto::GetTipoCobranca(643, "9"), K::cobBancoPineBradesco);
    EXPECT_EQ(TFscBoleto::GetTipoCobranca(643, "110"), K::cobBancoPine);
    // Two numbers that lead to one kind.
    EXPECT_EQ(TFscBoleto::GetTipoCobranca(8), K::cobSantander);
    EXPECT_EQ(TFscBoleto::GetTipoCobranca(353), K::cobSantander);
    EXPECT_THROW(TFscBoleto::GetTipoCobranca(637, "RG"), EConvertError);
    EXPECT_EQ(mensagemDe<EFscBoleto>([] { TFscBoleto::GetTipoCobranca(999); }),
              "Erro ao configurar o tipo de cobrança.\r\nNúmero do Banco inválido: 999");

    // Every bank number creates a class whose printed number, digit and name are the bank's.
    struct {
        // Number asked for, which need not be the one printed: 107 prints 237, and 637 prints 341,
        // 637 or 33 depending on the wallet.
        int banco;
        const char* carteira;
        int numero;
        // Text and not a number, because a check digit of 10 is printed as X, as for 99 and 748.
        const char* digito;
        const char* nome;
    } tabela[] = {
        {1, "", 1, "9", "Banco do Brasil"}, {3, "", 3, "5", "Banco da Amazônia"}, {4, "", 4, "3", "Banco do Nordeste"},
        {33, "", 33, "7", "BANCO SANTANDER"}, {21, "", 21, "3", "Banestes"}, {25, "", 25, "2", "BANCO ALFA S.A."},
        {41, "", 41, "8", "Banrisul"}, {47, "", 47, "7", "Banese"}, {70, "", 70, "1", "BRB"}, {77, "", 77, "9", "INTER"},
        {84, "", 84, "1", "SISPRIME"}, {85, "", 85, "0", "AILOS"}, {89, "", 89, "2", "CREDISANCED"},
        {91, "", 91, "4", "UNICRED"}, {97, "", 97, "3", "CrediSIS"}, {99, "", 99, "X", "Uniprime"},
        {104, "", 104, "0", "Caixa Economica Federal"}, {107, "", 237, "2", "BRADESCO"}, {133, "", 133, "3", "Cresol"},
        {136, "", 136, "8", "UNICRED DO BRASIL"}, {174, "", 174, "0", "PEFISA"}, {208, "", 208, "1", "BTG Pactual"},
        {212, "", 212, "7", "ORIGINAL"}, {218, "", 218, "6", "Banco Bs2"}, {224, "", 224, "0", "FIBRA"},
        {237, "", 237, "2", "BRADESCO"}, {246, "", 246, "2", "ABC Brasil"}, {274, "", 274, "7", "MONEYPLUS"},
        {310, "", 310, "7", "VORTX"}, {322, "", 322, "0", "SULCREDI"}, {329, "", 329, "2", "QI SCD"},
        {336, "", 336, "0", "C6BANK"}, {341, "", 341, "7", "BANCO ITAU SA"}, {389, "", 389, "1", "Banco Mercantil"},
        {399, "", 399, "9", "HSBC"}, {403, "", 403, "9", "CORA"}, {422, "", 422, "7", "Banco Safra"},
        {457, "", 457, "2", "UY3"}, {461, "", 461, "8", "ASAAS"}, {604, "", 604, "1", "BCO INDUSTRIAL"},
        {633, "", 633, "2", "RENDIMENTO"}, {637, "109", 341, "7", "BANCO SOFISA SA"}, {637, "121", 637, "9", "Banco Sofisa"},
        {637, "1", 33, "7", "Banco Sofisa"}, {643, "9", 237, "2", "Bradesco"}, {643, "1", 643, "2", "Pine"},
        {655, "", 655, "6", "Banco Votorantim"}, {707, "", 707, "2", "Banco Daycoval"}, {745, "", 745, "5", "CITIBANK"},
        {748, "", 748, "X", "Sicredi"}, {756, "", 756, "0", "SICOOB"},
    };
    for (const auto& l : tabela) {
        // A new slip for each row, so that nothing kept from the previous bank can hide a wrong
        // value.
        TFscBoleto boleto;
        boleto.Banco().setTipoCobranca(TFscBoleto::GetTipoCobranca(l.banco, l.carteira));
        EXPECT_EQ(boleto.Banco().Numero(), l.numero) << l.banco;
        EXPECT_EQ(boleto.Banco().DigitoTexto(), l.digito) << l.banco;
        EXPECT_EQ(boleto.Banco().Nome(), l.nome) << l.banco;
    }
}

TEST(Fabrica, TrocaDeBancoLocalPagamentoEEvento)
{
    TFscBoleto boleto;
    int eventos = 0;
    // Counts real changes of bank. Bradesco and Caixa add one each and the repeated Caixa none,
    // which gives the 2 expected below.
    boleto.OnQuandoAlterarBanco = [&](TFscBanco&) { ++eventos; };
    EXPECT_EQ(boleto.Banco().Nome(), "Não definido");
    boleto.Banco().setTipoCobranca(TFscTipoCobranca::cobBradesco);
    EXPECT_EQ(boleto.Banco().LocalPagamento(), "Pagar preferencialmente nas agencias do BRADESCO");
    boleto.Banco().setTipoCobranca(TFscTipoCobranca::cobCaixaEconomica);
    // The payment place follows the bank as long as nobody has set one; the Caixa text replaces
    // the Bradesco text.
    EXPECT_EQ(boleto.Banco().LocalPagamento(), "Preferencialmente nas Casas Lotéricas até o valor limite");
    boleto.Banco().setTipoCobranca(TFscTipoCobranca::cobCaixaEconomica);  // same kind: nothing
    EXPECT_EQ(eventos, 2);

    // A text set by the caller loses its trailing spaces and from then on survives a change of
    // bank.
    boleto.Banco().setLocalPagamento("Em qualquer banco   ");
    boleto.Banco().setTipoCobranca(TFscTipoCobranca::cobSicred);
    EXPECT_EQ(boleto.Banco().LocalPagamento(), "Em qualquer banco");
    // The title takes the bank's payment place when it is created.
    EXPECT_EQ(boleto.CriarTituloNaLista().LocalPagamento, "Em qualquer banco");
}

TEST(Setters, NossoNumeroCarteiraAgenciaEValor)
{
    TFscBoleto boleto;
    TFscTitulo& base = boleto.CriarTituloNaLista();
    base.setCarteira("09");
    EXPECT_EQ(base.Carteira(), "");  // base rules: TamanhoCarteira 0

    boleto.Banco().setTipoCobranca(TFscTipoCobranca::cobItau);
    TFscTitulo& t = boleto.CriarTituloNaLista();
    // This bank pads a numeric wallet to three places; one with letters, such as RG, is kept as
    // given.
    t.setCarteira("09");
    EXPECT_EQ(t.Carteira(), "009");
    t.setCarteira("RG");
    EXPECT_EQ(t.Carteira(), "RG");
    t.setCarteira("109");
    // Punctuation is dropped before the padding: 12-34.5 becomes 12345 and then 00012345. Nine
    // digits are refused, not cut, because a shortened number would identify another title.
    t.setNossoNumero("12-34.5");
    EXPECT_EQ(t.NossoNumero(), "00012345");
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { t.setNossoNumero("123456789"); }), "Tamanho Máximo do Nosso Número é: 8");
    EXPECT_EQ(t.NossoNumero(), "00012345");  // kept after the failure

    boleto.Cedente().setAgencia("57");
    EXPECT_EQ(boleto.Cedente().Agencia(), "0057");
    // Surplus leading zeros go, so both 57 and 0001234 end up with four places. An account with a
    // letter is left unpadded.
    boleto.Cedente().setAgencia("0001234");
    EXPECT_EQ(boleto.Cedente().Agencia(), "1234");
    boleto.Cedente().setConta("12A");
    EXPECT_EQ(boleto.Cedente().Conta(), "12A");

    // ABNT NBR 5891: exactly a half goes to the even cent.
    const struct { const char* in; const char* out; } valores[] = {
        {"1.005", "1.0000"}, {"1.015", "1.0200"}, {"1.0051", "1.0100"}, {"1.0049", "1.0000"},
        {"-1.015", "-1.0200"}, {"1234.56", "1234.5600"}};
    // 1.005 lies halfway between 1.00 and 1.01 and goes to 1.00, whose last digit is even; 1.015
    // goes up to 1.02 for the same reason. 1.0051 is past the half and goes up whatever the digit.
    // Negative values mirror the positive ones.
    for (const auto& v : valores) {
        t.setValorDocumento(Currency::parse(v.in));
        EXPECT_EQ(t.ValorDocumento().toString(), v.out) << v.in;
    }
}

TEST(Setters, ProtestoCalculadoQuandoVencimentoChega)
{
    TFscBoleto boleto;
    TFscTitulo& t = boleto.CriarTituloNaLista();
    // The days may be given before the due date. The protest date then stays 0 until setVencimento
    // supplies the day to count from.
    t.setDiasDeProtesto(5);
    EXPECT_EQ(t.DataProtesto(), 0);
    t.setVencimento(data(2025, 3, 7));  // a Friday
    EXPECT_EQ(t.DataProtesto(), data(2025, 3, 12));

    TFscTitulo& u = boleto.CriarTituloNaLista();
    // The kind of day is chosen before the setters run, because they do the calculation. Saturday
    // 8 and Sunday 9 are skipped here.
    u.TipoDiasProtesto = TFscTipoDiasIntrucao::diUteis;
    u.setDiasDeProtesto(3);
    u.setVencimento(data(2025, 3, 7));
    EXPECT_EQ(u.DataProtesto(), data(2025, 3, 12));  // Mon, Tue, Wed

    TFscTitulo& w = boleto.CriarTituloNaLista();
    w.TipoDiasNegativacao = TFscTipoDiasIntrucao::diUteis;
    // The other direction: the date is given and the days are derived once the due date is known.
    // March 10 to 14 and 17 are the six weekdays.
    w.setDataNegativacao(data(2025, 3, 17));
    w.setVencimento(data(2025, 3, 7));
    EXPECT_EQ(w.DiasDeNegativacao(), 6);  // weekdays after the Friday up to the next Monday but one
}

TEST(Mensagens, OrdemETextos)
{
    TFscBoleto boleto;
    boleto.Banco().setTipoCobranca(TFscTipoCobranca::cobBradesco);
    TFscTitulo& t = boleto.CriarTituloNaLista();
    t.setVencimento(data(2025, 3, 10));
    t.setValorDocumento(Currency(100));
    t.setDiasDeProtesto(10);
    t.ValorDesconto = Currency(2);
    t.TipoDesconto = TFscTipoDesconto::tdPercentualAteDataInformada;
    t.DataDesconto = data(2025, 3, 5);
    t.ValorMoraJuros = 0.33;
    // Only the text code is given; the check of CodigoMoraJuros further down expects the
    // enumerated value that belongs to it.
    t.CodigoMora = "1";
    // A date equal to the due date is worded as "após o vencimento"; a later one is printed as "a
    // partir de" with the date, as the next test shows.
    t.DataMoraJuros = t.Vencimento();
    t.PercentualMulta = 2;
    std::vector<std::string> m{"linha do título"};
    // The vector is added to, not replaced: the title's own line stays first.
    boleto.AdicionarMensagensPadroes(t, m);
    const std::vector<std::string> esperado = {
        "linha do título",
        "Protestar em 10 dias corridos após o vencimento",
        "Conceder desconto de R$ 2,00 para pagamento até 05/03/2025",
        "Cobrar juros de R$ 0,33 por dia de atraso para pagamento após o vencimento.",
        "Cobrar multa de 2,00%  para pagamento após o vencimento.",
    };
    EXPECT_EQ(m, esperado);
    EXPECT_EQ(t.CodigoMoraJuros, TFscCodigoJuros::cjValorDia);

    // With the switch off the vector must come back untouched, although the title still has its
    // discount, interest, fine and protest data.
    boleto.ImprimirMensagemPadrao = false;
    std::vector<std::string> so{"só esta"};
    boleto.AdicionarMensagensPadroes(t, so);
    EXPECT_EQ(so, std::vector<std::string>{"só esta"});
}

TEST(Mensagens, CasosDeDescontoMultaLimiteENegativacao)
{
    TFscBoleto boleto;
    TFscTitulo& t = boleto.CriarTituloNaLista();
    t.setVencimento(data(2025, 3, 10));
    t.setValorDocumento(Currency::parse("1234.56"));
    t.ValorDesconto = Currency(5);
    t.TipoDesconto = TFscTipoDesconto::tdValorFixoAteDataInformada;  // no date: empty line
    t.ValorDesconto2 = Currency::parse("1.5");
    t.TipoDesconto2 = TFscTipoDesconto::tdValorAntecipacaoDiaUtil;
    t.ValorDesconto3 = Currency::parse("0.5");
    // 0.5 is a percentage here: 1234.56 * 0.005 = 6.1728, printed as a daily amount of 6,17.
    t.TipoDesconto3 = TFscTipoDesconto::tdPercentualSobreValorNominalDiaCorrido;  // 6.1728 -> 6.17
    t.ValorAbatimento = Currency(10);
    t.DataAbatimento = data(2025, 3, 1);
    t.PercentualMulta = 1500;
    // This flag makes 1500 an amount in reais; without it the same field is a percentage, as in
    // the previous test.
    t.MultaValorFixo = true;
    t.DataMulta = data(2025, 3, 15);
    t.ValorMoraJuros = 1;
    t.CodigoMoraJuros = TFscCodigoJuros::cjTaxaMensal;
    t.DataMoraJuros = data(2025, 3, 11);
    // The limit is printed as a number of days, not as a date: March 10 to April 9 is 30 days.
    t.DataLimitePagto = data(2025, 4, 9);
    t.TipoDiasNegativacao = TFscTipoDiasIntrucao::diUteis;
    // A single business day has its own wording, "no 1º dia útil", in place of a count of days.
    t.setDiasDeNegativacao(1);
    std::vector<std::string> m;
    boleto.AdicionarMensagensPadroes(t, m);
    // The order is fixed and does not depend on the order of assignment: negative listing, rebate,
    // the three discounts, interest, fine, payment limit. The undated first discount still takes
    // up its line, as an empty text.
    const std::vector<std::string> esperado = {
        "Negativar no 1º dia útil após o vencimento",
        "Conceder abatimento de R$ 10,00 para pagamento ate 01/03/2025",
        "",
        "Conceder desconto de R$ 1,50 por dia de antecipaçao útil.",
        "Conceder desconto de R$ 6,17 por dia de antecipaçao corrido.",
        "Cobrar juros de  1,00% ao mês de atraso para pagamento a partir de 11/03/2025.",
        "Cobrar multa de R$ 1.500,00 para pagamento a partir de 15/03/2025.",
        "Não Receber após 30 dias do vencimento.",
    };
    EXPECT_EQ(m, esperado);
}

TEST(Mensagens, JurosSemValorOuSemDataNuncaSaemPelaMetade)
{
    // Interest given with the "exempt" code has no amount to print: no message at all; without a
    // date the message ends at the amount.
    struct Caso {
        TFscCodigoJuros codigo;
        TDateTime dataJuros;
        std::vector<std::string> esperado;
    };
    const TDateTime venc = data(2025, 3, 10);
    const Caso casos[] = {
        {TFscCodigoJuros::cjIsento, 0, {}},
        {TFscCodigoJuros::cjIsento, venc, {}},
        {TFscCodigoJuros::cjValorDia, 0, {"Cobrar juros de R$ 2,00 por dia de atraso."}},
        {TFscCodigoJuros::cjValorDia, venc, {"Cobrar juros de R$ 2,00 por dia de atraso para pagamento após o vencimento."}},
    };
    for (const auto& c : casos) {
        TFscBoleto boleto;
        TFscTitulo& t = boleto.CriarTituloNaLista();
        t.setVencimento(venc);
        t.setValorDocumento(Currency(100));
        // Interest is the only charge set, so an empty expected list means that nothing at all may
        // be printed.
        t.ValorMoraJuros = 2;
        t.CodigoMoraJuros = c.codigo;
        t.DataMoraJuros = c.dataJuros;
        std::vector<std::string> m;
        boleto.AdicionarMensagensPadroes(t, m);
        EXPECT_EQ(m, c.esperado) << int(c.codigo) << " " << c.dataJuros;
    }
}

// The check stops at the first missing item. Each step fills in just the item reported, which
// brings up the next: name, account, account digit, agency, agency digit.
TEST(DadosObrigatorios, OrdemEBancosQueDispensamDigitos)
{
    TFscBoleto boleto;
    boleto.Banco().setTipoCobranca(TFscTipoCobranca::cobBradesco);
    TFscCedente& c = boleto.Cedente();
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { boleto.ChecarDadosObrigatorios(); }), "Nome do cedente não informado");
    c.Nome = "Loja";
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { boleto.ChecarDadosObrigatorios(); }), "Conta não informada");
    c.setConta("123");
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { boleto.ChecarDadosObrigatorios(); }), "Dígito da conta não informado");
    c.ContaDigito = "1";
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { boleto.ChecarDadosObrigatorios(); }), "Agência não informada");
    c.setAgencia("1");
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { boleto.ChecarDadosObrigatorios(); }), "Dígito da agência não informado");
    // The beneficiary's data stay as they are when the bank changes; only the agency digit is
    // still missing, and this bank accepts that.
    boleto.Banco().setTipoCobranca(TFscTipoCobranca::cobItau);  // agency digit not required
    EXPECT_NO_THROW(boleto.ChecarDadosObrigatorios());
    c.ContaDigito.clear();
    boleto.Banco().setTipoCobranca(TFscTipoCobranca::cobBancoFibra);  // neither digit required
    EXPECT_NO_THROW(boleto.ChecarDadosObrigatorios());
}

// Printer double: writes no file, counts its calls and returns a path that contains the index
// received, so a test can see which title was asked for.
class ImpressoraFalsa : public TFscBoletoFCClass {
public:
    std::string GerarPDF(int indice) override
    {
        ++chamadas;
        return "/tmp/Boleto_" + std::to_string(indice) + ".pdf";
    }
    int chamadas = 0;
};

TEST(Impressora, LigacaoMutuaEGerarPDF)
{
    // Held by pointer so that the slip can be destroyed before the printer further down.
    auto boleto = std::make_unique<TFscBoleto>();
    boleto->Banco().setTipoCobranca(TFscTipoCobranca::cobBancoFibra);
    // This reference is used again after a second title is appended, so the list must not move its
    // titles when it grows.
    TFscTitulo& t1 = boleto->CriarTituloNaLista();
    // The beneficiary's name is still empty here, yet the message is about the printer: the link
    // is checked before the mandatory data.
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { t1.GerarPDF(); }), "Nenhum componente \"FscBoletoFC\" associado");

    ImpressoraFalsa imp;
    // Linking from the printer's side must set the slip's pointer as well; the last block links
    // from the slip's side.
    imp.setFscBoleto(boleto.get());
    EXPECT_EQ(boleto->FscBoletoFC(), &imp);
    boleto->Cedente().Nome = "Loja";
    boleto->Cedente().setConta("1");
    boleto->Cedente().setAgencia("1");
    TFscTitulo& t2 = boleto->CriarTituloNaLista();
    // The title finds its own zero-based place in the list and passes it on: t2 is the second, so
    // 1.
    EXPECT_EQ(t2.GerarPDF(), "/tmp/Boleto_1.pdf");
    EXPECT_EQ(imp.chamadas, 1);

    boleto->Cedente().Nome.clear();  // mandatory data are checked before the printer runs
    EXPECT_THROW(t1.GerarPDF(), EFscBoleto);
    EXPECT_EQ(imp.chamadas, 1);

    // Two titles occupy positions 0 and 1; position 2 throws.
    EXPECT_THROW(boleto->ListadeBoletos.GetObject(2), std::out_of_range);
    // Whichever side is destroyed first must clear the pointer held by the other, or that one
    // would point to a destroyed object. Here the slip goes first, in the block below the printer.
    boleto.reset();
    EXPECT_EQ(imp.FscBoleto(), nullptr);

    TFscBoleto outro;
    {
        ImpressoraFalsa temporaria;
        outro.setFscBoletoFC(&temporaria);
        EXPECT_EQ(temporaria.FscBoleto(), &outro);
    }
    EXPECT_EQ(outro.FscBoletoFC(), nullptr);
}

TEST(DocumentoCedente, ValidaEFormata)
{
    TFscBoleto boleto;
    TFscCedente& c = boleto.Cedente();
    c.setCNPJCPF("11222333000181");
    EXPECT_EQ(c.CNPJCPF(), "11.222.333/0001-81");
    c.setCNPJCPF("529.982.247-25");  // 11 characters: a CPF
    EXPECT_EQ(c.CNPJCPF(), "529.982.247-25");
    // The right digits are 81. The size is correct, so the fault reported is the check digits.
    EXPECT_EQ(mensagemDe<EFscException>([&] { c.setCNPJCPF("11.222.333/0001-82"); }), "CNPJ inválido.");
    EXPECT_EQ(c.CNPJCPF(), "529.982.247-25");  // unchanged after the failure
    EXPECT_EQ(mensagemDe<EFscException>([&] { c.setCNPJCPF("529.982.247-26"); }), "CPF inválido.");
    // Thirteen digits fit neither document. With the registration type not yet set to a natural
    // person, the complaint is about the CNPJ size.
    EXPECT_EQ(mensagemDe<EFscException>([&] { c.setCNPJCPF("1122233300018"); }),
              "CNPJ deve ter 14 dígitos. (Apenas letras e números)");
    // For a natural person a wrong size is reported against the CPF instead: ten digits where
    // eleven are needed.
    c.TipoInscricao = TFscPessoa::pFisica;
    EXPECT_EQ(mensagemDe<EFscException>([&] { c.setCNPJCPF("5299822472"); }), "CPF deve ter 11 dígitos. (Apenas números)");
    // An empty document is accepted and clears the stored one, with no size check.
    c.setCNPJCPF("");
    EXPECT_EQ(c.CNPJCPF(), "");
}

} // namespace
