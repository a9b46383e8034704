// The 240-position return reader (a good file read exactly, a table of files it refuses naming
// the line and field) and the remittance writer's refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "atomic_file.h"
#include "cnab_fixture.h"
#include "cnab_remittance.h"
#include "cnab_return.h"

using namespace qv::server;
using namespace cnab_teste;

namespace {

Arquivo Exemplo()
{
    Arquivo a;
    Titulo pago;
    pago.nossoNumero = "00000000000000000101";
    pago.valorCentavos = 15075;
    pago.pagoCentavos = 15325;
    pago.jurosCentavos = 250;
    pago.tarifaCentavos = 190;
    Titulo baixado;
    baixado.movimento = "09";
    baixado.nossoNumero = "102";
    baixado.valorCentavos = 8000;
    baixado.pagamento = "00000000";
    a.titulos = {pago, baixado};
    return a;
}

const CnabAccount kConta{"001", "1234", "56789", "1234567"};

// A sample file of the tests' data folder, whole.
bool Amostra(const std::string& nome, std::string& texto)
{
    std::ifstream f(std::string(QUORVEL_TEST_DATA) + nome, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    texto = s.str();
    return static_cast<bool>(f);
}

} // namespace

TEST(RetornoCnab240, AGoodFileIsReadExactly)
{
    auto titulos = readCnab240Return(Texto(Linhas(Exemplo())), kConta);
    ASSERT_EQ(titulos.size(), 2u);
    EXPECT_EQ(titulos[0].line, 3);
    EXPECT_EQ(titulos[0].ourNumber, "101");
    EXPECT_EQ(titulos[0].movement, "06");
    EXPECT_TRUE(cnabLiquidation("001", titulos[0].movement));
    EXPECT_EQ(titulos[0].value, Currency::parse("150.75"));
    // The amount credited (U 93-107), not the gross paid (U 78-92): credited + fee = paid.
    EXPECT_EQ(titulos[0].paid, Currency::parse("151.35"));
    EXPECT_EQ(titulos[0].interest, Currency::parse("2.50"));
    EXPECT_EQ(titulos[0].fee, Currency::parse("1.90"));
    EXPECT_EQ(titulos[0].dueDate, "2027-02-10");
    EXPECT_EQ(titulos[0].paymentDate, "2027-02-09");
    EXPECT_TRUE(cnabWriteOff("001", titulos[1].movement));
    EXPECT_EQ(titulos[1].paymentDate, "");
    // Totals the bank left at zero are not compared; LF-only line ends read the same.
    Arquivo semTotais = Exemplo();
    semTotais.totaisNoTrailer = false;
    std::string lf;
    for (const auto& l : Linhas(semTotais)) lf += l + "\n";
    EXPECT_EQ(readCnab240Return(lf, kConta).size(), 2u);
}

// What a bank writes beside a title is read as it writes it: letter movement codes (Banrisul's
// "AC", an unknown "ZX" the title's, not the file's fault), the motives of a rejection (T 214-223,
// Santander's 209-218), the credit's date (U 146-153, blank on a rejection) and the optional
// segment Y after a title, which settles nothing.
TEST(RetornoCnab240, LetterCodesMotivesCreditDatesAndSegmentYAreRead)
{
    Arquivo a;
    a.banco = "041";
    a.convenio = "12345";
    Titulo pago = TituloPago("06", "101", 15075);
    pago.credito = "11022027";
    pago.segmentoY = true;
    Titulo cartorio = TituloPago("AC", "102", 8000);
    cartorio.motivos = "97";
    Titulo rejeitado = TituloPago("03", "103", 5000);
    rejeitado.motivos = "0816";
    rejeitado.credito = "        ";
    Titulo estranho = TituloPago("ZX", "104", 100);
    estranho.segmentoY = true;
    a.titulos = {pago, cartorio, rejeitado, estranho};
    const CnabAccount banrisul{"041", "1234", "56789", "12345"};
    std::vector<CnabTitle> lidos;
    ASSERT_NO_THROW(lidos = readCnab240Return(Texto(Linhas(a)), banrisul));
    ASSERT_EQ(lidos.size(), 4u);
    EXPECT_EQ(lidos[0].creditDate, "2027-02-11");
    EXPECT_EQ(lidos[0].paymentDate, "2027-02-09");
    EXPECT_EQ(lidos[0].motives, "");
    EXPECT_EQ(lidos[1].movement, "AC");
    EXPECT_EQ(cnab240Movement("041", "AC"), CnabMovement::Information);
    EXPECT_EQ(lidos[1].motives, "97");
    EXPECT_EQ(lidos[2].line, 8);   // after the first title's T, U and Y and the second's T and U
    EXPECT_EQ(lidos[2].motives, "0816");
    EXPECT_EQ(lidos[2].creditDate, "");
    EXPECT_EQ(cnab240Movement("041", lidos[2].movement), CnabMovement::Rejection);
    EXPECT_EQ(lidos[3].movement, "ZX");
    EXPECT_EQ(cnab240Movement("041", "ZX"), CnabMovement::Unknown);

    // Santander's motives at 209-218, its segment Y ("SEGMENTO Y … OPCIONAL RETORNO").
    Arquivo s;
    s.banco = "033";
    s.agencia = "1234";
    s.conta = "000056789";
    s.convenio = "1234567";
    Titulo recusado = TituloPago("03", "1015", 15075);
    recusado.motivos = "08A4";
    recusado.segmentoY = true;
    s.titulos = {recusado, TituloPago("06", "1023", 100)};
    ASSERT_NO_THROW(lidos = readCnab240Return(Texto(LinhasSantander(s)), {"033", "1234", "56789", "1234567"}));
    ASSERT_EQ(lidos.size(), 2u);
    EXPECT_EQ(lidos[0].motives, "08A4");
    EXPECT_EQ(lidos[1].ourNumber, "1023");

    // Segment Y only after a title's U; a movement code of other characters is refused.
    auto linhas = Linhas(a);
    std::swap(linhas[3], linhas[4]);   // the first title's Y before its U
    try {
        readCnab240Return(Texto(linhas), banrisul);
        ADD_FAILURE() << "segment Y between T and U accepted";
    } catch (const CnabError& e) {
        EXPECT_NE(std::string(e.what()).find("Linha 4, campo segmento: segmento Y entre o T e o U do título"), std::string::npos)
            << e.what();
    }
    linhas = Linhas(a);
    Por(linhas[2], 16, "a1");
    try {
        readCnab240Return(Texto(linhas), banrisul);
        ADD_FAILURE() << "lower-case code accepted";
    } catch (const CnabError& e) {
        EXPECT_NE(std::string(e.what()).find("Linha 3, campo código de movimento: não é um código (\"a1\")"), std::string::npos)
            << e.what();
    }
}

TEST(RetornoCnab240, CreditedAmountIsNetOfTheFee)
{
    // Gross paid, fee, credited: the reader hands over what the bank credited, whatever the other
    // fields hold, and the fee beside it adds back up to what the payer paid.
    struct Caso {
        std::int64_t pago, tarifa, creditado;
    } casos[] = {{15325, 190, 15135}, {8000, 0, 8000}, {1000, 250, 750}};
    for (const auto& c : casos) {
        Arquivo a;
        Titulo t = TituloPago("06", "101", c.pago);
        t.tarifaCentavos = c.tarifa;
        a.titulos = {t};
        auto linhas = Linhas(a);
        ASSERT_EQ(linhas[3].substr(92, 15), Num(c.creditado, 15));   // U 93-107 as the bank writes it
        const auto lidos = readCnab240Return(Texto(linhas), kConta);
        ASSERT_EQ(lidos.size(), 1u);
        EXPECT_EQ(lidos[0].paid.raw(), c.creditado * 100) << c.pago;
        EXPECT_EQ((lidos[0].paid + lidos[0].fee).raw(), c.pago * 100) << c.pago;
    }
}

TEST(RetornoCnab240, ADetailWithoutATitleIsKeptAndTheRestIsRead)
{
    // A tariff debit (movement 28) with a blank or zero nosso número between two liquidations.
    for (const char* semTitulo : {"                    ", "00000000000000000000"}) {
        Arquivo a = Exemplo();
        Titulo tarifa;
        tarifa.movimento = "28";
        tarifa.nossoNumero = semTitulo;
        tarifa.tarifaCentavos = 350;
        tarifa.pagamento = "10022027";
        a.titulos.insert(a.titulos.begin() + 1, tarifa);
        const auto lidos = readCnab240Return(Texto(Linhas(a)), kConta);
        ASSERT_EQ(lidos.size(), 3u);
        EXPECT_EQ(lidos[0].ourNumber, "101");
        EXPECT_EQ(lidos[1].ourNumber, "");
        EXPECT_EQ(lidos[1].movement, "28");
        EXPECT_EQ(lidos[1].fee, Currency::parse("3.50"));
        EXPECT_EQ(lidos[2].ourNumber, "102");
    }
}

// Each bank's codes as its own table of return movements reads them (the 240 layout unless the
// row says 400), so that a code that pays at one bank and is a refusal at another is taken as the
// bank of the file means it.
TEST(RetornoCnab, MovementsByEachBanksOwnTable)
{
    using K = CnabMovement;
    struct Caso {
        const char* banco;
        bool leiaute400;
        const char* codigo;
        K tipo;
        const char* nota;   // the bank's wording
    } casos[] = {
        // FEBRABAN's (its note C044), the table of Sicoob and BTG.
        {"756", false, "17", K::Liquidation, "Liquidação Após Baixa ou Liquidação Título Não Registrado"},
        {"208", false, "02", K::Information, "Entrada Confirmada"},
        {"756", false, "03", K::Rejection, "'03' = Entrada Rejeitada"},
        {"756", false, "26", K::Rejection, "'26' = Instrução Rejeitada"},
        {"208", false, "30", K::Rejection, "'30' = Alteração de Dados Rejeitada"},
        {"756", false, "44", K::Reversal, "‘44’ = Título pago com cheque devolvido"},
        {"756", false, "10", K::Unknown, "(not in the table)"},
        {"756", false, "AA", K::Unknown, "(Banrisul's, not FEBRABAN's)"},
        // Santander's own (its note 41).
        {"033", false, "06", K::Liquidation, "06 Liquidação"},
        {"033", false, "28", K::Information, "28 debito de tarifas/custas"},
        {"033", false, "03", K::Rejection, "03 Entrada rejeitada"},
        {"033", false, "32", K::Rejection, "32 Código de IOF inválido"},
        {"033", false, "91", K::Information, "91 Confirmação de Alteração do Valor Mínimo ou Percentual Mínimo"},
        {"033", false, "92", K::Information, "92 Confirmação de Alteração do Valor Máximo ou Percentual Máximo"},
        {"033", false, "93", K::Information, "93 Baixa Operacional"},
        {"033", false, "94", K::Information, "94 Cancelamento de Baixa Operacional"},
        {"033", false, "A4", K::Information, "A4 Pagador DDA"},
        {"033", false, "44", K::Unknown, "(not in its note)"},
        {"033", false, "00", K::Unknown, "(not in the table)"},
        {"033", false, "6", K::Unknown, "(one digit)"},
        // Sicredi's own (its note C044).
        {"748", false, "09", K::WriteOff, "'09' = Baixa"},
        {"748", false, "36", K::Rejection, "'36' = Baixa rejeitada"},
        {"748", false, "78", K::Information, "‘78’ = Confirmação de recebimento de pedido de negativação"},
        {"748", false, "80", K::Information, "‘80’ = Confirmação de entrada de negativação"},
        {"748", false, "81", K::Rejection, "‘81’ = Entrada de negativação rejeitada"},
        {"748", false, "83", K::Rejection, "‘83’ = Exclusão de Negativação rejeitada"},
        {"748", false, "84", K::Information, "‘84’ = Exclusão de negativação por outros motivos"},
        {"748", false, "85", K::Information, "‘85’ = Ocorrência informacional por outros motivos"},
        {"748", false, "44", K::Unknown, "(not in its table)"},
        // Banrisul's own (07.3T), with its letter codes.
        {"041", false, "25", K::WriteOff, "25 – Protestado e baixado"},
        {"041", false, "30", K::Rejection, "30 – Alteração de Dados rejeitado"},
        {"041", false, "AA", K::Information, "AA – Devolução, Liquidado Anteriormente (CCB)"},
        {"041", false, "AB", K::Information, "AB – Cobrança a Creditar (em trânsito)"},
        {"041", false, "AC", K::Information, "AC – Situação do Título – Cartório"},
        {"041", false, "AD", K::Unknown, "(not in its table)"},
        // Itaú's own (its note 22).
        {"341", false, "06", K::Liquidation, "LIQUIDAÇÃO NORMAL"},
        {"341", false, "08", K::Liquidation, "LIQUIDAÇÃO EM CARTÓRIO"},
        {"341", false, "10", K::Liquidation, "BAIXA POR TER SIDO LIQUIDADO"},
        {"341", false, "17", K::Rejection, "ALTERAÇÃO/EXCLUSÃO DE DADOS REJEITADA"},
        {"341", false, "03", K::Rejection, "ENTRADA REJEITADA (NOTA 23 - TABELA 1)"},
        {"341", false, "15", K::Rejection, "BAIXAS REJEITADAS (NOTA 23 - TABELA 4)"},
        {"341", false, "60", K::Rejection, "ENTRADA REJEITADA CARNÊ"},
        {"341", false, "05", K::WriteOff, "ALTERAÇÃO DE DADOS – BAIXA"},
        {"341", false, "09", K::WriteOff, "BAIXA SIMPLES"},
        {"341", false, "32", K::WriteOff, "BAIXA POR TER SIDO PROTESTADO"},
        {"341", false, "25", K::Information, "ALEGAÇÕES DO PAGADOR"},
        {"341", false, "94", K::Information, "CONFIRMA RECEBIMENTO DE INSTRUÇÃO DE NÃO NEGATIVAR"},
        {"341", false, "07", K::Unknown, "(not in the table)"},
        // Banco do Brasil's list (segment T 16-17).
        {"001", false, "06", K::Liquidation, "Liquidação"},
        {"001", false, "17", K::Liquidation, "Liquidação Após Baixa"},
        {"001", false, "25", K::WriteOff, "Protestado e Baixado"},
        {"001", false, "50", K::Information, "Título pago com cheque pendente de compensação"},
        {"001", false, "03", K::Rejection, "03 – Entrada Rejeitada"},
        {"001", false, "44", K::Reversal, "44 – Título pago com cheque devolvido"},
        {"001", false, "46", K::Unknown, "(not in its list)"},
        // Caixa's (its note C044): no 17, 46 an on-line liquidation.
        {"104", false, "46", K::Liquidation, "Liquidação On-line"},
        {"104", false, "47", K::Reversal, "Estorno de Liquidação On-line"},
        {"104", false, "44", K::Reversal, "Estorno de Baixa / Liquidação"},
        {"104", false, "39", K::Rejection, "Manutenção de Pagador Rejeitada"},
        {"104", false, "26", K::Rejection, "Instrução Rejeitada"},
        {"104", false, "17", K::Unknown, "(not in its table)"},
        {"104", false, "09", K::WriteOff, "Baixa"},
        // Bradesco's 240 (its note C044).
        {"237", false, "17", K::Liquidation, "Liquidação Após Baixa"},
        {"237", false, "73", K::Information, "Confirmação recebimento pedido de negativação"},
        {"237", false, "25", K::WriteOff, "Protestado e Baixado"},
        {"237", false, "26", K::Rejection, "'26' = Instrução Rejeitada (utilizar serviço Negativação)"},
        {"237", false, "44", K::Reversal, "„44‟ = Título pago com cheque devolvido"},
        // Itaú's 400.
        {"341", true, "06", K::Liquidation, ""}, {"341", true, "07", K::Liquidation, ""}, {"341", true, "08", K::Liquidation, ""},
        {"341", true, "10", K::Liquidation, ""}, {"341", true, "59", K::Liquidation, ""}, {"341", true, "05", K::WriteOff, ""},
        {"341", true, "09", K::WriteOff, ""},    {"341", true, "32", K::WriteOff, ""},    {"341", true, "47", K::WriteOff, ""},
        {"341", true, "72", K::WriteOff, ""},    {"341", true, "02", K::Information, ""}, {"341", true, "28", K::Information, ""},
        {"341", true, "93", K::Information, ""}, {"341", true, "58", K::Unknown, ""},     {"341", true, "99", K::Unknown, ""},
        {"341", true, "03", K::Rejection, "ENTRADA REJEITADA (NOTA 20 - TABELA 1)"},
        {"341", true, "16", K::Rejection, "INSTRUÇÕES REJEITADAS (NOTA 20 - TABELA 3)"},
        {"341", true, "69", K::Reversal, "CHEQUE DEVOLVIDO"},
        // Bradesco's 400.
        {"237", true, "06", K::Liquidation, ""}, {"237", true, "15", K::Liquidation, ""}, {"237", true, "17", K::Liquidation, ""},
        {"237", true, "09", K::WriteOff, ""},    {"237", true, "10", K::WriteOff, ""},    {"237", true, "16", K::Information, ""},
        {"237", true, "28", K::Information, ""}, {"237", true, "59", K::Unknown, ""},
        {"237", true, "03", K::Rejection, "03..Entrada Rejeitada"},
        {"237", true, "24", K::Rejection, "24..Entrada rejeitada por CEP Irregular"},
        {"237", true, "32", K::Rejection, "32..Instrução Rejeitada"},
        {"237", true, "22", K::Reversal, "22..Título Com Pagamento Cancelado"},
        {"237", true, "40", K::Reversal, "40 Estorno de pagamento"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.banco) + (c.leiaute400 ? " 400 " : " 240 ") + c.codigo + " " + c.nota);
        const K lido = c.leiaute400 ? cnab400Movement(c.banco, c.codigo) : cnab240Movement(c.banco, c.codigo);
        EXPECT_EQ(static_cast<int>(lido), static_cast<int>(c.tipo));
        const bool liquida = c.leiaute400 ? cnab400Liquidation(c.banco, c.codigo) : cnabLiquidation(c.banco, c.codigo);
        const bool baixa = c.leiaute400 ? cnab400WriteOff(c.banco, c.codigo) : cnabWriteOff(c.banco, c.codigo);
        EXPECT_EQ(liquida, c.tipo == K::Liquidation);
        EXPECT_EQ(baixa, c.tipo == K::WriteOff);
    }
}

