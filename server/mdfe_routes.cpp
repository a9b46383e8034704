/*
 * Keeps electronic cargo manifests (MDF-e) and plays the tax authority for them. A save writes the
 * header and replaces its children; sending builds and signs the XML from those rows, then applies
 * the company's simulation rule and stores the answer. The header's "status" steers everything: a
 * manifest is sent until it is "Emitida", and only then can it be cancelled or closed. Data faults
 * travel as Rejection exceptions, which the sending and event methods turn into a log row and a
 * refusal. A mutex covers sending and events, because they draw numbers from shared counters.
 */
#include "mdfe_routes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "fiscal_documents.h"
#include "FscDFeConfiguracoes.h"
#include "fiscal_routes.h"
#include "hash.h"
#include "json_member.h"
#include "record_aggregate.h"
#include "route_path.h"
#include "row_access.h"
#include "text.h"
#include "xml_writer.h"

namespace qv::server {

namespace {

using Json = nlohmann::json;
using fiscal::Rejection;

constexpr const char* kNs = "http://www.portalfiscal.inf.br/mdfe";
// Appended to the reasons of simulated verdicts, in the log as well as in the answer, so that they
// can be told from a real authority's.
constexpr const char* kSimulated = " - SIMULADO";
constexpr const char* kQrAddress = "https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode";

const char* const kUfs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                            "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};

// The comparison is exact, so callers trim and upper-case first; "sp" or an empty text is not
// valid.
bool validUf(const std::string& uf)
{
    return std::any_of(std::begin(kUfs), std::end(kUfs), [&](const char* u) { return uf == u; });
}

const TableInfo& tManifest() { return dictionaryTable("MDFe"); }
const TableInfo& tItem() { return dictionaryTable("MDFeItem"); }
const TableInfo& tRoute() { return dictionaryTable("MDFePercurso"); }
const TableInfo& tDrivers() { return dictionaryTable("MDFeCondutores"); }
const TableInfo& tVehicle() { return dictionaryTable("MDFeVeiculo"); }
const TableInfo& tDriver() { return dictionaryTable("MDFeMotorista"); }
const TableInfo& tLog() { return dictionaryTable("LogMDFe"); }
const TableInfo& tRepository() { return dictionaryTable("RepositorioXmlMDFe"); }

const std::string& m(const TableInfo& t, std::string_view field) { return dictionaryMember(t, field); }

std::string trimmed(const std::string& s) { return qv::trim(s); }

// Counts UTF-8 characters by skipping continuation bytes, those whose top bits are 10. "ação" has
// 6 bytes but counts as 4, so the limits on a cancellation's reason do not depend on accents.
std::size_t characters(const std::string& s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Letter case and outer spaces are ignored; a row without a status compares as an empty text and
// matches none of the named states.
bool statusIs(const Json& row, const char* status)
{
    return qv::toLowerAscii(trimmed(textNoCase(row, "status"))) == qv::toLowerAscii(status);
}

std::string iso(TDateTime t) { return qv::formatDateTime("yyyy-mm-ddThh:nn:ss.zzz", t); }

// Reads back what iso() wrote. 0 stands for a missing or unreadable moment, and event() then skips
// its time limit.
TDateTime storedMoment(const std::string& s)
{
    auto t = qv::fromIso8601(trimmed(s));
    return t ? *t : 0;
}

// Drops the sign and fills with zeros on the left, but never shortens: pad(7, 2) is "07" and
// pad(123, 2) is "123". Where the width must be exact, the caller reduces the value first.
std::string pad(std::int64_t v, std::size_t w)
{
    std::string s = std::to_string(v < 0 ? -v : v);
    if (s.size() < w) s.insert(0, w - s.size(), '0');
    return s;
}

// Letters without accents, upper case, for comparing city names.
std::string plainName(const std::string& s)
{
    static const std::pair<const char*, char> accents[] = {
        {"á", 'a'}, {"à", 'a'}, {"â", 'a'}, {"ã", 'a'}, {"ä", 'a'}, {"é", 'e'}, {"ê", 'e'}, {"è", 'e'}, {"í", 'i'},
        {"ì", 'i'}, {"î", 'i'}, {"ó", 'o'}, {"ô", 'o'}, {"õ", 'o'}, {"ò", 'o'}, {"ö", 'o'}, {"ú", 'u'}, {"ü", 'u'},
        {"ù", 'u'}, {"ç", 'c'}, {"Á", 'a'}, {"À", 'a'}, {"Â", 'a'}, {"Ã", 'a'}, {"É", 'e'}, {"Ê", 'e'}, {"Í", 'i'},
        {"Ó", 'o'}, {"Ô", 'o'}, {"Õ", 'o'}, {"Ú", 'u'}, {"Ç", 'c'}};
    // Capital accented letters also become small plain ones, because the upper-casing comes last:
    // "São Paulo" and "SAO PAULO" both end as "SAO PAULO".
    std::string t = s;
    for (const auto& [a, p] : accents) t = qv::replaceAll(t, a, std::string(1, p));
    return qv::toUpperAscii(trimmed(t));
}

// A vehicle plate as the layout takes it: letters and digits, upper case.
std::string plate(const std::string& s)
{
    std::string p;
    for (char c : qv::toUpperAscii(s))
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) p += c;
    return p;
}

// The leading two-digit code of a combo text ("05 - Sider"), or the fallback.
std::string leadingCode(const std::string& s, const char* fallback)
{
    const std::string t = trimmed(s);
    if (t.size() >= 2 && isAsciiDigit(t[0]) && isAsciiDigit(t[1])) return t.substr(0, 2);
    return fallback;
}

// A whole number of at most six digits, as the vehicle's tara and capacity take it.
std::string smallNumber(std::int64_t v)
{
    // Zero and negative weights are written as "0", and 1200000 is held at "999999".
    if (v <= 0) return "0";
    return std::to_string(std::min<std::int64_t>(v, 999999));
}

// Holds the state shared by the manifest routes. It must be owned by a shared_ptr before
// registerRoutes() runs, since the handlers keep it alive through shared_from_this().
class Manifests : public std::enable_shared_from_this<Manifests> {
public:
    Manifests(Server& server, std::function<TDateTime()> clock) : server_(server), clock_(std::move(clock))
    {
        // An empty clock means the system's time. A caller may pass its own, which must give UTC,
        // because the issuer's local time is derived from it.
        if (!clock_) clock_ = [] { return qv::nowUtc(); };
    }

    void registerRoutes();

private:
    TDateTime now() const { return clock_(); }   // the instant, in UTC
    // The wall time of the issuer's state, as the documents write it.
    TDateTime now(const fiscal::Issuer& is) const { return dfe::HoraLocalUF(clock_(), is.uf); }

