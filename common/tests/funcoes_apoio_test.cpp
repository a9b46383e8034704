#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "uConfigG.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"

using A = TFuncoesApoio;

TEST(FuncoesApoio, ValidaCNPJ)
{
    const std::pair<const char*, bool> casos[] = {
        {"11.222.333/0001-81", true}, {"11222333000181", true}, {"11222333000182", false},
        {"12.ABC.345/01DE-35", true}, {"12abc34501de35", true}, {"12ABC34501DE36", false},
        {"12ABC34501DEA5", false},    // check digits must be digits
        {"00000000000000", false}, {"AAAAAAAAAAAAAA", false},
        {"1122233300018", false}, {"112223330001811", false}, {"", true}, {" ./- ", true},
        {"ção", false}, {"\xff\xfe", true},
    };
    for (const auto& [t, ok] : casos) EXPECT_EQ(A::ValidaCNPJ(t), ok) << t;
}

TEST(FuncoesApoio, ValidaCPF)
{
    const std::pair<const char*, bool> casos[] = {
        {"529.982.247-25", true}, {"52998224725", true}, {"52998224726", false}, {"111.444.777-35", true},
        {"11111111111", false}, {"00000000000", false}, {"", true}, {" . - ", true},
        {"5299822472", false}, {"529982247255", false}, {"5299822472a", false}, {"529/982/247/25", false},
    };
    for (const auto& [t, ok] : casos) EXPECT_EQ(A::ValidaCPF(t), ok) << t;
}

TEST(FuncoesApoio, ValidaEmailETelefone)
{
    const std::pair<const char*, bool> emails[] = {
        {"ana@ab.com", true}, {"ana@a.com", false}, {"@ab.com", false}, {"ana@", false},
        {"ana@abcom", false}, {"", true}, {"   ", true}, {"a@é.com", false}, {"a@éé.com", true},
    };
    for (const auto& [t, ok] : emails) EXPECT_EQ(A::ValidaEmail(t), ok) << t;
    EXPECT_TRUE(A::ValidaTelefone("(11) 2345-6789"));
    EXPECT_FALSE(A::ValidaTelefone("123456789"));
    EXPECT_TRUE(A::ValidaTelefone("sem número"));
    EXPECT_TRUE(A::ValidaTelefone("11987654321"));
}

TEST(FuncoesApoio, MascarasDeTexto)
{
    EXPECT_EQ(A::MascaraCnpjCpf("52998224725"), "529.982.247-25");
    EXPECT_EQ(A::MascaraCnpjCpf(" 11.222.333/0001-81 "), "11.222.333/0001-81");
    EXPECT_EQ(A::MascaraCnpjCpf("12abc34501de35"), "12.abc.345/01de-35");
    EXPECT_EQ(A::MascaraCnpjCpf("112223330001819999"), "11.222.333/0001-81");
    EXPECT_EQ(A::MascaraTelefoneStr("(11) 2345-6789"), "(11)2345-6789");
    EXPECT_EQ(A::MascaraTelefoneStr("11987654321"), "(11)98765-4321");
    EXPECT_EQ(A::MascaraTelefoneStr("(11)2345-6789 (11)98765-4321"), "(11)2345-6789");
    EXPECT_EQ(A::FormatarMascaraEdicao("123456", "99999-999;0"), "12345-6  ");
    EXPECT_EQ(A::FormatarMascaraEdicao("", "99-9;0"), "  - ");

    EXPECT_EQ(A::MyMaskMoneyCasual("12"), "R$ 12,00");
    EXPECT_EQ(A::MyMaskMoneyCasual("12,5"), "R$ 12,50");
    EXPECT_EQ(A::MyMaskMoneyCasual("12,55"), "R$ 12,55");
    EXPECT_EQ(A::MyMaskMoneyCasual("12,"), "");
    EXPECT_EQ(A::MyMaskMoneyCasual(""), "R$ ,00");

    EXPECT_EQ(A::FormatarMoeda("#,##0.00", 1234.5), "1,234.50");
    EXPECT_EQ(A::FormatarMoeda("#,##0.00", -1234567.125), "-1,234,567.13");
    EXPECT_EQ(A::FormatarMoeda("#0", 0.4), "0");
    EXPECT_EQ(A::FormatarMoeda("#,##0.00", 1e30), "1,000,000,000,000,000,019,884,624,838,656.00");
    EXPECT_EQ(A::StrCurrStr("1.234,5"), "1.234,50");
    EXPECT_EQ(A::StrCurrStr(""), "0,00");
    EXPECT_EQ(A::StrCurrStr("abc"), "0,00");
    EXPECT_EQ(A::StrCurrStr("-0,001"), "0,00");
}

