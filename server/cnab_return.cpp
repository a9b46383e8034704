#include "cnab_return.h"

#include <algorithm>

#include "table_info.h"

namespace qv::server {

namespace {

[[noreturn]] void refuse(int line, const char* field, const std::string& why)
{
    throw CnabError("Linha " + std::to_string(line) + ", campo " + field + ": " + why);
}

// Positions from 1, inclusive, as the bank manuals give them.
std::string field(const std::string& l, int from, int to) { return l.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1)); }

std::string digits(const std::string& l, int line, int from, int to, const char* name)
{
    std::string s = field(l, from, to);
    if (!std::all_of(s.begin(), s.end(), isAsciiDigit))
        refuse(line, name, "não numérico (\"" + s + "\")");
    return s;
}

std::string withoutZeros(std::string s)
{
    const auto i = s.find_first_not_of('0');
    return i == std::string::npos ? std::string() : s.substr(i);
}

std::string trimmed(const std::string& s)
{
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// An amount with two implied decimals, read exactly.
Currency amount(const std::string& l, int line, int from, int to, const char* name)
{
    const std::string d = digits(l, line, from, to, name);
    std::int64_t cents = 0;
    for (char c : d) {
        if (cents > (INT64_MAX / 10000 - 9) / 10)
            refuse(line, name, "valor fora do limite");
        cents = cents * 10 + (c - '0');
    }
    return Currency::fromRaw(cents * 100);
}

// DDMMAAAA as yyyy-mm-dd; all zeros: empty.
std::string date(const std::string& l, int line, int from, const char* name)
{
    const std::string d = digits(l, line, from, from + 7, name);
    if (d == "00000000")
        return {};
    const int day = std::stoi(d.substr(0, 2)), month = std::stoi(d.substr(2, 2));
    if (day < 1 || day > 31 || month < 1 || month > 12)
        refuse(line, name, "data inválida (\"" + d + "\")");
    return d.substr(4, 4) + "-" + d.substr(2, 2) + "-" + d.substr(0, 2);
}

void expectSame(const std::string& got, const std::string& wanted, int line, const char* name)
{
    if (wanted.empty())
        return;
    if (withoutZeros(got) != withoutZeros(wanted))
        refuse(line, name, "\"" + trimmed(got) + "\" não é o da conta (\"" + wanted + "\")");
}

} // namespace

bool cnabLiquidation(const std::string& m) { return m == "06" || m == "17"; }
bool cnabWriteOff(const std::string& m) { return m == "09"; }

std::vector<CnabTitle> readCnab240Return(const std::string& text, const CnabAccount& expected)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string l = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        lines.push_back(std::move(l));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    if (lines.size() < 4)
        throw CnabError("Arquivo de retorno incompleto: " + std::to_string(lines.size()) + " linha(s)");

    std::vector<CnabTitle> titles;
    int lots = 0;
    int lotLines = 0;            // lines of the current lot, its header included
    int lotTitles = 0;
    Currency lotSum;
    bool inLot = false, headerSeen = false, trailerSeen = false;
    CnabTitle* pending = nullptr;   // the title whose segment U is still to come
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        const std::string& l = lines[i];
        if (l.size() != 240)
            refuse(n, "registro", "tamanho " + std::to_string(l.size()) + " (esperado 240)");
        if (trailerSeen)
            refuse(n, "registro", "linha depois do trailer do arquivo");
        const std::string bank = digits(l, n, 1, 3, "banco");
        if (!expected.bank.empty() && bank != expected.bank)
            refuse(n, "banco", "\"" + bank + "\" não é o banco da conta (\"" + expected.bank + "\")");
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
                const std::string code = trimmed(field(l, 33, 52));
                if (withoutZeros(code) != withoutZeros(expected.beneficiary))
                    refuse(n, "código do beneficiário", "\"" + code + "\" não é o da conta");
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
                t.movement = digits(l, n, 16, 17, "código de movimento");
                expectSame(field(l, 18, 22), expected.agency, n, "agência");
                expectSame(field(l, 24, 35), expected.account, n, "conta");
                t.ourNumber = withoutZeros(trimmed(field(l, 38, 57)));
                if (t.ourNumber.empty())
                    refuse(n, "nosso número", "vazio");
                if (!std::all_of(t.ourNumber.begin(), t.ourNumber.end(), isAsciiDigit))
                    refuse(n, "nosso número", "não numérico (\"" + t.ourNumber + "\")");
                t.dueDate = date(l, n, 74, "vencimento");
                t.value = amount(l, n, 82, 96, "valor do título");
                t.fee = amount(l, n, 199, 213, "tarifa");
                ++lotTitles;
                lotSum += t.value;
                titles.push_back(t);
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
            if (std::stoi(digits(l, n, 18, 23, "quantidade de registros do lote")) != lotLines)
                refuse(n, "quantidade de registros do lote", "não confere (" + std::to_string(lotLines) + " no lote)");
            const int count = std::stoi(digits(l, n, 24, 29, "quantidade de títulos"));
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
            if (std::stoi(digits(l, n, 18, 23, "quantidade de lotes")) != lots)
                refuse(n, "quantidade de lotes", "não confere (" + std::to_string(lots) + " no arquivo)");
            if (std::stoi(digits(l, n, 24, 29, "quantidade de registros")) != n)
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