    std::vector<Json> rows(std::int32_t company, const TableInfo& t, std::vector<SqlFragment> c = {})
    {
        return liveRows(server_.records(), company, t, std::move(c));
    }
    std::vector<Json> children(std::int32_t company, const TableInfo& t, std::int64_t manifest)
    {
        // Sorting by reference gives the same order on each build. That order also decides which
        // route states and drivers are kept when there are more than the document takes.
        auto r = rows(company, t, {equalsInteger(m(t, "MDFe_Ref"), manifest)});
        std::stable_sort(r.begin(), r.end(),
                         [](const Json& a, const Json& b) { return integer(a, "referencia") < integer(b, "referencia"); });
        return r;
    }
    std::optional<Json> row(std::int32_t company, const TableInfo& t, std::int64_t ref)
    {
        // A reference of 0 or less means "not set" and is answered without a read; this is how a
        // manifest without a second vehicle ends up without a trailer.
        if (ref <= 0) return std::nullopt;
        auto r = rows(company, t, {equalsInteger("referencia", ref)});
        if (r.empty()) return std::nullopt;
        return r.front();
    }

    void log(RequestContext& ctx, std::int64_t manifest, int cStat, const std::string& message)
    {
        const TableInfo& t = tLog();
        // The manifest reference may be 0, which is how attempts on a manifest that was not found
        // are logged. The moment is stored in UTC.
        server_.records().insert(ctx.author(), t,
                                 {{m(t, "MDFe_Ref"), manifest},
                                  {m(t, "DataHora"), iso(now())},
                                  {m(t, "cStat"), cStat},
                                  {m(t, "Mensagem"), fiscal::layoutText(message, 200)}});
    }
    void store(RequestContext& ctx, std::int64_t manifest, const std::string& kind, const std::string& xml)
    {
        const TableInfo& t = tRepository();
        server_.records().insert(ctx.author(), t,
                                 {{m(t, "DataCadastro"), iso(now())},
                                  {m(t, "MDFe_Ref"), manifest},
                                  {m(t, "Tipo"), kind},
                                  {m(t, "Xml"), xml}});
    }
    void change(RequestContext& ctx, std::int64_t manifest, const Json& values)
    {
        server_.records().update(ctx.author(), tManifest(), manifest, values);
    }

    // 15 digits: kind (9 manifest, 8 event), state code, year, sequence.
    std::string protocolNumber(std::int32_t company, int kind, int cUF)
    {
        // The remainder keeps the sequence within 10 digits, so the total stays 1 + 2 + 2 + 10 =
        // 15. Kind 9, state 35, year 2025 and sequence 42 give "935250000000042". event()
        // recognises a usable protocol by that length.
        const std::int64_t seq = nextFiscalCounter(server_, company, "protocolo") % 10000000000LL;
        return std::to_string(kind) + pad(cUF, 2) + pad(qv::decodeDate(now()).year % 100, 2) + pad(seq, 10);
    }

    fiscal::Issuer issuer(std::int32_t company)
    {
        auto own = rows(company, dictionaryTable("MinhaEmpresa"));
        // Throws when the company has no registration row, so it has to be called where Rejection
        // is caught, as issueOne() and event() do.
        if (own.empty()) throw fiscal::reject(207);
        return fiscal::issuerOf(own.front());
    }

    // The IBGE code of a city of a state: the company's municipality rows, else the issuer's own.
    std::string cityCode(std::int32_t company, const std::string& city, const std::string& uf, const fiscal::Issuer& is,
                         const char* what)
    {
        const std::string wanted = plainName(city);
        if (!wanted.empty()) {
            // findTable may give nothing, and then only the issuer's own city can be resolved.
            if (const TableInfo* t = findTable("Municipio")) {
                // Only the rows that could be of the state are read (through the state's index).
                std::vector<SqlFragment> ofState;
                // The condition is optional and only narrows the read; without it all the
                // company's rows are scanned. Because it tests for containment, the state is
                // compared exactly again below.
                if (auto c = server_.records().indexedContainsCondition(company, *t, m(*t, "Uf"), uf))
                    ofState.push_back(*c);
                for (const Json& r : rows(company, *t, ofState))
                    if (plainName(textNoCase(r, "nomeMunicipio")) == wanted &&
                        qv::toUpperAscii(trimmed(textNoCase(r, "uf"))) == uf) {
                        const std::string code = fiscal::digitsOnly(textNoCase(r, "codigoMunicipio"));
                        // A matching row with a malformed code is passed over, and the search goes
                        // on to the next row and then to the issuer's city.
                        if (code.size() == 7) return code;
                    }
            }
            if (plainName(is.city) == wanted && is.uf == uf) return is.cityCode;
        }
        throw Rejection(999, std::string("Rejeição: Município de ") + what + " não encontrado: " + city + "/" + uf);
    }

    Reply issue(RequestContext& ctx);
    // Expects mutex_ to be held by the caller. issue() locks for one manifest and consult() once
    // for its whole loop; locking here as well would block, as std::mutex is not recursive.
    Reply issueOne(RequestContext& ctx, std::optional<std::int64_t> ref, const std::string& given);
    Reply event(RequestContext& ctx, int type);
    Reply consult(RequestContext& ctx);
    Reply saveWhole(RequestContext& ctx);

    // What build() hands to issueOne() and authorise(): the signed XML and the values to be
    // written back to the header or repeated in the protocol. The digest in the protocol must be
    // that of the signed document.
    struct Built {
        std::string key, xml, digest, qr;
        int environment = 2, cUF = 0, series = 1;
        std::int64_t number = 0, cMDF = 0;
    };
    Built build(RequestContext& ctx, const Json& head);
    Reply authorise(RequestContext& ctx, std::int64_t ref, const Built& b, const fiscal::Issuer& is);

    // The manifest named by the first filter's "id" (or the first segment), with its refusal.
    std::optional<Json> manifestOf(RequestContext& ctx, std::int64_t ref) { return row(ctx.principal.company, tManifest(), ref); }

