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
    auto fromIso = [](const std::string& iso) -> TDateTime {
        if (iso.size() < 10)
            throw std::invalid_argument("vencimento: data inválida \"" + iso + "\"");
        return qv::encodeDate(std::stoi(iso.substr(0, 4)), std::stoi(iso.substr(5, 2)), std::stoi(iso.substr(8, 2)));
    };
    auto toIso = [](TDateTime d) {
        const qv::DateParts p = qv::decodeDate(d);
        char s[11];
        std::snprintf(s, sizeof s, "%04d-%02d-%02d", p.year, p.month, p.day);
        return std::string(s);
    };
    // The bank's monthly interest as an amount per day of delay (a month of 30 days), kept at the
    // four decimals of money; interest and fine run from the day after the days of grace (at
    // least one), the discount until as many days before the due date (at least one).
    const TDateTime due = fromIso(t.dueDate);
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
    t.interestDate = t.interestPerDay > Currency() ? toIso(due + graceDays) : std::string();
    t.finePercent = c.fine;
    t.fineDate = t.finePercent > Currency() ? toIso(due + graceDays) : std::string();
    const bool discount = c.discount > Currency() && (c.discountKind == 0 || c.discountKind == 1);
    t.discountPercent = discount ? c.discount : Currency();
    t.discountPerDay = discount && c.discountKind == 0;
    t.discountDate = discount ? toIso(due - std::max(1, c.discountDays)) : std::string();
}

