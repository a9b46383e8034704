// The 400-position layouts of Bradesco (237) and Itaú (341): remittances written byte for byte
// as the golden files (whose fields are checked position by position below, as the banks'
// layouts place them), and the return reader (good files read exactly, a table of files it
// refuses naming the line and field).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "cnab400_fixture.h"
#include "cnab_remittance.h"
#include "cnab_return.h"

using namespace qv::server;

namespace {

// The remittance both golden files are made from: an entry with charges and protest, then a
// write-off request with neither. Account, account digit and wallet change with the bank because
// their widths do; any `banco` other than "237" gets Itaú's values.
CnabRemittance Remessa(const std::string& banco)
{
    CnabRemittance r;
    r.bank = banco;
    r.bankName = banco == "237" ? "Bradesco" : "Itaú";
    r.companyDocument = "98.765.432/0001-10";
    r.companyName = "Empresa Teste Ltda";
    r.beneficiary = "4567";
    r.agency = "1234";
    r.agencyDigit = "5";
    r.account = banco == "237" ? "1234567" : "12345";
    r.accountDigit = banco == "237" ? "8" : "6";
    r.wallet = banco == "237" ? "09" : "109";
    r.number = 7;
    r.date = "2027-02-11";
    r.time = "101500";
    CnabRemittanceTitle a;
    a.ourNumber = "101";
    a.document = "5001";
    a.dueDate = "2027-03-01";
    a.issueDate = "2027-02-11";
    a.value = Currency::parse("150.75");
    a.payerDocument = "123.456.789-09";
    a.payerName = "José da Silva";
    a.payerAddress = "Rua das Flores, 100";
    a.payerDistrict = "Centro";
    a.payerPostcode = "80010-000";
    a.payerCity = "Curitiba";
    a.payerState = "PR";
    // Copied before the charges and the protest are set on `a`, so that `b` has none of them: its
    // record is expected to have zeros in the fine, interest, discount and protest fields. Moving
    // this line below them would change the golden files' second title.
    CnabRemittanceTitle b = a;
    // The entry carries the charges its slip states: 3 % a month, a 2 % fine a day after the due
    // date, 5 % off until two days before it, protest after 5 days.
    applyAccountCharges(a, CnabAccountCharges{Currency::parse("3"), Currency::parse("2"), Currency::parse("5"), 1, 2, 1});
    a.protestDays = 5;
    b.writeOff = true;
    b.ourNumber = "102";
    b.document = "5002";
    b.value = Currency::parse("80");
    b.payerDocument = "12.345.678/0001-95";
    b.payerName = "Cliente Ação Ltda";
    r.titles = {a, b};
    return r;
}

// Splits at each CR LF and drops the pair, so a well-formed record comes back with exactly 400
// characters. The text must end in CR LF, last line included, since the next start is taken from
// the pair found. An empty text gives no lines.
std::vector<std::string> Linhas(const std::string& texto)
{
    std::vector<std::string> l;
    std::size_t inicio = 0;
    while (inicio < texto.size()) {
        const std::size_t fim = texto.find("\r\n", inicio);
        l.push_back(texto.substr(inicio, fim - inicio));
        inicio = fim + 2;
    }
    return l;
}

// Opened in binary so that the line ends are compared as bytes too. A file that cannot be opened
// gives an empty string, which then fails the comparison with the remittance written.
std::string Ler(const std::string& nome)
{
    std::ifstream f(std::string(QUORVEL_TEST_DATA) + "/dados/" + nome, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// An expected piece of a line. It has no length of its own: as many characters are compared as
// `texto` holds, so the blanks or zeros that fill a field must be spelled out to be checked.
struct Campo {
    int linha, de;   // from 1, as the layouts number them
    std::string texto;
};

// The ASSERT leaves only this function: if a line is missing, the remaining fields are skipped but
// the calling test goes on. A field that differs is reported by line and position and the others
// are still compared.
void ConferirCampos(const std::string& arquivo, const std::vector<Campo>& campos)
{
    const auto linhas = Linhas(arquivo);
    for (const Campo& c : campos) {
        ASSERT_LE(static_cast<std::size_t>(c.linha), linhas.size());
        EXPECT_EQ(linhas[c.linha - 1].substr(c.de - 1, c.texto.size()), c.texto) << "linha " << c.linha << ", posição " << c.de;
    }
}

std::string Brancos(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string Zeros(int n) { return std::string(static_cast<std::size_t>(n), '0'); }

} // namespace

TEST(RemessaCnab400, BradescoIsWrittenAsItsLayoutPlacesEachField)
{
    const std::string arquivo = writeCnab400Remittance(Remessa("237"));
    // The golden file catches a change in any byte; the fields below say which position is at
    // fault and keep a wrongly regenerated golden file from passing unnoticed where they look.
    EXPECT_EQ(arquivo, Ler("remessa_237.rem"));
    const auto linhas = Linhas(arquivo);
    ASSERT_EQ(linhas.size(), 4u);
    for (const auto& l : linhas)
        EXPECT_EQ(l.size(), 400u);
    // Adjacent literals are one string, split where the fields meet. The digit of the nosso número
    // weighs wallet and number from the right by 2 to 7, over and over: for 09 00000000101 that is
    // 1 x 2 + 1 x 4 + 9 x 7 = 69, remainder 3 by 11, and 11 - 3 = 8. For 102 the sum is 71,
    // remainder 5, digit 6.
    ConferirCampos(arquivo, {
        // header
        {1, 1, "01REMESSA01COBRANCA       "}, {1, 27, "00000000000000004567"}, {1, 47, "EMPRESA TESTE LTDA            "},
        {1, 77, "237BRADESCO       "}, {1, 95, "110227"}, {1, 101, Brancos(8) + "MX0000007"}, {1, 118, Brancos(277) + "000001"},
        // entry: beneficiary 0 + carteira + agency + account + digit, nosso número and its digit (mod 11 base 7 of 09 00000000101)
        {2, 1, "1" + Zeros(19)}, {2, 21, "0" "009" "01234" "1234567" "8"}, {2, 38, "5001" + Brancos(21)},
        // fine 66-70: percentage flag and 2.00 %
        {2, 63, "000" "2" "0200"},
        {2, 71, "00000000101" "8"}, {2, 83, Zeros(10) + "2N" + Brancos(11) + "2" + Brancos(2)}, {2, 109, "01"},
        {2, 111, "5001      "}, {2, 121, "010327"}, {2, 127, "0000000015075"}, {2, 140, "00000000" "01N" "110227"},
        // protest (06, 5 days), interest per day 150.75 x 3 % / 30 = 0.15, 5 % off (7.54) until 27/02/27
        {2, 157, "06" "05"}, {2, 161, "0000000000015" "270227" "0000000000754" + Zeros(26)}, {2, 219, "01" "00012345678909"},
        {2, 235, "JOSE DA SILVA" + Brancos(27)}, {2, 275, "RUA DAS FLORES  100" + Brancos(21)}, {2, 315, Brancos(12) + "80010" "000"},
        {2, 335, Brancos(60) + "000002"},
        // write-off request (02) of the second title: nosso número digit of 09 00000000102 is 6
        {3, 63, "000" "0" "0000"}, {3, 71, "00000000102" "6"}, {3, 109, "02"}, {3, 127, "0000000008000"},
        {3, 157, "0000" + Zeros(13) + "000000" + Zeros(13)}, {3, 219, "02" "12345678000195"},
        {3, 235, "CLIENTE ACAO LTDA"}, {3, 395, "000003"},
        // trailer
        {4, 1, "9" + Brancos(393) + "000004"}});
}

TEST(RemessaCnab400, ItauIsWrittenAsItsLayoutPlacesEachField)
{
    const std::string arquivo = writeCnab400Remittance(Remessa("341"));
    EXPECT_EQ(arquivo, Ler("remessa_341.rem"));
    const auto linhas = Linhas(arquivo);
    ASSERT_EQ(linhas.size(), 5u);   // the entry's fine goes in a type-2 record after it
    for (const auto& l : linhas)
        EXPECT_EQ(l.size(), 400u);
    ConferirCampos(arquivo, {
        {1, 1, "01REMESSA01COBRANCA       "}, {1, 27, "1234" "00" "12345" "6" + Brancos(8)}, {1, 47, "EMPRESA TESTE LTDA            "},
        {1, 77, "341BANCO ITAU SA  "}, {1, 95, "110227" + Brancos(294) + "000001"},
        {2, 1, "1" "02" "98765432000110" "1234" "00" "12345" "6" + Brancos(4) + "0000"}, {2, 38, "5001" + Brancos(21)},
        {2, 63, "00000101" + Zeros(13) + "109" + Brancos(21) + "I" "01"}, {2, 111, "5001      " "010327" "0000000015075"},
        // protest (09), interest per day 0.15, 5 % off (7.54) until 27/02/27
        {2, 140, "341" "00000" "01N" "110227" "0900"}, {2, 161, "0000000000015" "270227" "0000000000754" + Zeros(26)},
        {2, 219, "01" "00012345678909"}, {2, 235, "JOSE DA SILVA" + Brancos(17) + Brancos(10)},
        {2, 275, "RUA DAS FLORES  100" + Brancos(21)}, {2, 315, "CENTRO      " "80010000" "CURITIBA       " "PR"},
        // interest from 02/03/27, protest after 5 days
        {2, 352, Brancos(34) + "020327" "05" " " "000002"},
        // the fine: a percentage, 2.00 %, charged from 02/03/2027: Itaú names the day before ("A Multa
        // passa a incidir após a data informada"), not before the due date
        {3, 1, "2" "2" "01032027" "0000000000200" + Brancos(371) + "000003"},
        {4, 63, "00000102"}, {4, 109, "02"}, {4, 127, "0000000008000"}, {4, 157, "0000" + Zeros(13)},
        {4, 219, "02" "12345678000195"}, {4, 386, "00000000" " " "000004"},
        {5, 1, "9" + Brancos(393) + "000005"}});
}

// The payer's name is cut to its field from its words: the blanks its punctuation leaves are
// collapsed first (Itaú's 30 positions at 235-264, Bradesco's 40). The species is the account's,
// in each bank's own table: Itaú's promissory note is 02 (its 01 the duplicata mercantil),
// Bradesco's service duplicata 12.
TEST(RemessaCnab400, PayerNameFromItsWordsAndTheBanksSpecies)
{
    // `nome` is the text expected in the whole name field, `codigo` the two digits expected for
    // `especie`.
    struct Caso {
        const char* banco;
        const char* especie;
        const char* nome;
        const char* codigo;
    };
    // Without its punctuation and accents the name is PABLO DIEGO JOSE FRANCISCO DE PAULA JUAN
    // NEPOMUCENO. Thirty characters end on the blank after DE, which is why Itaú's expected text
    // keeps a trailing blank; forty end exactly at JUAN.
    const char* const nome = "Pablo Diego José Francisco (...) de Paula, Juan - Nepomuceno";
    // The species may come as a code with its description or as the code alone. An empty one gives
    // Itaú's 01.
    for (const Caso& c : {Caso{"341", "NP - Nota Promissória", "PABLO DIEGO JOSE FRANCISCO DE ", "02"},
                          Caso{"237", "DS", "PABLO DIEGO JOSE FRANCISCO DE PAULA JUAN", "12"},
                          Caso{"341", "", "PABLO DIEGO JOSE FRANCISCO DE ", "01"}}) {
        SCOPED_TRACE(c.banco + std::string(" ") + c.especie);
        CnabRemittance r = Remessa(c.banco);
        r.species = c.especie;
        r.titles[0].payerName = nome;
        const std::vector<std::string> l = Linhas(writeCnab400Remittance(r));
        // Line index 1 is the first title, and offset 234 is position 235 of the layout.
        const std::string nomeNoArquivo = c.banco == std::string("341") ? l[1].substr(234, 30) : l[1].substr(234, 40);
        EXPECT_EQ(nomeNoArquivo, c.nome);
        // Positions 148-150: the species' two digits and the N that follows them.
        EXPECT_EQ(l[1].substr(147, 3), c.codigo + std::string("N"));
    }
    CnabRemittance r = Remessa("341");
    // An unknown species is refused and does not fall back to the 01 that an empty one gets.
    r.species = "XX";
    EXPECT_THROW(writeCnab400Remittance(r), std::invalid_argument);
}

TEST(RemessaCnab400, WhatDoesNotFitTheLayoutIsRefusedNamingTheField)
{
    // `estragar` spoils one thing in a remittance that is otherwise good, so the refusal can have
    // only that cause; `mensagem` is a part of the error's text that must name it.
    struct Caso {
        std::string banco;
        std::function<void(CnabRemittance&)> estragar;
        const char* mensagem;
    };
    // The numbers are one digit too long for their fields: 12 for Bradesco's 11, 9 for Itaú's 8,
    // and an account of 6 for Itaú's 5. They must be refused, not cut, as a cut number would point
    // at another title or account. Messages count titles from 1, so `titles[1]` is "título 2".
    for (const Caso& c : std::vector<Caso>{
             {"237", [](CnabRemittance& r) { r.titles[0].ourNumber = "123456789012"; }, "título 1, nosso número"},
             {"341", [](CnabRemittance& r) { r.titles[1].ourNumber = "123456789"; }, "título 2, nosso número"},
             {"341", [](CnabRemittance& r) { r.account = "123456"; }, "conta"},
             {"237", [](CnabRemittance& r) { r.wallet = ""; }, "carteira"},
             {"237", [](CnabRemittance& r) { r.titles[0].payerDocument = "123"; }, "título 1, CPF/CNPJ do pagador"},
             {"341", [](CnabRemittance& r) { r.titles[0].dueDate = "01/03/2027"; }, "título 1, vencimento"},
             {"001", [](CnabRemittance&) {}, "sem layout de 400 posições"}}) {
        // Bank 001 starts as a good Bradesco remittance with only its bank changed, which leaves
        // the missing layout as the one reason to refuse it.
        CnabRemittance r = Remessa(c.banco == "001" ? "237" : c.banco);
        if (c.banco == "001")
            r.bank = "001";
        c.estragar(r);
        try {
            writeCnab400Remittance(r);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << c.mensagem << ": accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << e.what();
        }
    }
}

namespace {

using namespace cnab400_teste;

// One title for each trailer count: a liquidation, a write-off and an entry, in that order, which
// the tests below rely on by index. The paid one is consistent in cents: 15075 + 250 of interest =
// 15325. The three values add up to 23076, the sum in Itaú's trailer.
Retorno Exemplo(const std::string& banco)
{
    Retorno r;
    r.banco = banco;
    // Itaú's account has 5 digits; the default 7 would push the digit after it out of its
    // position.
    if (banco == "341")
        r.conta = "12345";
    TituloRetorno pago;
    pago.nossoNumero = "101";
    pago.valor = 15075;
    pago.pago = 15325;
    pago.juros = 250;
    pago.tarifa = 190;
    TituloRetorno baixado;
    baixado.ocorrencia = "09";
    baixado.nossoNumero = "102";
    baixado.valor = 8000;
    baixado.data = "120227";
    TituloRetorno entrada;
    entrada.ocorrencia = "02";
    entrada.nossoNumero = "103";
    entrada.valor = 1;
    r.titulos = {pago, baixado, entrada};
    return r;
}

// Agency, account and company code equal the defaults of `Retorno`, so files from `Exemplo("237")`
// belong to this account.
const CnabAccount kBradesco{"237", "1234", "1234567", "4567"};
// The agency has a leading zero that the file's 1234 lacks, so reading a good file also shows that
// the two are taken as the same. The company code is empty: the fixture writes none for Itaú.
const CnabAccount kItau{"341", "01234", "12345", ""};

} // namespace

// Writes the example with the fixture and reads it back, so each expected amount is the fixture's
// cents as reais.
TEST(RetornoCnab400, GoodFilesOfBothBanksAreReadExactly)
{
    for (const auto& [banco, conta] : {std::pair{std::string("237"), kBradesco}, std::pair{std::string("341"), kItau}}) {
        SCOPED_TRACE(banco);
        const auto titulos = readCnab400Return(Texto(LinhasRetorno(Exemplo(banco))), conta);
        ASSERT_EQ(titulos.size(), 3u);
        EXPECT_EQ(titulos[0].line, 2);
        EXPECT_EQ(titulos[0].ourNumber, "101");
        EXPECT_EQ(titulos[0].movement, "06");
        EXPECT_EQ(titulos[0].value, Currency::parse("150.75"));
        // Bradesco's 254-266 is the total received, the fee taken from it for the credit; Itaú's
        // is the credit itself.
        if (banco == "237") {
            EXPECT_EQ(titulos[0].payerPaid, Currency::parse("153.25"));
            // The fee comes off what was received: 153.25 - 1.90 = 151.35.
            EXPECT_EQ(titulos[0].paid, Currency::parse("151.35"));
        } else {
            // Nothing is reported as paid by the payer for Itaú, even though the title has a fee.
            EXPECT_EQ(titulos[0].payerPaid, Currency());
            EXPECT_EQ(titulos[0].paid, Currency::parse("153.25"));
        }
        EXPECT_EQ(titulos[0].interest, Currency::parse("2.50"));
        EXPECT_EQ(titulos[0].fee, Currency::parse("1.90"));
        EXPECT_EQ(titulos[0].paymentDate, "2027-02-09");
        EXPECT_EQ(titulos[0].dueDate, "2027-02-10");
        EXPECT_TRUE(cnab400Liquidation(banco, titulos[0].movement));
        EXPECT_EQ(titulos[1].ourNumber, "102");
        EXPECT_TRUE(cnab400WriteOff(banco, titulos[1].movement));
        // Movement 02, an entry, is neither a liquidation nor a write-off.
        EXPECT_FALSE(cnab400Liquidation(banco, titulos[2].movement) || cnab400WriteOff(banco, titulos[2].movement));
    }
    // Line feeds alone, and trailer totals left zero, are read too.
    Retorno semTotais = Exemplo("237");
    semTotais.totais = false;
    std::string lf;
    for (const auto& l : LinhasRetorno(semTotais)) lf += l + "\n";
    EXPECT_EQ(readCnab400Return(lf, kBradesco).size(), 3u);
}

TEST(RetornoCnab400, PixRecordsArePassedOver)
{
    // Each title's optional PIX record (type 4: QR code text, location) follows its detail; the
    // records stay numbered in order and the trailer counts only the titles.
    for (const auto& [banco, conta] : {std::pair{std::string("237"), kBradesco}, std::pair{std::string("341"), kItau}}) {
        SCOPED_TRACE(banco);
        auto linhas = LinhasRetorno(Exemplo(banco));
        // Goes from the trailer's index down to 2, so an insertion does not move the places still
        // to be visited. With three titles it inserts at 4, 3 and 2, which puts one record after
        // each detail and none after the header.
        for (std::size_t i = linhas.size() - 1; i > 1; --i) {
            std::string pix(400, ' ');
            pix[0] = '4';
            Por(pix, 2, "00020101021226900014br.gov.bcb.pix2568qrpix.exemplo.com.br/qr/v2/cobv/9d36b84f");
            linhas.insert(linhas.begin() + static_cast<std::ptrdiff_t>(i), pix);
        }
        // The insertions left the old numbers out of order, and the reader checks them. The
        // trailer's totals stay as they were.
        for (std::size_t i = 0; i < linhas.size(); ++i) Por(linhas[i], 395, Num(static_cast<std::int64_t>(i) + 1, 6));
        ASSERT_EQ(linhas.size(), 8u);
        const auto titulos = readCnab400Return(Texto(linhas), conta);
        ASSERT_EQ(titulos.size(), 3u);
        EXPECT_EQ(titulos[0].ourNumber, "101");
        EXPECT_EQ(titulos[1].line, 4);
        EXPECT_EQ(titulos[2].ourNumber, "103");
        // Other unknown record types are still refused.
        linhas[2][0] = '7';
        // `linhas[2]` is the first title's PIX record, so only its type differs from the file just
        // accepted.
        EXPECT_THROW(readCnab400Return(Texto(linhas), conta), CnabError);
    }
}

TEST(RetornoCnab400, MalformedOrForeignFilesAreRefusedNamingLineAndField)
{
    // `estragar` changes the lines of a good file before they are joined; `mensagem` is the part
    // of the error that names the line and the field.
    struct Caso {
        std::string banco;
        std::function<void(std::vector<std::string>&)> estragar;
        const char* mensagem;
    };
    // Index 0 is the header, 1 to 3 the titles and 4 the trailer, one less than the line in the
    // message. Where a case adds or swaps lines it also renumbers them, or the sequence check
    // could answer first. 310227 is 31 February, all digits yet no date. The true counts are one
    // each, so 00002 liquidations or 00003 entries are wrong, as are 2 details for 3 and a sum of
    // 1 for 23076.
    const std::vector<Caso> casos{
        {"237", [](auto& l) { l[1].pop_back(); }, "Linha 2, campo registro: tamanho 399"},
        {"237", [](auto& l) { Por(l[0], 77, "341"); }, "Linha 1, campo banco"},
        {"237", [](auto& l) { Por(l[0], 27, Num(9999, 20)); }, "Linha 1, campo código da empresa"},
        {"237", [](auto& l) { Por(l[2], 30, "7654321"); }, "Linha 3, campo conta"},
        {"341", [](auto& l) { Por(l[1], 18, "4321"); }, "Linha 2, campo agência"},
        {"341", [](auto& l) { Por(l[0], 33, "54321"); }, "Linha 1, campo conta"},
        {"237", [](auto& l) { Por(l[4], 87, "00002"); }, "Linha 5, campo quantidade de liquidações"},
        {"237", [](auto& l) { Por(l[4], 104, "00000"); Por(l[4], 58, "00003"); }, "Linha 5, campo quantidade de entradas"},
        {"341", [](auto& l) { Por(l[4], 213, Num(2, 8)); }, "Linha 5, campo quantidade de detalhes"},
        {"341", [](auto& l) { Por(l[4], 221, Num(1, 14)); }, "Linha 5, campo valor total informado"},
        {"237", [](auto& l) { Por(l[2], 395, "000009"); }, "Linha 3, campo número sequencial"},
        {"237", [](auto& l) { Por(l[1], 160, "1X"); }, "Linha 2, campo valor do título"},
        {"341", [](auto& l) { Por(l[1], 63, "0000 101"); }, "Linha 2, campo nosso número"},
        {"237", [](auto& l) { Por(l[1], 71, Zeros(11)); }, "Linha 2, campo nosso número: vazio"},
        {"237", [](auto& l) { Por(l[1], 111, "310227"); }, "Linha 2, campo data da ocorrência"},
        {"237", [](auto& l) { Por(l[0], 2, "1REMESSA"); }, "Linha 1, campo identificação do arquivo"},
        {"237", [](auto& l) { l[1][0] = '7'; }, "Linha 2, campo tipo de registro"},
        {"237", [](auto& l) { std::swap(l[0], l[1]); Por(l[0], 395, "000001"); Por(l[1], 395, "000002"); }, "Linha 1, campo tipo de registro"},
        {"237", [](auto& l) { l.pop_back(); }, "sem trailer"},
        {"237", [](auto& l) { l.push_back(l.back()); Por(l.back(), 395, "000006"); }, "Linha 6, campo registro: linha depois do trailer"},
        {"341", [](auto& l) { Por(l[4], 5, "237"); }, "Linha 5, campo banco"},
        {"001", [](auto& l) { Por(l[0], 77, "001"); }, "Linha 1, campo banco: \"001\" sem layout de 400 posições"},
    };
    for (const Caso& c : casos) {
        auto linhas = LinhasRetorno(Exemplo(c.banco == "001" ? "237" : c.banco));
        c.estragar(linhas);
        // The account matches the file's bank, so that the spoiled field is what gets refused. For
        // 001 a default account will do: the message expected is that the bank has no layout.
        const CnabAccount conta = c.banco == "341" ? kItau : c.banco == "237" ? kBradesco : CnabAccount{};
        try {
            readCnab400Return(Texto(linhas), conta);
            ADD_FAILURE() << c.mensagem << ": accepted";
        } catch (const CnabError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << c.mensagem << " / " << e.what();
        }
    }
    // An empty text is an error too, not a return without titles.
    EXPECT_THROW(readCnab400Return("", kBradesco), CnabError);
}

TEST(RetornoCnab400, TheFuzzTargetsSeedsAreGoodReturns)
{
    // The fuzzer starts from these files: they must stay files the reader accepts.
    for (const auto& [nome, conta] : {std::pair{std::string("retorno_237.ret"), kBradesco},
                                      std::pair{std::string("retorno_341.ret"), kItau},
                                      std::pair{std::string("retorno_237_pix.ret"), kBradesco},
                                      std::pair{std::string("retorno_341_pix.ret"), kItau}}) {
        std::ifstream f(std::string(QUORVEL_TEST_DATA) + "/../../fuzz/sementes/retorno_cnab400/" + nome, std::ios::binary);
        // Tells a seed that is not there from one the reader refuses, which would otherwise both
        // show up as a failed read.
        ASSERT_TRUE(f) << nome;
        std::ostringstream s;
        s << f.rdbuf();
        // The seeds with PIX records must give three titles as well, since those records are not
        // titles.
        EXPECT_EQ(readCnab400Return(s.str(), conta).size(), 3u) << nome;
    }
}

// The titles add up to 9300 x 9999999999999 = 92999999999990700 cents. That still fits the 64-bit
// sum the fixture keeps, so the refusal comes from the reader, and it must be a `CnabError` naming
// the field, not an error from the arithmetic.
TEST(RetornoCnab400, TitlesSummingBeyondAnyAmountAreRefusedAsTheFilesFault)
{
    Retorno r;
    // With the totals left zero, the trailer states no count that could be refused in place of the
    // sum.
    r.totais = false;
    for (int i = 0; i < 9300; ++i) {
        TituloRetorno t;
        t.ocorrencia = "02";
        // Numbers from 1000 to 10299, each used once, so no two titles are the same.
        t.nossoNumero = std::to_string(1000 + i);
        t.valor = 9999999999999;   // the field's largest value
        r.titulos.push_back(t);
    }
    try {
        readCnab400Return(Texto(LinhasRetorno(r)), kBradesco);
        ADD_FAILURE() << "accepted";
    } catch (const CnabError& e) {
        EXPECT_NE(std::string(e.what()).find("campo valor do título: soma dos títulos além do limite"), std::string::npos) << e.what();
    }
}
