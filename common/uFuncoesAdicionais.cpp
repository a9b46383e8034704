/*
 * Converts numbers, dates and texts between display, MySQL and XML forms. Fixed-decimal output
 * goes through xFLOAT_STR, which rounds and right-aligns, and STR_FLOAT and STR_INT read back
 * through SoNumero_FLOAT, which strips grouping. The date writers share one range check.
 * Unreadable numbers come back as 0, whereas MySQLInternalStrToDateTime throws on an impossible
 * date or time and DataHoraXML turns that into 0.
 */
#include "uFuncoesAdicionais.h"
#include "text.h"

#include <cmath>
#include <random>

#include "uIdentidadePrograma.h"
#include "uTextoComum.h"

using namespace comum;

namespace {

long double potencia10(int n)
{
    long double p = 1.0L;
    for (int i = 0; i < n; ++i) p *= 10.0L;
    return p;
}

// Days of 0001-01-01 and 9999-12-31.
constexpr double kPrimeiroDia = -693593.0;
// Exclusive bound, one day past the last, so that 2958465.75 (18:00 on the last day) is still
// valid.
constexpr double kDepoisDoUltimoDia = 2958466.0;

bool dataHoraValida(TDateTime v) { return std::isfinite(v) && v >= kPrimeiroDia && v < kDepoisDoUltimoDia; }

std::string alinharDireita(const std::string& s, int largura)
{
    // Computed in long long so that an extreme width does not overflow. A text already wider than
    // the field is returned whole.
    long long falta = (long long)largura - (long long)contarCaracteres(s);
    return falta > 0 ? std::string(size_t(falta), ' ') + s : s;
}

} // namespace

// ---------------------------------------------------------------- numbers to text

std::string TFuncoesAdicionais::xFLOAT_STR(double St, int DIGITOS, int DECIMAIS, const Formato& fmt)
{
    if (DECIMAIS < 0) DECIMAIS = 0;
    if (DECIMAIS > 17) DECIMAIS = 17; // beyond what a double holds
    // Each decimal beyond the second widens the field by one: 12 digits with 4 decimals give 14,
    // with 2 or fewer they stay 12.
    const int W = DECIMAIS > 2 ? DIGITOS + DECIMAIS - 2 : DIGITOS;
    std::string texto = "0";
    if (std::isfinite(St)) {
        const long double P1 = potencia10(DECIMAIS + 1);
        const long double P0 = potencia10(DECIMAIS);
        // Cut after one extra decimal, then round on it; both steps in extended precision,
        // stored back to double after each.
        const long double x = static_cast<long double>(St) * P1;
        // The small nudge away from zero makes up for binary error. With 2 decimals, 1.005 is
        // stored slightly low and gives 1004.9999..., which the nudge lifts to 1005 before the
        // cut.
        const long double T = St >= 0 ? std::trunc(x + 0.000001L) : std::trunc(x - 0.000001L);
        const double V1 = static_cast<double>(T / P1);
        const long double y = static_cast<long double>(V1) * P0;
        // V1 has one extra decimal, so the fraction of y is close to a multiple of 0.1. Adding
        // 0.505 carries 100.5 to 101 even when it is stored slightly low, while 100.4 only reaches
        // 100.905. So 1.005 gives 1.01 and 1.0049 gives 1.00.
        const long double L = V1 >= 0 ? std::trunc(y + 0.505L) : std::trunc(y - 0.505L);
        const double V2 = static_cast<double>(L / P0);
        if (auto f = fixo(V2, DECIMAIS, fmt)) {
            size_t inicio = (*f)[0] == '-' ? 1 : 0;
            size_t sep = f->find(fmt.decimalSeparator);
            size_t digitosInteiros = (sep == std::string::npos ? f->size() : sep) - inicio;
            // Only the characters between the sign and the decimal separator count against the
            // width. A number that does not fit becomes "0" rather than being cut to a wrong
            // value.
            if (static_cast<long long>(digitosInteiros) <= W) texto = *f;
        }
    }
    return alinharDireita(texto, W);
}

std::string TFuncoesAdicionais::FLOAT_STR(double St, int DIGITOS, const Formato& fmt)
{
    return xFLOAT_STR(St, DIGITOS, fmt.currencyDecimals, fmt);
}

std::string TFuncoesAdicionais::yFLOAT_STR(double St, const Formato& fmt)
{
    std::string s = geral(St, fmt);
    std::string t = qv::toUpperAscii(trim(s));
    // Values that geral writes with an exponent give "0", as do NaN and the infinities.
    if (contem(s, "E") || contem(s, "e") || t == "NAN" || t == "INF" || t == "-INF") return "0";
    return s;
}

