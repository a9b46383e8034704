// One table of bank accounts, each checked three ways against the stand-in: the nosso número the
// slip prints, the 240 remittance that registers it (segment P 38-57 and the headers'
// beneficiary fields) and a paid return naming it, which must find the title to settle. Every
// expected figure is worked by hand from the bank's own rule (module 11 of Banco do Brasil and
// Caixa with weights 9 to 2 from the right; Bradesco's 2 to 7; Itaú's module 10 with 2 and 1;
// the other banks' as each row says).
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "atomic_file.h"
#include "cnab_fixture.h"
#include "uBoletosTeste.h"
#include "uDmBoleto.h"
#include "uFscBoleto.h"

namespace {

class ContasCobranca : public Conta240Teste {};

struct Conta {
    const char* nome;
    const char* banco;
    const char* convenio;      // Banco do Brasil
    const char* codigo;        // "codigoNoBanco" (Caixa)
    const char* carteira;
    const char* agencia;
    const char* conta;
    std::int64_t ultimoNosso;  // the account's counter: the title gets the next number
    const char* documento;     // the own company's CNPJ or CPF
    // What the slip prints, positions 38-57 of segment P, 33-52 of the file header, 18 of both headers.
    const char* impresso;
    const char* segmentoP;
    const char* convenioHeader;
    char inscricao;
    const char* subcarteira;   // "subcarteira" (Sicoob's layout 81, else the newer one)
    const char* digitoAgencia; // "digitoAgencia" (Sicredi's post code)
    int parcela = 1;           // the title's instalment in a record of that many instalments
};

const char* const kCnpj = "11.222.333/0001-81";
const char* const kCpf = "123.456.789-09";

// Banco do Brasil: a seven-digit convênio in front of ten digits of the sequence (17 positions,
// no check digit); a four-digit one with seven, a six-digit one with the sequence's last five,
// both followed by the check digit (module 11, 9 to 2 from the right, the remainder; 10 is "X");
// a six-digit convênio on carteira 16 or 18 with a sequence of more than five digits: the sequence
// alone in 17. Header 33-52: convênio in nine digits, "0014", carteira, variation.
const Conta kContas[] = {
    {"BB 7 dígitos, carteira 17/019", "001", "1234567", "", "17/019", "1234", "56789", 100, kCnpj,
     "12345670000000101", "12345670000000101   ", "001234567001417019  ", '2', "", ""},
    {"BB 7 dígitos, carteira 18, sequência de 10", "001", "1234567", "", "18", "1234", "56789", 1234567889, kCpf,
     "12345671234567890", "12345671234567890   ", "001234567001418000  ", '1', "", ""},
    // 1 2 3 4 5 6 0 0 1 0 1: 7+16+27+8+15+24+0+0+7+0+9 = 113, remainder 3.
    {"BB 6 dígitos, carteira 11", "001", "123456", "", "11", "1234", "56789", 100, kCnpj,
     "12345600101-3", "123456001013        ", "000123456001411000  ", '2', "", ""},
    // The sequence's last five digits: 1 2 3 4 5 6 7 8 9 0 1 gives 252, remainder 10: "X".
    {"BB 6 dígitos, carteira 11, sequência de 11", "001", "123456", "", "11", "1234", "56789", 12345678900, kCnpj,
     "12345678901-X", "12345678901X        ", "000123456001411000  ", '2', "", ""},
    {"BB 6 dígitos, carteira 16", "001", "123456", "", "16", "1234", "56789", 100, kCpf,
     "12345600101-3", "123456001013        ", "000123456001416000  ", '1', "", ""},
    {"BB 6 dígitos, carteira 16, nosso número livre", "001", "123456", "", "16", "1234", "56789", 123455, kCnpj,
     "00000000000123456", "00000000000123456   ", "000123456001416000  ", '2', "", ""},
    {"BB 6 dígitos, carteira 18", "001", "123456", "", "18", "1234", "56789", 100, kCnpj,
     "12345600101-3", "123456001013        ", "000123456001418000  ", '2', "", ""},
    // 6 5 4 3 2 1 1 2 3 4 5: 42+40+36+6+6+4+5+12+21+32+45 = 249, remainder 7.
    {"BB 6 dígitos, carteira 31", "001", "654321", "", "31", "1234", "56789", 12344, kCnpj,
     "65432112345-7", "654321123457        ", "000654321001431000  ", '2', "", ""},
    // 1 2 3 4 5 6 9 9 9 9 9: 7+16+27+8+15+24+45+54+63+72+81 = 412, remainder 5.
    {"BB 6 dígitos, carteira 51", "001", "123456", "", "51", "1234", "56789", 99998, kCpf,
     "12345699999-5", "123456999995        ", "000123456001451000  ", '1', "", ""},
    // 1 2 3 4 0 0 0 0 1 0 1: 7+16+27+8+0+0+0+0+7+0+9 = 74, remainder 8.
    {"BB 4 dígitos, carteira 11", "001", "1234", "", "11", "1234", "56789", 100, kCnpj,
     "12340000101-8", "123400001018        ", "000001234001411000  ", '2', "", ""},
    // 1 2 3 4 1 2 3 4 5 6 7: 7+16+27+8+3+8+15+24+35+48+63 = 254, remainder 1.
    {"BB 4 dígitos, carteira 17, sequência de 7", "001", "1234", "", "17", "1234", "56789", 1234566, kCnpj,
     "12341234567-1", "123412345671        ", "000001234001417000  ", '2', "", ""},
    // Caixa: zeros, the modality 14 (RG) and fifteen digits in 38-57; the slip adds the check
    // digit over 1 4 and the fifteen: 9+7 (the two ones at the right) + 4x2 + 1x9 = 33, remainder 0.
    {"Caixa RG", "104", "", "123456", "RG", "1234", "56789", 100, kCnpj,
     "14000000000000101-0", "00014000000000000101", "00000000000000000000", '2', "", ""},
    // Bradesco: carteira in three digits, five zeros, eleven digits and the check digit (module 11,
    // 2 to 7 over 09 and the eleven: 1x2+1x4+9x7 = 69, remainder 3, 11-3 = 8).
    {"Bradesco carteira 09", "237", "", "", "09", "1234", "56789", 100, kCnpj,
     "09/00000000101-8", "00900000000000001018", "                    ", '2', "", ""},
    // Itaú: carteira, eight digits and the DAC (module 10 over 0057 12345 109 00000101 = 46: 4).
    {"Itaú carteira 109", "341", "", "", "109", "0057", "12345", 100, kCnpj,
     "109/00000101-4", "109000001014        ", "                    ", '2', "", ""},
    // Santander, the slip following the 240 layout's rules: twelve digits and the check digit over
    // all twelve (module 11, 2 to 9 from the right; remainders 0 and 1 are "0"), 45-57.
    // 000000000101: 1x2 + 1x4 = 6, 11 - 6 = 5.
    {"Santander carteira 101", "033", "", "1234567", "101", "1234", "56789", 100, kCnpj,
     "000000000101 5", "       0000000001015", "1234567             ", '2', "", ""},
    // 012345678901: 1x2+9x4+8x5+7x6+6x7+5x8+4x9+3x2+2x3+1x4 = 254, remainder 1: "0" (the last seven
    // alone, as the 400 layout's rule takes them, would give 202, remainder 4: "7").
    {"Santander carteira 101, sequência de 11", "033", "", "1234567", "101", "1234", "56789", 12345678900, kCpf,
     "012345678901 0", "       0123456789010", "1234567             ", '1', "", ""},
    // Sicoob layout 81, carteira 1 modality 01: seven digits and the check digit over agency (4),
    // code (10) and number (7) with the weights 3 1 9 7 from the left:
    // 3069 0000123456 0000101: 9+54+63+3+2+27+28+15+6+9+3 = 219, remainder 10, 11 - 10 = 1.
    // 38-47 number and digit, 48-49 instalment 01, 50-51 modality, 52 form 4, blanks. The headers'
    // 33-52 are blanks (its sheet: "Código do Convênio no Sicoob: Preencher com espaços em branco").
    {"Sicoob 81 carteira 1/01", "756", "", "123456", "1/01", "3069", "56789", 100, kCnpj,
     "0000101-1", "000000101101014     ", "                    ", '2', "81", ""},
    // Sicoob's newer layout: eight digits, no check digit on the slip.
    {"Sicoob carteira 1/01", "756", "", "123456", "1/01", "3069", "56789", 100, kCpf,
     "00000101", "000000010101014     ", "                    ", '1', "", ""},
    // The second of two instalments: the same number on its slip, instalment 02 in 48-49.
    {"Sicoob carteira 1/01, parcela 2/2", "756", "", "123456", "1/01", "3069", "56789", 100, kCpf,
     "00000101", "000000010102014     ", "                    ", '1', "", "", 2},
    // Sicredi: year of the record (27), generation "2", five digits, and the check digit over
    // agency, post code, code, year, generation and number (module 11, 2 to 9 from the right):
    // 0710 05 12345 27 2 00101: 2+4+14+56+18+10+12+12+10+6+35+2+21 = 202, remainder 4, 11 - 4 = 7.
    // The headers' 33-52 are blanks (its manual: convênio "Brancos").
    {"Sicredi", "748", "", "12345", "1", "0710", "56789", 100, kCnpj,
     "27/200101-7", "272001017           ", "                    ", '2', "", "05"},
    // Banrisul: eight digits, then the key's two digits of them alone: module 10 (2 1 from the
    // right) of 00000101 is 10 - 4 = 6; module 11 (2 to 7) of 000001016: 12+3+5 = 20, remainder 9,
    // 11 - 9 = 2.
    {"Banrisul", "041", "", "1234567", "1", "1102", "56789", 100, kCnpj,
     "00000101.62", "0000010162          ", "1234567             ", '2', "", ""},
    // Banco do Nordeste: seven digits and module 11 (2 to 8) of them: 1x2 + 1x4 = 6, 11 - 6 = 5.
    {"Nordeste carteira 21", "004", "", "", "21", "1234", "56789", 100, kCnpj,
     "0000101-5", "00001015            ", "                    ", '2', "", ""},
    // Cresol, on Bradesco's rule without the carteira: 09 00000000100: 1x4 + 9x7 = 67, remainder
    // 1: "P".
    {"Cresol carteira 09", "133", "", "", "09", "1234", "56789", 99, kCnpj,
     "00000000100-P", "00000000100P        ", "                    ", '2', "", ""},
};

} // namespace