// Each bank's motives of a rejection as its own table of motives words them, the manual's line
// beside each row: the same code means another thing at another bank, or under another movement
// at Itaú, and a code the bank's table lacks has no words.
TEST(RetornoCnab, RejectionMotivesInEachBanksWords)
{
    struct Caso {
        const char* banco;
        bool leiaute400;
        const char* movimento;
        const char* motivo;
        const char* texto;   // the manual's words; empty: not in the bank's table
    } casos[] = {
        // FEBRABAN_240_v10_06.txt, C047-A: "'08' = Nosso Número Inválido", "‘A4’ = Pagador DDA".
        {"756", false, "03", "08", "Nosso Número Inválido"},
        {"208", false, "26", "A4", "Pagador DDA"},
        {"756", false, "03", "ZZ", ""},
        // BB_240_posicoes_ago2017.txt, C047: "Desconsiderar ... 52 - Unidade da Federação Inválida",
        // "Considerar Código de rejeição Banco do Brasil: 52 - Registro de Título já liquidado Cart. 17".
        {"001", false, "03", "52", "Registro de Título já liquidado Cart. 17"},
        {"001", false, "03", "16", "Data de Vencimento Inválida"},
        {"756", false, "03", "52", "Unidade da Federação Inválida"},
        // CEF_240_posicoes.txt, C047-A: "AF Título não está com situação “Em Aberto”", "48 CEP Inválido".
        {"104", false, "03", "AF", "Título não está com situação “Em Aberto”"},
        {"104", false, "30", "48", "CEP Inválido"},
        // BRADESCO_240_posicoes.txt, C047-A: "'86' = Seu Número Inválido".
        {"237", false, "03", "86", "Seu Número Inválido"},
        // BANRISUL_240_posicoes.txt, 5.1: "23 – Aceite inválido - verifica conteúdo válido".
        {"041", false, "03", "23", "Aceite inválido"},
        {"041", false, "03", "64", ""},
        // SANTANDER_240_posicoes.txt, note 41-A: "08 nosso numero invalido", "Z7 Instrução exige segmento Y53".
        {"033", false, "03", "08", "nosso numero invalido"},
        {"033", false, "26", "Z7", "Instrução exige segmento Y53"},
        // SICREDI_240_posicoes_ago2019.txt, C047-A "'16' = Data de vencimento inválida", C047-F
        // "´S1´ – Rejeitado pela empresa de negativação parceira.".
        {"748", false, "03", "16", "Data de vencimento inválida"},
        {"748", false, "81", "S1", "Rejeitado pela empresa de negativação parceira."},
        {"748", false, "03", "S1", ""},
        // ITAU_240_posicoes.txt, note 23: TABELA 1 "14 NOSSO NÚMERO NOSSO NÚMERO JÁ REGISTRADO NO
        // CADASTRO DO BANCO OU FORA DA FAIXA"; TABELA 2 "13 SEU NÚMERO COM O MESMO CONTEÚDO"; TABELA 3
        // "22 TÍTULO BAIXADO OU LIQUIDADO"; TABELA 4 "05 SOLICITAÇÃO DE BAIXA PARA TÍTULO JÁ BAIXADO OU
        // LIQUIDADO".
        {"341", false, "03", "14", "NOSSO NÚMERO: NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA"},
        {"341", false, "17", "13", "SEU NÚMERO COM O MESMO CONTEÚDO"},
        {"341", false, "16", "22", "TÍTULO BAIXADO OU LIQUIDADO"},
        {"341", false, "15", "05", "SOLICITAÇÃO DE BAIXA PARA TÍTULO JÁ BAIXADO OU LIQUIDADO"},
        {"341", false, "03", "13", "ESTADO/CEP: CEP INCOMPATÍVEL COM A SIGLA DO ESTADO"},
        // BRADESCO_400_posicoes.txt, "Ocorrência = 03 - Entrada Rejeitada": "48..CEP Inválido";
        // "Ocorrência = 27 - Baixa Rejeitada": "40..Título com ordem de protesto emitido".
        {"237", true, "03", "48", "CEP Inválido"},
        {"237", true, "27", "40", "Título com ordem de protesto emitido"},
        {"237", true, "03", "40", ""},
        // ITAU_400_posicoes_jul2021.txt, note 20, TABELA 1: "07 VALOR DO TÍTULO VALOR DO TÍTULO MAIOR
        // QUE 10.000.000,00"; TABELA 3 "06 NOSSO NÚMERO IGUAL A ZEROS"; TABELA 4 "11 PAGO ATRAVÉS DE
        // CRÉDITO EM C/C E NÃO BAIXADO".
        {"341", true, "03", "07", "VALOR DO TÍTULO: VALOR DO TÍTULO MAIOR QUE 10.000.000,00"},
        {"341", true, "16", "06", "NOSSO NÚMERO IGUAL A ZEROS"},
        {"341", true, "15", "11", "PAGO ATRAVÉS DE CRÉDITO EM C/C E NÃO BAIXADO"},
        {"341", true, "16", "ZZ", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.banco) + (c.leiaute400 ? " 400 " : " 240 ") + c.movimento + " " + c.motivo);
        EXPECT_EQ(std::string(cnabRejectionMotive(c.leiaute400, c.banco, c.movimento, c.motivo)), c.texto);
    }
    // The reversals in the banks' words.
    EXPECT_EQ(cnabReversal(false, "104", "47"), "Estorno de Liquidação On-line");
    EXPECT_EQ(cnabReversal(false, "104", "44"), "Estorno de Baixa / Liquidação");
    EXPECT_EQ(cnabReversal(false, "001", "44"), "Título pago com cheque devolvido");
    EXPECT_EQ(cnabReversal(true, "237", "40"), "Estorno de pagamento");
    EXPECT_EQ(cnabReversal(true, "341", "69"), "CHEQUE DEVOLVIDO");
    EXPECT_EQ(cnabReversal(false, "104", "46"), "");
}

