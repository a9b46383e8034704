/*
 * Answers the local server's fiscal routes with a simulated tax authority: it numbers, builds,
 * validates and stores NF-e, NFC-e and NFS-e documents, their cancellations, voidings and events,
 * and writes e-mails to a folder. registerFiscalRoutes creates one Authority, and its
 * registerRoutes attaches the lambdas that find the invoice and pass it to a method. An issuing or
 * event method refuses unfit states first, asks verdictOf what the company's simulation rule
 * decides, then builds, stores, updates the row and logs. Refusals met while building travel as
 * fiscal::Rejection and end as a logged reply. One non-recursive mutex guards numbering and status
 * changes: most routes take it in the `locked` wrapper, a few methods take it themselves, so a
 * locked body must never call one of those.
 */
#include "fiscal_routes.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "atomic_file.h"
#include "base64.h"
#include "FscDFeConfiguracoes.h"
#include "FscNFe.h"
#include "fiscal_documents.h"
#include "filter_expression.h"
#include "hash.h"
#include "nfe_rules.h"
#include "row_access.h"
#include "schema_validation.h"
#include "daily_log.h"
#include "uAmbienteFiscal.h"
#include "xml_reader.h"

namespace qv::server {

namespace {

using Json = nlohmann::json;
using Filter = std::vector<std::pair<std::string, std::string>>;
using fiscal::Rejection;

// Also the answer for an offline NFC-e that was only stored to be sent later, so this text alone
// does not mean that the row's status is "Emitida".
const char* const kSuccess = "Nota Fiscal enviada com sucesso";
// Joined directly behind a reason, which is why it brings its own separator: the log and the
// stored protocols then show that the result was simulated.
const char* const kSimulated = " - SIMULADO";
// The e-mail routes' answer when the invoice's recipient has no address: nothing was sent, by no fault.
const char* const kSemEmailDestinatario = "Destinatário sem e-mail";

// The names passed here differ in case from call to call ("cartacorrecao", "CartaCorrecao"), so
// the code relies on a look-up that ignores case.
const TableInfo& table(const char* name) { return dictionaryTable(name); }

// Removes spaces, tabs and line ends at both ends; blanks inside the text stay.
std::string trimmed(const std::string& s)
{
    auto b = s.find_first_not_of(" \t\r\n");
    // A text of blanks only must leave here: substr from npos would throw std::out_of_range.
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Characters of a UTF-8 text.
std::size_t characters(const std::string& s)
{
    std::size_t n = 0;
    // A byte of the form 10xxxxxx continues the character before it and is not counted: "ação" has
    // 6 bytes and gives 4. The limits of 15 to 255 are therefore limits of characters, not of
    // bytes.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

// A positive whole number written with digits only.
std::optional<std::int64_t> positiveNumber(const std::string& s)
{
    const std::string t = trimmed(s);
    // At most 12 digits, so that stoll cannot overflow. Comparing with the digits alone refuses
    // signs, points and inner blanks: "-5" and "1.0" give nothing, " 007 " gives 7.
    if (t.empty() || t.size() > 12 || fiscal::digitsOnly(t) != t)
        return std::nullopt;
    const std::int64_t n = std::stoll(t);
    // Only zero gets this far ("0", "000"); it is refused because references and document numbers
    // start at 1 here.
    if (n <= 0)
        return std::nullopt;
    return n;
}

// Milliseconds are kept but no zone is written: a reader has to know that the text is the wall
// time of the issuer's state, as now() gives it.
std::string iso(TDateTime t) { return qv::formatDateTime("yyyy-mm-ddThh:nn:ss.zzz", t); }

// Reads back what iso() wrote. A blank or unreadable text gives 0, which cancel() takes as "time
// unknown" and then does not apply its time limit.
TDateTime storedMoment(const std::string& s)
{
    auto t = qv::fromIso8601(trimmed(s));
    return t ? *t : 0;
}

// Both sides are lowered and the stored one trimmed, so "EMITIDA " equals "Emitida". Every status
// test in this code goes through here; comparing the raw member would miss rows typed by hand.
bool statusIs(const Json& row, const char* status) { return qv::toLowerAscii(trimmed(textNoCase(row, "status"))) == qv::toLowerAscii(status); }

// The first two digits of the first field that has at least two: "65 - NFC-e" gives 65. When
// neither field has them the answer is 55, so a row of model "SE" with no digits in modeloXML also
// reads as 55; serviceModel() is what tells a service invoice apart.
int modelOf(const Json& nf)
{
    for (const char* f : {"modelo", "modeloXML"}) {
        const std::string d = fiscal::digitsOnly(textNoCase(nf, f));
        // Cutting to two digits also keeps stoi within range, however long the stored text is.
        if (d.size() >= 2)
            return std::stoi(d.substr(0, 2));
    }
    return 55;
}

// The series as a number, whatever its padding: "001" and "1" both give 1. A field with no digits
// or more than three is passed over, and 1 is the answer when both fields are.
int seriesOf(const Json& nf)
{
    for (const char* f : {"serie", "serieXML"}) {
        const std::string d = fiscal::digitsOnly(textNoCase(nf, f));
        if (!d.empty() && d.size() <= 3)
            return std::stoi(d);
    }
    return 1;
}

// "[SEFAZ:539]" in the invoice's observation.
std::optional<int> marker(const Json& nf)
{
    // Lets one invoice ask for its own outcome: the code between the brackets is what verdictOf()
    // answers with while the company's rule is to authorise.
    const std::string obs = textNoCase(nf, "obs");
    auto m = obs.find("[SEFAZ:");
    if (m == std::string::npos)
        return std::nullopt;
    auto end = obs.find(']', m);
    // The 7 is the length of "[SEFAZ:". With the marker at position 0 of "[SEFAZ:539]" the bracket
    // closes at 10, so 10 - 0 - 7 = 3 characters are taken. Without a closing bracket the code is
    // empty and there is no marker.
    const std::string code = end == std::string::npos ? std::string() : obs.substr(m + 7, end - m - 7);
    // One to three digits and nothing else; "[SEFAZ:5 39]" or "[SEFAZ:abc]" counts as no marker
    // rather than as an error.
    if (code.empty() || code.size() > 3 || fiscal::digitsOnly(code) != code)
        return std::nullopt;
    return std::stoi(code);
}

// The simulated authority's decision about one request. The defaults describe an authorisation, so
// verdictOf() only fills in what differs from it.
struct Verdict {
    // In issue() the kinds differ in what survives: Authorised and Denied store a protocol,
    // NoAnswer keeps the signed document waiting in contingency, and Rejected undoes the whole
    // write.
    enum class Kind { Authorised, Rejected, Denied, NoAnswer } kind = Kind::Authorised;
    int cStat = 100;
    // Without the simulation suffix; each user of the verdict adds kSimulated where the text is
    // logged or stored.
    std::string reason;
};

// Turns the company's simulation rule, and the invoice's marker when there is one, into a verdict.
// The marker counts only in Authorise mode: the other modes decide for every document of the
// company, marked or not.
Verdict verdictOf(const FiscalSimulation& s, std::optional<int> mark)
{
    Verdict v;
    switch (s.mode) {
    case FiscalSimulation::Mode::Authorise:
        // A marker of 100 or 150 changes nothing, and the default authorisation stands with code
        // 100.
        if (mark && *mark != 100 && *mark != 150) {
            // By example: 301 denies, 108 gives no answer, and 539, being in neither group,
            // rejects. The marker's own code is then answered.
            v.kind = *mark == 110 || *mark == 301 || *mark == 302 ? Verdict::Kind::Denied
                     : *mark == 108 || *mark == 109                ? Verdict::Kind::NoAnswer
                                                                   : Verdict::Kind::Rejected;
            v.cStat = *mark;
        }
        break;
    case FiscalSimulation::Mode::Reject:
        v.kind = Verdict::Kind::Rejected;
        // A rejecting rule that gives no code answers with 999.
        v.cStat = s.cStat > 0 ? s.cStat : 999;
        v.reason = s.reason;
        break;
    case FiscalSimulation::Mode::Deny:
        v.kind = Verdict::Kind::Denied;
        // A denial is either 110 or 301; whatever other code the rule holds becomes 301.
        v.cStat = s.cStat == 110 ? 110 : 301;
        v.reason = s.reason;
        break;
    case FiscalSimulation::Mode::NoAnswer:
        v.kind = Verdict::Kind::NoAnswer;
        v.cStat = 108;
        break;
    }
    // A reason written in the rule wins. A verdict that came from a marker has none at this point
    // and gets the official text of its code.
    if (v.reason.empty())
        v.reason = fiscal::officialReason(v.cStat);
    return v;
}

// Keys that every read may carry and that filter nothing here.
bool standardKey(const std::string& k)
{
    // The keys are compared in lower case, as everywhere here where the pairs of ctx.filter are
    // read.
    return k == "databasecliente" || k == "versaodb" || k == "referencialogin" || k == "naoapresentamensagemerro";
}

// Must be owned by a shared_ptr: registerRoutes() hands shared_from_this() to the route lambdas,
// and those copies keep the object alive as long as the server has the routes. It holds the server
// itself by plain reference, so the server has to outlive it.
class Authority : public FiscalAuthority, public std::enable_shared_from_this<Authority> {
public:
    Authority(Server& server, FiscalOptions options) : server_(server), options_(std::move(options))
    {
        // A clock given in the options has to return UTC like this one, because now() converts its
        // value to the issuer's state.
        if (!options_.clock)
            options_.clock = [] { return qv::nowUtc(); };
        // The outbox and the distribution folder fall back to folders inside the server's data
        // folder, so that each server instance keeps its own.
        if (options_.outbox.empty())
            options_.outbox = server.dataDir() / "email_saida";
        if (options_.distribution.empty())
            options_.distribution = server.dataDir() / "distribuicao";
        // Two validators, because NF-e and NFS-e schemas lie in separate folders. For each, a
        // folder in the options goes before the one in the server's settings.
        schemas_ = std::make_unique<SchemaValidator>(options_.schemaFolder.empty() ? server.settings().nfeSchemaFolder()
                                                                                   : options_.schemaFolder);
        nfseSchemas_ = std::make_unique<SchemaValidator>(
            options_.nfseSchemaFolder.empty() ? server.settings().nfseSchemaFolder() : options_.nfseSchemaFolder);
        // Created before a route can ask for it: pastVoided() and voidRange() prepare statements
        // on this table, which would fail if it did not exist. IF NOT EXISTS keeps the ranges of
        // earlier runs.
        server_.records().withDatabase([](SqliteDatabase& db) {
            db.execute("CREATE TABLE IF NOT EXISTS fiscal_voided (company INTEGER NOT NULL, model INTEGER NOT NULL,"
                       " series INTEGER NOT NULL, first INTEGER NOT NULL, last INTEGER NOT NULL)");
            return 0;
        });
    }

    void plantPdfToken(std::int32_t company, std::int64_t record, const std::string& token) override
    {
        // The PDF route reads the map under the same mutex. The tokens live in memory only; a
        // second one for the same company and record replaces the first.
        std::lock_guard g(mutex_);
        pdfTokens_[{company, record}] = token;
    }
    std::filesystem::path outbox() const override { return options_.outbox; }
    std::filesystem::path distribution() const override { return options_.distribution; }
    int parsedSchemas() const override { return schemas_->parsedSchemas() + nfseSchemas_->parsedSchemas(); }

    // A separate step after construction, since shared_from_this() throws std::bad_weak_ptr while
    // the constructor runs.
    void registerRoutes();

private:
    // A cancelled invoice's sale is no sale: its installments still open become "Cancelado", so
    // that no receivable, balance or sales list counts them. An installment already settled is
    // money received and stays as it is (its refund is the shop's own step).
    void cancelSaleOf(RequestContext& ctx, const Json& nf)
    {
        // An invoice that belongs to no sale record has nothing to cancel beside itself.
        const std::int64_t record = integer(nf, "registro_Ref");
        if (record <= 0)
            return;
        // The installments of a sale all carry the sale's reference in parcela_Ref, which is also
        // what the invoice's registro_Ref holds.
        for (const Json& r : rows(ctx.principal.company, "registro", {equalsInteger("parcela_Ref", record)})) {
            // "sim" in executado means settled. Rows already cancelled are passed over too, so
            // that they are not written again.
            if (qv::toLowerAscii(trimmed(textNoCase(r, "executado"))) == "sim" || statusIs(r, "Cancelado"))
                continue;
            update(ctx, "registro", integer(r, "referencia"), {{"status", "Cancelado"}});
        }
    }

    // ---- storage helpers
    // The clock gives the instant in UTC; documents and stored rows carry the wall time of the
    // issuer's state (never the machine's zone).
    TDateTime utcNow() const { return options_.clock(); }
    // For callers that already hold the issuer; the overload by company reads the company's row on
    // each call to learn its state.
    TDateTime now(const fiscal::Issuer& is) const { return dfe::HoraLocalUF(utcNow(), is.uf); }
    TDateTime now(std::int32_t company) { return dfe::HoraLocalUF(utcNow(), ufOf(company)); }
    std::string ufOf(std::int32_t company)
    {
        // Empty when the company has no row of its own; otherwise the state's two letters in upper
        // case.
        auto own = rows(company, "minhaempresa");
        return own.empty() ? std::string() : qv::toUpperAscii(fiscal::layoutText(textNoCase(own.front(), "uf"), 2));
    }

    // Reads the database anew on each call: a Json obtained before an update() keeps the old
    // values, so code that goes on with it has to change its copy too. Callers that want the
    // newest row take the last one.
    std::vector<Json> rows(std::int32_t company, const char* tableName, std::vector<SqlFragment> conditions = {})
    {
        return liveRows(server_.records(), company, table(tableName), std::move(conditions));
    }

    // Searches within the given company alone, so the reference of another company's row gives
    // nothing.
    std::optional<Json> row(std::int32_t company, const char* tableName, std::int64_t ref)
    {
        auto r = rows(company, tableName, {equalsInteger("referencia", ref)});
        if (r.empty())
            return std::nullopt;
        return r.front();
    }

    // Callers name only the members that change; the author, and with it the company, comes from
    // the request.
    void update(RequestContext& ctx, const char* tableName, std::int64_t ref, const Json& changes)
    {
        server_.records().update(ctx.author(), table(tableName), ref, changes);
    }

    // Returns the reference of the new row, which serviceInvoiceForRecord() uses to point the
    // installments at it.
    std::int64_t insert(RequestContext& ctx, const char* tableName, const Json& values)
    {
        return server_.records().insert(ctx.author(), table(tableName), values);
    }

    // The counters are kept in the database per company and name, so they go on after a restart.
    std::int64_t nextCounter(std::int32_t company, const std::string& name) { return nextFiscalCounter(server_, company, name); }

    // 15 digits: kind (1 document, 2 voiding, 3 event), state code, year, sequence.
    std::string protocolNumber(std::int32_t company, int kind, int cUF)
    {
        // The modulo leaves at most 10 digits; with more, the padding length below would wrap
        // around, being unsigned. All three kinds share one sequence. Example: kind 1, state 35,
        // year 2025, sequence 42 give "1" + "35" + "25" + "0000000042", 15 digits.
        const std::int64_t seq = nextCounter(company, "protocolo") % 10000000000LL;
        std::string s = std::to_string(seq);
        s.insert(0, 10 - s.size(), '0');
        std::string uf = std::to_string(cUF);
        // The min keeps the subtraction from going below zero for a code longer than two digits.
        uf.insert(0, 2 - std::min<std::size_t>(2, uf.size()), '0');
        // The year is taken from the state's wall time, so the two digits change at the issuer's
        // midnight and not at that of UTC.
        std::string year = std::to_string(qv::decodeDate(now(company)).year % 100);
        year.insert(0, 2 - year.size(), '0');
        return std::to_string(kind) + uf + year + s;
    }

    // An invoice of 0 stands for an entry that belongs to no invoice. The row is an ordinary
    // insert: written inside a batch that is rolled back it would vanish too, which is why
    // refusals are logged after the roll-back.
    void log(RequestContext& ctx, std::int64_t invoice, int cStat, const std::string& message)
    {
        insert(ctx, "LogNFe",
               {{"notaFiscal_Ref", invoice}, {"dataHora", iso(now(ctx.principal.company))}, {"cStat", cStat}, {"mensagem", message}});
    }

    // The signed document against its official schema before anything is answered: invalid,
    // Rejection 225 with libxml2's text (the caller logs it); without a schema folder the
    // check is skipped and the server's log says so.
    // The document is its text, or its tree when the caller has it parsed.
    template <class Document>
    void checkSigned(const Document& xml, const char* schemaFile) { checkSigned(*schemas_, xml, schemaFile, 225); }
    // The full form, for a caller with its own validator, code and reason; issueService() passes
    // the NFS-e one. A failed check is thrown as a Rejection, so call it inside a try that catches
    // it, and before the document is stored.
    template <class Document>
    void checkSigned(SchemaValidator& schemas, const Document& xml, const char* schemaFile, int cStat,
                     const std::string& reason = fiscal::officialReason(225))
    {
        // No folder configured means no check: the document passes and the day's log gets a line
        // naming the schema that was not applied.
        if (!schemas.enabled()) {
            try {
                qv::appendLogLine(qv::dailyLogPath(server_.dataDir() / "log", "ValidacaoEsquema_", utcNow()),
                                  qv::logStamp(utcNow()) + " validação de " + schemaFile +
                                      " ignorada: pasta de esquemas não configurada");
            } catch (const std::exception&) {
                // a log that cannot be written has nowhere else to go; the check is skipped either way
            }
            return;
        }
        // An empty text means valid; otherwise it holds the validator's messages, which become
        // part of the refusal that the user reads and the log keeps.
        const std::string errors = schemas.validate(xml, schemaFile);
        if (!errors.empty())
            throw Rejection(cStat, reason + ": " + errors);
    }

    // The text is taken by value: a document made for storing alone (an nfeProc) is moved in,
    // not copied.
    void store(RequestContext& ctx, std::int64_t invoice, const std::string& kind, std::string xml, int model,
               std::int64_t number, int series)
    {
        // The invoice is 0 for documents tied to none, such as a manifestation or the voiding of a
        // range. Model and series are stored as text, the number as a number; reads that compare
        // these members have to match those types.
        Json row{{"dataCadastro", iso(now(ctx.principal.company))},
                 {"notaFiscal_Ref", invoice},
                 {"tipo", kind},
                 {"modelo", std::to_string(model)},
                 {"numero", number},
                 {"serie", std::to_string(series)}};
        row["xml"] = std::move(xml);
        server_.records().insert(ctx.author(), table("repositorioxml"), std::move(row));
    }

    // The last stored document of one kind for an invoice. Several can exist, since a repeated
    // issue stores another signed text; the kind is compared exactly, including case.
    std::optional<Json> latestXml(std::int32_t company, std::int64_t invoice, const std::string& kind)
    {
        auto r = rows(company, "repositorioxml", {equalsInteger("notaFiscal_Ref", invoice), equalsText("tipo", kind)});
        if (r.empty())
            return std::nullopt;
        return r.back();
    }

    // The result is never empty: a company without its own row is thrown as rejection 207. Callers
    // therefore dereference it at once, but have to do so where a Rejection is caught.
    std::optional<fiscal::Issuer> issuer(std::int32_t company)
    {
        auto own = rows(company, "minhaempresa");
        if (own.empty())
            throw fiscal::reject(207);
        return fiscal::issuerOf(own.front());
    }

    // The newest invoice header of a record.
    std::optional<Json> invoiceOfRecord(std::int32_t company, std::int64_t record)
    {
        // A record can have more than one invoice header over time; the last one is the invoice
        // that the routes act on.
        auto r = rows(company, "notafiscal", {equalsInteger("registro_Ref", record)});
        if (r.empty())
            return std::nullopt;
        return r.back();
    }

    // The number is matched in the query, model and series in code, because their stored texts
    // need the reading of modelOf() and seriesOf(). The first match is taken.
    std::optional<Json> invoiceByNumber(std::int32_t company, int model, int series, std::int64_t number)
    {
        for (const Json& nf : rows(company, "notafiscal", {equalsInteger("numero", number)}))
            if (modelOf(nf) == model && seriesOf(nf) == series)
                return nf;
        return std::nullopt;
    }

    // 1 is production and 2 the test environment. What the invoice itself states wins; otherwise
    // the company's setting for the model decides. Service invoices pass model 0 and so share the
    // NF-e setting.
    int environmentOf(const Json& nf, const fiscal::Issuer& is, int model)
    {
        switch (LerAmbienteFiscal(textNoCase(nf, "ambiente"))) {
        case TAmbienteFiscal::afProducao: return 1;
        case TAmbienteFiscal::afHomologacao: return 2;
        case TAmbienteFiscal::afDesconhecido: break;
        }
        return model == 65 ? is.environmentNFCe : is.environmentNFe;
    }

    // The numeric code of the access key, derived from company, model, series and number instead
    // of drawn at random: issuing the same number again gives the same code.
    int cNFOf(std::int32_t company, int model, int series, std::int64_t number)
    {
        const std::string d = qv::digest(qv::HashAlgorithm::Sha256, std::to_string(company) + "|" + std::to_string(model) +
                                                                       "|" + std::to_string(series) + "|" + std::to_string(number));
        std::uint64_t v = 0;
        // The first eight characters of the digest are read as one number, highest first; the
        // modulo then leaves at most eight digits.
        for (int i = 0; i < 8; ++i)
            v = (v << 8) | static_cast<unsigned char>(d[i]);
        int c = static_cast<int>(v % 100000000ULL);
        // The code must differ from the document's own number, so an equal one moves on by one,
        // 99999999 going round to 0.
        if (c == number % 100000000)
            c = (c + 1) % 100000000;
        return c;
    }

    // `n`, or the first number after the voided ranges that hold it: a voided number is never
    // handed out again.
    std::int64_t pastVoided(std::int32_t company, int model, int series, std::int64_t n)
    {
        return server_.records().withDatabase([&](SqliteDatabase& db) {
            // Repeats because ranges can touch: with 5 to 7 and 8 to 9 voided, 6 becomes 8, then
            // 10, and 10 is returned. Each turn raises n, so the loop ends.
            for (;;) {
                auto st = db.prepare("SELECT MAX(last) FROM fiscal_voided WHERE company = ? AND model = ? AND series = ?"
                                     " AND first <= ? AND last >= ?");
                st.bindAll(company, model, series, n, n);
                // MAX always gives one row, and its value is NULL when no range holds n; the NULL
                // test is what ends the search.
                if (!st.step() || st.isNull(0))
                    return n;
                n = st.columnInt64(0) + 1;
            }
        });
    }

    // The next number of a series: its registration row when there is one, else one above the
    // highest number stored for that model and series; voided numbers are passed over.
    // Whether a series or CFOP row names the model and series.
    static bool namesSeries(const Json& row, int model, int series)
    {
        // Both members must hold digits: a row without a series or a model names none, rather than
        // the defaults that seriesOf() and modelOf() would assume.
        const std::string sd = fiscal::digitsOnly(textNoCase(row, "serie")), md = fiscal::digitsOnly(textNoCase(row, "modelo"));
        // The cuts to three and two digits keep stoi in range for any stored text.
        return !sd.empty() && !md.empty() && std::stoi(sd.substr(0, 3)) == series && std::stoi(md.substr(0, 2)) == model;
    }

    // The active registration row of a model and series, if there is one.
    std::optional<Json> seriesRow(std::int32_t company, int model, int series)
    {
        // The first matching row wins when a series is registered twice; numberFromSeries() and
        // catchUpSeries() both come here, so they read and write the same row.
        for (Json& s : rows(company, "cfop_seriemodelo")) {
            if (!namesSeries(s, model, series))
                continue;
            // A blank status counts as active, in line with refuseInactiveSeries(); only another
            // word than "Ativo" switches a row off.
            if (!trimmed(textNoCase(s, "status")).empty() && !statusIs(s, "Ativo"))
                continue;
            return std::move(s);
        }
        return std::nullopt;
    }

    // A series registered for the model whose every row is marked inactive issues nothing: the
    // refusal names it and where it is switched on (none registered: numbered as before).
    void refuseInactiveSeries(std::int32_t company, int model, int series)
    {
        // Tells "registered but inactive" from "not registered at all"; only the first is refused.
        bool named = false;
        for (const Json& s : rows(company, "cfop_seriemodelo")) {
            if (!namesSeries(s, model, series))
                continue;
            // One active row is enough, even among several inactive ones.
            if (trimmed(textNoCase(s, "status")).empty() || statusIs(s, "Ativo"))
                return;
            named = true;
        }
        // The text tells the user what to change, because nothing else in the reply would explain
        // why a configured series does not issue.
        if (named)
            throw Rejection(999, "Rejeição: A série " + std::to_string(series) + " do modelo " + std::to_string(model) +
                                     " está Inativa: ative-a em Configurações → Série / Modelo / Número NF, ou escolha no"
                                     " CFOP (Configurações → CFOP) uma série ativa, e emita de novo.");
    }

    // A number the authority took (an invoice typed with it) is the series' current number from
    // then on, when the row was behind it: the screens that number from the row go on after it.
    // The CFOP rows that carry a number of their own for the model and series report it too.
    void catchUpSeries(RequestContext& ctx, int model, int series, std::int64_t number)
    {
        const std::int32_t company = ctx.principal.company;
        // The number only ever goes up: with the row at 10, an invoice typed as 15 sets it to 15
        // and one typed as 7 leaves it at 10. A number just drawn from the row is already equal
        // and writes nothing.
        if (auto s = seriesRow(company, model, series); s && integer(*s, "numeracao_Nf") < number)
            update(ctx, "cfop_seriemodelo", integer(*s, "referencia"), {{"numeracao_Nf", number}});
        for (const Json& c : rows(company, "cfop")) {
            // Zero means that the CFOP has no numbering of its own; such a row is left alone, so
            // that it does not start to have one.
            const std::int64_t own = integer(c, "numeracao_Nf");
            if (namesSeries(c, model, series) && own > 0 && own < number)
                update(ctx, "cfop", integer(c, "referencia"), {{"numeracao_Nf", number}});
        }
    }

    // The shop's CNPJ or CPF as its documents' keys carry it (14 digits); empty when not known.
    std::string ownDocumentOf(std::int32_t company)
    {
        auto own = rows(company, "minhaempresa");
        if (own.empty())
            return {};
        const std::string d = fiscal::digitsOnly(textNoCase(own.front(), "cnpjCpf"));
        // A CPF of 11 digits gets three zeros in front, the form it has inside an access key;
        // without them the comparison in ownInvoice() would never match.
        return d.empty() || d.size() > 14 ? std::string() : std::string(14 - d.size(), '0') + d;
    }

    // Whether an invoice row is one of the shop's own documents: not a supplier's note imported
    // (its state, or an access key naming another issuer).
    static bool ownInvoice(const Json& nf, const std::string& issuerDocument)
    {
        // The status alone settles it: an imported note is a supplier's whatever its key says.
        if (statusIs(nf, "Importada"))
            return false;
        const std::string key = fiscal::digitsOnly(textNoCase(nf, "chave"));
        // Digits 6 to 19 of an access key, counted from 0, are the issuer's document. A row
        // without a full key, or a shop whose own document is not known, counts as the shop's own,
        // since nothing says otherwise.
        return key.size() != 44 || issuerDocument.empty() || key.substr(6, 14) == issuerDocument;
    }

    // Called with the mutex held, inside issue()'s batch: the number is read and the row advanced
    // in one go, and a later rejection gives the number back with everything else.
    std::int64_t numberFromSeries(RequestContext& ctx, int model, int series, std::int64_t skip)
    {
        const std::int32_t company = ctx.principal.company;
        if (auto s = seriesRow(company, model, series)) {
            // A skip of 0 or 1 takes the next number; a larger one jumps ahead. With the row at
            // 120, skip 0 gives 121 and skip 5 gives 125, before voided numbers are passed over.
            const std::int64_t n =
                pastVoided(company, model, series, integer(*s, "numeracao_Nf") + std::max<std::int64_t>(1, skip));
            // Stored at once, so that the next call starts from here even when this invoice is
            // never authorised but only left waiting.
            update(ctx, "cfop_seriemodelo", integer(*s, "referencia"), {{"numeracao_Nf", n}});
            return n;
        }
        // A refused invoice used no number, whatever number it was typed with; a supplier's note
        // numbers its own series, not the shop's.
        std::int64_t highest = 0;
        // Read once before the loop; it costs a query.
        const std::string issuerDocument = ownDocumentOf(company);
        for (const Json& nf : rows(company, "notafiscal"))
            if (modelOf(nf) == model && seriesOf(nf) == series && !statusIs(nf, "Rejeitada") && ownInvoice(nf, issuerDocument))
                highest = std::max(highest, integer(nf, "numero"));
        // With no invoice stored the highest is 0, so a new series starts at 1.
        return pastVoided(company, model, series, highest + std::max<std::int64_t>(1, skip));
    }

    // The authority refuses a number it has already authorised in the model and series: 204
    // when the access key is that invoice's own, 539 when the key differs.
    void refuseDuplicate(std::int32_t company, std::int64_t ref, int model, int series, std::int64_t number,
                         const std::string& key)
    {
        // Supplier notes may well carry the same model, series and number, so the shop's document
        // is needed to leave them out.
        const std::string issuerDocument = ownDocumentOf(company);
        for (const Json& other : rows(company, "notafiscal")) {
            // The invoice being issued is not its own duplicate; its reference takes it out of the
            // comparison.
            if (integer(other, "referencia") == ref || integer(other, "numero") != number || modelOf(other) != model
                || seriesOf(other) != series || !ownInvoice(other, issuerDocument))
                continue;
            // Only authorised or since cancelled invoices hold a number; a rejected or waiting one
            // does not refuse here.
            if (statusIs(other, "Emitida") || statusIs(other, "Cancelada"))
                throw fiscal::reject(textNoCase(other, "chave") == key ? 204 : 539);
        }
    }

    // The event row (of the caller's company) named by the first segment, with its invoice's
    // reference; a refusal (logged) when there is none.
    std::optional<Reply> eventRow(RequestContext& ctx, const char* tableName, const std::string& what, Json& out)
    {
        // On success `out` is filled and nothing is returned; a returned Reply is the refusal that
        // the caller passes on unchanged.
        if (ctx.segments.empty() || !companyMatches(ctx, 1))
            return Reply::readError(what + " ou empresa inválida");
        auto ref = positiveNumber(ctx.segments[0]);
        std::optional<Json> found = ref ? row(ctx.principal.company, tableName, *ref) : std::nullopt;
        if (!found) {
            // Logged under invoice 0, because without the event row the invoice is not known.
            log(ctx, 0, 999, "Rejeição: " + what + " não encontrado(a): " + ctx.segments[0]);
            return refusal(999, "Rejeição: " + what + " não encontrado(a)");
        }
        out = *found;
        return std::nullopt;
    }

    // The refusal of the simulation rule for an event (no answer or rejection), or nothing.
    std::optional<Verdict> eventRefusal(std::int32_t company)
    {
        // No marker is passed: an invoice marked to be rejected on issue can still have its events
        // accepted. A denying rule does not stop an event either; only a rejection or a missing
        // answer does.
        const Verdict verdict = verdictOf(server_.fiscalSimulation(company), std::nullopt);
        if (verdict.kind == Verdict::Kind::NoAnswer || verdict.kind == Verdict::Kind::Rejected)
            return verdict;
        return std::nullopt;
    }

    // ---- replies
    static Reply refusal(int cStat, const std::string& reason)
    {
        // The form "<code> - <reason>" of the event, voiding and service routes; issue() answers
        // the bare reason instead.
        return Reply::readError(std::to_string(cStat) + " - " + reason);
    }

    // ---- issue
    enum class IssueKind { Normal, Offline };
    // `recordText` is the reference of the sale record, not of the invoice, still as typed in the
    // address. `skip` matters only when the invoice has no number yet.
    Reply issue(RequestContext& ctx, const std::string& recordText, IssueKind kind, std::int64_t skip);
    void authoriseStored(RequestContext& ctx, const Json& nf, const fiscal::Issuer& is, const std::string& signedXml,
                         const std::string& key, const std::string& digest, int environment);

    // `done` is the text answered on success.
    Reply cancel(RequestContext& ctx, const Json& nf, const std::string& motive, const std::string& done);
    Reply issueService(RequestContext& ctx, bool asRows);
    // The service invoice header of a record stored without one, as the record screen would have
    // saved it ("SE", never sent, the customer as recipient), with the record's installment rows
    // pointing to it; `made` stays empty, and the reason is answered, when the record is not a
    // service record or does not exist (`known` false).
    std::string serviceInvoiceForRecord(RequestContext& ctx, std::int64_t record, bool& known, std::optional<std::int64_t>& made);
    Reply cancelService(RequestContext& ctx);
    // `invoice` is the one whose own number is voided, which may still wait in contingency;
    // without it the range is judged by its numbers alone. `asRows` answers JSON rows instead of a
    // text.
    Reply voidRange(RequestContext& ctx, int model, int series, std::int64_t first, std::int64_t last,
                    const std::string& motive, std::optional<std::int64_t> invoice, bool asRows);
    Reply correctionLetter(RequestContext& ctx);
    // With `cancelEvent` the exit registration is cancelled, otherwise it is authorised.
    Reply exitDate(RequestContext& ctx, bool cancelEvent);
    Reply consultPending(RequestContext& ctx);
    // Authorises the stored signed documents still waiting when the rule authorises; the
    // number authorised (and in `pending`, those left waiting).
    int authorisePending(RequestContext& ctx, int& pending);
    // With `byRecord` the "id" key names a sale record and the documents of all its invoices are
    // read; otherwise it names one invoice.
    Reply repository(RequestContext& ctx, bool byRecord);
    Reply fiscalLog(RequestContext& ctx, bool byRecord);
    Reply mail(RequestContext& ctx, const std::string& recordText, const std::string& address, const std::string& what);
    Reply distributionQuery(RequestContext& ctx);
    Reply manifest(RequestContext& ctx);
    Reply incomingXml(RequestContext& ctx);

    bool companyMatches(RequestContext& ctx, std::size_t segment)
    {
        // A missing company segment is accepted: the work is always done for the company of the
        // credentials, and the segment can only contradict it.
        if (ctx.segments.size() <= segment)
            return true;
        auto n = positiveNumber(ctx.segments[segment]);
        return n && *n == ctx.principal.company;
    }

    std::set<std::int64_t> invoicesOfRecord(std::int32_t company, std::int64_t record)
    {
        // The record's own reference is in the set because issueService() logs under it when a
        // record has no invoice; without it those entries would not show in the record's log.
        std::set<std::int64_t> refs{record};
        for (const Json& nf : rows(company, "notafiscal", {equalsInteger("registro_Ref", record)}))
            refs.insert(integer(nf, "referencia"));
        // The installments may point to an invoice whose header names another record; the set also
        // removes the invoices found both ways.
        for (const Json& r : rows(company, "registro", {equalsInteger("parcela_Ref", record)}))
            if (integer(r, "notaFiscal_Ref") > 0)
                refs.insert(integer(r, "notaFiscal_Ref"));
        return refs;
    }

    void setting(RequestContext& ctx, const std::string& key, const std::string& value)
    {
        // One config row per key: the first write creates it, later ones change its value.
        auto existing = rows(ctx.principal.company, "config", {equalsText("descricao", key)});
        if (existing.empty())
            insert(ctx, "config", {{"descricao", key}, {"conteudo", value}, {"status", "Ativo"}});
        else
            update(ctx, "config", integer(existing.front(), "referencia"), {{"conteudo", value}});
    }
    std::string settingValue(std::int32_t company, const std::string& key)
    {
        auto existing = rows(company, "config", {equalsText("descricao", key)});
        return existing.empty() ? std::string() : textNoCase(existing.front(), "conteudo");
    }

    // A plain reference: the server owns the routes, and through them this object, not the other
    // way round.
    Server& server_;
    // After construction the clock and both folders are filled in, so the methods use them without
    // testing.
    FiscalOptions options_;
    std::mutex mutex_;       // one fiscal operation at a time: numbers and counters stay consistent
    // Keyed by company and sale record; touch it only with mutex_ held.
    std::map<std::pair<std::int32_t, std::int64_t>, std::string> pdfTokens_;
    // For NF-e, NFC-e and their events; the one below serves the NFS-e.
    std::unique_ptr<SchemaValidator> schemas_;
    std::unique_ptr<SchemaValidator> nfseSchemas_;
};

// ---------------------------------------------------------------------------------------------
// Issue

void Authority::authoriseStored(RequestContext& ctx, const Json& nf, const fiscal::Issuer& is, const std::string& signedXml,
                                const std::string& key, const std::string& digest, int environment)
{
    // The last step of an authorisation, shared by issue() and authorisePending(). It needs the
    // signed document already stored, and `nf` has to hold the number given, not the row as it was
    // read before numbering.
    const std::int64_t ref = integer(nf, "referencia");
    // Taken once, so that the protocol and the row's DHRecbto agree; cancel() counts its time
    // limit from that value.
    const TDateTime received = now(is);
    fiscal::Protocol p;
    p.environment = environment;
    p.uf = is.uf;
    p.key = key;
    p.received = received;
    p.number = protocolNumber(ctx.principal.company, 1, is.cUF);
    p.digest = digest;
    p.cStat = 100;
    p.reason = fiscal::officialReason(100) + kSimulated;
    // Signed document and protocol are joined into one text: this is the kind that the mail route
    // attaches and that a later return of goods is checked against.
    store(ctx, ref, "Retorno_NFE", fiscal::nfeProc(signedXml, fiscal::protNFe(p)), modelOf(nf), integer(nf, "numero"),
          seriesOf(nf));
    // The protocol is stored because a later cancellation has to quote it.
    update(ctx, "notafiscal", ref,
           {{"status", "Emitida"}, {"chave", key}, {"protocolo", p.number}, {"DHRecbto", iso(received)}});
    log(ctx, ref, 100, p.reason);
}

// Issues the newest invoice of a sale record. Refusals before the batch leave the status as it is;
// a Rejection thrown inside undoes all writes, and then the invoice is marked "Rejeitada" and the
// reason logged. The caller holds the mutex.
Reply Authority::issue(RequestContext& ctx, const std::string& recordText, IssueKind kind, std::int64_t skip)
{
    const std::int32_t company = ctx.principal.company;
    auto record = positiveNumber(recordText);
    if (!record) {
        // No invoice is known yet, so the entry goes under 0 and no status can be marked.
        const std::string m = "Rejeição: Referência do registro inválida: " + recordText;
        log(ctx, 0, 999, m);
        return Reply::text(m);
    }
    auto found = invoiceOfRecord(company, *record);
    if (!found) {
        const std::string m = "Rejeição: Registro " + std::to_string(*record) + " sem nota fiscal";
        log(ctx, 0, 217, m);
        return Reply::text(m);
    }
    // A copy of its own, because the number given below has to be seen by the steps that read the
    // invoice from memory.
    Json nf = *found;
    const std::int64_t ref = integer(nf, "referencia");
    // `markRejected` is false where the stored state has to survive: asking twice for an
    // authorised invoice must not turn it into a rejected one.
    auto refuse = [&](int cStat, const std::string& reason, bool markRejected) {
        if (markRejected)
            update(ctx, "notafiscal", ref, {{"status", "Rejeitada"}});
        log(ctx, ref, cStat, reason);
        return Reply::text(reason);
    };
    // These three states are final for issuing. The others go on: a new invoice, a rejected one
    // tried again, and one left in contingency.
    if (statusIs(nf, "Emitida"))
        return refuse(204, fiscal::officialReason(204), false);
    if (statusIs(nf, "Cancelada"))
        return refuse(218, fiscal::officialReason(218), false);
    if (statusIs(nf, "Inutilizada"))
        return refuse(256, fiscal::officialReason(256), false);

    try {
        // Filled by the inner lambda, which lets the steps return early; a return inside the
        // batch's own callback could not leave issue().
        Reply reply;
        // The numbering, the stored texts, the invoice's changes and the log row are one write.
        server_.records().batch([&] { reply = [&]() -> Reply {
        // Read inside the batch; a company without its own row ends here with rejection 207,
        // before a number is used.
        const fiscal::Issuer is = *issuer(company);
        const int model = modelOf(nf);
        if (model != 55 && model != 65)
            throw Rejection(999, "Rejeição: Modelo de documento não atendido: " + std::to_string(model));
        const int series = seriesOf(nf);
        // Checked before a number is drawn, and also for an invoice that came with its number.
        refuseInactiveSeries(company, model, series);
        std::int64_t number = integer(nf, "numero");
        // A number already in the row, typed or from an earlier attempt, is kept; only an invoice
        // without one takes the next of its series.
        if (number <= 0) {
            number = numberFromSeries(ctx, model, series, skip);
            update(ctx, "notafiscal", ref, {{"numero", number}});
            // Keeps the copy in step with the row: the document's input and authoriseStored() both
            // read the number from `nf`.
            nf["numero"] = number;
        } else if (pastVoided(company, model, series, number) != number) {
            throw fiscal::reject(206);   // a number given to the invoice that was voided before
        }
        // The live items in their sequence (each item's sequence read once).
        std::vector<std::pair<std::int64_t, Json>> sequenced;
        // Cancelled and deleted items stay in the table but have no place in the document. The
        // sequence is read before the pair takes the item over, since std::move alone moves
        // nothing.
        for (Json& item : rows(company, "registro_item", {equalsInteger("registro_Ref", *record)}))
            if (!statusIs(item, "Excluido") && !statusIs(item, "Cancelado"))
                sequenced.emplace_back(integer(item, "itemSequencial"), std::move(item));
        // Stable, so that items with equal or missing sequence numbers keep the order in which
        // they are stored.
        std::stable_sort(sequenced.begin(), sequenced.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Json> items;
        items.reserve(sequenced.size());
        for (auto& s : sequenced)
            items.push_back(std::move(s.second));
        std::vector<Json> installments;
        // Installments are the sale's rows with this parcela_Ref; cancelled and deleted ones must
        // not count as payment.
        for (Json& r : rows(company, "registro", {equalsInteger("parcela_Ref", *record)}))
            if (!statusIs(r, "Excluido") && !statusIs(r, "Cancelado"))
                installments.push_back(std::move(r));

        const FiscalSimulation sim = server_.fiscalSimulation(company);
        // Decided before the document is built, because the document itself records whether it was
        // issued offline.
        const Verdict verdict = verdictOf(sim, marker(nf));
        // True for an offline request and for an NFC-e the authority does not answer. An NF-e
        // without an answer is not issued offline: it is left waiting with its normal document.
        const bool contingency = kind == IssueKind::Offline || (verdict.kind == Verdict::Kind::NoAnswer && model == 65);

        // An invoice made from another (a complement, an NF-e for an NFC-e sale, the return of
        // the goods of a sale) names it by its access key; only an authorised invoice can be
        // referred to: one of the shop's, or a supplier's note imported with its key and its
        // authorisation protocol, whose goods a return sends back.
        std::vector<std::string> referencedKeys;
        std::string returnedSale;   // the authorised document of the sale whose goods return
        std::map<std::string, double> purchasedQuantities;   // a returned purchase's, by product
        // Both links are treated alike except that only a return may refer to a supplier's note.
        for (const char* link : {"complemento_Ref", "devolucao_Ref"}) {
            const std::int64_t referenced = integer(nf, link);
            if (referenced <= 0)
                continue;
            // Looked up within the same company; a deleted or unknown invoice gives nothing and is
            // refused below.
            auto other = row(company, "notafiscal", referenced);
            // `purchase` further down is true only for a return of an imported note that has its
            // protocol; without the protocol nothing shows that the note was authorised.
            const bool returnLink = std::string(link) == "devolucao_Ref";
            const bool purchase = other && returnLink && statusIs(*other, "Importada") &&
                                  !trimmed(textNoCase(*other, "protocolo")).empty();
            // An imported key may keep the "NFe" in front of its digits that the document's Id has.
            std::string key = other ? textNoCase(*other, "chave") : std::string();
            // "NFe" and 44 digits make 47 characters; without the cut the length test below would
            // refuse a good key.
            if (purchase && key.rfind("NFe", 0) == 0)
                key = key.substr(3);
            // The key must be exactly 44 digits, because it is written into the new document as it
            // stands.
            if (!other || !(statusIs(*other, "Emitida") || purchase) || key.size() != 44 || fiscal::digitsOnly(key) != key)
                throw Rejection(999, "Rejeição: NF-e referenciada não autorizada: " + std::to_string(referenced));
            // Both links can name the same invoice; its key is then listed once.
            if (std::find(referencedKeys.begin(), referencedKeys.end(), key) == referencedKeys.end())
                referencedKeys.push_back(key);
            if (purchase) {
                // The supplier's document is not kept, its items are: the quantities bought of
                // each of the shop's products, the share a return's item is of them.
                for (const Json& bought :
                     rows(company, "registro_item", {equalsInteger("registro_Ref", integer(*other, "registro_Ref"))})) {
                    // The name is qualified because the local variable `number`, the invoice's
                    // number, hides the function.
                    const double quantity = qv::server::number(bought, "quantidade");
                    // Quantities are added up by product: a note with 3 and 2 of the same product
                    // allows for 5.
                    if (!statusIs(bought, "Excluido") && !statusIs(bought, "Cancelado") && quantity > 0)
                        purchasedQuantities[std::to_string(integer(bought, "produto_Ref"))] += quantity;
                }
            } else if (returnLink) {
                // The sold quantities come from the authorised document itself, not from the
                // sale's rows, which may have changed since.
                if (auto sold = latestXml(company, referenced, "Retorno_NFE"))
                    returnedSale = textNoCase(*sold, "xml");
            }
        }

        // Works on both lists, so it has to come before they are moved into the input below.
        fiscal::apportionHeaderAmounts(items, installments);
        fiscal::NFeInput in;
        in.issuer = is;
        in.invoice = nf;
        in.items = std::move(items);
        in.installments = std::move(installments);
        in.model = model;
        in.series = series;
        in.number = static_cast<int>(number);
        // Derived from the final number, which is why the numbering comes first.
        in.cNF = cNFOf(company, model, series, number);
        in.environment = environmentOf(nf, is, model);
        in.emission = now(is);
        // 9 marks a document issued offline and is used for model 65 alone; an NF-e keeps 1 even
        // when it was asked for through the offline route.
        in.emissionType = contingency && model == 65 ? 9 : 1;
        in.referencedKeys = std::move(referencedKeys);
        // A return takes the quantities of the sale's document, or else those of the purchase; for
        // other invoices the input stays without them.
        if (!returnedSale.empty())
            in.soldQuantities = fiscal::quantitiesByProduct(returnedSale);
        else if (!purchasedQuantities.empty())
            in.soldQuantities = std::move(purchasedQuantities);
        // From here on a fault in the data is thrown as a Rejection. Nothing has been stored but
        // the number, and the batch takes that back.
        fiscal::NFeOutput out = fiscal::buildNFe(in);
        // The parsed tree is passed, not the text, which saves parsing it again.
        checkSigned(out.document, "nfe_v4.00.xsd");
        // The schema checks the form only; whether the sums agree is tested here.
        fiscal::checkTotals(out.document.root());
        // Needs the sale's document, so a return of a purchase does not come through here.
        if (!returnedSale.empty())
            fiscal::checkReturnWithinSale(out.document.root(), returnedSale);
        out.document = qv::XmlDocument();   // read: its memory serves the storing that follows
        // Comes after the building because the answer depends on the new access key: 204 when it
        // equals the stored one, 539 when it differs.
        refuseDuplicate(company, ref, model, series, number, out.key);
        // Only after the duplicate test, so that a refused number does not move the series
        // forward.
        catchUpSeries(ctx, model, series, number);

        // Stored for every outcome that keeps the write: authorisePending() later takes this text
        // to authorise an invoice that had to wait.
        store(ctx, ref, "Assinada_NFE", out.xml, model, number, series);
        // Written before the outcome is known, since an invoice in contingency needs its key too.
        Json changes{{"chave", out.key}, {"CNf", in.cNF}, {"numero", number}};
        // Only an NFC-e has a QR code and a consultation address.
        if (model == 65)
            changes.update({{"qrcode", out.qrCode}, {"webConsulta", out.consultationUrl}});
        update(ctx, "notafiscal", ref, changes);

        // Whatever stopped the authorisation, a rejection included, an NFC-e issued offline is
        // kept and answered as a success; its verdict shows only in the log. ConfirmacaoOfflineFSC
        // or the pending consultation deals with it later.
        if (kind == IssueKind::Offline && verdict.kind != Verdict::Kind::Authorised && model == 65) {
            update(ctx, "notafiscal", ref, {{"status", "Contingencia"}});
            log(ctx, ref, verdict.cStat, verdict.reason + kSimulated);
            return Reply::text(kSuccess);   // an offline NFC-e is valid as issued; it is sent later
        }
        switch (verdict.kind) {
        case Verdict::Kind::Authorised:
            authoriseStored(ctx, nf, is, out.xml, out.key, out.digest, in.environment);
            return Reply::text(kSuccess);
        // The document and its number stay; the reply is the reason rather than the success text,
        // so the user sees that the invoice still waits.
        case Verdict::Kind::NoAnswer:
            update(ctx, "notafiscal", ref, {{"status", "Contingencia"}});
            log(ctx, ref, verdict.cStat, verdict.reason + kSimulated);
            return Reply::text(verdict.reason);
        // A denial is an answer of the authority with a protocol of its own: the document is
        // stored with it and nothing is undone, unlike a rejection. The row's status is
        // "Rejeitada" in both cases.
        case Verdict::Kind::Denied: {
            fiscal::Protocol p;
            p.environment = in.environment;
            p.uf = is.uf;
            p.key = out.key;
            // The moment of the answer; it is taken apart from the emission time in the document.
            p.received = now(is);
            p.number = protocolNumber(company, 1, is.cUF);
            p.digest = out.digest;
            p.cStat = verdict.cStat;
            p.reason = verdict.reason + kSimulated;
            store(ctx, ref, "Retorno_NFE", fiscal::nfeProc(out.xml, fiscal::protNFe(p)), model, number, series);
            update(ctx, "notafiscal", ref, {{"status", "Rejeitada"}, {"protocolo", p.number}});
            log(ctx, ref, verdict.cStat, p.reason);
            return Reply::text(verdict.reason);
        }
        // Thrown, not returned: the exception leaving the callback is what makes the batch roll
        // back.
        case Verdict::Kind::Rejected:
            // A rejected document uses no number: everything written above is undone, and the
            // refusal is recorded after the roll-back.
            throw Rejection(verdict.cStat, verdict.reason);
        }
        // Not reached while the switch covers each kind; it gives the lambda a value on every
        // path.
        return Reply::text(kSuccess);
        }(); });
        return reply;
    } catch (const Rejection& r) {
        // The batch is already rolled back here, so the status and the log row written now stay.
        // The invoice is back without a number if it had none before.
        return refuse(r.cStat(), r.what(), true);
    }
}

// ---------------------------------------------------------------------------------------------
// Cancellation and voiding

Reply Authority::cancel(RequestContext& ctx, const Json& nf, const std::string& motive, const std::string& done)
{
    const std::int32_t company = ctx.principal.company;
    const std::int64_t ref = integer(nf, "referencia");
    // Logs under the invoice and answers with the code in front; the status is not touched, so a
    // failed cancellation leaves the invoice authorised.
    auto refuse = [&](int cStat, const std::string& reason) {
        log(ctx, ref, cStat, reason);
        return refusal(cStat, reason);
    };
    // Before the general test below, so that a second cancellation gets its own code instead of
    // "not authorised".
    if (statusIs(nf, "Cancelada"))
        return refuse(218, fiscal::officialReason(218));
    if (!statusIs(nf, "Emitida"))
        return refuse(580, fiscal::officialReason(580));
    // The trimmed text is both measured and sent, so blanks cannot make up the 15 characters.
    const std::string m = trimmed(motive);
    if (characters(m) < 15 || characters(m) > 255)
        return refuse(215, fiscal::officialReason(215) + " (justificativa de 15 a 255 caracteres)");
    const int model = modelOf(nf);
    const TDateTime received = storedMoment(textNoCase(nf, "DHRecbto"));
    // Time differences are in days: 30 / (24 * 60) is about 0.0208, half an hour, for an NFC-e;
    // other models have one day.
    const double limit = model == 65 ? 30.0 / (24 * 60) : 1.0;
    // Both moments are wall times of the same state, so their difference is the time passed. An
    // invoice without a readable DHRecbto is not held to the limit.
    if (received > 0 && now(company) - received > limit)
        return refuse(501, fiscal::officialReason(501));
    // Asked after the invoice's own tests: a fault in the request is reported even when the
    // authority is simulated as absent.
    if (auto verdict = eventRefusal(company))
        return refuse(verdict->cStat, verdict->reason + kSimulated);
    try {
        const fiscal::Issuer is = *issuer(company);
        fiscal::EventInput e;
        e.issuer = is;
        e.key = textNoCase(nf, "chave");
        e.eventType = 110111;
        // An invoice is cancelled at most once, so the sequence is always 1.
        e.sequence = 1;
        e.environment = environmentOf(nf, is, model);
        // The first two digits of an access key are the state's code; the issuer's state serves
        // when the key is not complete.
        e.organ = e.key.size() == 44 ? std::stoi(e.key.substr(0, 2)) : is.cUF;
        e.when = now(is);
        // The event quotes the protocol that authorised the invoice; `protocol` below is the new
        // one of the event itself.
        e.protocol = textNoCase(nf, "protocolo");
        e.text = m;
        const std::string protocol = protocolNumber(company, 3, is.cUF);
        const std::string reason = fiscal::officialReason(135) + kSimulated;
        const fiscal::EventOutput out = fiscal::buildEvent(e, 135, reason, protocol, now(is));
        // Validated before the status changes, so an invalid event leaves the invoice as it was.
        checkSigned(out.event, "eventoCancNFe_v1.00.xsd");
        // `proc` holds the event together with its answer; only `event` is what the schema check
        // reads.
        store(ctx, ref, "Retorno_Cancelamento", out.proc, model, integer(nf, "numero"), seriesOf(nf));
        update(ctx, "notafiscal", ref, {{"status", "Cancelada"}});
        // Comes after the invoice is marked: its open installments are released only once the
        // cancellation has been accepted and stored.
        cancelSaleOf(ctx, nf);
        log(ctx, ref, 135, reason);
        return Reply::text(done);
    } catch (const Rejection& r) {
        return refuse(r.cStat(), r.what());
    }
}

// Voids the numbers first to last of a model and series: refuses a range that touches a used or
// already voided number, stores the voiding, then marks the invoices that held those numbers. A
// single number is a range with both ends equal.
Reply Authority::voidRange(RequestContext& ctx, int model, int series, std::int64_t first, std::int64_t last,
                           const std::string& motive, std::optional<std::int64_t> invoice, bool asRows)
{
    const std::int32_t company = ctx.principal.company;
    // A range given by numbers alone is logged and stored under invoice 0.
    const std::int64_t logRef = invoice.value_or(0);
    auto refuse = [&](int cStat, const std::string& reason) {
        log(ctx, logRef, cStat, reason);
        return refusal(cStat, reason);
    };
    const std::string m = trimmed(motive);
    if (characters(m) < 15 || characters(m) > 255)
        return refuse(215, fiscal::officialReason(215) + " (justificativa de 15 a 255 caracteres)");
    // Model 55 and 65 only; the service invoices have no voiding here.
    if (model != 55 && model != 65)
        return refuse(999, "Rejeição: Modelo de documento não atendido");
    // Numbers have at most nine digits and series at most three; the upper bound also makes the
    // later casts to int lossless.
    if (first < 1 || last < first || last > 999999999 || series < 0 || series > 999)
        return refuse(999, "Rejeição: Faixa de numeração inválida");
    // All invoices are read and compared in code, because model and series need the reading of
    // modelOf() and seriesOf().
    for (const Json& nf : rows(company, "notafiscal")) {
        const std::int64_t n = integer(nf, "numero");
        if (n < first || n > last || modelOf(nf) != model || seriesOf(nf) != series)
            continue;
        // The invoice named by the caller does not block its own voiding unless it is authorised
        // or cancelled. That is how a single NFC-e in contingency can be voided, while in a plain
        // range it refuses.
        if (invoice && integer(nf, "referencia") == *invoice && !statusIs(nf, "Emitida") && !statusIs(nf, "Cancelada"))
            continue;
        // A waiting invoice counts as using its number, since its document may already be with a
        // customer.
        if (statusIs(nf, "Emitida") || statusIs(nf, "Cancelada") || statusIs(nf, "Contingencia"))
            return refuse(241, fiscal::officialReason(241));
    }
    const bool overlaps = server_.records().withDatabase([&](SqliteDatabase& db) {
        // Two ranges overlap when each starts before the other ends, hence `last` is bound before
        // `first`. With 10 to 20 stored and 15 to 25 asked, 10 <= 25 and 20 >= 15 hold, and the
        // request is refused.
        auto st = db.prepare("SELECT 1 FROM fiscal_voided WHERE company = ? AND model = ? AND series = ? AND first <= ? AND last >= ?");
        st.bindAll(company, model, series, last, first);
        return st.step();
    });
    if (overlaps)
        return refuse(256, fiscal::officialReason(256));
    if (auto verdict = eventRefusal(company))
        return refuse(verdict->cStat, verdict->reason + kSimulated);
    try {
        const fiscal::Issuer is = *issuer(company);
        fiscal::VoidingInput in;
        in.issuer = is;
        // Taken from the company's setting and not from an invoice, because a voided range may
        // have none.
        in.environment = model == 65 ? is.environmentNFCe : is.environmentNFe;
        in.model = model;
        in.series = series;
        in.first = static_cast<int>(first);
        in.last = static_cast<int>(last);
        // The last two digits of the current year at the issuer, not the year of any invoice in
        // the range.
        in.year = qv::decodeDate(now(is)).year % 100;
        in.reason = m;
        const std::string protocol = protocolNumber(company, 2, is.cUF);
        const std::string reason = fiscal::officialReason(102) + kSimulated;
        const fiscal::VoidingOutput out = fiscal::buildVoiding(in, 102, reason, protocol, now(is));
        // Only a request that passes the schema is recorded below.
        checkSigned(out.request, "inutNFe_v4.00.xsd");
        server_.records().withDatabase([&](SqliteDatabase& db) {
            // From now on pastVoided() passes over the range, and issue() refuses an invoice typed
            // with one of its numbers with 206.
            auto st = db.prepare("INSERT INTO fiscal_voided (company, model, series, first, last) VALUES (?, ?, ?, ?, ?)");
            st.bindAll(company, model, series, first, last);
            st.execute();
            return 0;
        });
        // The stored row carries one number only, so a range is filed under its first.
        store(ctx, logRef, "Retorno_Inutilizacao", out.proc, model, first, series);
        for (const Json& nf : rows(company, "notafiscal")) {
            const std::int64_t n = integer(nf, "numero");
            // Rows left in the range have no valid document, for the loop above refused the
            // others; they get the protocol of the voiding.
            if (n >= first && n <= last && modelOf(nf) == model && seriesOf(nf) == series)
                update(ctx, "notafiscal", integer(nf, "referencia"), {{"status", "Inutilizada"}, {"protocolo", protocol}});
        }
        log(ctx, logRef, 102, reason);
        if (asRows)
            return Reply::json(Json::array({{{"cStat", 102}, {"xMotivo", reason}, {"protocolo", protocol}}}));
        return Reply::text("Inutilização homologada. Protocolo " + protocol);
    } catch (const Rejection& r) {
        return refuse(r.cStat(), r.what());
    }
}

// ---------------------------------------------------------------------------------------------
// Events of the invoice: correction letter and exit date

Reply Authority::correctionLetter(RequestContext& ctx)
{
    // Sends the letter named by the first segment: its items are joined into one text, the event
    // is stored, and the letter becomes the invoice's only one in state 3.
    const std::int32_t company = ctx.principal.company;
    Json letterRow;
    // The refusal is already logged by eventRow(), with its reply ready.
    if (auto refused = eventRow(ctx, "CartaCorrecao", "Carta de correção", letterRow))
        return *refused;
    const std::optional<Json> letter = letterRow;
    const std::int64_t letterRef = integer(letterRow, "referencia");
    const std::int64_t invoiceRef = integer(*letter, "notaFiscal_Ref");
    auto refuse = [&](int cStat, const std::string& reason) {
        log(ctx, invoiceRef, cStat, reason);
        return refusal(cStat, reason);
    };
    std::optional<Json> nf = row(company, "notafiscal", invoiceRef);
    // Only an authorised NF-e can be corrected this way; an NFC-e gets the same refusal as an
    // invoice that is not authorised.
    if (!nf || !statusIs(*nf, "Emitida") || modelOf(*nf) != 55)
        return refuse(580, fiscal::officialReason(580));
    // 3 is the state that a successful letter receives below, and 4 that of one replaced by a
    // later letter.
    if (integer(*letter, "statusCorrecao") == 3)
        return refuse(573, fiscal::officialReason(573));
    // The sequence comes from the letter's own row; a missing or zero one counts as 1, and more
    // than 20 are refused.
    std::int64_t sequence = integer(*letter, "sequenciaEvento");
    if (sequence < 1)
        sequence = 1;
    if (sequence > 20)
        return refuse(594, fiscal::officialReason(594));
    // A new letter needs another sequence than the authorised one: with letter 1 in state 3, a
    // second one also numbered 1 is refused.
    for (const Json& other : rows(company, "CartaCorrecao", {equalsInteger("notaFiscal_Ref", invoiceRef)}))
        if (integer(other, "statusCorrecao") == 3 && integer(other, "sequenciaEvento") == sequence)
            return refuse(573, fiscal::officialReason(573));
    auto items = rows(company, "CartaCorrecao_Item", {equalsInteger("cartaCorrecao_Ref", letterRef)});
    // In the order of the item numbers, since the joined text is read as one; stable, so that
    // equal numbers keep their stored order.
    std::stable_sort(items.begin(), items.end(),
                     [](const Json& a, const Json& b) { return integer(a, "item") < integer(b, "item"); });
    std::string correction;
    for (const Json& item : items) {
        const std::string c = trimmed(textNoCase(item, "correcao"));
        // An item whose correction is blank adds nothing, not even its title.
        if (c.empty())
            continue;
        if (!correction.empty())
            correction += "| ";
        // Two items give "Peso : 10 kg| Volume : 2"; the separator goes in only between entries.
        correction += trimmed(textNoCase(item, "especificacao")) + " : " + c;
    }
    // The limits apply to the joined text with its titles and separators, not to each item.
    if (characters(correction) < 15 || characters(correction) > 1000)
        return refuse(215, fiscal::officialReason(215) + " (correção de 15 a 1000 caracteres)");
    if (auto verdict = eventRefusal(company))
        return refuse(verdict->cStat, verdict->reason + kSimulated);
    try {
        const fiscal::Issuer is = *issuer(company);
        fiscal::EventInput e;
        e.issuer = is;
        e.key = textNoCase(*nf, "chave");
        e.eventType = 110110;
        // Already held between 1 and 20, so the cast loses nothing.
        e.sequence = static_cast<int>(sequence);
        e.environment = environmentOf(*nf, is, 55);
        e.organ = e.key.size() == 44 ? std::stoi(e.key.substr(0, 2)) : is.cUF;
        e.when = now(is);
        e.text = correction;
        const std::string protocol = protocolNumber(company, 3, is.cUF);
        const std::string reason = fiscal::officialReason(135) + kSimulated;
        const fiscal::EventOutput out = fiscal::buildEvent(e, 135, reason, protocol, now(is));
        checkSigned(out.event, "CCe_v1.00.xsd");
        // The sequence is part of the kind, so each letter's document can be told from the others:
        // "Retorno_CCe_2" for the second.
        store(ctx, invoiceRef, "Retorno_CCe_" + std::to_string(sequence), out.proc, 55, integer(*nf, "numero"), seriesOf(*nf));
        // The newest authorised letter replaces the earlier ones.
        for (const Json& other : rows(company, "CartaCorrecao", {equalsInteger("notaFiscal_Ref", invoiceRef)}))
            if (integer(other, "statusCorrecao") == 3)
                update(ctx, "CartaCorrecao", integer(other, "referencia"), {{"statusCorrecao", 4}});
        // Has to follow the loop above: set before it, this letter's own 3 would be found there
        // and turned into 4.
        update(ctx, "CartaCorrecao", letterRef,
               {{"protocolo", protocol}, {"statusCorrecao", 3}, {"dataHoraProcessamento", iso(now(company))}, {"sequenciaEvento", sequence}});
        log(ctx, invoiceRef, 135, reason);
        return Reply::text("Carta de Correção enviada com sucesso");
    } catch (const Rejection& r) {
        return refuse(r.cStat(), r.what());
    }
}

// Authorises or cancels an exit registration. No document is built or stored: the event lives in
// its row and the log, with a protocol from the same sequence as the other events.
Reply Authority::exitDate(RequestContext& ctx, bool cancelEvent)
{
    const std::int32_t company = ctx.principal.company;
    Json eventValue;
    if (auto refused = eventRow(ctx, "NFeRegistroSaida", "Registro de saída", eventValue))
        return *refused;
    const std::optional<Json> event = eventValue;
    const std::int64_t eventRef = integer(eventValue, "referencia");
    const std::int64_t invoiceRef = integer(*event, "notaFiscal_Ref");
    auto refuse = [&](int cStat, const std::string& reason) {
        log(ctx, invoiceRef, cStat, reason);
        return refusal(cStat, reason);
    };
    std::optional<Json> nf = row(company, "notafiscal", invoiceRef);
    if (!nf || !statusIs(*nf, "Emitida"))
        return refuse(580, fiscal::officialReason(580));
    // The states are those written below: 3 authorised, 4 cancelled. From 3 the only way is to 4,
    // and a cancelled registration cannot be authorised again.
    const std::int64_t state = integer(*event, "statusRegistro");
    // Refused for a registration that was never authorised and for one already cancelled.
    if (cancelEvent && state != 3)
        return refuse(580, "Rejeição: O cancelamento exige um registro de saída autorizado");
    if (!cancelEvent && state == 3)
        return refuse(573, fiscal::officialReason(573));
    if (!cancelEvent && state == 4)
        return refuse(999, "Rejeição: Registro de saída cancelado");
    if (auto verdict = eventRefusal(company))
        return refuse(verdict->cStat, verdict->reason + kSimulated);
    try {
        // Throws when the company has no row of its own, before the registration is changed.
        const fiscal::Issuer is = *issuer(company);
        const std::string protocol = protocolNumber(company, 3, is.cUF);
        // The number and the word are changed together, since the reads filter by statusRegistro
        // and the text is what is shown.
        update(ctx, "NFeRegistroSaida", eventRef,
               {{"protocolo", protocol},
                {"statusRegistro", cancelEvent ? 4 : 3},
                {"status", cancelEvent ? "Cancelada" : "Autorizada"},
                {"dataHoraProcessamento", iso(now(company))}});
        const std::string reason = fiscal::officialReason(135) + kSimulated;
        log(ctx, invoiceRef, 135, reason);
        return Reply::text(cancelEvent ? "Registro de saída cancelado" : "Registro de saída autorizado");
    } catch (const Rejection& r) {
        return refuse(r.cStat(), r.what());
    }
}

Reply Authority::consultPending(RequestContext& ctx)
{
    // The company is the first segment here, as there is no record in the address.
    if (!companyMatches(ctx, 0))
        return Reply::error(403, "Empresa não confere com as credenciais");
    int pending = 0;
    const int authorised = authorisePending(ctx, pending);
    return Reply::text("Consulta realizada: " + std::to_string(authorised) + " nota(s) autorizada(s), " +
                       std::to_string(pending) + " pendente(s)");
}

// Goes through all waiting invoices of the company; the caller holds the mutex. Every one of them
// ends up either authorised or counted in `pending`.
int Authority::authorisePending(RequestContext& ctx, int& pending)
{
    const std::int32_t company = ctx.principal.company;
    // The company's rule is asked once, without a marker: each invoice's marker is looked at in
    // the loop.
    const Verdict verdict = verdictOf(server_.fiscalSimulation(company), std::nullopt);
    int authorised = 0;
    pending = 0;
    for (const Json& nf : rows(company, "notafiscal")) {
        // Three status words stand for "waiting"; issue() itself writes only "Contingencia".
        if (!statusIs(nf, "Contingencia") && !statusIs(nf, "Pendente") && !statusIs(nf, "Offline"))
            continue;
        // Without the signed text there is nothing to join a protocol to, so the invoice can only
        // be counted.
        auto signedRow = latestXml(company, integer(nf, "referencia"), "Assinada_NFE");
        if (!signedRow) {
            ++pending;
            continue;
        }
        // A marker, whatever its code, keeps an invoice waiting, so a chosen failure lasts until
        // the observation is changed.
        if (verdict.kind != Verdict::Kind::Authorised || marker(nf)) {
            ++pending;
            continue;
        }
        const std::string xml = textNoCase(*signedRow, "xml");
        std::string digest;
        try {
            const qv::XmlDocument doc = qv::XmlDocument::parse(xml);
            // The protocol has to repeat the digest of the signature. It is not stored apart, so
            // it is read from the signed text; a text that cannot be parsed leaves the invoice
            // waiting.
            digest = doc.root().descendant("DigestValue").trimmedText();
        } catch (const qv::XmlError&) {
            ++pending;
            continue;
        }
        try {
            const fiscal::Issuer is = *issuer(company);
            // The key stored at issue is used, not one built anew: it has to be the key inside the
            // signed text.
            authoriseStored(ctx, nf, is, xml, textNoCase(nf, "chave"), digest, environmentOf(nf, is, modelOf(nf)));
            ++authorised;
        } catch (const Rejection& r) {
            // One refusal is logged under its invoice and the loop goes on with the others.
            log(ctx, integer(nf, "referencia"), r.cStat(), r.what());
            ++pending;
        }
    }
    return authorised;
}

// ---------------------------------------------------------------------------------------------
// Repository and log reads

Reply Authority::repository(RequestContext& ctx, bool byRecord)
{
    // Builds conditions from the keys it knows and leaves the rest of the filter to the generic
    // read.
    const std::int32_t company = ctx.principal.company;
    std::vector<SqlFragment> conditions;
    Filter rest;
    std::optional<std::int64_t> reference;
    std::set<std::string> kinds;
    for (const auto& [k, v] : ctx.filter(0)) {
        // When both keys are sent, "id" wins in either order: it always sets the reference,
        // "codnotafiscal" only when none is set yet.
        if (k == "id" || k == "codnotafiscal") {
            auto n = positiveNumber(v);
            // "0" is a valid question, asking for the documents stored under no invoice; other
            // texts that are no positive number are refused.
            if (!n && trimmed(v) != "0")
                return Reply::readError("valor inválido para " + k + ": " + v);
            if (k == "id" || !reference)
                reference = n.value_or(0);
        } else if (k == "tipo") {
            if (!trimmed(v).empty()) {
                conditions.push_back(SqlFragment{"json_extract(data, '$.tipo') = ?", {v}});
                // Collects the distinct kinds asked for; with exactly one, the index of key and
                // kind can be used below.
                kinds.insert(v);
            }
        } else if (k == "offline") {
            // Offline documents are the signed ones. Sent with another "tipo", both conditions
            // have to hold and nothing is found.
            if (qv::toLowerAscii(trimmed(v)) == "s") {
                conditions.push_back(SqlFragment{"json_extract(data, '$.tipo') = ?", {std::string("Assinada_NFE")}});
                kinds.insert("Assinada_NFE");
            }
        } else if (!standardKey(k)) {
            rest.emplace_back(k, v);
        }
    }
    if (reference) {
        // The set always has at least one member, so the IN list below is never empty.
        std::set<std::int64_t> refs = byRecord ? invoicesOfRecord(company, *reference) : std::set<std::int64_t>{*reference};
        SqlFragment in{"json_extract(data, '$.notaFiscal_Ref') IN (", {}};
        bool firstRef = true;
        for (std::int64_t r : refs) {
            // One placeholder for each reference: for 7 and 12 the text is "IN (?, ?)" with both
            // values bound.
            in.sql += firstRef ? "?" : ", ?";
            in.values.emplace_back(r);
            firstRef = false;
        }
        in.sql += ")";
        conditions.push_back(in);
        // Through the index of the invoice key: the invoices' XML rows alone are read; with one
        // kind asked, through the index of the key and kind, so that the invoice's other XMLs
        // (each a whole document) are not read to be told apart.
        SqlFragment indexed;
        for (std::int64_t r : refs) {
            auto c = kinds.size() == 1 ? server_.records().indexedMemberPairCondition(company, table("repositorioxml"),
                                                                                       "notaFiscal_Ref", r, "tipo", *kinds.begin())
                                       : std::nullopt;
            // No pair condition, because several kinds or none were asked or the pair index gives
            // none: the index of the invoice key alone is tried.
            if (!c)
                c = server_.records().indexedMemberCondition(company, table("repositorioxml"), "notaFiscal_Ref", r);
            // All or nothing: an OR that lacks one of the references would drop its rows from the
            // answer. The IN condition above stays in either case and decides alone when no index
            // helps.
            if (!c) {
                indexed = {};
                break;
            }
            // Each reference adds one OR branch, and its values follow in the same order as the
            // placeholders.
            indexed.sql += (indexed.sql.empty() ? "" : " OR ") + c->sql;
            indexed.values.insert(indexed.values.end(), c->values.begin(), c->values.end());
        }
        if (!indexed.sql.empty())
            conditions.push_back(std::move(indexed));
    }
    // Added last, after the caller's own keys, so that deleted documents stay out of the answer.
    rest.emplace_back("excluido", "false");
    return server_.readRecords(ctx, table("repositorioxml"), rest, conditions, {"dataCadastro"}, true);
}

Reply Authority::fiscalLog(RequestContext& ctx, bool byRecord)
{
    // The log's counterpart of repository(), with "id" as the only key of its own.
    const std::int32_t company = ctx.principal.company;
    std::vector<SqlFragment> conditions;
    Filter rest;
    for (const auto& [k, v] : ctx.filter(0)) {
        if (k == "id") {
            auto n = positiveNumber(v);
            if (!n && trimmed(v) != "0")
                return Reply::readError("valor inválido para id: " + v);
            // "id=0" gives the entries logged under no invoice, such as a refusal of an unknown
            // record. With byRecord the set also holds the record's own reference.
            std::set<std::int64_t> refs = byRecord && n ? invoicesOfRecord(company, *n) : std::set<std::int64_t>{n.value_or(0)};
            SqlFragment in{"json_extract(data, '$.notaFiscal_Ref') IN (", {}};
            bool firstRef = true;
            for (std::int64_t r : refs) {
                in.sql += firstRef ? "?" : ", ?";
                in.values.emplace_back(r);
                firstRef = false;
            }
            in.sql += ")";
            // Bound by value like the rest; the references never enter the statement's text.
            conditions.push_back(in);
        } else if (!standardKey(k)) {
            rest.emplace_back(k, v);
        }
    }
    rest.emplace_back("excluido", "false");
    return server_.readRecords(ctx, table("LogNFe"), rest, conditions, {"dataHora"}, true);
}

// ---------------------------------------------------------------------------------------------
// E-mail (written to the outbox, never sent)

namespace {

// One or more addresses separated by ";" or ","; each plainly local@domain, nothing that could
// start another header line.
std::optional<std::vector<std::string>> addresses(const std::string& list)
{
    std::vector<std::string> out;
    std::string current;
    // Checks and stores the piece gathered so far; false ends the whole call, since one bad
    // address refuses the list.
    auto flush = [&]() -> bool {
        const std::string a = [&] {
            // Only spaces are removed here. A tab or line end at the edge is left in place, and
            // the character test below refuses it.
            auto b = current.find_first_not_of(' ');
            if (b == std::string::npos)
                return std::string();
            return current.substr(b, current.find_last_not_of(' ') - b + 1);
        }();
        current.clear();
        if (a.empty())
            return true;
        const auto at = a.find('@');
        // In order: too long, no "@", nothing before it, nothing after it, a second one, or no dot
        // in the domain.
        if (a.size() > 254 || at == std::string::npos || at == 0 || at + 1 >= a.size() || a.find('@', at + 1) != std::string::npos ||
            a.find('.', at) == std::string::npos)
            return false;
        // The unsigned type matters: as signed values, the bytes of accented letters would be
        // below the blank and refused as control characters.
        for (unsigned char c : a)
            if (c <= ' ' || c == '<' || c == '>' || c == '"' || c == '(' || c == ')' || c == '\\' || c == 0x7F)
                return false;
        out.push_back(a);
        return true;
    };
    for (char c : list) {
        if (c == ';' || c == ',') {
            if (!flush())
                return std::nullopt;
        } else {
            current += c;
        }
    }
    // The last address has no separator behind it and is checked here. A list with nothing in it
    // gives no result rather than an empty one.
    if (!flush() || out.empty())
        return std::nullopt;
    return out;
}

} // namespace

// Writes one message file for an invoice or for a test. `what` is "nfe", "nfse" or "teste"; a
// blank `address` means the one on the invoice. It runs without the mutex, so its steps must not
// rely on the invoice staying unchanged.
Reply Authority::mail(RequestContext& ctx, const std::string& recordText, const std::string& address, const std::string& what)
{
    const std::int32_t company = ctx.principal.company;
    // A test mail has no invoice: `nf` stays empty, nothing is attached or logged, and each use of
    // `nf` below is guarded by that.
    const bool test = what == "teste";
    std::optional<Json> nf;
    std::string attachmentName, attachment;
    if (!test) {
        auto record = positiveNumber(recordText);
        nf = record ? invoiceOfRecord(company, *record) : std::nullopt;
        if (!nf)
            return Reply::readError("registro sem nota fiscal: " + recordText);
        const std::string kind = what == "nfse" ? "Retorno_NFSE" : "Retorno_NFE";
        // The document with its protocol, not the signed one: an invoice still waiting has nothing
        // to send.
        auto xml = latestXml(company, integer(*nf, "referencia"), kind);
        // The status is tested as well because a denied invoice also has a "Retorno_NFE", the one
        // with the denial.
        if (!xml || (what != "nfse" && !statusIs(*nf, "Emitida") && !statusIs(*nf, "Cancelada"))) {
            log(ctx, integer(*nf, "referencia"), 999, "Erro no envio do email: documento não autorizado");
            return Reply::readError("documento não autorizado, nada a enviar");
        }
        attachment = textNoCase(*xml, "xml");
        // The key names the attachment in the message's headers: only an access key (digits only,
        // 44 for an NF-e, 50 for an NFS-e) may go there; anything else gives the number's name.
        const std::string key = textNoCase(*nf, "chave");
        // Both the length and the characters are tested: a key of 44 characters with a quote in it
        // would otherwise end the file name inside the header.
        const bool keyIsDigits = (key.size() == 44 || key.size() == 50) &&
                                 std::all_of(key.begin(), key.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
        attachmentName = (keyIsDigits ? key : std::to_string(integer(*nf, "numero"))) + (what == "nfse" ? "-nfse.xml" : "-nfe.xml");
    }
    // A typed address goes before the invoice's own; for a test mail only the typed one exists.
    const std::string list = address.empty() && nf ? textNoCase(*nf, "email") : address;
    // Applies to invoices only: a test mail without an address is an error and is refused below.
    if (nf && trimmed(list).empty()) {
        // a recipient without an e-mail is no failure of the issue: nothing to send, and the log says so
        log(ctx, integer(*nf, "referencia"), 0, "Email não enviado: o destinatário da nota não tem e-mail cadastrado");
        return Reply::json(Json::array({{{"resultado", kSemEmailDestinatario}}}));
    }
    auto to = addresses(list);
    // The reply and the log quote the list as it was given, so the user can see which address is
    // meant.
    if (!to) {
        if (nf)
            log(ctx, integer(*nf, "referencia"), 999, "Erro no envio do email: endereço inválido: " + list);
        return Reply::readError("endereço de e-mail inválido: " + list);
    }
    auto own = rows(company, "minhaempresa");
    std::string from = own.empty() ? std::string() : trimmed(textNoCase(own.front(), "email"));
    // The sender has to be a single address: addresses() would also accept a list, so the
    // separators are looked for apart. Otherwise a fixed sender is used.
    if (!addresses(from) || from.find_first_of(";,") != std::string::npos)
        from = "nfe@servidorlocal.invalid";
    const std::string companyName = own.empty() ? std::string() : fiscal::layoutText(textNoCase(own.front(), "razaoSocial"), 100);
    // `nf` is dereferenced only when this is no test, and then it was found above.
    std::string subject = test ? "Email de teste" : (what == "nfse" ? "NFS-e " : "NF-e ") + std::to_string(integer(*nf, "numero"));
    if (!companyName.empty())
        subject += " - " + companyName;

    // No value may end a header line and start another.
    for (const std::string* value : {&from, &attachmentName})
        if (value->find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            return Reply::readError("valor inválido para um cabeçalho de e-mail");

    // No fiscal lock here: the counter is one statement of its own and names the file, so a mail
    // never holds another company's or user's fiscal route while it is written and sent.
    const std::string boundary = "=_quorvel_" + std::to_string(nextCounter(company, "email"));
    // From here on the message is put together as text; lines end with CR LF, as the mail format
    // asks.
    std::string msg;
    msg += "From: " + from + "\r\n";
    msg += "To: ";
    // The addresses have passed addresses(), so none can hold a line end or a comma.
    for (std::size_t i = 0; i < to->size(); ++i)
        msg += (i ? ", " : "") + (*to)[i];
    // Encoded as a whole, so that accents survive and a line end in the company's name cannot
    // start a header; that is why the subject is missing from the check above.
    msg += "\r\nSubject: =?UTF-8?B?" + qv::base64Encode(subject) + "?=\r\n";
    msg += "Date: " + fiscal::moment(now(company), ufOf(company)) + "\r\n";
    msg += "X-Quorvel: mensagem gravada pelo servidor local (simulado), nada foi enviado\r\n";
    msg += "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    msg += "--" + boundary + "\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    // The body is base64 too, in keeping with the part's header just written.
    msg += qv::base64EncodeMime(test ? "Email de teste do servidor local." : "Segue em anexo o XML do documento fiscal.");
    // A test mail has only the text part; the closing boundary below ends the message in both
    // cases.
    if (!attachment.empty()) {
        msg += "--" + boundary + "\r\nContent-Type: application/xml; name=\"" + attachmentName +
               "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" + attachmentName +
               "\"\r\n\r\n";
        msg += qv::base64EncodeMime(attachment);
    }
    msg += "--" + boundary + "--\r\n";
    // Runs when the message is complete and its file not yet written, with no lock held.
    if (options_.beforeMailSend)
        options_.beforeMailSend();
    createPrivateFolders(options_.outbox);
    // "=_quorvel_" has 10 characters, so substr(10) leaves the counter. Company 3 with counter 17
    // gives a name like "20250102103000123_3_17.eml"; the counter keeps two mails of the same
    // millisecond apart.
    const std::string name = qv::formatDateTime("yyyymmddhhnnsszzz", now(company)) + "_" + std::to_string(company) + "_" +
                             boundary.substr(10) + ".eml";
    writePrivateFile(options_.outbox / name, msg);
    // Logged after the file is written, so an entry stands for a message that exists in the
    // outbox.
    if (nf)
        log(ctx, integer(*nf, "referencia"), 0, "Email enviado para " + list + kSimulated);
    return test ? Reply::text("Email enviado") : Reply::json(Json::array({{{"resultado", "Email enviado"}}}));
}

// ---------------------------------------------------------------------------------------------
// Recipient manifestation

namespace {

// One document of the distribution folder, made anew from its file at each read; nothing of it is
// kept between requests.
struct DistributedDocument {
    std::string nsu;   // 15 digits
    std::filesystem::path file;
    fiscal::Summary summary;
    // CNPJ or CPF of the addressee as written in the document.
    std::string recipient;
};

std::string nsuText(std::int64_t n)
{
    // Padded with zeros so that comparing texts is comparing numbers: "000000000000009" comes
    // before "000000000000010", while "9" would come after "10".
    std::string s = std::to_string(n);
    return std::string(15 - std::min<std::size_t>(15, s.size()), '0') + s;
}

// The supplier documents of the folder addressed to `recipient`, in NSU (file name) order.
std::vector<DistributedDocument> distributed(const std::filesystem::path& folder, const std::string& recipient)
{
    std::vector<std::filesystem::path> files;
    // With the error code a missing folder gives an empty list; without it the iterator's
    // construction would throw.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file() && qv::toLowerAscii(e.path().extension().string()) == ".xml")
            files.push_back(e.path());
    // Needed for the numbering: a directory is listed in no particular order, and the position in
    // this order is the document's NSU.
    std::sort(files.begin(), files.end());
    std::vector<DistributedDocument> out;
    std::int64_t nsu = 0;
    for (const auto& f : files) {
        // Counted before the file is read, so a file that is skipped or addressed to someone else
        // still uses its number, and all companies see the same numbers. A new file has to sort
        // after the others: one in the middle would shift those behind it.
        ++nsu;
        DistributedDocument d;
        d.nsu = nsuText(nsu);
        d.file = f;
        try {
            const std::string xml = qv::readWholeFile(f);
            d.summary = fiscal::summaryOf(xml);
            const qv::XmlDocument doc = qv::XmlDocument::parse(xml);
            const qv::XmlNode dest = doc.root().descendant("dest");
            // The CNPJ is used when there is one, otherwise the CPF; a document without an
            // addressee matches nobody.
            d.recipient = dest ? (dest.readText("CNPJ").empty() ? dest.readText("CPF") : dest.readText("CNPJ")) : "";
        } catch (const std::exception&) {
            continue;   // a file that is no NF-e is not part of the distribution
        }
        // An empty recipient gives nothing, rather than the documents that name no addressee.
        if (!recipient.empty() && d.recipient == recipient)
            out.push_back(std::move(d));
    }
    return out;
}

} // namespace

// Finds the supplier documents by key or after a given NSU, adds a pending row for each new one,
// and leaves the result in the company's settings: the reply is the same text whether or not
// something was found.
Reply Authority::distributionQuery(RequestContext& ctx)
{
    const std::int32_t company = ctx.principal.company;
    const Filter f = ctx.filter(0);
    // The two settings are how the result reaches the client, so every way out after the request
    // was understood calls this.
    auto outcome = [&](const std::string& code, const std::string& message) {
        setting(ctx, "RetornoNSU", code);
        setting(ctx, "MensagemNSU", message + kSimulated);
    };
    std::string recipient;
    try {
        recipient = issuer(company)->document();
    } catch (const Rejection& r) {
        outcome(std::to_string(r.cStat()), r.what());
        log(ctx, 0, r.cStat(), r.what());
        return refusal(r.cStat(), r.what());
    }
    // The folder is read and its documents parsed before the fiscal lock: that read is the slow
    // part and writes nothing; the lock keeps only this company's settings and rows consistent.
    const auto docs = distributed(options_.distribution, recipient);
    // Taken here and not by the route's wrapper: locking in both places would block for ever. It
    // covers the rest of the method, the writing part.
    std::lock_guard g(mutex_);
    // The highest number addressed to this company, which can be lower than that of the last file
    // in the folder.
    const std::string maximum = docs.empty() ? nsuText(0) : docs.back().nsu;
    setting(ctx, "MaximoNSU", maximum);
    // Points into `docs`, which stays unchanged to the end of the method.
    std::vector<const DistributedDocument*> chosen;
    if (auto key = filterValue(f, "chave")) {
        const std::string k = trimmed(*key);
        // 44 digits, the last of which has to equal the check digit computed from the 43 before
        // it; a mistyped key is refused without a search.
        if (k.size() != 44 || fiscal::digitsOnly(k) != k ||
            std::to_string(nfe::CalcularDigitoChaveAcesso(k.substr(0, 43))) != k.substr(43)) {
            outcome("236", fiscal::officialReason(236));
            log(ctx, 0, 236, fiscal::officialReason(236));
            return refusal(236, fiscal::officialReason(236));
        }
        for (const auto& d : docs)
            if (d.summary.key == k)
                chosen.push_back(&d);
    } else if (auto last = filterValue(f, "ultnsu")) {
        const std::string t = trimmed(*last);
        // Up to 15 digits, the width of an NSU, which stoll can hold.
        if (t.empty() || t.size() > 15 || fiscal::digitsOnly(t) != t) {
            outcome("215", fiscal::officialReason(215));
            log(ctx, 0, 215, fiscal::officialReason(215) + " (NSU inválido: " + t + ")");
            return refusal(215, fiscal::officialReason(215));
        }
        std::string lastNsu = nsuText(std::stoll(t));
        // At most 50 documents a call, in ascending order; the client goes on by asking again from
        // the stored UltimoNSU.
        for (const auto& d : docs)
            if (d.nsu > lastNsu && chosen.size() < 50)
                chosen.push_back(&d);
        // With documents found, the last one handed over. With none, the number asked for, but
        // never beyond the maximum: asked 40 with a maximum of 25 stores 25, so that later
        // documents are not missed.
        setting(ctx, "UltimoNSU", chosen.empty() ? (lastNsu > maximum ? maximum : lastNsu) : chosen.back()->nsu);
    } else {
        return Reply::readError("informe chave ou ultnsu");
    }
    for (const DistributedDocument* d : chosen) {
        // A key already registered is left alone; inserting it again would lose sight of a
        // manifestation already made.
        if (!rows(company, "ManifestacaoDestinatario", {equalsText("chave", d->summary.key)}).empty())
            continue;
        // New rows start as "Pendente" and not imported; manifest() changes sitConf later.
        insert(ctx, "ManifestacaoDestinatario",
               {{"emissao", iso(d->summary.emission)},
                {"chave", d->summary.key},
                {"valor", d->summary.total.toDouble()},
                {"sitConf", "Pendente"},
                {"sitNfe", "Autorizada"},
                {"importada", "Não"},
                {"cnpj", d->summary.issuerDocument},
                {"inscEstadual", d->summary.ie},
                {"emitente", d->summary.issuerName},
                {"nsu", d->nsu}});
    }
    // The count includes documents whose rows existed already, so it tells what was found and not
    // what was added.
    if (chosen.empty())
        outcome("137", "Nenhum documento localizado");
    else
        outcome("138", "Documento localizado: " + std::to_string(chosen.size()) + " documento(s)");
    return Reply::text("Consulta realizada");
}

// Records the recipient's position on a supplier's invoice. The document has to be registered by
// distributionQuery() first, since the key is looked up among its rows.
Reply Authority::manifest(RequestContext& ctx)
{
    const std::int32_t company = ctx.principal.company;
    const Filter f = ctx.filter(0);
    const std::string key = trimmed(filterValue(f, "chave").value_or(""));
    const std::string type = trimmed(filterValue(f, "tipomanifestacao").value_or(""));
    const std::string justification = filterValue(f, "justificativa").value_or("");
    // Besides the log, the refusal goes into the same two settings as the outcome of a query,
    // where the client reads it.
    auto refuse = [&](int cStat, const std::string& reason) {
        setting(ctx, "RetornoNSU", std::to_string(cStat));
        setting(ctx, "MensagemNSU", reason);
        log(ctx, 0, cStat, reason);
        return refusal(cStat, reason);
    };
    auto found = rows(company, "ManifestacaoDestinatario", {equalsText("chave", key)});
    // Both tests are needed: a blank key could match a row stored without one.
    if (key.empty() || found.empty())
        return refuse(217, fiscal::officialReason(217));
    const std::string lower = qv::toLowerAscii(type);
    int eventType = 0;
    std::string situation;
    // Only the beginning of the type is compared, and each beginning ends before the first
    // accented letter, so "Confirmação" and "Confirmacao", or "Ciência" and "Ciencia", read alike.
    if (lower.rfind("confirma", 0) == 0) {
        eventType = 210200;
        situation = "Confirmação da Operação";
    } else if (lower.rfind("ci", 0) == 0) {
        eventType = 210210;
        situation = "Ciência da Operação";
    } else if (lower.rfind("desconhec", 0) == 0) {
        eventType = 210220;
        situation = "Desconhecimento da Operação";
    } else if (lower.rfind("opera", 0) == 0) {
        eventType = 210240;
        situation = "Operação não Realizada";
    } else {
        return refuse(215, fiscal::officialReason(215) + " (tipo de manifestação desconhecido)");
    }
    // Only "operation not carried out" has to be justified; for the others the text is optional
    // and goes along as it is.
    if (eventType == 210240 && (characters(trimmed(justification)) < 15 || characters(trimmed(justification)) > 255))
        return refuse(215, fiscal::officialReason(215) + " (justificativa de 15 a 255 caracteres)");
    if (auto verdict = eventRefusal(company))
        return refuse(verdict->cStat, verdict->reason + kSimulated);
    try {
        // From here on there are writes. The lock ends with the try block, before the handler
        // below runs.
        std::lock_guard g(mutex_);
        const fiscal::Issuer is = *issuer(company);
        fiscal::EventInput e;
        e.issuer = is;
        e.key = key;
        e.eventType = eventType;
        e.sequence = 1;
        e.environment = is.environmentNFe;
        // A fixed organ, unlike the other events, which take the state from the key.
        e.organ = 91;
        e.when = now(is);
        e.text = trimmed(justification);
        const std::string protocol = protocolNumber(company, 3, is.cUF);
        const std::string reason = fiscal::officialReason(135) + kSimulated;
        const fiscal::EventOutput out = fiscal::buildEvent(e, 135, reason, protocol, now(is));
        // Stored under invoice 0, as the shop has no invoice row for it. In the key, counted from
        // 0, the series is digits 22 to 24 and the number digits 25 to 33.
        store(ctx, 0, "Retorno_Manifestacao_" + std::to_string(eventType), out.proc, 55, std::stoll(key.substr(25, 9)),
              std::stoi(key.substr(22, 3)));
        // Also decides what incomingXml() gives out: the full document or only the summary.
        update(ctx, "ManifestacaoDestinatario", integer(found.front(), "referencia"), {{"sitConf", situation}});
        // Written last, once the event is stored, so the client never reads 135 for an event that
        // failed.
        setting(ctx, "RetornoNSU", "135");
        setting(ctx, "MensagemNSU", reason);
        log(ctx, 0, 135, situation + ": " + reason);
        return Reply::text("Manifestação enviada");
    } catch (const Rejection& r) {
        return refuse(r.cStat(), r.what());
    }
}

Reply Authority::incomingXml(RequestContext& ctx)
{
    const std::int32_t company = ctx.principal.company;
    const std::string key = trimmed(filterValue(ctx.filter(0), "chave").value_or(""));
    auto found = rows(company, "ManifestacaoDestinatario", {equalsText("chave", key)});
    // Only a key registered for this company is answered, even when the folder holds the document.
    if (key.empty() || found.empty())
        return Reply::noRecords();
    std::string recipient;
    try {
        recipient = issuer(company)->document();
    } catch (const Rejection&) {
        // A read answers "no records" where the writing routes would report the missing company.
        return Reply::noRecords();
    }
    // Read again on each request, so a document added or removed since the query is taken into
    // account.
    for (const auto& d : distributed(options_.distribution, recipient)) {
        if (d.summary.key != key)
            continue;
        const std::string situation = qv::toLowerAscii(textNoCase(found.front(), "sitConf"));
        // "ci" and "co" are the beginnings of the acknowledged and the confirmed situation and
        // give the whole document. "Pendente", "Desconhecimento" and "Operação não Realizada" give
        // the summary alone.
        const bool full = situation.rfind("ci", 0) == 0 || situation.rfind("co", 0) == 0;
        // Has the members of a repositorioxml row, so a client can read both alike; the row is
        // made for the reply and not stored.
        Json rowOut{{"referencia", integer(found.front(), "referencia")},
                    {"dataCadastro", iso(d.summary.emission)},
                    {"notaFiscal_Ref", 0},
                    {"tipo", full ? "nfeProc" : "resNFe"},
                    {"xml", full ? qv::readWholeFile(d.file) : d.summary.xml},
                    {"modelo", "55"},
                    {"numero", std::stoll(key.substr(25, 9))},
                    {"serie", std::to_string(std::stoi(key.substr(22, 3)))}};
        return Reply::json(Json::array({rowOut}));
    }
    return Reply::noRecords();
}

// ---------------------------------------------------------------------------------------------
// Service invoices (national-standard NFS-e)

namespace {

// The whole text has to be "SE"; this test comes before a service invoice is handled, as modelOf()
// cannot tell one.
bool serviceModel(const Json& nf) { return qv::toUpperAscii(trimmed(textNoCase(nf, "modelo"))) == "SE"; }

} // namespace

// Issues the service invoice of a record, creating its header first when the record has none. The
// two routes differ only in the form of the reply, text or rows. The caller holds the mutex.
Reply Authority::issueService(RequestContext& ctx, bool asRows)
{
    const std::int32_t company = ctx.principal.company;
    if (!companyMatches(ctx, 1))
        return Reply::error(403, "Empresa não confere com as credenciais");
    // A missing segment becomes an empty text, which is no number and ends in the refusal below.
    auto record = positiveNumber(ctx.segments.empty() ? std::string() : ctx.segments[0]);
    std::optional<Json> found = record ? invoiceOfRecord(company, *record) : std::nullopt;
    if (record && !found) {
        // A record saved without an invoice: a service record gets its service invoice made here
        // (and issued below, once); any other is refused, with the reason in the record's log.
        std::optional<std::int64_t> made;
        // Tells a record that exists but has no service invoice from one that does not exist; only
        // the first can be logged under its own reference.
        bool known = false;
        const std::string why = serviceInvoiceForRecord(ctx, *record, known, made);
        if (!made) {
            log(ctx, known ? *record : 0, 217, why);
            return refusal(217, why);
        }
        // Read back from the table, so that the steps below see the row as stored; `record` then
        // becomes the group's reference, under which the items are kept.
        found = row(company, "notafiscal", *made);
        *record = integer(*found, "registro_Ref");
    }
    // A product invoice of the record is refused here rather than issued as a service.
    if (!found || !serviceModel(*found)) {
        log(ctx, found ? integer(*found, "referencia") : 0, 217, "Rejeição: Registro sem nota fiscal de serviço");
        return refusal(217, "Rejeição: Registro sem nota fiscal de serviço");
    }
    const Json nf = *found;
    const std::int64_t ref = integer(nf, "referencia");
    // As in issue(), marking is left out where the stored state has to survive; the reply has the
    // code in front, though.
    auto refuse = [&](int cStat, const std::string& reason, bool markRejected) {
        if (markRejected)
            update(ctx, "notafiscal", ref, {{"status", "Rejeitada"}});
        log(ctx, ref, cStat, reason);
        return refusal(cStat, reason);
    };
    // A cancelled one is refused as a duplicate as well: the same header is not issued twice.
    if (statusIs(nf, "Emitida") || statusIs(nf, "Cancelada"))
        return refuse(204, "Rejeição: Duplicidade de NFS-e", false);
    const Verdict verdict = verdictOf(server_.fiscalSimulation(company), marker(nf));
    // Decided before anything is built or numbered: a service invoice has no offline form, so
    // nothing is stored. Without an answer the status stays as it was, and the user can simply try
    // again.
    if (verdict.kind != Verdict::Kind::Authorised)
        return refuse(verdict.cStat, verdict.reason + kSimulated, verdict.kind != Verdict::Kind::NoAnswer);
    try {
        Reply reply;
        // Counters, document, status and log row are written together; a Rejection from the
        // building or the schema check undoes them and is handled below.
        server_.records().batch([&] {
            const fiscal::Issuer is = *issuer(company);
            std::vector<Json> items;
            for (Json& item : rows(company, "registro_item", {equalsInteger("registro_Ref", *record)}))
                if (!statusIs(item, "Excluido") && !statusIs(item, "Cancelado"))
                    items.push_back(std::move(item));
            fiscal::NFSeInput in;
            in.issuer = is;
            in.invoice = nf;
            in.items = std::move(items);
            // Digits only, with "1" for a blank series, as serviceInvoiceForRecord() leaves it.
            in.dpsSeries = fiscal::digitsOnly(textNoCase(nf, "serie")).empty() ? "1" : fiscal::digitsOnly(textNoCase(nf, "serie"));
            // A number already in the header is kept; otherwise each DPS series has its own
            // counter, "dps_1" for series 1.
            in.dpsNumber = integer(nf, "numero") > 0 ? integer(nf, "numero") : nextCounter(company, "dps_" + in.dpsSeries);
            // The NFS-e number is separate from the DPS number and runs through all series of the
            // company.
            in.number = nextCounter(company, "nfse");
            in.environment = environmentOf(nf, is, 0);
            in.when = now(is);
            // Made by cNFOf() like an access key's code, with 99 and 0 in place of model and
            // series, so the same NFS-e number always gives the same verification code.
            in.verification = std::to_string(cNFOf(company, 99, 0, in.number));
            const fiscal::NFSeOutput out = fiscal::buildNFSe(in);
            // Uses the NFS-e validator, which has a folder of its own, and a reason that names the
            // NFS-e.
            checkSigned(*nfseSchemas_, out.xml, "NFSe_v1.00.xsd", 225, "Rejeição: Falha no Schema XML da NFS-e");
            store(ctx, ref, "Retorno_NFSE", out.xml, 0, in.number, 0);
            const std::string protocol = protocolNumber(company, 1, is.cUF);
            // The header keeps the DPS number; the NFS-e number is in the stored document, the log
            // and the reply in rows.
            update(ctx, "notafiscal", ref,
                   {{"status", "Emitida"}, {"chave", out.key}, {"protocolo", protocol}, {"numero", in.dpsNumber},
                    {"DHRecbto", iso(now(is))}});
            const std::string reason = "NFS-e " + std::to_string(in.number) + " autorizada" + kSimulated;
            log(ctx, ref, 100, reason);
            reply = asRows ? Reply::json(Json::array({{{"resultado", reason}, {"chave", out.key}, {"numero", in.number}}}))
                           : Reply::text("Nota Fiscal de Serviço enviada com sucesso");
        });
        return reply;
    } catch (const Rejection& r) {
        // After the roll-back, so that the rejected state and the log row stay.
        return refuse(r.cStat(), r.what(), true);
    }
}

bool serviceTaxation(const Json& row)
{
    // The word is accepted with and without its cedilla, the same two spellings that the
    // "tipotributacao" filter key looks for.
    const std::string kind = qv::toLowerAscii(trimmed(textNoCase(row, "tipoTributacao")));
    return kind == "serviço" || kind == "servico";
}

std::string Authority::serviceInvoiceForRecord(RequestContext& ctx, std::int64_t record, bool& known, std::optional<std::int64_t>& made)
{
    const std::int32_t company = ctx.principal.company;
    // The record is its installment rows' group; an installment of it names the same record.
    std::int64_t key = record;
    // The reference may be that of a single installment; the group's reference in its parcela_Ref
    // is then used for everything that follows.
    if (auto own = row(company, "registro", record); own && integer(*own, "parcela_Ref") > 0)
        key = integer(*own, "parcela_Ref");
    std::vector<Json> installments = rows(company, "registro", {equalsInteger("parcela_Ref", key)});
    // A record without a group is treated as its own only row.
    if (installments.empty())
        if (auto own = row(company, "registro", key))
            installments.push_back(*own);
    // Set before the first return that depends on it, since the caller reads it together with the
    // reason.
    known = !installments.empty();
    if (!known)
        return "Rejeição: Registro sem nota fiscal de serviço";
    // Reached when an installment was named whose group already has an invoice: that one is used,
    // and no second header is made.
    if (auto nf = invoiceOfRecord(company, key)) {
        made = integer(*nf, "referencia");
        return {};
    }
    // The first row stands for the whole record: its kind, its customer and its taxation.
    const Json& head = installments.front();
    // A product record is not turned into a service invoice; the reason names the route to take
    // instead.
    if (!serviceTaxation(head))
        return "Rejeição: Registro " + std::to_string(record) + " de produtos sem nota fiscal: emita a NF-e pelo registro";
    // Series, status and number stay blank: issueService() chooses the numbers and sets the
    // status.
    Json nf{{"registro_Ref", key},
            {"modelo", "SE"},
            {"serie", ""},
            {"status", ""},
            {"tipoRegistro", textNoCase(head, "tipoRegistro")},
            {"modeloRegistro", textNoCase(head, "modeloRegistro")},
            {"empresa_Ref", integer(head, "empresa_Ref")},
            {"dataCadastro", iso(now(company))}};
    // The customer's data are copied into the header, so the invoice keeps them as they were when
    // it was made. Without a customer row those members are simply absent.
    if (auto customer = row(company, "empresa", integer(head, "empresa_Ref"))) {
        nf.update({{"empresa_Desc", textNoCase(*customer, "razaoSocial")},
                   {"cnpj", textNoCase(*customer, "cnpj")},
                   {"cpf", textNoCase(*customer, "cpf")},
                   {"inscMunicipal", textNoCase(*customer, "inscricaoMunicipal")},
                   {"logradouro", textNoCase(*customer, "endereco")},
                   {"bairro", textNoCase(*customer, "bairro")},
                   {"cidade", textNoCase(*customer, "cidade")},
                   {"estado", textNoCase(*customer, "estado")},
                   {"cep", textNoCase(*customer, "cep")},
                   {"email", textNoCase(*customer, "email")},
                   {"reterIss", textNoCase(*customer, "reterIss")}});
    }
    // Header and links are written together: a header without its installments pointing to it
    // would look like a sale still waiting for its invoice.
    server_.records().batch([&] {
        made = insert(ctx, "notafiscal", nf);
        for (const Json& r : installments)
            update(ctx, "registro", integer(r, "referencia"), {{"notaFiscal_Ref", *made}});
    });
    return {};
}

// Like cancel(), but for a service invoice: no time limit applies, and the record's installments
// are left as they are.
Reply Authority::cancelService(RequestContext& ctx)
{
    const std::int32_t company = ctx.principal.company;
    const Filter f = ctx.filter(0);
    auto record = positiveNumber(filterValue(f, "id").value_or(""));
    std::optional<Json> nf = record ? invoiceOfRecord(company, *record) : std::nullopt;
    if (!nf || !serviceModel(*nf)) {
        // Logged under the invoice when one exists but is no service invoice, otherwise under 0.
        log(ctx, nf ? integer(*nf, "referencia") : 0, 217, "Rejeição: Registro sem nota fiscal de serviço");
        return refusal(217, "Rejeição: Registro sem nota fiscal de serviço");
    }
    const std::int64_t ref = integer(*nf, "referencia");
    auto refuse = [&](int cStat, const std::string& reason) {
        log(ctx, ref, cStat, reason);
        return refusal(cStat, reason);
    };
    if (statusIs(*nf, "Cancelada"))
        return refuse(218, "Rejeição: NFS-e já cancelada");
    if (!statusIs(*nf, "Emitida"))
        return refuse(580, "Rejeição: O evento exige uma NFS-e autorizada");
    const std::string motive = trimmed(filterValue(f, "motivo").value_or(""));
    // Measured after trimming, in characters, with the same limits as the cancellation of an NF-e.
    if (characters(motive) < 15 || characters(motive) > 255)
        return refuse(215, fiscal::officialReason(215) + " (motivo de 15 a 255 caracteres)");
    if (auto verdict = eventRefusal(company))
        return refuse(verdict->cStat, verdict->reason + kSimulated);
    try {
        const fiscal::Issuer is = *issuer(company);
        const std::string protocol = protocolNumber(company, 3, is.cUF);
        // Built as a text of its own with the new protocol inside; no schema is applied to it.
        const std::string xml = fiscal::nfseCancellation(is, textNoCase(*nf, "chave"), environmentOf(*nf, is, 0), now(is), motive, protocol);
        store(ctx, ref, "Retorno_Cancelamento", xml, 0, integer(*nf, "numero"), 0);
        update(ctx, "notafiscal", ref, {{"status", "Cancelada"}});
        log(ctx, ref, 135, "Cancelamento de NFS-e registrado" + std::string(kSimulated));
        return Reply::text("Nota Fiscal de Serviço cancelada com sucesso");
    } catch (const Rejection& r) {
        return refuse(r.cStat(), r.what());
    }
}

// ---------------------------------------------------------------------------------------------
// Registration

void Authority::registerRoutes()
{
    // Each lambda captures this copy, so a request can never run on a destroyed Authority.
    auto self = shared_from_this();
    // The services under which a route is offered; `adm` and `both` further down give other sets.
    const RouteOptions rel{.services = {"Rel"}};
    const RouteOptions adm{.services = {"Adm"}};
    // Wraps a body so that it runs with the mutex held from the first read to the last write. Do
    // not wrap a body that locks by itself, as distributionQuery(), manifest() and the PDF route
    // do: std::mutex is not recursive.
    auto locked = [self](auto&& body) {
        return [self, body](RequestContext& ctx) {
            std::lock_guard g(self->mutex_);
            return body(ctx);
        };
    };
    // A missing segment gives an empty text, which the number checks behind it refuse.
    auto segment = [](RequestContext& ctx, std::size_t i) { return i < ctx.segments.size() ? ctx.segments[i] : std::string(); };
    auto forbidden = [] { return Reply::error(403, "Empresa não confere com as credenciais"); };

    // Address "<record>/<company>/..."; the route below it does exactly the same under another
    // name.
    server_.addRoute("GET", "EnviarNotaFiscalFSC", Callers::form("NotaFiscal", Right::Insert), locked([self, segment, forbidden](RequestContext& ctx) {
        if (!self->companyMatches(ctx, 1)) return forbidden();
        return self->issue(ctx, segment(ctx, 0), IssueKind::Normal, 0);
    }), rel);
    server_.addRoute("GET", "EnviarNotaFiscalFSCProcesso", Callers::form("NotaFiscal", Right::Insert), locked([self, segment, forbidden](RequestContext& ctx) {
        if (!self->companyMatches(ctx, 1)) return forbidden();
        return self->issue(ctx, segment(ctx, 0), IssueKind::Normal, 0);
    }), rel);
    // The address has the numbers to skip between record and company, so the company is the third
    // segment here.
    server_.addRoute("GET", "EnviarNotaFiscalFSCOffLine", Callers::form("NotaFiscal", Right::Insert), locked([self, segment, forbidden](RequestContext& ctx) {
        if (!self->companyMatches(ctx, 2)) return forbidden();
        // A missing or invalid skip counts as 0, which takes the next number.
        auto skip = positiveNumber(segment(ctx, 1));
        return self->issue(ctx, segment(ctx, 0), IssueKind::Offline, skip.value_or(0));
    }), rel);
    server_.addRoute("GET", "ConfirmacaoOfflineFSC", Callers::form("NotaFiscal", Right::Insert), locked([self](RequestContext& ctx) {
        const Filter f = ctx.filter(0);
        auto number = positiveNumber(filterValue(f, "numero").value_or(""));
        // The client names the NFC-e by number and series, so model 65 is fixed; a series of more
        // than three digits is treated as not found, which also keeps stoi in range.
        const std::string serie = fiscal::digitsOnly(filterValue(f, "serie").value_or(""));
        std::optional<Json> nf = number && !serie.empty() && serie.size() <= 3
                                     ? self->invoiceByNumber(ctx.principal.company, 65, std::stoi(serie), *number)
                                     : std::nullopt;
        if (!nf) {
            self->log(ctx, 0, 217, fiscal::officialReason(217));
            return refusal(217, fiscal::officialReason(217));
        }
        // Confirming twice is no error: the second call finds the invoice authorised and answers
        // the same.
        if (statusIs(*nf, "Emitida"))
            return Reply::text(kSuccess);
        const std::int64_t before = integer(*nf, "referencia");
        int pending = 0;
        // Authorises all waiting invoices of the company, not only the one named; the count is not
        // used here.
        self->authorisePending(ctx, pending);
        // Read again, since `nf` still holds the status from before.
        auto after = self->row(ctx.principal.company, "notafiscal", before);
        if (after && statusIs(*after, "Emitida"))
            return Reply::text(kSuccess);
        return refusal(108, fiscal::officialReason(108) + kSimulated);
    }), rel);
    server_.addRoute("GET", "ConsultarNotaFiscalFSC", Callers::form("NotaFiscal", Right::Update), locked([self](RequestContext& ctx) { return self->consultPending(ctx); }), rel);

    server_.addRoute("GET", "CancelarNotaFiscalFSC", Callers::form("NotaFiscal", Right::Remove), locked([self](RequestContext& ctx) {
        const Filter f = ctx.filter(0);
        auto record = positiveNumber(filterValue(f, "id").value_or(""));
        // Without a valid "id" no invoice is looked up, and the answer is the same as for an
        // unknown one.
        std::optional<Json> nf = record ? self->invoiceOfRecord(ctx.principal.company, *record) : std::nullopt;
        if (!nf) {
            self->log(ctx, 0, 217, fiscal::officialReason(217));
            return refusal(217, fiscal::officialReason(217));
        }
        return self->cancel(ctx, *nf, filterValue(f, "motivo").value_or(""), "Nota Fiscal cancelada com sucesso");
    }), rel);
    server_.addRoute("GET", "CancelarNotaFiscalFSCSubstituicao", Callers::form("NotaFiscal", Right::Remove), locked([self](RequestContext& ctx) {
        const Filter f = ctx.filter(0);
        auto number = positiveNumber(filterValue(f, "numero").value_or(""));
        const std::string serie = fiscal::digitsOnly(filterValue(f, "serie").value_or(""));
        std::optional<Json> nf = number && !serie.empty() && serie.size() <= 3
                                     ? self->invoiceByNumber(ctx.principal.company, 65, std::stoi(serie), *number)
                                     : std::nullopt;
        if (!nf) {
            self->log(ctx, 0, 217, fiscal::officialReason(217));
            return refusal(217, fiscal::officialReason(217));
        }
        // The fixed motive is long enough for the 15 characters that cancel() asks for.
        return self->cancel(ctx, *nf, "Cancelamento por substituicao de NFC-e", "Nota Fiscal cancelada com sucesso");
    }), rel);

    server_.addRoute("GET", "InutilizarNotaFiscalFSC", Callers::form("NotaFiscal", Right::Remove), locked([self](RequestContext& ctx) {
        const Filter f = ctx.filter(0);
        auto record = positiveNumber(filterValue(f, "id").value_or(""));
        std::optional<Json> nf = record ? self->invoiceOfRecord(ctx.principal.company, *record) : std::nullopt;
        // An invoice without a number has nothing to void.
        if (!nf || integer(*nf, "numero") <= 0) {
            self->log(ctx, nf ? integer(*nf, "referencia") : 0, 217, fiscal::officialReason(217));
            return refusal(217, fiscal::officialReason(217));
        }
        const std::int64_t n = integer(*nf, "numero");
        // Passing the invoice's reference lets its number be voided while it waits in contingency.
        return self->voidRange(ctx, modelOf(*nf), seriesOf(*nf), n, n, filterValue(f, "motivo").value_or(""),
                               integer(*nf, "referencia"), false);
    }), rel);
    server_.addRoute("GET", "InutilizarNotaFiscalFSCLista", Callers::form("NotaFiscal", Right::Remove), locked([self](RequestContext& ctx) {
        const Filter f = ctx.filter(0);
        auto first = positiveNumber(filterValue(f, "idi").value_or(""));
        auto last = positiveNumber(filterValue(f, "idf").value_or(""));
        const std::string serie = fiscal::digitsOnly(filterValue(f, "serie").value_or(""));
        const std::string model = fiscal::digitsOnly(filterValue(f, "modelo").value_or(""));
        // The digits alone are judged: "NFC-e 65" is read as 65, and a model with more or fewer
        // than two digits is refused. A first number above the last is refused in voidRange().
        if (!first || !last || serie.empty() || serie.size() > 3 || model.size() != 2) {
            self->log(ctx, 0, 215, fiscal::officialReason(215) + " (faixa, série ou modelo inválidos)");
            return refusal(215, fiscal::officialReason(215));
        }
        return self->voidRange(ctx, std::stoi(model), std::stoi(serie), *first, *last, filterValue(f, "motivo").value_or(""),
                               std::nullopt, false);
    }), rel);
    // Shared by the two NFC-e routes below. It takes no lock itself, as both callers are wrapped.
    auto voidNumber = [self](RequestContext& ctx, const std::string& motive, bool asRows) {
        const Filter f = ctx.filter(0);
        auto number = positiveNumber(filterValue(f, "numero").value_or(""));
        const std::string serie = fiscal::digitsOnly(filterValue(f, "serie").value_or(""));
        if (!number || serie.empty() || serie.size() > 3) {
            self->log(ctx, 0, 215, fiscal::officialReason(215) + " (número ou série inválidos)");
            return refusal(215, fiscal::officialReason(215));
        }
        auto nf = self->invoiceByNumber(ctx.principal.company, 65, std::stoi(serie), *number);
        // The number may have no invoice at all, as when it was skipped; the voiding then runs
        // without a reference.
        std::optional<std::int64_t> invoice;
        if (nf)
            invoice = integer(*nf, "referencia");
        return self->voidRange(ctx, 65, std::stoi(serie), *number, *number, motive, invoice, asRows);
    };
    server_.addRoute("GET", "InutilizarNotaFiscalFSCSubstituicao", Callers::form("NotaFiscal", Right::Remove), locked([voidNumber](RequestContext& ctx) {
        return voidNumber(ctx, "Inutilizacao por substituicao de NFC-e", false);
    }), rel);
    server_.addRoute("GET", "InutilizarNotaFiscalFSCRejeicaoOffline", Callers::form("NotaFiscal", Right::Remove), locked([voidNumber](RequestContext& ctx) {
        // The fixed beginning alone already has more than 15 characters, so a blank message does
        // not make the motive too short; the cut to 255 serves the upper limit.
        std::string motive = "Rejeicao de NFC-e emitida offline: " + filterValue(ctx.filter(0), "msg").value_or("");
        return voidNumber(ctx, fiscal::layoutText(motive, 255), true);
    }), rel);

    server_.addRoute("GET", "EnviarCartaCorrecaoFSC", Callers::form("NotaFiscal", Right::Update), locked([self](RequestContext& ctx) { return self->correctionLetter(ctx); }), rel);
    server_.addRoute("GET", "EnviarNFeRegistroSaidaFSC", Callers::form("NotaFiscal", Right::Update), locked([self](RequestContext& ctx) { return self->exitDate(ctx, false); }), rel);
    server_.addRoute("GET", "EnviarCancNFeRegistroSaidaFSC", Callers::form("NotaFiscal", Right::Update), locked([self](RequestContext& ctx) { return self->exitDate(ctx, true); }), rel);

    // Reads of the event tables by the keys the screens send.
    auto renamedRead = [](const char* tableName, std::map<std::string, std::string> renames) {
        return [tableName, renames](RequestContext& ctx) {
            Filter f;
            std::vector<SqlFragment> extra;
            for (auto [k, v] : ctx.filter(0)) {
                // The COALESCE is needed for registrations that have no state yet: NULL <> 4 is
                // not true in SQL, and they would be left out.
                if (k == "naocancelado") {
                    if (qv::toLowerAscii(trimmed(v)) == "s")
                        extra.push_back(SqlFragment{"COALESCE(json_extract(data, '$.statusRegistro'), 0) <> 4", {}});
                    continue;
                }
                // The screens know the sale record, the event rows only the invoice, so the
                // subquery goes from one to the other within the same company. An invalid number
                // becomes -1 and finds nothing.
                if (k == "registroref") {
                    auto n = positiveNumber(v);
                    SqlFragment in{"json_extract(data, '$.notaFiscal_Ref') IN (SELECT ref FROM records r WHERE r.company = ? AND "
                                   "r.table_id = ? AND json_extract(r.data, '$.registro_Ref') = ?)",
                                   {std::int64_t{ctx.principal.company}, std::int64_t{table("notafiscal").id}, n.value_or(-1)}};
                    extra.push_back(in);
                    continue;
                }
                // The screens' keys are mapped to the members' own names; a key without an entry
                // passes as it is.
                auto it = renames.find(k);
                f.emplace_back(it == renames.end() ? k : it->second, v);
            }
            return ctx.server.readRecords(ctx, table(tableName), f, extra);
        };
    };
    server_.addRoute("GET", "CartaCorrecao", Callers::form("NotaFiscal", Right::Consult), renamedRead("CartaCorrecao", {{"notafiscalref", "notaFiscal_Ref"}}));
    server_.addRoute("GET", "CartaCorrecao_Item", Callers::form("NotaFiscal", Right::Consult), renamedRead("CartaCorrecao_Item", {{"cartacorrecaoref", "cartaCorrecao_Ref"}}));
    server_.addRoute("GET", "NFeRegistroSaida", Callers::form("NotaFiscal", Right::Consult), renamedRead("NFeRegistroSaida", {{"notafiscalref", "notaFiscal_Ref"}}));
    // A plain write to the table by the generic path; only the name of the route and the right
    // asked for differ.
    server_.addRoute("POST", "CartaCorrecaoStatus", Callers::form("NotaFiscal", Right::Update), [](RequestContext& ctx) {
        return ctx.server.writeRecord(ctx, table("CartaCorrecao"), false);
    }, adm);
    server_.addRoute("POST", "NFeRegistroSaidaStatus", Callers::form("NotaFiscal", Right::Update), [](RequestContext& ctx) {
        return ctx.server.writeRecord(ctx, table("NFeRegistroSaida"), false);
    }, adm);

    // Invoice header and record maintenance.
    server_.addRoute("GET", "AtualizarChave", Callers::form("NotaFiscal", Right::Update), locked([self](RequestContext& ctx) {
        const Filter f = ctx.filter(0);
        const std::string key = trimmed(filterValue(f, "chnfe").value_or(""));
        auto record = positiveNumber(filterValue(f, "refreg").value_or(""));
        auto nf = record ? self->invoiceOfRecord(ctx.principal.company, *record) : std::nullopt;
        // Length and digits are tested, the check digit is not. The document stored for the
        // invoice is not changed by this route.
        if (!nf || key.size() != 44 || fiscal::digitsOnly(key) != key)
            return Reply::readError("chave ou registro inválido");
        self->update(ctx, "notafiscal", integer(*nf, "referencia"), {{"chave", key}});
        return Reply::text("Chave atualizada");
    }), rel);
    server_.addRoute("GET", "AtualizarStatusNF", Callers::form("NotaFiscal", Right::Update), locked([self](RequestContext& ctx) {
        const Filter f = ctx.filter(0);
        // Takes the status as sent, up to 30 characters, with no test against the words that the
        // other methods look for.
        const std::string status = fiscal::layoutText(filterValue(f, "status").value_or(""), 30);
        auto record = positiveNumber(filterValue(f, "refreg").value_or(""));
        auto nf = record ? self->invoiceOfRecord(ctx.principal.company, *record) : std::nullopt;
        if (!nf)
            return Reply::readError("registro sem nota fiscal");
        self->update(ctx, "notafiscal", integer(*nf, "referencia"), {{"status", status}});
        return Reply::text("Status atualizado");
    }), rel);
    // The invoices issued in the fiscal test environment deleted, then a job the client follows
    // to its end: "RegistroDeletarHomologacao/<company>/<user>".
    server_.addRoute("GET", "RegistroDeletarHomologacao", Callers::form("Registro", Right::Remove), locked([self, forbidden](RequestContext& ctx) {
        if (!self->companyMatches(ctx, 0)) return forbidden();
        const std::int32_t company = ctx.principal.company;
        // Stays empty when the company has no row of its own, and the test below then relies on
        // what each invoice states.
        std::optional<fiscal::Issuer> is;
        try {
            is = self->issuer(company);
        } catch (const Rejection&) {
            // Without the own company only invoices that name their environment are known.
        }
        int deleted = 0;
        for (const Json& nf : self->rows(company, "notafiscal")) {
            // An invoice that does not state its environment takes its company's; without the
            // company it is left alone.
            const TAmbienteFiscal a = LerAmbienteFiscal(textNoCase(nf, "ambiente"));
            // Test invoices are those that say so, and those that say nothing while the company's
            // setting for their model is 2.
            const bool test = a == TAmbienteFiscal::afHomologacao ||
                              (a == TAmbienteFiscal::afDesconhecido && is && self->environmentOf(nf, *is, modelOf(nf)) == 2);
            // Counted only when the row was really marked as deleted.
            if (test && self->server_.records().markDeleted(ctx.author(), table("notafiscal"), integer(nf, "referencia")))
                ++deleted;
        }
        // The deletion is done by now; the job only gives the client a progress to follow, two
        // steps of 300 ms, and carries the result text.
        ProcessPlan plan;
        plan.steps = 2;
        plan.step = std::chrono::milliseconds(300);
        const std::string result = std::to_string(deleted) + " nota(s) de homologação apagada(s)";
        auto id = self->server_.processes().startTimed(company, "Apagar NF Homologação", plan, result);
        return Reply::json(Json::array({Json{{"referencia", id}, {"descricao", "Apagar NF Homologação"}, {"conteudo", "Iniciado"}, {"percentual", 0}}}));
    }), adm);
    server_.addRoute("GET", "CancelarRegistroNFRefReg", Callers::form("NotaFiscal", Right::Remove), locked([self, segment, forbidden](RequestContext& ctx) {
        if (!self->companyMatches(ctx, 1)) return forbidden();
        auto record = positiveNumber(segment(ctx, 0));
        if (!record)
            return Reply::readError("registro inválido");
        auto parts = self->rows(ctx.principal.company, "registro", {equalsInteger("parcela_Ref", *record)});
        if (parts.empty())
            return Reply::readError("registro não encontrado");
        // Every installment of the record, settled ones included, unlike the step that follows a
        // cancelled invoice.
        for (const Json& r : parts)
            self->update(ctx, "registro", integer(r, "referencia"), {{"status", "Cancelado"}});
        return Reply::text("Registro cancelado");
    }), rel);
    server_.addRoute("GET", "LimparReferenciaNFRefReg", Callers::form("NotaFiscal", Right::Update), locked([self, segment, forbidden](RequestContext& ctx) {
        if (!self->companyMatches(ctx, 1)) return forbidden();
        auto record = positiveNumber(segment(ctx, 0));
        if (!record)
            return Reply::readError("registro inválido");
        // 0 is the value for "no invoice", the one that the "notafiscalref" key searches for. A
        // record without installments is answered in the same way.
        for (const Json& r : self->rows(ctx.principal.company, "registro", {equalsInteger("parcela_Ref", *record)}))
            self->update(ctx, "registro", integer(r, "referencia"), {{"notaFiscal_Ref", 0}});
        return Reply::text("Referência limpa");
    }), rel);

    // Repository and log.
    const RouteOptions both{.services = {"Rel", "Adm"}};
    // An invoice's stored XML is read by the invoice's key (the export reads it for every invoice
    // of a period), not by a walk over every XML of the company's history.
    server_.records().indexMember(table("repositorioxml"), "notaFiscal_Ref");
    // Serves repository() when one kind is asked for; without it that read falls back to the index
    // of the key alone.
    server_.records().indexMemberPair(table("repositorioxml"), "notaFiscal_Ref", "tipo");
    // The same of the correction letters, which the export asks of each invoice.
    server_.records().indexMember(table("cartacorrecao"), "notaFiscal_Ref");
    // The reads below run without the mutex, so a long export does not hold up the issuing of
    // invoices.
    server_.addRoute("GET", "RepositorioXML", Callers::form("NotaFiscal", Right::Consult), [self](RequestContext& ctx) { return self->repository(ctx, false); }, both);
    server_.addRoute("GET", "RepositorioXMLRegistro", Callers::form("NotaFiscal", Right::Consult), [self](RequestContext& ctx) { return self->repository(ctx, true); }, both);
    server_.addRoute("GET", "LogNFe", Callers::form("NotaFiscal", Right::Consult), [self](RequestContext& ctx) { return self->fiscalLog(ctx, false); }, both);
    server_.addRoute("GET", "LogNFeRegistro", Callers::form("NotaFiscal", Right::Consult), [self](RequestContext& ctx) { return self->fiscalLog(ctx, true); }, both);
    server_.addRoute("GET", "RepositorioXMLEntrada", Callers::form("NotaFiscal", Right::Consult), [self](RequestContext& ctx) { return self->incomingXml(ctx); }, both);

    // Readiness.
    auto result = [](const std::string& t) { return Reply::json(Json::array({{{"resultado", t}}})); };
    server_.addRoute("GET", "VerificarCertificado", Callers::anyUser(), [self, result](RequestContext& ctx) {
        const std::string expiry = trimmed(self->server_.fiscalSimulation(ctx.principal.company).certificateExpiry);
        // The certificate exists only as an expiry date in the simulation rule; a blank or
        // unreadable date is answered as "not installed".
        auto date = qv::parseDateBR(expiry);
        if (!date)
            return result("Certificado não instalado no servidor (servidor local simulado)");
        return result("Certificado instalado corretamente. Data Vencimento: " + qv::formatDateBR(*date) +
                      " (certificado simulado do servidor local)");
    }, rel);
    server_.addRoute("GET", "VerificarConexaoSEFAZ", Callers::anyUser(), [self, result](RequestContext& ctx) {
        const Verdict v = verdictOf(self->server_.fiscalSimulation(ctx.principal.company), std::nullopt);
        // Only a rule of no answer shows as a lost connection: an authority that rejects or denies
        // is still reached.
        if (v.kind == Verdict::Kind::NoAnswer)
            return result("108 - " + fiscal::officialReason(108) + kSimulated);
        return result("107 - " + fiscal::officialReason(107) + kSimulated);
    }, rel);
    // The answer is fixed and asks neither the company nor the rule.
    server_.addRoute("GET", "VerificarCadastroSEFAZ", Callers::anyUser(), [result](RequestContext&) {
        return result("111 - " + fiscal::officialReason(111) + kSimulated);
    }, rel);

    // E-mail and PDF.
    struct MailRoute {
        const char* name;
        // Passed on to mail(), where it chooses the stored kind, the file name and the texts.
        const char* what;
        bool typedAddress;   // the address is the second segment, the company the third
    };
    for (const MailRoute& m : {MailRoute{"EnviarEmailNFeFSC", "nfe", false}, MailRoute{"EnviarEmailNFeFSCDigitado", "nfe", true},
                               MailRoute{"EnviarEmailNFSeFSC", "nfse", false}, MailRoute{"EnviarEmailNFSeFSCDigitado", "nfse", true},
                               MailRoute{"EnviarEmailTesteFSC", "teste", false}}) {
        // `m` is captured by value: the loop's list is gone long before the first request. Its
        // pointers are string literals and stay valid.
        server_.addRoute("GET", m.name, Callers::form("NotaFiscal", Right::Consult), [self, segment, forbidden, m](RequestContext& ctx) {
            if (!self->companyMatches(ctx, m.typedAddress ? 2 : 1)) return forbidden();
            // For the test mail the first segment is the address itself and not a record.
            if (std::string(m.what) == "teste") return self->mail(ctx, "", segment(ctx, 0), m.what);
            return self->mail(ctx, segment(ctx, 0), m.typedAddress ? segment(ctx, 1) : "", m.what);
        }, rel);
    }
    // No PDF is made here: the token planted for the record is answered, or an empty one.
    server_.addRoute("GET", "GerarPDFNotaFiscalFSC", Callers::form("NotaFiscal", Right::Consult), [self](RequestContext& ctx) {
        auto record = positiveNumber(filterValue(ctx.filter(0), "id").value_or(""));
        std::string token;
        if (record) {
            // The lock covers only the look-up in the map; the reply is built from the copy.
            std::lock_guard g(self->mutex_);
            auto it = self->pdfTokens_.find({ctx.principal.company, *record});
            if (it != self->pdfTokens_.end())
                token = it->second;
        }
        return Reply::json(Json::array({{{"token", token}}}));
    }, rel);

    // Service invoices.
    server_.addRoute("GET", "EnviarNotaFiscalServicoFSC_NFSeProcesso", Callers::form("NotaFiscal", Right::Insert), locked([self](RequestContext& ctx) { return self->issueService(ctx, false); }), rel);
    // The same work as the route above, answered as rows with the key and the number.
    server_.addRoute("GET", "EnviarNotaFiscalServicoServidor", Callers::form("NotaFiscal", Right::Insert), locked([self](RequestContext& ctx) { return self->issueService(ctx, true); }), rel);
    server_.addRoute("GET", "CancelarNotaFiscalServicoFSC", Callers::form("NotaFiscal", Right::Remove), locked([self](RequestContext& ctx) { return self->cancelService(ctx); }), rel);

    // Recipient manifestation.
    server_.addRoute("GET", "BuscarNFeManifestacaoNsuChave", Callers::form("NotaFiscal", Right::Update), [self](RequestContext& ctx) { return self->distributionQuery(ctx); }, rel);
    server_.addRoute("GET", "EnviarNFeManifestacao", Callers::form("NotaFiscal", Right::Update), [self](RequestContext& ctx) { return self->manifest(ctx); }, rel);
}

// The keys of the list of sales waiting for their invoice, in the installments' reads (whatever
// route reads them): "datapagti"/"datapagtf" (payment date from/to, "yyyy-mm-dd"),
// "tipotributacao" ("S": service records, "P": the others) and "notafiscalref" (the invoice the
// rows point to; "0": none). Values are bound, never written into the statement.
void registerIssueListKeys(Server& server)
{
    // Captured by reference in the filters below, which run for as long as the server does; it
    // relies on the dictionary's tables staying in place.
    const TableInfo& t = table("registro");
    for (const char* key : {"datapagti", "datapagtf"}) {
        const bool upper = std::string(key) == "datapagtf";
        server.addFilterKey(t.name, key, [key, upper, &t](const std::string& v, std::vector<SqlFragment>& conditions) -> std::optional<std::string> {
            const std::string d = trimmed(v);
            // Checks the form only, digits with dashes at positions 4 and 7: "2025-1-05" is
            // refused for its length, while a month of 13 has the right form.
            bool ok = d.size() == 10 && d[4] == '-' && d[7] == '-';
            for (std::size_t i = 0; ok && i < d.size(); ++i)
                ok = i == 4 || i == 7 || (d[i] >= '0' && d[i] <= '9');
            if (!ok)
                return "data inválida em " + std::string(key) + ": " + v;
            SqlFragment c = fieldExpression(*t.field("pagamento"));
            c.sql += upper ? " <= ?" : " >= ?";
            // The helper is told which end of the period this is, so that the bound suits the
            // comparison chosen above.
            c.values.emplace_back(normaliseDateLiteral(d, upper));
            conditions.push_back(std::move(c));
            // Nothing returned means accepted; a returned text is the error answered to the
            // client.
            return std::nullopt;
        });
    }
    const std::string kind = memberSql(dictionaryMember(t, "TipoTributacao"));
    server.addFilterKey(t.name, "tipotributacao", [kind](const std::string& v, std::vector<SqlFragment>& conditions) -> std::optional<std::string> {
        const std::string u = qv::toUpperAscii(trimmed(v));
        if (u != "S" && u != "P")
            return "valor inválido para tipotributacao: " + v;
        // The coalesce matters for "P": with a missing kind the comparison would be NULL, and NOT
        // NULL is still not true, so those records would appear in neither list.
        SqlFragment c{"lower(trim(coalesce(" + kind + ", ''))) IN (?, ?)", {std::string("serviço"), std::string("servico")}};
        if (u == "P")
            c.sql = "NOT (" + c.sql + ")";
        conditions.push_back(std::move(c));
        return std::nullopt;
    });
    const std::string invoice = memberSql(dictionaryMember(t, "NotaFiscal_Ref"));
    server.addFilterKey(t.name, "notafiscalref", [invoice](const std::string& v, std::vector<SqlFragment>& conditions) -> std::optional<std::string> {
        const std::string d = trimmed(v);
        // Up to 18 digits, which fit a 64-bit integer; signs and blanks inside are refused.
        if (d.empty() || d.size() > 18 || d.find_first_not_of("0123456789") != std::string::npos)
            return "valor inválido para notafiscalref: " + v;
        // A row whose member is missing counts as 0, so "0" finds both the rows that were cleared
        // and those never linked.
        conditions.push_back(SqlFragment{"coalesce(" + invoice + ", 0) = ?", {static_cast<std::int64_t>(std::stoll(d))}});
        return std::nullopt;
    });
}

} // namespace

// The order matters: the object has to be owned by a shared_ptr before registerRoutes() runs. The
// returned pointer and the routes share it, so dropping the pointer does not end the routes.
std::shared_ptr<FiscalAuthority> registerFiscalRoutes(Server& server, FiscalOptions options)
{
    auto authority = std::make_shared<Authority>(server, std::move(options));
    authority->registerRoutes();
    registerIssueListKeys(server);
    return authority;
}

// Adds one to a named counter of a company and returns the new value, 1 on the first call. Other
// code can call it without an Authority, so it creates its table itself.
std::int64_t nextFiscalCounter(Server& server, std::int32_t company, const std::string& name)
{
    return server.records().withDatabase([&](SqliteDatabase& db) {
        db.execute("CREATE TABLE IF NOT EXISTS fiscal_counters (company INTEGER NOT NULL, name TEXT NOT NULL,"
                   " value INTEGER NOT NULL, PRIMARY KEY (company, name))");
        // Insert and increase are one statement, so two callers cannot get the same value even
        // without the fiscal mutex; mail() relies on that.
        auto st = db.prepare("INSERT INTO fiscal_counters (company, name, value) VALUES (?, ?, 1)"
                             " ON CONFLICT (company, name) DO UPDATE SET value = value + 1 RETURNING value");
        st.bindAll(company, name);
        // The statement does its work at this step, and RETURNING gives the one row that is read
        // next.
        st.step();
        return st.columnInt64(0);
    });
}

} // namespace qv::server
