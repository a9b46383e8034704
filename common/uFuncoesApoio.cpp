/*
 * Lays texts and amounts out by masks, cleans and validates typed texts, and converts between
 * texts, numbers and dates. Amounts go through decimaisDaPicture, which fixes the number of
 * decimals, then a FormatarValor overload, which rounds, then aplicarPicture, which places sign
 * and separators. Text masks rest on two fillers: FormatarMascaraEdicao pads a short value with
 * blanks, while FormatarMascaraHash stops where the value ends. Failure is signalled differently
 * from reader to reader, by zero, a fixed date, an empty optional or EConvertError, so one cannot
 * simply replace another. No state is kept between calls, but TratarString depends on the shared
 * configuration and TransformaDataHoraZonaLocal on the process time zone.
 */
#include "uFuncoesApoio.h"

#include <charconv>
#include <cmath>
#include <ctime>

#include "uConfigG.h"
#include "uFuncoesAdicionais.h"
#include "uTextoComum.h"

using namespace comum;

namespace {


// Lays out a sign, integer digits and decimal digits by a picture.
std::string aplicarPicture(const std::string& mascara, bool negativo, std::string inteiros, const std::string& decimais,
                           const qv::NumberFormat& fmt)
{
    // The picture runs from the first to the last of these characters, and the text around it is
    // copied as it stands. "R$ #,##0.00" splits into the prefix "R$ " and the body "#,##0.00".
    size_t primeiro = mascara.find_first_of("#0,.");
    size_t ultimo = mascara.find_last_of("#0,.");
    std::string prefixo, sufixo, corpo;
    if (primeiro != std::string::npos) {
        prefixo = mascara.substr(0, primeiro);
        sufixo = mascara.substr(ultimo + 1);
        corpo = mascara.substr(primeiro, ultimo - primeiro + 1);
    } else {
        prefixo = mascara;
    }
    size_t ponto = corpo.find('.');
    std::string parteInteira = corpo.substr(0, ponto);
    bool milhares = parteInteira.find(',') != std::string::npos;
    size_t minimo = 0;
    // Only zeros force digits: "#,##0" asks for at least one, so an integer part of 0 prints as
    // "0", while "#" prints nothing for it.
    for (char c : parteInteira) minimo += c == '0';
    while (inteiros.size() > 1 && inteiros[0] == '0') inteiros.erase(0, 1);
    if (inteiros == "0" && minimo == 0) inteiros.clear();
    if (inteiros.size() < minimo) inteiros.insert(0, minimo - inteiros.size(), '0');
    std::string out;
    for (size_t i = 0; i < inteiros.size(); ++i) {
        out += inteiros[i];
        // resto counts the digits still to come, so a separator follows wherever a multiple of
        // three remains: 1234567 gets one after the 1 and one after the 4.
        size_t resto = inteiros.size() - i - 1;
        if (milhares && resto > 0 && resto % 3 == 0) out += fmt.thousandSeparator;
    }
    if (!decimais.empty()) {
        out += fmt.decimalSeparator;
        out += decimais;
    }
    // A negative amount that rounds to nothing but zeros loses its sign, so -0.001 in "0.00" does
    // not appear as minus zero.
    bool tudoZero = out.find_first_not_of(std::string("0") + fmt.thousandSeparator + fmt.decimalSeparator) == std::string::npos;
    if (negativo && !tudoZero) out.insert(out.begin(), '-');
    return prefixo + out + sufixo;
}

// Both "0" and "#" after the first dot count as printed decimals, so 1.5 in "0.##" shows two of
// them.
int decimaisDaPicture(const std::string& mascara)
{
    size_t ponto = mascara.find('.');
    if (ponto == std::string::npos) return 0;
    int n = 0;
    for (size_t i = ponto + 1; i < mascara.size(); ++i) n += mascara[i] == '0' || mascara[i] == '#';
    return n;
}

std::string tratar(const std::string& texto, int tipo)
{
    // Accent pairs: upper case, lower case.
    static const std::u32string maiusculas = U"ÁÉÍÓÚÀÈÌÒÙÃÕÂÊÎÔÛÇ";
    // Letters are paired by position, so both strings must keep the same length and order, or one
    // letter would turn into another.
    static const std::u32string minusculas = U"áéíóúàèìòùãõâêîôûç";
    auto paraMaiuscula = [](char32_t c) {
        size_t p = minusculas.find(c);
        return p != std::u32string::npos ? maiusculas[p] : maiusculaAscii(c);
    };
    auto paraMinuscula = [](char32_t c) {
        size_t p = maiusculas.find(c);
        return p != std::u32string::npos ? minusculas[p] : minusculaAscii(c);
    };
    std::u32string cs;
    for (char32_t c : paraCaracteres(trim(texto))) {
        if (c == U' ' && !cs.empty() && cs.back() == U' ') continue;
        cs += c;
    }
    for (size_t i = 0; i < cs.size(); ++i) {
        switch (tipo) {
        case 0: cs[i] = paraMaiuscula(cs[i]); break;
        case 1: cs[i] = paraMinuscula(cs[i]); break;
        // A word starts at the first character or after a blank, and the rest is lowered: "JOÃO da
        // silva" becomes "João Da Silva".
        case 2: cs[i] = (i == 0 || cs[i - 1] == U' ') ? paraMaiuscula(cs[i]) : paraMinuscula(cs[i]); break;
        default: break;
        }
    }
    return deCaracteres(cs);
}

std::optional<double> lerDigitos(const std::string& digitos)
{
    if (digitos.empty()) return std::nullopt;
    double v = 0;
    // from_chars does not depend on the locale. Digits beyond the range of a double give no value,
    // which MyFormatar then shows as zero.
    auto r = std::from_chars(digitos.data(), digitos.data() + digitos.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v)) return std::nullopt;
    return v;
}

} // namespace