TEST(RetornoCnab240, MalformedOrForeignFilesAreRefusedNamingLineAndField)
{
    struct Caso {
        const char* nome;
        std::function<void(std::vector<std::string>&)> estragar;
        const char* mensagem;
    };
    const std::vector<Caso> casos = {
        {"outro banco", [](auto& l) { for (auto& x : l) Por(x, 1, "237"); }, "Linha 1, campo banco"},
        {"outra conta", [](auto& l) { Por(l[0], 59, "000000099999"); }, "Linha 1, campo conta"},
        {"outra agência", [](auto& l) { Por(l[0], 53, "09999"); }, "Linha 1, campo agência"},
        {"outro convênio", [](auto& l) { Por(l[0], 33, "7654321"); }, "Linha 1, campo código do beneficiário"},
        {"linha curta", [](auto& l) { l[2].pop_back(); }, "Linha 3, campo registro: tamanho 239"},
        {"tipo desconhecido", [](auto& l) { l[3][7] = '7'; }, "Linha 4, campo tipo de registro"},
        {"valor com letra", [](auto& l) { Por(l[2], 90, "A"); }, "Linha 3, campo valor do título"},
        {"data impossível", [](auto& l) { Por(l[2], 74, "32132027"); }, "Linha 3, campo vencimento"},
        {"remessa", [](auto& l) { l[0][142] = '1'; }, "Linha 1, campo código remessa/retorno"},
        {"contagem do lote", [](auto& l) { Por(l[6], 18, "000009"); }, "Linha 7, campo quantidade de registros do lote"},
        {"soma do lote", [](auto& l) { Por(l[6], 30, "00000000000099999"); }, "Linha 7, campo totais do lote"},
        {"contagem do arquivo", [](auto& l) { Por(l[7], 24, "000099"); }, "Linha 8, campo quantidade de registros"},
        {"U sem T", [](auto& l) { l.erase(l.begin() + 2); }, "Linha 3, campo segmento"},
        {"sem trailer", [](auto& l) { l.pop_back(); }, "sem trailer"},
        {"nosso número com letra", [](auto& l) { Por(l[2], 38, "10X"); }, "Linha 3, campo nosso número"},
    };
    for (const Caso& c : casos) {
        auto linhas = Linhas(Exemplo());
        c.estragar(linhas);
        try {
            readCnab240Return(Texto(linhas), kConta);
            ADD_FAILURE() << c.nome << ": accepted";
        } catch (const CnabError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << c.nome << ": " << e.what();
        }
    }
    EXPECT_THROW(readCnab240Return("", kConta), CnabError);
}

