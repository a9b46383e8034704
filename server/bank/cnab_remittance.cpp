#include "cnab_remittance.h"

#include "decimal.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "datetime.h"
#include "table_info.h"
#include "text.h"
#include "slip_rules.h"

namespace qv::server {

namespace {

void put(std::string& line, int from, std::string_view text)
{
    std::copy(text.begin(), text.end(), line.begin() + (from - 1));
}

// A number right-aligned with zeros; too long for its field: refused.
std::string number(const std::string& digits, int width, const std::string& what)
{
    const std::string d = digitsOf(digits);
    if (static_cast<int>(d.size()) > width)
        throw std::invalid_argument(what + ": \"" + digits + "\" não cabe em " + std::to_string(width) + " posições");
    return std::string(static_cast<std::size_t>(width) - d.size(), '0') + d;
}

std::string number(std::int64_t v, int width, const std::string& what) { return number(std::to_string(v), width, what); }

// Text in the layouts' alphabet: upper case without accents, "&" as "E", what is left outside
// printable ASCII dropped and the rest trimmed, anything but a letter or a digit as a blank; cut
// or padded with blanks.
std::string text(const std::string& s, int width)
{
    std::string folded;
    for (char c : qv::removeAccents(s))
        if ((static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f) || c == '\r')
            folded += c == '&' ? 'E' : c == '\r' ? ' ' : c;
    std::string t = qv::toUpperAscii(qv::trim(folded));
    for (char& c : t)
        if (!((c >= 'A' && c <= 'Z') || isAsciiDigit(c)))
            c = ' ';
    t.resize(static_cast<std::size_t>(width), ' ');
    return t;
}

// yyyy-mm-dd as DDMMAAAA; empty: zeros.
std::string date(const std::string& iso, const std::string& what)
{
    if (iso.empty())
        return "00000000";
    if (iso.size() < 10 || iso[4] != '-' || iso[7] != '-')
        throw std::invalid_argument(what + ": data inválida \"" + iso + "\"");
    return number(iso.substr(8, 2), 2, what) + number(iso.substr(5, 2), 2, what) + number(iso.substr(0, 4), 4, what);
}

// yyyy-mm-dd as DDMMAA (the 400-position layouts); empty: zeros.
std::string shortDate(const std::string& iso, const std::string& what)
{
    const std::string d = date(iso, what);
    return d.substr(0, 4) + d.substr(6, 2);
}

// yyyy-mm-dd as a day, and back.
TDateTime isoDay(const std::string& iso, const std::string& what)
{
    if (iso.size() < 10 || iso[4] != '-' || iso[7] != '-')
        throw std::invalid_argument(what + ": data inválida \"" + iso + "\"");
    return qv::encodeDate(std::stoi(iso.substr(0, 4)), std::stoi(iso.substr(5, 2)), std::stoi(iso.substr(8, 2)));
}

std::string isoOf(TDateTime d)
{
    const qv::DateParts p = qv::decodeDate(d);
    char s[11];
    std::snprintf(s, sizeof s, "%04d-%02d-%02d", p.year, p.month, p.day);
    return std::string(s);
}

std::string cents(Currency c, int width, const std::string& what)
{
    if (c < Currency())
        throw std::invalid_argument(what + ": valor negativo");
    // Amounts are kept with four decimals; the file carries two, rounded half away from zero.
    return number(qv::roundCents(c).raw() / 100, width, what);
}

std::string blankLine(const CnabRemittance& r, const std::string& lot, char type)
{
    std::string l(240, ' ');
    put(l, 1, number(r.bank, 3, "banco"));
    put(l, 4, lot);
    l[7] = type;
    return l;
}

// The nosso número's check digit as the bank's slip rules print it, so that the remittance and
// the slip agree.
std::string ourNumberDigit(const CnabRemittance& r, const std::string& ourNumber, const std::string& who)
{
    try {
        return r.bank == "237" ? bradescoOurNumberDigit(r.wallet, ourNumber)
                               : itauOurNumberDigit(r.agency, r.account, r.wallet, ourNumber);
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(who + ", nosso número: " + e.what());
    }
}

} // namespace

bool cnab400Bank(const std::string& bank) { return bank == "237" || bank == "341"; }

namespace {

BankSlipAccount slipAccountOf(const CnabSlipAccount& a)
{
    BankSlipAccount s;
    s.bank = a.bank;
    s.agreement = a.agreement;
    s.wallet = a.wallet;
    s.agency = a.agency;
    s.account = a.account;
    s.agencyDigit = a.agencyDigit;
    s.accountDigit = a.accountDigit;
    s.codeInBank = a.beneficiaryCode;
    s.subWallet = a.subWallet;
    s.layout240 = a.layout240;
    s.companyDocument = a.companyDocument;
    return s;
}

} // namespace

std::string cnabComposedOurNumber(const CnabSlipAccount& a, const std::string& ourNumber)
{
    try {
        return bankComposedOurNumber(slipAccountOf(a), ourNumber);
    } catch (const std::invalid_argument&) {
        return {};   // settings the bank's rules refuse compose nothing: the title is looked up as kept
    }
}

std::string cnab240ComposedIdentification(const CnabSlipAccount& a, const std::string& ourNumber,
                                          const std::string& documentDate, const std::string& dueDate, int installment)
{
    try {
        return qv::trim(
            cnab240TitleIdentification(slipAccountOf(a), BankSlipTitle{ourNumber, documentDate, dueDate, installment}));
    } catch (const std::invalid_argument&) {
        return {};   // settings the bank's rules refuse compose nothing: the title is looked up as kept
    }
}

void applyAccountCharges(CnabRemittanceTitle& t, const CnabAccountCharges& c)
{
    // The bank's monthly interest as an amount per day of delay (a month of 30 days), kept at the
    // four decimals of money; interest and fine run from the day after the days of grace (at
    // least one), the discount until as many days before the due date (at least one).
    const TDateTime due = isoDay(t.dueDate, "vencimento");
    const __int128 perDay = static_cast<__int128>(t.value.raw()) * c.monthlyInterest.raw();
    const __int128 divisor = static_cast<__int128>(30) * 100 * 10000;
    __int128 q = perDay / divisor, rest = perDay % divisor;
    if (rest < 0) {
        rest += divisor;
        --q;
    }
    if (2 * rest > divisor || (2 * rest == divisor && q % 2 != 0))
        ++q;
    t.interestPerDay = Currency::fromRaw(static_cast<std::int64_t>(q));
    const int graceDays = std::max(1, c.interestDays);
    t.interestDate = t.interestPerDay > Currency() ? isoOf(due + graceDays) : std::string();
    t.finePercent = c.fine;
    t.fineDate = t.finePercent > Currency() ? isoOf(due + graceDays) : std::string();
    const bool discount = c.discount > Currency() && (c.discountKind == 0 || c.discountKind == 1);
    t.discountPercent = discount ? c.discount : Currency();
    t.discountPerDay = discount && c.discountKind == 0;
    t.discountDate = discount ? isoOf(due - std::max(1, c.discountDays)) : std::string();
}

namespace {

// A name in the layouts' alphabet with the blanks that punctuation left collapsed to one, so that
// the field is cut from the name's words ("PABLO DIEGO JOSE FRANCISCO DE PAULA JUAN NEPOMUCENO"),
// not from blanks.
std::string name(const std::string& s, int width)
{
    std::string out;
    for (char c : text(s, static_cast<int>(s.size())))
        if (c != ' ' || (!out.empty() && out.back() != ' '))
            out += c;
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    out.resize(static_cast<std::size_t>(width), ' ');
    return out;
}

// A bank's table of document species: the abbreviation the account names, the bank's code.
struct SpeciesCode {
    std::string_view abbreviation, code;
};

// FEBRABAN's table of the 240 layout (Banco do Brasil, Caixa, Bradesco, Sicoob, Banrisul and the
// banks without one of their own).
constexpr SpeciesCode kFebrabanSpecies[] = {
    {"CH", "01"},  {"DM", "02"},  {"DMI", "03"}, {"DS", "04"},  {"DSI", "05"}, {"DR", "06"},  {"LC", "07"},
    {"NCC", "08"}, {"NCE", "09"}, {"NCI", "10"}, {"NCR", "11"}, {"NP", "12"},  {"NPR", "13"}, {"TM", "14"},
    {"TS", "15"},  {"NS", "16"},  {"RC", "17"},  {"FAT", "18"}, {"ND", "19"},  {"AP", "20"},  {"ME", "21"},
    {"PC", "22"},  {"NF", "23"},  {"DD", "24"},  {"CPR", "25"}, {"OU", "99"},
};
// Santander's (CNAB 240 collection manual).
constexpr SpeciesCode kSantanderSpecies[] = {
    {"DM", "02"}, {"DS", "04"}, {"LC", "07"}, {"NP", "12"}, {"NR", "13"},
    {"RC", "17"}, {"AP", "20"}, {"CH", "97"}, {"ND", "98"},
};
// Itaú's (CNAB 240 and 400 collection manuals): its 01 is the duplicata mercantil, 02 the
// promissory note.
constexpr SpeciesCode kItauSpecies[] = {
    {"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"ME", "04"}, {"RC", "05"}, {"CT", "06"}, {"CS", "07"}, {"DS", "08"},
    {"LC", "09"}, {"ND", "13"}, {"DD", "15"}, {"EC", "16"}, {"CPS", "17"}, {"BDP", "18"}, {"OU", "99"},
};
// Bradesco's 400 (its CNAB 400 collection manual).
constexpr SpeciesCode kBradesco400Species[] = {
    {"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"CS", "04"}, {"RC", "05"}, {"LC", "10"},
    {"ND", "11"}, {"DS", "12"}, {"CC", "31"}, {"BDP", "32"}, {"OU", "99"},
};
// Sicredi's 240 (its CNAB 240 manual): no 02; the mercantile and service duplicatas are registered
// by indication (03, 05), so "DM" and "DS" name those.
constexpr SpeciesCode kSicrediSpecies[] = {
    {"DM", "03"}, {"DMI", "03"}, {"DS", "05"}, {"DSI", "05"}, {"DR", "06"}, {"LC", "07"}, {"NP", "12"},
    {"NPR", "13"}, {"NS", "16"},  {"RC", "17"}, {"ND", "19"},  {"CC", "31"}, {"BDP", "32"}, {"OU", "99"},
};

template <std::size_t N>
std::string_view speciesIn(const SpeciesCode (&table)[N], std::string_view abbreviation)
{
    for (const SpeciesCode& s : table)
        if (s.abbreviation == abbreviation)
            return s.code;
    return {};
}

} // namespace

std::string documentSpecies(const std::string& bank, bool layout400, const std::string& species)
{
    // The code before its description ("DM - DUPLICATA MERCANTIL"), as the slip prints it; none: DM.
    std::string abbreviation = qv::toUpperAscii(qv::trim(qv::removeAccents(species.substr(0, species.find('-')))));
    if (abbreviation.empty())
        abbreviation = "DM";
    if (abbreviation == "OUTROS")
        abbreviation = "OU";
    std::string_view code;
    if (bank == "341")
        code = speciesIn(kItauSpecies, abbreviation);
    else if (bank == "237" && layout400)
        code = speciesIn(kBradesco400Species, abbreviation);
    else if (bank == "033")
        code = speciesIn(kSantanderSpecies, abbreviation);
    else if (bank == "748")
        code = speciesIn(kSicrediSpecies, abbreviation);
    else
        code = speciesIn(kFebrabanSpecies, abbreviation);
    if (code.empty())
        throw std::invalid_argument("espécie do documento: \"" + qv::trim(species) + "\" não consta da tabela do banco " +
                                    bank + "; escolha na conta bancária uma espécie que o banco aceita (DM, DS, NP...)");
    return std::string(code);
}

std::string cnab240WalletCode(const std::string& bank, const std::string& wallet)
{
    const std::string cart = qv::trim(wallet.substr(0, wallet.find('/')));
    // Banco do Brasil (CNAB 240 collection manual): 7 the carteira 17 (direct special), 4 the
    // discounted 51, 1 the simple ones (11, 12, 15, 16, 18).
    if (bank == "001") {
        if (cart == "17")
            return "7";
        if (cart == "51")
            return "4";
        if (cart == "11" || cart == "12" || cart == "15" || cart == "16" || cart == "18")
            return "1";
    }
    // Caixa (SIGCB 240): 1 simple collection, whether RG or SR; Bradesco: 1 simple, whatever its
    // carteira's number (09, 26...).
    if (bank == "104" || bank == "237")
        return "1";
    // Santander: 5 simple fast with registration (101), 4 without registration (102), 6 pledged
    // fast (201), 1 simple electronic with registration (104); its one-digit codes as given.
    if (bank == "033") {
        if (cart == "101")
            return "5";
        if (cart == "102")
            return "4";
        if (cart == "201")
            return "6";
        if (cart == "104")
            return "1";
    }
    // Otherwise the carteira's first position, as the bank's code (Sicoob's 1, Sicredi's...).
    return text(cart.empty() ? std::string("1") : cart.substr(0, 1), 1);
}

namespace {

// What every record of a 240 file reads: the remittance and what is worked out once from it.
struct Cnab240File {
    const CnabRemittance& r;
    std::string inscription;     // 1 CPF, 2 CNPJ
    std::string document;        // the beneficiary's CPF or CNPJ in 14 digits
    BankSlipAccount slip;        // what the bank's rules compose the title's number from
    std::string agreementField;  // the headers' 20 positions of the agreement (FEBRABAN layout)
    std::string caixaCode;       // Caixa's beneficiary code in 6 digits
    std::string walletCode;      // segment P 58 by the bank's table
    std::string species;         // segment P 107-108 by the bank's table
};

// One title as its records read it.
struct Cnab240Title {
    const CnabRemittanceTitle& t;
    std::string who;             // "título <n>", for the refusals
    std::string movement;        // "01" entry, "02" write-off
    std::string identification;  // the bank's 20 positions of 38-57
};

// The date a bank's file names for interest or fine: the title's own (the first day charged), its
// due date, or the day before the title's (the bank charges after the day given).
enum class ChargeDate { Given, DueDate, DayBefore };

// What the bank does with a title left unpaid (segment P 224 and the days of 225-227).
struct UnpaidInstruction {
    char code;
    const char* days;
};

// The coded fields of segment P whose values a bank's manual fixes apart from the others'.
struct Cnab240Codes {
    char registration;           // 59: 1 a registered title
    char documentKind;           // 60: 1 traditional, 2 book-entry
    char issuer;                 // 61: 2 the beneficiary issues the slip
    char distribution;           // 62: who posts the slip (the beneficiary issues it, 61 "2")
    char collectorDigit;         // 106: digit of the collecting agency
    bool interestCode;           // 118 holds the interest's code (otherwise a zero)
    char noInterest;             // 118 for a title without interest
    char noProtest;              // 221 for a title not protested
    UnpaidInstruction unprotested, protested;   // 224-227 for a title not protested, and protested
    const char* currency;        // 228-229
    ChargeDate interestDate;     // 119-126
    ChargeDate fineDate;         // segment R 67-74
    bool discountAsValue;        // 142 zero and 151-165 the discount's value (otherwise its code and percentage)
};

// An unpaid title goes back to the beneficiary after 60 calendar days where the bank asks for a
// period (Sicredi fixes that one for every title; Bradesco's is never shorter than the protest's).
constexpr UnpaidInstruction kWriteOffAfter60{'1', "060"};

// FEBRABAN (FEBRABAN_240_v10_06.txt): 1 traditional, 2 the beneficiary distributes, 3 no interest
// (C018), 3 not protested (C026); 224-227 zeros, as Banco do Brasil asks of a field it does not
// read (BB_240_posicoes_ago2017.txt, 38.3P: "Campo não tratado pelo sistema. Informar 'zeros'").
constexpr Cnab240Codes kFebrabanCodes{'1', '1', '2', '2', ' ', true, '3', '3', {'0', "000"}, {'0', "000"}, "09",
                                      ChargeDate::Given, ChargeDate::Given, false};
// Caixa (SIGCB 240 manual): 2 book-entry; 0 the beneficiary posts it; the agency digit 0.
// CEF_240_posicoes.txt, note C026: "Se Código para Protesto = '3' - Não Protestar, deverá ser
// preenchido o Código para Baixa / Devolução = '1'"; note C028: "O código 2 só será aceito se Código
// para Protesto for = 1".
constexpr Cnab240Codes kCaixaCodes{'1', '2', '2', '0', '0', true, '3', '3', kWriteOffAfter60, {'2', "000"}, "09",
                                   ChargeDate::Given, ChargeDate::Given, false};
// Santander (CNAB 240 collection manual): 1 traditional, 61-62 blanks (the bank's); 0 not
// protested (its 3 is "the beneficiary's profile"); 2 do not write off, 225 its fixed zero
// (SANTANDER_240_posicoes.txt, P 225: "Reservado (uso Banco) N 001 Zero Fixo"); currency "00".
// Note 22 (interest): "Informar nesse campo a data do vencimento"; note 33 (fine): "a incidência
// da multa, será após o dia informado no campo multa".
constexpr Cnab240Codes kSantanderCodes{'1', '1', ' ', ' ', ' ', true, '3', '0', {'2', "000"}, {'2', "000"}, "00",
                                       ChargeDate::DueDate, ChargeDate::DayBefore, false};
// Itaú (CNAB 240 collection manual): no interest code (118 zero), 106 zero ("DAC ... 9(01)"), zeros
// from 224 to 239; ITAU_240_posicoes.txt, P 142 "ZEROS" and 151-165 "VALOR DO 1º DESCONTO A SER
// CONCEDIDO": no discount code, the discount's value.
constexpr Cnab240Codes kItauCodes{'1', '1', '0', '0', '0', false, '0', '3', {'0', "000"}, {'0', "000"}, "00",
                                  ChargeDate::Given, ChargeDate::Given, true};
// Sicoob (SICOOB_240_remessa.txt, sheet "Opção CNAB240"): 15.3P 59 "Forma de Cadastr. do Título no
// Banco: "0"", 16.3P 60 "Tipo de Documento: Preencher com espaços em branco", 23.3P 106 blanks,
// 27.3P 118 "'0' = Isento", 28.3P "Data do Juros de Mora: preencher com a Data de Vencimento do
// Título", 38.3P 224 ""0"", 39.3P 225-227 "Preencher com espaços em branco", 15.3R "Data da Multa:
// preencher com a Data de Vencimento do Título".
constexpr Cnab240Codes kSicoobCodes{'0', ' ', '2', '2', ' ', true, '0', '3', {'0', "   "}, {'0', "   "}, "09",
                                    ChargeDate::DueDate, ChargeDate::DueDate, false};
// Sicredi (SICREDI_240_posicoes_ago2019.txt, 38.3P: "Utilizar sempre domínio '1' para esse campo";
// 39.3P: "Utilizar sempre, nesse campo, 60 dias para baixa/devolução"; 23.3P 106 blank).
constexpr Cnab240Codes kSicrediCodes{'1', '1', '2', '2', ' ', true, '3', '3', kWriteOffAfter60, kWriteOffAfter60, "09",
                                     ChargeDate::Given, ChargeDate::Given, false};
// Bradesco (BRADESCO_240_posicoes.txt, note C028: "'2' = Não Baixar / Não Devolver (NÃO TRATADO
// PELO BANCO)", "'3' ... (somente válido p/ CódigoMovimento Remessa = '31')"): 1 with its days, never
// fewer than the protest's ("o prazo para baixa / devolução não poderá ser menor que o prazo para
// protesto"). Banrisul likewise (BANRISUL_240_posicoes.txt, 38.3P: "1 – Baixar/devolver, 2 –
// Reservado").
constexpr Cnab240Codes kBradescoCodes{'1', '1', '2', '2', ' ', true, '3', '3', kWriteOffAfter60, kWriteOffAfter60, "09",
                                      ChargeDate::Given, ChargeDate::Given, false};
// BTG, on FEBRABAN's layout (BTG_manual_implantacao.txt, "FEBRABAN 240 Posições"): C028 "'2' = Não
// Baixar / Não Devolver", within FEBRABAN's domain.
constexpr Cnab240Codes kBtgCodes{'1', '1', '2', '2', ' ', true, '3', '3', {'2', "000"}, {'2', "000"}, "09",
                                 ChargeDate::Given, ChargeDate::Given, false};

// The codes of a bank on FEBRABAN's layout.
const Cnab240Codes& febrabanCodesOf(const std::string& bank)
{
    if (bank == "104")
        return kCaixaCodes;
    if (bank == "756")
        return kSicoobCodes;
    if (bank == "748")
        return kSicrediCodes;
    if (bank == "237" || bank == "041")
        return kBradescoCodes;
    if (bank == "208")
        return kBtgCodes;
    return kFebrabanCodes;
}

// The date of interest or fine (from `given`, the first day charged) as the bank's file names it;
// never before the due date.
std::string chargeDate(ChargeDate rule, const CnabRemittanceTitle& t, const std::string& given, const std::string& what)
{
    if (given.empty() || rule == ChargeDate::Given)
        return given;
    if (rule == ChargeDate::DueDate)
        return t.dueDate;
    const TDateTime before = isoDay(given, what) - 1, due = isoDay(t.dueDate, what);
    return isoOf(before < due ? due : before);
}

std::string detail(const Cnab240File& f, char segment, const Cnab240Title& x, int seq)
{
    std::string l = blankLine(f.r, "0001", '3');
    put(l, 9, number(seq, 5, x.who));
    l[13] = segment;
    put(l, 16, x.movement);
    return l;
}

// What the file headers share: the company's name at 73-102, the bank's at 103-132, "1" a
// remittance at 143, the date at 144-151, the file's number at 158-163 and the layout's version
// at 164-166.
std::string fileHeaderFrame(const Cnab240File& f, const std::string& bankName, const char* version)
{
    const CnabRemittance& r = f.r;
    std::string h = blankLine(r, "0000", '0');
    put(h, 73, text(r.companyName, 30));
    put(h, 103, text(bankName, 30));
    h[142] = '1';
    put(h, 144, date(r.date, "data de geração"));
    put(h, 158, number(r.number, 6, "número da remessa"));
    put(h, 164, version);
    return h;
}

// What the lot headers share: "R" a remittance, "01" collection, the lot layout's version at
// 14-16, the inscription at 18-33, the company's name at 74-103, the number at 184-191 and the
// date at 192-199.
std::string lotHeaderFrame(const Cnab240File& f, const char* version)
{
    const CnabRemittance& r = f.r;
    std::string hl = blankLine(r, "0001", '1');
    hl[8] = 'R';
    put(hl, 10, "01");
    put(hl, 14, version);
    put(hl, 18, f.inscription);
    put(hl, 19, "0" + f.document);
    put(hl, 74, text(r.companyName, 30));
    put(hl, 184, number(r.number, 8, "número da remessa"));
    put(hl, 192, date(r.date, "data de gravação"));
    return hl;
}

// Positions 58-223 of segment P, which the layouts here share: the carteira's code, how the title
// is registered and issued, document, due date, value, species, acceptance, emission, interest,
// discount, IOF, abatement, the company's reference and protest. Itaú keeps 58-62 zeros and its
// document in ten positions.
void putTitleTerms(std::string& p, const Cnab240File& f, const Cnab240Title& x, const Cnab240Codes& c, bool itau)
{
    const CnabRemittanceTitle& t = x.t;
    const std::string& who = x.who;
    if (itau) {
        put(p, 58, "00000");
        put(p, 63, text(t.document, 10));
    } else {
        put(p, 58, f.walletCode);
        p[58] = c.registration;
        p[59] = c.documentKind;
        p[60] = c.issuer;
        p[61] = c.distribution;
        put(p, 63, text(t.document, 15));
    }
    put(p, 78, date(t.dueDate, who + ", vencimento"));
    put(p, 86, cents(t.value, 15, who + ", valor"));
    put(p, 101, "00000");
    p[105] = c.collectorDigit;
    put(p, 107, f.species);
    p[108] = 'N';
    put(p, 110, date(t.issueDate, who + ", emissão"));
    // Interest: 1 an amount per day, or the bank's code for none; from the date as the bank names it.
    const bool interest = t.interestPerDay > Currency();
    p[117] = !c.interestCode ? '0' : interest ? '1' : c.noInterest;
    put(p, 119, date(interest ? chargeDate(c.interestDate, t, t.interestDate, who + ", data dos juros") : std::string(),
                     who + ", data dos juros"));
    put(p, 127, cents(t.interestPerDay, 15, who + ", juros por dia"));
    // Discount: 2 a percentage until the date, 5 a percentage per calendar day, 0 none; where the
    // bank takes a value, no code and the value the percentage gives.
    const bool discount = t.discountPercent > Currency();
    put(p, 143, date(discount ? t.discountDate : std::string(), who + ", data do desconto"));
    if (c.discountAsValue) {
        p[141] = '0';
        put(p, 151, cents(qv::percentAsMoney(t.value, t.discountPercent), 15, who + ", desconto"));
    } else {
        p[141] = !discount ? '0' : t.discountPerDay ? '5' : '2';
        put(p, 151, cents(t.discountPercent, 15, who + ", desconto"));
    }
    put(p, 166, std::string(15, '0'));
    put(p, 181, std::string(15, '0'));
    put(p, 196, text(t.document, 25));
    // Protest: 1 after the calendar days given, else the bank's code for none.
    if (t.protestDays < 0 || t.protestDays > 99)
        throw std::invalid_argument(who + ", dias de protesto: " + std::to_string(t.protestDays));
    p[220] = t.protestDays > 0 ? '1' : c.noProtest;
    put(p, 222, number(t.protestDays, 2, who + ", dias de protesto"));
}

// Positions 224-240 of segment P: the instruction for the unpaid title (a period to write it off
// never shorter than the protest's), the currency, zeros.
void putTitleTail(std::string& p, const Cnab240Title& x, const Cnab240Codes& c, bool santander)
{
    const UnpaidInstruction& u = x.t.protestDays > 0 ? c.protested : c.unprotested;
    p[223] = u.code;
    const std::string days = u.days;
    put(p, 225, u.code == '1' && days != "   " && std::stoi(days) < x.t.protestDays
                    ? number(x.t.protestDays, 3, x.who + ", dias para baixa")
                    : days);
    put(p, 228, c.currency);
    if (!santander)
        put(p, 230, std::string(10, '0'));
}

// --- FEBRABAN's layout (every bank without one of its own; Banco do Brasil's and Caixa's fields) ---

// What a bank on FEBRABAN's layout writes apart from it in the headers.
struct Cnab240Headers {
    const char* fileVersion;     // file header 164-166
    const char* lotVersion;      // lot header 14-16
    const char* density;         // file header 167-171
    bool agreement;              // the agreement at header 33-52 and lot header 34-53 (otherwise blanks)
    bool agencyDigit;            // the agency's digit at header 58, lot header 59 and P 23 (otherwise a blank)
    char accountAgencyDigit;     // file header 72
};

// FEBRABAN_240_v10_06.txt: file layout 101, lot 060.
constexpr Cnab240Headers kFebrabanHeaders{"101", "060", "00000", true, true, ' '};
// SICOOB_240_remessa.txt: 07.0 "Código do Convênio no Sicoob: Preencher com espaços em branco"
// (11.1 in the lot alike), 12.0 header 72 "Preencher com zeros", 20.0 ""081"", 07.1 ""040"",
// 21.0 ""00000"".
constexpr Cnab240Headers kSicoobHeaders{"081", "040", "00000", false, true, '0'};
// SICREDI_240_posicoes_ago2019.txt: 07.0 convênio "Brancos" (lot: "O Sicredi atualmente não utiliza
// este campo"), "DV Dígito verificador da agência ... Brancos", 20.0 "“081”", 21.0 "“01600”",
// 07.1 "'040'".
constexpr Cnab240Headers kSicrediHeaders{"081", "040", "01600", false, false, ' '};
// BANRISUL_240_posicoes.txt: 20.0 "Nº da versão do leiaute ... 040", 07.1 "Leiaute do Lote ... 020".
constexpr Cnab240Headers kBanrisulHeaders{"040", "020", "00000", true, true, ' '};

const Cnab240Headers& febrabanHeadersOf(const std::string& bank)
{
    if (bank == "756")
        return kSicoobHeaders;
    if (bank == "748")
        return kSicrediHeaders;
    if (bank == "041")
        return kBanrisulHeaders;
    return kFebrabanHeaders;
}

std::string febrabanFileHeader(const Cnab240File& f)
{
    const CnabRemittance& r = f.r;
    const bool caixa = r.bank == "104";
    const Cnab240Headers& k = febrabanHeadersOf(r.bank);
    std::string h = fileHeaderFrame(f, r.bankName, k.fileVersion);
    put(h, 18, f.inscription);
    put(h, 19, f.document);
    if (k.agreement)
        put(h, 33, f.agreementField);
    put(h, 53, number(r.agency, 5, "agência"));
    if (k.agencyDigit)
        put(h, 58, text(r.agencyDigit, 1));
    if (caixa) {
        put(h, 59, f.caixaCode + std::string(7, '0') + "0");
    } else {
        put(h, 59, number(r.account, 12, "conta"));
        put(h, 71, text(r.accountDigit, 1));
        h[71] = k.accountAgencyDigit;
    }
    put(h, 152, number(r.time, 6, "hora de geração"));
    put(h, 167, k.density);
    return h;
}

std::string febrabanLotHeader(const Cnab240File& f)
{
    const CnabRemittance& r = f.r;
    const bool caixa = r.bank == "104";
    const Cnab240Headers& k = febrabanHeadersOf(r.bank);
    std::string hl = lotHeaderFrame(f, k.lotVersion);
    if (caixa)
        put(hl, 12, "00");
    if (caixa || k.agreement)
        put(hl, 34, caixa ? std::string(f.caixaCode).append(14, '0') : f.agreementField);
    put(hl, 54, number(r.agency, 5, "agência"));
    if (k.agencyDigit)
        put(hl, 59, text(r.agencyDigit, 1));
    if (caixa) {
        put(hl, 60, f.caixaCode + std::string(7, '0') + "0");
    } else {
        put(hl, 60, number(r.account, 12, "conta"));
        put(hl, 72, text(r.accountDigit, 1));
    }
    put(hl, 200, "00000000");
    return hl;
}

std::string febrabanSegmentP(const Cnab240File& f, const Cnab240Title& x, int seq)
{
    const CnabRemittance& r = f.r;
    const bool caixa = r.bank == "104";
    std::string p = detail(f, 'P', x, seq);
    put(p, 18, number(r.agency, 5, "agência"));
    if (febrabanHeadersOf(r.bank).agencyDigit)
        put(p, 23, text(r.agencyDigit, 1));
    if (caixa) {
        put(p, 24, f.caixaCode + std::string(8, '0'));
    } else {
        put(p, 24, number(r.account, 12, "conta"));
        put(p, 36, text(r.accountDigit, 1));
    }
    put(p, 38, x.identification);
    const Cnab240Codes& c = febrabanCodesOf(r.bank);
    putTitleTerms(p, f, x, c, false);
    putTitleTail(p, x, c, false);
    return p;
}

// The payer: inscription, name, address, district, postcode, city and state at 18-153; the name
// in `nameWidth` positions (blanks up to 73).
void putPayer(std::string& q, const Cnab240Title& x, int nameWidth)
{
    const CnabRemittanceTitle& t = x.t;
    const std::string doc = digitsOf(t.payerDocument);
    if (doc.size() != 11 && doc.size() != 14)
        throw std::invalid_argument(x.who + ", CPF/CNPJ do pagador: \"" + t.payerDocument + "\"");
    q[17] = doc.size() == 11 ? '1' : '2';
    put(q, 19, number(doc, 15, x.who));
    put(q, 34, name(t.payerName, nameWidth));
    put(q, 74, text(t.payerAddress, 40));
    put(q, 114, text(t.payerDistrict, 15));
    const std::string cep = number(t.payerPostcode, 8, x.who + ", CEP");
    put(q, 129, cep.substr(0, 5));
    put(q, 134, cep.substr(5, 3));
    put(q, 137, text(t.payerCity, 15));
    put(q, 152, text(t.payerState, 2));
}

std::string febrabanSegmentQ(const Cnab240File& f, const Cnab240Title& x, int seq)
{
    std::string q = detail(f, 'Q', x, seq);
    putPayer(q, x, 40);
    q[153] = '0';
    put(q, 155, std::string(15, '0'));
    put(q, 210, "000");
    return q;
}

// Segment R's discounts and fine (18-89): no second discount (nor a third where the layout has
// one); the fine, 2 a percentage of the value, from its date as the bank names it.
void putFine(std::string& rr, const Cnab240Title& x, const Cnab240Codes& c, bool thirdDiscount)
{
    const std::string noDiscount(1 + 8 + 15, '0');   // code, date and amount of none
    put(rr, 18, noDiscount);
    if (thirdDiscount)
        put(rr, 42, noDiscount);
    rr[65] = '2';
    put(rr, 67, date(chargeDate(c.fineDate, x.t, x.t.fineDate, x.who + ", data da multa"), x.who + ", data da multa"));
    put(rr, 75, cents(x.t.finePercent, 15, x.who + ", multa"));
}

std::string febrabanSegmentR(const Cnab240File& f, const Cnab240Title& x, int seq)
{
    const std::string& bank = f.r.bank;
    std::string rr = detail(f, 'R', x, seq);
    putFine(rr, x, bank == "341" ? kItauCodes : febrabanCodesOf(bank), true);
    // Caixa keeps 180-229 blank (CEF_240_posicoes.txt, 20.3R: "Filler 180 229 X(050) Preencher com
    // espaços"); the others' payer occurrence and debit account are zeros.
    if (bank != "104") {
        put(rr, 200, std::string(16, '0'));
        put(rr, 217, std::string(12, '0'));
    }
    // Itaú: ITAU_240_posicoes.txt, segment R, "ZEROS COMPLEMENTO DE REGISTRO 231 231 9(01)";
    // Sicoob: SICOOB_240_remessa.txt, 28.3R "Ident. da Emissão do Aviso Déb. | Aviso para Débito
    // Automático: "0"".
    if (bank == "341" || bank == "756")
        rr[230] = '0';
    return rr;
}

// The lot's records (its header and trailer included), titles and their sum.
std::string febrabanLotTrailer(const Cnab240File& f, std::int64_t records, std::int64_t titles, Currency total)
{
    std::string tl = blankLine(f.r, "0001", '5');
    put(tl, 18, number(records, 6, "registros do lote"));
    put(tl, 24, number(titles, 6, "títulos do lote"));
    put(tl, 30, cents(total, 17, "total do lote"));
    // The totals of the other portfolios, none here, as zeros where the bank's layout makes them
    // numeric: Caixa's 47-92 (CEF_240_posicoes.txt, 08.5 to 11.5 "Preencher com zeros"), Sicoob's
    // 47-115 (SICOOB_240_remessa.txt, 08.5 to 13.5, "Num"); the others leave them blank.
    if (f.r.bank == "104")
        put(tl, 47, std::string(92 - 47 + 1, '0'));
    else if (f.r.bank == "756")
        put(tl, 47, std::string(115 - 47 + 1, '0'));
    return tl;
}

std::string febrabanFileTrailer(const Cnab240File& f, std::int64_t records)
{
    std::string ta = blankLine(f.r, "9999", '9');
    put(ta, 18, "000001");
    put(ta, 24, number(records, 6, "registros do arquivo"));
    put(ta, 30, "000000");
    return ta;
}

// --- Santander's own layout (its CNAB 240 collection manual: file 040, lot 030) ---

// The transmission code the bank gives the account, its 15 digits.
std::string santanderTransmission(const CnabRemittance& r)
{
    const std::string code = digitsOf(r.transmissionCode);
    if (code.empty())
        throw std::invalid_argument("código de transmissão: vazio; informe na conta bancária o código de 15 dígitos que o "
                                    "Santander deu para a remessa");
    if (code.size() != qv::trim(r.transmissionCode).size())
        throw std::invalid_argument("código de transmissão: \"" + r.transmissionCode + "\" deve ter só dígitos");
    return number(code, 15, "código de transmissão");
}

std::string santanderFileHeader(const Cnab240File& f)
{
    std::string h = fileHeaderFrame(f, "BANCO SANTANDER", "040");
    put(h, 17, f.inscription);
    put(h, 18, "0" + f.document);
    put(h, 33, santanderTransmission(f.r));
    return h;
}

std::string santanderLotHeader(const Cnab240File& f)
{
    std::string hl = lotHeaderFrame(f, "030");
    put(hl, 54, santanderTransmission(f.r));
    return hl;
}

std::string santanderSegmentP(const Cnab240File& f, const Cnab240Title& x, int seq)
{
    const CnabRemittance& r = f.r;
    std::string p = detail(f, 'P', x, seq);
    // Agency (4) and digit, the current account (9) and digit, the collection account (9) and
    // digit: the account's own.
    const std::string account = number(r.account, 9, "conta") + number(r.accountDigit, 1, "dígito da conta");
    put(p, 18, number(r.agency, 4, "agência"));
    put(p, 22, number(r.agencyDigit, 1, "dígito da agência"));
    put(p, 23, account);
    put(p, 33, account);
    // The nosso número and its digit in 45-57 (the composed 38-44 are blanks).
    put(p, 45, x.identification.substr(7, 13));
    putTitleTerms(p, f, x, kSantanderCodes, false);
    putTitleTail(p, x, kSantanderCodes, true);
    return p;
}

std::string santanderSegmentQ(const Cnab240File& f, const Cnab240Title& x, int seq)
{
    std::string q = detail(f, 'Q', x, seq);
    putPayer(q, x, 40);
    q[153] = '0';
    put(q, 155, std::string(15, '0'));
    // No booklet: its identifier, instalment, count and plan zeros.
    put(q, 210, std::string(12, '0'));
    return q;
}

std::string santanderSegmentR(const Cnab240File& f, const Cnab240Title& x, int seq)
{
    std::string rr = detail(f, 'R', x, seq);
    // 42-65 are the bank's (SANTANDER_240_posicoes.txt, segment R: "042 – 065 Reservado (uso Banco)
    // A 024 Brancos").
    putFine(rr, x, kSantanderCodes, false);
    return rr;
}

std::string santanderLotTrailer(const Cnab240File& f, std::int64_t records, std::int64_t, Currency)
{
    std::string tl = blankLine(f.r, "0001", '5');
    put(tl, 18, number(records, 6, "registros do lote"));
    return tl;
}

std::string santanderFileTrailer(const Cnab240File& f, std::int64_t records)
{
    std::string ta = blankLine(f.r, "9999", '9');
    put(ta, 18, "000001");
    put(ta, 24, number(records, 6, "registros do arquivo"));
    return ta;
}

// --- Itaú's own layout (its CNAB 240 collection manual: file 040, lot 030) ---

// Agency (zero and 4), blank, zeros and the account (5), blank, its check digit (DAC).
std::string itauAccountBlock(const CnabRemittance& r)
{
    if (qv::trim(r.accountDigit).empty())
        throw std::invalid_argument("dígito da conta: vazio; o Itaú o exige (DAC da conta)");
    return "0" + number(r.agency, 4, "agência") + " " + std::string(7, '0') + number(r.account, 5, "conta") + " " +
           number(r.accountDigit, 1, "dígito da conta");
}

std::string itauFileHeader(const Cnab240File& f)
{
    const CnabRemittance& r = f.r;
    std::string h = fileHeaderFrame(f, "BANCO ITAU SA", "040");
    put(h, 18, f.inscription);
    put(h, 19, f.document);
    put(h, 53, itauAccountBlock(r));
    put(h, 152, number(r.time, 6, "hora de geração"));
    put(h, 167, "00000");
    // ITAU_240_posicoes.txt, file header: "ZEROS COMPLEMENTO DE REGISTRO 226 228 9(03)".
    put(h, 226, "000");
    return h;
}

// Itaú's lot trailer: FEBRABAN's, with its "QTDE. COB.VINCULADA" 47-52, "VLR. COBR.VINCULADA" 53-69
// and "ZEROS" 70-115 as zeros (ITAU_240_posicoes.txt, lot trailer).
std::string itauLotTrailer(const Cnab240File& f, std::int64_t records, std::int64_t titles, Currency total)
{
    std::string tl = febrabanLotTrailer(f, records, titles, total);
    put(tl, 47, std::string(115 - 47 + 1, '0'));
    return tl;
}

std::string itauLotHeader(const Cnab240File& f)
{
    std::string hl = lotHeaderFrame(f, "030");
    put(hl, 12, "00");
    put(hl, 54, itauAccountBlock(f.r));
    put(hl, 200, "00000000");
    return hl;
}

std::string itauSegmentP(const Cnab240File& f, const Cnab240Title& x, int seq)
{
    std::string p = detail(f, 'P', x, seq);
    put(p, 18, itauAccountBlock(f.r));
    put(p, 38, x.identification);
    putTitleTerms(p, f, x, kItauCodes, true);
    putTitleTail(p, x, kItauCodes, false);
    return p;
}

std::string itauSegmentQ(const Cnab240File& f, const Cnab240Title& x, int seq)
{
    std::string q = detail(f, 'Q', x, seq);
    putPayer(q, x, 30);
    q[153] = '0';
    put(q, 155, std::string(15, '0'));
    put(q, 210, "000");
    return q;
}

// The records of one bank's 240 remittance.
struct Cnab240RecordSet {
    std::string (*fileHeader)(const Cnab240File&);
    std::string (*lotHeader)(const Cnab240File&);
    std::string (*segmentP)(const Cnab240File&, const Cnab240Title&, int);
    std::string (*segmentQ)(const Cnab240File&, const Cnab240Title&, int);
    std::string (*segmentR)(const Cnab240File&, const Cnab240Title&, int);
    std::string (*lotTrailer)(const Cnab240File&, std::int64_t, std::int64_t, Currency);
    std::string (*fileTrailer)(const Cnab240File&, std::int64_t);
};

constexpr Cnab240RecordSet kFebraban240{febrabanFileHeader, febrabanLotHeader, febrabanSegmentP, febrabanSegmentQ,
                                        febrabanSegmentR,   febrabanLotTrailer, febrabanFileTrailer};
constexpr Cnab240RecordSet kSantander240{santanderFileHeader, santanderLotHeader, santanderSegmentP, santanderSegmentQ,
                                         santanderSegmentR,   santanderLotTrailer, santanderFileTrailer};
constexpr Cnab240RecordSet kItau240{itauFileHeader,   itauLotHeader,  itauSegmentP,       itauSegmentQ,
                                    febrabanSegmentR, itauLotTrailer, febrabanFileTrailer};

const Cnab240RecordSet& recordSetOf(const std::string& bank)
{
    return bank == "033" ? kSantander240 : bank == "341" ? kItau240 : kFebraban240;
}

} // namespace

std::string writeCnab240Remittance(const CnabRemittance& r)
{
    const std::string document = digitsOf(r.companyDocument);
    if (document.size() != 11 && document.size() != 14)
        throw std::invalid_argument("CPF/CNPJ do beneficiário: \"" + r.companyDocument + "\"");
    Cnab240File f{r, document.size() == 11 ? "1" : "2", number(document, 14, "CNPJ do beneficiário"),
                  slipAccountOf(CnabSlipAccount{r.bank, r.agency, r.agencyDigit, r.account, r.accountDigit, r.agreement,
                                                r.codeInBank, r.walletText, r.subWallet, r.layout240, r.companyDocument}),
                  text(r.beneficiary, 20), std::string(), cnab240WalletCode(r.bank, r.walletText),
                  documentSpecies(r.bank, false, r.species)};
    const bool bancoDoBrasil = r.bank == "001", caixa = r.bank == "104";
    // The agreement field of the headers (20 positions): Banco do Brasil's convênio in nine digits,
    // "0014" (collection by the beneficiary), the carteira and its variation; Caixa's are zeros, its
    // beneficiary code going where the others put the account.
    if (bancoDoBrasil) {
        const std::size_t slash = r.walletText.find('/');
        const std::string cart = digitsOf(r.walletText.substr(0, slash));
        const std::string variation = slash == std::string::npos ? std::string() : digitsOf(r.walletText.substr(slash + 1));
        f.agreementField = number(r.agreement, 9, "convênio") + "0014" + number(cart, 2, "carteira") +
                           number(variation, 3, "variação da carteira") + "  ";
    } else if (caixa) {
        f.agreementField = std::string(20, '0');
        f.caixaCode = number(r.beneficiaryCode, 6, "código do beneficiário");
    }
    const Cnab240RecordSet& set = recordSetOf(r.bank);

    std::vector<std::string> lines;
    lines.push_back(set.fileHeader(f));
    lines.push_back(set.lotHeader(f));
    int seq = 0;
    Currency total;
    for (std::size_t i = 0; i < r.titles.size(); ++i) {
        const CnabRemittanceTitle& t = r.titles[i];
        Cnab240Title x{t, "título " + std::to_string(i + 1), t.writeOff ? "02" : "01", std::string()};
        if (digitsOf(t.ourNumber).empty() || digitsOf(t.ourNumber).size() > 20)
            throw std::invalid_argument(x.who + ", nosso número: \"" + t.ourNumber + "\"");
        // The number the slip prints, as the bank's layout places it.
        try {
            x.identification =
                cnab240TitleIdentification(f.slip, BankSlipTitle{t.ourNumber, t.documentDate, t.dueDate, t.installment});
        } catch (const BeneficiaryDocumentError&) {
            throw;   // the company's document, in the slip's words
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(x.who + ", nosso número: " + e.what());
        }
        lines.push_back(set.segmentP(f, x, ++seq));
        lines.push_back(set.segmentQ(f, x, ++seq));
        // Segment R, only for a fine.
        if (t.finePercent > Currency())
            lines.push_back(set.segmentR(f, x, ++seq));
        total += t.value;
    }
    // The lot's records, its header and trailer included: every line but the file header, plus the trailer.
    lines.push_back(set.lotTrailer(f, static_cast<std::int64_t>(lines.size()), static_cast<std::int64_t>(r.titles.size()), total));
    lines.push_back(set.fileTrailer(f, static_cast<std::int64_t>(lines.size()) + 1));

    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

std::string writeCnab400Remittance(const CnabRemittance& r)
{
    const bool bradesco = r.bank == "237";
    if (!cnab400Bank(r.bank))
        throw std::invalid_argument("banco: \"" + r.bank + "\" sem layout de 400 posições");
    std::vector<std::string> lines;
    auto record = [&](char type) {
        std::string l(400, ' ');
        l[0] = type;
        return l;
    };
    auto sequence = [&](std::string& l) { put(l, 395, number(static_cast<std::int64_t>(lines.size()) + 1, 6, "sequencial")); };
    const std::string agency = number(r.agency, bradesco ? 5 : 4, "agência");
    const std::string account = number(r.account, bradesco ? 7 : 5, "conta");
    const std::string accountDigit = number(r.accountDigit, 1, "dígito da conta");
    const std::string wallet = number(r.wallet, 3, "carteira");
    if (digitsOf(r.wallet).empty())
        throw std::invalid_argument("carteira: vazia");

    std::string h = record('0');
    put(h, 2, "1REMESSA01");
    put(h, 12, text("COBRANCA", 15));
    if (bradesco) {
        put(h, 27, number(r.beneficiary, 20, "código da empresa"));
    } else {
        put(h, 27, agency);
        put(h, 31, "00");
        put(h, 33, account);
        put(h, 38, accountDigit);
    }
    put(h, 47, text(r.companyName, 30));
    put(h, 77, r.bank);
    put(h, 80, text(bradesco ? "BRADESCO" : "BANCO ITAU SA", 15));
    put(h, 95, shortDate(r.date, "data de gravação"));
    if (bradesco) {
        put(h, 109, "MX");
        put(h, 111, number(r.number, 7, "número da remessa"));
    }
    sequence(h);
    lines.push_back(h);

    const std::string cnpj = number(r.companyDocument, 14, "CNPJ do beneficiário");
    const std::string species = documentSpecies(r.bank, true, r.species);
    for (std::size_t i = 0; i < r.titles.size(); ++i) {
        const CnabRemittanceTitle& t = r.titles[i];
        const std::string who = "título " + std::to_string(i + 1);
        const std::string our = digitsOf(t.ourNumber);
        const int ourWidth = bradesco ? 11 : 8;
        if (our.empty() || static_cast<int>(our.size()) > ourWidth)
            throw std::invalid_argument(who + ", nosso número: \"" + t.ourNumber + "\"");
        const std::string doc = digitsOf(t.payerDocument);
        if (doc.size() != 11 && doc.size() != 14)
            throw std::invalid_argument(who + ", CPF/CNPJ do pagador: \"" + t.payerDocument + "\"");
        const std::string cep = number(t.payerPostcode, 8, who + ", CEP");
        std::string d = record('1');
        if (bradesco) {
            put(d, 2, std::string(19, '0'));     // no automatic debit
            put(d, 21, "0" + wallet + agency + account + accountDigit);
            put(d, 38, text(t.document, 25));
            put(d, 63, "000");
            // Fine: 2 a percentage (two decimals), 0 none.
            put(d, 66, t.finePercent > Currency() ? "2" : "0");
            put(d, 67, cents(t.finePercent, 4, who + ", multa"));
            put(d, 71, number(our, 11, who));
            put(d, 82, ourNumberDigit(r, our, who));
            put(d, 83, "0000000000");
            put(d, 93, "2N");                     // the beneficiary issues the slip; no automatic debit
            put(d, 106, "2");
        } else {
            put(d, 2, digitsOf(r.companyDocument).size() == 11 ? "01" : "02");
            put(d, 4, cnpj);
            put(d, 18, agency + "00" + account + accountDigit);
            put(d, 34, "0000");
            put(d, 38, text(t.document, 25));
            put(d, 63, number(our, 8, who));
            put(d, 71, std::string(13, '0'));
            put(d, 84, wallet);
            d[107] = 'I';
        }
        put(d, 109, t.writeOff ? "02" : "01");
        put(d, 111, text(t.document, 10));
        put(d, 121, shortDate(t.dueDate, who + ", vencimento"));
        put(d, 127, cents(t.value, 13, who + ", valor"));
        put(d, 140, bradesco ? "000" : "341");
        put(d, 143, "00000");
        put(d, 148, species + "N");               // the account's species, not accepted
        put(d, 151, shortDate(t.issueDate, who + ", emissão"));
        // Protest as the first instruction (Bradesco 06 with the days as the second; Itaú 09 with
        // the days at 392-393), none otherwise.
        if (t.protestDays < 0 || t.protestDays > 99)
            throw std::invalid_argument(who + ", dias de protesto: " + std::to_string(t.protestDays));
        const std::string days = number(t.protestDays, 2, who + ", dias de protesto");
        put(d, 157, t.protestDays == 0 ? "0000" : bradesco ? "06" + days : "0900");
        put(d, 161, cents(t.interestPerDay, 13, who + ", juros por dia"));
        // The discount as an amount until its date (per day of anticipation where it is one).
        const Currency discount = qv::percentAsMoney(t.value, t.discountPercent);
        put(d, 174, t.discountPercent > Currency() ? shortDate(t.discountDate, who + ", data do desconto") : "000000");
        put(d, 180, cents(discount, 13, who + ", desconto"));
        put(d, 193, std::string(26, '0'));        // no IOF or abatement
        put(d, 219, doc.size() == 11 ? "01" : "02");
        put(d, 221, number(doc, 14, who));
        if (bradesco) {
            put(d, 235, name(t.payerName, 40));
            put(d, 275, text(t.payerAddress, 40));
            put(d, 327, cep);
        } else {
            put(d, 235, name(t.payerName, 30));
            put(d, 275, text(t.payerAddress, 40));
            put(d, 315, text(t.payerDistrict, 12));
            put(d, 327, cep);
            put(d, 335, text(t.payerCity, 15));
            put(d, 350, text(t.payerState, 2));
            put(d, 386, t.interestPerDay > Currency() ? shortDate(t.interestDate, who + ", data dos juros") : "000000");
            put(d, 392, days);
        }
        sequence(d);
        lines.push_back(d);
        // Itaú's fine: a type-2 record right after the title's, 2 a percentage from its date.
        if (!bradesco && t.finePercent > Currency()) {
            std::string m = record('2');
            m[1] = '2';
            // ITAU_400_posicoes_jul2021.txt, note 36: "A Multa passa a incidir após a data informada
            // neste campo" (and not before the due date): the day before the first one charged.
            put(m, 3, date(chargeDate(ChargeDate::DayBefore, t, t.fineDate, who + ", data da multa"), who + ", data da multa"));
            put(m, 11, cents(t.finePercent, 13, who + ", multa"));
            sequence(m);
            lines.push_back(m);
        }
    }

    std::string tr = record('9');
    sequence(tr);
    lines.push_back(tr);

    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

} // namespace qv::server