TEST_F(ContasCobranca, TheRemittanceAndTheReturnCarryTheNumberTheSlipPrints)
{
    for (const Conta& c : kContas) {
        SCOPED_TRACE(c.nome);
        // Santander's files carry the transmission code the bank gives, Itaú's the account's check digit.
        const bool santander = std::string(c.banco) == "033";
        MudarConta({{"numero", c.banco}, {"convenio", c.convenio}, {"codigoNoBanco", c.codigo}, {"carteira", c.carteira},
                    {"agencia", c.agencia}, {"conta", c.conta}, {"nossoNumero", c.ultimoNosso},
                    {"subcarteira", c.subcarteira}, {"digitoAgencia", c.digitoAgencia},
                    {"codigoTransmissao", santander ? "123400001234567" : ""},
                    {"digitoConta", std::string(c.banco) == "341" ? "8" : ""}});
        MudarMinhaEmpresa({{"cnpjCpf", c.documento}});
        std::vector<const char*> valores(static_cast<std::size_t>(c.parcela), "10");
        valores.back() = "150.75";
        const std::int32_t p = parcelas(valores).back();
        // The record's date, which Sicredi's number carries (its year), fixed.
        servidor->records().update(autor, *qv::server::findTable("registro"), p, {{"dataCadastro", "2027-01-15T00:00:00.000"}});
        ASSERT_TRUE(dm.GerarBoletoFSC(p, false, 0, qv::encodeDate(2027, 3, 1))) << testing::PrintToString(textos());
        ASSERT_TRUE(dm.Buscar("registroref=" + std::to_string(p)));
        const std::string titulo = dm.Tabela().field("referencia").asString();

        // 1. The slip.
        {
            TFscBoleto boleto;
            try {
                ASSERT_TRUE(dm.CarregarBoletoFSC(p, boleto)) << testing::PrintToString(textos());
                ASSERT_EQ(boleto.ListadeBoletos.Count(), 1);
                EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(boleto.ListadeBoletos[0]), c.impresso);
                EXPECT_EQ(boleto.ListadeBoletos[0].Parcela, c.parcela);
                EXPECT_EQ(boleto.ListadeBoletos[0].TotalParcelas, c.parcela);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "o boleto não se monta: " << e.what();
            }
        }

        // 2. The remittance.
        gravador->Limpar();
        ASSERT_TRUE(dm.GerarRemessaBoletoFSC({titulo})) << testing::PrintToString(textos());
        const std::string arquivo = qv::readWholeFile(remessa);
        ASSERT_GE(arquivo.size(), 3u * 242u);
        const std::string header = arquivo.substr(0, 240), lote = arquivo.substr(242, 240), p1 = arquivo.substr(484, 240);
        EXPECT_EQ(Campo(p1, 14, 14), "P");
        EXPECT_EQ(Campo(lote, 18, 18), std::string(1, c.inscricao));
        if (santander) {
            // Santander's own layout: the inscription type at 17, its transmission code at 33-47
            // and lot 54-68; agency, account and collection account at 18-42, the number at 45-57
            // (the layout's other positions are checked in layouts_bancos_test).
            EXPECT_EQ(Campo(header, 17, 17), std::string(1, c.inscricao));
            EXPECT_EQ(Campo(header, 33, 47), "123400001234567");
            EXPECT_EQ(Campo(lote, 54, 68), "123400001234567");
            EXPECT_EQ(Campo(p1, 23, 31), "000056789");
            EXPECT_EQ(Campo(p1, 45, 57), std::string(c.segmentoP).substr(7));
        } else {
            EXPECT_EQ(Campo(p1, 38, 57), c.segmentoP);
            EXPECT_EQ(Campo(header, 18, 18), std::string(1, c.inscricao));
            EXPECT_EQ(Campo(header, 33, 52), c.convenioHeader);
        }
        if (std::string(c.banco) == "104") {
            // Caixa's beneficiary code where the other banks write the account.
            EXPECT_EQ(Campo(header, 59, 64), "123456");
            EXPECT_EQ(Campo(lote, 34, 39), "123456");
            EXPECT_EQ(Campo(p1, 24, 40), "123456" "00000000" "000");
            EXPECT_EQ(Campo(p1, 41, 42), "14");
        } else if (!santander) {
            EXPECT_EQ(Campo(lote, 34, 53), c.convenioHeader);
            EXPECT_EQ(Campo(p1, 24, 35), std::string(12 - std::string(c.conta).size(), '0') + c.conta);
        }

        // 3. The bank's return of that title paid, naming it as the remittance did.
        cnab_teste::Arquivo ret;
        ret.banco = c.banco;
        ret.agencia = std::string(5 - std::string(c.agencia).size(), '0') + c.agencia;
        ret.convenio = *c.convenio ? c.convenio : std::string(c.banco) == "104" ? "" : c.codigo;
        ret.conta = std::string(c.banco) == "104" ? std::string("123456") + "000000"   // Caixa's code in 59-64 and T 24-29
                                                  : std::string(12 - std::string(c.conta).size(), '0') + c.conta;
        ret.titulos = {cnab_teste::TituloPago("06", c.segmentoP, 15075)};
        if (santander) {
            // Santander's return in its own positions: the agency in 4, the account in 9, the number in 13.
            ret.agencia = c.agencia;
            ret.conta = std::string(9 - std::string(c.conta).size(), '0') + c.conta;
            ret.titulos = {cnab_teste::TituloPago("06", qv::trim(c.segmentoP).c_str(), 15075)};
        }
        const auto retorno = lugares.root() / "retorno.ret";
        qv::writeFileAtomically(retorno, cnab_teste::Texto(santander ? cnab_teste::LinhasSantander(ret) : cnab_teste::Linhas(ret)));
        ASSERT_TRUE(dm.CarregarRetornoBoletoFSC(retorno.string(), static_cast<std::int32_t>(conta), 0, 0))
            << testing::PrintToString(textos());
        qv::MemTable& t = dm.TabelaRetorno();
        ASSERT_EQ(t.recordCount(), 1);
        t.first();
        EXPECT_EQ(t.field("status").asString(), "Boleto a executar");
        EXPECT_EQ(t.field("registro_Ref").asInteger(), p);
        ASSERT_TRUE(dm.ExecutarRetornoBoletoFSC(p, qv::encodeDate(2027, 2, 9), Currency(), Currency(), Currency::parse("150.75")));
        EXPECT_EQ(registro(p)["executado"], "Sim");
    }
}