TEST(RetornoCnab240, TheFuzzTargetsSeedIsAGoodReturn)
{
    // The fuzzer starts from this file (a liquidation, a tariff without a title, a liquidation).
    std::string s;
    ASSERT_TRUE(Amostra("/../../fuzz/sementes/retorno_cnab240/retorno_001_tarifa.ret", s));
    const auto titulos = readCnab240Return(s, kConta);
    ASSERT_EQ(titulos.size(), 3u);
    EXPECT_EQ(titulos[1].ourNumber, "");
}

TEST(RetornoCnab240, NossoNumeroAsTheBankComposesIt)
{
    // As the banks write it in their returns: Banco do Brasil's seven-digit convênio in front of
    // ten digits, Caixa's modality in front of fifteen and its check digit last; what cannot be
    // composed gives nothing.
    struct Caso {
        CnabSlipAccount conta;
        const char* nosso;
        const char* esperado;
    } casos[] = {
        {{"001", "1234", "5", "56789", "0", "3294860", "", "17", "", false, ""}, "196", "32948600000000196"},
        {{"001", "1234", "5", "56789", "0", "3294860", "", "17/019", "", false, ""}, "0000000196", "32948600000000196"},
        {{"001", "1234", "5", "56789", "0", "329486", "", "17", "", false, ""}, "42", "32948600042"},
        // A six-digit convênio on carteiras 11, 16, 31 and 51 takes the sequence's last five
        // digits, as the slip prints it; 16 with more than five digits is the free 17-digit number.
        {{"001", "1234", "5", "56789", "0", "123456", "", "11", "", false, ""}, "101", "12345600101"},
        {{"001", "1234", "5", "56789", "0", "123456", "", "31", "", false, ""}, "12345678901", "12345678901"},
        {{"001", "1234", "5", "56789", "0", "123456", "", "51", "", false, ""}, "00000000101", "12345600101"},
        {{"001", "1234", "5", "56789", "0", "123456", "", "16", "", false, ""}, "101", "12345600101"},
        {{"001", "1234", "5", "56789", "0", "123456", "", "16", "", false, ""}, "123456", "00000000000123456"},
        {{"001", "1234", "5", "56789", "0", "12345678", "", "17", "", false, ""}, "101", ""},   // a convênio the bank does not issue
        {{"104", "1234", "", "56789", "0", "", "123456", "RG", "", false, ""}, "196", "140000000000001967"},
        {{"104", "1234", "", "56789", "0", "", "123456", "SR", "", false, ""}, "11136997", "240000000111369979"},
        {{"001", "1234", "5", "56789", "0", "", "", "17", "", false, ""}, "196", ""},   // no convênio
        {{"104", "1234", "", "56789", "0", "", "123456", "XX", "", false, ""}, "196", ""},   // a wallet Caixa does not have
        {{"", "1234", "", "56789", "0", "", "", "", "", false, ""}, "196", ""},
        // Bradesco and Itaú: the carteira in front, without the check digit.
        {{"237", "1234", "", "56789", "0", "", "", "9", "", false, ""}, "196", "0900000000196"},
        {{"341", "0057", "", "12345", "0", "", "", "109", "", false, ""}, "196", "10900000196"},
        {{"237", "1234", "", "56789", "0", "", "", "09", "", false, ""}, "123456789012", ""},   // longer than the bank's size
    };
    for (const auto& c : casos)
        EXPECT_EQ(cnabComposedOurNumber(c.conta, c.nosso), c.esperado) << c.conta.bank << " " << c.conta.wallet;
}