// ---------------------------------------------------------------- patterns

std::string TFuncoesApoio::FormatarMascaraEdicao(const std::string& Valor, const std::string& Mascara)
{
    std::string mascara = Mascara;
    // Whatever follows the first semicolon, such as ";0", is not part of the pattern and must not
    // be printed.
    size_t pv = mascara.find(';');
    if (pv != std::string::npos) mascara.erase(pv);
    std::u32string valor = paraCaracteres(Valor);
    std::u32string out;
    size_t k = 0;
    for (char32_t m : paraCaracteres(mascara)) {
        // Both slot letters take the next character, whatever it is. A short value leaves blanks,
        // so "12" in "999-9" gives "12 - ", and characters beyond the last slot are dropped.
        if (m == U'9' || m == U'A') out += k < valor.size() ? valor[k++] : U' ';
        else out += m;
    }
    return deCaracteres(out);
}

std::string TFuncoesApoio::FormatarMascaraHash(const std::string& Valor, const std::string& Mascara)
{
    std::u32string valor = paraCaracteres(Valor);
    std::u32string out;
    size_t k = 0;
    for (char32_t m : paraCaracteres(Mascara)) {
        // Tested before the literal is written, so nothing follows the last character: "123" in
        // "###.###" gives "123" without the dot, and an empty value gives an empty text.
        if (k >= valor.size()) break;
        if (m == U'#') out += valor[k++];
        else out += m;
    }
    return deCaracteres(out);
}