TEST(FuncoesApoio, MyFormatar)
{
    struct { const char* texto; TFormato f; const char* extra; const char* esperado; } casos[] = {
        {"52998224725", TFormato::CPF, "", "529.982.247-25"},
        {"5299", TFormato::CPF, "", "529.9"},
        {"", TFormato::CPF, "", ""},
        {"11222333000181", TFormato::CNPJ, "", "11.222.333/0001-81"},
        {"12ABC34501DE35", TFormato::CNPJ, "", "12.ABC.345/01DE-35"},
        {"112223330001812", TFormato::CNPJorCPF, "", "11.222.333/0001-81"},
        {"529.982.247-25", TFormato::CNPJorCPF, "", "529.982.247-25"},
        {"1123456789", TFormato::CELULARorTELEFONEFIXO, "", "(11) 2345-6789"},
        {"11987654321", TFormato::CELULARorTELEFONEFIXO, "", "(11) 98765-4321"},
        {"1234567890123456", TFormato::CARD_NUMBER, "", "1234 5678 9012 3456"},
        {"122030", TFormato::CARD_VALIDATE, "", "12/2030"},
        {"01310100", TFormato::CEP, "", "01310-100"},
        {"16122026", TFormato::DATA, "", "16/12/2026"},
        {"ab12cd3", TFormato::Personalizado, "#-#-#", "1-2-3"},
        {"123456", TFormato::Money, "", "R$ 1.234,56"},
        {"5", TFormato::Money, "US$", "US$ 0,05"},
        {"", TFormato::Money, "", "R$ 0,00"},
        {"1234567", TFormato::Peso, "", "1.234,567"},
        {"kg", TFormato::Peso, "", "0,000"},
        {"a1b2", TFormato::OnlyNumber, "", "12"},
        {"12.345,6", TFormato::Valor, "", "12.345,6"},
    };
    for (const auto& c : casos) EXPECT_EQ(A::MyFormatar(c.texto, c.f, c.extra), c.esperado) << c.texto;
}

TEST(FuncoesApoio, LimpezaDeTextos)
{
    EXPECT_EQ(A::SoNumero(" a1-2 "), "12");
    EXPECT_EQ(A::SoNumero_Inteiro("12ABC"), "12");
    EXPECT_EQ(A::RetirarMascara(" (11) 2.345-6/7,8 "), "11234567" "8");
    EXPECT_EQ(A::RetirarMascaraCnpjCpf(" 11.222.333/0001-81 "), "11222333000181");
    EXPECT_EQ(A::RetirarEspacoAMais("  a    b  c "), "a b c");
    EXPECT_EQ(A::RetirarEspacoAMais("a" + std::string(2048, ' ') + "b"), "a b");
    EXPECT_EQ(A::PrimeiraMinuscula("NomeCampo"), "nomeCampo");
    EXPECT_EQ(A::PrimeiraMinuscula("Ébano"), "Ébano");
    EXPECT_EQ(A::UsarTag("10% de 5%"), "10$porc_ de 5$porc_");
    EXPECT_EQ(A::CompletaZerosNumero(" 12 ", 5), "00012");
    EXPECT_EQ(A::CompletaZerosNumero("123456", 3), "123456");
}

TEST(FuncoesApoio, CaixaDoTexto)
{
    EXPECT_EQ(A::TratarStringForcada("  JOÃO  DA silva ", 2), "João Da Silva");
    EXPECT_EQ(A::TratarStringForcada("ação", 0), "AÇÃO");
    EXPECT_EQ(A::TratarStringForcada("AÇÃO ÑANDU", 1), "ação Ñandu"); // Ñ is outside the table
    EXPECT_EQ(A::TratarStringForcada(" Como   Digitado ", 3), "Como Digitado");
    EXPECT_EQ(A::TratarStringForcada("a\xff" "b", 0), "A\xff" "B");

    TConfigG* anterior = GetConfig();
    DefinirConfig(nullptr);
    EXPECT_EQ(A::TratarString("  ana  maria "), "ana  maria"); // no session: trimmed only
    TConfigG config;
    config.formaCampo = 0;
    DefinirConfig(&config);
    EXPECT_EQ(A::TratarString("  ana  maria "), "ANA MARIA");
    EXPECT_EQ(A::TratarStringCompleto("ana     maria"), "ANA MARIA");
    DefinirConfig(anterior);
}

