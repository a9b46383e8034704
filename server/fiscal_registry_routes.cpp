#include "fiscal_registry_routes.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "text.h"

#ifndef QUORVEL_SERVIDOR_DADOS
#define QUORVEL_SERVIDOR_DADOS ""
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
    if (text.empty() && *QUORVEL_SERVIDOR_DADOS) text = readFile(std::filesystem::path(QUORVEL_SERVIDOR_DADOS) / s.file);
    const auto rows = parseSeedList(text, s.fields);
    const Author author = ctx.author();
    ctx.server.records().batch([&] {
        for (const auto& r : rows) ctx.server.records().insert(author, *table, s.row(r));
    });
}

} // namespace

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
        std::vector<std::string> f;
        std::size_t p = 0;
        while (true) {
            const std::size_t q = line.find(';', p);
            f.push_back(qv::trim(line.substr(p, q == std::string_view::npos ? std::string_view::npos : q - p)));
            if (q == std::string_view::npos) break;
            p = q + 1;
        }
        if (f.size() < fields || f[0].empty()) continue;
        f.resize(fields);
        rows.push_back(std::move(f));
    }
    return rows;
}

void registerFiscalRegistryRoutes(Server& server)
{
    const RouteOptions adm{{"Adm"}, false};
    for (const Seed& s : seeds)
        server.addRoute("GET", s.table, [&s](RequestContext& ctx) {
            seed(ctx, s);
            return ctx.server.readRecords(ctx, *findTable(s.table), ctx.filter(0));
        }, adm);
    setFilterFieldsFirst("Municipio", {"CodigoMunicipio", "NomeMunicipio", "Uf"});
    setFilterFieldsFirst("NaturezaReceita", {"Codigo", "Cst", "Descricao"});
    setFilterFieldsFirst("Ncm", {"Codigo", "Descricao"});
    setFilterFieldsFirst("Cest", {"Codigo", "Ncm", "Descricao"});
    setFilterFieldsFirst("ObsNF", {"Referencia", "Descricao"});
    setFilterFieldsFirst("Intermediador", {"Descricao", "Referencia", "CNPJ"});
}

} // namespace qv::server
