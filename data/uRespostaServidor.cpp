#include "uRespostaServidor.h"
#include "json_limits.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "currency.h"
#include "decimal.h"
#include "number_format.h"
#include "datetime.h"
#include "uFuncoesAdicionais.h"

namespace qv::resposta {

namespace {

using json = nlohmann::ordered_json;  // members in the order the server wrote them

char minuscula(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool letra(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80; }

bool contemSemCaixa(std::string_view texto, std::string_view agulha)
{
    if (agulha.size() > texto.size()) return false;
    for (std::size_t i = 0; i + agulha.size() <= texto.size(); ++i) {
        std::size_t k = 0;
        while (k < agulha.size() && minuscula(texto[i + k]) == minuscula(agulha[k])) ++k;
        if (k == agulha.size()) return true;
    }
    return false;
}

bool igualSemCaixa(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (minuscula(a[i]) != minuscula(b[i])) return false;
    return true;
}

std::string_view aparar(std::string_view s)
{
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// ---- the one reader of a number of an answer, for keys and members alike ----------------------

// Why a value is not the number asked for.
enum class TFalhaNumero { NaoNumero, NaoInteiro, ForaDoIntervalo };

class ENumeroRecusado : public std::invalid_argument {
public:
    ENumeroRecusado(TFalhaNumero falha, std::string lido, const std::string& texto)
        : std::invalid_argument(texto), Falha(falha), Lido(std::move(lido)) {}
    TFalhaNumero Falha;
    std::string Lido;   // the value as the answer gave it ("1.5", "\"1.234\"")
};

// The value as the answer gave it, for the messages: a text in double quotes.
std::string comoVeio(const json& v)
{
    if (v.is_string()) return "\"" + v.get_ref<const std::string&>() + "\"";
    return v.dump();
}

[[noreturn]] void recusarNumero(TFalhaNumero falha, const json& v, const std::string& qual)
{
    const std::string lido = comoVeio(v);
    std::string texto;
    switch (falha) {
    case TFalhaNumero::NaoNumero: texto = lido + " não é " + qual; break;
    case TFalhaNumero::NaoInteiro: texto = lido + " não é um número inteiro"; break;
    case TFalhaNumero::ForaDoIntervalo: texto = lido + " fora do intervalo " + qual; break;
    }
    throw ENumeroRecusado(falha, lido, texto);
}

// How a number is written in a text of an answer: a sign and digits (a whole number), a number
// with a full stop or an exponent ("12.5", "-3", "1e3"), or nothing else. Blanks, grouping,
// commas, "NaN" and "inf" make it no number: the server writes its numbers bare.
enum class TFormaNumero { Vazio, Inteiro, Real, NaoNumero };

const qv::NumberFormat& formatoPonto()
{
    static const qv::NumberFormat f = [] {
        qv::NumberFormat n;
        n.decimalSeparator = '.';
        n.thousandSeparator = ',';
        return n;
    }();
    return f;
}

TFormaNumero formaDoTexto(const std::string& s)
{
    if (s.empty()) return TFormaNumero::Vazio;
    if (s != aparar(s)) return TFormaNumero::NaoNumero;
    const std::size_t sinal = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    if (sinal < s.size() && s.find_first_not_of("0123456789", sinal) == std::string::npos) return TFormaNumero::Inteiro;
    return qv::parseNumber(s, formatoPonto()) ? TFormaNumero::Real : TFormaNumero::NaoNumero;
}

// A whole number between `menor` and `maior`: a JSON whole number, a JSON number with no
// fraction (2.0, 1e3), or a text of a sign and digits. Nothing when the value is an empty text.
[[noreturn]] void inteiroFora(const json& v) { recusarNumero(TFalhaNumero::ForaDoIntervalo, v, "de um número inteiro"); }

std::optional<std::int64_t> lerInteiro(const json& v, std::int64_t menor, std::int64_t maior)
{
    if (v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(maior)) inteiroFora(v);
        return static_cast<std::int64_t>(v.get<std::uint64_t>());
    }
    if (v.is_number_integer()) {
        const std::int64_t n = v.get<std::int64_t>();
        if (n < menor || n > maior) inteiroFora(v);
        return n;
    }
    if (v.is_number()) {
        const double d = v.get<double>();
        if (!std::isfinite(d)) inteiroFora(v);
        if (d != std::floor(d)) recusarNumero(TFalhaNumero::NaoInteiro, v, {});
        // Compared as doubles before any conversion; 2^63 is the first double past a 64-bit range.
        if (!(d >= static_cast<double>(menor) && d <= static_cast<double>(maior)) || d >= 9223372036854775808.0) inteiroFora(v);
        return static_cast<std::int64_t>(d);
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        switch (formaDoTexto(s)) {
        case TFormaNumero::Vazio: return std::nullopt;
        case TFormaNumero::Inteiro: {
            const std::optional<long long> n = qv::parseInt64(s);
            if (!n || *n < menor || *n > maior) inteiroFora(v);
            return *n;
        }
        case TFormaNumero::Real: recusarNumero(TFalhaNumero::NaoInteiro, v, {});
        case TFormaNumero::NaoNumero: break;
        }
    }
    recusarNumero(TFalhaNumero::NaoNumero, v, "um número inteiro");
}

// A real number: a JSON number, or a text of one within the range of a double. Nothing when the
// value is an empty text.
std::optional<double> lerReal(const json& v)
{
    if (v.is_number()) {
        if (!std::isfinite(v.get<double>())) recusarNumero(TFalhaNumero::ForaDoIntervalo, v, "de um número real");
        return v.get<double>();
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        const TFormaNumero forma = formaDoTexto(s);
        if (forma == TFormaNumero::Vazio) return std::nullopt;
        if (forma != TFormaNumero::NaoNumero) {
            const long double d = *qv::parseNumber(s, formatoPonto());
            if (!(std::fabs(d) <= static_cast<long double>(std::numeric_limits<double>::max())))
                recusarNumero(TFalhaNumero::ForaDoIntervalo, v, "de um número real");
            return static_cast<double>(d);
        }
    }
    recusarNumero(TFalhaNumero::NaoNumero, v, "um número");
}

// An amount of money: a JSON number, or a text of one read exactly to the ten-thousandth; one
// beyond what money holds is refused saying so. Nothing when the value is an empty text.
[[noreturn]] void dinheiroPassou(const json& v)
{
    recusarNumero(TFalhaNumero::ForaDoIntervalo, v, "de um valor em dinheiro (até 922.337.203.685.477,5807)");
}

std::optional<Currency> lerDinheiro(const json& v)
{
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        switch (formaDoTexto(s)) {
        case TFormaNumero::Vazio: return std::nullopt;
        case TFormaNumero::NaoNumero: recusarNumero(TFalhaNumero::NaoNumero, v, "um valor em dinheiro");
        case TFormaNumero::Inteiro:
        case TFormaNumero::Real: {
            std::int64_t bruto = 0;
            switch (qv::readAmount(s, '.', bruto)) {
            case qv::AmountRead::Ok: return Currency::fromRaw(bruto);
            case qv::AmountRead::OutOfRange: dinheiroPassou(v);
            case qv::AmountRead::Invalid: break;   // an exponent: read as the number it writes
            }
        }
        }
    } else if (!v.is_number()) {
        recusarNumero(TFalhaNumero::NaoNumero, v, "um valor em dinheiro");
    }
    const std::optional<double> d = lerReal(v);
    try {
        return Currency::fromDouble(*d);
    } catch (const CurrencyOverflow&) {
        dinheiroPassou(v);
    }
}

// A key of the answer: a whole number that fits a 32-bit key. A number outside that range (or
// a text of digits beyond it) is refused naming the member, never cut down to another key.
[[noreturn]] void chaveForaDoIntervalo(std::string_view membro, const std::string& lido)
{
    throw EChaveForaDoIntervalo("Resposta do servidor recusada: " +
                                (membro.empty() ? std::string("o número") : "o membro \"" + std::string(membro) + "\"") +
                                " traz " + lido + ", fora do intervalo de uma chave (até " +
                                std::to_string(std::numeric_limits<std::int32_t>::max()) + ").");
}

// A key: a whole number within a 32-bit key, by the one reader. 0 when the member holds no number
// at all (an empty text, "ok"); any other number ("1.5", "1.234", " 42 ", 1e20) is refused naming
// the member, never read as another key.
std::int32_t inteiroDe(const json& v, std::string_view membro)
{
    if (!v.is_number() && !v.is_string()) return 0;
    try {
        return static_cast<std::int32_t>(
            lerInteiro(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()).value_or(0));
    } catch (const ENumeroRecusado& e) {
        // A text that shows a number, blanks or grouping included, is a key written wrongly.
        if (e.Falha == TFalhaNumero::NaoNumero && !(v.is_string() && qv::parseTypedNumber(std::string(aparar(v.get<std::string>())),
                                                                                          formatoPonto())))
            return 0;
        if (e.Falha == TFalhaNumero::ForaDoIntervalo) chaveForaDoIntervalo(membro, e.Lido);
        throw EChaveForaDoIntervalo("Resposta do servidor recusada: " +
                                    (membro.empty() ? std::string("o número") : "o membro \"" + std::string(membro) + "\"") +
                                    " traz " + e.Lido + ", que não é uma chave (um número inteiro escrito só com algarismos).");
    }
}

bool inteiroValido(const json& v)
{
    if (v.is_number_integer()) return true;
    if (v.is_number()) return v.get<double>() == std::floor(v.get<double>());
    return false;
}

int doisDigitos(std::string_view s, std::size_t p)
{
    if (p + 2 > s.size() || !isdigit(static_cast<unsigned char>(s[p])) || !isdigit(static_cast<unsigned char>(s[p + 1])))
        return -1;
    return (s[p] - '0') * 10 + (s[p + 1] - '0');
}

qv::Value valorParaCampo(const json& v, const qv::FieldDef& def)
{
    using qv::FieldType;
    using qv::Value;
    if (v.is_null()) return Value();
    switch (def.type) {
    case FieldType::Integer: {
        if (v.is_boolean()) return Value::integer(v.get<bool>() ? 1 : 0);
        if (!v.is_number() && !v.is_string()) break;
        const std::optional<std::int64_t> n =
            lerInteiro(v, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
        return n ? Value::integer(*n) : Value();
    }
    case FieldType::Money: {
        if (!v.is_number() && !v.is_string()) break;
        const std::optional<Currency> c = lerDinheiro(v);
        return c ? Value::money(*c) : Value();
    }
    case FieldType::Double: {
        if (!v.is_number() && !v.is_string()) break;
        const std::optional<double> d = lerReal(v);
        return d ? Value::number(*d) : Value();
    }
    case FieldType::Boolean:
        if (v.is_boolean()) return Value::boolean(v.get<bool>());
        if (v.is_number()) return Value::boolean(v.get<double>() != 0);
        if (v.is_string()) {
            std::string s(aparar(v.get<std::string>()));
            return Value::boolean(igualSemCaixa(s, "true") || igualSemCaixa(s, "s") || s == "1");
        }
        break;
    case FieldType::DateTime:
        if (v.is_number()) return Value::dateTime(v.get<double>());
        if (v.is_string()) {
            const std::string& s = v.get_ref<const std::string&>();
            if (aparar(s).empty()) return Value();
            auto d = LerDataHoraJson(s);
            if (!d) throw std::invalid_argument("'" + s + "' não é uma data e hora");
            return Value::dateTime(*d);
        }
        break;
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Blob:
        if (v.is_string()) return Value::text(v.get<std::string>());
        return Value::text(v.dump());
    }
    throw std::invalid_argument("valor " + v.dump() + " não cabe no campo");
}

qv::FieldType tipoDoMembro(const json& v)
{
    if (v.is_number_integer()) return qv::FieldType::Integer;
    if (v.is_number()) return qv::FieldType::Double;
    if (v.is_boolean()) return qv::FieldType::Boolean;
    if (v.is_string()) return qv::FieldType::Text;
    return qv::FieldType::Memo;
}

} // namespace

bool ContemPalavraErro(std::string_view texto)
{
    for (std::size_t i = 0; i + 4 <= texto.size(); ++i) {
        if (minuscula(texto[i]) != 'e' || minuscula(texto[i + 1]) != 'r' || minuscula(texto[i + 2]) != 'r' ||
            minuscula(texto[i + 3]) != 'o')
            continue;
        if (i == 0 || !letra(static_cast<unsigned char>(texto[i - 1]))) return true;
    }
    return false;
}

bool ContemSemRegistros(std::string_view T)
{
    return T.find("Sem registros!") != std::string_view::npos || T.find("Sem registro(s)!") != std::string_view::npos;
}

TClasseLeitura ClassificarLeitura(std::string_view T)
{
    if (aparar(T).empty()) return TClasseLeitura::Falha;
    if (ContemSemRegistros(T)) return TClasseLeitura::SemLinhas;
    if (T.find("ErroSemMsg!") != std::string_view::npos) return TClasseLeitura::ErroSemMsg;
    if (T.find('{') != std::string_view::npos) return TClasseLeitura::Linhas;
    if (ContemPalavraErro(T)) return TClasseLeitura::Falha;
    return TClasseLeitura::Linhas;
}

bool ObjetoErro(std::string_view T) { return T.rfind("{\"error\":", 0) == 0; }

bool RespostaRecusada(std::string_view T)
{
    if (ObjetoErro(T)) return true;
    json j = qv::parseOrderedJsonOrDiscarded(T);
    if (j.is_discarded()) return ContemPalavraErro(T);
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (igualSemCaixa(it.key(), "error") || igualSemCaixa(it.key(), "erro")) return true;
        return false;
    }
    if (j.is_string()) return ContemPalavraErro(j.get_ref<const std::string&>());
    return false;
}

bool ContemEstoqueEmAndamento(std::string_view T) { return contemSemCaixa(T, "ESTOQUE EM ANDAMENTO"); }

bool ContemProcesso(std::string_view T) { return T.find("|Processo") != std::string_view::npos; }

std::optional<std::string> Aviso(std::string_view T)
{
    auto p = T.find("|Msg:");
    if (p == std::string_view::npos) return std::nullopt;
    std::string_view resto = T.substr(p + 5);
    if (!resto.empty()) resto.remove_suffix(1);
    return std::string(resto);
}

std::int32_t NumeroEntreDoisPontosEChave(std::string_view T)
{
    auto a = T.find(':');
    auto b = T.find('}');
    if (a == std::string_view::npos || b == std::string_view::npos || b <= a) return 0;
    return TFuncoesAdicionais::STR_INT(std::string(T.substr(a + 1, b - a - 1)));
}

namespace {

// The key of a text answer "{id:<n>}": plain digits between the first ":" and the first "}";
// anything else there (a fraction, blanks, a sign, separators) is no key, never another one.
// Digits beyond a key's range are refused naming the member, as in a JSON answer.
std::int32_t chaveDoTexto(std::string_view T)
{
    const auto a = T.find(':');
    const auto b = T.find('}');
    if (a == std::string_view::npos || b == std::string_view::npos || b <= a) return 0;
    const std::string_view digitos = T.substr(a + 1, b - a - 1);
    if (digitos.empty() || digitos.find_first_not_of("0123456789") != std::string_view::npos) return 0;
    const auto chave = qv::parseInt32(std::string(digitos));
    if (!chave) {
        // The member is named when it is a plain name ("id"); any other text before the ":" is not
        // repeated into the message.
        const auto abre = T.rfind('{', a);
        std::string_view membro = abre == std::string_view::npos ? std::string_view() : aparar(T.substr(abre + 1, a - abre - 1));
        const bool nome = !membro.empty() && membro.size() <= 40 &&
                          membro.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") ==
                              std::string_view::npos;
        chaveForaDoIntervalo(nome ? membro : std::string_view(), std::string(digitos));
    }
    return *chave;
}

} // namespace

std::int32_t ChaveInclusao(std::string_view T)
{
    json j = qv::parseOrderedJsonOrDiscarded(T);
    if (j.is_discarded()) return chaveDoTexto(T);
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (igualSemCaixa(it.key(), "referencia") || igualSemCaixa(it.key(), "id")) return inteiroDe(it.value(), it.key());
        if (j.size() == 1) return inteiroDe(j.begin().value(), j.begin().key());
        for (auto it = j.begin(); it != j.end(); ++it)
            if (inteiroValido(it.value())) return inteiroDe(it.value(), it.key());
        return 0;
    }
    if (j.is_number()) return inteiroDe(j, {});
    if (j.is_string()) return chaveDoTexto(j.get_ref<const std::string&>());
    return 0;
}