std::string TFuncoesAdicionais::Numero(double F, int Digitos, const Formato& fmt)
{
    std::string s = xFLOAT_STR(F, 21, Digitos, fmt);
    std::string out;
    for (char c : s) {
        // Must come before the tests below, which would turn the thousand separator into a second
        // point. The decimal separator ends up there: "1234,50" becomes "1234.50".
        if (c == fmt.thousandSeparator) continue;
        if (c == ' ' || c == '+' || c == '-' || (c >= '0' && c <= '9') || c == 'E' || c == 'e') out += c;
        else out += '.';
    }
    return trim(out);
}

std::string TFuncoesAdicionais::MySQLInternalFloatToStr(double F, const Formato& fmt)
{
    std::string s = geral(F, fmt);
    for (char& c : s)
        if (!(c == '+' || c == '-' || (c >= '0' && c <= '9') || c == 'E' || c == 'e')) c = '.';
    return s;
}

// ---------------------------------------------------------------- text to numbers

std::string TFuncoesAdicionais::STR_LIMPA(const std::string& St, const Formato& fmt)
{
    std::string out;
    out.reserve(St.size());
    // The decimal separator stays: where "." groups thousands, "1.234,50" becomes "1234,50".
    for (char c : St)
        if (c != fmt.thousandSeparator && c != ' ') out += c;
    return out;
}

std::string TFuncoesAdicionais::SoNumero_FLOAT(const std::string& St, const Formato& fmt)
{
    std::string s = trim(St);
    if (s.empty()) return "0";
    return STR_LIMPA(s, fmt);
}

double TFuncoesAdicionais::STR_FLOAT(const std::string& St, const Formato& fmt)
{
    std::string s = removerCaracteres(trim(SoNumero_FLOAT(St, fmt)), " ");
    // Reached by a text made only of thousand separators; a blank one has already become "0".
    if (s.empty()) return 0; // reads as "0"
    // Exponent notation is not accepted here: "1E3" reads as 0.
    if (contem(s, "E") || contem(s, "e")) return 0;
    auto v = lerDouble(s, fmt, false);
    return v ? *v : 0;
}

int TFuncoesAdicionais::STR_INT(const std::string& St, const Formato& fmt)
{
    std::string s = SoNumero_FLOAT(St, fmt);
    if (s.empty()) return 0;
    auto v = qv::parseInt32(s);
    return v ? *v : 0;
}

long double TFuncoesAdicionais::MySQLInternalStrToFloat(const std::string& S, const Formato& fmt)
{
    std::u32string cs = paraCaracteres(S);
    // Works on characters, not bytes, so a multi-byte character becomes one separator. With "," as
    // decimal separator, "3.5" turns into "3,5" and can then be read with fmt.
    for (char32_t& c : cs)
        if (!(c == U'+' || c == U'-' || ehDigito(c) || c == U'E' || c == U'e')) c = char32_t(fmt.decimalSeparator);
    auto v = lerLongDouble(deCaracteres(cs), fmt, true);
    return v ? *v : 0;
}

std::string TFuncoesAdicionais::SoNumero_Inteiro(const std::string& St)
{
    std::u32string cs = paraCaracteres(trim(St));
    if (cs.empty()) return {};
    // 14 and 18 characters are the lengths of a plain and a masked CNPJ, whose letters must
    // survive: "12.ABC.345/01DE-35" gives "12ABC34501DE35". A masked CPF also has 14 characters,
    // but holds only digits. At any other length letters are dropped.
    const bool alfanumerico = cs.size() == 14 || cs.size() == 18;
    std::u32string out;
    for (char32_t c : cs) {
        if (ehDigito(c)) out += c;
        else if (alfanumerico && ehLetraAscii(c)) out += maiusculaAscii(c);
    }
    return deCaracteres(out);
}

std::string TFuncoesAdicionais::PreZeros(const std::string& S, int Tamanho)
{
    // The cut keeps the leading digits: "123456" at size 4 gives "1234", while "12-3" at size 5
    // gives "00123".
    std::string s = esquerda(SoNumero_Inteiro(S), Tamanho);
    long long falta = (long long)Tamanho - (long long)s.size();
    if (falta > 0) s = std::string(size_t(falta), '0') + s;
    return trim(s);
}

// ---------------------------------------------------------------- dates

