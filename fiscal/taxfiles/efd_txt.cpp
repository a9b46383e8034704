/*
 * Turns field values into delimited text lines and appends those lines to an output file. A line
 * starts in storage borrowed from its writer, grows field by field, and is copied by Add into
 * Conteudo, which WriteBuffer converts and writes out. Numbers first try an integer route that
 * formats straight into the line; values it can't take fall back to digit-by-digit rounding in
 * Decimal, and both routes must give the same text for the same value. Field widths count UTF-8
 * characters, since conversion to one byte per character happens only when the buffer is written.
 * The check functions at the middle work on plain values and share nothing with the lines.
 */
#include "efd_txt.h"
#include "FscDFeUtil.h"

#include "decimal.h"
#include "encoding.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

const char* const kSemValorNumerico = "Parâmetro \"Value\" não possui um valor numérico.";

// Takes an unsigned byte so that the bytes of accented UTF-8 characters, 0x80 and above, aren't
// seen as negative and trimmed as blanks. Tabs, line breaks and other control characters count as
// blanks.
bool ehBranco(unsigned char c) { return c <= ' '; }

bool soAscii(std::string_view s) { return qv::asciiRunEnd(s) == s.size(); }

// A decimal number as digits in a fixed buffer (sign, integer digits, fraction digits), rounded
// and appended to a line without allocating. Two slots are kept in front for a carry; zeros
// added to reach a number of decimals are only counted.
class Decimal {
public:
    // Leaves the digits without a point, ponto_ marking where the fraction starts: 2.675 is held
    // as "2675" with one digit before ponto_ and three after.
    static Decimal deDouble(double valor)
    {
        // Infinities and NaN have no digits to round. The short route turns them down first, so
        // this is where they end in an exception.
        if (!std::isfinite(valor))
            throw EFscTXTClassErro(kSemValorNumerico);
        // The shortest text that reads back as the same double: 2.675 stays "2.675".
        Decimal d;
        char* ini = d.buf_ + kFolga;
        auto res = std::to_chars(ini, d.buf_ + sizeof d.buf_, valor, std::chars_format::fixed);
        char* fim = res.ptr;
        if (*ini == '-') {
            d.negativo_ = true;
            ++ini;
        }
        char* ponto = std::find(ini, fim, '.');
        d.ini_ = static_cast<int>(ini - d.buf_);
        d.ponto_ = static_cast<int>(ponto - d.buf_);
        // Without a point in the text, ponto and fim are equal and the fraction is empty; there is
        // nothing to close up.
        if (ponto != fim) {
            // The fraction follows the integer digits directly, so that a carry runs through both.
            std::memmove(ponto, ponto + 1, static_cast<std::size_t>(fim - ponto - 1));
            --fim;
        }
        d.fim_ = static_cast<int>(fim - d.buf_);
        return d;
    }

    // The raw value counts ten-thousandths, so the fraction has exactly four digits, leading zeros
    // included: raw 120005 gives "12" and "0005".
    static Decimal deCurrency(Currency valor)
    {
        int64_t raw = valor.raw();
        Decimal d;
        d.negativo_ = raw < 0;
        // Magnitude without overflow for INT64_MIN.
        uint64_t mag = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
        char* ini = d.buf_ + kFolga;
        char* p = std::to_chars(ini, d.buf_ + sizeof d.buf_, mag / 10000).ptr;
        uint64_t f = mag % 10000;
        for (int i = 3; i >= 0; --i, f /= 10)
            p[i] = static_cast<char>('0' + f % 10);
        d.ini_ = kFolga;
        d.ponto_ = static_cast<int>(p - d.buf_);
        d.fim_ = d.ponto_ + 4;
        return d;
    }

    // Rounds to `casas` decimals; halves away from zero, or to even when paraPar.
    void arredondar(int casas, bool paraPar)
    {
        casas = std::max(casas, 0);
        const int digitos = fim_ - ponto_;
        // Nothing is cut here: the number already has no more decimals than asked for, so only the
        // count of zeros to append grows.
        if (digitos + zeros_ <= casas) {
            zeros_ = casas - digitos;
            return;
        }
        // Happens on a second rounding: 1.5 taken to four decimals holds one digit and three
        // counted zeros, and a cut to two leaves one digit and one zero, with no digit to round.
        if (casas >= digitos) {  // the cut falls among the added zeros
            zeros_ = casas - digitos;
            return;
        }
        zeros_ = 0;
        char primeiro = buf_[ponto_ + casas];
        // Digits after the first one cut matter only when that digit is 5: they tell an exact half
        // from more than a half.
        bool restoAlemMetade = std::any_of(buf_ + ponto_ + casas + 1, buf_ + fim_, [](char c) { return c != '0'; });
        fim_ = ponto_ + casas;
        bool sobe;
        if (primeiro > '5')
            sobe = true;
        else if (primeiro < '5')
            sobe = false;
        else if (restoAlemMetade || !paraPar)
            sobe = true;
        else
            sobe = (buf_[fim_ - 1] - '0') % 2 == 1;  // last decimal kept, or last integer digit
        if (!sobe)
            return;
        // The carry runs left through the nines, across the point, as the digits are contiguous.
        // 9.99 to one decimal drops the last 9, turns "99" into "00" and needs a new leading 1,
        // placed in the slots kept in front: "10,0".
        int i = fim_ - 1;
        while (i >= ini_ && buf_[i] == '9')
            buf_[i--] = '0';
        if (i < ini_)
            buf_[--ini_] = '1';
        else
            ++buf_[i];
    }

