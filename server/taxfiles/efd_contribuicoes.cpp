#include "efd_contribuicoes.h"

#include <atomic>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "daily_log.h"
#include "datetime.h"
#include "efd_sped_pis_cofins.h"
#include "fiscal_documents.h"
#include "json_member.h"
#include "month_documents.h"
#include "server.h"
#include "text.h"

namespace qv::server::taxfiles {
namespace {

using Json = nlohmann::json;

TDateTime dayOf(const std::string& iso)
{
    if (iso.size() < 10)
        return 0;
    return qv::encodeDate(std::atoi(iso.substr(0, 4).c_str()), std::atoi(iso.substr(5, 2).c_str()),
                          std::atoi(iso.substr(8, 2).c_str()));
}

int cityOf(const std::string& code) { return code.empty() ? 0 : std::atoi(fiscal::digitsOnly(code).c_str()); }

double rateOf(Currency rate) { return rate.toDouble(); }

// A code of the file's tables, decoded as the writer's enumerations take it; a code the table
// does not hold stops the file, naming where it came from.
template <class F>
auto decoded(F decode, const std::string& code, const std::string& where)
{
    try {
        return decode(code);
    } catch (const std::exception&) {
        throw Refusal("O código \"" + code + "\" de " + where +
                      " não é um código do Sped Contribuições: corrija-o antes de gerar o arquivo.");
    }
}

TFscIndPgto payment(const std::string& indicator)
{
    return indicator == "1" ? tpPrazo : indicator == "2" ? tpSemPagamento : tpVista;
}

// The contribution code of a taxed sale's rate in the regime the company declares: exclusively
// non-cumulative (1), 01 at the basic rate (1,65 % and 7,6 %) and 02 at any other; exclusively
// cumulative (2), 51 at its basic rate (0,65 % and 3 %) and 52 at any other; both (3), by the rate.
TFscCodCont contributionCode(Currency rate, Currency basicNonCumulative, Currency basicCumulative, const std::string& regime)
{
    const bool cumulative = regime == "2" || (regime == "3" && rate == basicCumulative);
    if (cumulative)
        return rate == basicCumulative ? ccAcumAliqBasica : ccAcumAliqDiferenciada;
    return rate == basicNonCumulative ? ccNaoAcumAliqBasica : ccNaoAcumAliqDiferenciada;
}

bool cumulativeCode(TFscCodCont c) { return c == ccAcumAliqBasica || c == ccAcumAliqDiferenciada; }

// The sales situations that pay the contribution on their base (01, 02).
bool taxedSituation(const std::string& cst) { return cst == "01" || cst == "02"; }

struct Contribution {
    Currency revenue, base, value;
};

} // namespace

std::string efdContribuicoes(Server& server, std::int32_t company, const std::string& start, const std::string& end,
                             const std::filesystem::path& scratch)
{
    const std::vector<Document> docs = monthDocuments(server, company, start, end);
    const Json me = ownCompany(server, company);
    auto text = [&](const char* field) { return qv::trim(textNoCase(me, field)); };
    auto digits = [&](const char* field) { return fiscal::digitsOnly(textNoCase(me, field)); };
    const std::string cnpj = digits("cnpjCpf");
    auto code = [&](const char* key, const char* fallback) { return settingCode(server, company, key, fallback); };

    TFscSPEDPisCofins sped;
    static std::atomic<std::int64_t> made{0};
    const std::filesystem::path target = scratch / ("contribuicoes_" + std::to_string(company) + "_" + std::to_string(++made) + ".txt");
    sped.SetArquivo(target.string());
    sped.SetDT_INI(dayOf(start));
    sped.SetDT_FIN(dayOf(end));

    TRegistro0000* r0000 = sped.Bloco_0.Registro0000New();
    // The layout of the file: 006, in force since 2020.
    r0000->COD_VER = DecodificarFscVersaoLeiauteSPEDContribuicoes("006");
    r0000->TIPO_ESCRIT = decoded(DecodificarFscTipoEscrit, code("SPED_COD_FIN", "0"), "\"Finalidade do Arquivo\"");
    // A special situation only when the screen names one ("5 - Nenhum" is none).
    const std::string special = code("SPED_IND_SIT_ESP", "5");
    r0000->IND_SIT_ESP = special == "5" ? indNenhum : decoded(DecodificarFscIndSitEsp, special, "\"Situação Especial\"");
    r0000->NUM_REC_ANTERIOR = qv::trim(settingValue(server, company, "SPED_NUM_REC_ANTERIOR"));
    r0000->NOME = text("razaoSocial");
    r0000->CNPJ = cnpj;
    r0000->UF = qv::toUpperAscii(text("uf"));
    r0000->COD_MUN = cityOf(digits("cod_Munic"));
    r0000->IND_NAT_PJ = decoded(DecodificarFscIndNatPJ, code("SPED_IND_NAT_PJ", "00"), "\"Natureza da Pessoa Jurídica\"");
    r0000->IND_ATIV = decoded(DecodificarFscIndAtiv, code("SPED_IND_ATIV", "2"), "\"Tipo Atividade\"");
    sped.Bloco_0.Registro0001New()->IND_MOV = imComDados;
    TRegistro0100* accountant = sped.Bloco_0.Registro0100New();
    accountant->NOME = text("contador_Nome");
    accountant->CPF = digits("contador_Cpf");
    accountant->CRC = text("contador_Crc");
    accountant->CNPJ = digits("contador_Cnpj");
    accountant->CEP = digits("contador_CEP");
    accountant->ENDERECO = text("contador_Logradouro");
    accountant->NUM = text("contador_Numero");
    accountant->COMPL = text("contador_Complemento");
    accountant->BAIRRO = text("contador_Bairro");
    accountant->FONE = digits("contador_Telefone");
    accountant->FAX = digits("contador_Fax");
    accountant->EMAIL = text("contador_Email");
    accountant->COD_MUN = cityOf(digits("contador_CodMunic"));
    TRegistro0110* regime = sped.Bloco_0.Registro0110New();
    regime->COD_INC_TRIB = decoded(DecodificarFscCodIncTrib, code("SPED_COD_INC_TRIB", "1"), "\"Incidência Tributária\"");
    regime->IND_APRO_CRED = decoded(DecodificarFscIndAproCred, code("SPED_IND_APRO_CRED", "1"), "\"Apropriação de Crédito\"");
    regime->COD_TIPO_CONT = decoded(DecodificarFscCodTipoCont, code("SPED_COD_TIPO_CONT", "1"), "\"Tipo de Contribuição\"");
    const std::string incidence = code("SPED_COD_INC_TRIB", "1");
    const bool cumulative = incidence == "2";
    // Exclusively cumulative, the revenue goes by the criterion chosen: detailed by document (9) or
    // consolidated by competence (2, F550); by cash (1) it is the month's receipts, which the
    // documents do not say.
    const std::string criterion = cumulative ? code("SPED_IND_REG_CUM", "9") : std::string();
    if (criterion == "1")
        throw Refusal("O regime de caixa (\"Critério de escrituração e apuração\" 1) declara os recebimentos do mês, que "
                      "este servidor não tem: escolha o regime de competência (2 ou 9) e gere de novo.");
    const bool consolidated = criterion == "2";
    if (cumulative)
        regime->IND_REG_CUM = decoded(DecodificarFscIndRegCum, criterion, "\"Critério de escrituração e apuração\"");
    TRegistro0140* establishment = sped.Bloco_0.Registro0140New();
    establishment->COD_EST = code("SPED_COD_EST", "1");
    establishment->NOME = text("razaoSocial");
    establishment->CNPJ = cnpj;
    establishment->UF = qv::toUpperAscii(text("uf"));
    establishment->IE = digits("inscEstadual");
    establishment->COD_MUN = cityOf(digits("cod_Munic"));
    establishment->IM = text("inscMunicipal");
    std::map<std::int64_t, const Party*> parties;
    std::map<std::string, const Item*> items;
    std::set<std::string> units;
    for (const Document& d : docs) {
        if (d.cancelled || d.model == 65)
            continue;
        if (d.hasParty)
            parties.emplace(std::atoll(d.party.code.c_str()), &d.party);
        for (const Item& it : d.items) {
            items.emplace(it.code, &it);
            units.insert(it.unit);
        }
    }
    for (const auto& [n, p] : parties) {
        TRegistro0150* r = sped.Bloco_0.Registro0150New();
        r->COD_PART = p->code;
        r->NOME = p->name;
        r->COD_PAIS = "01058";
        r->CNPJ = p->cnpj;
        r->CPF = p->cpf;
        r->IE = p->ie;
        r->COD_MUN = cityOf(p->cityCode);
        r->ENDERECO = p->street;
        r->NUM = p->number;
        r->COMPL = p->complement;
        r->BAIRRO = p->district;
    }
    for (const std::string& u : units) {
        TRegistro0190* r = sped.Bloco_0.Registro0190New();
        r->UNID = u;
        r->DESCR = u;
    }
    for (const auto& [c, it] : items) {
        TRegistro0200* r = sped.Bloco_0.Registro0200New();
        r->COD_ITEM = c;
        r->DESCR_ITEM = it->description;
        r->UNID_INV = it->unit;
        r->COD_NCM = it->ncm;
        r->COD_GEN = it->ncm.substr(0, 2);
    }

    // Block C, and the contributions of the sales by code and rate.
    const Currency basicPisNc = Currency::fromRaw(16500), basicPisCum = Currency::fromRaw(6500);
    const Currency basicCofinsNc = Currency::fromRaw(76000), basicCofinsCum = Currency::fromRaw(30000);
    std::map<std::pair<TFscCodCont, std::int64_t>, Contribution> pis, cofins;
    auto add = [&](auto& into, const std::string& cst, Currency rate, Currency revenue, Currency base, Currency value,
                   Currency basicNc, Currency basicCum) {
        if (!taxedSituation(cst))
            return;
        Contribution& c = into[{contributionCode(rate, basicNc, basicCum, incidence), rate.raw()}];
        c.revenue += revenue;
        c.base += base;
        c.value += value;
    };
    if (consolidated) {
        // The month's sales consolidated by situation and rate of each contribution, model and
        // CFOP (F550); the documents themselves stay out of the file.
        struct Revenue {
            Currency revenue, basePis, pis, baseCofins, cofins;
        };
        std::map<std::tuple<std::string, std::int64_t, std::string, std::int64_t, int, std::string>, Revenue> revenues;
        for (const Document& d : docs) {
            if (d.cancelled || !d.exit)
                continue;
            for (const Item& it : d.items) {
                Revenue& r = revenues[{it.cstPis, it.pPis.raw(), it.cstCofins, it.pCofins.raw(), d.model, it.cfop}];
                r.revenue += it.vBCPis;
                r.basePis += it.vBCPis;
                r.pis += it.vPis;
                r.baseCofins += it.vBCCofins;
                r.cofins += it.vCofins;
                add(pis, it.cstPis, it.pPis, it.vBCPis, it.vBCPis, it.vPis, basicPisNc, basicPisCum);
                add(cofins, it.cstCofins, it.pCofins, it.vBCCofins, it.vBCCofins, it.vCofins, basicCofinsNc, basicCofinsCum);
            }
        }
        if (!revenues.empty()) {
            sped.Bloco_F.RegistroF001New()->IND_MOV = imComDados;
            sped.Bloco_F.RegistroF010New()->CNPJ = cnpj;
        }
        for (const auto& [k, r] : revenues) {
            const auto& [cstPis, ratePis, cstCofins, rateCofins, model, cfop] = k;
            TRegistroF550* f = sped.Bloco_F.RegistroF550New();
            f->VL_REC_COMP = r.revenue;
            f->CST_PIS = decoded(DecodificarFscCstPis, cstPis, "CST do PIS das vendas");
            f->VL_BC_PIS = r.basePis;
            f->ALIQ_PIS = Currency::fromRaw(ratePis);
            f->VL_PIS = r.pis;
            f->CST_COFINS = decoded(DecodificarFscCstCofins, cstCofins, "CST da COFINS das vendas");
            f->VL_BC_COFINS = r.baseCofins;
            f->ALIQ_COFINS = Currency::fromRaw(rateCofins);
            f->VL_COFINS = r.cofins;
            f->COD_MOD = std::to_string(model);
            f->CFOP = std::atoi(cfop.c_str());
        }
    }
    if (!docs.empty() && !consolidated) {
        sped.Bloco_C.RegistroC001New()->IND_MOV = imComDados;
        TRegistroC010* c010 = sped.Bloco_C.RegistroC010New();
        c010->CNPJ = cnpj;
        c010->IND_ESCRI = IndEscriIndividualizado;
    }
    const std::vector<Document> none;
    for (const Document& d : consolidated ? none : docs) {
        TRegistroC100* c = sped.Bloco_C.RegistroC100New();
        c->IND_OPER = d.exit ? tpSaidaPrestacao : tpEntradaAquisicao;
        c->IND_EMIT = d.ownIssue ? edEmissaoPropria : edTerceiros;
        c->COD_MOD = std::to_string(d.model);
        c->SER = d.series;
        c->NUM_DOC = std::to_string(d.number);
        c->CHV_NFE = d.key;
        if (d.cancelled) {
            c->COD_SIT = sdfCancelado;
            continue;
        }
        c->COD_SIT = sdfRegular;
        if (d.model != 65)
            c->COD_PART = d.party.code;
        c->DT_DOC = dayOf(d.issued);
        c->DT_E_S = dayOf(d.movement);
        c->VL_DOC = d.vNF;
        c->IND_PGTO = payment(d.paymentIndicator);
        c->VL_DESC = d.vDesc;
        c->VL_MERC = d.vProd;
        c->IND_FRT = decoded(DecodificarFscIndFrt, d.freightIndicator, "modalidade do frete da nota " + std::to_string(d.number));
        c->VL_FRT = d.vFrete;
        c->VL_SEG = d.vSeg;
        c->VL_OUT_DA = d.vOutro;
        c->VL_BC_ICMS = d.vBC;
        c->VL_ICMS = d.vICMS;
        c->VL_BC_ICMS_ST = d.vBCST;
        c->VL_ICMS_ST = d.vST;
        c->VL_IPI = d.vIPI;
        c->VL_PIS = d.vPIS;
        c->VL_COFINS = d.vCOFINS;
        const std::string where = "item da nota " + std::to_string(d.number);
        if (d.model == 65) {
            // The NFC-e by its analytic records: per CFOP and situations, as its items carry them.
            for (const Item& it : d.items) {
                TRegistroC175* a = sped.Bloco_C.RegistroC175New();
                a->CFOP = it.cfop;
                a->VL_OPR = it.operation();
                a->VL_DESC = it.vDesc;
                a->CST_PIS = decoded(DecodificarFscCstPis, it.cstPis, "CST do PIS do " + where);
                a->VL_BC_PIS = it.vBCPis;
                a->ALIQ_PIS = rateOf(it.pPis);
                a->VL_PIS = it.vPis;
                a->CST_COFINS = decoded(DecodificarFscCstCofins, it.cstCofins, "CST da COFINS do " + where);
                a->VL_BC_COFINS = it.vBCCofins;
                a->ALIQ_COFINS = rateOf(it.pCofins);
                a->VL_COFINS = it.vCofins;
                if (d.exit) {
                    add(pis, it.cstPis, it.pPis, it.vBCPis, it.vBCPis, it.vPis, basicPisNc, basicPisCum);
                    add(cofins, it.cstCofins, it.pCofins, it.vBCCofins, it.vBCCofins, it.vCofins, basicCofinsNc, basicCofinsCum);
                }
            }
            continue;
        }
        for (const Item& it : d.items) {
            TRegistroC170* r = sped.Bloco_C.RegistroC170New();
            r->NUM_ITEM = std::to_string(it.number);
            r->COD_ITEM = it.code;
            r->QTD = it.quantity.toDouble();
            r->UNID = it.unit;
            r->VL_ITEM = it.vProd;
            r->VL_DESC = it.vDesc;
            r->CST_ICMS = decoded(DecodificarFscCstIcms, it.cst, "CST do ICMS do " + where);
            r->CFOP = it.cfop;
            r->VL_BC_ICMS = it.vBC;
            r->ALIQ_ICMS = it.pICMS;
            r->VL_ICMS = it.vICMS;
            r->VL_BC_ICMS_ST = it.vBCST;
            r->ALIQ_ST = it.pST;
            r->VL_ICMS_ST = it.vST + it.vFCPST;
            if (!it.cstIpi.empty())
                r->CST_IPI = decoded(DecodificarFscCstIpi, it.cstIpi, "CST do IPI do " + where);
            r->VL_BC_IPI = it.vBCIPI;
            r->ALIQ_IPI = it.pIPI;
            r->VL_IPI = it.vIPI;
            r->CST_PIS = decoded(DecodificarFscCstPis, it.cstPis, "CST do PIS do " + where);
            r->VL_BC_PIS = it.vBCPis;
            if (it.pPis > Currency())
                r->ALIQ_PIS_PERC = rateOf(it.pPis);
            r->VL_PIS = it.vPis;
            r->CST_COFINS = decoded(DecodificarFscCstCofins, it.cstCofins, "CST da COFINS do " + where);
            r->VL_BC_COFINS = it.vBCCofins;
            if (it.pCofins > Currency())
                r->ALIQ_COFINS_PERC = rateOf(it.pCofins);
            r->VL_COFINS = it.vCofins;
            if (d.exit) {
                add(pis, it.cstPis, it.pPis, it.vBCPis, it.vBCPis, it.vPis, basicPisNc, basicPisCum);
                add(cofins, it.cstCofins, it.pCofins, it.vBCCofins, it.vBCCofins, it.vCofins, basicCofinsNc, basicCofinsCum);
            }
        }
    }

    // Block M: each contribution by code and rate (M210, M610), the month's totals (M200, M600):
    // what the period owes, by regime, with no credits, withholdings or deductions taken.
    if (!pis.empty() || !cofins.empty()) {
        sped.Bloco_M.RegistroM001New()->IND_MOV = imComDados;
        // PIS (M200, M210) and COFINS (M600, M610) alike: the detail's rate is the field of its own.
        auto settle = [](auto* total, const auto& contributions, auto newDetail, auto setRate) {
            for (const auto& [k, c] : contributions) {
                auto* m = newDetail();
                m->COD_CONT = k.first;
                m->VL_REC_BRT = c.revenue;
                m->VL_BC_CONT = c.base;
                m->VL_BC_CONT_AJUS = c.base;
                setRate(*m, rateOf(Currency::fromRaw(k.second)));
                m->VL_CONT_APUR = c.value;
                m->VL_CONT_PER = c.value;
                (cumulativeCode(k.first) ? total->VL_TOT_CONT_CUM_PER : total->VL_TOT_CONT_NC_PER) += c.value;
            }
            total->VL_CONT_NC_REC = total->VL_TOT_CONT_NC_PER;
            total->VL_CONT_CUM_REC = total->VL_TOT_CONT_CUM_PER;
            total->VL_TOT_CONT_REC = total->VL_CONT_NC_REC + total->VL_CONT_CUM_REC;
        };
        settle(sped.Bloco_M.RegistroM200New(), pis, [&] { return sped.Bloco_M.RegistroM210New(); },
               [](TRegistroM210& m, double rate) { m.ALIQ_PIS = rate; });
        settle(sped.Bloco_M.RegistroM600New(), cofins, [&] { return sped.Bloco_M.RegistroM610New(); },
               [](TRegistroM610& m, double rate) { m.ALIQ_COFINS = rate; });
    }

    sped.SaveFileTXT();
    // The writer's checks never stop the file (its lines keep the data as stored): what they found
    // is kept in the server's log of these files, for whoever reviews the file.
    if (!sped.MensagensChecagem().empty()) {
        const TDateTime now = qv::nowUtc();
        try {
            const auto log = qv::dailyLogPath(server.dataDir() / "log", "SpedContribuicoes_", now);
            for (const std::string& m : sped.MensagensChecagem())
                qv::appendLogLine(log, qv::logStamp(now) + " empresa " + std::to_string(company) + " " + start + " a " + end +
                                           ": " + m);
        } catch (const std::exception&) {
            // a log that cannot be written has nowhere else to go; the file is made either way
        }
    }
    std::ifstream in(target, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    in.close();
    // The text is answered; a copy that cannot be removed stays in the company's private folder,
    // where the next file of the month takes another name.
    std::error_code ec;
    std::filesystem::remove(target, ec);
    return all.str();
}

} // namespace qv::server::taxfiles