std::int32_t RetornoId(std::string_view T)
{
    if (T.find("{id:") == std::string_view::npos) return 0;
    return NumeroEntreDoisPontosEChave(T);
}

std::optional<double> LerDataHoraJson(std::string_view s)
{
    s = aparar(s);
    if (s.size() < 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    int ano = doisDigitos(s, 0) * 100 + doisDigitos(s, 2);
    int mes = doisDigitos(s, 5), dia = doisDigitos(s, 8);
    if (doisDigitos(s, 0) < 0 || doisDigitos(s, 2) < 0 || mes < 1 || mes > 12 || dia < 1 || dia > 31) return std::nullopt;
    int h = 0, mi = 0, se = 0, ms = 0;
    std::size_t p = 10;
    if (p < s.size() && (s[p] == 'T' || s[p] == ' ')) {
        h = doisDigitos(s, p + 1);
        if (h < 0 || p + 3 >= s.size() || s[p + 3] != ':') return std::nullopt;
        mi = doisDigitos(s, p + 4);
        if (mi < 0) return std::nullopt;
        p += 6;
        if (p < s.size() && s[p] == ':') {
            se = doisDigitos(s, p + 1);
            if (se < 0) return std::nullopt;
            p += 3;
        }
        if (p < s.size() && s[p] == '.') {
            ++p;
            int casas = 0;
            while (p < s.size() && isdigit(static_cast<unsigned char>(s[p]))) {
                if (casas < 3) ms = ms * 10 + (s[p] - '0');
                ++casas;
                ++p;
            }
            for (; casas < 3; ++casas) ms *= 10;
        }
    }
    if (h > 23 || mi > 59 || se > 59) return std::nullopt;
    double valor;
    try {
        valor = qv::encodeDateTime(ano, mes, dia, h, mi, se, ms);
    } catch (const std::exception&) {
        // a day that does not exist is no date
        return std::nullopt;
    }
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
        int oh = doisDigitos(s, p + 1);
        int om = (p + 4 < s.size() + 1 && p + 3 < s.size() && s[p + 3] == ':') ? doisDigitos(s, p + 4) : 0;
        if (oh < 0 || om < 0) return std::nullopt;
        double desloc = (oh * 60 + om) / 1440.0;
        valor += (s[p] == '+') ? -desloc : desloc;  // brought to universal time
    }
    return valor;
}

