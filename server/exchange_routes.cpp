/*
 * Exports products and companies as rows keyed by spreadsheet column names, and imports batches of
 * such rows. The column tables pair each spreadsheet name with a stored field and drive both
 * directions, while the data dictionary supplies the field's type and member name. An import first
 * checks and converts the whole batch into a list in memory, and writes it in one store batch only
 * when no row was refused. Its outcome, good or bad, is kept as the text of a finished process
 * whose id is the reply; only a body without a usable list gets a direct error.
 */
#include "exchange_routes.h"

#include <cstdio>
#include <map>
#include <set>

#include "datetime.h"
#include "process_table.h"

#include "route_path.h"
#include "row_access.h"
#include "text.h"

namespace qv::server {

namespace {

using Json = nlohmann::json;

Reply wrongCompany() { return Reply::error(403, "Empresa não confere com as credenciais"); }

// Export column (and import member) to the stored field it stands for.
struct Coluna {
    // The name used in the spreadsheet rows, written by the export and looked up without regard to
    // case by the import.
    const char* nome;
    // The dictionary name of the stored field. The member name used in the stored JSON may differ,
    // so it is taken from the dictionary and not from here.
    const char* campo;
};

// Each second name must exist in the "produto" dictionary table: the export and the import use the
// field looked up from it without testing for null. A new pair added here takes part in both
// directions.
const std::vector<Coluna> kColunasProduto = {
    {"Descricao", "Descricao"},
    {"Unidade", "Unidade"},
    {"Custo", "Custo"},
    {"Venda", "Venda"},
    {"Ncm", "Ncm"},
    {"Cest", "Cest"},
    {"RefDadosTributarios", "Tributacao_Ref"},
    {"CodigoBarras", "CodigoBarras"},
    {"BaseCalculoSTREtidoAnteriormente", "BC_ST_Ret"},
    {"ICMSStRetidoAnteriormente", "ICMS_ST_Ret"},
    {"ICMSSubstituto", "ICMS_Substituto"},
    {"AliaquotaSTRetornoAnteriormente", "Aliq_ST_Ret"},
    {"BaseCalculoFCPStRetidoAnteriormente", "BC_FCP_ST_Ret"},
    {"AliquotaFCPStRetidoAnteriormente", "Aliq_FCP_ST_Ret"},
    {"FCPStRetidoAnteriormente", "FCP_ST_Ret"},
    {"CodigoEAN", "ean"},
    {"CodigoEANTributado", "ean_Tributado"},
    {"CodigoANP", "codigo_ANP"},
    {"PercentualGLPPetroleo", "percentual_GLP_Petroleo"},
    {"PercentualGLPGasNaturalNacional", "percentual_GLP_GN_Nacional"},
    {"PercentualGLPGasNaturalImportado", "percentual_GLP_GN_Importado"},
    {"ValorKGGLP", "valor_KG_GLP"},
    {"EstoqueInicial", "Estoque"},
    {"Departamento", "Departamento"},
    {"Estoque_Inventario_Inicial", "Estoque_Inventario_Inicial"},
    {"TipoItemSped", "TipoItemSped"},
    {"Medicamento", "Medicamento"},
    {"TipoMedicamento", "TipoMedicamento"},
    {"ValorTabelaMedicamento", "ValorTabelaMedicamento"},
    {"RefBaseCalculoSTMedicamento", "RefBaseCalculoSTMedicamento"},
    {"CodigoAnvisa", "CodigoAnvisa"},
    {"PrecoMaximoConsumidor", "PrecoMaximoConsumidor"},
    {"Prateleira", "Prateleira"},
    {"Marca", "Marca"},
    {"RefDadosTributariosIBS", "TributacaoIBS_Ref"},
    {"Peso", "Peso"},
};

// Company columns kept on the company record; the address columns go to its main address.
const std::vector<Coluna> kColunasEmpresa = {
    {"RazaoSocial", "RazaoSocial"},
    {"NomeFantasia", "NomeFantasia"},
    {"Cnpj", "Cnpj"},
    {"Cpf", "Cpf"},
    {"InscMunicipal", "InscricaoMunicipal"},
    {"InscEstadual", "InscricaoEstadual"},
    {"Email", "Email"},
    {"Obs", "Obs"},
    {"Tipo", "Tipo"},
    {"Vendedor_Ref", "Vendedor_Ref"},
    {"TipoDocumentoPadrao", "TipoDocumentoPadrao"},
    {"PrazoVencimentoPadrao", "PrazoVencimentoPadrao"},
    {"TabelaPrecoDesc", "DescricaoTabelaProduto"},
    {"Rota", "DescricaoRota"},
    {"Endereco", "Endereco"},
    {"Bairro", "Bairro"},
    {"Cidade", "Cidade"},
    {"Estado", "Estado"},
    {"Cep", "Cep"},
};
// Some spreadsheet names, such as "Endereco", "Cidade" and "Email", are in the company table as
// well. On import one such value fills both records; on export the address value wins when it is
// not empty.
const std::vector<Coluna> kColunasEndereco = {
    {"Endereco", "Logradouro"}, {"Numero", "Numero"},   {"Complemento", "Complemento"}, {"Bairro", "Bairro"},
    {"Cidade", "Cidade"},       {"Estado", "Estado"},   {"Cep", "Cep"},                 {"Contato", "Contato"},
    {"Telefone", "Telefone"},   {"Email", "Email"},
};

// A stored value converted to the field's type from a batch member (text or number).
Json valorCampo(const FieldInfo& f, const Json& v)
{
    // Null stays null for every type, so an explicit null in a row is not turned into an empty
    // text or a zero.
    if (v.is_null()) return nullptr;
    if (f.type == "String" || f.type == "Memo") {
        if (v.is_string()) return v;
        // A number meant for a text field is stored as its JSON text, so 123 becomes "123".
        return v.dump();
    }
    if (f.type == "Boolean") {
        if (v.is_boolean()) return v;
        // Bare values are compared through their JSON text, so the number 1 counts as true like
        // the text "1". Text such as " Sim " also matches after trimming and upper-casing;
        // anything not listed is false.
        const std::string s = toUpperAscii(trim(v.is_string() ? v.get<std::string>() : v.dump()));
        return s == "S" || s == "SIM" || s == "TRUE" || s == "VERDADEIRO" || s == "1";
    }
    if (f.type == "Integer") {
        if (v.is_number_integer()) return v;
        // The fraction is cut off, not rounded: 7.9 is stored as 7.
        if (v.is_number()) return static_cast<std::int64_t>(v.get<double>());
        const std::string s = trim(v.get<std::string>());
        // Only plain digits are read: "42" gives 42, while an empty text or "12a" gives 0. Keeping
        // the first 18 digits means the conversion cannot overflow 64 bits.
        return s.empty() || s.find_first_not_of("0123456789") != std::string::npos ? Json(0) : Json(std::stoll(s.substr(0, 18)));
    }
    if (f.type == "Currency" || f.type == "Double") {
        if (v.is_number()) return v;
        return 0;
    }
    return v;
}

// The batch's rows, from either list form.
std::optional<Json> linhasLote(const Json& corpo)
{
    // The list is either the member itself, {"listaClassImportaTabela":[...]}, or one level down,
    // {"listaClassImportaTabela":{"listHelper":[...]}}. An empty list is a valid batch of no rows;
    // nothing is returned only when no list is found.
    const Json* lista = corpo.is_object() ? memberNoCase(corpo, "listaClassImportaTabela") : nullptr;
    if (!lista) return std::nullopt;
    if (lista->is_array()) return *lista;
    if (lista->is_object())
        if (const Json* h = memberNoCase(*lista, "listHelper"); h && h->is_array()) return *h;
    return std::nullopt;
}

std::string textoMembro(const Json& linha, const char* nome) { return trim(textNoCase(linha, nome)); }

// "yyyy-mm-dd..." to "dd/mm/yyyy"; "" when it is no such date.
std::string dataBR(const std::string& iso)
{
    // Only the length and the two dashes are checked; the digits are copied as they are.
    // "2024-03-05T00:00:00.000Z" gives "05/03/2024", with the time dropped.
    if (iso.size() < 10 || iso[4] != '-' || iso[7] != '-') return {};
    return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

// "dd/mm/yyyy" to the record's date-time text; nothing when it is no date.
std::optional<std::string> dataIso(const std::string& br)
{
    auto d = parseDateBR(trim(br));
    if (!d) return std::nullopt;
    const DateParts p = decodeDate(*d);
    char buf[32];
    // The time is fixed at midnight, so "05/03/2024" becomes "2024-03-05T00:00:00.000Z": 24
    // characters, which fit the buffer with room to spare.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT00:00:00.000Z", p.year, p.month, p.day);
    return std::string(buf);
}

// Stores the batch through `gravar` (already checked) and answers the process that did it.
Reply responderProcesso(RequestContext& ctx, const std::string& conteudo)
{
    // No record is written here: the process is created and set to 100 at once, with the given
    // text as its result. A caller must therefore finish its writes before calling this with a
    // success text. A refused row takes the same way, so the client learns the outcome from the
    // process and not from the reply's status.
    ProcessTable& p = ctx.server.processes();
    const std::int64_t id = p.startManual(ctx.principal.company, "Importação de planilha");
    p.set(id, 100, conteudo);
    return Reply::text("{id:" + std::to_string(id) + "}");
}

std::string erroLinha(std::size_t i, const std::string& nome, const std::string& motivo)
{
    // The index counts from zero and the message from one, so i = 0 reads "registro 1". The
    // closing sentence says nothing was imported, which holds only while callers use this before
    // their store batch begins.
    return "ERRO na importação: registro " + std::to_string(i + 1) + " do lote" +
           (nome.empty() ? std::string() : " (" + nome + ")") + ": " + motivo +
           ". Nenhum registro deste lote foi importado.";
}

// ---- products ---------------------------------------------------------------------------------

Reply exportarProdutos(RequestContext& ctx)
{
    if (!companySegmentMatches(ctx, 0)) return wrongCompany();
    const TableInfo& produto = dictionaryTable("produto");
    Json out = Json::array();
    // The rows come from the company of the signed-in caller; the company in the path is only
    // compared with it.
    for (const Json& p : liveRows(ctx.server.records(), ctx.principal.company, produto, {})) {
        Json linha = Json::object();
        linha["referencia"] = integer(p, dictionaryMember(produto, "Referencia"));
        for (const Coluna& c : kColunasProduto) {
            const FieldInfo* f = produto.field(c.campo);
            const Json* v = memberNoCase(p, f->member);
            // A missing value or one of another type gets a default by field type, "N", "" or 0,
            // so each row has the full set of columns.
            if (f->type == "Boolean") linha[c.nome] = v && v->is_boolean() && v->get<bool>() ? "S" : "N";
            else if (f->type == "String" || f->type == "Memo") linha[c.nome] = v && v->is_string() ? *v : Json("");
            else linha[c.nome] = v && v->is_number() ? *v : Json(0);
        }
        // Written as text because the import reads this column back to find the product a row
        // belongs to.
        linha["CodigoSequencial"] = std::to_string(integer(p, dictionaryMember(produto, "Referencia")));
        out.push_back(std::move(linha));
    }
    return out.empty() ? Reply::noRecords() : Reply::json(out);
}

Reply importarProdutos(RequestContext& ctx)
{
    Json corpo;
    if (!ctx.jsonBody(corpo)) return RequestContext::notJsonBody();
    auto linhas = linhasLote(corpo);
    if (!linhas) return Reply::error(400, "Lote sem a lista listaClassImportaTabela");
    const TableInfo& produto = dictionaryTable("produto");
    const std::string membroRef = dictionaryMember(produto, "Referencia");
    // a row whose "CodigoSequencial" is a stored product's reference (as the export writes it)
    // updates that product; a bar code is refused only when it belongs to another product
    std::set<std::int64_t> existentes;
    // Maps a bar code to its owner: a positive product reference for stored products, a negative
    // number for new rows of this batch.
    std::map<std::string, std::int64_t> donoCodigo;
    for (const Json& p : liveRows(ctx.server.records(), ctx.principal.company, produto, {})) {
        const std::int64_t ref = integer(p, membroRef);
        existentes.insert(ref);
        const std::string c = trim(textNoCase(p, dictionaryMember(produto, "CodigoBarras")));
        if (!c.empty()) donoCodigo[c] = ref;
    }
    std::vector<std::pair<std::int64_t, Json>> registros;   // reference (0: a new product), fields
    // This loop only checks and converts. Returning from it on the first bad row leaves the store
    // untouched.
    for (std::size_t i = 0; i < linhas->size(); ++i) {
        const Json& l = (*linhas)[i];
        const std::string descricao = l.is_object() ? textoMembro(l, "Descricao") : std::string();
        if (descricao.empty()) return responderProcesso(ctx, erroLinha(i, "", "produto sem descrição"));
        const std::string sequencial = textoMembro(l, "CodigoSequencial");
        std::int64_t ref = 0;
        // The length is tested before the conversion, so at most 17 digits reach it and it cannot
        // overflow. A code that is not a number or matches no live product makes the row a new
        // product instead of an error.
        if (!sequencial.empty() && sequencial.size() < 18 &&
            sequencial.find_first_not_of("0123456789") == std::string::npos && existentes.count(std::stoll(sequencial)))
            ref = std::stoll(sequencial);
        const std::string codigo = textoMembro(l, "CodigoBarras");
        // new rows own their code under a key no stored product has (-1 - row)
        const std::int64_t dono = ref > 0 ? ref : -1 - static_cast<std::int64_t>(i);
        if (!codigo.empty()) {
            // The first owner of a code stays. Two new rows 0 and 1 with one code have owners -1
            // and -2, so the second is refused; a row for product 5 that repeats product 5's own
            // code passes. Stored codes are held for the whole batch, so two products cannot
            // exchange codes in one import.
            auto [it, novo] = donoCodigo.emplace(codigo, dono);
            if (!novo && it->second != dono)
                return responderProcesso(ctx, erroLinha(i, descricao, "código de barras " + codigo + " já cadastrado" +
                                                                          (it->second > 0 ? " no produto " + std::to_string(it->second)
                                                                                          : std::string(" em outra linha"))));
        }
        Json r = Json::object();
        for (const Coluna& c : kColunasProduto) {
            const FieldInfo* f = produto.field(c.campo);
            // Only the columns present in the row are put in the record; an absent column is left
            // out instead of being sent as empty or zero.
            if (const Json* v = memberNoCase(l, c.nome)) r[f->member] = valorCampo(*f, *v);
        }
        // The status and the default unit "UN" are given to new products only, so an update does
        // not force them on a stored one.
        if (ref == 0) r[dictionaryMember(produto, "Status")] = "Ativo";
        if (ref == 0 && trim(textNoCase(r, dictionaryMember(produto, "Unidade"))).empty())
            r[dictionaryMember(produto, "Unidade")] = "UN";
        registros.emplace_back(ref, std::move(r));
    }
    const Author autor = ctx.author();
    std::size_t novos = 0, alterados = 0;
    ctx.server.records().batch([&] {
        for (const auto& [ref, r] : registros) {
            // When the update reports false the row is inserted as a new product, and it is then
            // counted among the new ones.
            if (ref > 0 && ctx.server.records().update(autor, produto, ref, r)) {
                ++alterados;
                continue;
            }
            ctx.server.records().insert(autor, produto, r);
            ++novos;
        }
    });
    return responderProcesso(ctx, "Importação concluída: " + std::to_string(registros.size()) + " produto(s) (" +
                                      std::to_string(novos) + " novo(s), " + std::to_string(alterados) + " atualizado(s)).");
}

Reply unidadesProduto(RequestContext& ctx)
{
    if (!companySegmentMatches(ctx, 0)) return wrongCompany();
    const TableInfo& produto = dictionaryTable("produto");
    std::set<std::string> vistas;
    Json out = Json::array();
    for (const Json& p : liveRows(ctx.server.records(), ctx.principal.company, produto, {})) {
        const std::string u = textNoCase(p, dictionaryMember(produto, "Unidade"));
        // The insert's result tells whether the unit was seen before. Units are compared exactly
        // as stored, so "UN" and "un" are listed apart.
        if (trim(u).empty() || !vistas.insert(u).second) continue;
        out.push_back({{"unidade", u}});
    }
    return out.empty() ? Reply::noRecords() : Reply::json(out);
}

// ---- companies --------------------------------------------------------------------------------

Reply exportarEmpresas(RequestContext& ctx)
{
    if (!companySegmentMatches(ctx, 0)) return wrongCompany();
    const TableInfo& empresa = dictionaryTable("empresa");
    const TableInfo& endereco = dictionaryTable("empresa_endereco");
    std::map<std::int64_t, Json> principal;
    for (const Json& e : liveRows(ctx.server.records(), ctx.principal.company, endereco, {})) {
        const std::int64_t dono = integer(e, dictionaryMember(endereco, "Empresa_Ref"));
        // The first address found stands in for a company until one of type "Principal" replaces
        // it, so a company without a main address still exports one.
        if (!principal.count(dono) || equalsIgnoreCase(textNoCase(e, dictionaryMember(endereco, "Tipo")), "Principal"))
            principal[dono] = e;
    }
    Json out = Json::array();
    for (const Json& c : liveRows(ctx.server.records(), ctx.principal.company, empresa, {})) {
        const std::int64_t ref = integer(c, dictionaryMember(empresa, "Referencia"));
        Json linha = Json::object();
        linha["referencia"] = ref;
        linha["Classificacao"] = "";
        for (const Coluna& col : kColunasEmpresa) {
            const FieldInfo* f = empresa.field(col.campo);
            const Json* v = memberNoCase(c, f->member);
            // Values that are not text are written as their JSON text and nulls as "", so these
            // columns hold text only.
            linha[col.nome] = !v || v->is_null() ? std::string() : v->is_string() ? v->get<std::string>() : v->dump();
        }
        // These columns come from the address alone; setting them first keeps them in the row of a
        // company that has no address.
        for (const char* nome : {"Numero", "Complemento", "Contato", "Telefone"}) linha[nome] = "";
        if (auto it = principal.find(ref); it != principal.end())
            for (const Coluna& col : kColunasEndereco) {
                const std::string v = textNoCase(it->second, dictionaryMember(endereco, col.campo));
                // An empty address value does not wipe out what the company record gave: with
                // "Cidade" filled on the company and blank on the address, the company's city
                // stays.
                if (!v.empty() || !linha.contains(col.nome)) linha[col.nome] = v;
            }
        linha["Aniversario"] = dataBR(textNoCase(c, dictionaryMember(empresa, "DataNascimento")));
        linha["CodigoSequencial"] = std::to_string(ref);
        out.push_back(std::move(linha));
    }
    return out.empty() ? Reply::noRecords() : Reply::json(out);
}

Reply importarEmpresas(RequestContext& ctx)
{
    Json corpo;
    if (!ctx.jsonBody(corpo)) return RequestContext::notJsonBody();
    auto linhas = linhasLote(corpo);
    if (!linhas) return Reply::error(400, "Lote sem a lista listaClassImportaTabela");
    const TableInfo& empresa = dictionaryTable("empresa");
    const TableInfo& endereco = dictionaryTable("empresa_endereco");
    // Batch members named differently from the export columns.
    auto membro = [](const Json& l, const char* nome) -> const Json* {
        static const std::map<std::string, std::string> outros = {{"Cnpj", "CNPJ"}, {"Cpf", "CPF"}, {"Cep", "CEP"},
                                                                  {"Obs", "OBS"}};
        if (const Json* v = memberNoCase(l, nome)) return v;
        auto it = outros.find(nome);
        return it == outros.end() ? nullptr : memberNoCase(l, it->second);
    };
    // Each pair holds a company and its address, which has no owner yet because the company's key
    // exists only after the insert.
    std::vector<std::pair<Json, Json>> registros;
    for (std::size_t i = 0; i < linhas->size(); ++i) {
        const Json& l = (*linhas)[i];
        if (!l.is_object()) return responderProcesso(ctx, erroLinha(i, "", "registro inválido"));
        const std::string razao = textoMembro(l, "RazaoSocial");
        // A row without a company name is accepted as long as it has a type; only when both are
        // missing is the batch refused, and the message then names the row by its CNPJ.
        if (razao.empty() && textoMembro(l, "Tipo").empty())
            return responderProcesso(ctx, erroLinha(i, textoMembro(l, "CNPJ"), "empresa sem razão social e sem tipo"));
        Json c = Json::object();
        for (const Coluna& col : kColunasEmpresa)
            if (const Json* v = membro(l, col.nome)) c[dictionaryMember(empresa, col.campo)] = valorCampo(*empresa.field(col.campo), *v);
        const std::string aniversario = textoMembro(l, "Aniversario");
        if (!aniversario.empty()) {
            auto iso = dataIso(aniversario);
            // An empty birthday is skipped, but one that cannot be read as a date refuses the
            // whole batch.
            if (!iso) return responderProcesso(ctx, erroLinha(i, razao, "aniversário \"" + aniversario + "\" não é uma data"));
            c[dictionaryMember(empresa, "DataNascimento")] = *iso;
        }
        c[dictionaryMember(empresa, "Status")] = "Ativo";
        Json e = Json::object();
        for (const Coluna& col : kColunasEndereco)
            if (const Json* v = membro(l, col.nome)) e[dictionaryMember(endereco, col.campo)] = valorCampo(*endereco.field(col.campo), *v);
        // This type is the one the company export prefers when it picks an address. The address is
        // created even when the row has no address columns.
        e[dictionaryMember(endereco, "Tipo")] = "Principal";
        e[dictionaryMember(endereco, "Status")] = "Ativo";
        registros.emplace_back(std::move(c), std::move(e));
    }
    const Author autor = ctx.author();
    ctx.server.records().batch([&] {
        for (auto& [c, e] : registros) {
            // The company goes in first because its new key links the address to it. Rows are
            // inserted without looking for a stored company, so importing the same sheet again
            // adds the companies again.
            const std::int64_t ref = ctx.server.records().insert(autor, empresa, c);
            e[dictionaryMember(endereco, "Empresa_Ref")] = ref;
            ctx.server.records().insert(autor, endereco, e);
        }
    });
    return responderProcesso(ctx, "Importação concluída: " + std::to_string(registros.size()) + " empresa(s).");
}

} // namespace

// Exports and the unit list ask for the Consult right and imports for Insert. The product import
// needs no other right here, although its rows may also update stored products.
void registerExchangeRoutes(Server& s)
{
    const RouteOptions adm{{"Adm"}};
    s.addRoute("GET", "ProdutoExportarPlanilha", Callers::form("Produto", Right::Consult), exportarProdutos, adm);
    s.addRoute("PUT", "ProdutoImportarPlanilha", Callers::form("Produto", Right::Insert), importarProdutos, adm);
    s.addRoute("GET", "ProdutoUnidade", Callers::form("Produto", Right::Consult), unidadesProduto, adm);
    s.addRoute("GET", "EmpresaExportarPlanilha", Callers::form("Empresa", Right::Consult), exportarEmpresas, adm);
    s.addRoute("PUT", "EmpresaImportarPlanilha", Callers::form("Empresa", Right::Insert), importarEmpresas, adm);
}

} // namespace qv::server