    void anexar(std::string& out) const
    {
        int in = ini_;
        // Stops one short of ponto_, so that a number below 1 keeps its single zero before the
        // comma.
        while (in < ponto_ - 1 && buf_[in] == '0')
            ++in;
        auto naoZero = [](char c) { return c != '0'; };
        // The sign is decided on the rounded digits: -0.001 at two decimals comes out as "0,00",
        // not "-0,00".
        bool zero = buf_[in] == '0' && std::none_of(buf_ + ponto_, buf_ + fim_, naoZero);
        if (negativo_ && !zero)
            out += '-';
        out.append(buf_ + in, buf_ + ponto_);
        if (fim_ > ponto_ || zeros_ > 0) {
            out += ',';
            out.append(buf_ + ponto_, buf_ + fim_);
            out.append(static_cast<std::size_t>(zeros_), '0');
        }
    }

private:
    static constexpr int kFolga = 2;
    // Room for the longest fixed text of a double (about 330 characters).
    char buf_[kFolga + 400];
    int ini_ = 0, ponto_ = 0, fim_ = 0;
    int zeros_ = 0;
    bool negativo_ = false;
};

constexpr uint64_t kPotencias10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// q = v / 10^e and r = v % 10^e (e <= 6), with constant divisors.
template <int E>
void dividirPor(uint64_t v, uint64_t& q, uint64_t& r)
{
    if constexpr (E == 0) {
        q = v;
        r = 0;
    } else {
        constexpr uint64_t d = kPotencias10[E];
        q = v / d;
        r = v % d;
    }
}

// Picks the constant divisor for an exponent known only at run time. The exponent must lie between
// 0 and 6, as the default branch treats anything else as 6.
void dividir(uint64_t v, int e, uint64_t& q, uint64_t& r)
{
    switch (e) {
    case 0: return dividirPor<0>(v, q, r);
    case 1: return dividirPor<1>(v, q, r);
    case 2: return dividirPor<2>(v, q, r);
    case 3: return dividirPor<3>(v, q, r);
    case 4: return dividirPor<4>(v, q, r);
    case 5: return dividirPor<5>(v, q, r);
    default: return dividirPor<6>(v, q, r);
    }
}

