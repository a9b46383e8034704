/*
 * Writes records as JSON and reads them back, driven by the field descriptors that each object
 * supplies through Descritor(). Writing starts in escreverObjeto and recurses through
 * escreverValor into nested objects and lists, appending everything to one string. Reading follows
 * the same shape through lerObjeto, lerCampo and lerLista, and stores each value straight into the
 * destination. A value that does not fit its field throws ErroConversaoJson, and fields set before
 * that point keep their new values.
 */
#include "uJsonRegistro.h"
#include "json_limits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "number_format.h"

namespace qv::registro {

namespace {

// Declared early because escreverValor needs them; their bodies are in the second unnamed
// namespace block below.
void escreverNumero(std::string& s, double valor);
void escreverMoeda(std::string& s, Currency valor);
void escreverDataHora(std::string& s, TDateTime valor);

void recuar(std::string& s, int nivel)
{
    s.push_back('\n');
    s.append(static_cast<std::size_t>(nivel) * 4, ' ');
}

void escreverTexto(std::string& s, std::string_view t)
{
    static const char* hex = "0123456789abcdef";
    s.push_back('"');
    for (char ch : t) {
        // Without the unsigned cast, bytes above 0x7F could be negative and pass for control
        // characters. As it is, UTF-8 sequences are copied through unchanged.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': s += "\\\""; break;
        case '\\': s += "\\\\"; break;
        case '\b': s += "\\b"; break;
        case '\f': s += "\\f"; break;
        case '\n': s += "\\n"; break;
        case '\r': s += "\\r"; break;
        case '\t': s += "\\t"; break;
        default:
            if (c < 0x20) {
                s += "\\u00";
                s.push_back(hex[c >> 4]);
                s.push_back(hex[c & 15]);
            } else {
                s.push_back(ch);
            }
        }
    }
    s.push_back('"');
}

void escreverInteiro(std::string& s, long long v)
{
    // The longest 64-bit value, with its sign, takes 20 characters, so 24 are enough.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, r.ptr);
}

void escreverObjeto(const TClassBase& o, std::string& s, int nivel, bool fmt);

// The level passed in is that of the opening brace; the members sit one level deeper and the items
// two.
void escreverLista(const ListaObjetosBase& l, std::string& s, int nivel, bool fmt)
{
    s.push_back('{');
    if (fmt) recuar(s, nivel + 1);
    s += fmt ? "\"ownsObjects\": " : "\"ownsObjects\":";
    s += l.OwnsObjects ? "true" : "false";
    s.push_back(',');
    if (fmt) recuar(s, nivel + 1);
    s += fmt ? "\"listHelper\": " : "\"listHelper\":";
    if (l.Vazia()) {
        s += "[]";
    } else {
        s.push_back('[');
        for (std::size_t i = 0; i < l.Count(); ++i) {
            if (i) s.push_back(',');
            if (fmt) recuar(s, nivel + 2);
            // An empty slot is written as null instead of being left out, so the other items keep
            // their positions when lerItens reads the list back.
            if (const TClassBase* item = l.ItemBase(i))
                escreverObjeto(*item, s, nivel + 2, fmt);
            else
                s += "null";
        }
        if (fmt) recuar(s, nivel + 1);
        s.push_back(']');
    }
    if (fmt) recuar(s, nivel);
    s.push_back('}');
}

void escreverValor(const CampoRegistro& c, const TClassBase& o, std::string& s, int nivel, bool fmt)
{
    switch (c.tipo) {
    case TipoCampo::Integer: escreverInteiro(s, c.Ref<std::int32_t>(o)); break;
    case TipoCampo::Int64: escreverInteiro(s, c.Ref<std::int64_t>(o)); break;
    case TipoCampo::Texto: escreverTexto(s, c.Ref<std::string>(o)); break;
    case TipoCampo::Boolean: s += c.Ref<bool>(o) ? "true" : "false"; break;
    case TipoCampo::Currency: escreverMoeda(s, c.Ref<Currency>(o)); break;
    case TipoCampo::Double: escreverNumero(s, c.Ref<double>(o)); break;
    // The quotes are added here because escreverDataHora writes bare text, which
    // FormatarDataHoraJson returns as it is.
    case TipoCampo::DataHora:
        s.push_back('"');
        escreverDataHora(s, c.Ref<TDateTime>(o));
        s.push_back('"');
        break;
    case TipoCampo::Objeto: {
        // The cast is there because the accessor takes a non-const object; the child found through
        // it is only read.
        auto* filho = c.objeto->obter(c.endereco(const_cast<TClassBase&>(o)));
        if (filho) escreverObjeto(*filho, s, nivel, fmt);
        else s += "null";
        break;
    }
    case TipoCampo::Lista: {
        auto* lista = c.lista->obter(c.endereco(const_cast<TClassBase&>(o)));
        if (lista) escreverLista(*lista, s, nivel, fmt);
        else s += "null";
        break;
    }
    }
}

void escreverObjeto(const TClassBase& o, std::string& s, int nivel, bool fmt)
{
    const auto& campos = o.Descritor().Campos();
    s.push_back('{');
    bool primeiro = true;
    for (const CampoRegistro* c : campos) {
        if (!primeiro) s.push_back(',');
        primeiro = false;
        if (fmt) recuar(s, nivel + 1);
        s.push_back('"');
        s += c->nomeJson;  // names are identifiers: nothing to escape
        s += fmt ? "\": " : "\":";
        escreverValor(*c, o, s, nivel + 1, fmt);
    }
    // A record without fields stays "{}" on one line, even when formatted.
    if (fmt && !campos.empty()) recuar(s, nivel);
    s.push_back('}');
}

// ---- reading ----

[[noreturn]] void falhar(const CampoRegistro& c, const DescritorClasse& d, const char* esperado,
                         const nlohmann::json& v)
{
    // The offending value is quoted in the message; one longer than 60 bytes is cut to 57 plus
    // "...", so a large nested object cannot flood it.
    std::string valor = v.dump();
    if (valor.size() > 60) valor = valor.substr(0, 57) + "...";
    throw ErroConversaoJson("Valor inválido para " + d.Nome() + "." + c.propriedade + " (membro \"" +
                            c.nomeJson + "\"): esperado " + esperado + ", recebido " + valor);
}

// Accepts an integer, a real number without a fraction, or text holding an integer: 12, 12.0 and
// "12" all give 12, while 12.5 is refused.
long long lerInteiro(const CampoRegistro& c, const DescritorClasse& d, const nlohmann::json& v,
                     long long minimo, long long maximo)
{
    long long r = 0;
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) {
            auto u = v.get<unsigned long long>();
            // Compared while still unsigned: a value above the signed 64-bit maximum would turn
            // negative in the conversion below and could then pass as valid.
            if (u > static_cast<unsigned long long>(maximo)) falhar(c, d, "um inteiro", v);
            r = static_cast<long long>(u);
        } else {
            r = v.get<long long>();
        }
    } else if (v.is_number_float()) {
        double x = v.get<double>();
        // Written as a negated equality so that NaN, which equals nothing, is refused too.
        if (!(std::floor(x) == x) || x < static_cast<double>(minimo) || x > static_cast<double>(maximo))
            falhar(c, d, "um inteiro", v);
        r = static_cast<long long>(x);
    } else if (v.is_string()) {
        auto p = qv::parseInt64(v.get_ref<const std::string&>());
        if (!p) falhar(c, d, "um inteiro", v);
        r = *p;
    } else {
        falhar(c, d, "um inteiro", v);
    }
    // Catches what the branches above let through: for a 32-bit field, -3000000000 or the text
    // "3000000000" parses well but is refused here.
    if (r < minimo || r > maximo) falhar(c, d, "um inteiro", v);
    return r;
}

