#include "page_completion.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "json_limits.h"
#include "json_member.h"

namespace qv::server {

namespace {

using Json = nlohmann::json;

// Each row built as its document, completed, and written out again.
void completeDocuments(std::vector<std::string>& rows, const std::function<void(std::vector<Json>&)>& complete)
{
    std::vector<Json> page;
    std::vector<std::size_t> at;   // the row of rows each object came from
    page.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Json row = qv::parseJsonOrDiscarded(rows[i]);
        if (!row.is_object())
            continue;
        page.push_back(std::move(row));
        at.push_back(i);
    }
    complete(page);
    for (std::size_t k = 0; k < page.size(); ++k)
        rows[at[k]] = page[k].dump();
}

} // namespace

void completeRowTexts(std::vector<std::string>& rows, const std::optional<PageMembers>& members,
                      const std::function<void(std::vector<Json>&)>& complete)
{
    if (!members) {
        completeDocuments(rows, complete);
        return;
    }
    std::vector<std::string> names = members->reads;
    names.insert(names.end(), members->sets.begin(), members->sets.end());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    const auto slotOf = [&names](const std::string& name) -> std::optional<std::size_t> {
        auto it = std::lower_bound(names.begin(), names.end(), name);
        if (it == names.end() || *it != name)
            return std::nullopt;
        return static_cast<std::size_t>(it - names.begin());
    };

    // Per object of the page: the row it came from, and for a plain row its text's reading and
    // the members it was given (to tell what the completers changed).
    struct Entry {
        std::size_t row;
        std::optional<RowText> text;
        Json given;
    };
    std::vector<Entry> entries;
    std::vector<Json> page;
    entries.reserve(rows.size());
    page.reserve(rows.size());
    const RowText reader(names);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        RowText text = reader;
        if (text.read(rows[i]) && text.plain()) {
            Json given = Json::object();
            bool single = true;   // a member holding an object or a list reads as an empty list
            for (std::size_t s = 0; s < names.size() && single; ++s)
                if (const Json* v = text.get(s)) {
                    single = !v->is_structured();
                    given[names[s]] = *v;
                }
            if (single) {
                page.push_back(given);
                entries.push_back({i, std::move(text), std::move(given)});
                continue;
            }
        }
        Json row = qv::parseJsonOrDiscarded(rows[i]);
        if (!row.is_object())
            continue;
        page.push_back(std::move(row));
        entries.push_back({i, std::nullopt, Json()});
    }
    complete(page);
    for (std::size_t k = 0; k < page.size(); ++k) {
        Entry& e = entries[k];
        const Json& now = page[k];
        if (!e.text) {
            rows[e.row] = now.dump();
            continue;
        }
        if (now == e.given)
            continue;   // nothing set: the stored text as it is
        std::vector<std::pair<std::size_t, std::string>> set;
        bool inPlace = now.is_object();
        for (auto it = e.given.begin(); inPlace && it != e.given.end(); ++it)
            inPlace = now.contains(it.key());
        for (auto it = now.begin(); inPlace && it != now.end(); ++it) {
            const std::optional<std::size_t> slot = slotOf(it.key());
            if (!slot) {
                inPlace = false;
                break;
            }
            if (auto was = e.given.find(it.key()); was == e.given.end() || *was != *it)
                set.emplace_back(*slot, it->dump());
        }
        if (inPlace)
            if (std::optional<std::string> text = e.text->with(set)) {
                rows[e.row] = std::move(*text);
                continue;
            }
        // Through the row's document: what was taken away, and every member given.
        Json row = qv::parseJsonOrDiscarded(rows[e.row]);
        if (now.is_object()) {
            for (auto it = e.given.begin(); it != e.given.end(); ++it)
                if (!now.contains(it.key()))
                    row.erase(it.key());
            for (auto it = now.begin(); it != now.end(); ++it)
                row[it.key()] = *it;
        } else {
            row = now;
        }
        rows[e.row] = row.dump();
    }
}

} // namespace qv::server
