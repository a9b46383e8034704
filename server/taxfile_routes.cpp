#include "taxfile_routes.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <sstream>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "efd_balances.h"
#include "efd_contribuicoes.h"
#include "efd_icms_ipi.h"
#include "taxfile_month_source.h"
#include "sintegra.h"
#include "process_table.h"
#include "row_access.h"
#include "settings.h"

namespace qv::server {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The form whose consult right asks for the month's files, their jobs' states and the files.
constexpr const char* kTaxFileForm = "NotaFiscal";

struct TaxFileKind {
    const char* route;        // route and job description
    const char* filePrefix;   // start of the made file's name
    std::vector<const char*> settings;   // the company settings the job reads
    // The file's text for the company and period ("yyyy-mm-dd"); empty: the echo of the request.
    // `keys` are the request's.
    // What the file tells the screen (where its balances came from) goes into `notes`.
    using Keys = std::vector<std::pair<std::string, std::string>>;
    std::string (*make)(Server&, std::int32_t, const std::string&, const std::string&, const Keys&,
                        std::vector<std::string>& notes) = nullptr;
    // The file carries balances into the next month's: when a later month's file was made, it
    // started from the balances this month had before being made again. The period's first day
    // is this field (from 0) of the file's 0000 line.
    std::optional<std::size_t> carriesFrom;
};

// The file name keys received carry: only letters, digits and "_" survive.
std::string safePart(const std::string& text)
{
    std::string out;
    for (char c : text)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) out += c;
    return out;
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
    std::vector<std::string> notes;
    if (kind.make) {
        try {
            text = kind.make(server, company, *start, *end, keys, notes);
        } catch (const taxfiles::Refusal& e) {
            // What the month's documents cannot declare, said to the user by the request screen.
            return Reply::json(Json::array({Json{{"referencia", 0},
                                                 {"descricao", kind.route},
                                                 {"conteudo", std::string("ERRO ") + e.what()},
                                                 {"percentual", 0}}}));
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
        for (const char* s : kind.settings) out << "CONFIGURACAO " << s << "=" << taxfiles::settingValue(server, company, s) << "\r\n";
        text = out.str();
    }
    if (kind.carriesFrom) {
        const auto later = taxfiles::monthsMadeAfter(folder, std::string("SIMULADO_") + kind.filePrefix + "_", *end, *kind.carriesFrom);
        if (!later.empty()) {
            std::string months;
            for (std::size_t i = 0; i < later.size(); ++i)
                months += (i == 0 ? "" : i + 1 == later.size() ? " e " : ", ") + later[i];
            notes.push_back(std::string(later.size() == 1 ? "O arquivo já gerado de " : "Os arquivos já gerados de ") + months +
                            (later.size() == 1 ? " começou" : " começaram") + " dos saldos que este mês tinha antes: gere " +
                            (later.size() == 1 ? "esse mês" : "esses meses") + " de novo, em ordem, a partir do seguinte a este.");
        }
    }
    writePrivateFile(path, text);
    ProcessPlan plan;
    plan.steps = 2;
    plan.step = std::chrono::milliseconds(300);
    // The job's state and its file are the requesting user's, while it holds the request's right.
    const auto id = server.processes().startTimed(company, kind.route, plan, name,
                                                  ProcessOwner{ctx.principal.user, kTaxFileForm});
    server.addFileSource(name, [path, company, id](RequestContext& c, std::int64_t, const std::string&) -> std::optional<fs::path> {
        if (c.principal.company != company || refusedJob(c, c.server.processes().owner(company, id))) return std::nullopt;
        return path;
    });
    // Where the balances came from and which later months to make again go beside the route's
    // name in the description, which the request screen shows with the made file.
    std::string description = kind.route;
    for (const std::string& n : notes)
        description += (description == kind.route ? "\n" : " ") + n;
    return Reply::json(
        Json::array({Json{{"referencia", id}, {"descricao", description}, {"conteudo", "Iniciado"}, {"percentual", 0}}}));
}

} // namespace

void registerTaxFileRoutes(Server& server)
{
    taxfiles::StoreMonthSource::indexStore(server);
    static const TaxFileKind kinds[] = {
        {"GerarSpedFiscal", "SpedFiscal",
         {"SPED_COD_FIN", "SPED_IND_PERFIL", "SPED_FISCAL_IND_ATIV", "SPED_IND_ATIV", "SPED_CLAS_ESTAB_IND", "SPED_MOT_INV", "SPED_COD_REC",
          "SPED_COD_OR", "SPED_GERAR_BLOCO_K", "SPED_TIPO_BLOCO_K", "SPED_GERAR_INVENTARIO", "SPED_DATA_INVENTARIO",
          "SPED_SALDO_CREDOR_ANTERIOR", "SPED_SALDO_ST_ANTERIOR", "SPED_SALDO_DIFAL_ANTERIOR", "SPED_SALDO_IPI_ANTERIOR", "SPED_PRIMEIRO_MES"},
         [](Server& s, std::int32_t c, const std::string& a, const std::string& b, const TaxFileKind::Keys&,
            std::vector<std::string>& notes) {
             taxfiles::StoreMonthSource month(s, c);
             std::string text = taxfiles::spedFiscal(month, a, b);
             notes = month.notes();
             return text;
         },
         3},   // 0000: DT_INI is field 04
        {"GerarSintegra", "Sintegra", {"Sintegra Incluir FCP ST Itens", "Sintegra Incluir Despesas Itens"},
         [](Server& s, std::int32_t c, const std::string& a, const std::string& b, const TaxFileKind::Keys& keys,
            std::vector<std::string>&) {
             taxfiles::StoreMonthSource month(s, c);
             return taxfiles::sintegra(month, a, b, keys);
         },
         std::nullopt},
        {"GerarSpedPisCofins", "SpedPisCofins",
         {"SPED_COD_FIN", "SPED_IND_SIT_ESP", "SPED_IND_NAT_PJ", "SPED_CONTRIBUICOES_IND_ATIV", "SPED_IND_ATIV", "SPED_COD_INC_TRIB",
          "SPED_IND_APRO_CRED", "SPED_COD_TIPO_CONT", "SPED_IND_REG_CUM", "SPED_NUM_REC_ANTERIOR", "SPED_COD_EST",
          "SPED_CREDITO_PIS_ANTERIOR", "SPED_CREDITO_COFINS_ANTERIOR", "SPED_PRIMEIRO_MES"},
         [](Server& s, std::int32_t c, const std::string& a, const std::string& b, const TaxFileKind::Keys&,
            std::vector<std::string>& notes) {
             taxfiles::StoreMonthSource month(s, c);
             std::string text = taxfiles::efdContribuicoes(month, a, b, s.dataDir() / "arquivos_fiscais" / std::to_string(c));
             notes = month.notes();
             return text;
         },
         5},   // 0000: DT_INI is field 06
    };
    auto counter = std::make_shared<std::atomic<std::int64_t>>(0);
    for (const TaxFileKind& kind : kinds)
        server.addRoute("GET", kind.route, Callers::form(kTaxFileForm, Right::Consult), [&server, &kind, counter](RequestContext& ctx) {
            return startTaxFile(server, ctx, kind, *counter);
        });
}

} // namespace qv::server
