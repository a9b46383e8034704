/*
 * Stores documents that arrive as one JSON object holding several lists: head rows (the
 * installments) and child rows such as items and invoices. An AggregateShape names the lists,
 * tables and link fields, and writeDocumentAggregate and deleteDocumentAggregate work from it for
 * records, quotes and purchase orders alike. Records also move stock and may carry an import key,
 * which storeRecordAggregate handles inside one batch. Bad input is reported as AggregateError, a
 * table or field absent from the dictionary as std::logic_error. Some errors surface after the
 * first write, so the document writer relies on its caller's transaction.
 */
#include "record_aggregate.h"

#include "json_member.h"
#include "record_stock.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "number_format.h"
#include "row_access.h"
#include "text.h"
#include "table_info.h"

namespace qv::server {

namespace {

// Table ids in the dictionary, resolved through tableById, which throws when an id is absent.
constexpr std::int32_t kInstallments = 18;
constexpr std::int32_t kItems = 19;
constexpr std::int32_t kInvoices = 11;
constexpr std::int32_t kCoupons = 102;
constexpr std::int32_t kCostCentres = 158;

// Prefers the exact spelling, then scans for a name differing only in case, so with both "Numero"
// and "numero" present the one asked for wins. The pointer refers into parent and is valid only
// while parent is unchanged.
const nlohmann::json* findMember(const nlohmann::json& parent, const std::string& member)
{
    if (!parent.is_object())
        return nullptr;
    auto it = parent.find(member);
    if (it != parent.end())
        return &*it;
    for (auto m = parent.begin(); m != parent.end(); ++m)
        if (equalsIgnoreCase(m.key(), member))
            return &m.value();
    return nullptr;
}

// An invoice header the tax authority knows of (authorised, cancelled, voided, or issued in
// contingency): a new save of its record neither deletes nor replaces it.
bool invoiceIssued(const nlohmann::json& nf)
{
    const nlohmann::json* status = findMember(nf, "status");
    if (!status || !status->is_string())
        return false;
    // Trimmed and compared without case, so " emitida " counts as issued. A missing or non-text
    // status counts as not issued.
    const std::string s = qv::trim(status->get<std::string>());
    for (const char* issued : {"Emitida", "Cancelada", "Inutilizada", "Contingencia", "Offline", "Denegada"})
        if (equalsIgnoreCase(s, issued))
            return true;
    return false;
}

// An absent id is a mismatch between code and dictionary, not bad input, hence logic_error rather
// than AggregateError.
const TableInfo& tableById(std::int32_t id)
{
    const TableInfo* t = findTableById(id);
    if (!t)
        throw std::logic_error("tabela " + std::to_string(id) + " ausente do dicionário");
    return *t;
}

const std::string& memberOf(const TableInfo& table, const char* field)
{
    const FieldInfo* f = table.field(field);
    if (!f)
        throw std::logic_error(table.name + " sem o campo " + field);
    return f->member;
}

// Every member that names a field of the table must hold a value of the field's kind.
void checkRow(const TableInfo& table, const nlohmann::json& row, const std::string& where)
{
    if (!row.is_object())
        throw AggregateError("Item de " + where + " não é um objeto JSON");
    for (auto it = row.begin(); it != row.end(); ++it) {
        const FieldInfo* f = table.field(it.key());
        const nlohmann::json& v = it.value();
        // Unknown members and nulls pass, so a client may send extra data or leave a field unset.
        if (!f || v.is_null())
            continue;
        bool ok = true;
        // Kinds are strict for numbers: 2.0 is refused for an integer field because the JSON
        // library holds it as a float. Booleans also accept integers such as 0 and 1, and dates
        // accept numbers.
        if (f->isInteger())
            ok = v.is_number_integer();
        else if (f->isNumber())
            ok = v.is_number();
        else if (f->isBoolean())
            ok = v.is_boolean() || v.is_number_integer();
        else if (f->isText() || f->isDateTime())
            ok = v.is_string() || (f->isDateTime() && v.is_number());
        if (!ok)
            throw AggregateError("Valor inválido em " + where + "." + it.key());
    }
}

} // namespace

namespace {

// The array of a list member (nullptr for a list absent or null), as listItems reads it.
const nlohmann::json* listArray(const nlohmann::json& parent, const std::string& member)
{
    const nlohmann::json* m = findMember(parent, member);
    if (!m || m->is_null())
        return nullptr;
    if (m->is_array())
        return m;
    if (m->is_object()) {
        const nlohmann::json* items = findMember(*m, "listHelper");
        if (!items || items->is_null())
            return nullptr;
        if (items->is_array())
            return items;
    }
    throw AggregateError("Lista inválida: " + member);
}

// The same list taken out of an aggregate that is no longer needed, without copying its rows.
nlohmann::json takeListItems(nlohmann::json& parent, const std::string& member)
{
    const nlohmann::json* items = listArray(parent, member);
    // The const_cast is valid because parent itself is not const here; listArray merely adds the
    // const. After the move the member in parent no longer holds the rows, so each list can be
    // taken once.
    return items ? std::move(*const_cast<nlohmann::json*>(items)) : nlohmann::json::array();
}

} // namespace

// Returns a copy, so callers may change the rows without touching parent. An absent list gives an
// empty array, not an error.
nlohmann::json listItems(const nlohmann::json& parent, const std::string& member)
{
    const nlohmann::json* items = listArray(parent, member);
    return items ? *items : nlohmann::json::array();
}

// Absent and null both read as empty text; a value of another kind throws rather than being
// converted.
std::string textMember(const nlohmann::json& parent, const std::string& member)
{
    const nlohmann::json* m = findMember(parent, member);
    if (!m || m->is_null())
        return {};
    if (!m->is_string())
        throw AggregateError("Valor inválido em " + member);
    return m->get<std::string>();
}

std::int64_t integerMember(const nlohmann::json& parent, const std::string& member)
{
    const nlohmann::json* m = findMember(parent, member);
    if (!m || m->is_null())
        return 0;
    if (!m->is_number_integer())
        throw AggregateError("Valor inválido em " + member);
    return m->get<std::int64_t>();
}

// Built once on first use and returned by reference. deleteDocumentAggregate recognises a record
// by this object's address, so callers must pass this reference and not a copy.
const AggregateShape& recordShape()
{
    static const AggregateShape shape{
        "listaClassregistro", kInstallments,
        {{"listaClassRNotaFiscal", kInvoices, "registro_Ref"},
         {"listaClassregistroItem", kItems, "registro_Ref"},
         {"listaClassCupomDesconto", kCoupons, "registro_Ref"},
         {"listaClassRegistroCentroCusto", kCostCentres, "registro_Ref"}},
        "listaClassRNotaFiscal", "notaFiscal_Ref"};
    return shape;
}

const AggregateShape& quoteShape()
{
    static const AggregateShape shape{"listaClassOrcamento", 107, {{"listaClassOrcamentoItem", 108, "orcamento_Ref"}}, {}, {}};
    return shape;
}

const AggregateShape& purchaseOrderShape()
{
    static const AggregateShape shape{
        "listaClassOrdemCompra", 148, {{"listaClassOrdemCompraItem", 149, "ordemCompra_Ref"}}, {}, {}};
    return shape;
}

std::int64_t writeRecordAggregate(RecordStore& store, const Author& author, nlohmann::json aggregate)
{
    // An update first takes back what the record as stored moved, then the record as given moves
    // its stock; all inside the caller's transaction.
    const nlohmann::json* rows = aggregate.is_object() ? listArray(aggregate, recordShape().headList) : nullptr;
    // The first head row carries the record's key, so its reference decides between update and
    // insert. A missing list or a malformed first row gives 0 here and is refused later by
    // writeDocumentAggregate.
    const std::int64_t stored = rows && !rows->empty() && (*rows)[0].is_object() ? integerMember((*rows)[0], "referencia") : 0;
    // Must run before the write, which replaces the stored rows. If a record held 5 units and is
    // saved with 3, this takes back the 5 and the call after the write applies the 3.
    if (stored > 0)
        moveRecordStock(store, author, stored, -1);
    // The aggregate is given away here, and rows points into it, so neither may be used
    // afterwards.
    const std::int64_t key = writeDocumentAggregate(store, author, std::move(aggregate), recordShape());
    moveRecordStock(store, author, key, 1);
    return key;
}

// Writes the head rows and children of one document and returns its key, the value shared by the
// parcela_Ref of its installments. It validates everything it can first, then clears the old
// children, writes the installments and finally inserts the new children. It opens no transaction,
// so the caller must supply one for a late error to undo the earlier writes.
std::int64_t writeDocumentAggregate(RecordStore& store, const Author& author, nlohmann::json aggregate,
                                    const AggregateShape& shape)
{
    if (!aggregate.is_object())
        throw AggregateError("Registro completo não é um objeto JSON");
    const TableInfo& installments = tableById(shape.headTable);
    const std::string headList = shape.headList;
    nlohmann::json rows = takeListItems(aggregate, headList);
    if (rows.empty())
        throw AggregateError("Registro completo sem parcelas: " + headList);
    for (std::size_t i = 0; i < rows.size(); ++i)
        checkRow(installments, rows[i], headList + "[" + std::to_string(i) + "]");
    // Same order as shape.children; the index c pairs a list with its table and link in the loops
    // below.
    std::vector<nlohmann::json> children(shape.children.size());
    std::size_t total = rows.size();
    for (std::size_t c = 0; c < shape.children.size(); ++c) {
        const AggregateShape::Child& child = shape.children[c];
        children[c] = takeListItems(aggregate, child.list);
        total += children[c].size();
        for (std::size_t i = 0; i < children[c].size(); ++i)
            checkRow(tableById(child.table), children[c][i], child.list + "[" + std::to_string(i) + "]");
    }
    // Installments and children count together, and the check stands before the first use of the
    // store, so an oversized document changes nothing.
    if (total > kMostDocumentRows)
        throw AggregateError("Documento com " + qv::formatNumber(static_cast<long double>(total), 0) +
                             " linhas (parcelas e itens): o servidor grava até " +
                             qv::formatNumber(static_cast<long double>(kMostDocumentRows), 0) +
                             " por documento. Divida-o em documentos menores e grave de novo.");

    const std::string& refMember = memberOf(installments, "referencia");
    const std::string& groupMember = memberOf(installments, "parcela_Ref");
    const std::int64_t firstRef = integerMember(rows[0], "referencia");
    const bool updating = firstRef > 0;
    // A new document takes its key before any row exists, and the first installment inserted is
    // expected to receive that same reference. With 41 as the next reference, three installments
    // become 41, 42 and 43, all with parcela_Ref 41. No other insert into this table may come
    // between.
    const std::int64_t key = updating ? firstRef : store.nextReference(author.company, installments);

    std::vector<std::int64_t> storedRows;
    // An invoice already sent to the tax authority stays the record's, whatever the save holds.
    std::int64_t issuedInvoice = 0;
    if (updating) {
        storedRows = store.liveRefsWhere(author.company, installments, groupMember, key);
        // The key must be a live installment of its own group. Sending the reference of a second
        // installment first, such as 42 in group 41, finds no group 42 and is refused.
        if (std::find(storedRows.begin(), storedRows.end(), key) == storedRows.end())
            throw AggregateError("Registro não encontrado: " + std::to_string(key));
        // The children stored before give way to the ones given now.
        for (const AggregateShape::Child& c : shape.children) {
            const TableInfo& t = tableById(c.table);
            for (std::int64_t ref : store.liveRefsWhere(author.company, t, memberOf(t, c.link.c_str()), key)) {
                // Tested just for the invoice list, and for nothing in shapes whose invoiceList is
                // empty. The continue spares the issued invoice from the deletion below.
                if (c.list == shape.invoiceList && issuedInvoice == 0) {
                    const std::optional<nlohmann::json> nf = store.get(author.company, t, ref);
                    if (nf && invoiceIssued(*nf)) {
                        issuedInvoice = ref;
                        continue;
                    }
                }
                store.markDeleted(author, t, ref);
            }
        }
    }
    // The key of the invoice header the installments point to, when the shape has one: the issued
    // invoice kept, else the new header's.
    std::int64_t invoiceKey = issuedInvoice;
    // The new header is inserted after the installments but they must already point to it, so its
    // reference is reserved here. The first row of that list inserted below is expected to take
    // it.
    if (!shape.invoiceList.empty() && issuedInvoice == 0) {
        for (std::size_t c = 0; c < shape.children.size(); ++c)
            if (shape.children[c].list == shape.invoiceList && !children[c].empty())
                invoiceKey = store.nextReference(author.company, tableById(shape.children[c].table));
    }

    std::vector<std::int64_t> kept;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        nlohmann::json& row = rows[i];
        const std::int64_t ref = integerMember(row, "referencia");
        row[groupMember] = key;
        // With no invoice kept or given, the link stays as the client sent it.
        if (invoiceKey > 0)
            row[memberOf(installments, shape.invoiceLink.c_str())] = invoiceKey;
        const std::string where = headList + "[" + std::to_string(i) + "]";
        if (ref > 0) {
            // The first row decided that the record is new, so references 0 then 12 are refused:
            // 12 would belong to a row stored elsewhere.
            if (!updating)
                throw AggregateError("Parcela com referência em registro novo: " + where);
            // Only rows of this record may be rewritten through it.
            if (std::find(storedRows.begin(), storedRows.end(), ref) == storedRows.end())
                throw AggregateError("Parcela de outro registro: " + where);
            if (!store.update(author, installments, ref, row))
                throw AggregateError("Registro não encontrado: " + std::to_string(ref));
            kept.push_back(ref);
        } else {
            // The client's reference, zero or null here, is removed so that the store assigns one.
            row.erase(refMember);
            store.insert(author, installments, row);
        }
    }
    // Installments stored before and left out of the update are gone from the record.
    for (std::int64_t ref : storedRows)
        if (std::find(kept.begin(), kept.end(), ref) == kept.end())
            store.markDeleted(author, installments, ref);
    for (std::size_t c = 0; c < shape.children.size(); ++c) {
        // the client's copy of an issued invoice changes nothing of it
        if (issuedInvoice > 0 && shape.children[c].list == shape.invoiceList)
            continue;
        const TableInfo& t = tableById(shape.children[c].table);
        const std::string& link = memberOf(t, shape.children[c].link.c_str());
        for (nlohmann::json& row : children[c]) {
            row[link] = key;
            // Children are inserted anew on each save, since the old ones were deleted above; a
            // reference sent by the client would name a row already gone.
            if (const FieldInfo* r = t.field("referencia"))
                row.erase(r->member);
            store.insert(author, t, std::move(row));
        }
    }
    return key;
}