    Server& server_;
    std::function<TDateTime()> clock_;
    std::mutex mutex_;   // one fiscal operation at a time: numbers and counters stay consistent
};

// The client reads code and reason from one text, for example "218 - Rejeição: MDF-e já está
// cancelado".
Reply refusal(int cStat, const std::string& reason) { return Reply::readError(std::to_string(cStat) + " - " + reason); }

// ---------------------------------------------------------------------------------------------
// Saving the whole manifest

Reply Manifests::saveWhole(RequestContext& ctx)
{
    Json body;
    if (!ctx.jsonBody(body)) return RequestContext::notJsonBody();
    if (!body.is_object()) return Reply::error(400, "Corpo da requisição não é um objeto JSON");
    // All four lists are read before anything is written, so a malformed list refuses the save
    // with the stored manifest untouched.
    Json heads, items, route, drivers;
    try {
        heads = listItems(body, "listaClassMDFe");
        items = listItems(body, "listaClassMDFeItem");
        route = listItems(body, "listaClassMDFePercurso");
        drivers = listItems(body, "listaClassMDFeCondutores");
    } catch (const AggregateError& e) {
        return Reply::error(400, std::string("Erro: ") + e.what());
    }
    if (heads.size() != 1) return Reply::error(400, "Erro: o MDF-e deve trazer exatamente um cabeçalho");
    Json head = heads.front();
    if (!head.is_object()) return Reply::error(400, "Erro: cabeçalho do MDF-e inválido");
    for (const char* f : {"municipio_Embarque", "municipio_Despacho"})
        if (trimmed(textNoCase(head, f)).empty())
            return Reply::error(400, std::string("Erro: informe o ") +
                                         (std::string(f) == "municipio_Embarque" ? "município de embarque" : "município de despacho"));
    // Counts from 1 for the message: in a route of "SP", "XX" the second entry is named as
    // "Trajeto 2".
    std::size_t n = 0;
    for (const Json& r : route) {
        ++n;
        const std::string uf = qv::toUpperAscii(trimmed(textNoCase(r, "uf")));
        if (!validUf(uf)) return Reply::error(400, "Erro: Trajeto " + std::to_string(n) + ": UF inválida: " + textNoCase(r, "uf"));
    }
    // The reference decides between insert and update, not the method alone: PUT with 0 creates a
    // manifest and PUT with a positive number changes it, while POST must name one.
    const std::int64_t given = integer(head, "referencia");
    if (given < 0) return Reply::error(400, "Erro: referência inválida");
    if (ctx.method == "POST" && given == 0) return Reply::error(400, "Alteração sem referência do registro");
    const Author author = ctx.author();
    const TableInfo& ht = tManifest();
    if (given > 0) {
        auto stored = row(author.company, ht, given);
        if (!stored) return Reply::error(400, "Erro: MDF-e não encontrado: " + std::to_string(given));
        // These states mean that a document has been authorised from these rows. Changing them
        // would make the manifest differ from its stored XML, so only other states, such as
        // "Pendente" or "Rejeitada", can be saved.
        for (const char* s : {"Emitida", "Encerrada", "Cancelada"})
            if (statusIs(*stored, s)) return Reply::error(400, std::string("Erro: MDFe ") + s + " não pode ser alterada.");
        if (!server_.locks().isFree(author.company, ht.name, given, author.user))
            return Reply::error(400, "Erro: registro sendo alterado por outro usuário");
    }
    // What only the authority sets is never taken from the client.
    for (const char* f : {"chave", "cNf", "CNf", "veiculo_Placa", "veiculo2_Placa", "ultimaIntegracao"})
        head.erase(f);
    // A manifest saved without a status starts as waiting to be sent.
    if (trimmed(textNoCase(head, "status")).empty()) head["status"] = "Pendente";
    std::int64_t ref = given;
    // Header and children are written as one batch. An AggregateError thrown inside passes through
    // this method to the route handler, which answers 400. ref is captured by reference, since a
    // new manifest gets its number here and the children need it.
    server_.records().batch([&] {
        if (ref > 0)
            server_.records().update(author, ht, ref, head);
        else
            ref = server_.records().insert(author, ht, head);
        // The children are replaced whole and keyed to this manifest, whatever reference they carry.
        auto replace = [&](const TableInfo& t, const Json& list, auto&& prepare) {
            // The old rows are marked deleted before the new ones are inserted; in the other order
            // this read would also find the new rows and delete them.
            for (const Json& old : children(author.company, t, ref))
                server_.records().markDeleted(author, t, integer(old, "referencia"));
            for (Json c : list) {
                if (!c.is_object()) throw AggregateError("linha filha inválida");
                c.erase("referencia");
                c.erase("Referencia");
                // JSON keys are case-sensitive, so each spelling of the manifest reference is
                // removed before the right one is set. Otherwise a child could carry two. erase()
                // returns the next position, which keeps the loop valid.
                for (auto it = c.begin(); it != c.end();)
                    it = equalsIgnoreCase(it.key(), "mdfe_ref") ? c.erase(it) : std::next(it);
                c[m(t, "MDFe_Ref")] = ref;
                prepare(c);
                if (trimmed(textNoCase(c, "status")).empty()) c["status"] = "Ativo";
                server_.records().insert(author, t, c);
            }
        };
        replace(tItem(), items, [](Json&) {});
        replace(tRoute(), route, [](Json& c) {
            for (auto& [k, v] : c.items())
                if (equalsIgnoreCase(k, "uf") && v.is_string()) v = qv::toUpperAscii(trimmed(v.get<std::string>()));
        });
        // A driver's name and CPF belong to the driver's registration; the row completer in
        // registerRoutes() fills them in when the rows are read.
        replace(tDrivers(), drivers, [](Json& c) {
            for (const char* f : {"nome", "cpf"}) c.erase(f);
        });
    });
    // Reached only after the batch has succeeded. For a new manifest, ref is the number just
    // assigned.
    server_.locks().release(author.company, ht.name, ref, author.user);
    return Reply::text("{id:" + std::to_string(ref) + "}");
}

// ---------------------------------------------------------------------------------------------
// Building the document

Manifests::Built Manifests::build(RequestContext& ctx, const Json& head)
{
    // Runs inside issueOne()'s batch, because it may advance the numbering of a series. It throws
    // Rejection at the first fault in the data, so the checks that need no number come before the
    // number is drawn.
    const std::int32_t company = ctx.principal.company;
    const std::int64_t ref = integer(head, "referencia");
    const fiscal::Issuer is = issuer(company);
    Built b;
    b.environment = is.environmentNFe;
    b.cUF = is.cUF;

    const std::string ufIni = qv::toUpperAscii(trimmed(textNoCase(head, "uf_Embarque")));
    const std::string ufFim = qv::toUpperAscii(trimmed(textNoCase(head, "uf_Despacho")));
    if (!validUf(ufIni)) throw Rejection(999, "Rejeição: UF de embarque inválida");
    if (!validUf(ufFim)) throw Rejection(999, "Rejeição: UF de despacho inválida");
    // The cleaned names serve both the code search and the XML, so code and name in the document
    // come from the same text. The states were checked first because cityCode() compares them
    // exactly.
    const std::string cityIni = fiscal::layoutText(textNoCase(head, "municipio_Embarque"), 60);
    const std::string cityFim = fiscal::layoutText(textNoCase(head, "municipio_Despacho"), 60);
    const std::string codeIni = cityCode(company, cityIni, ufIni, is, "embarque");
    const std::string codeFim = cityCode(company, cityFim, ufFim, is, "despacho");

    std::vector<Json> items = children(company, tItem(), ref);
    if (items.empty()) throw Rejection(999, "Rejeição: MDF-e sem documentos vinculados");
    std::vector<std::string> route;
    for (const Json& r : children(company, tRoute(), ref)) {
        const std::string uf = qv::toUpperAscii(trimmed(textNoCase(r, "uf")));
        if (!validUf(uf)) throw Rejection(999, "Rejeição: UF de percurso inválida: " + uf);
        // Only the states between start and end are listed, once each and 25 at most. From SP to
        // BA, stored rows MG, SP, MG, BA leave just MG. An invalid state is refused even when the
        // list is already full.
        if (route.size() < 25 && uf != ufIni && uf != ufFim && std::find(route.begin(), route.end(), uf) == route.end())
            route.push_back(uf);
    }
    struct Driver {
        std::string name, cpf;
    };
    std::vector<Driver> drivers;
    for (const Json& c : children(company, tDrivers(), ref)) {
        // Name and CPF are taken from the driver's registration at the time of sending, so later
        // corrections there reach a manifest that is sent again.
        auto d = row(company, tDriver(), integer(c, "motorista_Ref"));
        if (!d) throw Rejection(999, "Rejeição: Condutor não cadastrado: " + std::to_string(integer(c, "motorista_Ref")));
        Driver x{fiscal::layoutText(textNoCase(*d, "nome"), 60), fiscal::digitsOnly(textNoCase(*d, "cpf"))};
        if (x.cpf.size() != 11) throw Rejection(999, "Rejeição: CPF do condutor inválido: " + x.name);
        if (x.name.size() < 2) throw Rejection(999, "Rejeição: Nome do condutor não informado");
        // Drivers beyond the tenth are still checked, so a bad one refuses the manifest, but they
        // are not written.
        if (drivers.size() < 10) drivers.push_back(x);
    }
    if (drivers.empty()) throw Rejection(999, "Rejeição: MDF-e rodoviário sem condutor");
    auto traction = row(company, tVehicle(), integer(head, "veiculo_Ref"));
    if (!traction) throw Rejection(999, "Rejeição: Veículo de tração não informado");
    std::optional<Json> trailer = row(company, tVehicle(), integer(head, "veiculo2_Ref"));
    // The trailer is optional and its null pointer is skipped, yet a trailer that is present must
    // have a valid plate too. "abc-1d23" passes, as it is reduced to the 7 characters ABC1D23.
    for (const Json* v : {&*traction, trailer ? &*trailer : nullptr}) {
        if (!v) continue;
        const std::string p = plate(textNoCase(*v, "placa"));
        if (p.size() != 7) throw Rejection(999, "Rejeição: Placa do veículo inválida: " + textNoCase(*v, "placa"));
    }

    // Number and series: the manifest's, else the series registration of model 58.
    int series = 1;
    {
        // "001" gives series 1. An empty series, or one with more than three digits, falls back to
        // 1.
        const std::string sd = fiscal::digitsOnly(textNoCase(head, "serie"));
        if (!sd.empty() && sd.size() <= 3) series = std::stoi(sd);
    }
    // A number already in the header is kept. issueOne() stores it even when the simulated verdict
    // is a refusal, so a new attempt does not use up another number.
    std::int64_t nMDF = integer(head, "numero");
    if (nMDF <= 0 || nMDF > 999999999) {
        nMDF = 0;
        if (const TableInfo* t = findTable("Cfop_SerieModelo")) {
            for (const Json& s : rows(company, *t)) {
                const std::string sd = fiscal::digitsOnly(textNoCase(s, "serie")), md = fiscal::digitsOnly(textNoCase(s, "modelo"));
                // The test for an empty series must come before std::stoi, which throws on an
                // empty text. Cutting to three digits keeps the conversion within an int.
                if (md != "58" || sd.empty() || std::stoi(sd.substr(0, 3)) != series) continue;
                nMDF = integer(s, "numeracao_Nf") + 1;
                // The registration holds the last number used: with 41 stored, this manifest takes
                // 42 and 42 is written back at once, so the next one gets 43.
                server_.records().update(ctx.author(), *t, integer(s, "referencia"), {{"numeracao_Nf", nMDF}});
                break;
            }
        }
        if (nMDF <= 0) {
            // Without a registered series, numbering continues from the company's highest manifest
            // number, whatever its series: 3, 17 and 9 lead to 18, and a company with no manifests
            // starts at 1.
            std::int64_t highest = 0;
            for (const Json& other : rows(company, tManifest())) highest = std::max(highest, integer(other, "numero"));
            nMDF = highest + 1;
        }
    }
    b.series = series;
    b.number = nMDF;
    {
        // The code is derived from company, model, series and number instead of drawn at random,
        // so building the same manifest again yields the same code.
        const std::string d = qv::digest(qv::HashAlgorithm::Sha256, std::to_string(company) + "|58|" + std::to_string(series) +
                                                                         "|" + std::to_string(nMDF));
        std::uint64_t v = 0;
        // Packs the first 8 bytes of the digest into one integer, first byte highest. The cast to
        // unsigned char matters: a negative char would be sign-extended and overwrite the bytes
        // already shifted in.
        for (int i = 0; i < 8; ++i) v = (v << 8) | static_cast<unsigned char>(d[i]);
        b.cMDF = static_cast<std::int64_t>(v % 100000000ULL);
        // The code must differ from the number. If number 123 happened to give code 123, it
        // becomes 124; 99999999 wraps round to 0.
        if (b.cMDF == nMDF % 100000000) b.cMDF = (b.cMDF + 1) % 100000000;
    }
    // One moment is used for both the access key and dhEmi, since the key carries the year and
    // month of emission. Reading the clock twice could make them disagree at the turn of a month.
    const TDateTime emission = now(is);
    b.key = fiscal::accessKey(is.cUF, emission, is.document(), 58, series, static_cast<int>(nMDF), 1,
                              static_cast<int>(b.cMDF));
    const std::string id = "MDFe" + b.key;

    // Documents, grouped by their unloading city (the dispatch city when the row names none).
    struct Group {
        std::string code, name;
        std::vector<std::string> nfe, cte, mdfe;
    };
    std::vector<Group> groups;
    Currency value;
    double weight = 0;
    int qNFe = 0, qCTe = 0, qMDFe = 0;
    std::set<std::string> seen;
    for (const Json& it : items) {
        const std::string key = fiscal::digitsOnly(textNoCase(it, "chave"));
        if (key.size() != 44) throw Rejection(999, "Rejeição: Chave de acesso inválida do documento " + std::to_string(integer(it, "numero")));
        // insert() reports whether the key was new, so the same document cannot be listed twice,
        // not even under two different cities.
        if (!seen.insert(key).second) throw Rejection(999, "Rejeição: Documento em duplicidade no MDF-e: " + key);
        std::string code = fiscal::digitsOnly(textNoCase(it, "municipio_Descarga_IBGE"));
        std::string name = fiscal::layoutText(textNoCase(it, "municipio_Descarga"), 60);
        // Code and name are replaced together. Keeping one of them from the row could pair the
        // code of one city with the name of another.
        if (code.size() != 7 || name.size() < 2) {
            code = codeFim;
            name = cityFim;
        }
        // Cities are matched by code, so rows that spell the name differently share a group, and
        // the first name met is the one written.
        auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.code == code; });
        if (g == groups.end()) {
            groups.push_back({code, name, {}, {}, {}});
            // push_back may move the vector's contents, so the iterator is taken afresh and not
            // reused.
            g = std::prev(groups.end());
        }
        // Characters 21 and 22 of an access key hold the document model: 57 is a CT-e, 58 an
        // MDF-e. Other models are listed with the NF-e.
        const std::string model = key.substr(20, 2);
        if (model == "57") {
            g->cte.push_back(key);
            ++qCTe;
        } else if (model == "58") {
            g->mdfe.push_back(key);
            ++qMDFe;
        } else {
            g->nfe.push_back(key);
            ++qNFe;
        }
        const double v = number(it, "valor");
        // Values that are negative or not finite add nothing to the totals, so one bad row cannot
        // turn the sum into NaN. Money is added as Currency, which avoids the rounding drift of
        // adding doubles.
        if (std::isfinite(v) && v > 0) value += Currency::fromDouble(v);
        const double w = number(it, "peso");
        if (std::isfinite(w) && w > 0) weight += w;
    }

