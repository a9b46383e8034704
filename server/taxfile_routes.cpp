#include "taxfile_routes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <memory>
#include <set>
#include <vector>

#include "currency.h"
#include "fiscal_documents.h"
#include "process_table.h"
#include "row_access.h"
#include "settings.h"
#include "table_info.h"
#include "text.h"

namespace qv::server {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct TaxFileKind {
    const char* route;        // route and job description
    const char* filePrefix;   // start of the made file's name
    std::vector<const char*> settings;   // the company settings the job reads
    // The file's text for the company and period ("yyyy-mm-dd"); empty: the echo of the request.
    std::string (*make)(Server&, std::int32_t, const std::string&, const std::string&) = nullptr;
};

// The file name keys received carry: only letters, digits and "_" survive.
std::string safePart(const std::string& text)
{
    std::string out;
    for (char c : text)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) out += c;
    return out;
}

std::string settingValue(Server& server, std::int32_t company, const std::string& key)
{
    const TableInfo* t = findTable("config");
    if (!t) return {};
    auto rows = liveRows(server.records(), company, *t, {equalsText("descricao", key)});
    return rows.empty() ? std::string() : textNoCase(rows.front(), "conteudo");
}

// The SPED Fiscal (EFD ICMS/IPI) file of a month as the stand-in makes it: block 0 with the
// company (0000, 0005), its accountant (0100) and the customers of its invoices (0150); block C
// with one C100 per NF-e it issued in the period (a cancelled one with its key only); blocks D,
// G, H and K without data; block E's assessment with nothing to pay; block 1's indicators; block
// 9's record counts. Lines end in CR LF and "|" never appears inside a value.
class EfdFile {
public:
    void line(std::vector<std::string> fields)
    {
        text_ += '|';
        for (std::string& f : fields) {
            for (char& c : f)
                if (c == '|' || c == '\r' || c == '\n') c = ' ';
            text_ += qv::trim(f);
            text_ += '|';
        }
        text_ += "\r\n";
        ++lines_;
        ++blockLines_;
        auto it = std::find_if(counts_.begin(), counts_.end(), [&](const auto& c) { return c.first == fields[0]; });
        if (it == counts_.end()) counts_.emplace_back(fields[0], 1);
        else ++it->second;
    }
    // A block's opening record: 0 with data, 1 without.
    void open(const std::string& block, bool data)
    {
        if (block != "0") blockLines_ = 0;
        line({block + "001", data ? "0" : "1"});
    }
    void close(const std::string& block) { line({block + "990", std::to_string(blockLines_ + 1)}); }
    // Block 9 and the file's last line.
    std::string finish()
    {
        blockLines_ = 0;
        line({"9001", "0"});
        const std::size_t n9900 = counts_.size() + 3;   // 9900 itself, 9990 and 9999 follow
        auto counts = counts_;
        counts.emplace_back("9900", static_cast<int>(n9900));
        counts.emplace_back("9990", 1);
        counts.emplace_back("9999", 1);
        for (const auto& [reg, n] : counts) line({"9900", reg, std::to_string(n)});
        line({"9990", std::to_string(blockLines_ + 2)});
        line({"9999", std::to_string(lines_ + 1)});
        return text_;
    }

private:
    std::string text_;
    std::vector<std::pair<std::string, int>> counts_;
    int lines_ = 0;
    int blockLines_ = 0;
};

std::string ddmmyyyy(const std::string& iso)   // "2026-12-01..." -> "01122026"
{
    if (iso.size() < 10) return {};
    return iso.substr(8, 2) + iso.substr(5, 2) + iso.substr(0, 4);
}

