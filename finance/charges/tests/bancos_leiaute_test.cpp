// Free fields written from each bank's published layout: the expected bar code of every row was
// assembled by hand from the layout's pieces (spelled out in `campoLivre`) with check digits from
// the small routine below, which knows nothing of the bank classes. The test first checks that the
// row is consistent (header, general digit and the line's group digits recomputed here), then that
// the engine builds exactly that bar code, line and printed nosso número.
#include "mensagem_excecao.h"
#include "uFscBoleto.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// ----- an independent FEBRABAN computation ----------------------------------------------------

int somaPesos2a9(const std::string& s)
{
    int soma = 0, peso = 2;
    for (auto it = s.rbegin(); it != s.rend(); ++it) {
        soma += (*it - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    return soma;
}

int digitoGeral(const std::string& s43)
{
    const int d = 11 - somaPesos2a9(s43) % 11;
    return (d == 0 || d == 1 || d > 9) ? 1 : d;
}

int digitoModulo10(const std::string& s)
{
    int soma = 0, peso = 2;
    for (auto it = s.rbegin(); it != s.rend(); ++it) {
        int p = (*it - '0') * peso;
        if (p > 9) p = p / 10 + p % 10;
        soma += p;
        peso = peso == 2 ? 1 : 2;
    }
    return soma % 10 == 0 ? 0 : 10 - soma % 10;
}

// Bank, currency "9", general digit, factor, amount, free field.
std::string codigoBarras(const std::string& banco, const std::string& fatorValor, const std::string& livre)
{
    const std::string s = banco + "9" + fatorValor + livre;
    return s.substr(0, 4) + std::to_string(digitoGeral(s)) + s.substr(4);
}

// The 47 digits of the line.
std::string linha47(const std::string& b)
{
    const std::string d1 = b.substr(0, 4) + b.substr(19, 5), d2 = b.substr(24, 10), d3 = b.substr(34, 10);
    return d1 + std::to_string(digitoModulo10(d1)) + d2 + std::to_string(digitoModulo10(d2)) + d3 +
           std::to_string(digitoModulo10(d3)) + b.substr(4, 1) + b.substr(5, 14);
}

std::string soDigitos(const std::string& s)
{
    std::string r;
    for (char ch : s)
        if (ch >= '0' && ch <= '9') r += ch;
    return r;
}

// ----- the cases ------------------------------------------------------------------------------

struct CasoLeiaute {
    const char* nome;
    int banco;
    const char* carteira;
    const char* nossoNumero;
    const char *agencia, *conta, *contaDigito, *codigoCedente, *convenio, *modalidade, *cnpj, *seuNumero;
    const char* campoLivre;       // the bank's layout, piece by piece
    const char* codigoBarras;
    const char* linha;            // 47 digits
    const char* campoNossoNumero;
};

// Due 10/03/2025 (factor 1016), amount 1.234,56.
const CasoLeiaute kCasos[] = {
    // carteira (1) + agency (4) + modalidade (2) + code (7) + nosso número and digit (8) + parcela (3)
    {"Sicoob1", 756, "1", "1234", "4321", "", "", "123456", "", "01", "", "",
     "1" "4321" "01" "0123456" "0001234" "3" "001",
     "75691101600001234561432101012345600012343001", "75691432120101234560700123430019110160000123456", "0001234-3"},
    {"Sicoob3", 756, "3", "1234", "4321", "", "", "123456", "", "01", "", "",
     "3" "4321" "01" "0123456" "0001234" "3" "001",
     "75697101600001234563432101012345600012343001", "75693432180101234560700123430019710160000123456", "0001234-3"},
    // carteira (3) + nosso número (8) + seu número (7) + client code (5) + DAC of those + "0"
    {"Itau198", 341, "198", "12345678", "57", "12345", "7", "12345", "", "", "", "1234567",
     "198" "12345678" "1234567" "12345" "8" "0",
     "34193101600001234561981234567812345671234580", "34191981263456781234156712345802310160000123456",
     "198/12345678-3"},
    // "9" + code (7) + all twelve digits and their digit (13) + "0" + modalidade (3)
    {"Santander12", 33, "101", "123456789012", "1234", "", "", "1234567", "", "101", "", "",
     "9" "1234567" "123456789012" "3" "0" "101",
     "03395101600001234569123456712345678901230101", "03399123475671234567989012301019510160000123456",
     "123456789012 3"},
    // seven-digit code without digit + nosso número pieces + digit
    {"Caixa7", 104, "RG", "1234567", "1234", "", "", "1100123", "", "", "", "",
     "1100123" "000" "1" "000" "4" "001234567" "6",
     "10491101600001234561100123000100040012345676", "10491100162300010004200123456766110160000123456",
     "14000000001234567-4"},
    // convênio (6) + the number's last five digits + agency (4) + account (8) + carteira
    {"BB6-11", 1, "11", "12345", "1234", "123456", "7", "", "123456", "", "", "",
     "123456" "12345" "1234" "00123456" "11",
     "00194101600001234561234561234512340012345611", "00191234546123451234300123456113410160000123456",
     "12345612345-3"},
    // carteira 16 with a short number keeps that layout
    {"BB6-16", 1, "16", "123", "1234", "123456", "7", "", "123456", "", "", "",
     "123456" "00123" "1234" "00123456" "16",
     "00199101600001234561234560012312340012345616", "00191234546001231234800123456162910160000123456",
     "12345600123-4"},
    // ... and the 17-digit layout once the number does not fit in five digits
    {"BB6-16Longo", 1, "16", "123456", "1234", "123456", "7", "", "123456", "", "", "",
     "123456" "00000000000123456" "21",
     "00191101600001234561234560000000000012345621", "00191234546000000000400123456212110160000123456",
     "00000000000123456"},
    // "00000" + "097" + digit of the beneficiary's CNPJ + agency (4) + convênio (6) + number (6)
    {"Credisis", 97, "1", "123", "1", "123456", "7", "", "123456", "", "11.222.333/0001-81", "",
     "00000" "097" "8" "0001" "123456" "000123",
     "09792101600001234560000009780001123456000123", "09790000070978000112034560001231210160000123456",
     "09780001123456000123"},
    // "3" + carteira (3) + Conta Cosmos without its index (9) + nosso número and digit (12)
    {"Citi", 745, "100", "1234567", "12", "0264424020", "", "", "", "", "", "",
     "3" "100" "264424020" "00001234567" "9",
     "74592101600001234563100264424020000012345679", "74593100206442402000200123456790210160000123456",
     "00001234567-9"},
    // "7" + agency (5) + account (8) + digit + nosso número (8) and its digit + "2"
    {"Safra", 422, "2", "1234", "1234", "12345678", "9", "", "", "", "", "",
     "7" "01234" "12345678" "9" "00001234" "3" "2",
     "42291101600001234567012341234567890000123432", "42297012324123456789300001234327110160000123456",
     "000012343"},
};

void PrintTo(const CasoLeiaute& c, std::ostream* os) { *os << c.nome; }

class BancoLeiaute : public ::testing::TestWithParam<CasoLeiaute> {};

TEST_P(BancoLeiaute, CodigoBarrasLinhaENossoNumeroDoLeiauteDoBanco)
{
    const CasoLeiaute& c = GetParam();
    const std::string cabeca = std::string(c.banco == 1 ? "001" : c.banco == 33 ? "033" : c.banco == 97 ? "097"
                                                                                                          : std::to_string(c.banco));
    // The row itself: the expected values follow from the layout's pieces.
    ASSERT_EQ(std::string(c.campoLivre).size(), 25u);
    ASSERT_EQ(codigoBarras(cabeca, "1016" "0000123456", c.campoLivre), c.codigoBarras);
    ASSERT_EQ(linha47(c.codigoBarras), c.linha);

    TFscBoleto boleto;
    boleto.Banco().setTipoCobranca(TFscBoleto::GetTipoCobranca(c.banco, c.carteira));
    TFscCedente& ced = boleto.Cedente();
    ced.Nome = "Loja Teste";
    ced.setAgencia(c.agencia);
    ced.setConta(c.conta);
    ced.ContaDigito = c.contaDigito;
    ced.CodigoCedente = c.codigoCedente;
    ced.Convenio = c.convenio;
    ced.Modalidade = c.modalidade;
    if (*c.cnpj) ced.setCNPJCPF(c.cnpj);
    TFscTitulo& t = boleto.CriarTituloNaLista();
    t.setVencimento(qv::encodeDate(2025, 3, 10));
    t.setValorDocumento(Currency::parse("1234.56"));
    t.setCarteira(c.carteira);
    t.setNossoNumero(c.nossoNumero);
    t.SeuNumero = c.seuNumero;

    TFscBanco& b = boleto.Banco();
    const std::string codigo = b.MontarCodigoBarras(t);
    EXPECT_EQ(codigo, c.codigoBarras);
    EXPECT_EQ(soDigitos(b.MontarLinhaDigitavel(codigo, t)), c.linha);
    EXPECT_EQ(b.MontarCampoNossoNumero(t), c.campoNossoNumero);
}

INSTANTIATE_TEST_SUITE_P(LeiautesDosBancos, BancoLeiaute, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<CasoLeiaute>& info) {
                             std::string n = info.param.nome;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(LimitesDoCodigoDeBarras, ValorAcimaDeDezDigitosERecusado)
{
    TFscBoleto boleto;
    boleto.Banco().setTipoCobranca(TFscTipoCobranca::cobBradesco);
    boleto.Cedente().setAgencia("1234");
    boleto.Cedente().setConta("12345");
    TFscTitulo& t = boleto.CriarTituloNaLista();
    t.setVencimento(qv::encodeDate(2025, 3, 10));
    t.setCarteira("9");
    t.setNossoNumero("12345678901");

    t.setValorDocumento(Currency::parse("99999999.99"));
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t).substr(9, 10), "9999999999");
    for (const char* valor : {"100000000.00", "123456789.01"}) {
        t.setValorDocumento(Currency::parse(valor));
        const std::string msg = mensagemDe<EFscBoleto>([&] { boleto.Banco().MontarCodigoBarras(t); });
        EXPECT_NE(msg.find("99.999.999,99"), std::string::npos) << valor << ": " << msg;
    }
    // A bank with a bar code of its own is held to the same limit.
    boleto.Banco().setTipoCobranca(TFscTipoCobranca::cobHSBC);
    boleto.Cedente().CodigoCedente = "1234567";
    TFscTitulo& h = boleto.CriarTituloNaLista();
    h.setVencimento(qv::encodeDate(2025, 3, 10));
    h.setCarteira("CNR");
    h.setNossoNumero("1234");
    h.setValorDocumento(Currency::parse("100000000.00"));
    EXPECT_NE(mensagemDe<EFscBoleto>([&] { boleto.Banco().MontarCodigoBarras(h); }).find("99.999.999,99"), std::string::npos);
}

TEST(LimitesDoCodigoDeBarras, CamposObrigatoriosDoLeiaute)
{
    TFscBoleto santander;
    santander.Banco().setTipoCobranca(TFscTipoCobranca::cobSantander);
    santander.Cedente().CodigoCedente = "1234567";
    TFscTitulo& s = santander.CriarTituloNaLista();
    s.setVencimento(qv::encodeDate(2025, 3, 10));
    s.setCarteira("101");
    s.setNossoNumero("1234567");
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { santander.Banco().MontarCodigoBarras(s); }),
              "BANCO SANTANDER requer que a Modalidade (carteira de cobrança) do Cedente seja informada.");

    TFscBoleto credisis;
    credisis.Banco().setTipoCobranca(TFscTipoCobranca::cobCrediSIS);
    credisis.Cedente().setAgencia("1");
    credisis.Cedente().Convenio = "123456";
    TFscTitulo& c = credisis.CriarTituloNaLista();
    c.setVencimento(qv::encodeDate(2025, 3, 10));
    c.setCarteira("1");
    c.setNossoNumero("123");
    EXPECT_EQ(mensagemDe<EFscBoleto>([&] { credisis.Banco().MontarCodigoBarras(c); }),
              "CrediSIS requer que o CPF/CNPJ do Cedente seja informado.");
}

} // namespace