    // The MDF-e schema fixes the order of the elements, so the order of the calls from here on is
    // part of the format and must not be rearranged.
    XmlWriter inf;
    inf.open("infMDFe", {{"versao", "3.00"}, {"Id", id}})
        .open("ide")
        .leaf("cUF", std::to_string(is.cUF))
        .leaf("tpAmb", std::to_string(b.environment))
        .leaf("tpEmit", "2")
        .leaf("mod", "58")
        .leaf("serie", std::to_string(series))
        .leaf("nMDF", std::to_string(nMDF))
        .leaf("cMDF", pad(b.cMDF, 8))
        .leaf("cDV", b.key.substr(43, 1))
        .leaf("modal", "1")
        .leaf("dhEmi", fiscal::moment(emission, is.uf))
        .leaf("tpEmis", "1")
        .leaf("procEmi", "0")
        .leaf("verProc", fiscal::kVerAplic)
        .leaf("UFIni", ufIni)
        .leaf("UFFim", ufFim)
        .open("infMunCarrega")
        .leaf("cMunCarrega", codeIni)
        .leaf("xMunCarrega", cityIni)
        .close();
    for (const std::string& uf : route) inf.open("infPercurso").leaf("UFPer", uf).close();
    inf.close();
    inf.open("emit");
    // The issuer is identified by exactly one of the two: the CNPJ if there is one, otherwise the
    // CPF.
    if (!is.cnpj.empty())
        inf.leaf("CNPJ", is.cnpj);
    else
        inf.leaf("CPF", is.cpf);
    if (is.ie != "ISENTO") inf.leaf("IE", is.ie);
    inf.leaf("xNome", is.name);
    // Optional issuer fields are left out when they are too short or malformed, because an empty
    // or invalid element would break the layout while an absent one does not.
    if (is.tradeName.size() >= 2) inf.leaf("xFant", is.tradeName);
    inf.open("enderEmit").leaf("xLgr", is.street).leaf("nro", is.number);
    if (!is.complement.empty()) inf.leaf("xCpl", is.complement);
    inf.leaf("xBairro", is.district).leaf("cMun", is.cityCode).leaf("xMun", is.city);
    if (is.cep.size() == 8) inf.leaf("CEP", is.cep);
    inf.leaf("UF", is.uf);
    if (is.phone.size() >= 7 && is.phone.size() <= 12) inf.leaf("fone", is.phone);
    inf.close().close();

