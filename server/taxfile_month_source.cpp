#include "taxfile_month_source.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <map>
#include <optional>
#include <thread>
#include <tuple>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <mutex>

#include "datetime.h"
#include "decimal.h"
#include "fiscal_documents.h"
#include "hash.h"
#include "json_member.h"
#include "json_text.h"
#include "record_stock.h"
#include "efd_balances.h"
#include "issued_document.h"
#include "row_access.h"
#include "server.h"
#include "table_info.h"
#include "text.h"
#include "xml_reader.h"

namespace qv::server::taxfiles {
namespace {

using Json = nlohmann::json;
using qv::XmlNode;

std::string lower(const Json& row, const char* field) { return qv::toLowerAscii(qv::trim(textNoCase(row, field))); }

Currency moneyOf(const Json& row, const char* field)
{
    const double v = number(row, field);
    return Currency::fromDouble(std::isfinite(v) ? v : 0);
}

std::string text(const XmlNode& group, std::string_view name) { return group ? group.readText(name) : std::string(); }

int modelOf(const Json& nf)
{
    for (const char* f : {"modelo", "modeloXML"}) {
        const std::string d = fiscal::digitsOnly(textNoCase(nf, f));
        if (d.size() >= 2)
            return std::stoi(d.substr(0, 2));
    }
    return 0;
}

std::string seriesOf(const Json& nf)
{
    for (const char* f : {"serie", "serieXML"}) {
        const std::string d = fiscal::digitsOnly(textNoCase(nf, f));
        if (!d.empty() && d.size() <= 3)
            return std::to_string(std::stoi(d));
    }
    return "1";
}

// How the document names itself in a refusal.
std::string named(const Json& nf)
{
    const int model = modelOf(nf);
    return std::string(model == 65 ? "A NFC-e " : "A NF-e ") + std::to_string(integer(nf, "numero")) + " (série " +
           seriesOf(nf) + ")";
}

// An issued document from its authorised XML and what its invoice row says of it.
Document fromXml(const Json& nf, std::string xml, bool needsCode = true)
{
    StoredNote note;
    note.named = named(nf);
    note.partyCode = integer(nf, "empresa_Ref");
    note.partyName = qv::trim(textNoCase(nf, "empresa_Desc"));
    note.needsPartyCode = needsCode;
    Document d = issuedDocument(std::move(xml), note);
    d.key = fiscal::digitsOnly(textNoCase(nf, "chave"));
    return d;
}

// The rate of an amount kept with its base alone: the contributions' usual rates (0,65 %, 1,65 %,
// 3 %, 7,6 %) when the base at that rate gives the amount, otherwise the amount over the base
// to two decimals; nothing without a base.
Currency rateOfAmount(Currency value, Currency base)
{
    if (base <= Currency() || value <= Currency())
        return Currency();
    for (std::int64_t raw : {6500, 16500, 30000, 76000})
        if (qv::percentOf(base, Currency::fromRaw(raw)) == value)
            return Currency::fromRaw(raw);
    return qv::shareCents(Currency(100), value, base);
}

// A four-digit CFOP from a stored "5.102" or "5102 - ...".
std::string cfopDigits(const std::string& stored)
{
    const std::string d = fiscal::digitsOnly(stored.substr(0, std::min<std::size_t>(stored.size(), 5)));
    return d.size() >= 4 ? d.substr(0, 4) : d;
}

// The code the files give an item entered without a product of the registration: its own, made
// of what names it (description, NCM and unit), so that two such items are two items and the
// same one bought again keeps its code; "N" and eight hexadecimal digits, never a registration's
// number.
std::string unregisteredItemCode(const Item& it)
{
    const std::string names = qv::toUpperAscii(it.description) + "|" + it.ncm + "|" + it.unit;
    return "N" + qv::toHex(qv::digest(qv::HashAlgorithm::Sha256, names), true).substr(0, 8);
}

// A supplier's NF-e from the rows the import stored: the invoice header, its item rows and the
// supplier's registration.
Document fromImport(Server& server, std::int32_t company, const Json& nf, bool industrial)
{
    Document d;
    d.invoice = integer(nf, "referencia");
    d.ownIssue = false;
    d.exit = false;
    d.model = modelOf(nf);
    d.series = seriesOf(nf);
    d.number = integer(nf, "numero");
    d.key = fiscal::digitsOnly(textNoCase(nf, "chave"));
    if (d.key.size() != 44)
        throw Refusal(named(nf) + " de entrada não tem a chave de acesso de 44 dígitos: importe de novo o XML do "
                                  "fornecedor antes de gerar o arquivo.");
    d.movement = textNoCase(nf, "dataCadastro").substr(0, 10);
    const std::string issued = textNoCase(nf, "dataSaida").substr(0, 10);
    d.issued = issued.empty() ? d.movement : issued;
    const std::string freight = fiscal::digitsOnly(textNoCase(nf, "fretePorConta").substr(0, 1));
    d.freightIndicator = freight.empty() ? "9" : freight;

    const std::int64_t supplier = integer(nf, "empresa_Ref");
    auto found = supplier > 0 ? liveRows(server.records(), company, dictionaryTable("empresa"),
                                         {refIn({supplier})})
                              : std::vector<Json>();
    if (found.empty())
        throw Refusal(named(nf) + " de entrada não tem o fornecedor cadastrado (código do participante): cadastre o "
                                  "fornecedor e vincule-o à nota antes de gerar o arquivo.");
    const Json& s = found.front();
    d.hasParty = true;
    d.party.code = std::to_string(supplier);
    d.party.name = qv::trim(textNoCase(s, "razaoSocial"));
    d.party.cnpj = fiscal::digitsOnly(textNoCase(s, "cnpj"));
    if (d.party.cnpj.empty() && fiscal::digitsOnly(textNoCase(s, "cpf")).empty())
        d.party.cnpj = d.key.substr(6, 14);   // the issuer's CNPJ the access key carries
    d.party.cpf = d.party.cnpj.empty() ? fiscal::digitsOnly(textNoCase(s, "cpf")) : std::string();
    d.party.ie = fiscal::digitsOnly(textNoCase(s, "inscEstadual"));
    // The supplier's address is its main address row, the one the company screen and the import
    // keep (the company row holds none of it).
    for (const Json& a : liveRows(server.records(), company, dictionaryTable("empresa_endereco"),
                                  {equalsInteger("empresa_Ref", supplier)})) {
        if (lower(a, "tipo") != "principal")
            continue;
        d.party.street = qv::trim(textNoCase(a, "logradouro"));
        d.party.number = qv::trim(textNoCase(a, "numero"));
        d.party.complement = qv::trim(textNoCase(a, "complemento"));
        d.party.district = qv::trim(textNoCase(a, "bairro"));
        d.party.uf = qv::toUpperAscii(qv::trim(textNoCase(a, "estado")));
        d.party.cep = fiscal::digitsOnly(textNoCase(a, "cep"));
        d.party.phone = fiscal::digitsOnly(textNoCase(a, "telefone"));
        d.party.cityCode = fiscal::digitsOnly(textNoCase(a, "cod_Munic"));
        break;
    }

    int n = 0;
    const TableInfo& itemTable = dictionaryTable("registro_item");
    for (const Json& row : liveRowsWith(server.records(), company, itemTable, "registro_Ref", integer(nf, "registro_Ref"))) {
        if (const std::string status = lower(row, "status"); status == "excluido" || status == "cancelado")
            continue;
        Item it;
        it.number = ++n;
        it.code = std::to_string(integer(row, "produto_Ref"));
        it.description = qv::trim(textNoCase(row, "produto_Desc"));
        it.unit = qv::toUpperAscii(qv::trim(textNoCase(row, "unidade")));
        it.ncm = fiscal::digitsOnly(textNoCase(row, "ncm"));
        if (integer(row, "produto_Ref") <= 0)
            it.code = unregisteredItemCode(it);
        it.cfop = cfopDigits(textNoCase(row, "operacao"));
        it.cst = icmsSituation(fiscal::digitsOnly(textNoCase(row, "cst_Icms")));
        const Currency q = moneyOf(row, "quantidade_Nota_Fiscal");
        it.quantity = q > Currency() ? q : moneyOf(row, "quantidade");
        it.stockQuantity = moneyOf(row, "quantidade");
        it.vDesc = moneyOf(row, "desconto");
        it.vProd = moneyOf(row, "valorTotal") + it.vDesc;   // the import keeps the item net of its discount
        it.vFrete = moneyOf(row, "rateio_Frete");
        it.vOutro = moneyOf(row, "rateio_Despesa");
        it.vBC = moneyOf(row, "baseCalculo_Icms");
        it.pICMS = moneyOf(row, "icms");
        it.vICMS = moneyOf(row, "valor_Icms");
        it.vFCP = moneyOf(row, "valor_Fcp");
        it.vBCST = moneyOf(row, "baseCalculo_Icms_St");
        it.pST = moneyOf(row, "icms_St");
        it.vST = moneyOf(row, "valor_Icms_St");
        it.vFCPST = moneyOf(row, "valor_Fcp_St");
        it.vBCIPI = moneyOf(row, "baseCalculo_Ipi");
        it.pIPI = moneyOf(row, "ipi");
        it.vIPI = moneyOf(row, "valor_Ipi");
        it.cstIpi = entryIpiSituation(fiscal::digitsOnly(textNoCase(row, "cst_Ipi")), it.cfop, it.vIPI, industrial);
        // The import keeps the PIS and COFINS of an entry as amounts, with their common base.
        it.cstPis = fiscal::digitsOnly(textNoCase(row, "cst_Pis"));
        it.cstCofins = fiscal::digitsOnly(textNoCase(row, "cst_Cofins"));
        it.vPis = moneyOf(row, "pis");
        it.vCofins = moneyOf(row, "cofins");
        it.vBCPis = it.vBCCofins = moneyOf(row, "valor_Base_PIS_COFINS");
        it.pPis = rateOfAmount(it.vPis, it.vBCPis);
        it.pCofins = rateOfAmount(it.vCofins, it.vBCCofins);
        if (it.cfop.size() != 4)
            throw Refusal(named(nf) + " de entrada tem o item " + std::to_string(n) +
                          " sem CFOP de entrada: corrija a nota importada antes de gerar o arquivo.");
        d.items.push_back(std::move(it));
    }
    if (d.items.empty())
        throw Refusal(named(nf) + " de entrada não tem itens: importe de novo o XML do fornecedor antes de gerar o arquivo.");
    for (const Item& it : d.items)
        addAmounts(d, it);
    d.vNF = moneyOf(nf, "valorTotal");
    // The bill the import stored: more than one instalment, or one due after the issue, is a
    // purchase in instalments.
    const TableInfo& billTable = dictionaryTable("registro");
    const auto bills = liveRowsWith(server.records(), company, billTable, "parcela_Ref", integer(nf, "registro_Ref"));
    std::size_t live = 0;
    bool later = false;
    for (const Json& b : bills) {
        if (const std::string status = lower(b, "status"); status == "excluido" || status == "cancelado")
            continue;
        ++live;
        later = later || textNoCase(b, "vencimento").substr(0, 10) > d.issued;
    }
    d.paymentIndicator = live > 1 || later ? "1" : live == 1 ? "0" : "2";
    return d;
}

// A code member of a record (a city code...) kept as a text or as a number; "" otherwise.
std::string codeText(const Json& row, const std::string& field)
{
    const Json* m = memberNoCase(row, field);
    if (!m)
        return {};
    if (m->is_string())
        return m->get<std::string>();
    if (m->is_number_integer())
        return std::to_string(m->get<std::int64_t>());
    if (m->is_number_float()) {
        const double v = m->get<double>();
        if (std::isfinite(v) && v >= 0 && v < 1e15 && v == std::floor(v))
            return std::to_string(static_cast<std::int64_t>(v));
    }
    return {};
}

// The indexes the month's reads go through: the invoices by their access key's year and month,
// the stored XML by its kind.
constexpr const char* kKeyMonthIndex = "chave_mes";
constexpr const char* kXmlKindIndex = "tipo";
constexpr const char* kVoidingAnswer = "Retorno_Inutilizacao";
std::string keyMonthSql() { return "substr(" + memberSql("chave") + ", 3, 4)"; }
// The year and month a whole access key (44 digits) says, and "~" (after every month) for an
// invoice without one: the rows made before a month that may be of it are those whose text here
// is not of an earlier month.
constexpr const char* kWholeKeyMonthIndex = "chave_inteira_mes";
std::string wholeKeyMonthSql()
{
    const std::string key = "coalesce(" + memberSql("chave") + ", '')";
    return "CASE WHEN length(" + key + ") = 44 AND " + key + " NOT GLOB '*[^0-9]*' THEN substr(" + key +
           ", 3, 4) ELSE '~' END";
}

// The period's first day moved back: an invoice row made before the month may be issued in it.
std::string daysBefore(const std::string& day, int days)
{
    const auto t = qv::fromIso8601(day + "T00:00:00");
    return t ? qv::formatDateTime("yyyy-mm-dd", *t - days) : day;
}

// The day a document without its stored XML was issued, as near as its row tells it: the row's
// day ("yyyy-mm-dd", in the server's zone) when its access key (44 digits) says that month, or
// else the day of the key's month (the month of its emission, in its issuer's zone) nearest to
// the row's: the key's last day for a row made after that month, its first for one made before.
std::string issuedDayOf(const Json& nf)
{
    const std::string rowDay = textNoCase(nf, "dataCadastro").substr(0, 10);
    const std::string key = fiscal::digitsOnly(textNoCase(nf, "chave"));
    if (key.size() != 44 || rowDay.size() != 10)
        return rowDay;
    const std::string month = "20" + key.substr(2, 2) + "-" + key.substr(4, 2);
    if (key.substr(4, 2) < "01" || key.substr(4, 2) > "12" || rowDay.substr(0, 7) == month)
        return rowDay;
    if (rowDay.substr(0, 7) < month)
        return month + "-01";
    int y = std::atoi(month.substr(0, 4).c_str()), m = std::atoi(month.substr(5, 2).c_str()) + 1;
    if (m > 12) {
        m = 1;
        ++y;
    }
    const std::string next = std::to_string(y) + (m < 10 ? "-0" : "-") + std::to_string(m) + "-01";
    return daysBefore(next, 1);
}

// What the month's reading asks of each invoice row, looked up in its data once.
struct RowFacts {
    int model = 0;
    std::string status;
    std::int64_t ref = 0;
};

RowFacts factsOf(const Json& nf) { return RowFacts{modelOf(nf), lower(nf, "status"), integer(nf, "referencia")}; }

bool readsXml(const RowFacts& f)
{
    return (f.model == 55 || f.model == 65) && (f.status == "emitida" || f.status == "cancelada");
}

// The documents by model, series and number; those alike keep the order they came in. Their
// places are sorted, not the documents themselves: a month's are thousands, each with its items.
std::vector<Document> inDocumentOrder(std::vector<Document> docs)
{
    std::vector<std::tuple<int, int, std::int64_t, std::size_t>> places;
    places.reserve(docs.size());
    for (std::size_t i = 0; i < docs.size(); ++i)
        places.emplace_back(docs[i].model, std::atoi(docs[i].series.c_str()), docs[i].number, i);
    std::sort(places.begin(), places.end());   // the place last: the order they came in among those alike
    std::vector<Document> out;
    out.reserve(docs.size());
    for (const auto& p : places)
        out.push_back(std::move(docs[std::get<3>(p)]));
    return out;
}

// How many threads read a month's documents: the machine's cores, up to eight.
std::size_t readingThreads() { return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8); }

// Runs work(i) for every i below n on up to `threads` threads, this one among them, each taking
// the next i in turn; the first failure is thrown here once every thread has stopped.
void onThreads(std::size_t n, std::size_t threads, const std::function<void(std::size_t)>& work)
{
    constexpr std::size_t kLeastEach = 64;   // fewer items a thread are not worth starting it
    std::atomic<std::size_t> taken{0};
    std::mutex failing;
    std::exception_ptr failed;
    auto run = [&] {
        for (std::size_t i = taken++; i < n; i = taken++) {
            try {
                work(i);
            } catch (...) {
                std::lock_guard g(failing);
                if (!failed)
                    failed = std::current_exception();
                taken = n;
            }
        }
    };
    {
        std::vector<std::jthread> helpers;   // joined when done, or when starting one fails
        for (std::size_t t = 1; t < threads && t * kLeastEach < n; ++t)
            helpers.emplace_back(run);
        run();
    }
    if (failed)
        std::rethrow_exception(failed);
}

// The live invoice rows the reads find in turn (each read its conditions), their texts parsed on a
// few threads.
std::vector<Json> parsedRows(RecordStore& store, std::int32_t company, const TableInfo& table,
                             std::vector<std::vector<SqlFragment>> reads)
{
    std::vector<std::string> texts;
    for (std::vector<SqlFragment>& conditions : reads) {
        ReadQuery q;
        q.deleted = false;
        q.conditions = std::move(conditions);
        std::vector<std::string> these = store.read(company, table, q);
        if (texts.empty())
            texts = std::move(these);
        else
            texts.insert(texts.end(), std::make_move_iterator(these.begin()), std::make_move_iterator(these.end()));
    }
    std::vector<Json> rows(texts.size());
    onThreads(texts.size(), readingThreads(), [&](std::size_t i) {
        rows[i] = qv::jsonValue(texts[i]);
        std::string().swap(texts[i]);
    });
    return rows;
}

// The issued documents of the month's invoice rows, read from their authorised XML ahead of the
// walk over the rows that uses them. The rows go in batches: each batch's stored XML is looked up
// in one read (the last answer of each invoice in key order) and its documents read through the
// NF-e reader by one of a few threads, no more than a few batches ahead of the walk, so that only
// those batches' texts and documents are held at once. What a batch could not read is kept to be
// said when the walk comes to it, in the rows' order.
class IssuedAhead {
public:
    static constexpr std::size_t kBatch = 256;

