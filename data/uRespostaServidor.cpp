#include "uRespostaServidor.h"
#include "json_limits.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "currency.h"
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

double numeroTexto(const std::string& s)
{
    auto d = LerNumeroTexto(s);
    if (!d) throw std::invalid_argument("'" + s + "' não é um número");
    return *d;
}

std::int32_t inteiroDe(const json& v)
{
    if (v.is_number_integer()) return static_cast<std::int32_t>(v.get<std::int64_t>());
    if (v.is_number()) {
        double d = v.get<double>();
        return d == std::floor(d) ? static_cast<std::int32_t>(d) : 0;
    }
    if (v.is_string()) return TFuncoesAdicionais::STR_INT(v.get<std::string>());
    return 0;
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
    case FieldType::Integer:
        if (v.is_number_integer()) return Value::integer(v.get<std::int64_t>());
        if (v.is_number()) return Value::integer(static_cast<std::int64_t>(v.get<double>()));
        if (v.is_boolean()) return Value::integer(v.get<bool>() ? 1 : 0);
        if (v.is_string()) {
            const std::string& s = v.get_ref<const std::string&>();
            if (aparar(s).empty()) return Value();
            std::size_t pos = 0;
            long long n = std::stoll(s, &pos);
            if (pos != s.size()) throw std::invalid_argument("'" + s + "' não é um número inteiro");
            return Value::integer(n);
        }
        break;
    case FieldType::Money:
        if (v.is_number()) return Value::money(Currency::fromDouble(v.get<double>()));
        if (v.is_string()) return Value::money(Currency::fromDouble(numeroTexto(v.get_ref<const std::string&>())));
        break;
    case FieldType::Double:
        if (v.is_number()) return Value::number(v.get<double>());
        if (v.is_string()) return Value::number(numeroTexto(v.get_ref<const std::string&>()));
        break;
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

std::int32_t ChaveInclusao(std::string_view T)
{
    json j = qv::parseOrderedJsonOrDiscarded(T);
    if (j.is_discarded()) return NumeroEntreDoisPontosEChave(T);
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (igualSemCaixa(it.key(), "referencia") || igualSemCaixa(it.key(), "id")) return inteiroDe(it.value());
        if (j.size() == 1) return inteiroDe(j.begin().value());
        for (auto it = j.begin(); it != j.end(); ++it)
            if (inteiroValido(it.value())) return inteiroDe(it.value());
        return 0;
    }
    if (j.is_number()) return inteiroDe(j);
    if (j.is_string()) return NumeroEntreDoisPontosEChave(j.get_ref<const std::string&>());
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

void CarregarJsonEmTabela(std::string_view corpo, qv::MemTable& tabela)
{
    CarregarDocumentoEmTabela(qv::parseOrderedJsonOrDiscarded(corpo), tabela);
}

void CarregarDocumentoEmTabela(const json& j, qv::MemTable& tabela)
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

std::optional<double> LerNumeroTexto(std::string_view texto)
{
    std::string_view t = aparar(texto);
    if (!t.empty() && t.front() == '+' && (t.size() == 1 || t[1] != '-')) t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    double v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

} // namespace qv::resposta