namespace {

void carregar(const json& j, qv::MemTable& tabela)
{
    tabela.close();
    const bool dados = !j.is_discarded() && (j.is_array() || j.is_object());
    if (tabela.fieldCount() == 0 && dados) {
        auto definir = [&](const json& obj) {
            if (!obj.is_object()) return;
            for (auto it = obj.begin(); it != obj.end(); ++it)
                if (tabela.fieldIndex(it.key()) < 0) tabela.addField(it.key(), tipoDoMembro(it.value()));
        };
        if (j.is_array())
            for (const auto& o : j) definir(o);
        else
            definir(j);
    }
    if (tabela.fieldCount() == 0) return;
    tabela.open();
    if (!dados) return;

    std::unordered_map<std::string, int> indices;
    auto linha = [&](const json& obj) {
        if (!obj.is_object()) return;
        tabela.append();
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            auto f = indices.find(it.key());
            int idx;
            if (f == indices.end()) {
                idx = tabela.fieldIndex(it.key());
                indices.emplace(it.key(), idx);
            } else {
                idx = f->second;
            }
            if (idx < 0) continue;
            try {
                tabela.setValue(idx, valorParaCampo(it.value(), tabela.fieldDef(idx)));
            } catch (const std::exception& e) {
                tabela.cancel();
                throw std::runtime_error("Membro \"" + it.key() + "\": " + e.what());
            }
        }
        tabela.post();
    };
    if (j.is_array())
        for (const auto& o : j) linha(o);
    else
        linha(j);
    tabela.first();
}

} // namespace

