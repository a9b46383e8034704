#include <optional>
#include "fiscal_registry_routes.h"

#include "cest_official.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "json_member.h"
#include "route_path.h"
#include "row_access.h"
#include "text.h"

#ifndef QUORVEL_SERVIDOR_DADOS
#define QUORVEL_SERVIDOR_DADOS ""
#endif
#ifndef QUORVEL_TABELA_MUNICIPIOS
#define QUORVEL_TABELA_MUNICIPIOS ""
#endif

namespace qv::server {

namespace {

using Json = nlohmann::json;

struct Seed {
    const char* table;   // dictionary table
    const char* file;
    std::size_t fields;
    // The record of one row.
    Json (*row)(const std::vector<std::string>& f);
};

const Seed seeds[] = {
    {"Ncm", "ncm.csv", 2, [](const std::vector<std::string>& f) { return Json{{"codigo", f[0]}, {"descricao", f[1]}}; }},
    {"Cest", "cest.csv", 3,
     [](const std::vector<std::string>& f) { return Json{{"codigo", f[0]}, {"descricao", f[1]}, {"ncm", f[2]}}; }},
    {"NaturezaReceita", "natureza_receita.csv", 4,
     [](const std::vector<std::string>& f) {
         return Json{{"codigo", f[0]}, {"descricao", f[1]}, {"cst", f[2]}, {"tabela", f[3]}};
     }},
    {"CstVerificacao", "cst_verificacao.csv", 5,
     [](const std::vector<std::string>& f) {
         return Json{{"campo", f[0]}, {"cst", f[1]}, {"isAliquota", f[2]}, {"isSubstituicao", f[3]}, {"isReducao", f[4]}};
     }},
    {"Operacao", "operacao.csv", 5,
     [](const std::vector<std::string>& f) {
         // The models allowed, each followed by ";" ("55,65" in the file gives "55;65;").
         std::string modelos;
         for (char c : f[3] + ",") modelos += c == ',' ? ';' : c;
         return Json{{"codigo", f[0]}, {"descricao", f[1]}, {"emitente", f[2]}, {"modelo", f[3].empty() ? "" : modelos},
                     {"subs_Tributaria", f[4]}};
     }},
    {"Municipio", "municipios.csv", 3,
     [](const std::vector<std::string>& f) {
         return Json{{"codigoMunicipio", f[0]}, {"nomeMunicipio", f[1]}, {"uf", f[2]}, {"status", "Ativo"}};
     }},
};

std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Fills the company's table from its list when the table has never had a row.
void seed(RequestContext& ctx, const Seed& s)
{
    const TableInfo* table = findTable(s.table);
    if (!table) return;
    ReadQuery any;
    any.page = 1;
    any.pageSize = 1;
    if (!ctx.server.records().read(ctx.principal.company, *table, any).empty()) return;
    std::string text = readFile(ctx.server.dataDir() / "tabelas" / s.file);
    if (text.empty() && std::string_view(s.file) == "municipios.csv" && *QUORVEL_TABELA_MUNICIPIOS)
        text = municipalityListFromCodeTable(readFile(QUORVEL_TABELA_MUNICIPIOS));
    if (text.empty() && *QUORVEL_SERVIDOR_DADOS) text = readFile(std::filesystem::path(QUORVEL_SERVIDOR_DADOS) / s.file);
    const auto rows = parseSeedList(text, s.fields);
    const Author author = ctx.author();
    ctx.server.records().batch([&] {
        for (const auto& r : rows) ctx.server.records().insert(author, *table, s.row(r));
    });
}


// A rule-level field and the field of the state row it is taken from.
using FieldPair = std::pair<const char*, const char*>;

// The rule-level ICMS fields a state's row of a taxation rule carries (same names).
std::vector<FieldPair> icmsFields()
{
    std::vector<FieldPair> out;
    for (const char* f : {"Cst_Icms", "Icms", "Aliquota_Icms_Interna", "Aliquota_Fcp_Interna", "Mva", "Icms_St", "Fcp",
                          "Fcp_St", "AliquotaAproveitamento", "cst_ICMS_Nao_Contribuinte", "icms_Nao_Contribuinte",
                          "base_ST_Pauta", "valor_ST_Pauta", "ReducaoBase", "ReducaoBaseST", "CBenef",
                          "CBenef_Nao_Contribuinte", "Diferimento", "BaseDupla", "DifalSimples",
                          "MvaOriginal", "MotivoDesoneracao", "DeduzDesoneracao", "MvaAjustadaSimples"})
        out.emplace_back(f, f);
    return out;
}

// The state fields of an IBS/CBS rule and the rate row's fields they come from.
const std::vector<FieldPair> ibsFields = {
    {"AliquotaIBS_Estado", "Aliquota"}, {"ReducaoBaseIBS_Estado", "ReducaoBase"}, {"DiferimentoIBS_Estado", "Diferimento"}};

std::string member(const TableInfo& t, const char* field) { return dictionaryMember(t, field); }

// The live rows of a rule's item table, by reference.
std::vector<Json> itemsOf(RequestContext& ctx, const TableInfo& items, const char* refField, std::int64_t rule)
{
    ReadQuery q;
    q.deleted = false;
    q.conditions.push_back(SqlFragment{"json_extract(data, '$." + member(items, refField) + "') = ?", {rule}});
    std::vector<Json> out;
    for (const std::string& text : ctx.server.records().read(ctx.principal.company, items, q)) {
        Json row = Json::parse(text, nullptr, false);
        if (row.is_object()) out.push_back(std::move(row));
    }
    return out;
}

std::int64_t referenceOf(const Json& row)
{
    const Json* r = memberNoCase(row, "referencia");
    return r && r->is_number_integer() ? r->get<std::int64_t>() : 0;
}

// A read of taxation rules (or IBS/CBS rules) whose filter holds "uf=<UF>": each rule answers
// with the state and the rule-level fields of its live state row of highest reference.
Reply ruleRead(RequestContext& ctx, const char* ruleTable, const char* itemTable, const char* refField,
               const std::vector<FieldPair>& fields)
{
    const TableInfo& rules = requiredTable(ruleTable);
    std::string uf;
    std::optional<std::string> cst;   // rules whose ICMS situation is exactly this code
    std::vector<std::pair<std::string, std::string>> filter;
    for (auto& [k, v] : ctx.filter(0)) {
        if (k == "uf")
            uf = qv::toUpperAscii(qv::trim(v));
        else if (k == "cst")
            cst = qv::trim(v);
        else
            filter.emplace_back(k, v);
    }
    Reply reply = ctx.server.readRecords(ctx, rules, filter);
    if (cst && reply.status == 200) {
        Json rows = Json::parse(reply.body, nullptr, false);
        if (rows.is_array()) {
            Json kept = Json::array();
            for (Json& rule : rows)
                if (qv::trim(textNoCase(rule, "Cst_Icms")) == *cst) kept.push_back(std::move(rule));
            reply.body = kept.dump();
        }
    }
    if (uf.empty() || reply.status != 200) return reply;
    Json rows = Json::parse(reply.body, nullptr, false);
    if (!rows.is_array()) return reply;
    const TableInfo& items = requiredTable(itemTable);
    const std::string estado = member(items, "Estado");
    for (Json& rule : rows) {
        const Json* best = nullptr;
        std::int64_t bestRef = 0;
        std::vector<Json> found;
        for (Json& row : itemsOf(ctx, items, refField, referenceOf(rule))) {
            if (qv::toUpperAscii(qv::trim(textNoCase(row, estado))) != uf) continue;
            if (equalsIgnoreCase(qv::trim(textNoCase(row, "status")), "Excluido")) continue;
            found.push_back(std::move(row));
        }
        for (const Json& row : found)
            if (referenceOf(row) > bestRef) {
                best = &row;
                bestRef = referenceOf(row);
            }
        if (!best) continue;
        rule[member(rules, "Estado")] = uf;
        for (const auto& [ruleField, itemField] : fields) {
            const FieldInfo* rf = rules.field(ruleField);
            const FieldInfo* itf = items.field(itemField);
            if (!rf || !itf) continue;
            if (const Json* v = memberNoCase(*best, itf->member)) rule[rf->member] = *v;
        }
    }
    return Reply::json(rows);
}

// "CopiarTributacao/<rule>/<company>/<user>": the rule and its live items copied in one
// transaction; answers the copy's reference.
Reply copyRule(RequestContext& ctx)
{
    if (!companySegmentMatches(ctx, 1)) return Reply::readError("empresa inválida: " + pathSegment(ctx, 1));
    const auto ref = positiveReference(pathSegment(ctx, 0));
    if (!ref) return Reply::readError("tributação inválida: " + pathSegment(ctx, 0));
    const TableInfo& rules = requiredTable("Tributacao");
    const TableInfo& items = requiredTable("Tributacao_Item");
    auto rule = ctx.server.records().get(ctx.principal.company, rules, *ref);
    if (!rule || equalsIgnoreCase(textNoCase(*rule, "status"), "Excluido"))
        return Reply::readError("tributação não encontrada: " + pathSegment(ctx, 0));
    const Author author = ctx.author();
    std::int64_t copy = 0;
    ctx.server.records().batch([&] {
        Json r = *rule;
        r.erase(member(rules, "Referencia"));
        copy = ctx.server.records().insert(author, rules, r);
        for (Json item : itemsOf(ctx, items, "Tributacao_Ref", *ref)) {
            if (equalsIgnoreCase(qv::trim(textNoCase(item, "status")), "Excluido")) continue;
            item.erase(member(items, "Referencia"));
            item[member(items, "Tributacao_Ref")] = copy;
            ctx.server.records().insert(author, items, item);
        }
    });
    return Reply::text("{id:" + std::to_string(copy) + "}");
}

// The body of a write as an object, or nothing (the generic write answers the fault).
std::optional<Json> bodyObject(const RequestContext& ctx)
{
    Json body;
    if (!ctx.jsonBody(body) || !body.is_object()) return std::nullopt;
    return body;
}

// A CFOP's code is unique within the company: a second "5.102-3" is refused.
Reply writeCfop(RequestContext& ctx)
{
    const TableInfo& t = requiredTable("Cfop");
    if (auto body = bodyObject(ctx)) {
        const std::string codigo = qv::trim(textNoCase(*body, "codigo"));
        const std::int64_t ref = referenceOf(*body);
        if (!codigo.empty())
            for (const Json& row : liveRows(ctx.server.records(), ctx.principal.company, t, {equalsText(member(t, "Codigo"), codigo)}))
                if (referenceOf(row) != ref) return Reply::error(400, "Já existe um CFOP com o código " + codigo + ".");
    }
    return ctx.server.writeRecord(ctx, t, false);
}

// Only administrators bind a series to a computer (or change or clear that binding).
Reply writeSeries(RequestContext& ctx)
{
    const TableInfo& t = requiredTable("Cfop_SerieModelo");
    if (auto body = bodyObject(ctx); body && memberNoCase(*body, "computadorAutorizado")) {
        const std::string wanted = qv::trim(textNoCase(*body, "computadorAutorizado"));
        std::string stored;
        if (const std::int64_t ref = referenceOf(*body); ref > 0)
            if (auto row = ctx.server.records().get(ctx.principal.company, t, ref)) stored = qv::trim(textNoCase(*row, "computadorAutorizado"));
        if (wanted != stored &&
            !userIsAdministrator(ctx.server.records(), ctx.principal.company, ctx.principal.userEmail))
            return Reply::error(403, "Somente administradores autorizam computadores para uma série.");
    }
    return ctx.server.writeRecord(ctx, t, false);
}

// The fields of one line.
std::vector<std::string_view> splitAt(std::string_view line, char separator)
{
    std::vector<std::string_view> f;
    for (std::size_t p = 0;;) {
        const std::size_t q = line.find(separator, p);
        f.push_back(line.substr(p, q == std::string_view::npos ? std::string_view::npos : q - p));
        if (q == std::string_view::npos) return f;
        p = q + 1;
    }
}

// A code as typed, without the dots and blanks of its printed form.
std::string withoutDots(std::string_view code)
{
    std::string out;
    for (char c : code)
        if (c != '.' && c != ' ') out += c;
    return out;
}

// A stored text member compared without its accents: "calçado" and "calcado" read alike (the
// LIKE that follows ignores the case of the plain letters).
std::string withoutAccentsSql(const std::string& member)
{
    // The accented letters the official tables use (a longer chain of replace() is more than
    // SQLite's parser takes); the typed words lose theirs before they are compared.
    static const char* const accented[][2] = {
        {"ã", "a"}, {"á", "a"}, {"â", "a"}, {"à", "a"}, {"é", "e"}, {"ê", "e"}, {"í", "i"}, {"ó", "o"}, {"õ", "o"},
        {"ô", "o"}, {"ú", "u"}, {"ç", "c"}, {"Á", "A"}, {"À", "A"}, {"Â", "A"}, {"É", "E"}, {"Í", "I"}, {"Ó", "O"},
    };
    std::string e = "coalesce(json_extract(data, '$." + member + "'), '')";
    for (const auto& [from, to] : accented) e = "replace(" + e + ", '" + from + "', '" + to + "')";
    return e;
}

// A word of a search text found anywhere in the member, accents and case aside.
SqlFragment containsWithoutAccents(const std::string& member, const std::string& word)
{
    std::string pattern = "%";
    for (char ch : qv::removeAccents(word)) {
        if (ch == '%' || ch == '_' || ch == '\\') pattern += '\\';
        pattern += ch;
    }
    pattern += '%';
    return SqlFragment{withoutAccentsSql(member) + " LIKE ? ESCAPE '\\'", {pattern}};
}

// The words of a search text (an empty text gives one empty word: every row).
std::vector<std::string> words(std::string_view text)
{
    std::vector<std::string> out;
    std::string w;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!w.empty()) out.push_back(std::move(w));
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty() || out.empty()) out.push_back(std::move(w));
    return out;
}

} // namespace