// A Caixa return of the bank's own shape: the beneficiary code where other banks put the account,
// the nosso número with its check digit in 40-57, the whole amount paid credited and the tariff
// apart.
TEST(RetornoCnab240, ACaixaFileOfTheBanksShape)
{
    std::string s;
    ASSERT_TRUE(Amostra("/dados/retorno_104.ret", s));
    const CnabAccount caixa{"104", "1234", "56789", "123456"};
    const auto titulos = readCnab240Return(s, caixa);
    ASSERT_EQ(titulos.size(), 3u);
    EXPECT_EQ(titulos[0].ourNumber, "140000000000001010");
    EXPECT_EQ(titulos[0].payerPaid, Currency::parse("80.00"));
    EXPECT_EQ(titulos[0].paid, Currency::parse("80.00"));   // credited whole
    EXPECT_EQ(titulos[0].fee, Currency::parse("1.25"));
    EXPECT_EQ(titulos[1].payerPaid, Currency::parse("153.25"));
    EXPECT_EQ(titulos[1].interest, Currency::parse("2.50"));
    EXPECT_EQ(titulos[2].movement, "02");
    const CnabAccount outroCodigo{"104", "1234", "56789", "654321"};
    try {
        readCnab240Return(s, outroCodigo);
        ADD_FAILURE() << "accepted";
    } catch (const CnabError& e) {
        EXPECT_NE(std::string(e.what()).find("Linha 1, campo código do beneficiário"), std::string::npos) << e.what();
    }
}