// "00" to "99", two characters each: the decimals written two at a time.
constexpr char kPares[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Longest text of the short forms below: sign, 19 digits, comma, 6 decimals.
constexpr std::size_t kDecimalCurtoMax = 32;

// Writes the number v * 10^-CASAS (v already rounded) at p: sign, integer digits without
// leading zeros, and exactly CASAS decimals after a comma. Returns the end.
template <int CASAS>
char* escreverFixoEm(char* p, bool negativo, uint64_t v)
{
    if (negativo)
        *p++ = '-';
    uint64_t inteiro, fracao;
    dividirPor<CASAS>(v, inteiro, fracao);
    p = std::to_chars(p, p + 20, inteiro).ptr;
    if constexpr (CASAS > 0) {
        *p++ = ',';
        // Pairs are placed from the right, which keeps the leading zeros of the fraction. For v =
        // 12045 with three decimals, fracao is 45: "45" fills the last two places, then the single
        // odd digit in front becomes 0, giving "12,045".
        int i = CASAS;
        for (; i >= 2; i -= 2, fracao /= 100)
            std::memcpy(p + i - 2, kPares + 2 * (fracao % 100), 2);
        if (i == 1)
            p[0] = static_cast<char>('0' + fracao % 10);
        p += CASAS;
    }
    return p;
}

char* escreverFixo(char* p, bool negativo, uint64_t v, int casas)
{
    switch (casas) {
    case 0: return escreverFixoEm<0>(p, negativo, v);
    case 1: return escreverFixoEm<1>(p, negativo, v);
    case 2: return escreverFixoEm<2>(p, negativo, v);
    case 3: return escreverFixoEm<3>(p, negativo, v);
    case 4: return escreverFixoEm<4>(p, negativo, v);
    case 5: return escreverFixoEm<5>(p, negativo, v);
    default: return escreverFixoEm<6>(p, negativo, v);
    }
}

// v * 10^-escala rounded to `casas` (< escala) decimals, halves away from zero.
uint64_t arredondarFixo(uint64_t v, int escala, int casas)
{
    // 2675000 millionths to two decimals divides by 10000: q is 267, r is 5000, which is half the
    // divisor, so the result is 268. casas must be below escala: with equal scales the divisor is
    // 1, its half is 0, and every value would go up by one.
    uint64_t q, r;
    dividir(v, escala - casas, q, r);
    return q + (r >= kPotencias10[escala - casas] / 2 ? 1 : 0);
}

// Millionths of |valor| when its shortest decimal text has at most six decimals. Below 2^32
// two decimals of six places are more than one unit in the last place of a double apart, so
// the one that reads back as `valor` is the shortest text itself.
bool milionesimos(double valor, uint64_t& v)
{
    const double a = std::fabs(valor);
    // Written as a negated comparison so that NaN, for which every comparison is false, is turned
    // down along with values that are too large.
    if (!(a < 4294967296.0))
        return false;
    // rint rounds as nearbyint does in the default mode, without saving and restoring the
    // floating-point environment
    v = static_cast<uint64_t>(std::rint(a * 1e6));
    // Proves that no decimal was lost: 2.675 gives 2675000 and reads back equal, while 1.0/3 gives
    // 333333, which doesn't, and goes to the general route.
    return static_cast<double>(v) / 1e6 == a;
}

// The short forms: the text written at p (room for kDecimalCurtoMax) and its end, or nullptr
// when the value needs the digit-by-digit rounding of Decimal.
// Money (ten-thousandths) with CASAS <= 4 decimals.
template <int CASAS>
char* moedaEm(char* p, int64_t raw)
{
    // halves away from zero, the rounding of every amount
    const int64_t u = qv::roundedMoneyUnits<CASAS>(raw);
    // The sign comes from the rounded units, so a raw value of -10 at two decimals is written as
    // "0,00". Negating in unsigned arithmetic avoids the overflow of the lowest int64_t.
    return escreverFixoEm<CASAS>(p, u < 0, u < 0 ? uint64_t(0) - uint64_t(u) : uint64_t(u));
}

// More than four decimals is left to the general route, which pads with zeros.
char* decimalCurto(char* p, Currency valor, int casas)
{
    switch (std::max(casas, 0)) {
    case 0: return moedaEm<0>(p, valor.raw());
    case 1: return moedaEm<1>(p, valor.raw());
    case 2: return moedaEm<2>(p, valor.raw());
    case 3: return moedaEm<3>(p, valor.raw());
    case 4: return moedaEm<4>(p, valor.raw());
    default: return nullptr;
    }
}

char* decimalCurto(char* p, double valor, int casas)
{
    casas = std::max(casas, 0);
    uint64_t v;
    // nullptr is returned before a byte is written, so the caller can go on with the general route
    // at the same place.
    if (casas > 6 || !milionesimos(valor, v))
        return nullptr;
    if (casas < 6)
        v = arredondarFixo(v, 6, casas);
    // v is tested after rounding, which keeps the minus sign off a negative value that became
    // zero.
    return escreverFixo(p, std::signbit(valor) && v != 0, v, casas);
}

// Rounding in two steps can differ from rounding once. 1.00495 is 1004950 millionths; the first
// step gives q = 10049 and r = 50, a tie on an odd digit, so 10050; the second step takes that to
// 101, written "1,01". Rounded once it would be "1,00".
char* mascaraCurta(char* p, double valor, int casas)
{
    casas = std::max(casas, 0);
    uint64_t v;
    if (casas > 6 || !milionesimos(valor, v))
        return nullptr;
    int escala = 6;
    if (casas < 4) {
        // Four decimals first, halves to even.
        uint64_t q, r;
        dividirPor<2>(v, q, r);
        v = q + ((r > 50 || (r == 50 && (q & 1) != 0)) ? 1 : 0);
        escala = 4;
    }
    // With casas from 4 to 5 the first step was skipped and escala is still 6, so the value is
    // rounded once, straight from millionths.
    if (casas < escala)
        v = arredondarFixo(v, escala, casas);
    return escreverFixo(p, std::signbit(valor) && v != 0, v, casas);
}

void decimalGeral(std::string& out, Currency valor, int casas)
{
    Decimal d = Decimal::deCurrency(valor);
    d.arredondar(casas, false);
    d.anexar(out);
}

void decimalGeral(std::string& out, double valor, int casas)
{
    Decimal d = Decimal::deDouble(valor);
    d.arredondar(casas, false);
    d.anexar(out);
}

// Must follow the same steps as mascaraCurta, including skipping the four-decimal step from four
// decimals up, or the text would depend on which route a value takes.
void mascaraGeral(std::string& out, double valor, int casas)
{
    Decimal d = Decimal::deDouble(valor);
    if (casas < 4)
        d.arredondar(4, true);
    d.arredondar(casas, false);
    d.anexar(out);
}

// The text of a number: its short form when it has one, else the general one.
template <class Curto, class Geral>
std::string textoNumero(Curto curto, Geral geral)
{
    // The short form is built on the stack, so the result string is the only one made for it.
    char buf[kDecimalCurtoMax];
    if (char* fim = curto(buf))
        return std::string(buf, fim);
    std::string out;
    geral(out);
    return out;
}

// Guards escreverData, which writes one character per digit position: a year of 10000 would give
// ':' as its first character.
bool dataComum(const qv::DateParts& p)
{
    return p.day >= 1 && p.day <= 31 && p.month >= 1 && p.month <= 12 && p.year >= 0 && p.year <= 9999;
}

// ddmmyyyy of a date of the usual range (dataComum), written at p.
void escreverData(char* d, const qv::DateParts& p)
{
    d[0] = char('0' + p.day / 10);
    d[1] = char('0' + p.day % 10);
    d[2] = char('0' + p.month / 10);
    d[3] = char('0' + p.month % 10);
    d[4] = char('0' + p.year / 1000);
    d[5] = char('0' + p.year / 100 % 10);
    d[6] = char('0' + p.year / 10 % 10);
    d[7] = char('0' + p.year % 10);
}

// ddmmyyyy; nothing for the empty date.
void anexarData(std::string& out, TDateTime data)
{
    if (data == 0)
        return;
    qv::DateParts p = qv::decodeDate(data);
    // Dates outside that range go through snprintf, whose widths are minimums, so a longer year is
    // written in full.
    if (!dataComum(p)) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%02d%02d%04d", p.day, p.month, p.year);
        out += buf;
        return;
    }
    char buf[8];
    escreverData(buf, p);
    out.append(buf, sizeof buf);
}

} // namespace