// A number past the range of a double ("1e400") is read as an infinity, which no field keeps (it
// would be written back as nothing): refused, naming it.
[[noreturn]] void falharForaDoAlcance(const CampoRegistro& c, const DescritorClasse& d)
{
    throw ErroConversaoJson("Valor inválido para " + d.Nome() + "." + c.propriedade + " (membro \"" + c.nomeJson +
                            "\"): número fora do alcance de um número real (mais de 1,8e308 em valor absoluto)");
}

double lerDouble(const CampoRegistro& c, const DescritorClasse& d, const nlohmann::json& v)
{
    if (v.is_number()) {
        const double x = v.get<double>();
        if (!std::isfinite(x)) falharForaDoAlcance(c, d);
        return x;
    }
    if (v.is_string()) {
        // A fixed format, so that numbers sent as text do not depend on the number settings of the
        // user.
        static const NumberFormat ponto{'.', ',', 2, "yyyy-mm-dd"};
        auto p = qv::parseNumber(v.get_ref<const std::string&>(), ponto);
        if (p) {
            if (!std::isfinite(static_cast<double>(*p))) falharForaDoAlcance(c, d);
            return static_cast<double>(*p);
        }
    }
    // Reached by text that does not parse and by every type other than number and text. It does
    // not return, so no value is needed after it.
    falhar(c, d, "um número", v);
}