// A Santander return of its manual's layout (dados/retorno_033.ret, made field by field at the
// positions of its CNAB 240 collection manual, file 040, lot 030): header agency 33-36 and digit,
// account 38-46 and digit, beneficiary code 53-61; segment T agency 18-21, account 23-31, the nosso
// número and its digit at 41-53, due date 70-77, value 78-92, fee 194-208; U as FEBRABAN's. Read in
// the FEBRABAN positions its first title's due date would be "20260000".
TEST(RetornoCnab240, ASantanderFileOfItsManualsLayout)
{
    std::string s;
    ASSERT_TRUE(Amostra("/dados/retorno_033.ret", s));
    const CnabAccount santander{"033", "3456", "13001234", "7654321"};
    const auto titulos = readCnab240Return(s, santander);
    ASSERT_EQ(titulos.size(), 3u);
    EXPECT_EQ(titulos[0].line, 3);
    EXPECT_EQ(titulos[0].movement, "06");
    EXPECT_EQ(titulos[0].ourNumber, "12343");   // 1234 and its digit 3 (module 11, 2 to 9: 30, 11 - 8)
    EXPECT_EQ(titulos[0].dueDate, "2026-03-15");
    EXPECT_EQ(titulos[0].value, Currency::parse("250.00"));
    EXPECT_EQ(titulos[0].fee, Currency::parse("3.50"));
    EXPECT_EQ(titulos[0].interest, Currency::parse("1.25"));
    EXPECT_EQ(titulos[0].payerPaid, Currency::parse("251.25"));
    EXPECT_EQ(titulos[0].paid, Currency::parse("247.75"));
    EXPECT_EQ(titulos[0].paymentDate, "2026-03-13");
    EXPECT_EQ(titulos[1].movement, "02");
    EXPECT_EQ(titulos[1].ourNumber, "12351");
    EXPECT_EQ(titulos[1].dueDate, "2026-04-30");
    EXPECT_EQ(titulos[1].value, Currency::parse("89.90"));
    EXPECT_EQ(titulos[2].movement, "09");
    EXPECT_EQ(titulos[2].ourNumber, "12360");
    EXPECT_EQ(titulos[2].value, Currency::parse("150.75"));
    EXPECT_EQ(cnab240Movement("033", titulos[2].movement), CnabMovement::WriteOff);

    // Another account's agency, account or code is refused where Santander writes them.
    struct Caso {
        CnabAccount conta;
        const char* erro;
    };
    for (const Caso& c : {Caso{{"033", "3457", "13001234", "7654321"}, "Linha 1, campo agência"},
                          Caso{{"033", "3456", "13001235", "7654321"}, "Linha 1, campo conta"},
                          Caso{{"033", "3456", "13001234", "7654322"}, "Linha 1, campo código do beneficiário"}}) {
        try {
            readCnab240Return(s, c.conta);
            ADD_FAILURE() << "accepted: " << c.erro;
        } catch (const CnabError& e) {
            EXPECT_NE(std::string(e.what()).find(c.erro), std::string::npos) << e.what();
        }
    }
}