// Marks the document's rows deleted and returns the references of its installments, or an empty
// list when none is live, in which case nothing is changed. Like the writer, it opens no
// transaction.
std::vector<std::int64_t> deleteDocumentAggregate(RecordStore& store, const Author& author, std::int64_t key,
                                                  const AggregateShape& shape)
{
    const TableInfo& installments = tableById(shape.headTable);
    std::vector<std::int64_t> rows = store.liveRefsWhere(author.company, installments, memberOf(installments, "parcela_Ref"), key);
    if (rows.empty())
        return rows;
    // Compares addresses, not contents. The stock is taken back while the rows are still live,
    // because moveRecordStock is given just the key.
    if (&shape == &recordShape())
        moveRecordStock(store, author, key, -1);
    for (const AggregateShape::Child& c : shape.children) {
        const TableInfo& t = tableById(c.table);
        for (std::int64_t ref : store.liveRefsWhere(author.company, t, memberOf(t, c.link.c_str()), key))
            store.markDeleted(author, t, ref);
    }
    for (std::int64_t ref : rows)
        store.markDeleted(author, installments, ref);
    return rows;
}

// Returns the record saved earlier under this import key, or nullopt. Keys are separate per
// company and kind, so the same text may serve two companies. It also creates the table, which
// keepImportKey relies on.
std::optional<std::int64_t> importedUnder(RecordStore& store, const Author& author, const std::string& kind,
                                          const std::string& key)
{
    return store.withDatabase([&](SqliteDatabase& db) -> std::optional<std::int64_t> {
        db.execute("CREATE TABLE IF NOT EXISTS import_keys (company INTEGER NOT NULL, kind TEXT NOT NULL,"
                   " key TEXT NOT NULL, ref INTEGER NOT NULL, PRIMARY KEY (company, kind, key))");
        auto st = db.prepare("SELECT ref FROM import_keys WHERE company = ? AND kind = ? AND key = ?");
        st.bindAll(author.company, kind, key);
        if (!st.step())
            return std::nullopt;
        return st.columnInt64(0);
    });
}

