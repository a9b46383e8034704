/*
 * Reads answers whose shape is not fixed: a JSON object, a list, a bare value or plain text. Each
 * public function parses the answer by itself and shares no state with the others. A text that is
 * not JSON gives a discarded value instead of an exception, and membro finds nothing in it, so the
 * functions fall back to the raw text, an empty result or unchanged outputs.
 */
#include "uRespostaFechamentoCaixa.h"

#include <functional>

#include "json_limits.h"
#include "text.h"

namespace qv::fechamento {

// A member's value read as text (numbers as written, null as empty).
std::string comoTexto(const nlohmann::json& v)
{
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return {};
    return v.dump();
}

// The whole text as a decimal integer (blanks around allowed), 0 otherwise.
std::int64_t inteiro(const std::string& s)
{
    const std::string t = qv::trim(s);
    // The limit of 11 characters fits "-2147483648" and keeps std::stoll far from overflow.
    if (t.empty() || t.size() > 11) return 0;
    std::size_t i = t[0] == '-' ? 1 : 0;
    if (i == t.size()) return 0;
    for (std::size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return 0;
    return std::stoll(t);
}

const nlohmann::json* membro(const nlohmann::json& o, const char* nome)
{
    // Lets callers pass a discarded or non-object value without testing it first.
    if (!o.is_object()) return nullptr;
    auto it = o.find(nome);
    return it == o.end() ? nullptr : &*it;
}

std::string ErroServidor(const std::string& resposta)
{
    std::string texto = qv::trim(resposta);
    const nlohmann::json j = qv::parseJsonOrDiscarded(texto);
    if (const nlohmann::json* e = membro(j, "erro")) {
        const std::string valor = qv::trim(comoTexto(*e));
        // A blank "erro" says nothing, so the whole answer is kept as the message.
        if (!valor.empty()) texto = valor;
    }
    return texto.empty() ? std::string("Erro sem detalhes ao sincronizar fechamento de caixa.") : texto;
}

std::string ReferenciaServidor(const std::string& resposta)
{
    auto leFalso = [](const nlohmann::json& v) {
        const std::string t = qv::toLowerAscii(qv::trim(comoTexto(v)));
        return t == "false" || t == "0";
    };
    std::function<std::string(const nlohmann::json&)> buscar = [&](const nlohmann::json& v) -> std::string {
        if (v.is_object()) {
            // All members are checked for an error before the search starts, so an "id" beside
            // "success": false is never returned.
            for (auto it = v.begin(); it != v.end(); ++it) {
                const std::string k = qv::toLowerAscii(it.key());
                if ((k == "success" || k == "sucesso") && qv::toLowerAscii(qv::trim(comoTexto(*it))) == "false") return {};
                // Only a non-blank text or a non-empty list counts as an error here; null, false
                // and "0" do not.
                if ((k == "error" || k == "erro" || k == "errors") && !it->is_null() && !leFalso(*it) &&
                    ((it->is_string() && !qv::trim(it->get<std::string>()).empty()) || (it->is_array() && !it->empty())))
                    return {};
            }
            // Members that can hold the reference are tried before those that wrap another object.
            // The bars around both texts force whole names: "|i|" is not found in "|id|".
            for (const char* nomes : {"referencia|referenciaservidor|fechamentoservidorref|id", "data|lista|fechamento"})
                for (auto it = v.begin(); it != v.end(); ++it) {
                    const std::string k = qv::toLowerAscii(it.key());
                    std::string lista(1, '|'), chave(1, '|');
                    lista.append(nomes).push_back('|');
                    chave.append(k).push_back('|');
                    if (lista.find(chave) == std::string::npos) continue;
                    if (std::string r = buscar(*it); !r.empty()) return r;
                }
            return {};
        }
        if (v.is_array()) {
            for (const nlohmann::json& e : v)
                if (std::string r = buscar(e); !r.empty()) return r;
            return {};
        }
        // A bare value is judged by itself, so the answer 15 gives "15", and 0 or a word gives
        // empty.
        const std::string t = qv::trim(comoTexto(v));
        if (inteiro(t) > 0) return t;
        static const std::string hex = "0123456789abcdefABCDEF";
        bool uuid = t.size() == 36;
        for (std::size_t i = 0; uuid && i < t.size(); ++i)
            uuid = (i == 8 || i == 13 || i == 18 || i == 23) ? t[i] == '-' : hex.find(t[i]) != std::string::npos;
        return uuid ? t : std::string();
    };
    const nlohmann::json j = qv::parseJsonOrDiscarded(resposta);
    return j.is_discarded() ? std::string() : buscar(j);
}

bool RespostaRecusada(int status, const std::string& resposta, bool servidorNode)
{
    // A failure is a status outside 2xx or an answer object naming an error; the word inside a
    // text (a description, an observation) is no failure.
    bool recusou = status < 200 || status > 299;
    const nlohmann::json j = qv::parseJsonOrDiscarded(resposta);
    if (const nlohmann::json* e = membro(j, "erro"))
        if (!e->is_null() && !qv::trim(comoTexto(*e)).empty() && comoTexto(*e) != "false") recusou = true;
    if (servidorNode) {
        const std::string t = qv::toLowerAscii(qv::trim(resposta));
        // The second comparison skips one leading character, so a quoted JSON text such as "Erro
        // ao gravar" is caught too.
        if (t.compare(0, 4, "erro") == 0 || (t.size() > 1 && t.compare(1, 4, "erro") == 0)) recusou = true;
    }
    return recusou;
}

void LerAceite(const std::string& resposta, bool servidorNode, std::int64_t& referencia, std::string& mensagem)
{
    const nlohmann::json j = qv::parseJsonOrDiscarded(resposta);
    // Without an object both outputs keep the caller's values.
    if (!j.is_object()) return;
    if (!servidorNode)
        if (const nlohmann::json* r = membro(j, "referencia")) referencia = inteiro(comoTexto(*r));
    if (const nlohmann::json* m = membro(j, "mensagem")) mensagem = comoTexto(*m);
}

} // namespace qv::fechamento