// Two real Santander returns (the shared fixtures' cnab-retornos): their lot trailers count only
// the details and give the portfolio's totals, the second's lines come without their ending
// blanks; both are read whole, at Santander's positions.
TEST(RetornoCnab240, RealSantanderReturnsAreReadBack)
{
    const std::filesystem::path pasta = std::filesystem::path(QUORVEL_FIXTURES) / "cnab-retornos";
    if (std::string(QUORVEL_FIXTURES).empty() || !std::filesystem::exists(pasta))
        GTEST_SKIP() << "retornos reais ausentes";
    struct Lido {
        const char *movimento, *nosso, *vencimento, *valor, *tarifa, *pago, *creditado, *ocorrencia;
        CnabMovement tipo;
    };
    struct Caso {
        const char* arquivo;
        CnabAccount conta;
        std::vector<Lido> titulos;
    } casos[] = {
        {"santander-240-a.ret",
         {"033", "4567", "11111111", "1111111"},
         {{"17", "1040", "2014-06-04", "10.00", "3.24", "11.00", "11.00", "2014-06-04", CnabMovement::Liquidation}}},
        {"santander-240-b.ret",
         {"033", "3163", "13002862", "7401949"},
         {{"02", "1406", "2016-04-01", "10.00", "3.92", "10.00", "10.00", "2016-04-01", CnabMovement::Information},
          {"06", "1406", "2016-04-01", "10.00", "0.00", "10.00", "10.00", "2016-04-01", CnabMovement::Liquidation}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo);
        const std::string texto = qv::readWholeFile(pasta / c.arquivo);
        std::vector<CnabTitle> lidos;
        ASSERT_NO_THROW(lidos = readCnab240Return(texto, c.conta));
        ASSERT_EQ(lidos.size(), c.titulos.size());
        for (std::size_t i = 0; i < lidos.size(); ++i) {
            const Lido& e = c.titulos[i];
            EXPECT_EQ(lidos[i].movement, e.movimento);
            EXPECT_EQ(lidos[i].ourNumber, e.nosso);
            EXPECT_EQ(lidos[i].dueDate, e.vencimento);
            EXPECT_EQ(lidos[i].value, Currency::parse(e.valor));
            EXPECT_EQ(lidos[i].fee, Currency::parse(e.tarifa));
            EXPECT_EQ(lidos[i].payerPaid, Currency::parse(e.pago));
            EXPECT_EQ(lidos[i].paid, Currency::parse(e.creditado));
            EXPECT_EQ(lidos[i].paymentDate, e.ocorrencia);
            EXPECT_EQ(cnab240Movement("033", lidos[i].movement), e.tipo);
        }
        // Another account's file is still refused.
        CnabAccount outra = c.conta;
        outra.account = "99999999";
        EXPECT_THROW(readCnab240Return(texto, outra), CnabError);
    }
    // A Santander lot trailer whose record count is neither the lot's nor its details' is refused.
    std::string texto = qv::readWholeFile(pasta / "santander-240-a.ret");
    const std::size_t trailer = texto.find("03370315");
    ASSERT_NE(trailer, std::string::npos);
    texto.replace(trailer + 17, 6, "000003");
    try {
        readCnab240Return(texto, {"033", "4567", "11111111", "1111111"});
        ADD_FAILURE() << "accepted";
    } catch (const CnabError& e) {
        EXPECT_NE(std::string(e.what()).find("Linha 5, campo quantidade de registros do lote"), std::string::npos) << e.what();
    }
}

TEST(RemessaCnab240, WhatDoesNotFitTheLayoutIsRefusedNamingTheTitleAndField)
{
    auto remessa = [] {
        CnabRemittance r;
        r.bank = "756";
        r.companyDocument = "11222333000181";   // a CNPJ the slip's beneficiary check takes
        r.agency = "3069";
        r.account = "12345";
        r.walletText = "1/01";
        r.codeInBank = "123456";
        r.number = 7;
        r.date = "2027-02-11";
        r.time = "101500";
        CnabRemittanceTitle t;
        t.ourNumber = "55";
        t.dueDate = "2027-03-01";
        t.value = Currency::parse("10.005");   // two decimals in the file, half away from zero
        t.payerDocument = "123.456.789-09";
        t.payerName = "José da Silva";
        t.payerPostcode = "80010-000";
        r.titles = {t};
        return r;
    };
    const std::string ok = writeCnab240Remittance(remessa());
    ASSERT_EQ(ok.size(), 6u * 242u);
    EXPECT_EQ(ok.substr(242 * 2 + 85, 15), "000000000001001");
    EXPECT_EQ(ok.substr(242 * 3 + 17, 1), "1");   // CPF
    EXPECT_EQ(ok.substr(242 * 3 + 33, 15), "JOSE DA SILVA  ");
    struct Caso {
        std::function<void(CnabRemittance&)> estragar;
        const char* mensagem;
    };
    for (const Caso& c : std::vector<Caso>{
             {[](CnabRemittance& r) { r.titles[0].payerDocument = "123"; }, "título 1, CPF/CNPJ do pagador"},
             {[](CnabRemittance& r) { r.titles[0].ourNumber = std::string(21, '9'); }, "título 1, nosso número"},
             {[](CnabRemittance& r) { r.titles[0].value = Currency::parse("-1"); }, "título 1, valor: valor negativo"},
             {[](CnabRemittance& r) { r.titles[0].dueDate = "01/03/2027"; }, "título 1, vencimento"},
             {[](CnabRemittance& r) { r.account = "1234567890123"; }, "conta"},
             // A species the bank's table lacks, named as the account keeps it.
             {[](CnabRemittance& r) { r.species = "XX - Outra"; }, "espécie do documento: \"XX - Outra\" não consta da tabela do banco 756"},
             {[](CnabRemittance& r) { r.bank = "033"; r.walletText = "101"; r.transmissionCode = "123400001234567"; r.species = "NS"; },
              "espécie do documento: \"NS\" não consta da tabela do banco 033"},
             // Santander's files need the transmission code the bank gave: 15 digits.
             {[](CnabRemittance& r) { r.bank = "033"; r.walletText = "101"; }, "código de transmissão: vazio"},
             {[](CnabRemittance& r) { r.bank = "033"; r.walletText = "101"; r.transmissionCode = "1234000012345678"; },
              "código de transmissão: \"1234000012345678\" não cabe em 15 posições"},
             {[](CnabRemittance& r) { r.bank = "033"; r.walletText = "101"; r.transmissionCode = "1234-0000"; },
              "código de transmissão: \"1234-0000\" deve ter só dígitos"},
             // Itaú's files carry the account's check digit and its five positions.
             {[](CnabRemittance& r) { r.bank = "341"; r.walletText = "109"; r.accountDigit = ""; }, "dígito da conta: vazio"},
             {[](CnabRemittance& r) { r.bank = "341"; r.walletText = "109"; r.accountDigit = "1"; r.account = "123456"; },
              "conta: \"123456\" não cabe em 5 posições"}}) {
        CnabRemittance r = remessa();
        c.estragar(r);
        try {
            writeCnab240Remittance(r);
            ADD_FAILURE() << c.mensagem << ": accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << e.what();
        }
    }
}

// The own company's CNPJ failing its check digit, at the banks whose slip rules check it, is
// refused naming the company's CNPJ in the slip's words, not a title's field.
TEST(RemessaCnab240, ACompanyCnpjThatFailsItsCheckIsNamedAsTheCompanys)
{
    struct Caso {
        const char *banco, *carteira, *agencia;
    };
    for (const Caso& c : {Caso{"033", "101", "1234"}, Caso{"756", "1/01", "3069"}, Caso{"748", "1", "0710"},
                          Caso{"041", "1", "1102"}}) {
        SCOPED_TRACE(c.banco);
        CnabRemittance r;
        r.bank = c.banco;
        r.companyDocument = "11.222.333/0001-00";
        r.agency = c.agencia;
        r.account = "56789";
        r.walletText = c.carteira;
        r.codeInBank = "12345";
        r.transmissionCode = "123400001234567";
        r.date = "2027-02-11";
        r.time = "101500";
        CnabRemittanceTitle t;
        t.ourNumber = "101";
        t.documentDate = "2027-01-15";
        t.dueDate = "2027-03-01";
        t.value = Currency::parse("10");
        t.payerDocument = "123.456.789-09";
        t.payerPostcode = "80010-000";
        r.titles = {t};
        try {
            writeCnab240Remittance(r);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "CNPJ da empresa 11.222.333/0001-00 (beneficiário dos boletos): CNPJ "
                                             "inválido. Corrija-o no cadastro Minha Empresa.");
        }
    }
}