    // Shared by both vehicles. The capacity is optional for the traction vehicle and omitted when
    // it is not positive, but a trailer always writes it, as "0" if unknown. A RENAVAM without 9
    // to 11 digits is left out.
    auto vehicle = [&](XmlWriter& w, const Json& v, bool isTraction) {
        w.leaf("placa", plate(textNoCase(v, "placa")));
        const std::string renavam = fiscal::digitsOnly(textNoCase(v, "renavam"));
        if (renavam.size() >= 9 && renavam.size() <= 11) w.leaf("RENAVAM", renavam);
        w.leaf("tara", smallNumber(integer(v, "tara")));
        const std::int64_t cap = integer(v, "capacidadeKG");
        if (!isTraction || cap > 0) w.leaf("capKG", smallNumber(cap));
    };
    XmlWriter modal;
    modal.open("rodo").open("veicTracao");
    vehicle(modal, *traction, true);
    // The drivers go inside the traction vehicle, between its weights and its type, as the layout
    // orders them.
    for (const Driver& d : drivers) modal.open("condutor").leaf("xNome", d.name).leaf("CPF", d.cpf).close();
    // Only the two leading digits of the stored text are written; a text that does not begin with
    // two digits takes the fallback given here.
    modal.leaf("tpRod", leadingCode(textNoCase(*traction, "tipoRodado"), "06"));
    modal.leaf("tpCar", leadingCode(textNoCase(*traction, "tipoCarroceria"), "05"));
    {
        const std::string uf = qv::toUpperAscii(trimmed(textNoCase(*traction, "uf")));
        if (validUf(uf)) modal.leaf("UF", uf);
    }
    modal.close();
    if (trailer) {
        modal.open("veicReboque");
        vehicle(modal, *trailer, false);
        modal.leaf("tpCar", leadingCode(textNoCase(*trailer, "tipoCarroceria"), "05"));
        const std::string uf = qv::toUpperAscii(trimmed(textNoCase(*trailer, "uf")));
        if (validUf(uf)) modal.leaf("UF", uf);
        modal.close();
    }
    modal.close();
    // The road section was built by a writer of its own and is inserted as finished markup.
    // Passing it as a leaf's text would escape its tags.
    inf.open("infModal", {{"versaoModal", "3.00"}}).raw(modal.str()).close();

    inf.open("infDoc");
    for (const Group& g : groups) {
        inf.open("infMunDescarga").leaf("cMunDescarga", g.code).leaf("xMunDescarga", g.name);
        for (const std::string& k : g.cte) inf.open("infCTe").leaf("chCTe", k).close();
        for (const std::string& k : g.nfe) inf.open("infNFe").leaf("chNFe", k).close();
        for (const std::string& k : g.mdfe) inf.open("infMDFeTransp").leaf("chMDFe", k).close();
        inf.close();
    }
    inf.close();
    inf.open("tot");
    // Counts of zero are omitted. Three NF-e and no other documents produce just qNFe with 3.
    if (qCTe > 0) inf.leaf("qCTe", std::to_string(qCTe));
    if (qNFe > 0) inf.leaf("qNFe", std::to_string(qNFe));
    if (qMDFe > 0) inf.leaf("qMDFe", std::to_string(qMDFe));
    inf.leaf("vCarga", fiscal::money(value)).leaf("cUnid", "01").leaf("qCarga", fiscal::decimals(weight, 4)).close();
    inf.close();

    b.qr = std::string(kQrAddress) + "?chMDFe=" + b.key + "&tpAmb=" + std::to_string(b.environment);
    XmlWriter supl;
    supl.open("infMDFeSupl").leaf("qrCodMDFe", b.qr).close();
    // The supplement with the QR text is handed over separately from the infMDFe element that the
    // signature refers to. The call also fills b.digest, which authorise() needs for the protocol.
    b.xml = fiscal::signedElement("MDFe", {{"xmlns", kNs}}, inf.str(), "infMDFe", id, supl.str(), &b.digest, kNs);
    return b;
}