void keepImportKey(RecordStore& store, const Author& author, const std::string& kind, const std::string& key,
                   std::int64_t ref)
{
    importedUnder(store, author, kind, key);   // makes the table when missing
    store.withDatabase([&](SqliteDatabase& db) {
        // A plain INSERT: a key already kept breaks the primary key and fails, so callers look it
        // up with importedUnder first.
        auto st = db.prepare("INSERT INTO import_keys (company, kind, key, ref) VALUES (?, ?, ?, ?)");
        st.bindAll(author.company, kind, key, ref);
        st.execute();
    });
}

// A new record whose invoice carries an access key already held by a live invoice of the company
// (an imported supplier document saved before) is refused. Checked inside the insert's
// transaction, under the store's lock, so that two saves of one document cannot both pass.
void refuseRecordedInvoiceKey(RecordStore& store, const Author& author, const nlohmann::json& aggregate)
{
    // Let through without an error, because writeDocumentAggregate refuses a non-object with its
    // own message.
    if (!aggregate.is_object())
        return;
    const nlohmann::json heads = listItems(aggregate, recordShape().headList);
    if (!heads.empty() && integerMember(heads[0], "referencia") > 0)
        return;   // an update of a stored record keeps its own invoice
    const TableInfo& invoices = tableById(kInvoices);
    const std::string& keyMember = memberOf(invoices, "Chave");
    const std::string expression = memberSql(keyMember);
    for (const nlohmann::json& invoice : listItems(aggregate, "listaClassRNotaFiscal")) {
        const std::string chave = textMember(invoice, keyMember);
        // An invoice without an access key has nothing to compare; without this skip, blank keys
        // would be looked up as if they were one shared key.
        if (chave.find_first_not_of(" \t") == std::string::npos)
            continue;
        // The index is requested before the search that names it, with the same expression in both
        // calls.
        store.indexExpression("notafiscal_chave", expression);
        if (!store.refsByIndex(author.company, invoices, "notafiscal_chave", expression, chave).empty())
            throw AggregateError("NF " + std::to_string(integerMember(invoice, "numero")) + " já está gravada (chave " + chave +
                                 "). Exclua a NF para lançá-la novamente.");
    }
}