std::string TFuncoesApoio::FormatarValor(const std::string& Mascara, Currency Valor, const FormatoRegional& fmt)
{
    const int dec = decimaisDaPicture(Mascara);
    const bool negativo = Valor.raw() < 0;
    // Widened before the sign change, because the lowest value of a signed type has no positive
    // counterpart in that type.
    unsigned __int128 v = negativo ? (unsigned __int128)(-(__int128)Valor.raw()) : (unsigned __int128)Valor.raw();
    // To `dec` decimals, half away from zero.
    unsigned __int128 escala = 1;
    // The raw value carries four decimals. For two decimals div is 100, so 1.2350, with raw 12350,
    // becomes (12350 + 50) / 100 = 124 and shows as 1.24.
    if (dec < 4) {
        unsigned __int128 div = 1;
        for (int i = dec; i < 4; ++i) div *= 10;
        v = (v + div / 2) / div;
    } else {
        for (int i = 4; i < dec && i < 30; ++i) v *= 10;
    }
    for (int i = 0; i < dec; ++i) escala *= 10;
    unsigned __int128 inteira = v / escala, fracao = v % escala;
    // The padding keeps the decimals in place: a fraction of 5 with two decimals must read "05",
    // or 1.05 would show as 1.5.
    auto texto = [](unsigned __int128 n, int largura) {
        std::string s;
        do { s.insert(s.begin(), char('0' + int(n % 10))); n /= 10; } while (n > 0);
        if ((int)s.size() < largura) s.insert(0, size_t(largura) - s.size(), '0');
        return s;
    };
    return aplicarPicture(Mascara, negativo, texto(inteira, 1), dec > 0 ? texto(fracao, dec) : "", fmt);
}

std::string TFuncoesApoio::FormatarValor(const std::string& Mascara, double Valor, const FormatoRegional& fmt)
{
    const int dec = decimaisDaPicture(Mascara);
    qv::NumberFormat ponto;
    ponto.decimalSeparator = '.';
    // Written with a dot whatever fmt says, so the split below can search for '.'; aplicarPicture
    // then puts in the separators of fmt. When fixo gives no result, the amount shows as zero.
    auto f = fixo(Valor, dec, ponto);
    if (!f) return aplicarPicture(Mascara, false, "0", std::string(size_t(dec), '0'), fmt);
    bool negativo = (*f)[0] == '-';
    std::string s = negativo ? f->substr(1) : *f;
    size_t p = s.find('.');
    return aplicarPicture(Mascara, negativo, s.substr(0, p), p == std::string::npos ? "" : s.substr(p + 1), fmt);
}

// ---------------------------------------------------------------- text masks

std::string TFuncoesApoio::MascaraCnpjCpf(const std::string& Str)
{
    std::string s = trim(Str);
    for (const char* c : {".", "/", "-"}) s = trim(substituirTodos(s, c, ""));
    // Fewer than 12 characters take the CPF mask, the others the CNPJ one. Blanks left by a short
    // value are removed on return, so "1234567890" gives "123.456.789-0".
    std::string r = FormatarMascaraEdicao(s, contarCaracteres(s) < 12 ? "999.999.999-99;0" : "AA.AAA.AAA/AAAA-99;0");
    return trim(removerCaracteres(r, " "));
}

std::string TFuncoesApoio::MascaraTelefoneStr(const std::string& Str)
{
    std::string s = Str;
    // The search starts at the second character, so a parenthesis opening the first number is
    // passed over and a later one marks where the next number begins.
    size_t p = s.find('(', 1);
    // The blanks between several numbers are not part of the first one.
    if (!s.empty() && p != std::string::npos) s = trim(s.substr(0, p));
    s = esquerda(removerCaracteres(s, "()-"), 11);
    std::string r = FormatarMascaraEdicao(s, contarCaracteres(s) <= 10 ? "(99)9999-9999;0" : "(99)99999-9999;0");
    return trim(removerCaracteres(r, " "));
}

