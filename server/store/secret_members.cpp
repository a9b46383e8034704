/*
 * Holds the fixed map of secret members per table and strips or masks them in rows. Every check
 * goes through secretsOf, so one new entry in the map changes the test, the removal and the
 * masking together.
 */
#include "secret_members.h"

#include <map>
#include <set>

#include "json_limits.h"
#include "text.h"

namespace qv::server {

namespace {

const std::map<std::string, std::set<std::string>>& secrets()
{
    // Names here must be in lower case: look-ups lower only the asked name, so "IntegracaoDados"
    // and "Valor" match "integracaodados" and "valor".
    static const std::map<std::string, std::set<std::string>> s{
        {"banco", {"clientsecret", "keyuser", "repositorio_crt", "repositorio_key"}},
        {"minhaempresa", {"email_password", "senha_pfx", "repositorio_pfx", "csc", "tokenpagseguro", "codcsrt"}},
        {"integracao", {"token"}},
        {"integracaodados", {"valor"}},
        {"usuario", {"senha"}},
        {"empresa", {"senha"}},
        {"token", {"token", "tokenequipamento"}},
    };
    return s;
}

const std::set<std::string>* secretsOf(std::string_view table)
{
    auto it = secrets().find(qv::toLowerAscii(table));
    return it == secrets().end() ? nullptr : &it->second;
}

} // namespace

bool isSecretMember(std::string_view table, std::string_view member)
{
    const auto* s = secretsOf(table);
    return s && s->count(qv::toLowerAscii(member)) > 0;
}

bool hasSecretMembers(const TableInfo& table)
{
    return secretsOf(table.name) != nullptr;
}

void removeSecretMembers(const TableInfo& table, nlohmann::json& row)
{
    const auto* s = secretsOf(table.name);
    if (!s || !row.is_object()) return;
    // erase already returns the next member, so the iterator advances only past a kept one.
    for (auto it = row.begin(); it != row.end();) {
        if (s->count(qv::toLowerAscii(it.key())))
            it = row.erase(it);
        else
            ++it;
    }
}

void maskSecretMembers(const TableInfo& table, nlohmann::json& row)
{
    const auto* s = secretsOf(table.name);
    if (!s || !row.is_object()) return;
    // Null and empty strings stay, so an unset secret still differs from a set one; a number, even
    // 0, is masked.
    for (auto it = row.begin(); it != row.end(); ++it)
        if (s->count(qv::toLowerAscii(it.key())) && !it->is_null() && !(it->is_string() && it->get<std::string>().empty()))
            *it = "***";
}

std::string withoutSecretMembers(const TableInfo& table, const std::string& rowJson)
{
    // Without secrets the text returns unparsed, byte for byte.
    if (!secretsOf(table.name)) return rowJson;
    nlohmann::json row = qv::parseJsonOrDiscarded(rowJson);
    if (!row.is_object()) return rowJson;
    removeSecretMembers(table, row);
    return row.dump();
}

} // namespace qv::server
