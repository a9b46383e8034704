#include "customer_routes.h"

#include <algorithm>
#include <set>

#include "record_aggregate.h"
#include "row_access.h"
#include "text.h"

namespace qv::server {

namespace {

using Json = nlohmann::json;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The dictionary's table and member look-ups under this file's short names.
const TableInfo& table(const char* name) { return dictionaryTable(name); }
const std::string& fieldMember(const TableInfo& t, const char* field) { return dictionaryMember(t, field); }

std::string lowerTrim(const std::string& s) { return qv::toLowerAscii(qv::trim(s)); }

// The normal form of a CNPJ or CPF: its digits; a number written with 14 or 18 characters (a
// company number, bare or masked, which may hold letters) keeps its letters, upper-cased.
std::string normalNumber(const std::string& s)
{
    const std::string t = qv::trim(s);
    const bool letters = t.size() == 14 || t.size() == 18;
    std::string out;
    for (char c : t) {
        if (isAsciiDigit(c)) out += c;
        else if (letters && isAsciiLetter(c)) out += static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
    }
    return out;
}

std::optional<Json> replyRows(const Reply& r)
{
    if (r.status != 200) return std::nullopt;
    Json j = Json::parse(r.body, nullptr, false);
    if (!j.is_array()) return std::nullopt;
    return j;
}

std::optional<Json> liveRecord(RequestContext& ctx, const TableInfo& t, std::int64_t ref)
{
    if (ref <= 0) return std::nullopt;
    ReadQuery q;
    q.id = ref;
    q.deleted = false;
    auto rows = ctx.server.records().read(ctx.principal.company, t, q);
    if (rows.empty()) return std::nullopt;
    return Json::parse(rows.front());
}

std::vector<Json> live(RequestContext& ctx, const TableInfo& t, std::vector<SqlFragment> conditions = {})
{
    return liveRows(ctx.server.records(), ctx.principal.company, t, std::move(conditions));
}

// Filter keys renamed (or accepted and dropped when the field is null), the rest kept.
Pairs renamed(const Pairs& in, std::initializer_list<std::pair<const char*, const char*>> names)
{
    Pairs out;
    for (const auto& [k, v] : in) {
        const char* to = k.c_str();
        bool drop = false;
        for (const auto& [from, field] : names)
            if (k == from) {
                to = field;
                drop = field == nullptr;
            }
        if (!drop) out.emplace_back(to, v);
    }
    return out;
}

// The items of a list member: {"ownsObjects":..,"listHelper":[...]} or a plain array.
std::optional<std::vector<Json>> listaItens(const Json& body, const std::string& name)
{
    const Json* m = memberNoCase(body, name);
    if (!m || m->is_null()) return std::vector<Json>{};
    const Json* arr = m->is_object() ? memberNoCase(*m, "listHelper") : m;
    if (!arr || !arr->is_array()) return std::nullopt;
    std::vector<Json> out;
    for (const Json& e : *arr) {
        if (!e.is_object()) return std::nullopt;
        out.push_back(e);
    }
    return out;
}

void setMember(Json& obj, const std::string& name, const Json& value)
{
    if (Json* m = member(obj, name)) *m = value;
    else obj[name] = value;
}

// ---- companies --------------------------------------------------------------------------------

void fillReadSide(RequestContext& ctx, Json& row)
{
    const TableInfo& empresa = table("empresa");
    auto put = [&](const char* field, const Json& value) { row[fieldMember(empresa, field)] = value; };
    if (auto v = liveRecord(ctx, table("vendedor"), integer(row, "vendedor_Ref"))) {
        put("DescricaoVendedor", textNoCase(*v, "nome"));
        put("StatusVendedor", textNoCase(*v, "status"));
    }
    if (auto r = liveRecord(ctx, table("Rota"), integer(row, "rota_Ref"))) put("DescricaoRota", textNoCase(*r, "descricao"));
    if (auto t = liveRecord(ctx, table("TabelaProduto"), integer(row, "tabelaProduto_Ref")))
        put("DescricaoTabelaProduto", textNoCase(*t, "descricao"));
    if (auto e = liveRecord(ctx, empresa, integer(row, "empresaVinculada_Ref")))
        put("EmpresaVinculada_Desc", textNoCase(*e, "razaoSocial"));
    const TableInfo& end = table("empresa_endereco");
    const auto enderecos = ctx.server.records().refsByIndex(ctx.principal.company, end, "empresa_ref",
                                                            memberSql(fieldMember(end, "Empresa_Ref")), integer(row, "referencia"));
    for (const Json& a : enderecos.empty() ? std::vector<Json>{} : live(ctx, end, {refIn(enderecos)})) {
        if (lowerTrim(textNoCase(a, "tipo")) != "principal") continue;
        put("TipoEndereco", textNoCase(a, "tipo"));
        put("Cep", textNoCase(a, "cep"));
        put("Endereco", textNoCase(a, "logradouro"));
        put("Bairro", textNoCase(a, "bairro"));
        put("Cidade", textNoCase(a, "cidade"));
        put("Estado", textNoCase(a, "estado"));
        break;
    }
}

Reply companyRead(RequestContext& ctx, bool summary)
{
    const TableInfo& empresa = table("empresa");
    Pairs kept;
    std::vector<SqlFragment> extra;
    std::optional<std::pair<std::string, std::string>> number;   // (member, normal form)
    for (const auto& [k, v] : ctx.filter(0)) {
        if (k == "restricaotipocliente") {
            extra.push_back(equalsText(fieldMember(empresa, "Tipo"), qv::trim(v)));
        } else if (k == "cnpj" || k == "cpf") {
            number = std::make_pair(fieldMember(empresa, k == "cnpj" ? "Cnpj" : "Cpf"), normalNumber(v));
        } else {
            kept.emplace_back(k, v);
        }
    }
    // A number is looked up through its member's index; the rows it lets through are compared exactly.
    if (number) {
        if (number->second.empty()) return Reply::noRecords();
        const std::string indice = number->first == fieldMember(empresa, "Cnpj") ? "empresa_cnpj" : "empresa_cpf";
        extra.push_back(refIn(ctx.server.records().refsByIndex(ctx.principal.company, empresa, indice, numberSql(number->first),
                                                               number->second)));
    }
    Reply r = ctx.server.readRecords(ctx, empresa, kept, extra);
    std::optional<Json> rows = replyRows(r);
    if (!rows) return r;
    Json out = Json::array();
    for (Json& row : *rows) {
        if (number && normalNumber(textNoCase(row, number->first)) != number->second) continue;
        fillReadSide(ctx, row);
        if (summary) {
            Json o = Json::object();
            for (const FieldInfo& f : table("EmpresaResumo").fields) {
                const Json* m = memberNoCase(row, f.member);
                o[f.member] = m ? *m : Json();
            }
            out.push_back(std::move(o));
        } else {
            out.push_back(std::move(row));
        }
    }
    return out.empty() ? Reply::noRecords() : Reply::json(out);
}

// A head to update that is not (or no longer) stored: the whole write is undone.
struct MissingRecord : std::runtime_error {
    MissingRecord() : std::runtime_error("registro não encontrado") {}
};

// A head record and its children written in one transaction: "{id:<head>}".
Reply writeWhole(RequestContext& ctx, const char* headTable, const char* headList, const char* headAlt,
                 const char* childTable, const char* childList, const char* childAlt, const char* childKey,
                 const char* required, const char* requiredText)
{
    Json body;
    if (!ctx.jsonBody(body)) return RequestContext::notJsonBody();
    if (!body.is_object()) return Reply::error(400, "Corpo da requisição não é um objeto JSON");
    // The lists travel under their field names ("listaClassEmpresa"); the offline import writes
    // them under their property names ("listaEmpresa"): both are read.
    auto membro = [&body](const char* nome, const char* alternativo) {
        return memberNoCase(body, nome) || !alternativo ? std::string(nome) : std::string(alternativo);
    };
    auto heads = listaItens(body, membro(headList, headAlt));
    auto children = listaItens(body, membro(childList, childAlt));
    if (!heads || !children) return Reply::error(400, "Erro: listas do registro inválidas");
    if (heads->size() != 1) return Reply::error(400, "Erro: o registro deve trazer exatamente um cadastro principal");
    Json head = heads->front();
    if (qv::trim(textNoCase(head, required)).empty()) return Reply::error(400, std::string("Erro: ") + requiredText);
    const TableInfo& ht = table(headTable);
    const TableInfo& ct = table(childTable);
    std::int64_t ref = integer(head, "referencia");
    if (ref < 0) return Reply::error(400, "Erro: referência inválida");
    if (ctx.method == "POST" && ref <= 0) return Reply::error(400, "Alteração sem referência do registro");
    Author author = ctx.author();
    if (ref > 0 && !ctx.server.locks().isFree(author.company, ht.name, ref, author.user))
        return Reply::error(400, "Erro: registro sendo alterado por outro usuário");
    const bool empresa = std::string(headTable) == "empresa";
    ctx.server.records().batch([&] {
        if (ref == 0 && empresa) {
            // A new company goes through the one company-aggregate writer (the offline import's).
            Json agregado = {{"listaEmpresa", Json::array({head})}, {"listaEmpresaEndereco", Json::array()}};
            for (const Json& c : *children) agregado["listaEmpresaEndereco"].push_back(c);
            ref = writeCompanyAggregate(ctx.server.records(), author, agregado);
            children->clear();
            return;
        }
        if (ref > 0) {
            if (!ctx.server.records().update(author, ht, ref, head)) throw MissingRecord();
        } else {
            ref = ctx.server.records().insert(author, ht, head);
        }
        for (Json& c : *children) {
            setMember(c, fieldMember(ct, childKey), ref);
            const std::int64_t cref = integer(c, "referencia");
            if (cref > 0 && ctx.server.records().update(author, ct, cref, c)) continue;
            if (Json* r = member(c, "referencia")) *r = 0;
            ctx.server.records().insert(author, ct, c);
        }
    });
    ctx.server.locks().release(author.company, ht.name, ref, author.user);
    return Reply::text("{id:" + std::to_string(ref) + "}");
}

Reply writeWholeGuarded(RequestContext& ctx, const char* headTable, const char* headList, const char* headAlt,
                        const char* childTable, const char* childList, const char* childAlt, const char* childKey,
                        const char* required, const char* requiredText)
{
    try {
        return writeWhole(ctx, headTable, headList, headAlt, childTable, childList, childAlt, childKey, required,
                          requiredText);
    } catch (const MissingRecord& e) {
        return Reply::error(400, std::string("Erro: ") + e.what());
    } catch (const AggregateError& e) {
        return Reply::error(400, std::string("Erro: ") + e.what());
    }
}

// ---- receivables and payables ---------------------------------------------------------------------

Reply titlesRead(RequestContext& ctx, const char* kind)
{
    if (ctx.segments.size() < 2) return Reply::readError("use EmpresaRegistros.../<empresa>/<cliente>");
    auto company = parseDecimal(ctx.segments[0]);
    auto own = parseDecimal(ctx.segments[1]);
    if (!own || static_cast<std::int64_t>(*own) != ctx.principal.company)
        return Reply::error(403, "Empresa não confere com as credenciais");
    if (!company) return Reply::readError("empresa inválida: " + ctx.segments[0]);
    const TableInfo& reg = table("registro");
    std::vector<Json> rows;
    for (Json& r : live(ctx, reg, {equalsInteger(fieldMember(reg, "Empresa_Ref"), static_cast<std::int64_t>(*company))})) {
        const std::string status = lowerTrim(textNoCase(r, "status"));
        const std::string modelo = textNoCase(r, "modeloRegistro");
        if (textNoCase(r, "tipoRegistro") != kind || status == "cancelado" || modelo == "TR" || modelo == "PD" ||
            lowerTrim(textNoCase(r, "movimentaFinanceiro")) == "não")
            continue;
        rows.push_back(std::move(r));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
        return textNoCase(a, "vencimento") > textNoCase(b, "vencimento");
    });
    Json out = Json::array();
    for (std::size_t i = 0; i < rows.size() && i < 100; ++i) {
        const Json& r = rows[i];
        out.push_back({{"referencia", integer(r, "referencia")},   {"data", textNoCase(r, fieldMember(reg, "Data"))},
                       {"documento", textNoCase(r, "documento")},  {"numeroParcela", integer(r, "numeroParcela")},
                       {"vencimento", textNoCase(r, "vencimento")}, {"valor", number(r, "valor")},
                       {"juros", number(r, "juros")},               {"valorTotal", number(r, "valorTotal")},
                       {"pagamento", textNoCase(r, "pagamento")},   {"executado", textNoCase(r, "executado")},
                       {"tipoDocumento_Desc", textNoCase(r, "tipoDocumento_Desc")},
                       {"descricao", textNoCase(r, "descricao")}});
    }
    return out.empty() ? Reply::noRecords() : Reply::json(out);
}

// ---- freight -----------------------------------------------------------------------------------

struct District {
    std::string city, district;
    bool operator<(const District& o) const { return std::tie(city, district) < std::tie(o.city, o.district); }
};

std::optional<std::string> keyOf(const Pairs& f, const char* key)
{
    for (const auto& [k, v] : f)
        if (k == key) return v;
    return std::nullopt;
}

bool standard(const std::string& k) { return k == "databasecliente" || k == "versaodb" || k == "referencialogin"; }

Reply freightRead(RequestContext& ctx, bool validOnly)
{
    const Pairs f = ctx.filter(0);
    for (const auto& [k, v] : f)
        if (!standard(k) && k != "cidade" && k != "bairro" && (validOnly || k != "fretetipo"))
            return Reply::readError("campo desconhecido no filtro: " + k);
    const std::string city = lowerTrim(keyOf(f, "cidade").value_or(""));
    const std::string district = lowerTrim(keyOf(f, "bairro").value_or(""));
    const std::string type = lowerTrim(keyOf(f, "fretetipo").value_or(""));
    const TableInfo& tipos = table("FreteTipo");
    const TableInfo& bairros = table("FreteBairro");
    if (validOnly) {
        // the delivery check applies only to a shop that delivers itself (an active own type)
        bool entregaPropria = false;
        for (const Json& t : live(ctx, tipos))
            entregaPropria = entregaPropria || (lowerTrim(textNoCase(t, "status")) == "ativo" &&
                                                lowerTrim(textNoCase(t, "tipoFrete")) == "próprio");
        if (!entregaPropria) return Reply::text("OK");
    }
    for (const Json& b : live(ctx, bairros)) {
        if (lowerTrim(textNoCase(b, "cidade")) != city || lowerTrim(textNoCase(b, "bairro")) != district) continue;
        auto t = liveRecord(ctx, tipos, integer(b, "freteTipo_Ref"));
        if (!t || lowerTrim(textNoCase(*t, "status")) != "ativo") continue;
        if (validOnly) {
            if (lowerTrim(textNoCase(*t, "tipoFrete")) != "próprio") continue;
            return Reply::text("OK");
        }
        if (!type.empty() && type != std::to_string(integer(*t, "referencia")) && type != lowerTrim(textNoCase(*t, "descricao")))
            continue;
        return Reply::json(Json::array({{{"referencia", integer(*t, "referencia")},
                                         {"tipoFrete", textNoCase(*t, "tipoFrete")},
                                         {"descricao", textNoCase(b, "descricao")},
                                         {"valorFrete", number(b, "valorFrete")},
                                         {"ultimaAlteracao", textNoCase(b, "ultimaAlteracao")}}}));
    }
    if (validOnly) return Reply::readError("Esta região não é passível de entrega");
    // No district of an active type: no delivery.
    return Reply::json(Json::array({{{"referencia", 0}, {"tipoFrete", ""}, {"descricao", ""}, {"valorFrete", -1}}}));
}

// The districts of the customers' principal and delivery addresses that no freight entry names.
std::vector<std::pair<District, std::string>> missingDistricts(RequestContext& ctx)
{
    std::set<District> known;
    for (const Json& b : live(ctx, table("FreteBairro")))
        known.insert({lowerTrim(textNoCase(b, "cidade")), lowerTrim(textNoCase(b, "bairro"))});
    std::set<std::int64_t> companies;
    for (const Json& e : live(ctx, table("empresa"))) companies.insert(integer(e, "referencia"));
    std::set<District> seen;
    std::vector<std::pair<District, std::string>> out;
    for (const Json& a : live(ctx, table("empresa_endereco"))) {
        const std::string tipo = lowerTrim(textNoCase(a, "tipo"));
        if ((tipo != "principal" && tipo != "entrega") || !companies.count(integer(a, "empresa_Ref"))) continue;
        const std::string cidade = qv::trim(textNoCase(a, "cidade")), bairro = qv::trim(textNoCase(a, "bairro"));
        if (cidade.empty() || bairro.empty()) continue;
        District d{qv::toLowerAscii(cidade), qv::toLowerAscii(bairro)};
        if (known.count(d) || !seen.insert(d).second) continue;
        out.emplace_back(District{cidade, bairro}, cidade + " : " + bairro);
    }
    return out;
}

bool ownCompany(const RequestContext& ctx)
{
    if (ctx.segments.empty()) return false;
    auto n = parseDecimal(ctx.segments[0]);
    return n && static_cast<std::int64_t>(*n) == ctx.principal.company;
}

Reply checkList(RequestContext& ctx)
{
    if (!ownCompany(ctx)) return Reply::error(403, "Empresa não confere com as credenciais");
    Json out = Json::array();
    std::int64_t n = 0;
    for (const auto& [d, text] : missingDistricts(ctx)) out.push_back({{"referencia", ++n}, {"descricao", text}});
    return out.empty() ? Reply::noRecords() : Reply::json(out);
}

Reply addMissing(RequestContext& ctx)
{
    if (!ownCompany(ctx)) return Reply::error(403, "Empresa não confere com as credenciais");
    const TableInfo& tipos = table("FreteTipo");
    std::int64_t target = 0;
    for (const Json& t : live(ctx, tipos))
        if (lowerTrim(textNoCase(t, "status")) == "ativo" && lowerTrim(textNoCase(t, "tipoFrete")) == "próprio") {
            target = integer(t, "referencia");
            break;
        }
    if (target == 0) return Reply::readError("nenhum tipo de frete próprio ativo para receber os bairros");
    const auto missing = missingDistricts(ctx);
    const TableInfo& bairros = table("FreteBairro");
    const Author author = ctx.author();
    ctx.server.records().batch([&] {
        for (const auto& [d, text] : missing)
            ctx.server.records().insert(author, bairros,
                                        {{"freteTipo_Ref", target}, {"status", "Ativo"}, {"cidade", d.city},
                                         {"bairro", d.district}, {"valorFrete", 0}, {"descricao", text}});
    });
    return Reply::text("Bairros cadastrados: " + std::to_string(missing.size()));
}

} // namespace