TEST(RemessaCnab240, ChargesOfTheSlipAreRegisteredInSegmentsPAndR)
{
    CnabRemittance r;
    r.bank = "001";
    r.companyDocument = "98765432000110";
    r.agency = "1234";
    r.account = "56789";
    r.agreement = "1234567";
    r.walletText = "17";
    r.number = 3;
    r.date = "2027-02-11";
    r.time = "101500";
    CnabRemittanceTitle t;
    t.ourNumber = "101";
    t.document = "5001";
    t.dueDate = "2027-03-01";
    t.issueDate = "2027-02-11";
    t.value = Currency::parse("150.75");
    t.payerDocument = "123.456.789-09";
    t.payerName = "Jose! da Silva^ & Cia.";
    t.payerAddress = "R. das Flores, 100/2 @fundos?";
    t.payerPostcode = "80010-000";
    t.payerCity = "São José";
    CnabRemittanceTitle semEncargos = t;
    applyAccountCharges(t, CnabAccountCharges{Currency::parse("3"), Currency::parse("2"), Currency::parse("5"), 0, 0, 0});
    t.protestDays = 10;
    r.titles = {t, semEncargos};
    const std::string arquivo = writeCnab240Remittance(r);
    std::vector<std::string> l;
    for (std::size_t i = 0; i < arquivo.size(); i += 242) l.push_back(arquivo.substr(i, 240));
    ASSERT_EQ(l.size(), 9u);   // headers, P Q R of the first, P Q of the second, trailers
    auto campo = [&](int linha, int de, int ate) { return l[static_cast<std::size_t>(linha - 1)].substr(de - 1, ate - de + 1); };
    // P: interest 1 (per day) from 02/03/2027, 0.15 a day; discount 5 (per calendar day) until
    // 28/02/2027, 5.00 %; protest 1 after 10 days.
    EXPECT_EQ(campo(3, 14, 14), "P");
    EXPECT_EQ(campo(3, 118, 141), "1" "02032027" "000000000000015");
    EXPECT_EQ(campo(3, 142, 165), "5" "28022027" "000000000000500");
    EXPECT_EQ(campo(3, 221, 224), "1" "10" "0");
    // Q: the plain alphabet, the blanks punctuation leaves in the name collapsed as in the 400 files.
    EXPECT_EQ(campo(4, 34, 73), "JOSE DA SILVA E CIA                     ");   // "&" is written "E"
    EXPECT_EQ(campo(4, 74, 113), "R  DAS FLORES  100 2  FUNDOS            ");
    EXPECT_EQ(campo(4, 137, 151), "SAO JOSE       ");
    // R: fine 2 (percentage) from 02/03/2027, 2.00 %; no second or third discount.
    EXPECT_EQ(campo(5, 14, 17), "R 01");
    EXPECT_EQ(campo(5, 18, 65), "0" + std::string(23, '0') + "0" + std::string(23, '0'));
    EXPECT_EQ(campo(5, 66, 89), "2" "02032027" "000000000000200");
    // The second title registers nothing: codes 3, 0, 3 and no R.
    EXPECT_EQ(campo(6, 14, 14), "P");
    EXPECT_EQ(campo(6, 118, 141), "3" "00000000" "000000000000000");
    EXPECT_EQ(campo(6, 142, 165), "0" "00000000" "000000000000000");
    EXPECT_EQ(campo(6, 221, 223), "3" "00");
    EXPECT_EQ(campo(7, 14, 14), "Q");
    // Lot trailer: 7 records (its header, five details, itself); file trailer: 9 lines.
    EXPECT_EQ(campo(8, 18, 23), "000007");
    EXPECT_EQ(campo(9, 24, 29), "000009");
}

TEST(RemessaCnab240, AccountChargesAsTheSlipComputesThem)
{
    struct Caso {
        CnabAccountCharges encargos;
        const char *juros, *dataJuros, *multa, *dataMulta, *desconto, *dataDesconto;
        bool porDia;
    } casos[] = {
        // 2 % a month on 300.00 is 0.20 a day; days 0 count as 1
        {{Currency::parse("2"), Currency::parse("1.5"), Currency::parse("3"), 0, 0, 1}, "0.2", "2027-03-02", "1.5",
         "2027-03-02", "3", "2027-02-28", false},
        {{Currency::parse("2"), Currency(), Currency::parse("3"), 5, 10, 0}, "0.2", "2027-03-06", "0", "", "3",
         "2027-02-19", true},
        // no discount for kinds other than 0 and 1, nor without a percentage
        {{Currency(), Currency(), Currency::parse("3"), 1, 1, 2}, "0", "", "0", "", "0", "", false},
        {{Currency(), Currency(), Currency(), 1, 1, 0}, "0", "", "0", "", "0", "", false},
    };
    for (const auto& c : casos) {
        CnabRemittanceTitle t;
        t.value = Currency::parse("300");
        t.dueDate = "2027-03-01";
        applyAccountCharges(t, c.encargos);
        EXPECT_EQ(t.interestPerDay, Currency::parse(c.juros)) << c.dataJuros;
        EXPECT_EQ(t.interestDate, c.dataJuros);
        EXPECT_EQ(t.finePercent, Currency::parse(c.multa));
        EXPECT_EQ(t.fineDate, c.dataMulta);
        EXPECT_EQ(t.discountPercent, Currency::parse(c.desconto));
        EXPECT_EQ(t.discountDate, c.dataDesconto);
        EXPECT_EQ(t.discountPerDay, c.porDia);
    }
}

TEST(RetornoCnab240, TitlesSummingBeyondAnyAmountAreRefusedAsTheFilesFault)
{
    // Each title near the largest amount read: a lot of 110 adds up beyond what an amount holds.
    Arquivo a;
    a.totaisNoTrailer = false;
    for (int i = 0; i < 110; ++i) {
        Titulo t;
        t.nossoNumero = std::to_string(1000 + i);
        t.valorCentavos = 900000000000000;
        t.pagamento = "00000000";
        t.movimento = "02";
        a.titulos.push_back(t);
    }
    try {
        readCnab240Return(Texto(Linhas(a)), kConta);
        ADD_FAILURE() << "accepted";
    } catch (const CnabError& e) {
        EXPECT_NE(std::string(e.what()).find("campo valor do título: soma dos títulos além do limite"), std::string::npos) << e.what();
    }
}