std::string amount(const Json& row, const char* field)   // "1234,56"
{
    const double v = number(row, field);
    std::string s = fiscal::money(Currency::fromDouble(std::isfinite(v) ? v : 0));
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

// The leading code of a setting shown as "<code> - <text>" (stored upper-cased), or the fallback.
std::string settingCode(Server& server, std::int32_t company, const char* key, const char* fallback)
{
    const std::string v = qv::trim(settingValue(server, company, key));
    const std::string code = qv::trim(v.substr(0, v.find(" - ")));
    return code.empty() ? fallback : code;
}

std::string spedFiscal(Server& server, std::int32_t company, const std::string& start, const std::string& end)
{
    // The own company as registered (a field it lacks stays empty in the file).
    auto own = liveRows(server.records(), company, dictionaryTable("MinhaEmpresa"), {});
    const Json me = own.empty() ? Json::object() : own.front();
    auto text = [&](const char* field) { return qv::trim(textNoCase(me, field)); };
    auto digits = [&](const char* field) { return fiscal::digitsOnly(textNoCase(me, field)); };
    const std::string document = digits("cnpjCpf");
    const bool isCnpj = document.size() != 11;
    // The layout's version of the period's year (013 in 2019, one more each year).
    const int year = std::atoi(start.substr(0, 4).c_str());
    std::string version = std::to_string(std::max(1, year - 2006));
    version.insert(0, 3 - std::min<std::size_t>(3, version.size()), '0');

    // The NF-e the company issued in the period, in number order. Only the period's rows are read
    // (through the invoices' index of their date when it is there): a row whose first ten
    // characters fall within [start, end] is one whose date text is at least `start` and below
    // `end` with its last character raised by one.
    std::vector<Json> invoices;
    std::string afterEnd = end;
    ++afterEnd.back();
    const std::string date = dateTimeSql("dataCadastro");
    const TableInfo& table = dictionaryTable("notafiscal");
    std::vector<SqlFragment> period{SqlFragment{date + " >= ? AND " + date + " < ?", {start, afterEnd}}};
    if (auto indexed = server.records().indexedRangeCondition(company, table, {{kPeriodIndex, date}}, start, afterEnd))
        period.push_back(std::move(*indexed));
    for (const Json& n : liveRows(server.records(), company, table, std::move(period))) {
        const std::string status = textNoCase(n, "status");
        const std::string day = textNoCase(n, "dataCadastro").substr(0, 10);
        if (fiscal::digitsOnly(textNoCase(n, "modelo")).rfind("55", 0) != 0 || day < start || day > end) continue;
        if ((status == "Emitida" || status == "Cancelada") && fiscal::digitsOnly(textNoCase(n, "chave")).size() == 44)
            invoices.push_back(n);
    }
    std::stable_sort(invoices.begin(), invoices.end(),
                     [](const Json& a, const Json& b) { return integer(a, "numero") < integer(b, "numero"); });

    EfdFile f;
    f.line({"0000", version, settingCode(server, company, "SPED_COD_FIN", "0"), ddmmyyyy(start), ddmmyyyy(end), text("razaoSocial"),
            isCnpj ? document : "", isCnpj ? "" : document, qv::toUpperAscii(text("uf")), digits("inscEstadual"),
            digits("cod_Munic"), text("inscMunicipal"), "",
            settingCode(server, company, "SPED_IND_PERFIL", "A"), settingCode(server, company, "SPED_IND_ATIV", "1")});
    f.open("0", true);
    f.line({"0005", text("nomeFantasia"), digits("cep"), text("logradouro"), text("numero"), text("complemento"),
            text("bairro"), digits("telefone"), "", text("email")});
    f.line({"0100", textNoCase(me, "contador_Nome"), fiscal::digitsOnly(textNoCase(me, "contador_Cpf")),
            textNoCase(me, "contador_Crc"), fiscal::digitsOnly(textNoCase(me, "contador_Cnpj")),
            fiscal::digitsOnly(textNoCase(me, "contador_Cep")), textNoCase(me, "contador_Logradouro"),
            textNoCase(me, "contador_Numero"), textNoCase(me, "contador_Complemento"), textNoCase(me, "contador_Bairro"),
            fiscal::digitsOnly(textNoCase(me, "contador_Telefone")), fiscal::digitsOnly(textNoCase(me, "contador_Fax")),
            textNoCase(me, "contador_Email"), ""});
    std::set<std::int64_t> parties;
    for (const Json& n : invoices) {
        const std::int64_t party = integer(n, "empresa_Ref");
        if (textNoCase(n, "status") != "Emitida" || !parties.insert(party).second) continue;
        f.line({"0150", std::to_string(party), textNoCase(n, "empresa_Desc"), "01058", fiscal::digitsOnly(textNoCase(n, "cnpj")),
                fiscal::digitsOnly(textNoCase(n, "cpf")), fiscal::digitsOnly(textNoCase(n, "inscEstadual")),
                fiscal::digitsOnly(textNoCase(n, "cod_Munic")), "", textNoCase(n, "logradouro"), textNoCase(n, "endNumero"),
                textNoCase(n, "complemento"), textNoCase(n, "bairro")});
    }
    f.close("0");

    f.open("C", !invoices.empty());
    for (const Json& n : invoices) {
        const std::string series = fiscal::digitsOnly(textNoCase(n, "serie"));
        const std::string number = std::to_string(integer(n, "numero"));
        const std::string key = fiscal::digitsOnly(textNoCase(n, "chave"));
        if (textNoCase(n, "status") == "Cancelada") {
            f.line({"C100", "1", "0", "", "55", "02", series, number, key, "", "", "", "", "", "", "", "", "", "", "", "", "",
                    "", "", "", "", "", "", ""});
            continue;
        }
        const std::string day = ddmmyyyy(textNoCase(n, "dataCadastro"));
        const std::string out = ddmmyyyy(textNoCase(n, "dataSaida"));
        f.line({"C100", "1", "0", std::to_string(integer(n, "empresa_Ref")), "55", "00", series, number, key, day,
                out.empty() ? day : out, amount(n, "valorTotal"), "0", amount(n, "desconto"), "0,00",
                amount(n, "valor_Total_Produtos") == "0,00" ? amount(n, "valorTotal") : amount(n, "valor_Total_Produtos"), "9",
                amount(n, "frete"), "0,00", amount(n, "despesa"), amount(n, "valor_Total_Base_ICMS"),
                amount(n, "valor_Total_ICMS"), amount(n, "valor_Total_Base_ICMS_ST"), amount(n, "valor_Total_ICMS_ST"),
                amount(n, "valor_Total_IPI"), amount(n, "valor_Total_PIS"), amount(n, "valor_Total_COFINS"), "0,00", "0,00"});
    }
    f.close("C");
    f.open("D", false);
    f.close("D");
    f.open("E", true);
    f.line({"E100", ddmmyyyy(start), ddmmyyyy(end)});
    f.line({"E110", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00",
            "0,00"});
    f.close("E");
    for (const char* b : {"G", "H", "K"}) {
        f.open(b, false);
        f.close(b);
    }
    f.open("1", true);
    f.line({"1010", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N"});
    f.close("1");
    return f.finish();
}

Reply startTaxFile(Server& server, RequestContext& ctx, const TaxFileKind& kind, std::atomic<std::int64_t>& counter)
{
    const auto keys = ctx.filter(0);
    const auto start = filterValue(keys, "datai");
    const auto end = filterValue(keys, "dataf");
    if (!start || !end || start->size() != 10 || end->size() != 10)
        return Reply::json(Json::array({Json{{"referencia", 0},
                                             {"descricao", kind.route},
                                             {"conteudo", "ERRO Período não informado (datai e dataf)"},
                                             {"percentual", 0}}}));
    const std::int32_t company = ctx.principal.company;
    const std::string name = std::string("SIMULADO_") + kind.filePrefix + "_" + safePart(*start) + "_" +
                             std::to_string(company) + "_" + std::to_string(++counter) + ".txt";
    const fs::path folder = server.dataDir() / "arquivos_fiscais" / std::to_string(company);
    createPrivateFolders(folder);
    const fs::path path = folder / name;
    std::string text;
    if (kind.make) {
        try {
            text = kind.make(server, company, *start, *end);
        } catch (const std::exception& e) {
            return Reply::json(Json::array({Json{{"referencia", 0},
                                                 {"descricao", kind.route},
                                                 {"conteudo", std::string("ERRO ") + e.what()},
                                                 {"percentual", 0}}}));
        }
    } else {
        std::ostringstream out;
        out << "ARQUIVO SIMULADO PELO SERVIDOR LOCAL - NAO E UM ARQUIVO PARA ENTREGA (" << kind.route << ")\r\n";
        out << "PERIODO=" << *start << " A " << *end << "\r\n";
        out << "PEDIDO " << (ctx.segments.empty() ? std::string() : ctx.segments.front()) << "\r\n";
        for (const auto& [k, v] : keys) out << "CHAVE " << k << "=" << v << "\r\n";
        for (const char* s : kind.settings) out << "CONFIGURACAO " << s << "=" << settingValue(server, company, s) << "\r\n";
        text = out.str();
    }
    writePrivateFile(path, text);
    server.addFileSource(name, [path, company](RequestContext& c, std::int64_t, const std::string&) -> std::optional<fs::path> {
        if (c.principal.company != company) return std::nullopt;
        return path;
    });
    ProcessPlan plan;
    plan.steps = 2;
    plan.step = std::chrono::milliseconds(300);
    const auto id = server.processes().startTimed(company, kind.route, plan, name);
    return Reply::json(Json::array({Json{{"referencia", id}, {"descricao", kind.route}, {"conteudo", "Iniciado"}, {"percentual", 0}}}));
}

} // namespace

void registerTaxFileRoutes(Server& server)
{
    static const TaxFileKind kinds[] = {
        {"GerarSpedFiscal", "SpedFiscal",
         {"SPED_COD_FIN", "SPED_IND_PERFIL", "SPED_IND_ATIV", "SPED_CLAS_ESTAB_IND", "SPED_MOT_INV", "SPED_COD_REC",
          "SPED_COD_OR", "SPED_GERAR_BLOCO_K", "SPED_TIPO_BLOCO_K", "SPED_GERAR_INVENTARIO", "SPED_DATA_INVENTARIO"},
         spedFiscal},
        {"GerarSintegra", "Sintegra", {"Sintegra Incluir FCP ST Itens", "Sintegra Incluir Despesas Itens"}},
        {"GerarSpedPisCofins", "SpedPisCofins",
         {"SPED_COD_FIN", "SPED_IND_SIT_ESP", "SPED_IND_NAT_PJ", "SPED_IND_ATIV", "SPED_COD_INC_TRIB",
          "SPED_IND_APRO_CRED", "SPED_COD_TIPO_CONT", "SPED_IND_REG_CUM", "SPED_NUM_REC_ANTERIOR", "SPED_COD_EST"}},
    };
    auto counter = std::make_shared<std::atomic<std::int64_t>>(0);
    for (const TaxFileKind& kind : kinds)
        server.addRoute("GET", kind.route, Callers::form("NotaFiscal", Right::Consult), [&server, &kind, counter](RequestContext& ctx) {
            return startTaxFile(server, ctx, kind, *counter);
        });
}

} // namespace qv::server
