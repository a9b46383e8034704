#include "uJsonTabela.h"
#include "json_limits.h"

#include <cmath>
#include <stdexcept>
#include <map>
#include <unordered_map>
#include <vector>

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

namespace {

// The rows of an array of flat objects, filled into a table with its fields as the parser reads
// them. A member is converted as PreencherTabelaJson converts it; a field reached by several
// names of a row takes the value of the last name in the document's order of names (the greatest
// name; a name given twice, its last value), as the document's refill leaves it. Anything else
// (an object alone, a nested value, an element that is an array) stops the reader: the caller
// then refills from the document.
class TLeitorLinhasPlanas {
public:
    explicit TLeitorLinhasPlanas(qv::MemTable& t) : t_(t), valores_(static_cast<std::size_t>(t.fieldCount())),
                                                     nomes_(static_cast<std::size_t>(t.fieldCount()), nullptr) {}

    bool outraForma() const { return outraForma_; }
    bool lista() const { return lista_; }
    bool vazia() const { return elementos_ == 0; }
    std::exception_ptr erro() const { return erro_; }

    bool null() { return valor([](qv::FieldType, const std::string&) { return qv::Value(); }); }
    bool boolean(bool v) { return valorJson(nlohmann::json(v)); }
    bool number_integer(nlohmann::json::number_integer_t v) { return valorJson(nlohmann::json(v)); }
    bool number_unsigned(nlohmann::json::number_unsigned_t v) { return valorJson(nlohmann::json(v)); }
    bool number_float(nlohmann::json::number_float_t v, const nlohmann::json::string_t&) { return valorJson(nlohmann::json(v)); }
    bool string(nlohmann::json::string_t& v)
    {
        // A text into a text field is taken as it stands, without a document value between.
        return valor([&v](qv::FieldType tipo, const std::string& campo) {
            if (tipo == qv::FieldType::Text || tipo == qv::FieldType::Memo) return qv::Value::text(v);
            return converter(nlohmann::json(std::move(v)), tipo, campo);
        });
    }
    bool binary(nlohmann::json::binary_t&) { return parar(); }

    bool start_object(std::size_t)
    {
        if (nivel_ != 1) return parar();
        ++elementos_;
        nivel_ = 2;
        return true;
    }
    bool end_object()
    {
        nivel_ = 1;
        if (!erro_ && !errosLinha_.empty()) erro_ = errosLinha_.begin()->second;
        errosLinha_.clear();
        if (erro_) {
            for (const int f : tocados_) nomes_[static_cast<std::size_t>(f)] = nullptr;
            tocados_.clear();
            return true;
        }
        try {
            t_.append();
            for (const int f : tocados_) {
                t_.setValue(f, std::move(valores_[static_cast<std::size_t>(f)]));
                nomes_[static_cast<std::size_t>(f)] = nullptr;
            }
            t_.post();
        } catch (...) {
            erro_ = std::current_exception();
        }
        tocados_.clear();
        return true;
    }
    bool start_array(std::size_t)
    {
        if (nivel_ != 0) return parar();
        lista_ = true;
        t_.close();
        t_.open();
        nivel_ = 1;
        return true;
    }
    bool end_array()
    {
        nivel_ = 0;
        return true;
    }
    bool key(nlohmann::json::string_t& nome)
    {
        auto it = indices_.find(nome);
        if (it == indices_.end()) it = indices_.emplace(nome, t_.fieldIndex(nome)).first;
        chave_ = &*it;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    bool parar()
    {
        outraForma_ = true;
        return false;
    }
    bool valorJson(const nlohmann::json& v)
    {
        return valor([&v](qv::FieldType tipo, const std::string& campo) { return converter(v, tipo, campo); });
    }
    // `converterMembro` (field type, member name) gives the member's value, converted only when a
    // field takes it.
    template <class Conversao>
    bool valor(Conversao&& converterMembro)
    {
        if (nivel_ == 0) return parar();   // a value alone: the document decides
        if (nivel_ == 1) {                 // an element that is no object: skipped, as the refill skips it
            ++elementos_;
            return true;
        }
        const int f = chave_->second;
        if (f < 0 || erro_) return true;
        const std::size_t i = static_cast<std::size_t>(f);
        try {
            qv::Value convertido = converterMembro(t_.fieldDef(f).type, chave_->first);
            errosLinha_.erase(chave_->first);   // a name given again: its last value counts
            if (!nomes_[i]) {
                tocados_.push_back(f);
            } else if (chave_->first < *nomes_[i]) {
                return true;   // an earlier name in the document's order: its value is overwritten there
            }
            valores_[i] = std::move(convertido);
            nomes_[i] = &chave_->first;
        } catch (...) {
            errosLinha_[chave_->first] = std::current_exception();
        }
        return true;
    }

    qv::MemTable& t_;
    std::unordered_map<std::string, int> indices_;   // member name -> field (-1: none)
    const std::pair<const std::string, int>* chave_ = nullptr;
    std::vector<qv::Value> valores_;                 // the row's value of each field
    std::vector<const std::string*> nomes_;          // the name that gave it (null: none yet)
    std::vector<int> tocados_;                       // the fields the row gave, in order
    std::exception_ptr erro_;
    // The row's members whose value does not fit their field, by name: the row's error is that
    // of the first name in the document's order, the one its refill meets first.
    std::map<std::string, std::exception_ptr> errosLinha_;
    int nivel_ = 0;
    std::size_t elementos_ = 0;
    bool lista_ = false;
    bool outraForma_ = false;
};

} // namespace

TRespostaJsonLida LerRespostaJsonEmTabela(qv::MemTable& tabela, std::string_view texto)
{
    TRespostaJsonLida r;
    const qv::JsonLimits limites;
    if (tabela.fieldCount() > 0 && texto.size() <= limites.maxBytes) {
        TLeitorLinhasPlanas leitor(tabela);
        const bool lido = nlohmann::json::sax_parse(texto.begin(), texto.end(), &leitor);
        if (lido || !leitor.outraForma()) {
            r.temJson = lido;
            r.lista = lido && leitor.lista();
            r.listaVazia = r.lista && leitor.vazia();
            r.erro = leitor.erro();
            if (r.lista && !r.erro) tabela.first();
            return r;
        }
    }
    const nlohmann::json j = qv::parseJsonOrDiscarded(texto);
    r.temJson = !j.is_discarded();
    r.lista = r.temJson && j.is_array();
    r.objeto = r.temJson && j.is_object();
    r.listaVazia = r.lista && j.empty();
    if (r.temJson) {
        try {
            PreencherTabelaJson(tabela, j);
        } catch (...) {
            r.erro = std::current_exception();
        }
    }
    return r;
}