void lerObjeto(const nlohmann::json& j, TClassBase& o);

void lerItens(const CampoRegistro& c, const DescritorClasse& d, const nlohmann::json& itens,
              ListaObjetosBase& lista)
{
    // Items are appended in order, and each new record is added to the list before it is filled.
    // If one fails, the list keeps those already added, the failed one included.
    for (const auto& item : itens) {
        if (item.is_null()) {
            lista.AdicionarVazio();
        } else {
            if (!item.is_object()) falhar(c, d, "um objeto como item da lista", item);
            lerObjeto(item, *lista.AdicionarNovoBase());
        }
    }
}

// A list comes as {"ownsObjects": <flag>, "listHelper": [...]} or as a plain array of its items
// (the flag then keeps its initial value).
void lerLista(const CampoRegistro& c, const DescritorClasse& d, const nlohmann::json& v, TClassBase& o)
{
    void* endereco = c.endereco(o);
    if (v.is_array()) {
        lerItens(c, d, v, *c.lista->criar(endereco));
        return;
    }
    if (!v.is_object()) falhar(c, d, "uma lista", v);
    ListaObjetosBase* lista = c.lista->criar(endereco);
    // A missing or null member is passed over: the flag is then not assigned, and without
    // "listHelper" no items are added.
    if (auto it = v.find("ownsObjects"); it != v.end() && !it->is_null()) {
        if (!it->is_boolean()) falhar(c, d, "ownsObjects true ou false", *it);
        lista->OwnsObjects = it->get<bool>();
    }
    if (auto it = v.find("listHelper"); it != v.end() && !it->is_null()) {
        if (!it->is_array()) falhar(c, d, "listHelper em lista", *it);
        lerItens(c, d, *it, *lista);
    }
}

void lerCampo(const CampoRegistro& c, const DescritorClasse& d, const nlohmann::json& v, TClassBase& o)
{
    // An explicit null resets the field to zero, empty text, false or no object. This differs from
    // a member that is absent, which never gets here and leaves the field alone.
    if (v.is_null()) {
        switch (c.tipo) {
        case TipoCampo::Integer: c.Ref<std::int32_t>(o) = 0; break;
        case TipoCampo::Int64: c.Ref<std::int64_t>(o) = 0; break;
        case TipoCampo::Texto: c.Ref<std::string>(o).clear(); break;
        case TipoCampo::Boolean: c.Ref<bool>(o) = false; break;
        case TipoCampo::Currency: c.Ref<Currency>(o) = Currency(); break;
        case TipoCampo::Double: c.Ref<double>(o) = 0; break;
        case TipoCampo::DataHora: c.Ref<TDateTime>(o) = 0; break;
        case TipoCampo::Objeto: c.objeto->limpar(c.endereco(o)); break;
        case TipoCampo::Lista: c.lista->limpar(c.endereco(o)); break;
        }
        return;
    }
    switch (c.tipo) {
    case TipoCampo::Integer:
        c.Ref<std::int32_t>(o) = static_cast<std::int32_t>(lerInteiro(c, d, v, std::numeric_limits<std::int32_t>::min(),
                                                                      std::numeric_limits<std::int32_t>::max()));
        break;
    case TipoCampo::Int64:
        c.Ref<std::int64_t>(o) = lerInteiro(c, d, v, std::numeric_limits<std::int64_t>::min(),
                                            std::numeric_limits<std::int64_t>::max());
        break;
    // Numbers are accepted for text fields: 123 becomes "123", and 1.50 becomes "1.5" through the
    // same formatting used for writing. Booleans, objects and arrays are refused.
    case TipoCampo::Texto:
        if (v.is_string()) c.Ref<std::string>(o) = v.get<std::string>();
        else if (v.is_number_integer()) c.Ref<std::string>(o) = v.dump();
        else if (v.is_number_float()) c.Ref<std::string>(o) = FormatarNumeroJson(v.get<double>());
        else falhar(c, d, "um texto", v);
        break;
    case TipoCampo::Boolean:
        if (!v.is_boolean()) falhar(c, d, "true ou false", v);
        c.Ref<bool>(o) = v.get<bool>();
        break;
    case TipoCampo::Currency: {
        double x = lerDouble(c, d, v);
        // A failure of the conversion to Currency is reported again as an error that names the
        // class and the member.
        try {
            c.Ref<Currency>(o) = Currency::fromDouble(x);
        } catch (const std::exception&) {
            falhar(c, d, "um valor monetário", v);
        }
        break;
    }
    case TipoCampo::Double: c.Ref<double>(o) = lerDouble(c, d, v); break;
    case TipoCampo::DataHora:
        if (v.is_string()) {
            auto t = qv::fromIso8601(v.get_ref<const std::string&>(), true);
            if (!t) falhar(c, d, "uma data-hora", v);
            c.Ref<TDateTime>(o) = *t;
        } else if (v.is_number()) {
            // A number is stored directly as the TDateTime value, with no conversion; only
            // infinities and NaN are refused.
            if (!std::isfinite(v.get<double>())) falharForaDoAlcance(c, d);
            c.Ref<TDateTime>(o) = v.get<double>();
        } else {
            falhar(c, d, "uma data-hora", v);
        }
        break;
    case TipoCampo::Objeto:
        // Checked before criar, so a value of the wrong type fails without touching the child
        // object.
        if (!v.is_object()) falhar(c, d, "um objeto", v);
        lerObjeto(v, *c.objeto->criar(c.endereco(o)));
        break;
    case TipoCampo::Lista: lerLista(c, d, v, o); break;
    }
}

