#include "cnab_return.h"

#include <algorithm>
#include <string_view>

#include "table_info.h"

namespace qv::server {

namespace {

[[noreturn]] void refuse(int line, const char* field, const std::string& why)
{
    throw CnabError("Linha " + std::to_string(line) + ", campo " + field + ": " + why);
}

// A field's text between double quotes, for the refusals.
std::string quoted(std::string_view s)
{
    std::string q(1, '"');
    q.append(s);
    q += '"';
    return q;
}

// Positions from 1, inclusive, as the bank manuals give them. Views into the file's text: a
// return of thousands of lines is read without copying its fields.
std::string_view field(std::string_view l, int from, int to)
{
    return l.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
}

std::string_view digits(std::string_view l, int line, int from, int to, const char* name)
{
    const std::string_view s = field(l, from, to);
    if (!std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        refuse(line, name, "não numérico (" + quoted(s) + ")");
    return s;
}

// A field already checked to hold only digits (at most 9 of them), as a number.
int number(std::string_view d)
{
    int v = 0;
    for (char c : d)
        v = v * 10 + (c - '0');
    return v;
}

std::string_view withoutZeros(std::string_view s)
{
    const auto i = s.find_first_not_of('0');
    return i == std::string_view::npos ? std::string_view() : s.substr(i);
}

std::string_view trimmed(std::string_view s)
{
    const auto a = s.find_first_not_of(' ');
    if (a == std::string_view::npos)
        return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// An amount with two implied decimals, read exactly. The layouts' amount fields have at most
// 17 digits, so the sum cannot overflow while it is read; it is bounded once at the end.
Currency amount(std::string_view l, int line, int from, int to, const char* name)
{
    const std::string_view d = field(l, from, to);
    std::int64_t cents = 0;
    for (char c : d) {
        const unsigned v = static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
        if (v > 9)
            digits(l, line, from, to, name);  // refuses naming the field
        cents = cents * 10 + static_cast<std::int64_t>(v);
    }
    if (d.size() > 18 || cents > INT64_MAX / 10000)
        refuse(line, name, "valor fora do limite");
    return Currency::fromRaw(cents * 100);
}

bool calendarDay(int year, int month, int day)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

// DDMMAAAA as yyyy-mm-dd; all zeros: empty.
std::string date(std::string_view l, int line, int from, const char* name)
{
    const std::string_view d = digits(l, line, from, from + 7, name);
    if (d == "00000000")
        return {};
    const int day = number(d.substr(0, 2)), month = number(d.substr(2, 2));
    if (!calendarDay(number(d.substr(4, 4)), month, day))
        refuse(line, name, "data inválida (" + quoted(d) + ")");
    const char iso[10] = {d[4], d[5], d[6], d[7], '-', d[2], d[3], '-', d[0], d[1]};
    return std::string(iso, sizeof iso);
}

// The file's lines (CR LF or LF, trailing empty lines dropped), at least `least` of them.
std::vector<std::string_view> splitLines(const std::string& text, std::size_t width, std::size_t least)
{
    std::vector<std::string_view> lines;
    const std::string_view all(text);
    lines.reserve(all.size() / (width + 2) + 1);  // the positions and a line break
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        std::string_view l = all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
        lines.push_back(l);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    if (lines.size() < least)
        throw CnabError("Arquivo de retorno incompleto: " + std::to_string(lines.size()) + " linha(s)");
    return lines;
}

// DDMMAA as yyyy-mm-dd (years 00-69 are 2000-2069, 70-99 are 1970-1999); all zeros: empty.
std::string shortDate(std::string_view l, int line, int from, const char* name)
{
    const std::string_view d = digits(l, line, from, from + 5, name);
    if (d == "000000")
        return {};
    const int day = number(d.substr(0, 2)), month = number(d.substr(2, 2)), year = number(d.substr(4, 2));
    if (!calendarDay(year < 70 ? 2000 + year : 1900 + year, month, day))
        refuse(line, name, "data inválida (" + quoted(d) + ")");
    return std::to_string(year < 70 ? 2000 + year : 1900 + year) + '-' + std::string(d.substr(2, 2)) + '-' +
           std::string(d.substr(0, 2));
}

void expectSame(std::string_view got, const std::string& wanted, int line, const char* name)
{
    if (wanted.empty())
        return;
    if (withoutZeros(got) != withoutZeros(wanted))
        refuse(line, name, quoted(trimmed(got)) + " não é o da conta (" + quoted(wanted) + ")");
}

} // namespace

namespace {

// The movement codes of each bank's published table of return occurrences, by what they do.
struct MovementTable {
    std::string_view liquidation, writeOff, information;   // two-digit codes, each followed by a blank
};

bool inCodes(std::string_view codes, const std::string& m)
{
    if (m.size() != 2)
        return false;
    for (std::size_t i = 0; i + 1 < codes.size(); i += 3)
        if (codes.substr(i, 2) == m)
            return true;
    return false;
}

CnabMovement classify(const MovementTable& t, const std::string& m)
{
    if (inCodes(t.liquidation, m))
        return CnabMovement::Liquidation;
    if (inCodes(t.writeOff, m))
        return CnabMovement::WriteOff;
    if (inCodes(t.information, m))
        return CnabMovement::Information;
    return CnabMovement::Unknown;
}

// FEBRABAN 240 (movement codes of the return): 06 liquidation, 17 liquidation after a write-off
// or of a title not registered; 09 write-off.
constexpr MovementTable kFebraban{
    "06 17 ", "09 ",
    "02 03 04 05 07 08 11 12 13 14 15 19 20 23 24 25 26 27 28 29 30 33 34 35 36 37 38 39 40 41 42 43 44 45 46 "
    "47 48 49 50 51 52 53 54 55 56 57 58 59 60 61 63 "};

// Bradesco 400: 06 normal, 15 at the notary's, 17 after a write-off or not registered; 09 by the
// bank, 10 on the agency's instruction.
constexpr MovementTable kBradesco400{
    "06 15 17 ", "09 10 ",
    "02 03 11 12 13 14 16 18 19 20 21 22 23 24 25 27 28 29 30 31 32 33 34 35 36 37 40 55 68 69 73 74 "};

// Itaú 400: 06 normal, 07 partial, 08 at the notary's, 10 written off because paid, 59 credited
// through SISPAG; 05 written off by a change of data, 09 simple, 32 protested, 47 moved to
// discount, 72 credited through SISPAG without a title of its own.
constexpr MovementTable kItau400{
    "06 07 08 10 59 ", "05 09 32 47 72 ",
    "02 03 04 11 12 13 14 15 16 17 18 19 20 21 23 24 25 26 27 28 29 30 33 34 35 36 37 38 39 40 41 42 43 44 45 "
    "46 48 51 52 53 54 55 56 57 60 61 62 63 64 65 69 71 73 74 75 76 77 78 79 80 82 83 85 86 87 88 89 90 91 92 "
    "93 "};

} // namespace

CnabMovement cnab240Movement(const std::string& m) { return classify(kFebraban, m); }

CnabMovement cnab400Movement(const std::string& bank, const std::string& m)
{
    return classify(bank == "237" ? kBradesco400 : kItau400, m);
}

bool cnabLiquidation(const std::string& m) { return cnab240Movement(m) == CnabMovement::Liquidation; }
bool cnabWriteOff(const std::string& m) { return cnab240Movement(m) == CnabMovement::WriteOff; }

bool cnab400Liquidation(const std::string& bank, const std::string& m)
{
    return cnab400Movement(bank, m) == CnabMovement::Liquidation;
}

bool cnab400WriteOff(const std::string& bank, const std::string& m)
{
    return cnab400Movement(bank, m) == CnabMovement::WriteOff;
}

std::vector<CnabTitle> readCnab240Return(const std::string& text, const CnabAccount& expected)
{
    const std::vector<std::string_view> lines = splitLines(text, 240, 4);

    std::vector<CnabTitle> titles;
    titles.reserve(lines.size() / 2);
    int lots = 0;
    int lotLines = 0;            // lines of the current lot, its header included
    int lotTitles = 0;
    Currency lotSum;
    bool inLot = false, headerSeen = false, trailerSeen = false;
    CnabTitle* pending = nullptr;   // the title whose segment U is still to come
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        const std::string_view l = lines[i];
        if (l.size() != 240)
            refuse(n, "registro", "tamanho " + std::to_string(l.size()) + " (esperado 240)");
        if (trailerSeen)
            refuse(n, "registro", "linha depois do trailer do arquivo");
        const std::string_view bank = digits(l, n, 1, 3, "banco");
        if (!expected.bank.empty() && bank != expected.bank)
            refuse(n, "banco", quoted(bank) + " não é o banco da conta (\"" + expected.bank + "\")");
        const char type = l[7];
        if (!headerSeen && type != '0')
            refuse(n, "tipo de registro", "o arquivo não começa pelo header");
        switch (type) {
        case '0':
            if (headerSeen)
                refuse(n, "tipo de registro", "header repetido");
            headerSeen = true;
            if (l[142] != '2')
                refuse(n, "código remessa/retorno", "não é um arquivo de retorno");
            digits(l, n, 19, 32, "inscrição da empresa");
            expectSame(field(l, 53, 57), expected.agency, n, "agência");
            expectSame(field(l, 59, 70), expected.account, n, "conta");
            if (!expected.beneficiary.empty()) {
                const std::string_view code = trimmed(field(l, 33, 52));
                if (withoutZeros(code) != withoutZeros(expected.beneficiary))
                    refuse(n, "código do beneficiário", quoted(code) + " não é o da conta");
            }
            date(l, n, 144, "data de geração");
            break;
        case '1':
            if (inLot)
                refuse(n, "tipo de registro", "lote aberto sem trailer");
            if (l[8] != 'T')
                refuse(n, "operação", "o lote não é de retorno");
            inLot = true;
            ++lots;
            lotLines = 1;
            lotTitles = 0;
            lotSum = Currency();
            break;
        case '3': {
            if (!inLot)
                refuse(n, "tipo de registro", "detalhe fora de lote");
            ++lotLines;
            digits(l, n, 9, 13, "sequencial");
            const char segment = l[13];
            if (segment == 'T') {
                if (pending)
                    refuse(n, "segmento", "segmento T sem o U do título anterior");
                // Filled in place: a refused file drops the whole list anyway.
                CnabTitle& t = titles.emplace_back();
                t.line = n;
                t.movement = std::string(digits(l, n, 16, 17, "código de movimento"));
                expectSame(field(l, 18, 22), expected.agency, n, "agência");
                expectSame(field(l, 24, 35), expected.account, n, "conta");
                // A detail that names no title (a bank tariff, a fee of the account) is kept with an
                // empty nosso número: it settles nothing, and the file's titles are still read.
                t.ourNumber = std::string(withoutZeros(trimmed(field(l, 38, 57))));
                if (!std::all_of(t.ourNumber.begin(), t.ourNumber.end(), isAsciiDigit))
                    refuse(n, "nosso número", "não numérico (\"" + t.ourNumber + "\")");
                t.dueDate = date(l, n, 74, "vencimento");
                t.value = amount(l, n, 82, 96, "valor do título");
                t.fee = amount(l, n, 199, 213, "tarifa");
                ++lotTitles;
                lotSum += t.value;
                pending = &t;
            } else if (segment == 'U') {
                if (!pending)
                    refuse(n, "segmento", "segmento U sem o T do título");
                if (digits(l, n, 16, 17, "código de movimento") != pending->movement)
                    refuse(n, "código de movimento", "diferente do segmento T");
                pending->interest = amount(l, n, 18, 32, "juros/multa");
                pending->discount = amount(l, n, 33, 47, "desconto");
                // 78-92 is what the payer paid, gross; 93-107 what the bank credits, the fee taken.
                digits(l, n, 78, 92, "valor pago");
                pending->paid = amount(l, n, 93, 107, "valor líquido");
                pending->paymentDate = date(l, n, 138, "data da ocorrência");
                pending = nullptr;
            } else {
                refuse(n, "segmento", std::string("desconhecido (\"") + segment + "\")");
            }
            break;
        }
        case '5': {
            if (!inLot)
                refuse(n, "tipo de registro", "trailer de lote sem lote");
            if (pending)
                refuse(n, "segmento", "título sem segmento U");
            ++lotLines;
            if (number(digits(l, n, 18, 23, "quantidade de registros do lote")) != lotLines)
                refuse(n, "quantidade de registros do lote", "não confere (" + std::to_string(lotLines) + " no lote)");
            const int count = number(digits(l, n, 24, 29, "quantidade de títulos"));
            const Currency sum = amount(l, n, 30, 46, "valor total dos títulos");
            // Some banks leave the totals zero; when given, they must agree.
            if ((count != 0 || sum != Currency()) && (count != lotTitles || sum != lotSum))
                refuse(n, "totais do lote", "não conferem com os títulos do lote");
            inLot = false;
            break;
        }
        case '9':
            if (inLot)
                refuse(n, "tipo de registro", "trailer do arquivo com lote aberto");
            if (number(digits(l, n, 18, 23, "quantidade de lotes")) != lots)
                refuse(n, "quantidade de lotes", "não confere (" + std::to_string(lots) + " no arquivo)");
            if (number(digits(l, n, 24, 29, "quantidade de registros")) != n)
                refuse(n, "quantidade de registros", "não confere (" + std::to_string(n) + " no arquivo)");
            trailerSeen = true;
            break;
        default:
            refuse(n, "tipo de registro", std::string("desconhecido (\"") + type + "\")");
        }
    }
    if (!trailerSeen)
        throw CnabError("Arquivo de retorno sem trailer");
    return titles;
}

std::vector<CnabTitle> readCnab400Return(const std::string& text, const CnabAccount& expected)
{
    const std::vector<std::string_view> lines = splitLines(text, 400, 2);
    std::vector<CnabTitle> titles;
    titles.reserve(lines.size());
    std::string bankOfFile;
    bool bradesco = false, trailerSeen = false;
    int entries = 0, liquidations = 0, writeOffs = 0;   // movements 02, 06 and 09/10, for the trailer
    Currency sum;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        const std::string_view l = lines[i];
        if (l.size() != 400)
            refuse(n, "registro", "tamanho " + std::to_string(l.size()) + " (esperado 400)");
        if (trailerSeen)
            refuse(n, "registro", "linha depois do trailer do arquivo");
        if (number(digits(l, n, 395, 400, "número sequencial")) != n)
            refuse(n, "número sequencial", quoted(field(l, 395, 400)) + " fora de ordem");
        const char type = l[0];
        if (n == 1 && type != '0')
            refuse(n, "tipo de registro", "o arquivo não começa pelo header");
        switch (type) {
        case '0': {
            if (n != 1)
                refuse(n, "tipo de registro", "header repetido");
            if (l[1] != '2' || field(l, 3, 9) != "RETORNO")
                refuse(n, "identificação do arquivo", "não é um arquivo de retorno");
            if (field(l, 10, 11) != "01")
                refuse(n, "código do serviço", quoted(field(l, 10, 11)) + " não é cobrança");
            bankOfFile = std::string(digits(l, n, 77, 79, "banco"));
            if (bankOfFile != "237" && bankOfFile != "341")
                refuse(n, "banco", quoted(bankOfFile) + " sem layout de 400 posições");
            if (!expected.bank.empty() && bankOfFile != expected.bank)
                refuse(n, "banco", quoted(bankOfFile) + " não é o banco da conta (\"" + expected.bank + "\")");
            bradesco = bankOfFile == "237";
            if (bradesco) {
                if (!expected.beneficiary.empty() &&
                    withoutZeros(digits(l, n, 27, 46, "código da empresa")) != withoutZeros(expected.beneficiary))
                    refuse(n, "código da empresa", quoted(field(l, 27, 46)) + " não é o da conta");
            } else {
                expectSame(digits(l, n, 27, 30, "agência"), expected.agency, n, "agência");
                expectSame(digits(l, n, 33, 37, "conta"), expected.account, n, "conta");
            }
            shortDate(l, n, 95, "data de gravação");
            break;
        }
        case '1': {
            CnabTitle t;
            t.line = n;
            if (bradesco) {
                expectSame(digits(l, n, 25, 29, "agência"), expected.agency, n, "agência");
                expectSame(digits(l, n, 30, 36, "conta"), expected.account, n, "conta");
                t.ourNumber = std::string(withoutZeros(digits(l, n, 71, 81, "nosso número")));
            } else {
                expectSame(digits(l, n, 18, 21, "agência"), expected.agency, n, "agência");
                expectSame(digits(l, n, 24, 28, "conta"), expected.account, n, "conta");
                t.ourNumber = std::string(withoutZeros(digits(l, n, 63, 70, "nosso número")));
            }
            if (t.ourNumber.empty())
                refuse(n, "nosso número", "vazio");
            t.movement = std::string(digits(l, n, 109, 110, "código de ocorrência"));
            t.paymentDate = shortDate(l, n, 111, "data da ocorrência");
            t.dueDate = shortDate(l, n, 147, "vencimento");
            t.value = amount(l, n, 153, 165, "valor do título");
            t.fee = amount(l, n, 176, 188, "tarifa");
            t.discount = amount(l, n, 241, 253, "desconto");
            t.paid = amount(l, n, 254, 266, "valor pago");
            t.interest = amount(l, n, 267, 279, "juros de mora");
            if (t.movement == "02")
                ++entries;
            else if (t.movement == "06")
                ++liquidations;
            else if (t.movement == "09" || t.movement == "10")
                ++writeOffs;
            sum += t.value;
            titles.push_back(std::move(t));
            break;
        }
        case '9': {
            if (l[1] != '2' || field(l, 3, 4) != "01")
                refuse(n, "identificação do trailer", "não é o trailer de um retorno de cobrança");
            if (digits(l, n, 5, 7, "banco") != bankOfFile)
                refuse(n, "banco", quoted(field(l, 5, 7)) + " diferente do header");
            // Totals left zero are not checked; when given, they must agree with the details.
            auto agree = [&](int from, int to, const char* name, int counted) {
                const int given = number(digits(l, n, from, to, name));
                if (given != 0 && given != counted)
                    refuse(n, name, "não confere (" + std::to_string(counted) + " no arquivo)");
            };
            if (bradesco) {
                agree(58, 62, "quantidade de entradas confirmadas", entries);
                agree(87, 91, "quantidade de liquidações", liquidations);
                agree(104, 108, "quantidade de baixas", writeOffs);
            } else {
                agree(213, 220, "quantidade de detalhes", static_cast<int>(titles.size()));
                const Currency given = amount(l, n, 221, 234, "valor total informado");
                if (given != Currency() && given != sum)
                    refuse(n, "valor total informado", "não confere com os títulos do arquivo");
            }
            trailerSeen = true;
            break;
        }
        case '4':
            // The PIX record of a title (QR code, location), optional in both banks' returns:
            // nothing in it settles the title.
            if (n == 1 || bankOfFile.empty())
                refuse(n, "tipo de registro", "registro PIX antes do header");
            break;
        default:
            refuse(n, "tipo de registro", std::string("desconhecido (\"") + type + "\")");
        }
    }
    if (!trailerSeen)
        throw CnabError("Arquivo de retorno sem trailer");
    return titles;
}

} // namespace qv::server
