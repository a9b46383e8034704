// The one list of record members that hold secrets: password digests, passwords, certificate
// contents and passwords, CSC, tokens, API client secrets and keys. Listings, option lists,
// reports, exports and the change log never return them (the log keeps "***" where one was set);
// only a read of the record itself, by a user with the right of its form, carries them to the
// screen that edits them.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "table_info.h"

namespace qv::server {

// Whether the member (letter case ignored) of the table holds a secret.
bool isSecretMember(std::string_view table, std::string_view member);
// Whether the table has any secret member at all.
bool hasSecretMembers(const TableInfo& table);
// Removes the table's secret members from a row object.
void removeSecretMembers(const TableInfo& table, nlohmann::json& row);
// Puts "***" in place of every non-empty secret member of a row object.
void maskSecretMembers(const TableInfo& table, nlohmann::json& row);
// The row text without its secret members (the text itself when it is not an object).
std::string withoutSecretMembers(const TableInfo& table, const std::string& rowJson);

} // namespace qv::server
