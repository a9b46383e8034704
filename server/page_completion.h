// Completing a page of stored rows before it is answered: members the rows do not store (the
// names of what they point to, a flag of their account) set in each row.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv::server {

// What a page completer reads of each row and what it sets in it: top-level members, by the
// names the stored rows give them. A completer that says so is given, for a row in the store's
// plain form, an object holding those members only (those the row has); it must read nothing
// else of the row.
struct PageMembers {
    std::vector<std::string> reads;
    std::vector<std::string> sets;
};

// Each stored row text of `rows` that is a JSON object, completed by `complete` (given the page
// at once) and answered as text again; a text that is no JSON object is left as it is.
// Without `members`, each row is built as a document and written out again. With them, a row
// whose text names each of those members once and as written, each holding a single value, is
// given to the completer as an object of those members, and what the completer changed is written
// into its text, the rest of the text kept as stored; any other row (or a change that is no value
// set in place of another, or besides the others) goes through its document.
void completeRowTexts(std::vector<std::string>& rows, const std::optional<PageMembers>& members,
                      const std::function<void(std::vector<nlohmann::json>&)>& complete);

} // namespace qv::server
