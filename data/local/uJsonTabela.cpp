#include "uJsonTabela.h"
#include "json_limits.h"

#include <cmath>
#include <stdexcept>

#include "base64.h"
#include "uEspelhoLocal.h"
#include "uRespostaServidor.h"

namespace {

qv::Value converter(const nlohmann::json& v, qv::FieldType tipo, const std::string& campo)
{
    if (v.is_null()) return {};
    auto numero = [&]() -> double {
        if (v.is_number()) return v.get<double>();
        if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
        if (v.is_string()) {
            const std::string s = v.get<std::string>();
            if (s.empty()) return 0;
            auto d = qv::resposta::LerNumeroTexto(s);
            if (!d) throw std::invalid_argument("valor não numérico em " + campo + ": " + s);
            return *d;
        }
        throw std::invalid_argument("valor não numérico em " + campo);
    };
    switch (tipo) {
    case qv::FieldType::Integer:
        if (v.is_number_integer()) return qv::Value::integer(v.get<std::int64_t>());
        return qv::Value::integer(static_cast<std::int64_t>(std::llround(numero())));
    case qv::FieldType::Money: return qv::Value::money(Currency::fromDouble(numero()));
    case qv::FieldType::Double: return qv::Value::number(numero());
    case qv::FieldType::Boolean:
        if (v.is_string()) {
            std::string s = v.get<std::string>();
            return qv::Value::boolean(s == "true" || s == "True" || s == "TRUE" || s == "S" || s == "1");
        }
        return qv::Value::boolean(numero() != 0);
    case qv::FieldType::DateTime: {
        if (v.is_number()) return qv::Value::dateTime(v.get<double>());
        if (!v.is_string()) throw std::invalid_argument("data inválida em " + campo);
        std::string s = v.get<std::string>();
        if (s.empty()) return {};
        auto m = LerMomento(s);
        if (!m) throw std::invalid_argument("data inválida em " + campo + ": " + s);
        return qv::Value::dateTime(*m);
    }
    case qv::FieldType::Blob: {
        if (v.is_array()) {
            std::string bytes;
            for (const auto& b : v) bytes.push_back(static_cast<char>(b.get<int>()));
            return qv::Value::bytes(bytes);
        }
        if (!v.is_string()) throw std::invalid_argument("conteúdo binário inválido em " + campo);
        std::string s = v.get<std::string>();
        auto bytes = qv::tryBase64Decode(s);
        if (!bytes) throw std::invalid_argument("Base64 inválido em " + campo);
        if (bytes->empty()) return {};
        return qv::Value::bytes(*bytes);
    }
    default:
        return qv::Value::text(v.is_string() ? v.get<std::string>() : v.dump());
    }
}

} // namespace

void PreencherTabelaJson(qv::MemTable& tabela, const nlohmann::json& resposta)
{
    tabela.close();
    std::vector<const nlohmann::json*> objetos;
    if (resposta.is_array()) {
        for (const auto& o : resposta)
            if (o.is_object()) objetos.push_back(&o);
    } else if (resposta.is_object()) {
        objetos.push_back(&resposta);
    }
    if (tabela.fieldCount() == 0) {
        for (const auto* o : objetos)
            for (auto it = o->begin(); it != o->end(); ++it)
                if (tabela.fieldIndex(it.key()) < 0) tabela.addField(it.key(), qv::FieldType::Text);
        if (tabela.fieldCount() == 0) return;
    }
    tabela.open();
    for (const auto* o : objetos) {
        tabela.append();
        for (auto it = o->begin(); it != o->end(); ++it) {
            int f = tabela.fieldIndex(it.key());
            if (f < 0) continue;
            tabela.setValue(f, converter(it.value(), tabela.fieldDef(f).type, it.key()));
        }
        tabela.post();
    }
    tabela.first();
}

void CarregarJsonArray(qv::MemTable& tabela, const std::string& texto)
{
    if (texto.empty()) return;
    nlohmann::json j = qv::parseJsonOrDiscarded(texto);
    if (j.is_discarded() || !j.is_array()) throw std::invalid_argument("O texto não é um array JSON");
    PreencherTabelaJson(tabela, j);
}