namespace efd {

std::string TextoLatin1(std::string_view texto)
{
    // ASCII text has the same bytes in both encodings, so it is returned without a scan for
    // replacements.
    if (soAscii(texto))
        return std::string(texto);
    static const std::pair<std::string_view, std::string_view> simples[] = {
        {"\u2013", "-"}, {"\u2014", "-"}, {"\u2212", "-"}, {"\u2018", "'"}, {"\u2019", "'"}, {"\u201A", "'"},
        {"\u201C", "\""}, {"\u201D", "\""}, {"\u201E", "\""}, {"\u2026", "..."}};
    std::string plano;
    plano.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size();) {
        bool trocado = false;
        // 0xE2 is the first byte of every sequence in the table, and it can't be a continuation
        // byte, so the table is searched only where a match is possible.
        if (static_cast<unsigned char>(texto[i]) == 0xE2)
            for (const auto& [de, para] : simples)
                if (texto.substr(i, de.size()) == de) {
                    plano += para;
                    i += de.size();
                    trocado = true;
                    break;
                }
        if (!trocado)
            plano += texto[i++];
    }
    // The replacements come before the conversion because these characters have no Latin-1 code
    // left to map to afterwards.
    return qv::utf8ToLatin1(plano);
}

std::string FormatarDecimal(Currency valor, int casas)
{
    return textoNumero([&](char* p) { return decimalCurto(p, valor, casas); },
                       [&](std::string& out) { decimalGeral(out, valor, casas); });
}

std::string FormatarDecimal(double valor, int casas)
{
    return textoNumero([&](char* p) { return decimalCurto(p, valor, casas); },
                       [&](std::string& out) { decimalGeral(out, valor, casas); });
}

std::string FormatarMascara(double valor, int casas)
{
    return textoNumero([&](char* p) { return mascaraCurta(p, valor, casas); },
                       [&](std::string& out) { mascaraGeral(out, valor, casas); });
}

std::string FormatarData(TDateTime data)
{
    std::string s;
    anexarData(s, data);
    return s;
}

std::string Trim(const std::string& texto)
{
    std::size_t ini = 0, fim = texto.size();
    while (ini < fim && ehBranco(static_cast<unsigned char>(texto[ini])))
        ++ini;
    while (fim > ini && ehBranco(static_cast<unsigned char>(texto[fim - 1])))
        --fim;
    return texto.substr(ini, fim - ini);
}

