/*
 * Serves reads and writes of one table, turning the caller's filters into column filters or a
 * condition on the record's JSON before the server's shared record code runs.
 */
#include "import_routes.h"

#include "route_path.h"
#include "server.h"
#include "table_info.h"

namespace qv::server {

namespace {

void replaceAll(std::string& s, const std::string& from, const std::string& to)
{
    // Searching resumes after the inserted text, so a replacement is never itself replaced; `from`
    // must not be empty, or the loop would not end.
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}

const TableInfo& links() { return requiredTable("notafiscal_refprodcli"); }

Reply readLinks(RequestContext& ctx)
{
    const TableInfo& t = links();
    std::vector<std::pair<std::string, std::string>> filter;
    std::vector<SqlFragment> conditions;
    for (auto [k, v] : ctx.filter(0)) {
        // A supplier code is matched inside the JSON in `data`, with path and decoded value both
        // bound as parameters.
        if (k == "empresaref")
            filter.emplace_back("Empresa_Ref", v);
        else if (k == "codprodutonf")
            conditions.push_back({"json_extract(data, ?) = ?", {std::string("$." + t.field("CodProdutoNf")->member),
                                                                decodeSupplierCode(v)}});
        else
            filter.emplace_back(k, v);
    }
    return ctx.server.readRecords(ctx, t, filter, conditions, {"Referencia"});
}

} // namespace

// Works on its own copy: "AB$menos_10$porc_" gives "AB-10%", and text matching no token exactly,
// case included, stays as sent.
std::string decodeSupplierCode(std::string code)
{
    replaceAll(code, "$porc_", "%");
    replaceAll(code, "$mais_", "+");
    replaceAll(code, "$menos_", "-");
    return code;
}

void registerImportRoutes(Server& server)
{
    server.addRoute("GET", "NotaFiscalRefProdCli", Callers::form("NotaFiscal", Right::Consult), readLinks);
    server.addRoute("PUT", "NotaFiscalRefProdCli", Callers::form("NotaFiscal"), [](RequestContext& ctx) { return ctx.server.writeRecord(ctx, links(), false); });
}

} // namespace qv::server