std::string writeCnab240Remittance(const CnabRemittance& r)
{
    std::vector<std::string> lines;
    const std::string document = digitsOf(r.companyDocument);
    if (document.size() != 11 && document.size() != 14)
        throw std::invalid_argument("CPF/CNPJ do beneficiário: \"" + r.companyDocument + "\"");
    const std::string cnpj = number(document, 14, "CNPJ do beneficiário");
    const std::string inscription = document.size() == 11 ? "1" : "2";
    const bool bancoDoBrasil = r.bank == "001", caixa = r.bank == "104";
    const BankSlipAccount slipAccount = slipAccountOf(CnabSlipAccount{r.bank, r.agency, r.agencyDigit, r.account,
                                                                      r.accountDigit, r.agreement, r.codeInBank,
                                                                      r.walletText, r.subWallet, r.layout240,
                                                                      r.companyDocument});
    // The agreement field of the headers (20 positions): Banco do Brasil's convênio in nine digits,
    // "0014" (collection by the beneficiary), the carteira and its variation; Caixa's are zeros, its
    // beneficiary code going where the others put the account.
    std::string agreementField = text(r.beneficiary, 20);
    if (bancoDoBrasil) {
        const std::size_t slash = r.walletText.find('/');
        const std::string cart = digitsOf(r.walletText.substr(0, slash));
        const std::string variation = slash == std::string::npos ? std::string() : digitsOf(r.walletText.substr(slash + 1));
        agreementField = number(r.agreement, 9, "convênio") + "0014" + number(cart, 2, "carteira") +
                         number(variation, 3, "variação da carteira") + "  ";
    } else if (caixa) {
        agreementField = std::string(20, '0');
    }
    const std::string caixaCode = caixa ? number(r.beneficiaryCode, 6, "código do beneficiário") : std::string();

    std::string h = blankLine(r, "0000", '0');
    put(h, 18, inscription);
    put(h, 19, cnpj);
    put(h, 33, agreementField);
    put(h, 53, number(r.agency, 5, "agência"));
    put(h, 58, text(r.agencyDigit, 1));
    if (caixa) {
        put(h, 59, caixaCode + std::string(7, '0') + "0");
    } else {
        put(h, 59, number(r.account, 12, "conta"));
        put(h, 71, text(r.accountDigit, 1));
    }
    put(h, 73, text(r.companyName, 30));
    put(h, 103, text(r.bankName, 30));
    h[142] = '1';
    put(h, 144, date(r.date, "data de geração"));
    put(h, 152, number(r.time, 6, "hora de geração"));
    put(h, 158, number(r.number, 6, "número da remessa"));
    put(h, 164, "101");
    put(h, 167, "00000");
    lines.push_back(h);

    std::string hl = blankLine(r, "0001", '1');
    hl[8] = 'R';
    put(hl, 10, "01");
    put(hl, 14, "060");
    put(hl, 18, inscription);
    put(hl, 19, "0" + cnpj);
    put(hl, 34, caixa ? std::string(caixaCode).append(14, '0') : agreementField);
    put(hl, 54, number(r.agency, 5, "agência"));
    put(hl, 59, text(r.agencyDigit, 1));
    if (caixa) {
        put(hl, 60, caixaCode + std::string(7, '0') + "0");
    } else {
        put(hl, 60, number(r.account, 12, "conta"));
        put(hl, 72, text(r.accountDigit, 1));
    }
    put(hl, 74, text(r.companyName, 30));
    put(hl, 184, number(r.number, 8, "número da remessa"));
    put(hl, 192, date(r.date, "data de gravação"));
    put(hl, 200, "00000000");
    lines.push_back(hl);

    int seq = 0;
    Currency total;
    for (std::size_t i = 0; i < r.titles.size(); ++i) {
        const CnabRemittanceTitle& t = r.titles[i];
        const std::string who = "título " + std::to_string(i + 1);
        const std::string movement = t.writeOff ? "02" : "01";
        std::string p = blankLine(r, "0001", '3');
        put(p, 9, number(++seq, 5, who));
        p[13] = 'P';
        put(p, 16, movement);
        put(p, 18, number(r.agency, 5, "agência"));
        put(p, 23, text(r.agencyDigit, 1));
        if (caixa) {
            put(p, 24, caixaCode + std::string(8, '0'));
        } else {
            put(p, 24, number(r.account, 12, "conta"));
            put(p, 36, text(r.accountDigit, 1));
        }
        if (digitsOf(t.ourNumber).empty() || digitsOf(t.ourNumber).size() > 20)
            throw std::invalid_argument(who + ", nosso número: \"" + t.ourNumber + "\"");
        // The number the slip prints, as the bank's layout places it.
        try {
            put(p, 38, cnab240TitleIdentification(slipAccount, BankSlipTitle{t.ourNumber, t.documentDate, t.dueDate, t.installment}));
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(who + ", nosso número: " + e.what());
        }
        put(p, 58, text(r.wallet.empty() ? "1" : r.wallet, 1));
        put(p, 59, "1");   // registered title
        put(p, 60, "1");   // traditional document
        put(p, 61, "2");   // the beneficiary issues the slip
        put(p, 62, "2");   // the beneficiary distributes it
        put(p, 63, text(t.document, 15));
        put(p, 78, date(t.dueDate, who + ", vencimento"));
        put(p, 86, cents(t.value, 15, who + ", valor"));
        put(p, 101, "00000");
        put(p, 107, "02");   // duplicata mercantil
        p[108] = 'N';
        put(p, 110, date(t.issueDate, who + ", emissão"));
        // Interest: 1 an amount per day, 3 none.
        const bool interest = t.interestPerDay > Currency();
        p[117] = interest ? '1' : '3';
        put(p, 119, date(interest ? t.interestDate : std::string(), who + ", data dos juros"));
        put(p, 127, cents(t.interestPerDay, 15, who + ", juros por dia"));
        // Discount: 2 a percentage until the date, 5 a percentage per calendar day, 0 none.
        const bool discount = t.discountPercent > Currency();
        p[141] = !discount ? '0' : t.discountPerDay ? '5' : '2';
        put(p, 143, date(discount ? t.discountDate : std::string(), who + ", data do desconto"));
        put(p, 151, cents(t.discountPercent, 15, who + ", desconto"));
        put(p, 166, std::string(15, '0'));
        put(p, 181, std::string(15, '0'));
        put(p, 196, text(t.document, 25));
        // Protest: 1 after the calendar days given, 3 not protested.
        if (t.protestDays < 0 || t.protestDays > 99)
            throw std::invalid_argument(who + ", dias de protesto: " + std::to_string(t.protestDays));
        p[220] = t.protestDays > 0 ? '1' : '3';
        put(p, 222, number(t.protestDays, 2, who + ", dias de protesto"));
        p[223] = '0';
        put(p, 225, "000");
        put(p, 228, "09");   // real
        put(p, 230, std::string(10, '0'));
        lines.push_back(p);

        std::string q = blankLine(r, "0001", '3');
        put(q, 9, number(++seq, 5, who));
        q[13] = 'Q';
        put(q, 16, movement);
        const std::string doc = digitsOf(t.payerDocument);
        if (doc.size() != 11 && doc.size() != 14)
            throw std::invalid_argument(who + ", CPF/CNPJ do pagador: \"" + t.payerDocument + "\"");
        q[17] = doc.size() == 11 ? '1' : '2';
        put(q, 19, number(doc, 15, who));
        put(q, 34, text(t.payerName, 40));
        put(q, 74, text(t.payerAddress, 40));
        put(q, 114, text(t.payerDistrict, 15));
        const std::string cep = number(t.payerPostcode, 8, who + ", CEP");
        put(q, 129, cep.substr(0, 5));
        put(q, 134, cep.substr(5, 3));
        put(q, 137, text(t.payerCity, 15));
        put(q, 152, text(t.payerState, 2));
        q[153] = '0';
        put(q, 155, std::string(15, '0'));
        put(q, 210, "000");
        lines.push_back(q);

        // Segment R, only for a fine: 2 a percentage of the value, from its date.
        if (t.finePercent > Currency()) {
            std::string rr = blankLine(r, "0001", '3');
            put(rr, 9, number(++seq, 5, who));
            rr[13] = 'R';
            put(rr, 16, movement);
            const std::string noDiscount(1 + 8 + 15, '0');   // code, date and amount of none
            put(rr, 18, noDiscount);   // no second discount
            put(rr, 42, noDiscount);   // no third discount
            rr[65] = '2';
            put(rr, 67, date(t.fineDate, who + ", data da multa"));
            put(rr, 75, cents(t.finePercent, 15, who + ", multa"));
            put(rr, 200, std::string(16, '0'));
            put(rr, 217, std::string(12, '0'));
            lines.push_back(rr);
        }
        total += t.value;
    }

    std::string tl = blankLine(r, "0001", '5');
    // The lot's records, its header and trailer included: every line but the file header, plus the trailer.
    put(tl, 18, number(static_cast<std::int64_t>(lines.size()), 6, "registros do lote"));
    put(tl, 24, number(static_cast<std::int64_t>(r.titles.size()), 6, "títulos do lote"));
    put(tl, 30, cents(total, 17, "total do lote"));
    lines.push_back(tl);

    std::string ta = blankLine(r, "9999", '9');
    put(ta, 18, "000001");
    put(ta, 24, number(static_cast<std::int64_t>(lines.size()) + 1, 6, "registros do arquivo"));
    put(ta, 30, "000000");
    lines.push_back(ta);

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
        put(d, 148, "01N");                       // duplicata mercantil, not accepted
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
            put(d, 235, text(t.payerName, 40));
            put(d, 275, text(t.payerAddress, 40));
            put(d, 327, cep);
        } else {
            put(d, 235, text(t.payerName, 30));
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
            put(m, 3, date(t.fineDate, who + ", data da multa"));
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
