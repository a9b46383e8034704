#include "cnab_return.h"

#include <bit>
#include <cstring>
#include <deque>
#include <string_view>

namespace qv::server {

namespace {

[[noreturn]] void refuse(int line, const char* field, const std::string& why)
{
    throw CnabError("Linha " + std::to_string(line) + ", campo " + field + ": " + why);
}

// The titles' total of a lot or file; a sum beyond what an amount holds is the file's fault.
void addToSum(Currency& sum, const Currency& value, int line)
{
    try {
        sum += value;
    } catch (const CurrencyOverflow&) {
        refuse(line, "valor do título", "soma dos títulos além do limite de valores");
    }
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

// Fields of digits are checked and converted in place, eight characters at a time: a return
// holds some eighty digits per title, and testing them one by one was most of a title's reading.

// The eight characters at p as one word, the first character in the lowest byte.
std::uint64_t word(const char* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big)
        w = __builtin_bswap64(w);
    return w;
}

// Whether the eight characters of the word are all "0" to "9": each byte has 3 as its high
// nibble, and still has it with 6 added (a byte that carries over has failed the first test).
bool eightDigits(std::uint64_t w)
{
    constexpr std::uint64_t high = 0xF0F0F0F0F0F0F0F0u, threes = 0x3030303030303030u;
    return (w & high) == threes && ((w + 0x0606060606060606u) & high) == threes;
}

// The value of eight digits (the first the most significant), pairs joined, then pairs of pairs.
std::uint64_t eightDigitsValue(std::uint64_t w)
{
    w -= 0x3030303030303030u;
    w = (w * 10 + (w >> 8)) & 0x00FF00FF00FF00FFu;
    w = (w * 100 + (w >> 16)) & 0x0000FFFF0000FFFFu;
    return (w * 10000 + (w >> 32)) & 0xFFFFFFFFu;
}

// Whether the text holds only digits, and its value (which wraps beyond 19 digits: the callers
// bound the width first or refuse wider fields). Inlined where a field's width is fixed, so
// that the width's tests and loops fold away.
[[gnu::always_inline]] inline bool digitsValue(std::string_view d, std::uint64_t& value)
{
    const char* p = d.data();
    const std::size_t n = d.size();
    std::uint64_t v = 0;
    std::size_t i = n % 8;
    if (n < 8) {
        for (std::size_t k = 0; k < n; ++k) {
            const unsigned c = static_cast<unsigned>(static_cast<unsigned char>(p[k])) - '0';
            if (c > 9)
                return false;
            v = v * 10 + c;
        }
        value = v;
        return true;
    }
    if (i != 0) {
        // The first i characters, read with the next ones and moved to the top of the word,
        // the bytes below them filled with "0".
        const unsigned shift = static_cast<unsigned>(8 - i) * 8;
        const std::uint64_t w = (word(p) << shift) | (0x3030303030303030u >> (64 - shift));
        if (!eightDigits(w))
            return false;
        v = eightDigitsValue(w);
    }
    for (; i < n; i += 8) {
        const std::uint64_t w = word(p + i);
        if (!eightDigits(w))
            return false;
        v = v * 100000000u + eightDigitsValue(w);
    }
    value = v;
    return true;
}

[[gnu::always_inline]] inline bool allDigits(std::string_view d)
{
    std::uint64_t ignored;
    return digitsValue(d, ignored);
}

[[noreturn, gnu::cold, gnu::noinline]] void notDigits(std::string_view s, int line, const char* name)
{
    refuse(line, name, "não numérico (" + quoted(s) + ")");
}

std::string_view digits(std::string_view l, int line, int from, int to, const char* name)
{
    const std::string_view s = field(l, from, to);
    if (!allDigits(s))
        notDigits(s, line, name);
    return s;
}

// A field at positions fixed where it is read, so that its width is known there. The readers
// check each line's width before reading its fields; a line too short for a field is refused.
template <int From, int To>
std::string_view fixedField(std::string_view l, int line, const char* name)
{
    static_assert(1 <= From && From <= To);
    if (l.size() < static_cast<std::size_t>(To)) [[unlikely]]
        refuse(line, name, "além do fim da linha");
    return {l.data() + (From - 1), static_cast<std::size_t>(To - From + 1)};
}

template <int From, int To>
std::string_view digits(std::string_view l, int line, const char* name)
{
    const std::string_view s = fixedField<From, To>(l, line, name);
    if (!allDigits(s))
        notDigits(s, line, name);
    return s;
}

// A movement code of two characters, as the banks' tables write them: digits or capital letters
// (Banrisul's "AA", Santander's "A4"); whether the bank's table has it is asked apart.
template <int From>
std::string_view movementCode(std::string_view l, int line, const char* name)
{
    const std::string_view s = fixedField<From, From + 1>(l, line, name);
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')))
            refuse(line, name, "não é um código (" + quoted(s) + ")");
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
    std::size_t i = 0;
    while (i < s.size() && s[i] == '0')
        ++i;
    return s.substr(i);
}

std::string_view trimmed(std::string_view s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ')
        ++a;
    while (b > a && s[b - 1] == ' ')
        --b;
    return s.substr(a, b - a);
}

// Equal texts; short ones are compared in place, without a call.
bool same(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// An amount with two implied decimals, read exactly. The layouts' amount fields have at most
// 17 digits, so the sum cannot overflow while it is read; it is bounded once at the end.
template <int From, int To>
Currency amount(std::string_view l, int line, const char* name)
{
    static_assert(To - From + 1 <= 18, "wider amounts could overflow while read");
    const std::string_view d = fixedField<From, To>(l, line, name);
    std::uint64_t cents = 0;
    if (!digitsValue(d, cents))
        notDigits(d, line, name);
    if (cents > static_cast<std::uint64_t>(INT64_MAX / 10000))
        refuse(line, name, "valor fora do limite");
    return Currency::fromRaw(static_cast<std::int64_t>(cents) * 100);
}

bool calendarDay(int year, int month, int day)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

// A date of the file as yyyy-mm-dd (empty when all zeros), held in place until a title takes it.
struct IsoDate {
    char text[10];
    std::size_t size = 0;
    std::string_view view() const { return {text, size}; }
};

// DDMMAAAA as yyyy-mm-dd; all zeros: empty.
template <int From>
IsoDate date(std::string_view l, int line, const char* name)
{
    const std::string_view d = digits<From, From + 7>(l, line, name);
    const auto ddmmyyyy = static_cast<int>(eightDigitsValue(word(d.data())));
    if (ddmmyyyy == 0)
        return {};
    if (!calendarDay(ddmmyyyy % 10000, ddmmyyyy / 10000 % 100, ddmmyyyy / 1000000))
        refuse(line, name, "data inválida (" + quoted(d) + ")");
    return {{d[4], d[5], d[6], d[7], '-', d[2], d[3], '-', d[0], d[1]}, 10};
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
template <int From>
std::string shortDate(std::string_view l, int line, const char* name)
{
    const std::string_view d = digits<From, From + 5>(l, line, name);
    if (d == "000000")
        return {};
    const int day = number(d.substr(0, 2)), month = number(d.substr(2, 2)), year = number(d.substr(4, 2));
    if (!calendarDay(year < 70 ? 2000 + year : 1900 + year, month, day))
        refuse(line, name, "data inválida (" + quoted(d) + ")");
    return std::to_string(year < 70 ? 2000 + year : 1900 + year) + '-' + std::string(d.substr(2, 2)) + '-' +
           std::string(d.substr(0, 2));
}

// A code the account expects (empty: not checked), its leading zeros dropped once per file
// rather than at every line that names it.
struct Expected {
    explicit Expected(const std::string& w) : wanted(w), significant(withoutZeros(w)) {}
    const std::string& wanted;
    std::string_view significant;
};

void expectSame(std::string_view got, const Expected& e, int line, const char* name)
{
    if (e.wanted.empty())
        return;
    if (!same(withoutZeros(got), e.significant))
        refuse(line, name, quoted(trimmed(got)) + " não é o da conta (" + quoted(e.wanted) + ")");
}

} // namespace

namespace {

// The movement codes of each bank's published table of return occurrences, by what they do: two
// characters each (digits, or letters where the bank's table has them), each followed by a blank.
struct MovementTable {
    std::string_view liquidation, writeOff, rejection, reversal, information;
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
    if (inCodes(t.rejection, m))
        return CnabMovement::Rejection;
    if (inCodes(t.reversal, m))
        return CnabMovement::Reversal;
    if (inCodes(t.information, m))
        return CnabMovement::Information;
    return CnabMovement::Unknown;
}

// Each bank's 240 table of the return's movement codes (segment T 16-17), by what the codes do.
// A code the bank's table lacks is unknown, and the user is shown it.

// FEBRABAN's, for the banks whose manuals take it as theirs (Sicoob, BTG) and for those with no
// manual of their own.
constexpr MovementTable kFebraban{
    // FEBRABAN_240_v10_06.txt, note C044 (line 6176): "'06' = Liquidação", "'17' = Liquidação Após
    // Baixa ou Liquidação Título Não Registrado".
    "06 17 ",
    // The same note: "'09' = Baixa", "'25' = Protestado e Baixado (Baixa por Ter Sido Protestado)".
    "09 25 ",
    // The same note: "'03' = Entrada Rejeitada", "'26' = Instrução Rejeitada", "'30' = Alteração de
    // Dados Rejeitada" (their motives: "descrição C047-A").
    "03 26 30 ",
    // The same note: "‘44’ = Título pago com cheque devolvido": the payment is taken back.
    "44 ",
    // The same note: entries, instructions, tariffs, the payer's occurrences.
    "02 04 05 07 08 11 12 13 14 15 19 20 23 24 27 28 29 33 34 35 36 37 38 39 40 41 42 43 45 46 47 48 49 50 51 52 "
    "53 54 55 56 57 58 59 60 61 63 64 65 "};

// Banco do Brasil's list.
constexpr MovementTable kBancoDoBrasil240{
    // BB_240_posicoes_ago2017.txt, segment T 07.3T (line 753): "06 – Liquidação", "17 – Liquidação
    // Após Baixa ou Liquidação Título Não Registrado".
    "06 17 ",
    // The same field: "09 – Baixa", "25 – Protestado e Baixado (Baixa por ter sido Protestado)".
    "09 25 ",
    // The same field: "03 – Entrada Rejeitada", "26 – Instrução Rejeitada", "30 – Alteração de Dados
    // Rejeitada".
    "03 26 30 ",
    // The same field: "44 – Título pago com cheque devolvido".
    "44 ",
    // The same field: the other codes it lists.
    "02 04 05 11 12 13 14 15 19 20 23 24 27 28 29 50 "};

// Caixa's: no 17; 46 an on-line liquidation, 44 and 47 their reversals.
constexpr MovementTable kCaixa240{
    // CEF_240_posicoes.txt, note C044 (line 3902): "'06' Liquidação", "'46' Liquidação On-line".
    "06 46 ",
    // The same note: "'09' Baixa", "'25' Protestado e Baixado (Baixa por Ter Sido Protestado)".
    "09 25 ",
    // The same note: "'03' Entrada Rejeitada", "'26' Instrução Rejeitada", "'30' Alteração de Dados
    // Rejeitada", "'39' Manutenção de Pagador Rejeitada", "'40' Entrada de Título via Banco de
    // Pagador Rejeitada", "'41' Manutenção de Banco de Pagador Rejeitada".
    "03 26 30 39 40 41 ",
    // The same note: "'44' Estorno de Baixa / Liquidação", "'47' Estorno de Liquidação On-line".
    "44 47 ",
    // The same note: the entries, instructions, tariffs and payer's bank codes.
    "01 02 04 05 07 08 12 13 14 19 20 23 24 27 28 35 36 37 38 45 51 52 53 61 62 "};

// Bradesco's: FEBRABAN's with its 73.
constexpr MovementTable kBradesco240{
    // BRADESCO_240_posicoes.txt, note C044 (line 1602): "'06' = Liquidação", "'17' = Liquidação Após
    // Baixa ou Liquidação Título Não Registrado".
    "06 17 ",
    // The same note: "'09' = Baixa", "'25' = Protestado e Baixado (Baixa por Ter Sido Protestado)".
    "09 25 ",
    // The same note: "'03' = Entrada Rejeitada", "'26' = Instrução Rejeitada (utilizar serviço
    // Negativação)", "'30' = Alteração de Dados Rejeitada".
    "03 26 30 ",
    // The same note: "‘44‟ = Título pago com cheque devolvido".
    "44 ",
    // The same note, the others, with "'73' = Confirmação recebimento pedido de negativação".
    "02 04 05 07 08 11 12 13 14 15 19 20 23 24 27 28 29 33 34 35 36 37 38 39 40 41 42 43 45 46 47 48 49 50 51 52 "
    "53 54 73 "};

// Itaú's own: its 17 is a refused change, not a liquidation.
constexpr MovementTable kItau240{
    // ITAU_240_posicoes.txt, note 22 (line 1129): "06 LIQUIDAÇÃO NORMAL", "08 LIQUIDAÇÃO EM CARTÓRIO",
    // "10 BAIXA POR TER SIDO LIQUIDADO".
    "06 08 10 ",
    // The same note: "05 ALTERAÇÃO DE DADOS – BAIXA", "09 BAIXA SIMPLES", "32 BAIXA POR TER SIDO
    // PROTESTADO", "47 BAIXA COM TRANSFERÊNCIA PARA DESCONTO".
    "05 09 32 47 ",
    // The same note: "03 ENTRADA REJEITADA", "15 BAIXAS REJEITADAS", "16 INSTRUÇÕES REJEITADAS",
    // "17 ALTERAÇÃO/EXCLUSÃO DE DADOS REJEITADA", "18 COBRANÇA CONTRATUAL – INSTRUÇÕES/ALTERAÇÕES
    // REJEITADAS/PENDENTES", "60 ENTRADA REJEITADA CARNÊ", "74 INSTRUÇÃO DE NEGATIVAÇÃO EXPRESSA
    // REJEITADA".
    "03 15 16 17 18 60 74 ",
    // No reversal in its table.
    "",
    // The same note: the entries, instructions, tariffs and costs.
    "02 04 11 12 13 14 19 20 21 23 24 25 26 27 28 29 30 33 34 35 36 37 38 39 40 41 42 43 44 45 46 48 51 52 53 54 "
    "55 56 57 61 62 63 75 77 78 79 80 82 83 85 86 87 88 89 90 91 92 93 94 "};

// Santander's own list, with its 32, 91 to 94 and A4.
constexpr MovementTable kSantander240{
    // SANTANDER_240_posicoes.txt, note 41 "CODIGOS DE MOVIMENTO PARA RETORNO": "06 Liquidação", "17
    // liquidação após baixa ou liquidação título não registrado".
    "06 17 ",
    // The same note: "09 Baixa", "25 protestado e baixado ( baixa por ter sido protestado)".
    "09 25 ",
    // The same note: "03 Entrada rejeitada", "26 instrução rejeitada", "30 alteração de dados
    // rejeitada" ("relacionados com a nota 41-a"), "32 Código de IOF inválido".
    "03 26 30 32 ",
    // No reversal in its table.
    "",
    // The same note: the others, with "91 Confirmação de Alteração do Valor Mínimo ou Percentual
    // Mínimo", "92 Confirmação de Alteração do Valor Máximo ou Percentual Máximo", "93 Baixa
    // Operacional" (the paying bank's notice, before the liquidation), "94 Cancelamento de Baixa
    // Operacional", "A4 Pagador DDA".
    "02 04 05 11 12 13 14 19 20 23 24 27 28 29 51 52 53 61 91 92 93 94 A4 "};

// Sicredi's own list, with its 36 and the negativação codes 78 to 85.
constexpr MovementTable kSicredi240{
    // SICREDI_240_posicoes_ago2019.txt, note C044: "'06' = Liquidação", "'17' = Liquidação após baixa
    // ou liquidação título não registrado".
    "06 17 ",
    // The same note: "'09' = Baixa", "'25' = Protestado e baixado (baixa por ter sido protestado)".
    "09 25 ",
    // The same note: "'03' = Entrada rejeitada", "'26' = Instrução rejeitada", "'30' = Alteração de
    // dados rejeitada", "'36' = Baixa rejeitada", "‘81’ = Entrada de negativação rejeitada", "‘83’ =
    // Exclusão de Negativação rejeitada".
    "03 26 30 36 81 83 ",
    // No reversal in its table.
    "",
    // The same note: the others, with "‘78’ = Confirmação de recebimento de pedido de negativação",
    // "‘79’", "‘80’ = Confirmação de entrada de negativação", "‘82’ = Confirmação de exclusão de
    // negativação", "‘84’ = Exclusão de negativação por outros motivos", "‘85’ = Ocorrência
    // informacional por outros motivos".
    "02 07 08 12 13 14 19 20 23 24 27 28 51 52 78 79 80 82 84 85 "};

// Banrisul's own list, with its letter codes.
constexpr MovementTable kBanrisul240{
    // BANRISUL_240_posicoes.txt, 07.3T "Cód. do Movimento": "06 – Liquidação", "17 – Liquidação após
    // baixa ou liquidação título não registrado".
    "06 17 ",
    // The same field: "09 – Baixa", "25 – Protestado e baixado (baixa por ter sido protestado)".
    "09 25 ",
    // The same field: "03 – Entrada Rejeitada", "26 – Instrução Rejeitada", "30 – Alteração de Dados
    // rejeitado".
    "03 26 30 ",
    // No reversal in its table.
    "",
    // The same field: the others, with "AA – Devolução, Liquidado Anteriormente (CCB)", "AB –
    // Cobrança a Creditar (em trânsito)" and "AC – Situação do Título – Cartório".
    "02 04 05 11 12 13 14 15 19 20 23 24 27 28 AA AB AC "};

const MovementTable& movements240Of(const std::string& bank)
{
    if (bank == "001")
        return kBancoDoBrasil240;
    if (bank == "104")
        return kCaixa240;
    if (bank == "237")
        return kBradesco240;
    if (bank == "341")
        return kItau240;
    if (bank == "033")
        return kSantander240;
    if (bank == "748")
        return kSicredi240;
    if (bank == "041")
        return kBanrisul240;
    return kFebraban;
}

// Bradesco 400 (BRADESCO_400_posicoes.txt, "109 a 110 - Identificações de Ocorrência"): 06 normal,
// 15 at the notary's, 17 after a write-off or not registered; 09 by the bank, 10 on the agency's
// instruction; "03..Entrada Rejeitada", "24..Entrada rejeitada por CEP Irregular", "27..Baixa
// Rejeitada", "30..Alteração de Outros Dados Rejeitados", "32..Instrução Rejeitada";
// "22..Título Com Pagamento Cancelado" and "40 Estorno de pagamento" take the payment back.
constexpr MovementTable kBradesco400{
    "06 15 17 ", "09 10 ", "03 24 27 30 32 ", "22 40 ",
    "02 11 12 13 14 16 18 19 20 21 23 25 28 29 31 33 34 35 36 37 55 68 69 73 74 "};

// Itaú 400 (ITAU_400_posicoes_jul2021.txt, note 17): 06 normal, 07 partial, 08 at the notary's, 10
// written off because paid, 59 credited through SISPAG; 05 written off by a change of data, 09
// simple, 32 protested, 47 moved to discount, 72 credited through SISPAG without a title of its
// own; 03, 15, 16, 17, 18, 60 and 74 rejected ("NOTA 20 - TABELA 1" to 5 and 11); "69 CHEQUE
// DEVOLVIDO" takes the payment back.
constexpr MovementTable kItau400{
    "06 07 08 10 59 ", "05 09 32 47 72 ", "03 15 16 17 18 60 74 ", "69 ",
    "02 04 11 12 13 14 19 20 21 23 24 25 26 27 28 29 30 33 34 35 36 37 38 39 40 41 42 43 44 45 46 48 51 52 53 54 "
    "55 56 57 61 62 63 64 65 71 73 75 76 77 78 79 80 82 83 85 86 87 88 89 90 91 92 93 "};

} // namespace

CnabMovement cnab240Movement(const std::string& bank, const std::string& m) { return classify(movements240Of(bank), m); }

CnabMovement cnab400Movement(const std::string& bank, const std::string& m)
{
    return classify(bank == "237" ? kBradesco400 : kItau400, m);
}

bool cnabLiquidation(const std::string& bank, const std::string& m)
{
    return cnab240Movement(bank, m) == CnabMovement::Liquidation;
}

bool cnabWriteOff(const std::string& bank, const std::string& m) { return cnab240Movement(bank, m) == CnabMovement::WriteOff; }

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
    std::vector<std::string_view> lines = splitLines(text, 240, 4);
    const Expected agency(expected.agency), account(expected.account), beneficiary(expected.beneficiary);
    // Santander's own files come with the blanks that end a record dropped (its real returns end
    // the header at 166, segment T at 218): such a line is read with them put back, so that the
    // fields its end lost read as blanks and a numeric one is still refused.
    std::deque<std::string> widened;
    if (expected.bank == "033")
        for (std::string_view& l : lines)
            if (l.size() < 240) {
                widened.emplace_back(l).resize(240, ' ');
                l = widened.back();
            }
    // Caixa writes its beneficiary code where the other banks write the account (header 59-64,
    // segment T 24-29) and keeps 33-52 for itself.
    const bool caixa = expected.bank == "104";
    const bool bancoDoBrasil = expected.bank == "001";
    // Santander's own layout places the beneficiary and the title's fields apart from FEBRABAN's.
    const bool santander = expected.bank == "033";
    // Of the banks on FEBRABAN's header, only these write the beneficiary's code in a return's
    // 33-52: Banco do Brasil its convênio, Bradesco "Código do Convênio no Banco", Banrisul
    // "Código do Beneficiário (número fornecido pelo Banco)". Sicoob's returns come "com as
    // posições em branco", Sicredi's header says "Brancos" ("não utiliza este campo"), Itaú's
    // 33-52 are blanks and Unicred's a "Filler": those files, and those of banks without a manual
    // here, are known by the agency and account they carry.
    const bool headerNamesBeneficiary = bancoDoBrasil || expected.bank == "237" || expected.bank == "041";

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
        const std::string_view bank = digits<1, 3>(l, n, "banco");
        if (!expected.bank.empty() && !same(bank, expected.bank))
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
            digits<19, 32>(l, n, "inscrição da empresa");
            if (santander) {
                // Santander: agency and digit at 33-37, account and digit at 38-47, its code of
                // the beneficiary at 53-61.
                expectSame(field(l, 33, 36), agency, n, "agência");
                expectSame(field(l, 38, 46), account, n, "conta");
                if (!expected.beneficiary.empty() && withoutZeros(trimmed(field(l, 53, 61))) != withoutZeros(expected.beneficiary))
                    refuse(n, "código do beneficiário", quoted(trimmed(field(l, 53, 61))) + " não é o da conta");
                date<144>(l, n, "data de geração");
                break;
            }
            expectSame(field(l, 53, 57), agency, n, "agência");
            if (caixa) {
                expectSame(field(l, 59, 64), beneficiary, n, "código do beneficiário");
                date<144>(l, n, "data de geração");
                break;
            }
            expectSame(field(l, 59, 70), account, n, "conta");
            if (!expected.beneficiary.empty() && headerNamesBeneficiary) {
                // Banco do Brasil names its convênio in 33-41, then the kind of collection, the
                // carteira and its variation.
                const std::string_view code = trimmed(bancoDoBrasil ? field(l, 33, 41) : field(l, 33, 52));
                if (withoutZeros(code) != withoutZeros(expected.beneficiary))
                    refuse(n, "código do beneficiário", quoted(code) + " não é o da conta");
            }
            date<144>(l, n, "data de geração");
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
            digits<9, 13>(l, n, "sequencial");
            const char segment = l[13];
            if (segment == 'T') {
                if (pending)
                    refuse(n, "segmento", "segmento T sem o U do título anterior");
                const std::string_view movement = movementCode<16>(l, n, "código de movimento");
                if (santander) {
                    // Santander: agency (4) and digit, account (9) and digit at 18-32.
                    expectSame(field(l, 18, 21), agency, n, "agência");
                    expectSame(field(l, 23, 31), account, n, "conta");
                } else {
                    expectSame(field(l, 18, 22), agency, n, "agência");
                    if (caixa)
                        expectSame(field(l, 24, 29), beneficiary, n, "código do beneficiário");
                    else
                        expectSame(field(l, 24, 35), account, n, "conta");
                }
                // A detail that names no title (a bank tariff, a fee of the account) is kept with an
                // empty nosso número: it settles nothing, and the file's titles are still read.
                // Santander writes the number and its digit in 41-53.
                const std::string_view ourNumber =
                    withoutZeros(trimmed(santander ? field(l, 41, 53) : field(l, 38, 57)));
                // A check digit the slip prints as a letter ends the number: Banco do Brasil's "X"
                // after the number of a short convênio, the Bradesco family's "P".
                const bool letterDigit = ourNumber.size() > 1 && (ourNumber.back() == 'X' || ourNumber.back() == 'P');
                if (!allDigits(letterDigit ? ourNumber.substr(0, ourNumber.size() - 1) : ourNumber))
                    refuse(n, "nosso número", "não numérico (" + quoted(ourNumber) + ")");
                // Santander: due date at 70-77, value at 78-92, the fee at 194-208.
                const IsoDate due = santander ? date<70>(l, n, "vencimento") : date<74>(l, n, "vencimento");
                const Currency value = santander ? amount<78, 92>(l, n, "valor do título") : amount<82, 96>(l, n, "valor do título");
                const Currency fee = santander ? amount<194, 208>(l, n, "tarifa") : amount<199, 213>(l, n, "tarifa");
                // The motives of the occurrence, two characters each: 214-223, Santander's 209-218.
                const std::string_view motives = trimmed(santander ? field(l, 209, 218) : field(l, 214, 223));
                // A new title's texts are empty: appending to them is the cheaper call.
                CnabTitle& t = titles.emplace_back();
                t.line = n;
                t.movement.append(movement);
                t.ourNumber.append(ourNumber);
                t.dueDate.append(due.view());
                t.value = value;
                t.fee = fee;
                t.motives.append(motives);
                ++lotTitles;
                addToSum(lotSum, t.value, n);
                pending = &t;
            } else if (segment == 'U') {
                if (!pending)
                    refuse(n, "segmento", "segmento U sem o T do título");
                if (!same(movementCode<16>(l, n, "código de movimento"), pending->movement))
                    refuse(n, "código de movimento", "diferente do segmento T");
                pending->interest = amount<18, 32>(l, n, "juros/multa");
                pending->discount = amount<33, 47>(l, n, "desconto");
                // 78-92 is what the payer paid, gross; 93-107 what the bank credits (most banks take
                // their fee from it, Caixa credits the whole and debits the fee apart).
                pending->payerPaid = amount<78, 92>(l, n, "valor pago");
                pending->paid = amount<93, 107>(l, n, "valor líquido");
                pending->paymentDate.append(date<138>(l, n, "data da ocorrência").view());
                // The credit's date may be left blank (no credit: an entry, a rejection).
                if (!trimmed(field(l, 146, 153)).empty())
                    pending->creditDate.append(date<146>(l, n, "data do crédito").view());
                pending = nullptr;
            } else if (segment == 'Y') {
                // An optional segment of the title just read (Santander's "SEGMENTO Y … OPCIONAL
                // RETORNO", Caixa's Y-08, Bradesco's Y-50, FEBRABAN's Y of the payer's and
                // sacador's data): nothing in it settles the title.
                if (pending)
                    refuse(n, "segmento", "segmento Y entre o T e o U do título");
                if (lotTitles == 0)
                    refuse(n, "segmento", "segmento Y sem título no lote");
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
            const int records = number(digits<18, 23>(l, n, "quantidade de registros do lote"));
            const int count = number(digits<24, 29>(l, n, "quantidade de títulos"));
            const Currency sum = amount<30, 46>(l, n, "valor total dos títulos");
            if (santander) {
                // Santander's manual counts the lot's records with its header and trailer
                // (SANTANDER_240_posicoes.txt, note 38: "Somatório dos registros do lote, incluindo
                // header e trailer"), its own files only the details; its totals are the position
                // of the whole portfolio (note 39: "informar ao Beneficiário a posição da carteira
                // de cobrança"), not this file's sums, and are not compared.
                if (records != lotLines && records != lotLines - 2)
                    refuse(n, "quantidade de registros do lote", "não confere (" + std::to_string(lotLines) + " no lote)");
                inLot = false;
                break;
            }
            if (records != lotLines)
                refuse(n, "quantidade de registros do lote", "não confere (" + std::to_string(lotLines) + " no lote)");
            // Some banks leave the totals zero; when given, they must agree.
            if ((count != 0 || sum != Currency()) && (count != lotTitles || sum != lotSum))
                refuse(n, "totais do lote", "não conferem com os títulos do lote");
            inLot = false;
            break;
        }
        case '9':
            if (inLot)
                refuse(n, "tipo de registro", "trailer do arquivo com lote aberto");
            if (number(digits<18, 23>(l, n, "quantidade de lotes")) != lots)
                refuse(n, "quantidade de lotes", "não confere (" + std::to_string(lots) + " no arquivo)");
            if (number(digits<24, 29>(l, n, "quantidade de registros")) != n)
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
    const Expected agency(expected.agency), account(expected.account);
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
        if (number(digits<395, 400>(l, n, "número sequencial")) != n)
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
            bankOfFile = std::string(digits<77, 79>(l, n, "banco"));
            if (bankOfFile != "237" && bankOfFile != "341")
                refuse(n, "banco", quoted(bankOfFile) + " sem layout de 400 posições");
            if (!expected.bank.empty() && bankOfFile != expected.bank)
                refuse(n, "banco", quoted(bankOfFile) + " não é o banco da conta (\"" + expected.bank + "\")");
            bradesco = bankOfFile == "237";
            if (bradesco) {
                if (!expected.beneficiary.empty() &&
                    withoutZeros(digits<27, 46>(l, n, "código da empresa")) != withoutZeros(expected.beneficiary))
                    refuse(n, "código da empresa", quoted(field(l, 27, 46)) + " não é o da conta");
            } else {
                expectSame(digits<27, 30>(l, n, "agência"), agency, n, "agência");
                expectSame(digits<33, 37>(l, n, "conta"), account, n, "conta");
            }
            shortDate<95>(l, n, "data de gravação");
            break;
        }
        case '1': {
            CnabTitle t;
            t.line = n;
            if (bradesco) {
                expectSame(digits<25, 29>(l, n, "agência"), agency, n, "agência");
                expectSame(digits<30, 36>(l, n, "conta"), account, n, "conta");
                t.ourNumber = std::string(withoutZeros(digits<71, 81>(l, n, "nosso número")));
            } else {
                expectSame(digits<18, 21>(l, n, "agência"), agency, n, "agência");
                expectSame(digits<24, 28>(l, n, "conta"), account, n, "conta");
                t.ourNumber = std::string(withoutZeros(digits<63, 70>(l, n, "nosso número")));
            }
            if (t.ourNumber.empty())
                refuse(n, "nosso número", "vazio");
            t.movement = std::string(movementCode<109>(l, n, "código de ocorrência"));
            t.paymentDate = shortDate<111>(l, n, "data da ocorrência");
            t.dueDate = shortDate<147>(l, n, "vencimento");
            t.value = amount<153, 165>(l, n, "valor do título");
            t.fee = amount<176, 188>(l, n, "tarifa");
            t.discount = amount<241, 253>(l, n, "desconto");
            if (bradesco) {
                // Bradesco's 254-266 is the total received (its 400 manual: "Neste campo será
                // informado o valor total recebido"), the fee at 176-188 taken apart: what is
                // credited is the total less the fee.
                t.payerPaid = amount<254, 266>(l, n, "valor pago");
                t.paid = t.payerPaid > t.fee ? t.payerPaid - t.fee : Currency();
            } else {
                // Itaú's is what it credits ("VALOR LANÇADO EM CONTA CORRENTE").
                t.paid = amount<254, 266>(l, n, "valor pago");
            }
            t.interest = amount<267, 279>(l, n, "juros de mora");
            // Bradesco's motives at 319-328 ("Para cada código de ocorrência ... até 5 (cinco)
            // motivos"), Itaú's errors at 378-385 ("REGISTROS REJEITADOS OU ALEGAÇÃO DO
            // PAGADOR"); the date of the credit at 296-301 in both.
            t.motives = std::string(trimmed(bradesco ? field(l, 319, 328) : field(l, 378, 385)));
            if (!trimmed(field(l, 296, 301)).empty())
                t.creditDate = shortDate<296>(l, n, "data do crédito");
            if (t.movement == "02")
                ++entries;
            else if (t.movement == "06")
                ++liquidations;
            else if (t.movement == "09" || t.movement == "10")
                ++writeOffs;
            addToSum(sum, t.value, n);
            titles.push_back(std::move(t));
            break;
        }
        case '9': {
            if (l[1] != '2' || field(l, 3, 4) != "01")
                refuse(n, "identificação do trailer", "não é o trailer de um retorno de cobrança");
            if (digits<5, 7>(l, n, "banco") != bankOfFile)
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
                const Currency given = amount<221, 234>(l, n, "valor total informado");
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
