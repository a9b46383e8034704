// The banks whose 240 remittance is not FEBRABAN's alone, one table each: Santander's own layout,
// Itaú's own layout, Caixa's codes of segment P, and the document species and carteira codes of the
// other banks. Each row issues a title on its account, has the stand-in write the remittance and
// checks it field by field against positions worked by hand from the manual the row names; then a
// return of that title paid, in that bank's own positions, must find it and settle the installment.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "atomic_file.h"
#include "cnab_fixture.h"
#include "uBoletosTeste.h"
#include "uDmBoleto.h"

namespace {

class LayoutsBancos : public Conta240Teste {};

// A field of the remittance: its record ('H' file header, 'L' lot header, 'P', 'Q', 'R', 'T' lot
// trailer, 'F' file trailer), positions from 1 inclusive, and its text.
struct Posicao {
    char registro;
    int de, ate;
    std::string esperado;
};

struct Linha {
    const char* nome;                 // the bank, the manual and its layout version, and what the row shows
    nlohmann::json conta;             // the account's fields besides the table's defaults
    const char* documento;            // the own company's CNPJ or CPF
    std::vector<Posicao> campos;
    // The return: Santander's own layout, or FEBRABAN's with the agency, account and code as the
    // bank writes them (Caixa its code where the account goes; Sicoob, Sicredi and Itaú leave the
    // header's 33-52 blank: Sicoob's return sheet "retorna com as posições em branco", Sicredi's
    // header "Brancos", Itaú's "BRANCOS COMPLEMENTO DE REGISTRO"); the nosso número as it names it.
    bool retornoSantander;
    const char* agenciaRetorno;
    const char* contaRetorno;
    const char* codigoRetorno;
    const char* nossoRetorno;         // null: the row checks the remittance only
    // The account's charges (jurosMes, multa, descontoMes...), the title's value and its protest days.
    nlohmann::json encargos = nlohmann::json::object();
    const char* valor = "150.75";
    int protesto = 0;
};

// 1 % a month of interest, a 2 % fine and a 2 % discount until the day before the due date, on a
// title of 1.234,56 due 01/03/2027: interest 0,41 a day and fine from 02/03/2027, discount until
// 28/02/2027 (24,69 as a value).
const nlohmann::json kEncargos = {{"jurosMes", 1}, {"multa", 2}, {"descontoMes", 2}, {"tipoDesconto", 1},
                                  {"diasJuros", 0}, {"diasDesconto", 0}};

const char* const kCnpj = "11.222.333/0001-81";
const char* const kCpf = "123.456.789-09";

std::string Brancos(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string Zeros(int n) { return std::string(static_cast<std::size_t>(n), '0'); }
std::string Texto(const std::string& s, int largura) { return s + Brancos(largura - static_cast<int>(s.size())); }

nlohmann::json Santander(nlohmann::json mais)
{
    nlohmann::json c = {{"numero", "033"}, {"agencia", "1234"}, {"digitoAgencia", "5"}, {"conta", "56789"},
                        {"digitoConta", "3"}, {"codigoNoBanco", "1234567"}, {"codigoTransmissao", "123400001234567"},
                        {"carteira", "101"}, {"nossoNumero", 100}};
    if (!mais.is_null()) c.update(mais);
    return c;
}

// Santander, "Layout de Arquivo CNAB 240 – Cobrança" (file layout 040, lot layout 030). Worked
// from it: header 17 inscription type, 18-32 its number, 33-47 the transmission code, 48-72
// blanks, 103-132 the bank's name, 152-157 blanks, 164-166 "040"; lot header 14-16 "030", 19-33
// the number, 34-53 blanks, 54-68 the transmission code, 69-73 blanks; segment P 18-21 agency,
// 22 its digit, 23-31 account, 32 its digit, 33-41 collection account, 42 its digit, 43-44
// blanks, 45-57 nosso número and digit (the slip's 240 rule: module 11, 2 to 9 over the twelve:
// 000000000101 gives 6, 11 - 6 = 5), 58 type of collection (5 simple fast with registration =
// carteira 101; 4 without registration = 102), 59 "1" registered, 60 "1" traditional, 61-62
// blanks, 106 blank, 107-108 species (02 DM, 97 CH), 118 "3" no interest, 221 "0" not protested,
// 224 "2" not written off, 225 blank, 226-227 days "00", 228-229 currency "00", 230-240 blanks;
// segment Q 210-221 zeros (no booklet); lot trailer 18-23 its records, 24-240 blanks; file
// trailer 18-23 lots, 24-29 records, 30-240 blanks.
const std::vector<Linha> kSantander = {
    {"Santander CNAB 240 (040/030), carteira 101, CNPJ", Santander({}), kCnpj,
     {{'H', 1, 8, "03300000"}, {'H', 9, 16, Brancos(8)}, {'H', 17, 17, "2"}, {'H', 18, 32, "011222333000181"},
      {'H', 33, 47, "123400001234567"}, {'H', 48, 72, Brancos(25)}, {'H', 103, 132, Texto("BANCO SANTANDER", 30)},
      {'H', 143, 143, "1"}, {'H', 152, 157, Brancos(6)}, {'H', 164, 166, "040"}, {'H', 167, 240, Brancos(74)},
      {'L', 1, 17, "03300011R01  030 "}, {'L', 18, 33, "2011222333000181"}, {'L', 34, 53, Brancos(20)},
      {'L', 54, 68, "123400001234567"}, {'L', 69, 73, Brancos(5)}, {'L', 200, 240, Brancos(41)},
      {'P', 14, 17, "P 01"}, {'P', 18, 21, "1234"}, {'P', 22, 22, "5"}, {'P', 23, 32, "0000567893"},
      {'P', 33, 42, "0000567893"}, {'P', 43, 44, "  "}, {'P', 45, 57, "0000000001015"}, {'P', 58, 62, "511  "},
      {'P', 78, 100, "01032027" "000000000015075"}, {'P', 101, 106, "00000 "}, {'P', 107, 109, "02N"},
      {'P', 118, 118, "3"}, {'P', 221, 223, "000"},
      {'P', 224, 229, "2" "000" "00"},   // 224 "2" not written off; 225 "Reservado (uso Banco) N 001 Zero Fixo"
      {'P', 230, 240, Brancos(11)},
      {'Q', 210, 221, Zeros(12)}, {'Q', 222, 240, Brancos(19)},
      {'T', 18, 23, "000004"}, {'T', 24, 240, Brancos(217)},
      {'F', 18, 29, "000001000006"}, {'F', 30, 240, Brancos(211)}},
     true, "1234", "000056789", "1234567", "0000000001015"},
    {"Santander CNAB 240 (040/030), carteira 102, cheque, CPF",
     Santander({{"carteira", "102"}, {"especieDocumento", "CH - Cheque"}}), kCpf,
     {{'H', 17, 32, "1" "000012345678909"}, {'L', 18, 33, "1000012345678909"}, {'P', 45, 57, "0000000001015"},
      {'P', 58, 60, "411"}, {'P', 107, 108, "97"}},
     true, "1234", "000056789", "1234567", "0000000001015"},
    {"Santander CNAB 240, interest, fine and discount", Santander({}), kCnpj,
     {{'P', 118, 118, "1"},                                       // note 21: "1 = Valor por dia"
      {'P', 119, 126, "01032027"},                                // note 22: "Informar nesse campo a data do vencimento"
      {'P', 127, 141, "000000000000041"},
      {'P', 142, 165, "2" "28022027" "000000000000200"},          // note 23: "2 = Percentual ate a data informada"
      {'R', 42, 65, Brancos(24)},                                 // R 42-65 "Reservado (uso Banco) A 024 Brancos"
      {'R', 66, 66, "2"},                                         // "Código da multa ... 2- Percentual"
      {'R', 67, 74, "01032027"},                                  // note 33: "a incidência da multa, será após o dia informado"
      {'R', 75, 89, "000000000000200"}},
     true, "1234", "000056789", "1234567", "0000000001015", kEncargos, "1234.56"},
};

nlohmann::json Itau(nlohmann::json mais)
{
    nlohmann::json c = {{"numero", "341"}, {"agencia", "0057"}, {"conta", "12345"}, {"digitoConta", "8"},
                        {"carteira", "109"}, {"nossoNumero", 100}};
    if (!mais.is_null()) c.update(mais);
    return c;
}

// Itaú, "Cobrança – Layout de Arquivos CNAB 240" (file layout 040, lot layout 030). Worked from
// it: header 53 zero, 54-57 agency, 58 blank, 59-65 zeros, 66-70 account, 71 blank, 72 its check
// digit (DAC), 33-52 blanks, 103-132 "BANCO ITAU SA", 164-166 "040"; lot header 12-13 zeros,
// 14-16 "030", 54-73 the same block one position later; segment P 18 zero, 19-22 agency, 23
// blank, 24-30 zeros, 31-35 account, 36 blank, 37 DAC, 38-40 carteira, 41-48 nosso número, 49 its
// DAC (module 10 over agency, account, carteira and number: 0057 12345 109 00000101 gives 4; the
// carteira 112 over carteira and number alone: 112 00000101 gives 11, 10 - 1 = 9), 50-57 blanks,
// 58-62 zeros, 63-72 document, 73-77 blanks, 107-108 species (01 DM, 02 NP), 118 zero, 224-239
// zeros, 240 blank; segment Q 34-63 the payer's name (30), 64-73 blanks.
const std::vector<Linha> kItau = {
    {"Itaú CNAB 240 (040/030), carteira 109", Itau({}), kCnpj,
     {{'H', 18, 32, "211222333000181"}, {'H', 33, 52, Brancos(20)}, {'H', 53, 72, "00057 000000012345 8"},
      {'H', 103, 132, Texto("BANCO ITAU SA", 30)}, {'H', 164, 171, "04000000"},
      {'L', 9, 17, "R0100030 "}, {'L', 34, 53, Brancos(20)}, {'L', 54, 73, "00057 000000012345 8"},
      {'P', 18, 37, "00057 000000012345 8"}, {'P', 38, 57, "109000001014" + Brancos(8)}, {'P', 58, 62, "00000"},
      {'P', 73, 77, Brancos(5)}, {'P', 107, 109, "01N"}, {'P', 118, 118, "0"}, {'P', 224, 240, Zeros(16) + " "},
      {'Q', 34, 73, Texto("CLIENTE ACAO LTDA", 30) + Brancos(10)}},
     false, "00057", "000000012345", "", "109000001014"},
    {"Itaú CNAB 240 (040/030), carteira 109, account with a code in the bank", Itau({{"codigoNoBanco", "1234567"}}), kCnpj,
     {{'H', 33, 52, Brancos(20)}},
     false, "00057", "000000012345", "", "109000001014"},
    {"Itaú CNAB 240 (040/030), carteira 112, nota promissória",
     Itau({{"carteira", "112"}, {"especieDocumento", "NP - Nota Promissória"}}), kCnpj,
     {{'P', 38, 57, "112000001019" + Brancos(8)}, {'P', 107, 108, "02"}},
     false, "00057", "000000012345", "", "112000001019"},
    {"Itaú CNAB 240, interest, fine and discount", Itau({}), kCnpj,
     {{'H', 226, 228, "000"},                                     // header "ZEROS COMPLEMENTO DE REGISTRO 226 228 9(03)"
      {'P', 106, 106, "0"},                                       // P "DAC DÍGITO AUTO-CONFERÊNCIA AGÊNCIA COBRADORA 9(01)"
      {'P', 118, 118, "0"},                                       // P "ZEROS 118 118 9(01)"
      {'P', 119, 126, "02032027"},                                // note 12: "a data a partir da qual se deseja que os juros ... sejam cobrados"
      {'P', 127, 141, "000000000000041"},
      {'P', 142, 142, "0"},                                       // P "ZEROS 142 142 9(01)"
      {'P', 143, 150, "28022027"},
      {'P', 151, 165, "000000000002469"},                         // "VALOR DO 1º DESCONTO A SER CONCEDIDO": 2 % of 1.234,56
      {'R', 66, 89, "2" "02032027" "000000000000200"},            // note 31: "Data da Multa, data que passa incidir a cobrança"
      {'R', 200, 215, Zeros(16)},                                 // R 200-207 "CÓDIGOS DE OCORRÊNCIA DO PAGADOR 9(08)", 208-215 "ZEROS"
      {'R', 231, 231, "0"},                                       // R "ZEROS COMPLEMENTO DE REGISTRO 231 231 9(01)"
      {'T', 47, 115, Zeros(69)}},                                 // lot trailer 47-69 "COB.VINCULADA", 70-115 "ZEROS"
     false, "00057", "000000012345", "", "109000001014", kEncargos, "1234.56"},
};

nlohmann::json Caixa(nlohmann::json mais)
{
    nlohmann::json c = {{"numero", "104"}, {"agencia", "1234"}, {"conta", "56789"}, {"codigoNoBanco", "123456"},
                        {"carteira", "RG"}, {"nossoNumero", 100}};
    if (!mais.is_null()) c.update(mais);
    return c;
}

// Caixa, "Leiaute de Arquivo Eletrônico Padrão CNAB 240 – Cobrança Bancária CAIXA (SIGCB)" (the
// FEBRABAN positions, file 101, lot 060). Worked from it: lot header 12-13 zeros; segment P 24-29
// the beneficiary code, 38-40 zeros, 41-42 the modality (14 RG, 24 SR), 43-57 the fifteen digits,
// 58 the carteira's code (1 simple, whether RG or SR), 59 "1" registered, 60 "2" book-entry (its
// fixed value), 61 "2" the beneficiary issues, 62 "0" the beneficiary posts, 106 "0", 107-108
// species (02 DM, 04 DS), 224 "2" not written off nor returned, 225-227 "000", 228-229 "09".
const std::vector<Linha> kCaixa = {
    {"Caixa SIGCB CNAB 240, carteira RG", Caixa({}), kCnpj,
     {{'L', 12, 16, "00060"}, {'L', 34, 39, "123456"}, {'H', 59, 64, "123456"},
      {'P', 24, 40, "123456" "00000000" "000"}, {'P', 41, 57, "14000000000000101"}, {'P', 58, 62, "11220"},
      {'P', 106, 109, "002N"},
      {'P', 221, 223, "300"},                                     // C026 "'3' = Não Protestar"
      {'P', 224, 224, "1"},                                       // C026: with "3", "deverá ser preenchido o Código para Baixa / Devolução = '1'"
      {'P', 225, 227, "060"},                                     // C029 "Número de dias corridos após a data de vencimento"
      {'P', 228, 229, "09"},
      {'T', 47, 92, Zeros(46)},                                   // 08.5 to 11.5 "Preencher com zeros"
      {'T', 93, 123, Brancos(31)}},                               // 12.5 "Filler 93 123 X(031) Preencher com espaços"
     false, "01234", "123456000000", "", "00014000000000000101"},
    {"Caixa SIGCB CNAB 240, protested after 10 days", Caixa({}), kCnpj,
     {{'P', 221, 223, "110"},                                     // C026 "'1' = Protestar"
      {'P', 224, 227, "2000"}},                                   // C028 "O código 2 só será aceito se Código para Protesto for = 1"
     false, "01234", "123456000000", "", "00014000000000000101", nlohmann::json::object(), "150.75", 10},
    {"Caixa SIGCB CNAB 240, fine", Caixa({}), kCnpj,
     {{'R', 66, 89, "2" "02032027" "000000000000200"},
      {'R', 180, 229, Brancos(50)}},                              // 20.3R "Filler 180 229 X(050) Preencher com espaços"
     false, "01234", "123456000000", "", "00014000000000000101", kEncargos, "1234.56"},
    {"Caixa SIGCB CNAB 240, carteira SR, duplicata de serviço",
     Caixa({{"carteira", "SR"}, {"especieDocumento", "DS - Duplicata de Serviço"}}), kCnpj,
     {{'P', 41, 57, "24000000000000101"}, {'P', 58, 62, "11220"}, {'P', 107, 108, "04"}},
     false, "01234", "123456000000", "", "00024000000000000101"},
};

// The other banks keep FEBRABAN's positions with their own species and carteira codes in segment
// P 58 and 107-108:
// - Banco do Brasil, "Leiaute de Arquivo – Padrão CNAB 240 – Cobrança" (its note on the carteira's
//   code): 7 for carteira 17 (direct special), 4 for the discounted 51, 1 for the simple 11;
//   species FEBRABAN's (DM 02).
// - Bradesco, "Layout CNAB 240 – Cobrança Bradesco": carteira code 1 (simple) for carteira 09.
// - Sicredi, "Manual CNAB 240 Sicredi": species 03 (duplicata mercantil by indication; it has no
//   02), 05 for the service one.
// - Sicoob, "Layout CNAB 240 Sicoob": carteira 1 is code 1, species 02.
const std::vector<Linha> kOutros = {
    {"Banco do Brasil CNAB 240, carteira 17/019", {{"numero", "001"}, {"convenio", "1234567"}, {"carteira", "17/019"},
                                                   {"agencia", "1234"}, {"conta", "56789"}, {"nossoNumero", 100}},
     kCnpj, {{'P', 58, 62, "71122"}, {'P', 107, 108, "02"}},
     false, "01234", "000000056789", "1234567", "12345670000000101"},
    {"Banco do Brasil CNAB 240, carteira 51", {{"numero", "001"}, {"convenio", "123456"}, {"carteira", "51"},
                                              {"agencia", "1234"}, {"conta", "56789"}, {"nossoNumero", 99998}},
     kCnpj, {{'P', 58, 58, "4"}, {'P', 107, 108, "02"}},
     false, "01234", "000000056789", "123456", "123456999995"},
    {"Banco do Brasil CNAB 240, carteira 11", {{"numero", "001"}, {"convenio", "123456"}, {"carteira", "11"},
                                              {"agencia", "1234"}, {"conta", "56789"}, {"nossoNumero", 100}},
     kCnpj, {{'P', 58, 58, "1"}},
     false, "01234", "000000056789", "123456", "123456001013"},
};

nlohmann::json Sicoob(nlohmann::json mais)
{
    nlohmann::json c = {{"numero", "756"}, {"codigoNoBanco", "123456"}, {"carteira", "1/01"}, {"agencia", "3069"},
                        {"conta", "56789"}, {"nossoNumero", 100}};
    if (!mais.is_null()) c.update(mais);
    return c;
}

// Sicoob, its sheet "05.Remessa - Opção CNAB240" (SICOOB_240_remessa.txt), FEBRABAN's positions:
// carteira 1 is code 1, species 02; the fixed values by the sheet's own rows.
const std::vector<Linha> kSicoob = {
    {"Sicoob CNAB 240, carteira 1/01", Sicoob({}), kCnpj,
     {{'H', 33, 52, Brancos(20)},                                 // 07.0 "Código do Convênio no Sicoob: Preencher com espaços em branco"
      {'H', 72, 72, "0"},                                         // 12.0 "Dígito Verificador da Ag/Conta: Preencher com zeros"
      {'H', 164, 166, "081"},                                     // 20.0 "No da Versão do Layout do Arquivo: "081""
      {'H', 167, 171, "00000"},                                   // 21.0 "Densidade de Gravação do Arquivo: "00000""
      {'L', 14, 16, "040"},                                       // 07.1 "Nº da Versão do Layout do Lote: "040""
      {'L', 34, 53, Brancos(20)},                                 // 11.1 "Código do Convênio no Banco: Preencher com espaços em branco"
      {'P', 58, 58, "1"},
      {'P', 59, 59, "0"},                                         // 15.3P "Forma de Cadastr. do Título no Banco: "0""
      {'P', 60, 60, " "},                                         // 16.3P "Tipo de Documento: Preencher com espaços em branco"
      {'P', 106, 106, " "},                                       // 23.3P "Dígito Verificador da Agência: Preencher com espaços em branco"
      {'P', 107, 108, "02"},
      {'P', 118, 118, "0"},                                       // 27.3P "'0' = Isento"
      {'P', 119, 126, Zeros(8)},
      {'P', 221, 223, "300"},                                     // 36.3P "'3' = Não Protestar"
      {'P', 224, 224, "0"},                                       // 38.3P "Código para Baixa/Devolução: "0""
      {'P', 225, 227, Brancos(3)},                                // 39.3P "Preencher com espaços em branco"
      {'P', 228, 229, "09"}},                                     // 40.3P "'09' = Real"
     false, "03069", "000000056789", "", "000000010101014"},
    {"Sicoob CNAB 240, interest, fine and discount", Sicoob({}), kCnpj,
     {{'P', 118, 118, "1"},                                       // 27.3P "'1' = Valor por Dia"
      {'P', 119, 126, "01032027"},                                // 28.3P "preencher com a Data de Vencimento do Título"
      {'P', 142, 165, "2" "28022027" "000000000000200"},          // 30.3P "'2' = Percentual Até a Data Informada"
      {'R', 66, 66, "2"},
      {'R', 67, 74, "01032027"},                                  // 15.3R "Data da Multa: preencher com a Data de Vencimento do Título"
      {'R', 231, 231, "0"},                                       // 28.3R "Aviso para Débito Automático: "0""
      {'T', 47, 115, Zeros(69)},                                  // 08.5 to 13.5, the other portfolios' totals, "Num"
      {'T', 116, 123, Brancos(8)}},                               // 14.5 "N. do Aviso ... Preencher com espaços em branco"
     false, "03069", "000000056789", "", "000000010101014", kEncargos, "1234.56"},
};

nlohmann::json Sicredi(nlohmann::json mais)
{
    nlohmann::json c = {{"numero", "748"}, {"codigoNoBanco", "12345"}, {"carteira", "1"}, {"agencia", "0710"},
                        {"digitoAgencia", "05"}, {"conta", "56789"}, {"nossoNumero", 100}};
    if (!mais.is_null()) c.update(mais);
    return c;
}

// Sicredi, "Manual CNAB 240 Sicredi" (SICREDI_240_posicoes_ago2019.txt): species 03 (duplicata
// mercantil by indication; it has no 02), 05 for the service one.
const std::vector<Linha> kSicredi = {
    {"Sicredi CNAB 240, duplicata mercantil", Sicredi({}), kCnpj,
     {{'H', 33, 52, Brancos(20)},                                 // 07.0 "Código do convênio no banco ... Brancos"
      {'H', 58, 58, " "},                                         // "DV Dígito verificador da agência 58 58 ... Brancos"
      {'H', 164, 166, "081"},                                     // 20.0 "Nº da versão do leiaute do arquivo ... “081”"
      {'H', 167, 171, "01600"},                                   // 21.0 "Densidade de gravação do arquivo ... “01600”"
      {'L', 14, 16, "040"},                                       // 07.1 "Nº da versão do leiaute do lote ... '040'"
      {'L', 34, 53, Brancos(20)},                                 // "(G007) O Sicredi atualmente não utiliza este campo"
      {'L', 59, 59, " "},                                         // "Dígito verificador da agência 59 59 ... Brancos"
      {'P', 23, 23, " "},                                         // 09.3P "Dígito verificador da agência 23 23 ... Brancos"
      {'P', 58, 58, "1"},
      {'P', 107, 108, "03"},
      {'P', 224, 224, "1"},                                       // 38.3P "Utilizar sempre domínio ‘1’ para esse campo"
      {'P', 225, 227, "060"}},                                    // 39.3P "Utilizar sempre, nesse campo, 60 dias"
     false, "00710", "000000056789", "", "272001017"},
    {"Sicredi CNAB 240, duplicata de serviço", Sicredi({{"especieDocumento", "DS"}}), kCnpj,
     {{'P', 107, 108, "05"}},
     false, "00710", "000000056789", "", "272001017"},
};

// Bradesco, "Layout CNAB 240 – Cobrança Bradesco" (BRADESCO_240_posicoes.txt): carteira code 1
// (simple) for carteira 09; Banrisul and BTG on FEBRABAN's positions with their own codes.
const std::vector<Linha> kBradesco = {
    {"Bradesco CNAB 240, carteira 09", {{"numero", "237"}, {"carteira", "09"}, {"agencia", "1234"}, {"conta", "56789"},
                                       {"nossoNumero", 100}},
     kCnpj,
     {{'P', 58, 58, "1"}, {'P', 107, 108, "02"},
      {'P', 224, 227, "1060"}},                                   // C028 "'2' = Não Baixar / Não Devolver (NÃO TRATADO PELO BANCO)"
     false, "01234", "000000056789", "", "00900000000000001018"},
    {"Bradesco CNAB 240, protested after 70 days", {{"numero", "237"}, {"carteira", "09"}, {"agencia", "1234"},
                                                   {"conta", "56789"}, {"nossoNumero", 100}},
     kCnpj,
     {{'P', 221, 223, "170"},
      {'P', 224, 227, "1070"}},                                   // "o prazo para baixa / devolução não poderá ser menor que o prazo para protesto"
     false, "01234", "000000056789", "", "00900000000000001018", nlohmann::json::object(), "150.75", 70},
    {"Banrisul CNAB 240", {{"numero", "041"}, {"carteira", "1"}, {"agencia", "1102"}, {"conta", "56789"},
                           {"codigoNoBanco", "12345"}, {"nossoNumero", 100}},
     kCnpj,
     {{'H', 164, 166, "040"},                                     // 20.0 "Nº da versão do leiaute 164 166 ... 040"
      {'L', 14, 16, "020"},                                       // 07.1 "Leiaute do Lote ... 020"
      {'P', 224, 227, "1060"}},                                   // 38.3P "1 – Baixar/devolver 2 – Reservado"
     false, "", "", "", nullptr},
    {"BTG CNAB 240", {{"numero", "208"}, {"carteira", "1"}, {"agencia", "0001"}, {"conta", "56789"},
                      {"codigoNoBanco", "1234567"}, {"nossoNumero", 100}},
     kCnpj,
     {{'P', 224, 227, "2000"}},                                   // FEBRABAN C028 "'2' = Não Baixar / Não Devolver"
     false, "", "", "", nullptr},
};

} // namespace

TEST_F(LayoutsBancos, EachBanksRemittanceAsItsManualPlacesItAndItsPaidReturnSettles)
{
    for (const auto* tabela : {&kSantander, &kItau, &kCaixa, &kSicoob, &kSicredi, &kBradesco, &kOutros}) {
        for (const Linha& c : *tabela) {
            SCOPED_TRACE(c.nome);
            nlohmann::json dados = {{"convenio", ""}, {"codigoNoBanco", ""}, {"codigoTransmissao", ""},
                                    {"digitoAgencia", ""}, {"digitoConta", ""}, {"especieDocumento", ""},
                                    {"subcarteira", ""}, {"layoutBoleto", "1"}, {"jurosMes", 0}, {"multa", 0},
                                    {"descontoMes", 0}, {"diasJuros", 0}, {"diasDesconto", 0}, {"tipoDesconto", 0}};
            dados.update(c.conta);
            dados.update(c.encargos);
            MudarConta(dados);
            MudarMinhaEmpresa({{"cnpjCpf", c.documento}});
            const std::int32_t p = parcela(c.valor);
            servidor->records().update(autor, *qv::server::findTable("registro"), p, {{"dataCadastro", "2027-01-15T00:00:00.000"}});
            ASSERT_TRUE(dm.GerarBoletoFSC(p, false, 0, qv::encodeDate(2027, 3, 1))) << testing::PrintToString(textos());
            ASSERT_TRUE(dm.Buscar("registroref=" + std::to_string(p)));
            const std::string titulo = dm.Tabela().field("referencia").asString();
            if (c.protesto > 0)
                servidor->records().update(autor, *qv::server::findTable("boleto"), std::stoll(titulo),
                                           {{"diasProtesto", c.protesto}});

            gravador->Limpar();
            ASSERT_TRUE(dm.GerarRemessaBoletoFSC({titulo})) << testing::PrintToString(textos());
            const std::string arquivo = qv::readWholeFile(remessa);
            std::vector<std::string> linhas;
            for (std::size_t i = 0; i + 240 <= arquivo.size(); i += 242) {
                ASSERT_EQ(arquivo.substr(i + 240, 2), "\r\n");
                linhas.push_back(arquivo.substr(i, 240));
            }
            // header, lot header, P, Q (and R for a fine), lot trailer, file trailer
            ASSERT_EQ(linhas.size(), c.encargos.value("multa", 0) > 0 ? 7u : 6u);
            auto linhaDo = [&](char r) -> const std::string* {
                switch (r) {
                case 'H': return &linhas[0];
                case 'L': return &linhas[1];
                case 'T': return &linhas[linhas.size() - 2];
                case 'F': return &linhas[linhas.size() - 1];
                }
                for (std::size_t i = 2; i + 2 < linhas.size(); ++i)
                    if (linhas[i][13] == r) return &linhas[i];
                return nullptr;
            };
            for (const Posicao& f : c.campos) {
                const std::string* l = linhaDo(f.registro);
                ASSERT_NE(l, nullptr) << "registro " << f.registro;
                EXPECT_EQ(Campo(*l, f.de, f.ate), f.esperado)
                    << "registro " << f.registro << ", posições " << f.de << "-" << f.ate;
            }
            if (!c.nossoRetorno)
                continue;
            EXPECT_EQ(Campo(linhas[2], 14, 14), "P");
            EXPECT_EQ(Campo(linhas[3], 14, 14), "Q");

            // The bank's return of that title paid, in its own positions.
            cnab_teste::Arquivo ret;
            ret.banco = c.conta["numero"].get<std::string>();
            ret.agencia = c.agenciaRetorno;
            ret.conta = c.contaRetorno;
            ret.convenio = c.codigoRetorno;
            const std::int64_t centavos = Currency::parse(c.valor).raw() / 100;
            cnab_teste::Titulo pago = cnab_teste::TituloPago("06", c.nossoRetorno, centavos);
            pago.vencimento = "01032027";
            pago.tarifaCentavos = 250;
            ret.titulos = {pago};
            const auto retorno = lugares.root() / "retorno.ret";
            qv::writeFileAtomically(retorno, cnab_teste::Texto(c.retornoSantander ? cnab_teste::LinhasSantander(ret)
                                                                                  : cnab_teste::Linhas(ret)));
            ASSERT_TRUE(dm.CarregarRetornoBoletoFSC(retorno.string(), static_cast<std::int32_t>(conta), 0, 0))
                << testing::PrintToString(textos());
            qv::MemTable& t = dm.TabelaRetorno();
            ASSERT_EQ(t.recordCount(), 1);
            t.first();
            EXPECT_EQ(t.field("status").asString(), "Boleto a executar");
            EXPECT_EQ(t.field("registro_Ref").asInteger(), p);
            EXPECT_EQ(t.field("valorOriginal").asCurrency(), Currency::parse(c.valor));
            EXPECT_EQ(t.field("taxa").asCurrency(), Currency::parse("2.50"));
            ASSERT_TRUE(dm.ExecutarRetornoBoletoFSC(p, qv::encodeDate(2027, 3, 1), Currency(), Currency(),
                                                    Currency::parse(c.valor)));
            EXPECT_EQ(registro(p)["executado"], "Sim");
        }
    }
}

// A company CNPJ that fails its check digit stops the slip and the remittance of the same account
// in the same words, naming the company's CNPJ and where to correct it (at the banks whose slip
// rules check it).
TEST_F(LayoutsBancos, ACompanyCnpjThatFailsItsCheckStopsTheSlipAndTheFileInTheSameWords)
{
    const std::string motivo = "CNPJ da empresa 11.222.333/0001-00 (beneficiário dos boletos): CNPJ inválido. "
                               "Corrija-o no cadastro Minha Empresa.";
    MudarConta(Santander({}));
    MudarMinhaEmpresa({{"cnpjCpf", "11.222.333/0001-00"}});
    const std::int32_t p = parcela("150.75");
    ASSERT_TRUE(dm.GerarBoletoFSC(p, false, 0, qv::encodeDate(2027, 3, 1))) << testing::PrintToString(textos());
    EXPECT_FALSE(dm.GerarPDFBoletoFSCNovo(std::to_string(p), false));
    EXPECT_EQ(dm.MotivoFalhaPDF, motivo);
    ASSERT_TRUE(dm.Buscar("registroref=" + std::to_string(p)));
    gravador->Limpar();
    EXPECT_FALSE(dm.GerarRemessaBoletoFSC({dm.Tabela().field("referencia").asString()}));
    ASSERT_FALSE(textos().empty());
    EXPECT_NE(textos().back().find(motivo), std::string::npos) << testing::PrintToString(textos());
}

// An Itaú 240 return read by Itaú's own table of movements: its 17 is a refused change, listed with
// its motive from Itaú's table 2 and not offered to settle, its 08 (paid at the notary's) and 10 (written off because paid) are, and its
// 32 (written off because protested) cancels the title in the system.
TEST_F(LayoutsBancos, AnItauReturnIsReadByItausOwnMovementCodes)
{
    nlohmann::json dados = {{"convenio", ""}, {"codigoNoBanco", ""}, {"codigoTransmissao", ""}, {"digitoAgencia", ""},
                            {"especieDocumento", ""}, {"subcarteira", ""}, {"layoutBoleto", "1"}};
    dados.update(Itau({}));
    MudarConta(dados);
    MudarMinhaEmpresa({{"cnpjCpf", kCnpj}});
    const std::int32_t p = parcela("150.75");
    ASSERT_TRUE(dm.GerarBoletoFSC(p, false, 0, qv::encodeDate(2027, 3, 1))) << testing::PrintToString(textos());
    cnab_teste::Arquivo ret;
    ret.banco = "341";
    ret.agencia = "00057";
    ret.conta = "000000012345";
    ret.convenio = "";
    for (const char* movimento : {"17", "08", "10", "32"}) {
        cnab_teste::Titulo t = cnab_teste::TituloPago(movimento, "109000001014", 15075);
        t.vencimento = "01032027";
        if (std::string(movimento) == "17") t.motivos = "13";   // note 23, TABELA 2: "13 SEU NÚMERO COM O MESMO CONTEÚDO"
        ret.titulos.push_back(t);
    }
    const auto retorno = lugares.root() / "retorno.ret";
    qv::writeFileAtomically(retorno, cnab_teste::Texto(cnab_teste::Linhas(ret)));
    ASSERT_TRUE(dm.CarregarRetornoBoletoFSC(retorno.string(), static_cast<std::int32_t>(conta), 0, 0))
        << testing::PrintToString(textos());
    qv::MemTable& t = dm.TabelaRetorno();
    std::vector<std::string> status;
    for (t.first(); !t.eof(); t.next()) {
        EXPECT_EQ(t.field("registro_Ref").asInteger(), p);
        status.push_back(t.field("status").asString());
    }
    EXPECT_EQ(status, (std::vector<std::string>{"Rejeitado pelo banco (ocorrência 17): 13 SEU NÚMERO COM O MESMO CONTEÚDO. "
                                                "Corrija o boleto e envie-o em nova remessa.",
                                                "Boleto a executar", "Boleto a executar", "Boleto cancelado"}));
}