void lerObjeto(const nlohmann::json& j, TClassBase& o)
{
    if (!j.is_object()) throw ErroConversaoJson("Registro " + o.Descritor().Nome() + ": esperado um objeto JSON");
    const DescritorClasse& d = o.Descritor();
    // The loop runs over the members of the JSON, not over the fields of the class: names the
    // descriptor does not find are ignored. nlohmann::json keeps members sorted by key, so fields
    // are set in that order, not in the order of the text.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (const CampoRegistro* c = d.BuscarJson(it.key())) lerCampo(*c, d, it.value(), o);
    }
}

} // namespace

namespace {

// General form, up to 15 significant digits: exponent form from 1E15 up and below 1E-5.
void escreverNumero(std::string& s, double valor)
{
    if (!std::isfinite(valor)) {
        s += "null";  // JSON has no form for them
        return;
    }
    // Negative zero also compares equal to 0 and is written without its sign.
    if (valor == 0) {
        s.push_back('0');
        return;
    }
    // Digits and exponent: the shortest form that reads back as the value is the 15-digit
    // rounding whenever it has 15 digits or fewer (a double is far closer to it than half a
    // unit of the 15th digit, for normal numbers); otherwise round to 15 digits.
    char buf[64];
    // Gives for example "1.2345e+03" for 1234.5, from which the digits 12345 and the exponent 3
    // are taken separately.
    auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::scientific);
    char* e = std::find(buf, r.ptr, 'e');
    char digitos[24];
    int n = 0;
    for (char* p = buf; p < e; ++p)
        if (*p >= '0' && *p <= '9') digitos[n++] = *p;
    // The sum 0.1 + 0.2 has 17 digits in its shortest form; with 14 decimals after the first digit
    // it becomes 3.00000000000000e-01, and dropping the trailing zeros leaves "0.3".
    if (n > 15 || !std::isnormal(valor)) {
        r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::scientific, 14);
        e = std::find(buf, r.ptr, 'e');
        n = 0;
        for (char* p = buf; p < e; ++p)
            if (*p >= '0' && *p <= '9') digitos[n++] = *p;
    }
    while (n > 1 && digitos[n - 1] == '0') --n;
    int expoente = 0;
    // Starts after the 'e' and its sign, because from_chars does not accept a plus sign; the minus
    // is applied on the next line.
    std::from_chars(e + 2, r.ptr, expoente);
    if (e[1] == '-') expoente = -expoente;
    if (valor < 0) s.push_back('-');
    // 1.5e20 comes out as "1.5E20" and 1.25e-7 as "1.25E-7", while 0.00001, with exponent -5, is
    // still written in full.
    if (expoente >= 15 || expoente < -5) {
        s.push_back(digitos[0]);
        if (n > 1) {
            s.push_back('.');
            s.append(digitos + 1, static_cast<std::size_t>(n - 1));
        }
        s.push_back('E');
        char eb[8];
        auto re = std::to_chars(eb, eb + sizeof eb, expoente);
        s.append(eb, re.ptr);
    } else if (expoente < 0) {
        s += "0.";
        // For 0.00123 the digits are 123 and the exponent is -3, so two zeros go between the point
        // and the digits.
        s.append(static_cast<std::size_t>(-expoente - 1), '0');
        s.append(digitos, static_cast<std::size_t>(n));
    } else {
        // For 1234.5 the exponent 3 means four integer digits, then ".5". For 1200 the digits are
        // only 12, and the loop fills the missing places with zeros.
        int inteiros = expoente + 1;
        for (int k = 0; k < inteiros; ++k) s.push_back(k < n ? digitos[k] : '0');
        if (n > inteiros) {
            s.push_back('.');
            s.append(digitos + inteiros, static_cast<std::size_t>(n - inteiros));
        }
    }
}