std::string TFuncoesApoio::MyFormatar(const std::string& Texto, TFormato Formato, const std::string& Extra, const FormatoRegional& fmt)
{
    const std::string digitos = SoNumero(Texto);
    switch (Formato) {
    // Texto itself is laid out, since digitos would lose any letters. It must come without
    // punctuation, because the mask adds its own.
    case TFormato::CNPJ: return FormatarMascaraHash(Texto, "##.###.###/####-##");
    case TFormato::CPF: return FormatarMascaraHash(digitos, "###.###.###-##");
    case TFormato::CARD_VALIDATE: return FormatarMascaraHash(digitos, "##/####");
    case TFormato::CNPJorCPF:
        return digitos.size() > 11 ? FormatarMascaraHash(Texto, "##.###.###/####-##")
                                   : FormatarMascaraHash(digitos, "###.###.###-##");
    case TFormato::TelefoneFixo: return FormatarMascaraHash(digitos, "(##) ####-####");
    case TFormato::Celular: return FormatarMascaraHash(digitos, "(##) #####-####");
    case TFormato::CELULARorTELEFONEFIXO:
        return FormatarMascaraHash(digitos, digitos.size() > 10 ? "(##) #####-####" : "(##) ####-####");
    case TFormato::Personalizado: return FormatarMascaraHash(digitos, Extra);
    case TFormato::CARD_NUMBER: return FormatarMascaraHash(digitos, "#### #### #### ####");
    // The digits are read as cents, whatever separators the text had: "1234" and "12,34" both give
    // "R$ 12,34" with pt-BR settings. Extra replaces the "R$" here, but is the whole mask for
    // Personalizado.
    case TFormato::Money: {
        auto v = lerDigitos(digitos);
        return (Extra.empty() ? std::string("R$") : Extra) + " " + FormatarValor("#,##0.00", v ? *v / 100 : 0.0, fmt);
    }
    case TFormato::CEP: return FormatarMascaraHash(digitos, "#####-###");
    case TFormato::Peso: {
        // The last three digits are thousandths, so "1500" stands for 1.5 and shows three
        // decimals.
        auto v = lerDigitos(digitos);
        return FormatarValor("#,##0.000", v ? *v / 1000 : 0.0, fmt);
    }
    case TFormato::OnlyNumber: return digitos;
    case TFormato::DATA: return FormatarMascaraHash(digitos, "##/##/####");
    case TFormato::InscricaoEstadual:
    case TFormato::Valor:
    case TFormato::Dt: return Texto;
    }
    return Texto;
}

std::string TFuncoesApoio::MyMaskMoneyCasual(const std::string& Str)
{
    // Works on the text alone and reads no number: "10" gives "R$ 10,00" and "10,5" gives "R$
    // 10,50".
    size_t virgula = Str.find(',');
    if (virgula == std::string::npos) return "R$ " + Str + ",00";
    size_t depois = contarCaracteres(Str.substr(virgula + 1));
    if (depois == 0) return {};
    if (depois == 1) return "R$ " + Str + "0";
    return "R$ " + Str;
}

std::string TFuncoesApoio::FormatarMoeda(const std::string& Mascara, double Valor, const FormatoRegional& fmt)
{
    std::string s;
    try {
        s = FormatarValor(Mascara, Currency::fromDouble(Valor), fmt);
    } catch (const std::exception&) {
        s = FormatarValor(Mascara, Valor, fmt); // beyond the amount range
    }
    // Both separators are exchanged in a single pass, so none is changed twice: "1.234,50" in
    // pt-BR form becomes "1,234.50".
    for (char& c : s) {
        if (c == fmt.decimalSeparator) c = '.';
        else if (c == fmt.thousandSeparator) c = ',';
    }
    return trim(s);
}

std::string TFuncoesApoio::StrCurrStr(const std::string& Str, const FormatoRegional& fmt)
{
    double v = TFuncoesAdicionais::STR_FLOAT(Str.empty() ? std::string("0") : Str, fmt);
    try {
        return FormatarValor("#,##0.00", Currency::fromDouble(v), fmt);
    } catch (const std::exception&) {
        return FormatarValor("#,##0.00", v, fmt);
    }
}

// ---------------------------------------------------------------- validators