void registerCustomerRoutes(Server& s)
{
    const RouteOptions adm{{"Adm"}};
    // The companies screen reads companies by number (the duplicate check) and addresses by
    // company: those reads go through indexes.
    for (const char* n : {"Cnpj", "Cpf"})
        s.records().indexExpression("empresa_" + qv::toLowerAscii(n), numberSql(fieldMember(table("empresa"), n)));
    s.records().indexExpression("empresa_ref", memberSql(fieldMember(table("empresa_endereco"), "Empresa_Ref")));
    s.addRoute("GET", "Cliente", Callers::form("Empresa", Right::Consult), [](RequestContext& ctx) { return companyRead(ctx, false); }, adm);
    s.addRoute("GET", "ClienteResumo", Callers::form("Empresa", Right::Consult), [](RequestContext& ctx) { return companyRead(ctx, true); }, adm);
    s.addRoute("GET", "Endereco", Callers::form("Empresa", Right::Consult), [](RequestContext& ctx) {
        return ctx.server.readRecords(ctx, table("empresa_endereco"),
                                      renamed(ctx.filter(0), {{"codempresa", "empresa_Ref"}}));
    }, adm);
    for (const char* method : {"PUT", "POST"}) {
        s.addRoute(method, "ClienteCompleto", Callers::form("Empresa"), [](RequestContext& ctx) {
            return writeWholeGuarded(ctx, "empresa", "listaClassEmpresa", "listaEmpresa", "empresa_endereco",
                                     "listaClassEmpresaEndereco", "listaEmpresaEndereco", "Empresa_Ref", "razaoSocial",
                                     "informe a razão social da empresa");
        }, adm);
        s.addRoute(method, "TransportadoraCompleto", Callers::form("Transportadora"), [](RequestContext& ctx) {
            return writeWholeGuarded(ctx, "transportadora", "listaClassTransportadora", nullptr, "transportadora_Veiculo",
                                     "listaClassTransportadoraVeiculo", nullptr, "Transportadora_Ref", "razaoSocial",
                                     "informe a razão social da transportadora");
        }, adm);
    }
    s.addRoute("GET", "Veiculo", Callers::form("Transportadora", Right::Consult), [](RequestContext& ctx) {
        return ctx.server.readRecords(ctx, table("transportadora_Veiculo"),
                                      renamed(ctx.filter(0), {{"codtransp", "transportadora_Ref"}}));
    }, adm);
    s.addRoute("GET", "FreteBairro", Callers::anyUser(), [](RequestContext& ctx) {
        return ctx.server.readRecords(ctx, table("FreteBairro"), renamed(ctx.filter(0), {{"fretetiporef", "freteTipo_Ref"}}));
    }, adm);
    s.addRoute("GET", "EmpresaRegistrosReceber", Callers::form("Empresa", Right::Consult), [](RequestContext& ctx) { return titlesRead(ctx, "C"); }, adm);
    s.addRoute("GET", "EmpresaRegistrosPagar", Callers::form("Empresa", Right::Consult), [](RequestContext& ctx) { return titlesRead(ctx, "D"); }, adm);
    s.addRoute("GET", "ConsultaFrete", Callers::anyUser(), [](RequestContext& ctx) { return freightRead(ctx, false); }, adm);
    s.addRoute("GET", "ConsultaFreteValido", Callers::anyUser(), [](RequestContext& ctx) { return freightRead(ctx, true); }, adm);
    s.addRoute("GET", "CheckListBairros", Callers::anyUser(), checkList, adm);
    s.addRoute("GET", "CadastrarBairrosAusentes", Callers::form("Empresa", Right::Update), addMissing, adm);
    // A customer's cart: "cpf_cnpj=<document>" is the whole document (punctuation aside), never a part of it.
    s.addRoute("GET", "Carrinho", Callers::form("Carrinho", Right::Consult), [](RequestContext& ctx) {
        const TableInfo& carrinho = table("Carrinho");
        Pairs kept;
        std::vector<SqlFragment> extra;
        for (const auto& [k, v] : ctx.filter(0)) {
            if (k != "cpf_cnpj") {
                kept.emplace_back(k, v);
                continue;
            }
            extra.push_back(SqlFragment{"upper(replace(replace(replace(replace(trim(json_extract(data, ?)), '.', ''), '-', ''), "
                                        "'/', ''), ' ', '')) = ?",
                                        {"$." + fieldMember(carrinho, "CPF_CNPJ"), normalNumber(v)}});
        }
        return ctx.server.readRecords(ctx, carrinho, kept, extra);
    }, adm);
    // The cost centres' look-up searches its identifier by the first field; a cart is opened on
    // its customer's document.
    setFilterFieldsFirst("CentroCusto", {"Referencia", "Codigo", "Descricao"});
    setFilterFieldsFirst("Carrinho", {"CPF_CNPJ", "Descricao", "Referencia"});
    // The closing groups' list searches by its second field, the description.
    setFilterFieldsFirst("GrupoFechamento", {"Referencia", "Descricao"});
}

} // namespace qv::server
