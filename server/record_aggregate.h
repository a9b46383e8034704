// The commercial record aggregate stored whole: its installment rows, invoice headers, item lines,
// discount coupons and cost-centre shares in one transaction, so that nothing of a malformed or
// interrupted aggregate is kept. Shared by every route that stores a whole record (the online save
// and the import of records saved offline), with the import keys that make a repeated request
// answer the first stored record instead of storing it again.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "record_store.h"

namespace qv::server {

// A request body that is not a record aggregate; the message names the member at fault.
class AggregateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The items of a list member of record JSON, given as {"ownsObjects": ..., "listHelper": [...]}
// or as a plain array (member name letter case ignored). An absent or null member is an empty
// list; anything else throws AggregateError naming the member.
nlohmann::json listItems(const nlohmann::json& parent, const std::string& member);
// A text member (letter case ignored); empty when absent or null, AggregateError when not text.
std::string textMember(const nlohmann::json& parent, const std::string& member);
// An integer member (letter case ignored); 0 when absent or null, AggregateError when not an integer.
std::int64_t integerMember(const nlohmann::json& parent, const std::string& member);

// How an aggregate of installment rows with child lists is stored: the list of installment rows
// and its table, each child list with its table and the member that links a child to the
// document, and (records only) the child whose new key the installment rows point to.
struct AggregateShape {
    struct Child {
        std::string list;
        std::int32_t table;
        std::string link;
    };
    std::string headList;
    std::int32_t headTable;
    std::vector<Child> children;
    std::string invoiceList;   // empty: none
    std::string invoiceLink;   // member of the installment rows
};
const AggregateShape& recordShape();          // the commercial record
const AggregateShape& quoteShape();           // a quote ("listaClassOrcamento", "listaClassOrcamentoItem")
const AggregateShape& purchaseOrderShape();   // a purchase order

// The most rows one document may hold, its installments and all its children (items, invoices,
// coupons, cost centres) together: a larger one is refused before anything of it is written,
// naming the bound, so that one save keeps the store's writer a bounded time.
constexpr std::size_t kMostDocumentRows = 5000;

// Writes the aggregate (call it inside RecordStore::batch) and returns its key: the first
// installment row's reference, which every row shares as "parcela_Ref" and the children carry as
// their link. An aggregate whose first installment has a reference above 0 updates that
// document: its rows are rewritten (only rows of that document), rows given without a reference
// are added, rows stored before and not given are deleted, and the children stored before are
// replaced by the ones given. Throws AggregateError for a malformed aggregate or one of more
// than kMostDocumentRows rows. The aggregate is
// taken by value: a caller done with it moves it in, and its rows go to the store uncopied.
std::int64_t writeDocumentAggregate(RecordStore& store, const Author& author, nlohmann::json aggregate,
                                    const AggregateShape& shape);
// The same for the commercial record.
std::int64_t writeRecordAggregate(RecordStore& store, const Author& author, nlohmann::json aggregate);
// Marks every live installment row of the document and its children deleted (call it inside
// RecordStore::batch); returns the installment rows deleted (none: no such document).
std::vector<std::int64_t> deleteDocumentAggregate(RecordStore& store, const Author& author, std::int64_t key,
                                                  const AggregateShape& shape);

// Import keys: the record a key of the company was stored under (kind "registro", "cliente").
std::optional<std::int64_t> importedUnder(RecordStore& store, const Author& author, const std::string& kind,
                                          const std::string& key);
void keepImportKey(RecordStore& store, const Author& author, const std::string& kind, const std::string& key,
                   std::int64_t ref);

struct AggregateResult {
    std::int64_t ref = 0;
    bool repeated = false;   // the key was known: nothing was stored
};
// Stores the aggregate for the author's company in one transaction. With a key: a key the
// company already used answers its first record and stores nothing; a new one is kept with it.
AggregateResult storeRecordAggregate(RecordStore& store, const Author& author, nlohmann::json aggregate,
                                     const std::string& key);

} // namespace qv::server

namespace qv::server {

// The company aggregate (a customer with its addresses: "listaEmpresa" with exactly one company,
// "listaEmpresaEndereco") written as a new company (call it inside RecordStore::batch): the company row, then each
// address with "empresa_Ref" the company's new key, which is returned. Throws AggregateError for
// a malformed aggregate.
std::int64_t writeCompanyAggregate(RecordStore& store, const Author& author, const nlohmann::json& aggregate);

} // namespace qv::server