// A money amount has four decimals: below 1E11 its 15-digit general form is exactly its
// decimal value, written straight from the integer.
void escreverMoeda(std::string& s, Currency valor)
{
    std::int64_t raw = valor.raw();
    // The raw value counts ten-thousandths, so the direct path takes amounts below 1E10 in
    // absolute value; the rest go through the general form.
    if (raw <= -100000000000000LL || raw >= 100000000000000LL) {
        escreverNumero(s, valor.toDouble());
        return;
    }
    // The sign is written apart because the integer part may be zero: raw -5000 gives "-0.5". The
    // negation cannot overflow, since the range test has already sent the extreme values away.
    if (raw < 0) {
        s.push_back('-');
        raw = -raw;
    }
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, raw / 10000);
    s.append(buf, r.ptr);
    int frac = static_cast<int>(raw % 10000);
    if (frac) {
        // Raw 123450 leaves 3450 here, giving ".3450" and then ".345". The trimming loop stops
        // before the point because the fraction is not zero.
        char d[5] = {'.', char('0' + frac / 1000), char('0' + frac / 100 % 10), char('0' + frac / 10 % 10),
                     char('0' + frac % 10)};
        int n = 5;
        while (d[n - 1] == '0') --n;
        s.append(d, static_cast<std::size_t>(n));
    }
}

void digitos(char* p, int valor, int n)
{
    // Fills from the right, so short values get leading zeros: 7 in two places gives "07".
    for (int i = n - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + valor % 10);
        valor /= 10;
    }
}

void escreverDataHora(std::string& s, TDateTime valor)
{
    DateParts d = qv::decodeDate(valor);
    TimeParts t = qv::decodeTime(valor);
    // Such years do not fit the four places of the fixed template below, so they take the slower
    // formatted path.
    if (d.year < 0 || d.year > 9999) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ", d.year, d.month, d.day, t.hour,
                      t.minute, t.second, t.millisecond);
        s += buf;
        return;
    }
    // The separators are already in place and only the digits are overwritten, at the offsets
    // passed below. The array holds 23 characters plus the terminator, which is not copied.
    char b[24] = "0000-00-00T00:00:00.000";
    digitos(b, d.year, 4);
    digitos(b + 5, d.month, 2);
    digitos(b + 8, d.day, 2);
    digitos(b + 11, t.hour, 2);
    digitos(b + 14, t.minute, 2);
    digitos(b + 17, t.second, 2);
    digitos(b + 20, t.millisecond, 3);
    s.append(b, 23);
    // The Z is appended to the decoded parts as they are; this function does no time zone
    // conversion.
    s.push_back('Z');
}

} // namespace

std::string FormatarNumeroJson(double valor)
{
    std::string s;
    escreverNumero(s, valor);
    return s;
}

std::string FormatarDataHoraJson(TDateTime valor)
{
    std::string s;
    escreverDataHora(s, valor);
    return s;
}

void EscreverJson(const TClassBase& objeto, std::string& saida, bool formatado)
{
    // Appends to the string without clearing it, so the caller can build a larger text around the
    // record.
    escreverObjeto(objeto, saida, 0, formatado);
}

std::string ParaJson(const TClassBase& objeto, bool formatado)
{
    std::string s;
    s.reserve(256);
    escreverObjeto(objeto, s, 0, formatado);
    return s;
}

void LerJsonObjeto(const nlohmann::json& origem, TClassBase& destino) { lerObjeto(origem, destino); }

void LerJson(std::string_view texto, TClassBase& destino)
{
    nlohmann::json j;
    try {
        // The whole text is parsed before any field is set, so malformed JSON leaves the
        // destination untouched. The record is read outside the try block, which keeps field
        // errors from getting the "JSON inválido" prefix.
        j = qv::parseJsonLimited(texto);
    } catch (const std::exception& e) {
        throw ErroConversaoJson(std::string("JSON inválido: ") + e.what());
    }
    lerObjeto(j, destino);
}

} // namespace qv::registro