namespace {
// Number of characters of a UTF-8 text and the byte offset of its n-th character.
std::size_t contarCaracteres(const std::string& s)
{
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx; counting the others counts characters, so
    // "ção" is 3 characters in 5 bytes.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}
// Returns the offset where a cut after n characters may fall without splitting one: for "ção" and
// n = 1 it is 2, as the first letter takes two bytes. With n or fewer characters in the text it is
// the text's size.
std::size_t offsetCaractere(const std::string& s, std::size_t n)
{
    std::size_t i = 0, vistos = 0;
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (vistos == n)
                return i;
            ++vistos;
        }
    }
    return s.size();
}
} // namespace

std::string PreencherZeros(const std::string& texto, int largura)
{
    std::size_t n = contarCaracteres(texto);
    // A text that is too long keeps its beginning: "12345" at width 3 is "123", while "7" becomes
    // "007".
    if (n >= static_cast<std::size_t>(largura))
        return texto.substr(0, offsetCaractere(texto, largura));
    return std::string(largura - n, '0') + texto;
}

namespace {
// Point, slash and hyphen are dropped as punctuation, wherever they stand; any other character, a
// blank included, sets outro and makes the document number fail.
std::string soDigitos(const std::string& s, bool& outro)
{
    std::string d;
    outro = false;
    for (char c : s) {
        if (c >= '0' && c <= '9')
            d.push_back(c);
        else if (c != '.' && c != '/' && c != '-')
            outro = true;
    }
    return d;
}
// base must hold digits only and pesos at least as many entries as base. A weighted sum of 102
// leaves 3 and gives the digit 8; a sum of 100 leaves 1 and gives 0, since 11 - 1 wouldn't fit in
// one digit.
int digitoMod11(const std::string& base, const int* pesos)
{
    int soma = 0;
    for (std::size_t i = 0; i < base.size(); ++i)
        soma += (base[i] - '0') * pesos[i];
    int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}
} // namespace

bool ChecarCNPJ(const std::string& cnpj)
{
    // An empty number passes: this checks the form of a number that is given, not whether one is
    // required.
    if (cnpj.empty())
        return true;
    bool outro;
    std::string d = soDigitos(cnpj, outro);
    if (outro || d.size() != 14)
        return false;
    static const int p1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    // The second check digit is computed over the first thirteen digits, so it covers the first
    // check digit too, which has already been found right.
    return digitoMod11(d.substr(0, 12), p1) == d[12] - '0' &&
           digitoMod11(d.substr(0, 13), p2) == d[13] - '0';
}

bool ChecarCPF(const std::string& cpf)
{
    // Empty passes here as in ChecarCNPJ; the two differ in length and weights only.
    if (cpf.empty())
        return true;
    bool outro;
    std::string d = soDigitos(cpf, outro);
    if (outro || d.size() != 11)
        return false;
    static const int p1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return digitoMod11(d.substr(0, 9), p1) == d[9] - '0' &&
           digitoMod11(d.substr(0, 10), p2) == d[10] - '0';
}

bool ChecarUF(const std::string& uf)
{
    static const char* const ufs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA",
                                      "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI", "RJ", "RN",
                                      "RS", "RO", "RR", "SC", "SP", "SE", "TO", "EX"};
    // Outer blanks and lower case are accepted, so " sp " passes. An empty text fails, unlike in
    // the CNPJ and CPF checks.
    std::string u = Trim(uf);
    for (char& c : u)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    for (const char* x : ufs)
        if (u == x)
            return true;
    return false;
}

bool ChecarCodGenero(const std::string& codigo)
{
    // Tests the form only: two digits, no blanks and no lookup in a table of codes.
    return codigo.size() == 2 && codigo[0] >= '0' && codigo[0] <= '9' && codigo[1] >= '0' &&
           codigo[1] <= '9';
}

bool ChecarCodMunicipio(int codigo)
{
    // Without the official table at hand: seven digits, a state prefix of the federation
    // (or 9999999, abroad) and the municipality code's check digit, with the official codes
    // that break the digit rule, as the fiscal documents compute it.
    if (codigo == 9999999)
        return true;
    if (codigo < 1000000 || codigo > 9999999)
        return false;
    static const int ufs[] = {11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27,
                              28, 29, 31, 32, 33, 35, 41, 42, 43, 50, 51, 52, 53};
    // The range test above leaves exactly seven digits, so this division yields the two-digit
    // prefix: 3550308 gives 35.
    int uf = codigo / 100000;
    bool ufOk = false;
    for (int u : ufs)
        ufOk = ufOk || u == uf;
    if (!ufOk)
        return false;
    const std::string s = std::to_string(codigo);
    // The code is good when the digit calculation gives back the same seven digits.
    return dfe::CalcularDigitoMunicipio(s) == s;
}

} // namespace efd