// Stores a record once per import key. An empty key turns the key handling off and the record is
// simply written; otherwise a second call with the same key returns the first reference with
// repeated set to true.
AggregateResult storeRecordAggregate(RecordStore& store, const Author& author, nlohmann::json aggregate,
                                     const std::string& key)
{
    AggregateResult result;
    store.batch([&] {
        refuseRecordedInvoiceKey(store, author, aggregate);
        if (!key.empty()) {
            if (auto first = importedUnder(store, author, "registro", key)) {
                result.ref = *first;
                result.repeated = true;
                // Leaves just the lambda: nothing is written and the outer function returns the
                // earlier reference.
                return;
            }
        }
        result.ref = writeRecordAggregate(store, author, std::move(aggregate));
        // Kept in the same batch as the record, so a failure cannot leave a key without its record
        // or a record without its key.
        if (!key.empty())
            keepImportKey(store, author, "registro", key, result.ref);
    });
    return result;
}

} // namespace qv::server

namespace qv::server {

// Inserts a new company with its addresses and returns the company's key; it has no update path,
// so references sent by the client are dropped. It opens no batch itself: a caller who needs
// company and addresses stored as one must wrap the call.
std::int64_t writeCompanyAggregate(RecordStore& store, const Author& author, const nlohmann::json& aggregate)
{
    if (!aggregate.is_object())
        throw AggregateError("Cadastro completo não é um objeto JSON");
    const TableInfo& companies = tableById(7);
    const TableInfo& addresses = tableById(8);
    // The lists under their property names ("listaEmpresa"), or under their field names as the
    // record JSON writes them ("listaClassEmpresa").
    const bool porCampo = !memberNoCase(aggregate, "listaEmpresa") && memberNoCase(aggregate, "listaClassEmpresa");
    nlohmann::json heads = listItems(aggregate, porCampo ? "listaClassEmpresa" : "listaEmpresa");
    if (heads.size() != 1)
        throw AggregateError("Cadastro completo deve ter uma empresa: listaEmpresa");
    checkRow(companies, heads[0], "listaEmpresa[0]");
    nlohmann::json items = listItems(aggregate, porCampo ? "listaClassEmpresaEndereco" : "listaEmpresaEndereco");
    // All rows are checked before the first insert, so a bad address stops the save before the
    // company is stored.
    for (std::size_t i = 0; i < items.size(); ++i)
        checkRow(addresses, items[i], "listaEmpresaEndereco[" + std::to_string(i) + "]");
    nlohmann::json head = heads[0];
    head.erase(memberOf(companies, "referencia"));
    const std::int64_t key = store.insert(author, companies, head);
    const std::string& link = memberOf(addresses, "empresa_Ref");
    // Taken by value, so the erase and the link change a copy of the row.
    for (nlohmann::json row : items) {
        row.erase(memberOf(addresses, "referencia"));
        row[link] = key;
        store.insert(author, addresses, row);
    }
    return key;
}

} // namespace qv::server