// What one pass over an answer's text found: whether it is JSON and whether its value is an array
// or an object; for an array of flat objects (or one flat object) every member of every row, in
// the order of the text, with the names in the order they first appear. A row holding an object or
// an array as a member value is kept as the parsed document instead.
struct TCorpoLeitura::Lido {
    bool temJson = false;
    bool dados = false;
    std::vector<std::string> nomes;
    std::vector<std::pair<int, json>> membros;   // (index in nomes, value)
    std::vector<std::size_t> linhas;             // where each row's members begin
    std::unique_ptr<json> documento;             // the whole value, when a row nests one
};

namespace {

// The reader of the rows, as the parser's event interface: it keeps each member value of a row,
// skips elements of the array that are not objects, and stops when a row nests a value.
class LeitorLinhas {
public:
    LeitorLinhas(TCorpoLeitura::Lido& l, int nivelMaximo) : l_(l), nivelMaximo_(nivelMaximo) {}

    bool aninhou() const { return aninhou_; }
    bool dados() const { return topo_ == Topo::Lista || topo_ == Topo::Objeto; }

    bool null() { return valor(json(nullptr)); }
    bool boolean(bool v) { return valor(json(v)); }
    bool number_integer(json::number_integer_t v) { return valor(json(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return valor(json(v)); }
    bool number_float(json::number_float_t v, const json::string_t&) { return valor(json(v)); }
    bool string(json::string_t& v) { return valor(json(v)); }
    bool binary(json::binary_t& v) { return valor(json(v)); }

    bool start_object(std::size_t)
    {
        if (nivel_ == nivelMaximo_) return false;   // deeper than the limit: no JSON
        if (nivel_ == 0) {
            topo_ = Topo::Objeto;
            abrirLinha(1);
        } else if (nivel_ == 1 && topo_ == Topo::Lista) {
            abrirLinha(2);
        } else if (nivel_ == nivelLinha_) {
            return aninhar();
        }
        ++nivel_;
        return true;
    }
    bool start_array(std::size_t)
    {
        if (nivel_ == nivelMaximo_) return false;
        if (nivel_ == 0) topo_ = Topo::Lista;
        else if (nivel_ == nivelLinha_) return aninhar();
        ++nivel_;
        return true;
    }
    bool end_object()
    {
        if (nivel_-- == nivelLinha_) nivelLinha_ = -1;
        return true;
    }
    bool end_array()
    {
        --nivel_;
        return true;
    }
    bool key(json::string_t& nome)
    {
        if (nivel_ != nivelLinha_) return true;
        // Rows of one answer name their members in the same order: the name at this place of the
        // last row is compared first, and only another name is looked up.
        const std::size_t lugar = l_.membros.size() - l_.linhas.back();
        if (lugar < ordem_.size() && l_.nomes[static_cast<std::size_t>(ordem_[lugar])] == nome) {
            chave_ = ordem_[lugar];
        } else {
            auto [it, novo] = chaves_.try_emplace(nome, static_cast<int>(l_.nomes.size()));
            if (novo) {
                l_.nomes.push_back(nome);
                linhaDoNome_.push_back(kNenhuma);
                lugarDoNome_.push_back(0);
            }
            chave_ = it->second;
            if (lugar < ordem_.size()) ordem_[lugar] = chave_;
            else if (lugar == ordem_.size()) ordem_.push_back(chave_);
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    enum class Topo { Nenhum, Escalar, Lista, Objeto };

    void abrirLinha(int nivel)
    {
        nivelLinha_ = nivel;
        l_.linhas.push_back(l_.membros.size());
    }
    static constexpr std::size_t kNenhuma = static_cast<std::size_t>(-1);
    bool aninhar()
    {
        aninhou_ = true;
        return false;
    }
    bool valor(json&& v)
    {
        if (nivel_ == 0) {
            topo_ = Topo::Escalar;
        } else if (nivel_ == nivelLinha_) {
            // A name given twice in a row keeps its first place and takes the last value, as in
            // the document.
            const std::size_t linha = l_.linhas.size() - 1, k = static_cast<std::size_t>(chave_);
            if (linhaDoNome_[k] == linha) {
                l_.membros[lugarDoNome_[k]].second = std::move(v);
                return true;
            }
            linhaDoNome_[k] = linha;
            lugarDoNome_[k] = l_.membros.size();
            l_.membros.emplace_back(chave_, std::move(v));
        }
        return true;
    }

    TCorpoLeitura::Lido& l_;
    std::unordered_map<std::string, int> chaves_;
    std::vector<int> ordem_;                 // the names of the last row, by their place in it
    std::vector<std::size_t> linhaDoNome_;   // by name: the last row that gave it a value
    std::vector<std::size_t> lugarDoNome_;   // by name: that value's place in membros
    const int nivelMaximo_;
    int nivel_ = 0;         // containers open
    int nivelLinha_ = -1;   // the level inside the row being read; -1 outside rows
    int chave_ = -1;
    bool aninhou_ = false;
    Topo topo_ = Topo::Nenhum;
};

void carregarLido(const TCorpoLeitura::Lido& l, qv::MemTable& tabela)
{
    tabela.close();
    if (tabela.fieldCount() == 0 && l.dados) {
        std::vector<bool> visto(l.nomes.size(), false);
        for (const auto& [chave, v] : l.membros) {
            if (visto[static_cast<std::size_t>(chave)]) continue;
            visto[static_cast<std::size_t>(chave)] = true;
            const std::string& nome = l.nomes[static_cast<std::size_t>(chave)];
            if (tabela.fieldIndex(nome) < 0) tabela.addField(nome, tipoDoMembro(v));
        }
    }
    if (tabela.fieldCount() == 0) return;
    tabela.open();
    if (!l.dados) return;

    std::vector<int> indices(l.nomes.size());
    for (std::size_t k = 0; k < l.nomes.size(); ++k) indices[k] = tabela.fieldIndex(l.nomes[k]);
    for (std::size_t r = 0; r < l.linhas.size(); ++r) {
        const std::size_t fim = r + 1 < l.linhas.size() ? l.linhas[r + 1] : l.membros.size();
        tabela.append();
        for (std::size_t i = l.linhas[r]; i < fim; ++i) {
            const auto& [chave, v] = l.membros[i];
            const int idx = indices[static_cast<std::size_t>(chave)];
            if (idx < 0) continue;
            try {
                tabela.setValue(idx, valorParaCampo(v, tabela.fieldDef(idx)));
            } catch (const std::exception& e) {
                tabela.cancel();
                throw std::runtime_error("Membro \"" + l.nomes[static_cast<std::size_t>(chave)] + "\": " + e.what());
            }
        }
        tabela.post();
    }
    tabela.first();
}

} // namespace

TCorpoLeitura::TCorpoLeitura(std::string_view corpo) : corpo_(corpo), lido_(std::make_unique<Lido>())
{
    // The limits of the parse within limits: the size first; the nesting as the reader goes (the
    // same depth as counted on the text, for a text that is JSON).
    const qv::JsonLimits limites;
    if (corpo.size() > limites.maxBytes) return;
    LeitorLinhas leitor(*lido_, limites.maxDepth);
    if (json::sax_parse(corpo.data(), corpo.data() + corpo.size(), &leitor)) {
        lido_->temJson = true;
        lido_->dados = leitor.dados();
    } else if (leitor.aninhou()) {
        Lido& l = *lido_;
        l.documento = std::make_unique<json>(qv::parseOrderedJsonOrDiscarded(corpo, limites));
        l.temJson = !l.documento->is_discarded();
    }
}

TCorpoLeitura::~TCorpoLeitura() = default;

bool TCorpoLeitura::TemJson() const { return lido_->temJson; }

TClasseLeitura TCorpoLeitura::Classe() const { return ClassificarLeitura(TemJson() ? corpo_ : std::string_view()); }

void TCorpoLeitura::CarregarEm(qv::MemTable& tabela) const
{
    if (lido_->documento) carregar(*lido_->documento, tabela);
    else carregarLido(*lido_, tabela);
}

void CarregarJsonEmTabela(std::string_view corpo, qv::MemTable& tabela) { TCorpoLeitura(corpo).CarregarEm(tabela); }

std::optional<double> LerNumeroTexto(std::string_view texto)
{
    const std::optional<long double> d = qv::parseNumber(std::string(texto), formatoPonto());
    if (!d || !(std::fabs(*d) <= static_cast<long double>(std::numeric_limits<double>::max()))) return std::nullopt;
    return static_cast<double>(*d);
}

} // namespace qv::resposta