// The protocol number and the digest are optional, and empty ones produce no element. uf is used
// to write the moment with the state's time offset.
std::string protMDFe(int environment, const std::string& key, TDateTime received, std::string_view uf,
                     const std::string& number, const std::string& digest, int cStat, const std::string& reason)
{
    XmlWriter w;
    w.open("protMDFe", {{"versao", "3.00"}})
        .open("infProt")
        .leaf("tpAmb", std::to_string(environment))
        .leaf("verAplic", fiscal::kVerAplic)
        .leaf("chMDFe", key)
        .leaf("dhRecbto", fiscal::moment(received, uf));
    if (!number.empty()) w.leaf("nProt", number);
    if (!digest.empty()) w.leaf("digVal", digest);
    w.leaf("cStat", std::to_string(cStat)).leaf("xMotivo", fiscal::layoutText(reason, 255)).close().close();
    return w.str();
}

// Both parts go in raw. The manifest is already signed, so changing its text here would make the
// signature fail.
std::string mdfeProc(const std::string& mdfe, const std::string& prot)
{
    XmlWriter w(true);
    w.open("mdfeProc", {{"xmlns", kNs}, {"versao", "3.00"}}).raw(mdfe).raw(prot).close();
    return w.str();
}

// An event of an authorised manifest (110111 cancellation, 110112 closing) with its answer.
std::string eventProc(const fiscal::Issuer& is, const std::string& key, int environment, int type, TDateTime when,
                      const std::string& detail, const std::string& eventProtocol, const std::string& reason)
{
    const std::string description = type == 110111 ? "Cancelamento" : "Encerramento";
    // The identifier joins "ID", the six-digit type, the 44-digit key and the sequence "01", 54
    // characters in all. The sequence must agree with nSeqEvento, written below as 1.
    const std::string id = "ID" + std::to_string(type) + key + "01";
    // An access key begins with the two-digit code of the issuer's state.
    const std::string organ = key.substr(0, 2);
    XmlWriter inf;
    inf.open("infEvento", {{"Id", id}}).leaf("cOrgao", organ).leaf("tpAmb", std::to_string(environment));
    if (!is.cnpj.empty())
        inf.leaf("CNPJ", is.cnpj);
    else
        inf.leaf("CPF", is.cpf);
    inf.leaf("chMDFe", key)
        .leaf("dhEvento", fiscal::moment(when, is.uf))
        .leaf("tpEvento", std::to_string(type))
        .leaf("nSeqEvento", "1")
        .open("detEvento", {{"versaoEvento", "3.00"}})
        .raw(detail)
        .close()
        .close();
    const std::string event = fiscal::signedElement("eventoMDFe", {{"versao", "3.00"}}, inf.str(), "infEvento", id, "",
                                                    nullptr, kNs);
    // The authority's half of the event. It repeats key, type and moment from the request and adds
    // the registration protocol, whose number also forms its Id.
    XmlWriter ret;
    ret.open("retEventoMDFe", {{"versao", "3.00"}})
        .open("infEvento", {{"Id", "ID" + eventProtocol}})
        .leaf("tpAmb", std::to_string(environment))
        .leaf("verAplic", fiscal::kVerAplic)
        .leaf("cOrgao", organ)
        .leaf("cStat", "135")
        .leaf("xMotivo", fiscal::layoutText(reason, 255))
        .leaf("chMDFe", key)
        .leaf("tpEvento", std::to_string(type))
        .leaf("xEvento", description)
        .leaf("nSeqEvento", "1")
        .leaf("dhRegEvento", fiscal::moment(when, is.uf))
        .leaf("nProt", eventProtocol)
        .close()
        .close();
    XmlWriter proc(true);
    proc.open("procEventoMDFe", {{"xmlns", kNs}, {"versao", "3.00"}}).raw(event).raw(ret.str()).close();
    return proc.str();
}

// The verdict of the company's simulation rule.
struct Verdict {
    // noAnswer is set only together with authorised = false. It separates a manifest that should
    // be sent again from one that was refused.
    bool authorised = true, noAnswer = false;
    int cStat = 100;
    std::string reason;
};
Verdict verdictOf(const FiscalSimulation& s)
{
    Verdict v;
    switch (s.mode) {
    case FiscalSimulation::Mode::Authorise: return v;
    case FiscalSimulation::Mode::Reject:
        v.authorised = false;
        // A rule without a code of its own rejects with 999. A rule without a reason gets the
        // standard text for the code at the end of the function.
        v.cStat = s.cStat > 0 ? s.cStat : 999;
        v.reason = s.reason;
        break;
    case FiscalSimulation::Mode::Deny:
        v.authorised = false;
        // A denial can only carry 110 or 301, so a rule that asks for 205 still answers 301.
        v.cStat = s.cStat == 110 ? 110 : 301;
        v.reason = s.reason;
        break;
    case FiscalSimulation::Mode::NoAnswer:
        v.authorised = false;
        v.noAnswer = true;
        // consult() looks for this very code in the log to find the manifests to send again;
        // changing it here alone would stop those retries.
        v.cStat = 108;
        break;
    }
    if (v.reason.empty()) v.reason = fiscal::officialReason(v.cStat);
    return v;
}

Reply Manifests::authorise(RequestContext& ctx, std::int64_t ref, const Built& b, const fiscal::Issuer& is)
{
    const TDateTime received = now(is);
    const std::string number = protocolNumber(ctx.principal.company, 9, is.cUF);
    const std::string reason = std::string("Autorizado o uso do MDF-e") + kSimulated;
    // The kind "Retorno_MDFE" is what event() searches for when it needs this protocol number, so
    // the two texts must stay equal.
    store(ctx, ref, "Retorno_MDFE", mdfeProc(b.xml, protMDFe(b.environment, b.key, received, is.uf, number, b.digest, 100, reason)));
    // The moment is stored in UTC, unlike the local time written in the XML, because event()
    // measures the 24 hours against the UTC clock.
    change(ctx, ref, {{"status", "Emitida"}, {"ultimaIntegracao", iso(now())}});
    log(ctx, ref, 100, reason);
    return Reply::text("MDF-e autorizado");
}

Reply Manifests::issue(RequestContext& ctx)
{
    // The path carries the manifest first and the company second. The company is checked before
    // the lock, so a mismatched request does not wait for other operations.
    if (!companySegmentMatches(ctx, 1)) return Reply::error(403, "Empresa não confere com as credenciais");
    std::lock_guard g(mutex_);
    return issueOne(ctx, positiveReference(pathSegment(ctx, 0)), pathSegment(ctx, 0));
}