std::vector<std::string_view> textLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

std::string municipalityListFromCodeTable(std::string_view table)
{
    std::string out = "codigo;nome;uf\n";
    for (std::string_view line : textLines(table)) {
        if (line.empty() || line.front() == '#') continue;
        const std::vector<std::string_view> f = splitAt(line, ',');
        if (f.size() != 4) continue;
        out.append(f[1]).append(";").append(f[3]).append(";").append(f[2]).append("\n");
    }
    return out;
}

std::string seedField(const std::string& text)
{
    if (text.find(';') == std::string::npos && text.find('"') == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::vector<std::string> splitSeedLine(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t p = 0;
    for (;;) {
        while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
        std::string field;
        if (p < line.size() && line[p] == '"') {
            // Quoted: up to the closing quote, a doubled quote standing for one.
            for (++p; p < line.size(); ++p) {
                if (line[p] != '"') field += line[p];
                else if (p + 1 < line.size() && line[p + 1] == '"') field += line[++p];
                else {
                    ++p;
                    break;
                }
            }
            const std::size_t q = line.find(';', p);
            fields.push_back(qv::trim(field));
            if (q == std::string_view::npos) return fields;
            p = q + 1;
            continue;
        }
        const std::size_t q = line.find(';', p);
        fields.push_back(qv::trim(line.substr(p, q == std::string_view::npos ? std::string_view::npos : q - p)));
        if (q == std::string_view::npos) return fields;
        p = q + 1;
    }
}

std::vector<std::vector<std::string>> parseSeedList(std::string_view text, std::size_t fields)
{
    std::vector<std::vector<std::string>> rows;
    bool header = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> f = splitSeedLine(line);
        if (f.size() < fields || f[0].empty()) continue;
        f.resize(fields);
        rows.push_back(std::move(f));
    }
    return rows;
}

void registerFiscalRegistryRoutes(Server& server)
{
    const RouteOptions adm{{"Adm"}};
    for (const Seed& s : seeds)
        server.addRoute("GET", s.table, Callers::anyUser(), [&s](RequestContext& ctx) {
            seed(ctx, s);
            const TableInfo& t = *findTable(s.table);
            // The code checks' tables are named exactly: "CST" is a prefix of the other two.
            std::vector<std::pair<std::string, std::string>> filter;
            std::vector<SqlFragment> exact;
            const bool ncm = std::string_view(s.table) == "Ncm";
            const bool cest = std::string_view(s.table) == "Cest";
            for (auto& [k, v] : ctx.filter(0)) {
                if (cest && k == "ncmproduto") {
                    // The codes listed for a product's NCM: rows holding the NCM or one of its
                    // leading parts as a whole position.
                    SqlFragment f;
                    const std::string posicoes = "(' ' || json_extract(data, '$." + member(t, "Ncm") + "') || ' ')";
                    for (const std::string& p : ncmPositionsOf(v)) {
                        f.sql += (f.sql.empty() ? "(" : " OR ") + posicoes + " LIKE ?";
                        f.values.push_back("% " + p + " %");
                    }
                    if (f.sql.empty()) return Reply::readError("NCM inválido para a pesquisa de CEST: " + v);
                    f.sql += ")";
                    exact.push_back(std::move(f));
                } else if (k == "campo" && t.field("Campo"))
                    exact.push_back(SqlFragment{"json_extract(data, '$." + member(t, "Campo") + "') = ?", {qv::trim(v)}});
                else if (ncm && k == "codigo")
                    filter.emplace_back(k, withoutDots(v));   // "6109.10.00" as printed on an invoice
                else if (ncm && k == "descricao")
                    for (const std::string& word : words(v))   // every word, anywhere, with or without its accents
                        exact.push_back(containsWithoutAccents(member(t, "Descricao"), word));
                else
                    filter.emplace_back(k, v);
            }
            return ctx.server.readRecords(ctx, t, filter, exact);
        }, adm);
    server.addRoute("GET", "Tributacao", Callers::anyUser(), [icms = icmsFields()](RequestContext& ctx) {
        return ruleRead(ctx, "Tributacao", "Tributacao_Item", "Tributacao_Ref", icms);
    }, adm);
    server.addRoute("GET", "TributacaoIBS", Callers::anyUser(), [](RequestContext& ctx) {
        return ruleRead(ctx, "TributacaoIBS", "TributacaoIBS_Estado", "TributacaoIBS_Ref", ibsFields);
    }, adm);
    // The writes ask for the rights of the screens that keep them, as the tables' own writes do:
    // which rule a CFOP applies, a series' next number, a copied taxation rule.
    for (const char* method : {"PUT", "POST"}) {
        server.addRoute(method, "Cfop", Callers::form("Cfop"), writeCfop, adm);
        for (const char* name : {"CfopSMN", "Cfop_SerieModelo"})
            server.addRoute(method, name, Callers::form("Cfop_SerieModelo"), writeSeries, adm);
    }
    server.addRoute("GET", "CopiarTributacao", Callers::form("Tributacao", Right::Insert), copyRule, adm);
    setFilterFieldsFirst("Municipio", {"CodigoMunicipio", "NomeMunicipio", "Uf"});
    // A municipality is looked up by its code or its state without every row being read.
    const TableInfo& municipios = requiredTable("Municipio");
    for (const char* f : {"CodigoMunicipio", "Uf"}) server.records().indexTextMember(municipios, member(municipios, f));
    setFilterFieldsFirst("NaturezaReceita", {"Codigo", "Cst", "Descricao"});
    setFilterFieldsFirst("Ncm", {"Codigo", "Descricao"});
    setFilterFieldsFirst("Cest", {"Codigo", "Ncm", "Descricao"});
    setFilterFieldsFirst("ObsNF", {"Referencia", "Descricao"});
    setFilterFieldsFirst("Intermediador", {"Descricao", "Referencia", "CNPJ"});
}

} // namespace qv::server