// ------------------------------------------------------------------------------- LinhaEfd

LinhaEfd::LinhaEfd(const TFscTXTClass& dono, const char* registro)
    : dono_(dono), delimitador_(dono.Delimitador.size() == 1 ? dono.Delimitador[0] : 0),
      delimitadorSimples_(dono.Delimitador.size() == 1)
{
    // Takes over the writer's spare storage, so that building line after line needn't allocate
    // each time. The writer is held by reference and must outlive the line.
    texto_.swap(dono_.reserva_);
    // The string is kept at its full capacity and usado_ alone tells where the line ends; bytes
    // past it may be left from an earlier line.
    texto_.resize(std::max<std::size_t>(texto_.capacity(), 256));
    delimitar();
    anexar(registro, std::strlen(registro));
}

LinhaEfd::~LinhaEfd()
{
    // The larger storage is the one kept. With two lines of one writer alive at once, the second
    // starts with no spare storage, and the smaller of the two is simply freed.
    if (texto_.capacity() > dono_.reserva_.capacity())
        texto_.swap(dono_.reserva_);
}

// At least doubles the storage, so repeated fields cost few reallocations. Pointers obtained
// earlier from reservar are invalid after this.
void LinhaEfd::crescer(std::size_t n) { texto_.resize(std::max(texto_.size() * 2, usado_ + n + 64)); }

void LinhaEfd::anexar(const char* p, std::size_t n)
{
    // p must not point into this line's own text, as reservar may move it before the copy.
    std::memcpy(reservar(n), p, n);
    usado_ += n;
}

void LinhaEfd::anexar(const std::string& t) { anexar(t.data(), t.size()); }

void LinhaEfd::delimitarTexto() { anexar(dono_.Delimitador); }

void LinhaEfd::Campo(const std::string& texto)
{
    delimitar();
    anexar(texto);
}

void LinhaEfd::CampoVazio() { delimitar(); }

void LinhaEfd::C(const std::string& texto)
{
    // The delimiter character was taken when the line was built, whereas TrimString and
    // ReplaceDelimitador are read from the writer at each field.
    if (delimitadorSimples_ && !dono_.ReplaceDelimitador) {
        // The usual field: trimmed in place, written after its delimiter at once.
        std::size_t ini = 0, fim = texto.size();
        if (dono_.TrimString) {
            while (ini < fim && ehBranco(static_cast<unsigned char>(texto[ini])))
                ++ini;
            while (fim > ini && ehBranco(static_cast<unsigned char>(texto[fim - 1])))
                --fim;
        }
        // One reservation covers delimiter and text, so p stays valid for both writes.
        char* p = reservar(1 + fim - ini);
        *p = delimitador_;
        std::memcpy(p + 1, texto.data() + ini, fim - ini);
        usado_ += 1 + fim - ini;
        return;
    }
    const bool tirarDelimitador = dono_.ReplaceDelimitador && !dono_.Delimitador.empty();
    if (!dono_.TrimString && !tirarDelimitador)
        return Campo(texto);
    // The usual field has no delimiter in it: trimmed in place, appended without a copy.
    if (!tirarDelimitador || texto.find(dono_.Delimitador) == std::string::npos) {
        std::size_t ini = 0, fim = texto.size();
        if (dono_.TrimString) {
            while (ini < fim && ehBranco(static_cast<unsigned char>(texto[ini])))
                ++ini;
            while (fim > ini && ehBranco(static_cast<unsigned char>(texto[fim - 1])))
                --fim;
        }
        delimitar();
        anexar(texto.data() + ini, fim - ini);
        return;
    }
    std::string t = texto;
    if (dono_.ReplaceDelimitador && !dono_.Delimitador.empty()) {
        std::string::size_type p;
        // Searches from the start after each removal, because erasing can join the pieces of a
        // longer delimiter: with "ab", the text "aabb" becomes "ab" and then empty.
        while ((p = t.find(dono_.Delimitador)) != std::string::npos)
            t.erase(p, dono_.Delimitador.size());
    }
    // Trimming comes last, as removing a delimiter can bare blanks it was hiding: "a |" becomes "a
    // " and then "a".
    Campo(dono_.TrimString ? efd::Trim(t) : t);
}

void LinhaEfd::zeros(std::size_t n)
{
    std::memset(reservar(n), '0', n);
    usado_ += n;
}