Reply Manifests::issueOne(RequestContext& ctx, std::optional<std::int64_t> ref, const std::string& given)
{
    const std::int32_t company = ctx.principal.company;
    std::optional<Json> head = ref ? manifestOf(ctx, *ref) : std::nullopt;
    if (!head) {
        // The reference is logged as 0 if the path held no valid number; the message then still
        // shows the text that was given.
        log(ctx, ref.value_or(0), 999, "Rejeição: MDF-e não encontrado: " + given);
        return refusal(999, "Rejeição: MDF-e não encontrado");
    }
    // A repeated send is refused and logged without touching the status, so an authorised manifest
    // is not numbered or signed again.
    for (const auto& [s, r] : {std::pair{"Emitida", "Rejeição: MDF-e já autorizado"},
                               std::pair{"Encerrada", "Rejeição: MDF-e já está encerrado"},
                               std::pair{"Cancelada", "Rejeição: MDF-e já está cancelado"}})
        if (statusIs(*head, s)) {
            log(ctx, *ref, 999, r);
            return refusal(999, r);
        }
    Reply reply;
    try {
        // Numbering, document, header and verdict are written as one batch. The return inside the
        // lambda ends only the batch; the answer travels out through reply.
        server_.records().batch([&] {
            const fiscal::Issuer is = issuer(company);
            const Built b = build(ctx, *head);
            store(ctx, *ref, "", b.xml);
            // Stored before the verdict is known, so a refused manifest also keeps its key, number
            // and series, and the next attempt builds on them.
            change(ctx, *ref, {{"chave", b.key}, {m(tManifest(), "CNf"), b.cMDF}, {"numero", b.number}, {"serie", std::to_string(b.series)}});
            const Verdict v = verdictOf(server_.fiscalSimulation(company));
            if (v.authorised) {
                reply = authorise(ctx, *ref, b, is);
                return;
            }
            // No answer leaves the manifest "Pendente", where consult() can find it; a refusal
            // marks it "Rejeitada", and it is then sent again only on request.
            change(ctx, *ref, {{"status", v.noAnswer ? "Pendente" : "Rejeitada"}});
            log(ctx, *ref, v.cStat, v.reason + kSimulated);
            reply = refusal(v.cStat, v.reason + kSimulated);
        });
    } catch (const Rejection& r) {
        // The exception has already left the first batch, so the status and the log row of the
        // rejection are written in a batch of their own.
        server_.records().batch([&] {
            change(ctx, *ref, {{"status", "Rejeitada"}});
            log(ctx, *ref, r.cStat(), r.what());
        });
        return refusal(r.cStat(), r.what());
    }
    return reply;
}

// The cancellation (110111) or the closing (110112) of an authorised manifest.
Reply Manifests::event(RequestContext& ctx, int type)
{
    // Held for the whole method, so the status tested below cannot be changed by another send or
    // event before this one is recorded.
    std::lock_guard g(mutex_);
    const bool cancellation = type == 110111;
    const auto filter = ctx.filter(0);
    // A missing or malformed id becomes 0, which matches no manifest and leads to the refusal for
    // one not found.
    const std::int64_t ref = positiveReference(trimmed(filterValue(filter, "id").value_or(""))).value_or(0);
    auto refuse = [&](int cStat, const std::string& reason) {
        log(ctx, ref, cStat, reason);
        return refusal(cStat, reason);
    };
    std::optional<Json> head = manifestOf(ctx, ref);
    if (!head) return refuse(999, "Rejeição: MDF-e não encontrado");
    // The final states are tested before the general one, so that each gets its own code. If the
    // test for "Emitida" came first, a cancelled manifest would be reported as not authorised.
    if (statusIs(*head, "Cancelada")) return refuse(218, "Rejeição: MDF-e já está cancelado");
    if (statusIs(*head, "Encerrada")) return refuse(609, "Rejeição: MDF-e já está encerrado");
    if (!statusIs(*head, "Emitida")) return refuse(580, "Rejeição: MDF-e não autorizado");
    const std::string motive = trimmed(filterValue(filter, "motivo").value_or(""));
    if (cancellation) {
        if (characters(motive) < 15 || characters(motive) > 255)
            return refuse(215, "Rejeição: Justificativa do cancelamento deve ter de 15 a 255 caracteres");
        const TDateTime received = storedMoment(textNoCase(*head, "ultimaIntegracao"));
        // TDateTime counts days, so 1.0 is 24 hours. A manifest authorised on the 10th at 09:00
        // can be cancelled up to 09:00 on the 11th. An unreadable moment sets no limit.
        if (received > 0 && now() - received > 1.0)
            return refuse(220, "Rejeição: Prazo de cancelamento superior a 24 horas da autorização");
    }
    const Verdict v = verdictOf(server_.fiscalSimulation(ctx.principal.company));
    // The company's simulation rule applies to events as well. A refused event is logged, and the
    // manifest stays "Emitida".
    if (!v.authorised) return refuse(v.cStat, v.reason + kSimulated);
    try {
        const std::int32_t company = ctx.principal.company;
        const fiscal::Issuer is = issuer(company);
        const std::string key = textNoCase(*head, "chave");
        if (key.size() != 44) return refuse(999, "Rejeição: MDF-e sem chave de acesso");
        // The manifest's authorisation protocol, from its stored answer.
        std::string manifestProtocol;
        const TableInfo& rt = tRepository();
        // If the manifest has several stored answers, the last one read that contains a protocol
        // wins. The 7 is the length of "<nProt>".
        for (const Json& r : rows(company, rt, {equalsInteger(m(rt, "MDFe_Ref"), ref), equalsText(m(rt, "Tipo"), "Retorno_MDFE")})) {
            const std::string x = textNoCase(r, "xml");
            auto a = x.find("<nProt>"), b = x.find("</nProt>");
            if (a != std::string::npos && b != std::string::npos && b > a) manifestProtocol = x.substr(a + 7, b - a - 7);
        }
        const std::string protocol = protocolNumber(company, 8, is.cUF);
        // If no 15-digit protocol is found, the event's own number is used in its place, so the
        // element always has the length the layout expects.
        if (manifestProtocol.size() != 15) manifestProtocol = protocol;
        XmlWriter det;
        if (cancellation) {
            det.open("evCancMDFe").leaf("descEvento", "Cancelamento").leaf("nProt", manifestProtocol)
                .leaf("xJust", fiscal::layoutText(motive, 255)).close();
        } else {
            const std::string uf = qv::toUpperAscii(trimmed(textNoCase(*head, "uf_Despacho")));
            // The closing is dated in the issuer's local time; near midnight the UTC date could be
            // a day off. cityCode() may still throw here, which the catch below turns into a
            // refusal.
            det.open("evEncMDFe")
                .leaf("descEvento", "Encerramento")
                .leaf("nProt", manifestProtocol)
                .leaf("dtEnc", qv::formatDateTime("yyyy-mm-dd", now(is)))
                .leaf("cUF", std::to_string(fiscal::stateCode(uf)))
                .leaf("cMun", cityCode(company, textNoCase(*head, "municipio_Despacho"), uf, is, "encerramento"))
                .close();
        }
        const std::string reason = std::string("Evento registrado e vinculado a MDF-e") + kSimulated;
        const std::string proc = eventProc(is, key, is.environmentNFe, type, now(is), det.str(), protocol, reason);
        // The event document is complete before this batch begins, so a Rejection raised while
        // building it leaves the manifest's status as it was.
        server_.records().batch([&] {
            store(ctx, ref, cancellation ? "Retorno_Cancelamento" : "Retorno_Encerramento", proc);
            Json changes{{"status", cancellation ? "Cancelada" : "Encerrada"}};
            if (cancellation) changes[m(tManifest(), "Justificativa_Cancelamento")] = motive;
            change(ctx, ref, changes);
            log(ctx, ref, 135, reason);
        });
        return Reply::text(cancellation ? "MDF-e cancelado" : "MDF-e encerrado");
    } catch (const Rejection& r) {
        return refuse(r.cStat(), r.what());
    }
}