bool TFuncoesApoio::ValidaCNPJ(const std::string& ACNPJ)
{
    std::string s;
    for (char c : ACNPJ) {
        if (c >= '0' && c <= '9') s += c;
        else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) s += char(maiusculaAscii(char32_t(c)));
    }
    // An empty field passes, so a caller that requires the number must test for that itself.
    if (s.empty()) return true;
    if (s.size() != 14) return false;
    if (!(s[12] >= '0' && s[12] <= '9' && s[13] >= '0' && s[13] <= '9')) return false;
    // Fourteen zeros would otherwise pass, since their sum is 0 and both check digits come out as
    // 0.
    if (s.find_first_not_of(s[0]) == std::string::npos) return false;
    auto digito = [&](int n) {
        static const int pesos1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
        static const int pesos2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
        const int* pesos = n == 12 ? pesos1 : pesos2;
        int soma = 0;
        // Subtracting 48 gives digits their own value and letters 17 for 'A' up to 42 for 'Z',
        // which is why they were upper-cased. A sum of 102 leaves 3 when divided by 11, so the
        // check digit is 8.
        for (int i = 0; i < n; ++i) soma += (s[size_t(i)] - 48) * pesos[i];
        int r = soma % 11;
        return r < 2 ? 0 : 11 - r;
    };
    return s[12] - '0' == digito(12) && s[13] - '0' == digito(13);
}

bool TFuncoesApoio::ValidaCPF(const std::string& CPF)
{
    std::string s = trim(removerCaracteres(CPF, ".- "));
    if (s.empty()) return true;
    if (s.size() != 11) return false;
    // Eleven equal digits satisfy both sums and must be refused apart. With all ones the first sum
    // is 54, 54 % 11 is 10, and 11 - 10 gives back 1.
    for (char d = '0'; d <= '9'; ++d)
        if (s == std::string(11, d)) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    auto digito = [&](int n) {
        int soma = 0;
        for (int i = 0; i < n; ++i) soma += (s[size_t(i)] - '0') * (n + 1 - i);
        int d = 11 - soma % 11;
        return d >= 10 ? 0 : d;
    };
    return s[9] - '0' == digito(9) && s[10] - '0' == digito(10);
}

bool TFuncoesApoio::ValidaEmail(const std::string& Str)
{
    std::u32string s = paraCaracteres(trim(Str));
    if (s.empty()) return true;
    size_t arroba = s.find(U'@');
    if (arroba == std::u32string::npos || arroba < 1) return false;
    std::u32string dominio = s.substr(arroba + 1);
    if (dominio.empty()) return false;
    size_t ponto = dominio.find(U'.');
    return ponto != std::u32string::npos && ponto >= 2;
}

bool TFuncoesApoio::ValidaTelefone(const std::string& Telefone)
{
    size_t n = MySomenteNumero(Telefone).size();
    // A text with no digits counts as not filled in and passes; otherwise ten digits are the
    // least, with no upper limit.
    return n == 0 || n >= 10;
}

// ---------------------------------------------------------------- text cleaning

std::string TFuncoesApoio::SoNumero(const std::string& Texto) { return MySomenteNumero(trim(Texto)); }

// Keeps digits only, whereas the method of the same name in TFuncoesAdicionais also keeps letters
// in texts of 14 or 18 characters.
std::string TFuncoesApoio::SoNumero_Inteiro(const std::string& St) { return SoNumero(St); }