TEST(FuncoesApoio, LeitoresDeDataENumero)
{
    const TDateTime padrao = qv::encodeDate(1900, 1, 1);
    EXPECT_EQ(A::STR_Date("16/12/2026"), qv::encodeDate(2026, 12, 16));
    EXPECT_EQ(A::STR_Date("16/12/2026 10:00:00"), qv::encodeDate(2026, 12, 16));
    EXPECT_EQ(A::STR_Date("31/02/2026"), padrao);
    EXPECT_EQ(A::STR_Date("lixo"), padrao);
    EXPECT_EQ(A::STR_Date(""), padrao);
    EXPECT_EQ(A::STR_DateTime("16/12/2026 10:30:15"), qv::encodeDateTime(2026, 12, 16, 10, 30, 15));
    EXPECT_EQ(A::STR_DateTime("16/12/2026 25:00:00"), padrao);

    const std::pair<const char*, double> numeros[] = {
        {"12,5", 12.5}, {" -3 ", -3}, {"1.234,5", 0}, {"1,5E2", 150}, {"", 0}, {"x", 0}, {"1,2,3", 0},
    };
    for (const auto& [t, v] : numeros) EXPECT_EQ(A::STR_FLOAT(t), v) << t;
    EXPECT_EQ(A::STR_Int("-15"), 15);
    EXPECT_EQ(A::STR_Int("a"), 0);
    EXPECT_EQ(A::STR_Int("99999999999"), 0);

    EXPECT_EQ(A::StringToCurrency("12.5"), Currency::fromRaw(125000));
    EXPECT_EQ(A::StringToCurrency("1,25"), Currency::fromRaw(12500));
    EXPECT_EQ(A::StringToCurrency(""), Currency());
    EXPECT_EQ(A::StringToCurrency("0,00005"), Currency::fromRaw(0));   // ties to even
    EXPECT_EQ(A::StringToCurrency("0,00015"), Currency::fromRaw(2));
    EXPECT_THROW(A::StringToCurrency("1.234,56"), EConvertError);
    EXPECT_THROW(A::StringToCurrency("abc"), EConvertError);
    EXPECT_THROW(A::StringToCurrency("99999999999999999999"), EConvertError);

    // The typed-number reader as an exact amount: grouped thousands kept, a decimal point refused.
    const std::pair<const char*, std::optional<Currency>> digitados[] = {
        {"1.234,56", Currency::fromRaw(12345600)}, {" 24,95 ", Currency::fromRaw(249500)}, {"", Currency()},
        {"-1.234", Currency::fromRaw(-12340000)}, {"26,28", Currency::fromRaw(262800)},
        {"24.95", std::nullopt},  {"0.65", std::nullopt}, {"abc", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const auto& [t, v] : digitados) EXPECT_EQ(A::LerValorDigitado(t), v) << t;

    EXPECT_EQ(A::RetornarValorPercentual("10%", 99.99), 10.0);
    EXPECT_EQ(A::RetornarValorPercentual("2,675", 0), 2.68);
    EXPECT_EQ(A::RetornarValorPercentual("%", 50), 0);
}

TEST(FuncoesApoio, DatasDoServidor)
{
    EXPECT_EQ(A::MySQLInternalStrToDate("2026-12-16T10:00"), qv::encodeDate(2026, 12, 16));
    EXPECT_EQ(A::MySQLInternalStrToDate("0000-00-00"), 0);
    EXPECT_EQ(A::MySQLInternalStrToDate("2026-02-30"), 0);
    EXPECT_EQ(A::MySQLInternalStrToDate("abcd-ef-gh"), 0);
    EXPECT_EQ(A::MySQLInternalStrToDate(""), 0);
    EXPECT_EQ(A::MySQLInternalDateToStr(qv::encodeDate(2026, 1, 2)), "2026-01-02");

    EXPECT_EQ(A::JSONFormatDate("2026-12-16T10:30:59.000Z"), "16/12/2026 10:30:00");
    EXPECT_THROW(A::JSONFormatDate("2026-12-16"), EConvertError);
    EXPECT_THROW(A::JSONFormatDate("2026-13-16T10:30"), EConvertError);
    EXPECT_THROW(A::JSONFormatDate(""), EConvertError);
}

TEST(FuncoesApoio, HoraUtcParaLocal)
{
    const char* antes = std::getenv("TZ");
    std::string tzAnterior = antes ? antes : "";
    setenv("TZ", "<-03>3", 1); // three hours behind UTC, no summer time
    tzset();
    EXPECT_DOUBLE_EQ(A::TransformaDataHoraZonaLocal(qv::encodeDateTime(2026, 12, 16, 2, 0, 0, 500)),
                     qv::encodeDateTime(2026, 12, 15, 23, 0, 0, 500));
    EXPECT_TRUE(std::isnan(A::TransformaDataHoraZonaLocal(std::nan(""))));
    if (antes) setenv("TZ", tzAnterior.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}
