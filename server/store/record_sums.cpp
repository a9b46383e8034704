#include "record_sums.h"

#include <string>

#include "json_member.h"
#include "json_text.h"
#include "record_store.h"

namespace qv::server {

namespace {

// The summed members, in the row's stored form (the dictionary's members of "registro").
const char* const kKindPath = "'$.tipoRegistro'";
const char* const kValuePath = "'$.valor'";
const char* const kTotalPath = "'$.valorTotal'";

// The limit in cents.
constexpr std::int64_t kLimitCents = static_cast<std::int64_t>(kMaxRecordAmount) * 100;

// The kind a row is summed under (no kind: "C", as the pages read it), of the row `r`.
std::string kindSql(const std::string& r)
{
    const std::string kind = "json_extract(" + r + ".data, " + kKindPath + ")";
    return "(CASE WHEN trim(coalesce(" + kind + ", '')) = '' THEN 'C' ELSE upper(trim(" + kind + ")) END)";
}

// A member of the row `r` in whole cents, in absolute value (as a real first: the absolute value
// of the lowest whole number would not fit); a text or nothing counts as what SQLite reads of it.
std::string centsSql(const std::string& r, const char* path)
{
    return "CAST(round(abs(coalesce(json_extract(" + r + ".data, " + path + "), 0) * 1.0) * 100) AS INTEGER)";
}

std::string addSql(const std::string& r, const char* sign)
{
    return "UPDATE record_sums SET valor = valor " + std::string(sign) + " " + centsSql(r, kValuePath) +
           ", valor_total = valor_total " + sign + " " + centsSql(r, kTotalPath) + " WHERE company = " + r +
           ".company AND kind = " + kindSql(r);
}

std::string ensureSql(const std::string& r)
{
    return "INSERT OR IGNORE INTO record_sums (company, kind) VALUES (" + r + ".company, " + kindSql(r) + ")";
}

struct Sums {
    std::string kind;
    std::int64_t value = 0, total = 0;
};

} // namespace

void installRecordSums(SqliteDatabase& db)
{
    const TableInfo* records = findTable("registro");
    if (!records) return;
    const std::string id = std::to_string(records->id);
    db.transaction([&] {
        const bool made = !db.tableExists("record_sums");
        db.execute("CREATE TABLE IF NOT EXISTS record_sums (company INTEGER NOT NULL, kind TEXT NOT NULL,"
                   " valor INTEGER NOT NULL DEFAULT 0, valor_total INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (company, kind))");
        const std::string insert = "CREATE TRIGGER IF NOT EXISTS record_sums_insert AFTER INSERT ON records WHEN NEW.table_id = " +
                                   id + " AND NEW.deleted = 0 BEGIN " + ensureSql("NEW") + "; " + addSql("NEW", "+") + "; END";
        const std::string update = "CREATE TRIGGER IF NOT EXISTS record_sums_update AFTER UPDATE OF data, deleted ON records"
                                   " WHEN NEW.table_id = " + id + " BEGIN " + addSql("OLD", "-") + " AND OLD.deleted = 0; " +
                                   ensureSql("NEW") + "; " + addSql("NEW", "+") + " AND NEW.deleted = 0; END";
        const std::string remove = "CREATE TRIGGER IF NOT EXISTS record_sums_delete AFTER DELETE ON records WHEN OLD.table_id = " +
                                   id + " AND OLD.deleted = 0 BEGIN " + addSql("OLD", "-") + "; END";
        db.execute(insert.c_str());
        db.execute(update.c_str());
        db.execute(remove.c_str());
        if (made) {
            // The records stored before the sums were kept.
            const std::string fill = "INSERT INTO record_sums (company, kind, valor, valor_total) SELECT r.company, " +
                                     kindSql("r") + ", total(" + centsSql("r", kValuePath) + "), total(" +
                                     centsSql("r", kTotalPath) + ") FROM records r WHERE r.table_id = " + id +
                                     " AND r.deleted = 0 GROUP BY r.company, " + kindSql("r");
            db.execute(fill.c_str());
        }
    });
}

void checkRecordSums(SqliteDatabase& db, std::int32_t company, const TableInfo& table, const nlohmann::json& row,
                     const nlohmann::json* stored)
{
    if (!equalsIgnoreCase(table.name, "registro") || !row.is_object()) return;
    const bool touches = memberNoCase(row, "valor") || memberNoCase(row, "valorTotal") || memberNoCase(row, "tipoRegistro");
    if (stored && !touches) return;
    // The row as it will be stored, summed by the same expressions the triggers sum with.
    nlohmann::json after = stored ? *stored : nlohmann::json::object();
    for (auto it = row.begin(); it != row.end(); ++it) after[it.key()] = it.value();
    const auto sumsOf = [&](const std::string& text) {
        auto st = db.prepare("SELECT " + kindSql("r") + ", " + centsSql("r", kValuePath) + ", " + centsSql("r", kTotalPath) +
                             " FROM (SELECT ? AS data) r");
        st.bind(1, text);
        Sums s;
        if (st.step()) {
            s.kind = st.columnText(0);
            s.value = st.columnInt64(1);
            s.total = st.columnInt64(2);
        }
        return s;
    };
    const Sums next = sumsOf(qv::jsonText(after));
    Sums before;
    if (stored) before = sumsOf(qv::jsonText(*stored));
    std::int64_t value = 0, total = 0;
    {
        auto st = db.prepare("SELECT CAST(valor AS INTEGER), CAST(valor_total AS INTEGER) FROM record_sums WHERE company = ? AND kind = ?");
        st.bindAll(company, next.kind);
        if (st.step()) {
            value = st.columnInt64(0);
            total = st.columnInt64(1);
        }
    }
    const bool sameKind = stored && before.kind == next.kind;
    const auto passes = [&](std::int64_t sum, std::int64_t old, std::int64_t now) {
        const __int128 was = sum;
        const __int128 will = was - (sameKind ? old : 0) + now;
        // A sum past the limit already (rows kept before it was checked) may go down, not up.
        return will > kLimitCents && will > was;
    };
    const char* member = passes(total, before.total, next.total) ? "valorTotal"
                         : passes(value, before.value, next.value) ? "valor"
                                                                    : nullptr;
    if (member)
        throw RefusedValue("Campo \"" + std::string(member) + "\" de registro: com este registro os valores dos registros do tipo " +
                           next.kind + " da empresa somariam mais que 900.000.000.000.000,00, o que a tela inicial e o "
                           "fechamento de caixa não somam: corrija o valor e envie de novo");
}

} // namespace qv::server
