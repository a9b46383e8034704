/*
 * Turns queue states, operations and offline packages into stored text and back. Enumeration
 * values travel as names through two tables laid out in enumerator order, and an unknown name
 * falls back to value 0 instead of failing. Packages travel as JSON: ParaJson writes a fixed set
 * of members, and DeJson tolerates absent members and other letter case in keys but throws on a
 * wrong type.
 */
#include "uOfflineTipos.h"
#include "json_limits.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "text.h"
#include "uJsonRegistro.h"

namespace {

// Indexed by the numeric value of TOfflineStatus, so the order here must follow the enumeration;
// reading a stored text back uses the same positions.
constexpr const char* kStatus[] = {"Pendente", "Enviando", "Sincronizado", "Erro"};
constexpr const char* kOperacao[] = {"ImportarRegistro", "ImportarNFCe", "ConfirmarNFCe", "EnviarTabela"};

// The search starts at 1 because entry 0 is also the answer for no match. With kStatus, " erro "
// becomes "ERRO" and gives 3, while an unknown word gives 0.
template <std::size_t N> int indiceDe(std::string_view texto, const char* const (&nomes)[N])
{
    const std::string t = qv::toUpperAscii(qv::trim(std::string(texto)));
    for (std::size_t i = 1; i < N; ++i)
        if (t == qv::toUpperAscii(nomes[i])) return static_cast<int>(i);
    return 0;
}

} // namespace

std::string OfflineStatusToStr(TOfflineStatus s)
{
    const int i = static_cast<int>(s);
    return kStatus[i >= 0 && i < 4 ? i : 0];
}

std::string OfflineOperacaoToStr(TOfflineOperacao o)
{
    const int i = static_cast<int>(o);
    return kOperacao[i >= 0 && i < 4 ? i : 0];
}

TOfflineStatus StrToOfflineStatus(std::string_view texto) { return static_cast<TOfflineStatus>(indiceDe(texto, kStatus)); }

TOfflineOperacao StrToOfflineOperacao(std::string_view texto)
{
    return static_cast<TOfflineOperacao>(indiceDe(texto, kOperacao));
}

std::string TOfflineRegistroPackage::ParaJson() const
{
    // ordered_json keeps the members in the order assigned here; the plain json type would sort
    // them by key.
    nlohmann::ordered_json j;
    j["idLocal"] = IdLocal;
    j["refCliente"] = RefCliente;
    j["referenciaLogin"] = ReferenciaLogin;
    j["referenciaLocal"] = ReferenciaLocal;
    j["referenciaServidor"] = ReferenciaServidor;
    j["serie"] = Serie;
    j["numero"] = Numero;
    j["chave"] = Chave;
    j["protocolo"] = Protocolo;
    j["statusFiscal"] = StatusFiscal;
    j["registroCompletoJson"] = RegistroCompletoJson;
    j["xmlNFCe"] = XmlNFCe;
    j["logJson"] = LogJson;
    j["repositorioJson"] = RepositorioJson;
    j["dataEmissao"] = qv::registro::FormatarDataHoraJson(DataEmissao);
    return j.dump();
}

TOfflineRegistroPackage TOfflineRegistroPackage::DeJson(std::string_view texto)
{
    nlohmann::json j = qv::parseJsonOrDiscarded(texto);
    if (j.is_discarded() || !j.is_object()) throw std::runtime_error("Pacote offline invalido: nao e um objeto JSON.");
    // Finds a member ignoring letter case. A null member counts as absent, so both leave the field
    // at its empty or zero default.
    auto membro = [&](const char* nome) -> const nlohmann::json* {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (qv::toLowerAscii(it.key()) == qv::toLowerAscii(nome)) return it->is_null() ? nullptr : &*it;
        return nullptr;
    };
    auto texto_ = [&](const char* nome) -> std::string {
        const nlohmann::json* v = membro(nome);
        if (!v) return {};
        if (!v->is_string()) throw std::runtime_error(std::string("Pacote offline invalido: ") + nome);
        return v->get<std::string>();
    };
    auto inteiro = [&](const char* nome) -> std::int32_t {
        const nlohmann::json* v = membro(nome);
        if (!v) return 0;
        // Only JSON integers pass: 12 is accepted, while 12.0 and "12" throw.
        if (!v->is_number_integer()) throw std::runtime_error(std::string("Pacote offline invalido: ") + nome);
        return v->get<std::int32_t>();
    };
    TOfflineRegistroPackage p;
    p.IdLocal = texto_("idLocal");
    p.RefCliente = inteiro("refCliente");
    p.ReferenciaLogin = inteiro("referenciaLogin");
    p.ReferenciaLocal = inteiro("referenciaLocal");
    p.ReferenciaServidor = inteiro("referenciaServidor");
    p.Serie = texto_("serie");
    p.Numero = inteiro("numero");
    p.Chave = texto_("chave");
    p.Protocolo = texto_("protocolo");
    p.StatusFiscal = texto_("statusFiscal");
    p.RegistroCompletoJson = texto_("registroCompletoJson");
    p.XmlNFCe = texto_("xmlNFCe");
    p.LogJson = texto_("logJson");
    p.RepositorioJson = texto_("repositorioJson");
    const std::string data = texto_("dataEmissao");
    // An absent, null or empty date leaves DataEmissao at 0; a text that does not parse rejects
    // the whole package.
    if (!data.empty()) {
        auto d = qv::fromIso8601(data, true);
        if (!d) throw std::runtime_error("Pacote offline invalido: dataEmissao");
        p.DataEmissao = *d;
    }
    return p;
}