// Manifests left waiting because the authority did not answer are sent again.
Reply Manifests::consult(RequestContext& ctx)
{
    if (!companySegmentMatches(ctx, 0)) return Reply::error(403, "Empresa não confere com as credenciais");
    std::vector<std::int64_t> waiting;
    const TableInfo& lt = tLog();
    for (const Json& head : rows(ctx.principal.company, tManifest())) {
        if (!statusIs(head, "Pendente")) continue;
        const std::int64_t ref = integer(head, "referencia");
        auto logs = rows(ctx.principal.company, lt, {equalsInteger(m(lt, "MDFe_Ref"), ref)});
        // Only the latest log row counts, and rows are taken as coming oldest first. A manifest
        // that once got 108 but was refused with another code afterwards is not sent again.
        if (!logs.empty() && integer(logs.back(), "cStat") == 108) waiting.push_back(ref);
    }
    int authorised = 0;
    // The list was gathered without the lock. That is harmless because issueOne() reads each
    // manifest again under it, and refuses one that was authorised in the meantime.
    std::lock_guard g(mutex_);
    for (std::int64_t ref : waiting)
        if (issueOne(ctx, ref, std::to_string(ref)).status == 200) ++authorised;
    return Reply::text("Consulta concluída: " + std::to_string(authorised) + " de " + std::to_string(waiting.size()) +
                       " MDF-e autorizado(s)");
}

void Manifests::registerRoutes()
{
    // Handlers that need the object capture this pointer by value, which keeps it alive as long as
    // the server holds the routes.
    auto self = shared_from_this();
    const RouteOptions adm{{"Adm"}};
    const RouteOptions rel{{"Rel"}};
    // Both methods share one handler, and saveWhole() tells them apart. The catch is for faults
    // found in child rows inside the batch, after the lists themselves were accepted.
    for (const char* method : {"PUT", "POST"})
        server_.addRoute(method, "MDFeCompleto", Callers::form("MDFe"), [self](RequestContext& ctx) {
            try {
                return self->saveWhole(ctx);
            } catch (const AggregateError& e) {
                return Reply::error(400, std::string("Erro: ") + e.what());
            }
        }, adm);
    // Children and repository by their manifest.
    for (const TableInfo* t : {&tItem(), &tRoute(), &tDrivers(), &tRepository()}) {
        // Copied into the lambda, which runs long after this loop has ended. The handler returns a
        // message to refuse the filter, or nothing once its condition has been added.
        const std::string member = m(*t, "MDFe_Ref");
        server_.addFilterKey(t->name, "codmdfe", [member](const std::string& v, std::vector<SqlFragment>& c) -> std::optional<std::string> {
            auto ref = positiveReference(qv::trim(v));
            if (!ref) return "codmdfe inválido: " + v;
            c.push_back(equalsInteger(member, *ref));
            return std::nullopt;
        });
    }
    // The log of a manifest: "id" names the manifest.
    server_.addRoute("GET", "LogMDFe", Callers::form("MDFe", Right::Consult), [](RequestContext& ctx) {
        const TableInfo& t = tLog();
        return ctx.server.readRecords(ctx, t, applyRules(ctx.filter(0), {{"id", m(t, "MDFe_Ref").c_str()}}));
    }, RouteOptions{});
    // What the lists show: the vehicles' descriptions and plates, the drivers' names and CPFs.
    server_.addRowCompleter(tManifest().name, [](RequestContext& ctx, Json& row) {
        // Fills the read row only; nothing is stored. A missing reference or a deleted vehicle
        // leaves the row as it is.
        auto complete = [&](const char* refField, const char* descField, const char* plateField) {
            const std::int64_t ref = integer(row, m(tManifest(), refField));
            if (ref <= 0) return;
            auto v = liveRows(ctx.server.records(), ctx.principal.company, tVehicle(), {equalsInteger("referencia", ref)});
            if (v.empty()) return;
            row[m(tManifest(), descField)] = textNoCase(v.front(), "descricao");
            row[m(tManifest(), plateField)] = textNoCase(v.front(), "placa");
        };
        complete("Veiculo_Ref", "Veiculo_Desc", "Veiculo_Placa");
        complete("Veiculo2_Ref", "Veiculo2_Desc", "Veiculo2_Placa");
    });
    server_.addRowCompleter(tDrivers().name, [](RequestContext& ctx, Json& row) {
        auto d = liveRows(ctx.server.records(), ctx.principal.company, tDriver(),
                          {equalsInteger("referencia", integer(row, "motorista_Ref"))});
        if (d.empty()) return;
        row[m(tDrivers(), "Nome")] = textNoCase(d.front(), "nome");
        row[m(tDrivers(), "Cpf")] = textNoCase(d.front(), "cpf");
    });
    server_.addRoute("GET", "EnviarMDFeFSC", Callers::form("MDFe", Right::Update), [self](RequestContext& ctx) { return self->issue(ctx); }, rel);
    // Cancelling asks for the Remove right, whereas sending, closing and consulting ask for
    // Update.
    server_.addRoute("GET", "CancelarMDFeFSC", Callers::form("MDFe", Right::Remove), [self](RequestContext& ctx) { return self->event(ctx, 110111); }, rel);
    server_.addRoute("GET", "EncerrarMDFeFSC", Callers::form("MDFe", Right::Update), [self](RequestContext& ctx) { return self->event(ctx, 110112); }, rel);
    server_.addRoute("GET", "ConsultarMDFeFSC", Callers::form("MDFe", Right::Update), [self](RequestContext& ctx) { return self->consult(ctx); }, rel);
    // The stand-in renders no DAMDFE: no file token.
    server_.addRoute("GET", "GerarPDFMDFeFSC", Callers::form("MDFe", Right::Consult), [](RequestContext&) { return Reply::noRecords(); }, rel);
}

} // namespace

void registerMDFeRoutes(Server& server, std::function<TDateTime()> clock)
{
    // The local pointer goes out of scope here, and the captured copies then own the object. An
    // empty clock is accepted, as the constructor replaces it.
    auto m = std::make_shared<Manifests>(server, std::move(clock));
    m->registerRoutes();
    // The routes hold the object.
}

} // namespace qv::server