std::string TFuncoesApoio::MySomenteNumero(const std::string& str)
{
    std::string out;
    for (char c : str)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

std::string TFuncoesApoio::RetirarMascara(const std::string& Texto) { return removerCaracteres(trim(Texto), " ,./-()"); }

std::string TFuncoesApoio::RetirarMascaraCnpjCpf(const std::string& Texto) { return removerCaracteres(trim(Texto), "./- "); }

std::string TFuncoesApoio::RetirarEspacoAMais(const std::string& Str)
{
    std::string s = Str;
    // Each pass at least halves a run of blanks, rounding up, so eleven passes bring a run of up
    // to 2048 down to one.
    for (int i = 0; i < 11; ++i) s = substituirTodos(s, "  ", " ");
    return trim(s);
}

std::string TFuncoesApoio::PrimeiraMinuscula(const std::string& Texto)
{
    std::string s = Texto;
    if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = char(s[0] + 32);
    return trim(s);
}

std::string TFuncoesApoio::TratarString(const std::string& Texto)
{
    TConfigG* config = GetConfig();
    if (!config) return trim(Texto);
    // formaCampo picks the case as in tratar: 0 upper, 1 lower, 2 word initials; another value
    // leaves the letters as they are.
    return TratarStringForcada(Texto, config->formaCampo);
}

std::string TFuncoesApoio::TratarStringForcada(const std::string& Texto, int Tipo)
{
    try {
        return tratar(Texto, Tipo);
    } catch (...) {
        return trim(Texto);
    }
}

std::string TFuncoesApoio::TratarStringCompleto(const std::string& Texto) { return TratarString(RetirarEspacoAMais(Texto)); }

std::string TFuncoesApoio::UsarTag(const std::string& Str) { return substituirTodos(Str, "%", "$porc_"); }

std::string TFuncoesApoio::UTF8EncodeFiltro(const std::string& Filtro) { return Filtro; }

std::string TFuncoesApoio::CompletaZerosNumero(const std::string& St, int Tamanho)
{
    std::string s = trim(St);
    // Signed arithmetic lets the difference go below zero for a text longer than Tamanho, which
    // then comes back uncut.
    long long falta = (long long)Tamanho - (long long)contarCaracteres(s);
    if (falta > 0) s.insert(0, size_t(falta), '0');
    return s;
}

// ---------------------------------------------------------------- conversions

TDateTime TFuncoesApoio::STR_Date(const std::string& Str)
{
    std::string s = Str;
    size_t branco = s.find(' ');
    if (branco != std::string::npos) s = trim(s.substr(0, branco));
    auto d = qv::parseDateBR(s);
    // Accepts whole days only. 1 January 1900 marks failure here and in STR_DateTime, so callers
    // cannot tell it from that date typed in.
    if (d && *d == std::floor(*d)) return *d;
    return qv::encodeDate(1900, 1, 1);
}

TDateTime TFuncoesApoio::STR_DateTime(const std::string& Str)
{
    auto d = qv::parseDateBR(Str);
    return d ? *d : qv::encodeDate(1900, 1, 1);
}

std::string TFuncoesApoio::RecusaNumeroDigitado(const std::string& Legenda, const std::string& Texto)
{
    const std::string digitado = comum::trim(Texto);
    return "Valor inválido: use vírgula para os centavos, por exemplo 24,95 (" +
           (Legenda.empty() ? std::string("digitado") : "em \"" + Legenda + "\" está") + " \"" + digitado + "\").";
}

std::optional<Currency> TFuncoesApoio::LerValorDigitado(const std::string& Texto)
{
    // Blank input gives a default amount, while an empty optional means a text that is no number
    // or an amount out of range, which the caller can refuse.
    if (comum::trim(Texto).empty()) return Currency();
    const auto v = qv::parseTypedNumber(Texto, qv::formatBR());
    if (!v) return std::nullopt;
    try {
        return Currency::fromLongDouble(*v);
    } catch (const CurrencyOverflow&) {
        return std::nullopt;
    }
}

double TFuncoesApoio::STR_FLOAT(const std::string& St, const FormatoRegional& fmt)
{
    auto v = lerDouble(St, fmt, true);
    return v ? *v : 0;
}

int TFuncoesApoio::STR_Int(const std::string& Str)
{
    // Only digits reach the parser, so a sign or separator has no effect, and a number too large
    // for an int gives 0.
    std::string s = SoNumero(Str);
    if (s.empty()) return 0;
    auto v = qv::parseInt32(s);
    return v ? *v : 0;
}

Currency TFuncoesApoio::StringToCurrency(const std::string& Str, const FormatoRegional& fmt)
{
    std::string s = Str.empty() ? std::string("0") : Str;
    size_t ponto = s.find('.');
    // The first dot is turned into the separator of fmt, so with pt-BR settings "1234.50" is read
    // like "1234,50".
    if (ponto != std::string::npos) s[ponto] = fmt.decimalSeparator;
    auto c = numeroComPonto(s, fmt, false);
    if (!c) throw EConvertError("'" + Str + "' não é um valor válido");
    try {
        return Currency::parse(*c);
    } catch (const std::exception&) {
        throw EConvertError("'" + Str + "' não é um valor válido");
    }
}

double TFuncoesApoio::RetornarValorPercentual(const std::string& Str, double ProdutosTotal)
{
    double valor;
    size_t p = Str.find('%');
    if (p != std::string::npos) {
        std::string s = Str;
        // The sign has to go because STR_FLOAT gives 0 for a text that is no number. "10%" of 250
        // gives 10 * 250 / 100 = 25; without the sign the text is the amount itself.
        s.erase(p, 1);
        valor = TFuncoesAdicionais::STR_FLOAT(s) * ProdutosTotal / 100;
    } else {
        valor = TFuncoesAdicionais::STR_FLOAT(Str);
    }
    return ArredondarDuasCasas(valor);
}

std::string TFuncoesApoio::MySQLInternalDateToStr(TDateTime F) { return TFuncoesAdicionais::MySQLInternalDateToStr(F); }

std::string TFuncoesApoio::MySQLInternalDateTimeToStr(TDateTime F) { return TFuncoesAdicionais::MySQLInternalDateTimeToStr(F); }

TDateTime TFuncoesApoio::MySQLInternalStrToDate(const std::string& S)
{
    // Parts are taken by fixed position, as in "2024-05-03", and the separators are not checked. A
    // zero or impossible part gives 0 rather than an exception.
    auto ano = qv::parseInt32(copiar(S, 1, 4));
    auto mes = qv::parseInt32(copiar(S, 6, 2));
    auto dia = qv::parseInt32(copiar(S, 9, 2));
    if (!ano || !mes || !dia || *ano == 0 || *mes == 0 || *dia == 0) return 0;
    auto d = qv::tryEncodeDate(*ano, *mes, *dia);
    return d ? *d : 0;
}

std::string TFuncoesApoio::JSONFormatDate(const std::string& JSONDate)
{
    auto campo = [&](int inicio, int tamanho) {
        auto v = qv::parseInt32(copiar(JSONDate, inicio, tamanho));
        if (!v) throw EConvertError("'" + JSONDate + "' não é uma data válida");
        return *v;
    };
    // Hour and minute are required along with the date. Seconds are not read, so
    // "2024-05-03T14:07:59" is shown with the time 14:07:00.
    const int ano = campo(1, 4), mes = campo(6, 2), dia = campo(9, 2), hora = campo(12, 2), minuto = campo(15, 2);
    if (!qv::isValidDate(ano, mes, dia) || !qv::isValidTime(hora, minuto, 0))
        throw EConvertError("'" + JSONDate + "' não é uma data válida");
    return qv::formatDateTimeBR(qv::encodeDateTime(ano, mes, dia, hora, minuto, 0));
}

TDateTime TFuncoesApoio::TransformaDataHoraZonaLocal(TDateTime UTCDateTime)
{
    if (!std::isfinite(UTCDateTime) || UTCDateTime < -693593.0 || UTCDateTime >= 2958466.0) return UTCDateTime;
    // Subtracting 25569 moves the day count to the Unix epoch, and the factor turns days into
    // milliseconds: 25569.5 gives 43200000, midday of the first day.
    const long long totalMs = std::llround((UTCDateTime - 25569.0) * 86400000.0);
    long long segundos = totalMs / 1000, ms = totalMs % 1000;
    // Division truncates toward zero, so a moment before the epoch leaves negative milliseconds. A
    // total of -1 becomes second -1 with 999 ms.
    if (ms < 0) { ms += 1000; --segundos; }
    std::time_t t = static_cast<std::time_t>(segundos);
    std::tm local{};
    if (!localtime_r(&t, &local)) return UTCDateTime;
    auto d = qv::tryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // A leap second of 60 is held at 59, since it would not fit a valid time. A local date that
    // cannot be encoded returns the input unchanged.
    if (!d || !qv::isValidTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), int(ms))) return UTCDateTime;
    const TDateTime tempo = qv::encodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), int(ms));
    // For a negative day count the time is subtracted, so day -2 at 06:00 becomes -2.25.
    return *d >= 0 ? *d + tempo : *d - tempo;
}