std::string TFuncoesAdicionais::DATE_STR(TDateTime St, const Formato& fmt)
{
    // A date out of range prints as today, unlike the writers below, which return an empty text.
    return qv::formatDateTime(fmt.shortDateFormat, dataHoraValida(St) ? St : qv::today());
}

std::string TFuncoesAdicionais::dataPreenche(TDateTime data)
{
    return dataHoraValida(data) ? qv::formatDateTime("yyyymmdd", data) : std::string();
}

std::string TFuncoesAdicionais::dataMesAno(TDateTime data)
{
    return dataHoraValida(data) ? qv::formatDateTime("mmyyyy", data) : std::string();
}

std::string TFuncoesAdicionais::MySQLInternalDateToStr(TDateTime F)
{
    return dataHoraValida(F) ? qv::formatDateTime("yyyy-mm-dd", F) : std::string();
}

std::string TFuncoesAdicionais::MySQLInternalDateTimeToStr(TDateTime F)
{
    // In these formats "nn" stands for minutes, because "mm" is the month.
    return dataHoraValida(F) ? qv::formatDateTime("yyyy-mm-dd hh:nn:ss", F) : std::string();
}

TDateTime TFuncoesAdicionais::MySQLInternalStrToDateTime(const std::string& S)
{
    // Fields are read by 1-based position and the separators are not checked. A missing part reads
    // as 0, so a date without a time means midnight.
    auto campo = [&](int inicio, int tamanho) { return STR_INT(copiar(S, inicio, tamanho)); };
    const int ano = campo(1, 4), mes = campo(6, 2), dia = campo(9, 2);
    const int hora = campo(12, 2), minuto = campo(15, 2), segundo = campo(18, 2);
    if (!qv::isValidTime(hora, minuto, segundo)) throw EConvertError("'" + S + "' não é uma hora válida");
    const TDateTime tempo = qv::encodeTime(hora, minuto, segundo);
    // A zero date such as "0000-00-00" yields the time alone. The time was checked above, so a bad
    // time throws even then.
    if (ano == 0 || mes == 0 || dia == 0) return tempo;
    if (!qv::isValidDate(ano, mes, dia)) throw EConvertError("'" + S + "' não é uma data válida");
    const TDateTime data = qv::encodeDate(ano, mes, dia);
    // Before day 0 the time fraction counts away from zero: 06:00 on day -1 is -1.25, not -0.75.
    return data >= 0 ? data + tempo : data - tempo;
}

TDateTime TFuncoesAdicionais::DataHoraXML(const std::string& Texto)
{
    try {
        if (Texto.empty()) return 0;
        // Rebuilds the text by position, which drops the "T" and whatever follows the seconds:
        // "2024-05-17T08:30:00-03:00" is read as "2024-05-17 08:30:00", with no shift for the
        // zone.
        std::string s = copiar(Texto, 1, 4) + "-" + copiar(Texto, 6, 2) + "-" + copiar(Texto, 9, 2) + " " +
                        copiar(Texto, 12, 8);
        return MySQLInternalStrToDateTime(s);
    } catch (...) {
        // a text that is not a date reads as no date (0), as an empty one does
        return 0;
    }
}

// ---------------------------------------------------------------- texts

std::string TFuncoesAdicionais::Preenche(const std::string& Texto, int Tamanho)
{
    std::string s = esquerda(Texto, Tamanho);
    // Counts characters, so an accented letter fills one column although it takes two bytes.
    long long falta = (long long)Tamanho - (long long)contarCaracteres(s);
    if (falta > 0) s += std::string(size_t(falta), ' ');
    return qv::toUpperAscii(s);
}

std::string TFuncoesAdicionais::STR_TAMANHO(bool Direita, const std::string& St, int Tamanho)
{
    std::string s = trim(St);
    long long falta = (long long)Tamanho - (long long)contarCaracteres(s);
    // Direita places the text at the right by padding on the left. The cut below keeps the
    // beginning of the text in both cases.
    if (falta > 0) s = Direita ? std::string(size_t(falta), ' ') + s : s + std::string(size_t(falta), ' ');
    return esquerda(s, Tamanho);
}

std::string TFuncoesAdicionais::AJUSTE_CPF_CNPJ(const std::string& CPF_CNPJ)
{
    std::string s = SoNumero_Inteiro(CPF_CNPJ);
    // Fewer than 12 characters take the CPF mask, so 12345678909 becomes 123.456.789-09; longer
    // ones take the CNPJ mask.
    if (contarCaracteres(s) < 12)
        return copiar(s, 1, 3) + "." + copiar(s, 4, 3) + "." + copiar(s, 7, 3) + "-" + copiar(s, 10, 2);
    return copiar(s, 1, 2) + "." + copiar(s, 3, 3) + "." + copiar(s, 6, 3) + "/" + copiar(s, 9, 4) + "-" +
           copiar(s, 13, 2);
}

