/*
 * Builds the table catalogue from the compiled dictionary arrays and answers look-ups by name, id
 * and field. The first look-up builds it; after that it is only read, so the pointers handed out
 * stay valid while the program runs normally. The look-ups return nullptr for an unknown name,
 * while dictionaryTable and dictionaryMember throw. The ASCII and decimal helpers stand on their
 * own.
 */
#include "table_info.h"

#include <charconv>
#include <map>
#include <memory>

#include "uTabelasDicionario.h"

namespace qv::server {

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Only A to Z are folded, so accented letters in UTF-8 must match byte for byte.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<double> parseDecimal(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    // from_chars takes no "+", so one is skipped here. It is left in place before a "-", so "+-5"
    // fails instead of being read as -5.
    if (i < text.size() && text[i] == '+' && (i + 1 == text.size() || text[i + 1] != '-'))
        ++i;
    const char* begin = text.data() + i;
    const char* end = text.data() + text.size();
    double value = 0;
    auto r = std::from_chars(begin, end, value);
    // The whole rest must be consumed: "12,5" stops at the comma with value 12 and gives nothing.
    if (r.ec != std::errc() || r.ptr != end || begin == end)
        return std::nullopt;
    return value;
}

const FieldInfo* TableInfo::field(std::string_view wanted) const
{
    // A TableInfo built without the index falls through to the linear search below, which gives
    // the same first match.
    if (!byLowerName.empty()) {
        // The lower-case key is made in a buffer of the calling thread: no allocation per look-up.
        thread_local std::string lower;
        lower.assign(wanted);
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        auto it = byLowerName.find(lower);
        return it == byLowerName.end() ? nullptr : it->second;
    }
    for (const FieldInfo& f : fields)
        if (equalsIgnoreCase(f.member, wanted) || equalsIgnoreCase(f.column, wanted))
            return &f;
    return nullptr;
}

const FieldInfo* TableInfo::firstDateTime() const
{
    for (const FieldInfo& f : fields)
        if (f.isDateTime())
            return &f;
    return nullptr;
}

namespace {

// `tables` owns the entries and both maps only point to them; unique_ptr keeps each address fixed
// while the vector grows.
struct Catalogue {
    std::vector<std::unique_ptr<TableInfo>> tables;
    std::map<std::string, const TableInfo*> byName;   // lower-case name
    std::map<std::int32_t, const TableInfo*> byId;
};

const Catalogue& catalogue()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const Catalogue built = [] {
        Catalogue c;
        const auto* rows = dicionario::Tabelas();
        const auto* fields = dicionario::Campos();
        for (std::size_t i = 0; i < dicionario::QuantidadeTabelas(); ++i) {
            auto table = std::make_unique<TableInfo>();
            table->id = rows[i].id;
            table->name = rows[i].nome;
            for (std::size_t k = 0; k < rows[i].quantidadeCampos; ++k) {
                const auto& f = fields[rows[i].primeiroCampo + k];
                std::string type = f.tipo;
                if (type == "CheckItem" || type == "ImagemAuxiliar")
                    continue;
                // An empty property name falls back to the column name. Only the first letter is
                // lowered: "UsuarioCriador_ref" becomes "usuarioCriador_ref".
                std::string property = *f.propriedade ? f.propriedade : f.campo;
                if (property.empty())
                    continue;
                if (property[0] >= 'A' && property[0] <= 'Z')
                    property[0] = static_cast<char>(property[0] - 'A' + 'a');
                table->fields.push_back(FieldInfo{f.campo, property, type});
            }
            // The first field of a name wins, as the dictionary-order search did.
            for (const FieldInfo& f : table->fields) {
                // These pointers lead into `fields`, so the index is filled only after the last
                // push_back, which could move the elements. emplace keeps an existing key, so an
                // earlier field's column name beats a later field's member name.
                table->byLowerName.emplace(qv::toLowerAscii(f.member), &f);
                table->byLowerName.emplace(qv::toLowerAscii(f.column), &f);
            }
            c.byId.emplace(table->id, table.get());
            c.tables.push_back(std::move(table));
        }
        // The lowest id wins for a name that two tables share.
        for (const auto& [id, table] : c.byId)
            c.byName.emplace(qv::toLowerAscii(table->name), table);
        // Resource names the clients use for tables named otherwise in the dictionary.
        static const std::pair<const char*, std::int32_t> aliases[] = {
            {"produtofornecedor", 151}, {"produtoimagens", 45}, {"produtoserie", 61},
            {"cliente", 7},             {"endereco", 8},        {"veiculo", 25},
            {"transportadoraveiculo", 25}, {"cfopsmn", 4},    {"tributacaoibsestado", 160},
            {"tributacaoibsmunicipio", 161}, {"desmembramentoitem", 35}, {"receitaitem", 37}};
        // Aliases come last and emplace never replaces, so a real table name wins over an equal
        // alias; an alias whose id is absent is skipped.
        for (const auto& [alias, id] : aliases)
            if (auto it = c.byId.find(id); it != c.byId.end())
                c.byName.emplace(alias, it->second);
        return c;
    }();
    return built;
}

} // namespace

const TableInfo* findTable(std::string_view name)
{
    const auto& c = catalogue();
    auto it = c.byName.find(qv::toLowerAscii(name));
    return it == c.byName.end() ? nullptr : it->second;
}

const TableInfo* findTableById(std::int32_t id)
{
    const auto& c = catalogue();
    auto it = c.byId.find(id);
    return it == c.byId.end() ? nullptr : it->second;
}

std::vector<const TableInfo*> allTables()
{
    std::vector<const TableInfo*> out;
    // byId is an ordered map, so the tables come out by ascending id.
    for (const auto& [id, table] : catalogue().byId)
        out.push_back(table);
    return out;
}

const TableInfo& dictionaryTable(std::string_view name)
{
    const TableInfo* t = findTable(name);
    if (!t) throw std::logic_error("tabela ausente do dicionario: " + std::string(name));
    return *t;
}

// The reference points into the table's own field, so it lives only as long as that table.
const std::string& dictionaryMember(const TableInfo& table, std::string_view field)
{
    const FieldInfo* f = table.field(field);
    if (!f) throw std::logic_error("campo ausente do dicionario: " + table.name + "." + std::string(field));
    return f->member;
}

} // namespace qv::server