void LinhaEfd::C(const std::string& texto, int largura)
{
    std::string aparado;
    // aparado keeps the trimmed copy alive for the reference; without trimming, t refers to the
    // caller's text and nothing is copied.
    const std::string& t = dono_.TrimString ? (aparado = efd::Trim(texto)) : texto;
    delimitar();
    std::size_t n = efd::contarCaracteres(t);
    if (n >= static_cast<std::size_t>(largura)) {
        anexar(t.data(), efd::offsetCaractere(t, largura));
    } else {
        // An empty text therefore becomes a field full of zeros; Cq is the form that leaves it
        // empty.
        zeros(largura - n);
        anexar(t);
    }
}

void LinhaEfd::Cq(const std::string& texto, int largura)
{
    if (texto.empty())
        CampoVazio();
    else
        C(texto, largura);
}

void LinhaEfd::N(long long valor, int largura)
{
    // 24 bytes hold the longest long long, which takes 20 characters with its sign.
    char buf[24];
    std::size_t n = static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, valor).ptr - buf);
    delimitar();
    // Digits and sign are one byte each: the width counts bytes.
    if (largura > 0 && n < static_cast<std::size_t>(largura))
        zeros(largura - n);
    else if (largura > 0)
        n = static_cast<std::size_t>(largura);
    anexar(buf, n);
}

void LinhaEfd::Nq(long long valor, int largura)
{
    if (valor == 0)
        CampoVazio();
    else
        N(valor, largura);
}

int LinhaEfd::casasMascara()
{
    // A negative value means not looked up yet. The mask is read once per line, so a change to
    // CurMascara shows from the next line on at the latest.
    if (casasMascara_ < 0)
        casasMascara_ = dono_.CasasMascara();
    return casasMascara_;
}

template <class Curto, class Geral>
void LinhaEfd::numero(Curto curto, Geral geral)
{
    delimitar();
    // usado_ moves only when the short form succeeds, so after nullptr the general text is
    // appended right behind the delimiter.
    if (char* fim = curto(reservar(kDecimalCurtoMax))) {
        usado_ = static_cast<std::size_t>(fim - texto_.data());
        return;
    }
    std::string t;
    geral(t);
    anexar(t);
}

void LinhaEfd::V(Currency valor, int casas, Vazio vazio)
{
    // The test is on the value before rounding: 0.001 at two decimals isn't zero and is written as
    // "0,00".
    if (vazio == Vazio::VazioSeZero && valor == Currency(0))
        return CampoVazio();
    // An amount has at most four decimals, so the mask's first rounding would change nothing and
    // the plain rounding serves here too.
    if (casas < 0)
        casas = casasMascara();
    if (casas == 2 && delimitadorSimples_) {  // the usual amount: delimiter and text in one place
        char* p = reservar(1 + kDecimalCurtoMax);
        *p++ = delimitador_;
        usado_ = static_cast<std::size_t>(moedaEm<2>(p, valor.raw()) - texto_.data());
        return;
    }
    numero([&](char* p) { return decimalCurto(p, valor, casas); },
           [&](std::string& out) { decimalGeral(out, valor, casas); });
}

void LinhaEfd::V(double valor, int casas, Vazio vazio)
{
    if (vazio == Vazio::VazioSeZero && valor == 0)
        return CampoVazio();
    // A fixed number of decimals rounds once; a negative casas takes the mask's two-step rounding
    // below.
    if (casas >= 0)
        return numero([&](char* p) { return decimalCurto(p, valor, casas); },
                      [&](std::string& out) { decimalGeral(out, valor, casas); });
    casas = casasMascara();
    numero([&](char* p) { return mascaraCurta(p, valor, casas); },
           [&](std::string& out) { mascaraGeral(out, valor, casas); });
}

void LinhaEfd::V(const NumeroOpcional& valor, int casas, Vazio vazio)
{
    // Only Sempre writes an absent value, as zero. A present value goes on to the plain overload,
    // where VazioSeZero still empties a zero.
    if (!valor) {
        if (vazio == Vazio::Sempre)
            return V(0.0, casas, vazio);
        return CampoVazio();
    }
    V(*valor, casas, vazio);
}

void LinhaEfd::V(const MoedaOpcional& valor, int casas, Vazio vazio)
{
    if (!valor) {
        if (vazio == Vazio::Sempre)
            return V(Currency(), casas, vazio);
        return CampoVazio();
    }
    V(*valor, casas, vazio);
}

void LinhaEfd::D(TDateTime data)
{
    // The delimiter is written even for the empty date, so the fields after it keep their
    // positions.
    delimitar();
    if (data == 0)
        return;
    qv::DateParts p = qv::decodeDate(data);
    if (!dataComum(p)) {
        std::string t;
        anexarData(t, data);
        anexar(t);
        return;
    }
    escreverData(reservar(8), p);
    usado_ += 8;
}