std::string TFuncoesAdicionais::AjusteLinhaSemAcentos(const std::string& Linha)
{
    // Paired by index with the string below: a letter added to one needs its plain form at the
    // same place in the other.
    static const std::u32string acentuadas = U"àâêôûãõáéíóúçüîäëïöèìòùÀÂÊÔÛÃÕÁÉÍÓÚÇÜÎÄËÏÖÈÌÒÙ";
    static const std::u32string simples = U"aaeouaoaeioucuiaeioeiouAAEOUAOAEIOUCUIAEIOEIOU";
    std::string out;
    for (char32_t c : paraCaracteres(trim(Linha))) {
        size_t p = acentuadas.find(c);
        if (p != std::u32string::npos) c = simples[p];
        // A carriage return becomes a blank while a line feed falls through and is dropped, so
        // "\r\n" leaves a single blank.
        if (c == U'\\' || c == U'<' || c == U'>' || c == U'"' || c == U'\'' || c == 0xA0 || c == U'\r') out += ' ';
        else if (c == U'&') out += 'e';
        else if (c >= 32 && c <= 126) out += char(c);
    }
    return trim(out);
}

std::string TFuncoesAdicionais::ResgatarTagXML(const std::string& Cabecalho, const std::string& XML)
{
    const std::string abertura = "<" + Cabecalho + ">";
    std::string candidato;
    size_t p = XML.find(abertura);
    if (p != std::string::npos) {
        candidato = XML.substr(p + abertura.size());
    } else {
        // Second try, for an opening tag with attributes: in <det nItem="1">x</det> the content
        // starts after the next ">".
        p = XML.find("<" + Cabecalho);
        if (p == std::string::npos) return {};
        size_t fim = XML.find('>', p + 1 + Cabecalho.size());
        if (fim == std::string::npos) return {};
        candidato = XML.substr(fim + 1);
    }
    if (trim(candidato).empty()) return {};
    size_t fecha = candidato.find("</" + Cabecalho + ">");
    if (fecha == std::string::npos) return {};
    return candidato.substr(0, fecha);
}

std::string TFuncoesAdicionais::TextoAleatorio(int Tam)
{
    // One generator per thread, seeded once, so calls need no lock.
    thread_local std::mt19937 gerador{std::random_device{}()};
    // -1 asks for a random length from 0 to 254; other negative lengths give an empty text, since
    // the loop does not run.
    if (Tam == -1) Tam = std::uniform_int_distribution<int>(0, 254)(gerador);
    std::string out;
    for (int i = 0; i < Tam; ++i) {
        if (std::uniform_int_distribution<int>(0, 1)(gerador) == 0)
            out += char('0' + std::uniform_int_distribution<int>(0, 9)(gerador));
        else
            out += char('A' + std::uniform_int_distribution<int>(0, 25)(gerador));
    }
    return out;
}

// ---------------------------------------------------------------- the running program

bool TFuncoesAdicionais::AppTVVenda()
{
    std::string nome = IdentidadePrograma().NomeArquivo;
    size_t barra = nome.find_last_of("/\\");
    if (barra != std::string::npos) nome = nome.substr(barra + 1);
    nome = qv::toUpperAscii(nome);
    return nome == "TVVENDA.EXE" || nome == "TVVENDA (TESTE).EXE";
}

bool TFuncoesAdicionais::AppBaseLocal()
{
    try {
        TIdentidadePrograma id = IdentidadePrograma();
        // Title and file name are searched as one text, so a mark in either is enough.
        std::string s = qv::toUpperAscii(id.TituloAplicacao + " " + id.NomeArquivo);
        return contem(s, "PDV") || contem(s, "NFCE") || AppTVVenda();
    } catch (...) {
        // a program whose identity cannot be read is taken for the back office, which keeps no local base
        return false;
    }
}

double ArredondarDuasCasas(double valor)
{
    // Rounds by way of text, so it agrees with what xFLOAT_STR prints: 1.005 gives 1.01. STR_FLOAT
    // removes the padding blanks.
    return TFuncoesAdicionais::STR_FLOAT(TFuncoesAdicionais::xFLOAT_STR(valor, 12, 2));
}
