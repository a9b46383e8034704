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

// An amount with two implied decimals, read exactly.
Currency amount(std::string_view l, int line, int from, int to, const char* name)
{
    const std::string_view d = field(l, from, to);
    std::int64_t cents = 0;
    for (char c : d) {
        if (c < '0' || c > '9')
            digits(l, line, from, to, name);  // refuses naming the field
        if (cents > (INT64_MAX / 10000 - 9) / 10)
            refuse(line, name, "valor fora do limite");
        cents = cents * 10 + (c - '0');
    }
    return Currency::fromRaw(cents * 100);
}

// DDMMAAAA as yyyy-mm-dd; all zeros: empty.
std::string date(std::string_view l, int line, int from, const char* name)
{
    const std::string_view d = digits(l, line, from, from + 7, name);
    if (d == "00000000")
        return {};
    const int day = number(d.substr(0, 2)), month = number(d.substr(2, 2));
    if (day < 1 || day > 31 || month < 1 || month > 12)
        refuse(line, name, "data inválida (" + quoted(d) + ")");
    const char iso[10] = {d[4], d[5], d[6], d[7], '-', d[2], d[3], '-', d[0], d[1]};
    return std::string(iso, sizeof iso);
}

void expectSame(std::string_view got, const std::string& wanted, int line, const char* name)
{
    if (wanted.empty())
        return;
    if (withoutZeros(got) != withoutZeros(wanted))
        refuse(line, name, quoted(trimmed(got)) + " não é o da conta (" + quoted(wanted) + ")");
}

} // namespace

bool cnabLiquidation(const std::string& m) { return m == "06" || m == "17"; }
bool cnabWriteOff(const std::string& m) { return m == "09"; }

std::vector<CnabTitle> readCnab240Return(const std::string& text, const CnabAccount& expected)
{
    std::vector<std::string_view> lines;
    const std::string_view all(text);
    lines.reserve(all.size() / 242 + 1);  // 240 positions and a line break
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
    if (lines.size() < 4)
        throw CnabError("Arquivo de retorno incompleto: " + std::to_string(lines.size()) + " linha(s)");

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
                CnabTitle t;
                t.line = n;
                t.movement = std::string(digits(l, n, 16, 17, "código de movimento"));
                expectSame(field(l, 18, 22), expected.agency, n, "agência");
                expectSame(field(l, 24, 35), expected.account, n, "conta");
                t.ourNumber = std::string(withoutZeros(trimmed(field(l, 38, 57))));
                if (t.ourNumber.empty())
                    refuse(n, "nosso número", "vazio");
                if (!std::all_of(t.ourNumber.begin(), t.ourNumber.end(), isAsciiDigit))
                    refuse(n, "nosso número", "não numérico (\"" + t.ourNumber + "\")");
                t.dueDate = date(l, n, 74, "vencimento");
                t.value = amount(l, n, 82, 96, "valor do título");
                t.fee = amount(l, n, 199, 213, "tarifa");
                ++lotTitles;
                lotSum += t.value;
                titles.push_back(std::move(t));
                pending = &titles.back();
            } else if (segment == 'U') {
                if (!pending)
                    refuse(n, "segmento", "segmento U sem o T do título");
                if (digits(l, n, 16, 17, "código de movimento") != pending->movement)
                    refuse(n, "código de movimento", "diferente do segmento T");
                pending->interest = amount(l, n, 18, 32, "juros/multa");
                pending->discount = amount(l, n, 33, 47, "desconto");
                pending->paid = amount(l, n, 78, 92, "valor pago");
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

} // namespace qv::server