// ------------------------------------------------------------------------------- TFscTXTClass

TFscTXTClass::TFscTXTClass() = default;

int TFscTXTClass::CasasMascara() const
{
    auto p = CurMascara.find('.');
    if (p == std::string::npos)
        return 0;
    // Every character after the point counts as one decimal, so "#0.0000" gives 4; a mask without
    // a point gives 0.
    return static_cast<int>(CurMascara.size() - p - 1);
}

int TFscTXTClass::Add(const LinhaEfd& linha) { return adicionar(linha.texto(), true); }

int TFscTXTClass::Add(LinhaEfd&& linha) { return adicionar(linha.texto(), true); }

int TFscTXTClass::Add(std::string linha, bool addDelimiter) { return adicionar(linha, addDelimiter); }

int TFscTXTClass::adicionar(std::string_view linha, bool addDelimiter)
{
    // The whole line is trimmed before the final delimiter is added; linha is a view, so narrowing
    // it copies nothing.
    if (TrimString) {
        std::size_t fim = linha.size();
        while (fim > 0 && ehBranco(static_cast<unsigned char>(linha[fim - 1])))
            --fim;
        std::size_t ini = 0;
        while (ini < fim && ehBranco(static_cast<unsigned char>(linha[ini])))
            ++ini;
        linha = linha.substr(ini, fim - ini);
    }
    if (linha.empty())
        return -1;
    Conteudo.push_back(linha, addDelimiter ? std::string_view(Delimitador) : std::string_view());
    // Taken before a possible WriteBuffer. When that call empties the buffer, the returned index
    // no longer refers to a line in Conteudo.
    int indice = static_cast<int>(Conteudo.size()) - 1;
    if (linhasBuffer_ > 0 && static_cast<int>(Conteudo.size()) >= linhasBuffer_)
        WriteBuffer();
    return indice;
}

void TFscTXTClass::Check(bool condicao, const std::string& mensagem,
                         const std::vector<std::string>& args)
{
    if (condicao)
        return;
    std::string msg;
    std::size_t arg = 0;
    for (std::size_t i = 0; i < mensagem.size(); ++i) {
        if (mensagem[i] == '%' && i + 1 < mensagem.size() && mensagem[i + 1] == 's') {
            // A placeholder without an argument becomes empty and surplus arguments are ignored.
            // Inserted text isn't scanned again, so a "%s" inside an argument stays as it is.
            msg += arg < args.size() ? args[arg] : std::string();
            ++arg;
            ++i;
        } else {
            msg.push_back(mensagem[i]);
        }
    }
    if (OnError)
        OnError(msg);
}

void TFscTXTClass::WriteBuffer()
{
    if (nomeArquivo_.empty())
        throw EFscTXTClassErro("\"NomeArquivo\" não especificado");
    // Plain ASCII is the same in both encodings: the usual buffer is written as it is. Line
    // breaks never belong to a UTF-8 sequence, so the buffer converts as a whole.
    const std::string& texto = Conteudo.texto();
    std::string convertido;
    const bool ascii = soAscii(texto);
    if (!ascii)
        convertido = efd::TextoLatin1(texto);
    const std::string& bytes = ascii ? texto : convertido;
    // Append mode adds this batch after the earlier ones and creates the file if needed, even for
    // an empty buffer; binary mode keeps the CR LF already in the text from being translated on
    // Windows.
    std::FILE* f = std::fopen(nomeArquivo_.c_str(), "ab");
    if (!f)
        throw std::runtime_error("Não foi possível abrir o arquivo \"" + nomeArquivo_ + "\" para gravação");
    std::size_t gravados = std::fwrite(bytes.data(), 1, bytes.size(), f);
    bool erro = gravados != bytes.size();
    // fclose can fail when it flushes the last bytes, so its result counts. It stands first in the
    // expression so that the file is closed even after a short write.
    erro = (std::fclose(f) != 0) || erro;
    if (erro)
        throw std::runtime_error("Falha ao gravar o arquivo \"" + nomeArquivo_ + "\"");
    // Reached only when everything was written; after an exception the lines are still in
    // Conteudo.
    Conteudo.clear();
}

void TFscTXTClass::Reset()
{
    Conteudo.clear();
    if (!nomeArquivo_.empty()) {
        std::error_code ec;
        // The error code form doesn't throw, so a file that isn't there is no problem. The name
        // stays set, and the next WriteBuffer creates the file anew.
        std::filesystem::remove(nomeArquivo_, ec);
    }
}