    struct Batch {
        std::size_t first = 0;
        std::vector<char> hasXml;                   // of each row of the batch
        std::vector<std::optional<Document>> read;  // the document of a row that has its XML
        std::vector<std::exception_ptr> failed;     // or why it could not be read
        std::exception_ptr lookup;                  // the batch's XML could not be looked up
        bool done = false;
    };

    IssuedAhead(Server& server, std::int32_t company, const std::vector<Json>& rows, const std::vector<RowFacts>& facts)
        : server_(server), company_(company), rows_(rows), facts_(facts), batches_((rows.size() + kBatch - 1) / kBatch)
    {
        const std::size_t threads = std::min(readingThreads(), batches_.size());
        window_ = 2 * std::max<std::size_t>(threads, 1);
        try {
            for (std::size_t t = 0; t < threads; ++t)
                threads_.emplace_back([this] { work(); });
        } catch (...) {
            stopAll();   // those started end before the failure to start another is said
            throw;
        }
    }
    ~IssuedAhead() { stopAll(); }
    IssuedAhead(const IssuedAhead&) = delete;
    IssuedAhead& operator=(const IssuedAhead&) = delete;

    // The batch that holds row `at`, the first of it, once read; the batch before it is let go.
    Batch& batchFrom(std::size_t at)
    {
        const std::size_t k = at / kBatch;
        std::unique_lock l(mutex_);
        if (k > 0) {
            Batch done = std::move(batches_[k - 1]);
            consumed_ = k;
            l.unlock();
            changed_.notify_all();
            done = Batch();
            l.lock();
        }
        changed_.wait(l, [&] { return batches_[k].done; });
        if (batches_[k].lookup)
            std::rethrow_exception(batches_[k].lookup);
        return batches_[k];
    }

private:
    void stopAll()
    {
        {
            std::lock_guard g(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
    }

    void work()
    {
        for (;;) {
            std::size_t k = 0;
            {
                std::unique_lock l(mutex_);
                changed_.wait(l, [&] { return stop_ || next_ >= batches_.size() || next_ < consumed_ + window_; });
                if (stop_ || next_ >= batches_.size())
                    return;
                k = next_++;
            }
            Batch b = fill(k * kBatch);
            {
                std::lock_guard g(mutex_);
                batches_[k] = std::move(b);
                batches_[k].done = true;
            }
            changed_.notify_all();
        }
    }

    Batch fill(std::size_t first) const
    {
        Batch b;
        b.first = first;
        try {
            const std::size_t end = std::min(rows_.size(), first + kBatch);
            b.hasXml.assign(end - first, 0);
            b.read.resize(end - first);
            b.failed.resize(end - first);
            const std::map<std::int64_t, std::string> xml = lookUp(first, end);
            for (std::size_t i = first; i < end; ++i) {
                const auto found = xml.find(facts_[i].ref);
                if (!readsXml(facts_[i]) || found == xml.end())
                    continue;
                b.hasXml[i - first] = 1;
                try {
                    b.read[i - first] = fromXml(rows_[i], found->second, facts_[i].status != "cancelada");
                } catch (...) {
                    b.failed[i - first] = std::current_exception();
                }
            }
        } catch (...) {
            b.lookup = std::current_exception();
        }
        return b;
    }

    // The stored XML of the rows [first, end) that have one, by their invoice.
    std::map<std::int64_t, std::string> lookUp(std::size_t first, std::size_t end) const
    {
        std::map<std::int64_t, std::string> xml;
        std::vector<std::int64_t> refs;
        for (std::size_t i = first; i < end; ++i)
            if (readsXml(facts_[i]))
                refs.push_back(facts_[i].ref);
        if (refs.empty())
            return xml;
        const TableInfo& xmlTable = dictionaryTable("repositorioxml");
        ReadQuery q;
        q.deleted = false;
        // The index of (invoice, kind) keeps exactly the rows the plain test would: with it, the
        // rows' data is not tested again.
        if (auto indexed = server_.records().indexedMemberPairCondition(company_, xmlTable, "notaFiscal_Ref", refs, "tipo",
                                                                        "Retorno_NFE")) {
            q.conditions.push_back(std::move(*indexed));
        } else {
            q.conditions.push_back(SqlFragment{memberSql("notaFiscal_Ref") + " IN (", {}});
            for (std::size_t i = 0; i < refs.size(); ++i) {
                q.conditions[0].sql += i ? ", ?" : "?";
                q.conditions[0].values.emplace_back(refs[i]);
            }
            q.conditions[0].sql += ")";
            q.conditions.push_back(equalsText("tipo", "Retorno_NFE"));
        }
        // Of each row, its invoice and its text alone, without building the row's document.
        RowMembers members({"notaFiscal_Ref", "xml"});
        server_.records().readEach(company_, xmlTable, q, [&](std::string& text) {
            const Json taken = members.taken(text);
            xml[integer(taken, "notaFiscal_Ref")] = textNoCase(taken, "xml");
        });
        return xml;
    }

    Server& server_;
    const std::int32_t company_;
    const std::vector<Json>& rows_;
    const std::vector<RowFacts>& facts_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Batch> batches_;
    std::size_t next_ = 0, consumed_ = 0, window_ = 2;
    bool stop_ = false;
    std::vector<std::jthread> threads_;   // the last member: joined before the rest is let go
};

} // namespace

void StoreMonthSource::indexStore(Server& server)
{
    server.records().indexTableExpression(dictionaryTable("notafiscal"), kKeyMonthIndex, keyMonthSql());
    server.records().indexTableExpression(dictionaryTable("notafiscal"), kWholeKeyMonthIndex, wholeKeyMonthSql());
    server.records().indexTableExpression(dictionaryTable("repositorioxml"), kXmlKindIndex, memberSql("tipo"));
}

std::vector<InventoryItem> StoreMonthSource::inventory(const std::string& day)
{
    Server& server = server_;
    const std::int32_t company = company_;
    const auto when = qv::fromIso8601(day + "T00:00:00");
    if (!when)
        throw Refusal("A data do inventário \"" + day + "\" não é uma data: informe a \"Data Inventário\" e gere de novo.");
    // Today's balance less what moved it after the day: the adjustments and every record saved since.
    auto later = adjustedAfter(server.records(), company, 1, qv::dateOf(*when));
    for (const auto& [product, quantity] : recordsMovedAfter(server.records(), company, 1, qv::dateOf(*when)))
        later[product] += quantity;
    std::vector<InventoryItem> out;
    for (const Json& p : liveRows(server.records(), company, dictionaryTable("produto"), {})) {
        if (lower(p, "status") == "inativo")
            continue;
        const std::int64_t ref = integer(p, "referencia");
        auto moved = later.find(ref);
        const double balance = number(p, "estoque") - (moved == later.end() ? 0.0 : moved->second);
        if (!(balance > 0))
            continue;
        InventoryItem it;
        it.code = std::to_string(ref);
        it.description = qv::trim(textNoCase(p, "descricao"));
        it.unit = qv::toUpperAscii(qv::trim(textNoCase(p, "unidade")));
        it.ncm = fiscal::digitsOnly(textNoCase(p, "ncm"));
        it.quantity = Currency::fromDouble(balance);
        const Currency average = moneyOf(p, "custoMedio");
        it.unitCost = average > Currency() ? average : moneyOf(p, "custo");
        it.value = (qv::Decimal::of(it.quantity) * qv::Decimal::of(it.unitCost)).cents();
        it.pICMS = moneyOf(p, "icms");
        it.pIPI = moneyOf(p, "ipi");
        out.push_back(std::move(it));
    }
    return out;
}

CompanyRecord StoreMonthSource::ownCompany()
{
    CompanyRecord out;
    auto own = liveRows(server_.records(), company_, dictionaryTable("MinhaEmpresa"), {});
    if (own.empty() || !own.front().is_object())
        return out;
    for (auto it = own.front().begin(); it != own.front().end(); ++it) {
        if (it->is_string())
            out.setText(it.key(), it->get<std::string>());
        else if (const std::string code = codeText(own.front(), it.key()); !code.empty())
            out.setNumber(it.key(), code);
    }
    return out;
}

std::string StoreMonthSource::setting(const std::string& key) { return settingValue(server_, company_, key); }

PreviousFile<CarriedBalances> StoreMonthSource::previousBalances(const std::string& start)
{
    return taxfiles::previousBalances(server_.dataDir() / "arquivos_fiscais" / std::to_string(company_),
                                      "SIMULADO_SpedFiscal_", start);
}

PreviousFile<CarriedCredits> StoreMonthSource::previousCredits(const std::string& start)
{
    return taxfiles::previousCredits(server_.dataDir() / "arquivos_fiscais" / std::to_string(company_),
                                     "SIMULADO_SpedPisCofins_", start);
}

bool StoreMonthSource::documentsBefore(const std::string& start)
{
    const TableInfo& table = dictionaryTable("notafiscal");
    const std::string date = dateTimeSql("dataCadastro");
    ReadQuery q;
    q.deleted = false;
    q.page = 1;
    q.pageSize = 1;
    // A document issued or entered before the month: a row made before it, of a document that
    // was issued (its access key not of a later month), cancelled or imported. In key order the
    // company's oldest rows come first: a company with a history stops at its first.
    const std::string key = "coalesce(" + memberSql("chave") + ", '')";
    q.conditions.push_back(SqlFragment{date + " < ?", {start}});
    q.conditions.push_back(SqlFragment{"lower(coalesce(" + memberSql("status") + ", '')) IN ('emitida', 'cancelada', 'importada')", {}});
    q.conditions.push_back(SqlFragment{"NOT (length(" + key + ") = 44 AND " + keyMonthSql() + " >= ?)",
                                       {start.substr(2, 2) + start.substr(5, 2)}});
    return !server_.records().read(company_, table, q).empty();
}

std::filesystem::path StoreMonthSource::logFolder() { return server_.dataDir() / "log"; }

std::string settingValue(Server& server, std::int32_t company, const std::string& key)
{
    const TableInfo* t = findTable("config");
    if (!t)
        return {};
    auto rows = liveRows(server.records(), company, *t, {equalsText("descricao", key)});
    return rows.empty() ? std::string() : textNoCase(rows.front(), "conteudo");
}

std::map<std::string, std::string> StoreMonthSource::productUnits(const std::set<std::string>& codes)
{
    Server& server = server_;
    const std::int32_t company = company_;
    std::vector<std::int64_t> refs;
    for (const std::string& c : codes)
        if (const std::int64_t r = std::atoll(c.c_str()); r > 0 && std::to_string(r) == c)
            refs.push_back(r);
    std::map<std::string, std::string> units;
    if (refs.empty())
        return units;
    for (const Json& p : liveRows(server.records(), company, dictionaryTable("produto"), {refIn(refs)})) {
        const std::string unit = qv::toUpperAscii(qv::trim(textNoCase(p, "unidade")));
        if (!unit.empty())
            units[std::to_string(integer(p, "referencia"))] = unit;
    }
    return units;
}

std::vector<VoidedRange> StoreMonthSource::voided(const std::string& start, const std::string& end)
{
    Server& server = server_;
    const std::int32_t company = company_;
    std::vector<VoidedRange> out;
    const TableInfo& xmlTable = dictionaryTable("repositorioxml");
    // The voidings' answers through the index of the stored XML's kind, not every XML stored.
    std::vector<SqlFragment> voidings{equalsText("tipo", kVoidingAnswer)};
    if (auto indexed = server.records().indexedRangeCondition(company, xmlTable, {{kXmlKindIndex, memberSql("tipo")}},
                                                              kVoidingAnswer, kVoidingAnswer))
        voidings.push_back(std::move(*indexed));
    for (const Json& row : liveRows(server.records(), company, xmlTable, std::move(voidings))) {
        qv::XmlDocument doc;
        try {
            doc = qv::XmlDocument::parse(textNoCase(row, "xml"));
        } catch (const std::exception& e) {
            throw Refusal(std::string("A resposta guardada de uma inutilização de numeração não se lê (") + e.what() +
                          "): consulte as inutilizações no servidor antes de gerar o arquivo.");
        }
        const XmlNode ret = doc.root().descendant("retInutNFe");
        const XmlNode inf = ret ? ret.child("infInut") : XmlNode();
        if (!inf || text(inf, "cStat") != "102")
            continue;   // only a voiding the authority accepted
        std::string day = text(inf, "dhRecbto").substr(0, 10);
        if (day.size() != 10)
            day = textNoCase(row, "dataCadastro").substr(0, 10);
        if (day < start || day > end)
            continue;
        VoidedRange v;
        v.model = std::atoi(text(inf, "mod").c_str());
        v.series = std::to_string(std::atoi(text(inf, "serie").c_str()));
        v.first = std::atoll(text(inf, "nNFIni").c_str());
        v.last = std::atoll(text(inf, "nNFFin").c_str());
        v.day = day;
        if (v.first > 0 && v.last >= v.first && v.last - v.first < 1000000)
            out.push_back(std::move(v));
    }
    std::sort(out.begin(), out.end(), [](const VoidedRange& a, const VoidedRange& b) {
        return std::tuple(a.model, std::atoi(a.series.c_str()), a.first) < std::tuple(b.model, std::atoi(b.series.c_str()), b.first);
    });
    return out;
}

std::vector<Document> StoreMonthSource::documents(const std::string& start, const std::string& end)
{
    Server& server = server_;
    const std::int32_t company = company_;
    // The candidate rows through the invoices' index of their date when it is there. A row's date
    // is the moment it was made in the server's own zone, which may be a day ahead of or behind
    // the issuer's: a document belongs to the month of its emission day in its issuer's zone (its
    // XML's dhEmi), so the rows made up to two days after the month are read too, and each kept
    // by that day. A row whose first ten characters fall within [from, end + 2 days] is one whose
    // date text is at least `from` and below that day with its last character raised by one.
    const std::string from = daysBefore(start, 31);
    std::string afterEnd = daysBefore(end, -2);
    ++afterEnd.back();
    const std::string date = dateTimeSql("dataCadastro");
    const TableInfo& table = dictionaryTable("notafiscal");
    // A row made before the month whose whole access key says an earlier year and month was
    // issued before the month: it is not read (nor its XML looked up).
    const std::string firstMonth = start.substr(2, 2) + start.substr(5, 2), lastMonth = end.substr(2, 2) + end.substr(5, 2);
    const std::string keyMonth = keyMonthSql();
    const std::string key = "coalesce(" + memberSql("chave") + ", '')";
    std::vector<SqlFragment> period{
        SqlFragment{date + " >= ? AND " + date + " < ?", {from, afterEnd}},
        SqlFragment{"(" + date + " >= ? OR NOT (length(" + key + ") = 44 AND " + key + " NOT GLOB '*[^0-9]*' AND " +
                        keyMonth + " < ?))",
                    {start, firstMonth}}};
    // Through the indexes alone, where they are there, no row's data read to choose: the rows made
    // from the month's first day until that day, and of those made in the days before it, the
    // ones whose key says no earlier month; together exactly the rows both tests above keep. Their
    // keys are gathered first: rows made as their days came lie in a run of keys or a few, and
    // each long run is read as the rows lie (the store's own order), not one look-up a row; the
    // keys between such runs (a month's rows made among a later month's) are looked up in lists.
    RecordStore& store = server.records();
    constexpr std::size_t kShortestRun = 32, kMostInList = 500;
    const RecordStore::IndexedExpression byDate{kPeriodIndex, date}, byKey{kWholeKeyMonthIndex, wholeKeyMonthSql()};
    const std::vector<std::vector<RecordStore::IndexedRange>> periodRanges{{{byDate, start, afterEnd, true}},
                                                                          {{byDate, from, start}, {byKey, firstMonth, std::nullopt}}};
    std::vector<std::vector<SqlFragment>> periodReads;
    if (auto refs = store.indexedRefs(company, table, periodRanges)) {
        for (SqlFragment& read : refReads(*refs, kShortestRun, kMostInList))
            periodReads.push_back({std::move(read)});
    } else {
        if (auto indexed = store.indexedRangeCondition(company, table, {byDate}, from, afterEnd))
            period.push_back(std::move(*indexed));
        periodReads.push_back(std::move(period));
    }
    std::vector<Json> rows = parsedRows(store, company, table, std::move(periodReads));
    // A document issued in the month from a row made longer before: its access key says the
    // year and month of its emission (its characters 3 to 6, "yymm").
    // Through the invoices' index of that year and month, so that the rows of other months are
    // never read.
    std::vector<std::vector<SqlFragment>> olderReads;
    const SqlFragment olderTest{date + " < ? AND " + keyMonth + " >= ? AND " + keyMonth + " <= ?", {from, firstMonth, lastMonth}};
    const RecordStore::IndexedExpression byKeyMonth{kKeyMonthIndex, keyMonth};
    // The month's own rows, which the period's read has, left out by the index of their date alone,
    // before their data is read: most months then have none to read. Only the period's days are
    // gathered for that, not every row made since (a month long past would gather the rest of the
    // year): a row of the month's key made after them is left to the test above.
    const auto ofMonth = store.indexedRefs(company, table, {{{byKeyMonth, firstMonth, lastMonth}}});
    const auto recent = store.indexedRefs(company, table, {{{byDate, from, afterEnd, true}}});
    if (ofMonth && recent) {
        std::vector<std::int64_t> refs;
        std::set_difference(ofMonth->begin(), ofMonth->end(), recent->begin(), recent->end(), std::back_inserter(refs));
        for (SqlFragment& read : refReads(refs, kShortestRun, kMostInList))
            olderReads.push_back({olderTest, std::move(read)});
    } else {
        std::vector<SqlFragment> older{olderTest};
        if (auto indexed = store.indexedRangeCondition(company, table, {byKeyMonth}, firstMonth, lastMonth))
            older.push_back(std::move(*indexed));
        if (auto indexed = store.indexedRangeCondition(company, table, {byDate}, from, std::nullopt))
            older.push_back(SqlFragment{"NOT " + indexed->sql, std::move(indexed->values)});
        olderReads.push_back(std::move(older));
    }
    for (std::vector<SqlFragment>& older : olderReads)
        for (Json& nf : liveRows(store, company, table, std::move(older)))
            if (lower(nf, "status") != "importada")
                rows.push_back(std::move(nf));

    std::vector<RowFacts> facts(rows.size());
    onThreads(rows.size(), readingThreads(), [&](std::size_t i) { facts[i] = factsOf(rows[i]); });

    // An industrial establishment (or one equated to it) takes the IPI credit of its purchases.
    const bool industrial = fiscalActivity(*this) == "0";
    std::vector<Document> issued, imported;
    issued.reserve(rows.size());   // a document moved whole is dozens of texts
    IssuedAhead ahead(server, company, rows, facts);
    IssuedAhead::Batch* batch = nullptr;
    for (std::size_t at = 0; at < rows.size(); ++at) {
        if (at % IssuedAhead::kBatch == 0)
            batch = &ahead.batchFrom(at);
        const Json& nf = rows[at];
        const int model = facts[at].model;
        if (model != 55 && model != 65)
            continue;
        const std::string& status = facts[at].status;
        if (status == "importada") {
            const std::string entry = textNoCase(nf, "dataCadastro").substr(0, 10);
            if (entry >= start && entry <= end)
                imported.push_back(fromImport(server, company, nf, industrial));
            continue;
        }
        if (status == "contingencia") {
            const std::string day = issuedDayOf(nf);
            if (day >= start && day <= end)
                throw Refusal(named(nf) + " foi emitida em contingência e ainda não foi autorizada: transmita-a antes "
                                          "de gerar o arquivo.");
            continue;
        }
        if (status != "emitida" && status != "cancelada")
            continue;
        const std::int64_t ref = facts[at].ref;
        const std::size_t inBatch = at - batch->first;
        const bool hasXml = batch->hasXml[inBatch] != 0;
        if (hasXml && batch->failed[inBatch])
            std::rethrow_exception(batch->failed[inBatch]);
        if (status == "cancelada") {
            // A cancelled document is declared by its key (and, where a file asks, its
            // participant); its emission date, when the XML is not there, is its key's month's.
            Document d;
            if (hasXml)
                d = std::move(*batch->read[inBatch]);
            d.invoice = ref;
            d.model = model;
            d.series = seriesOf(nf);
            d.number = integer(nf, "numero");
            d.key = fiscal::digitsOnly(textNoCase(nf, "chave"));
            d.cancelled = true;
            if (!hasXml)
                d.issued = issuedDayOf(nf);
            if (d.issued < start || d.issued > end)
                continue;
            if (d.key.size() != 44)
                throw Refusal(named(nf) + " está cancelada sem a chave de acesso: consulte-a no servidor antes de gerar o arquivo.");
            issued.push_back(std::move(d));
            continue;
        }
        if (!hasXml) {
            const std::string day = issuedDayOf(nf);
            if (day < start || day > end)
                continue;
            throw Refusal(named(nf) + " está emitida mas o XML autorizado dela não está guardado no servidor: consulte "
                                      "a nota (ou emita-a de novo) antes de gerar o arquivo.");
        }
        Document d = std::move(*batch->read[inBatch]);
        d.invoice = ref;
        if (d.issued < start || d.issued > end)
            continue;
        issued.push_back(std::move(d));
    }
    // The month's rows are thousands of documents of many small parts: let go on a few threads.
    onThreads(rows.size(), readingThreads(), [&](std::size_t i) { Json().swap(rows[i]); });
    std::vector<Document> out = inDocumentOrder(std::move(issued));
    std::vector<Document> entries = inDocumentOrder(std::move(imported));
    out.insert(out.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    return out;
}

} // namespace qv::server::taxfiles
