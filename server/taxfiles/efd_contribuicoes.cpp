#include "efd_contribuicoes.h"

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "atomic_file.h"
#include "daily_log.h"
#include "datetime.h"
#include "decimal.h"
#include "efd_lines.h"
#include "efd_sped_pis_cofins.h"
#include "text_values.h"
#include "month_source.h"
#include "opening_balances.h"
#include "text.h"

namespace qv::server::taxfiles {
namespace {


TDateTime dayOf(const std::string& iso)
{
    if (iso.size() < 10)
        return 0;
    return qv::encodeDate(std::atoi(iso.substr(0, 4).c_str()), std::atoi(iso.substr(5, 2).c_str()),
                          std::atoi(iso.substr(8, 2).c_str()));
}

int cityOf(const std::string& code) { return code.empty() ? 0 : std::atoi(qv::digitsOnly(code).c_str()); }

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

// The nature of a purchase's credit base by its CFOP: goods bought for resale (01), inputs of
// production (02), a sale returned (12), any other operation with the right to credit (13).
TFscNatBcCred creditNature(const std::string& cfop)
{
    static const std::set<std::string> resale{"102", "113", "117", "118", "121", "403", "652"};
    static const std::set<std::string> input{"101", "111", "116", "120", "122", "401", "651"};
    static const std::set<std::string> returned{"201", "202", "203", "204", "410", "411", "660", "661", "662"};
    const std::string kind = cfop.size() == 4 ? cfop.substr(1) : std::string();
    if (resale.count(kind))
        return bccAqBensRevenda;
    if (input.count(kind))
        return bccAqBensUtiComoInsumo;
    if (returned.count(kind))
        return bccDevolucaoSujeita;
    return bccOutrasOpeComDirCredito;
}

// A credit's base of one nature and situation under a credit code and rate (the detail records
// M105, M505): the base of the situation, the part of it that goes with cumulative revenue (no
// credit), and the part that takes this credit's type. A situation of one kind of revenue (50 to
// 52) has all of it in its one type; a shared one (53 to 56) its share of each type.
struct CreditDetail {
    Currency total, cumulative, part;
};
// The bases of the month's credits of one contribution: per credit code and rate, the bases of
// each nature and situation.
using CreditBases = std::map<std::pair<std::string, std::int64_t>, std::map<std::pair<TFscNatBcCred, std::string>, CreditDetail>>;

// The type of revenue a credit goes with, the first digit of its code: taxed in the home market
// (1), not taxed there (2), exports (3).
constexpr char kTaxed = '1', kUntaxed = '2', kExport = '3';

// The kinds of revenue an entry's credit situation goes with: 50 taxed in the home market, 51 not
// taxed there, 52 exports; the shared ones 53 (taxed and untaxed), 54 (taxed and exports), 55
// (untaxed and exports), 56 (all three).
std::string creditKinds(const std::string& cst)
{
    static const std::map<std::string, std::string> kinds{{"50", "1"},  {"51", "2"},  {"52", "3"},  {"53", "12"},
                                                          {"54", "13"}, {"55", "23"}, {"56", "123"}};
    auto it = kinds.find(cst);
    return it == kinds.end() ? std::string() : it->second;
}

// The credit code of a type at a rate: 01 the basic rate, 02 any other (101, 102, 201...).
std::string creditCode(char kind, Currency rate, Currency basic) { return std::string(1, kind) + (rate == basic ? "01" : "02"); }

// The month's gross revenue by the kinds the apportionment of shared credits weighs (0111): the
// non-cumulative revenue taxed in the home market, not taxed there, of exports, and the
// cumulative revenue.
struct MonthRevenue {
    Currency taxed, untaxed, exports, cumulative;
    Currency total() const { return taxed + untaxed + exports + cumulative; }
    Currency of(char kind) const { return kind == kTaxed ? taxed : kind == kUntaxed ? untaxed : exports; }
};

// An exit's kind of revenue: exports by their CFOP (7.xxx, and the sales with the specific end of
// export, x.501 and x.502); in the home market taxed for the situations that pay (01 to 03) and
// untaxed for those that do not (04 single-stage, 05 substitution, 06 zero rate, 07 exempt, 08
// without incidence, 09 suspended); any other situation (49, 99) no revenue ('\0').
char revenueKind(const std::string& cfop, const std::string& cst)
{
    if (cst.size() != 2 || cst < "01" || cst > "09")
        return '\0';
    const std::string kind = cfop.size() == 4 ? cfop.substr(1) : std::string();
    if ((!cfop.empty() && cfop[0] == '7') || kind == "501" || kind == "502")
        return kExport;
    return cst <= "03" ? kTaxed : kUntaxed;
}

// The returns of sales (x.201, x.202, x.410, x.411).
bool saleReturnCfop(const std::string& cfop)
{
    const std::string kind = cfop.size() == 4 ? cfop.substr(1) : std::string();
    return kind == "201" || kind == "202" || kind == "410" || kind == "411";
}

// The base of a sale returned, taken off the base of the contribution of its code and rate.
struct Returned {
    Currency base;
    std::string number;
    TDateTime day = 0;
};
using Returns = std::map<std::pair<TFscCodCont, std::int64_t>, std::vector<Returned>>;

// An item's PIS and COFINS in its C170: situation, base, rate (when there is a base or an
// amount) and amount.
void declareContributions(TRegistroC170& r, const Item& it, const std::string& where)
{
    r.CST_PIS = decoded(DecodificarFscCstPis, it.cstPis, "CST do PIS do " + where);
    r.VL_BC_PIS = it.vBCPis;
    if (it.pPis > Currency() || it.vBCPis > Currency() || it.vPis > Currency())
        r.ALIQ_PIS_PERC = rateOf(it.pPis);
    r.VL_PIS = it.vPis;
    r.CST_COFINS = decoded(DecodificarFscCstCofins, it.cstCofins, "CST da COFINS do " + where);
    r.VL_BC_COFINS = it.vBCCofins;
    if (it.pCofins > Currency() || it.vBCCofins > Currency() || it.vCofins > Currency())
        r.ALIQ_COFINS_PERC = rateOf(it.pCofins);
    r.VL_COFINS = it.vCofins;
}


// The credit-control rows of the month (1100, 1500): each credit of an earlier month with what
// the month uses of it, and each type of the month's own credit that leaves a balance.
using ControlRows = std::vector<std::pair<CarriedCredit, Currency>>;

// A credit shared between kinds of revenue (53 to 56), waiting for the month's revenue to be
// apportioned: its base, and the first item with it, for a refusal.
struct Shared {
    Currency base;
    std::string where;
};
using SharedBases = std::map<std::tuple<std::string, std::int64_t, TFscNatBcCred>, Shared>;   // situation, rate, nature

// One contribution's month, PIS and COFINS alike: its basic rates (non-cumulative and
// cumulative), what the sales owe by code and rate, the credits of the entries (the shared ones
// until apportioned), the sales returned, the earlier months' credits and the control rows.
struct Tax {
    Tax(Currency nc, Currency cum) : basicNc(nc), basicCum(cum) {}
    Currency basicNc, basicCum;
    std::map<std::pair<TFscCodCont, std::int64_t>, Contribution> owed;
    CreditBases credits;
    SharedBases shared;
    Returns returns;
    std::vector<CarriedCredit> carried;
    ControlRows control;
};

// What the blocks hand on to the later ones: each contribution's month, the month's gross revenue
// by kind, whether a document went into block C or F, and whether block M has data.
struct Sums {
    Tax pis{Currency::fromRaw(16500), Currency::fromRaw(6500)};         // 1,65 % and 0,65 %
    Tax cofins{Currency::fromRaw(76000), Currency::fromRaw(30000)};     // 7,6 % and 3 %
    MonthRevenue revenue;
    bool declared = false;
    bool blockM = false;
};

// What every block of the file reads: the month's documents, the company's registration and the
// regime its screen declares.
struct Month {
    MonthSource& source;
    std::string start, end;
    CompanyRecord me;
    std::vector<Document> docs;
    std::string cnpj;
    std::string period;   // mmyyyy
    // The incidence of the contributions: exclusively non-cumulative (1), exclusively cumulative
    // (2) or both (3).
    std::string incidence;
    bool cumulative = false;
    // Exclusively cumulative, the revenue goes by the criterion chosen: detailed by document (9) or
    // consolidated by competence (2, F550); by cash (1) it is the month's receipts, which the
    // documents do not say.
    std::string criterion;
    bool consolidated = false;
    // Credits of the entries: only a non-cumulative regime (1, or both: 3) takes them. A credit
    // shared between kinds of revenue (53 to 56) goes to each kind by the month's gross revenue
    // when the company apportions by it ("2", the revenue then stated in 0111); appropriated
    // directly ("1"), the parts come from cost accounting, which this server does not keep.
    bool credits = false, proportional = false;
    std::string text(const char* field) const { return qv::trim(me.text(field)); }
    std::string digits(const char* field) const { return qv::digitsOnly(me.code(field)); }
    std::string code(const char* key, const char* fallback) const { return settingCode(source, key, fallback); }
};

Month monthOf(MonthSource& source, const std::string& start, const std::string& end)
{
    Month m{source, start, end, source.ownCompany(), {}, {}, {}, {}, false, {}, false, false, false};
    // A Simples Nacional company files none (IN RFB 1.252/2012, art. 5).
    if (qv::toLowerAscii(m.me.text("regime")).find("simples") != std::string::npos)
        throw Refusal("Empresa do Simples Nacional é dispensada da EFD-Contribuições (IN RFB 1.252/2012, art. 5º): as "
                      "contribuições vão no PGDAS-D. Se a empresa saiu do Simples, corrija o regime no cadastro da empresa "
                      "antes de gerar o arquivo.");
    m.docs = source.documents(start, end);
    m.cnpj = m.digits("cnpjCpf");
    m.period = start.substr(5, 2) + start.substr(0, 4);
    m.incidence = m.code("SPED_COD_INC_TRIB", "1");
    m.cumulative = m.incidence == "2";
    m.criterion = m.cumulative ? m.code("SPED_IND_REG_CUM", "9") : std::string();
    m.consolidated = m.criterion == "2";
    m.credits = m.incidence == "1" || m.incidence == "3";
    m.proportional = m.code("SPED_IND_APRO_CRED", "1") == "2";
    return m;
}

// A field the guide makes required in a record of the company (0000, 0140: typed in Minha Empresa)
// or of its accountant (0100: on this file's screen) left empty stops the file, naming the record,
// the field and where to fill it, as the SPED Fiscal does. The CNPJ of block C's C010 is 0000's.
struct RequiredField {
    const char* name;
    const char* what;
    bool empty;
};
void requireFields(const std::string& record, std::initializer_list<RequiredField> fields, const std::string& fill)
{
    for (const RequiredField& f : fields)
        if (f.empty)
            refuseEmptyField(record, "do Sped Contribuições", f.name, f.what, fill);
}

void checkCompanyRecords(const TRegistro0000& r, const TRegistro0100& accountant, const TRegistro0140& establishment)
{
    requireFields("O registro 0000 (a empresa)",
                  {{"NOME", "Nome empresarial da pessoa jurídica", r.NOME.empty()},
                   {"CNPJ", "Número de inscrição do estabelecimento matriz da pessoa jurídica no CNPJ", r.CNPJ.empty()},
                   {"UF", "Sigla da Unidade da Federação da pessoa jurídica", r.UF.empty()},
                   {"COD_MUN", "Código do município do domicílio fiscal da pessoa jurídica", r.COD_MUN == 0}},
                  kFillCompany);
    requireFields("O registro 0100 (o contabilista)",
                  {{"NOME", "Nome do contabilista", accountant.NOME.empty()},
                   {"CPF", "Número de inscrição do contabilista no CPF", accountant.CPF.empty()},
                   {"CRC", "Número de inscrição do contabilista no Conselho Regional de Contabilidade", accountant.CRC.empty()}},
                  fillAccountant("Sped Contribuições"));
    requireFields("O registro 0140 (o estabelecimento)",
                  {{"NOME", "Nome empresarial do estabelecimento", establishment.NOME.empty()},
                   {"CNPJ", "Número de inscrição do estabelecimento no CNPJ", establishment.CNPJ.empty()},
                   {"UF", "Sigla da unidade da federação do estabelecimento", establishment.UF.empty()},
                   {"COD_MUN", "Código do município do domicílio fiscal do estabelecimento", establishment.COD_MUN == 0}},
                  kFillCompany);
}

// The company's records of block 0: the file's opening (0000) and the block's, its accountant
// (0100), its regime (0110) and its establishment (0140).
void companyRecords(TFscSPEDPisCofins& sped, const Month& m)
{
    auto text = [&](const char* field) { return m.text(field); };
    auto digits = [&](const char* field) { return m.digits(field); };
    auto code = [&](const char* key, const char* fallback) { return m.code(key, fallback); };
    TRegistro0000* r0000 = sped.Bloco_0.Registro0000New();
    // The layout of the file: 006, in force since 2020.
    r0000->COD_VER = DecodificarFscVersaoLeiauteSPEDContribuicoes("006");
    r0000->TIPO_ESCRIT = decoded(DecodificarFscTipoEscrit, code("SPED_COD_FIN", "0"), "\"Finalidade do Arquivo\"");
    // A special situation only when the screen names one ("5 - Nenhum" is none).
    const std::string special = code("SPED_IND_SIT_ESP", "5");
    r0000->IND_SIT_ESP = special == "5" ? indNenhum : decoded(DecodificarFscIndSitEsp, special, "\"Situação Especial\"");
    r0000->NUM_REC_ANTERIOR = qv::trim(m.source.setting("SPED_NUM_REC_ANTERIOR"));
    r0000->NOME = text("razaoSocial");
    r0000->CNPJ = m.cnpj;
    r0000->UF = qv::toUpperAscii(text("uf"));
    r0000->COD_MUN = cityOf(digits("cod_Munic"));
    r0000->IND_NAT_PJ = decoded(DecodificarFscIndNatPJ, code("SPED_IND_NAT_PJ", "00"), "\"Natureza da Pessoa Jurídica\"");
    r0000->IND_ATIV = decoded(DecodificarFscIndAtiv, contributionsActivity(m.source), "\"Tipo Atividade\"");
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
    regime->COD_INC_TRIB = decoded(DecodificarFscCodIncTrib, m.incidence, "\"Incidência Tributária\"");
    regime->IND_APRO_CRED = decoded(DecodificarFscIndAproCred, code("SPED_IND_APRO_CRED", "1"), "\"Apropriação de Crédito\"");
    regime->COD_TIPO_CONT = decoded(DecodificarFscCodTipoCont, code("SPED_COD_TIPO_CONT", "1"), "\"Tipo de Contribuição\"");
    if (m.criterion == "1")
        throw Refusal("O regime de caixa (\"Critério de escrituração e apuração\" 1) declara os recebimentos do mês, que "
                      "este servidor não tem: escolha o regime de competência (2 ou 9) e gere de novo.");
    if (m.cumulative)
        regime->IND_REG_CUM = decoded(DecodificarFscIndRegCum, m.criterion, "\"Critério de escrituração e apuração\"");
    TRegistro0140* establishment = sped.Bloco_0.Registro0140New();
    establishment->COD_EST = code("SPED_COD_EST", "1");
    establishment->NOME = text("razaoSocial");
    establishment->CNPJ = m.cnpj;
    establishment->UF = qv::toUpperAscii(text("uf"));
    establishment->IE = digits("inscEstadual");
    establishment->COD_MUN = cityOf(digits("cod_Munic"));
    establishment->IM = text("inscMunicipal");
    checkCompanyRecords(*r0000, *accountant, *establishment);
}

// The participants (0150), units (0190) and items (0200) of the month's documents, but for those
// voided and the NFC-e.
void participantsAndItems(TFscSPEDPisCofins& sped, const Month& m)
{
    std::map<std::int64_t, const Party*> parties;
    std::map<std::string, const Item*> items;
    std::set<std::string> units;
    for (const Document& d : m.docs) {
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
}

// A sale's contribution, by its code and rate; a situation that pays none (03 to 99) owes nothing.
void owe(Tax& t, const std::string& incidence, const std::string& cst, Currency rate, Currency base, Currency value)
{
    if (!taxedSituation(cst))
        return;
    Contribution& c = t.owed[{contributionCode(rate, t.basicNc, t.basicCum, incidence), rate.raw()}];
    c.revenue += base;
    c.base += base;
    c.value += value;
}

// A sale item's PIS and COFINS.
void oweBoth(Sums& sums, const Month& m, const Item& it)
{
    owe(sums.pis, m.incidence, it.cstPis, it.pPis, it.vBCPis, it.vPis);
    owe(sums.cofins, m.incidence, it.cstCofins, it.pCofins, it.vBCCofins, it.vCofins);
}

// An entry's credit base of one contribution: in its one type of revenue (50 to 52), or kept
// aside to be apportioned (53 to 56).
void book(Tax& t, const Month& m, const std::string& cst, Currency rate, Currency base, TFscNatBcCred nature,
          const std::string& where)
{
    const std::string kinds = creditKinds(cst);
    if (kinds.empty() || base <= Currency())
        return;
    if (kinds.size() == 1) {
        CreditDetail& d = t.credits[{creditCode(kinds[0], rate, t.basicNc), rate.raw()}][{nature, cst}];
        d.total += base;
        d.part += base;
        return;
    }
    if (!m.proportional)
        throw Refusal("O " + where + " tem o CST " + cst +
                      " (crédito comum a receitas de tipos diferentes), que pede o rateio do crédito entre as receitas "
                      "do mês: pela apropriação direta a parte de cada receita vem da contabilidade de custos, que este "
                      "servidor não tem. Escolha \"2 - Método de Rateio Proporcional (Receita Bruta)\" em \"Método de "
                      "apropriação de créditos\" na tela da EFD-Contribuições e gere de novo, ou informe no item o CST "
                      "50, 51 ou 52 conforme a receita a que o crédito se vincula.");
    Shared& s = t.shared[{cst, rate.raw(), nature}];
    if (s.where.empty())
        s.where = where;
    s.base += base;
}

// An entry item's PIS and COFINS credits, when the regime takes credits.
void credit(Sums& sums, const Month& m, const Item& it, const std::string& where)
{
    if (!m.credits)
        return;
    const TFscNatBcCred nature = creditNature(it.cfop);
    book(sums.pis, m, it.cstPis, it.pPis, it.vBCPis, nature, where);
    book(sums.cofins, m, it.cstCofins, it.pCofins, it.vBCCofins, nature, where);
}

// The month's gross revenue by kind (0111): each sale item's amount (products, freight,
// insurance and other expenses less the discount; not the ST or IPI it charges) by its
// situation and CFOP; a return of a purchase is no revenue.
MonthRevenue grossRevenue(const Month& m, const Sums& sums)
{
    MonthRevenue revenue;
    for (const Document& d : m.docs) {
        if (d.cancelled || !d.exit)
            continue;
        for (const Item& it : d.items) {
            const char kind = saleReturnCfop(it.cfop) ? '\0' : revenueKind(it.cfop, it.cstPis);
            const Currency amount = it.vProd + it.vFrete + it.vSeg + it.vOutro - it.vDesc;
            if (kind == kTaxed && cumulativeCode(contributionCode(it.pPis, sums.pis.basicNc, sums.pis.basicCum, m.incidence)))
                revenue.cumulative += amount;
            else if (kind == kTaxed)
                revenue.taxed += amount;
            else if (kind == kUntaxed)
                revenue.untaxed += amount;
            else if (kind == kExport)
                revenue.exports += amount;
        }
    }
    return revenue;
}

// Block F, in a cumulative regime consolidated by competence: the month's sales by situation and
// rate of each contribution, model and CFOP (F550); the documents themselves stay out of the file.
void blockF(TFscSPEDPisCofins& sped, const Month& m, Sums& sums)
{
    if (!m.consolidated)
        return;
    struct Revenue {
        Currency revenue, basePis, pis, baseCofins, cofins;
    };
    std::map<std::tuple<std::string, std::int64_t, std::string, std::int64_t, int, std::string>, Revenue> revenues;
    for (const Document& d : m.docs) {
        if (d.cancelled || !d.exit)
            continue;
        for (const Item& it : d.items) {
            Revenue& r = revenues[{it.cstPis, it.pPis.raw(), it.cstCofins, it.pCofins.raw(), d.model, it.cfop}];
            r.revenue += it.vBCPis;
            r.basePis += it.vBCPis;
            r.pis += it.vPis;
            r.baseCofins += it.vBCCofins;
            r.cofins += it.vCofins;
            oweBoth(sums, m, it);
        }
    }
    if (!revenues.empty()) {
        sums.declared = true;
        sped.Bloco_F.RegistroF001New()->IND_MOV = imComDados;
        sped.Bloco_F.RegistroF010New()->CNPJ = m.cnpj;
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

// A document's record (C100): a voided one by its number alone, any other with its amounts.
void documentRecord(TFscSPEDPisCofins& sped, const Document& d)
{
    TRegistroC100* c = sped.Bloco_C.RegistroC100New();
    c->IND_OPER = d.exit ? tpSaidaPrestacao : tpEntradaAquisicao;
    c->IND_EMIT = d.ownIssue ? edEmissaoPropria : edTerceiros;
    c->COD_MOD = std::to_string(d.model);
    c->SER = d.series;
    c->NUM_DOC = std::to_string(d.number);
    c->CHV_NFE = d.key;
    if (d.cancelled) {
        c->COD_SIT = sdfCancelado;
        return;
    }
    c->COD_SIT = d.complement ? sdfComplementar : sdfRegular;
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
}

// The NFC-e by its analytic records (C175): one per CFOP, situations and rates of its items,
// their amounts summed.
void nfceAnalytic(TFscSPEDPisCofins& sped, const Month& m, Sums& sums, const Document& d, const std::string& where)
{
    std::map<std::tuple<std::string, std::string, std::int64_t, std::string, std::int64_t>, Item> groups;
    for (const Item& it : d.items) {
        Item& g = groups[{it.cfop, it.cstPis, it.pPis.raw(), it.cstCofins, it.pCofins.raw()}];
        if (g.cfop.empty()) {
            g = it;
            continue;
        }
        g.vProd += it.vProd;
        g.vDesc += it.vDesc;
        g.vFrete += it.vFrete;
        g.vSeg += it.vSeg;
        g.vOutro += it.vOutro;
        g.vST += it.vST;
        g.vFCPST += it.vFCPST;
        g.vIPI += it.vIPI;
        g.vBCPis += it.vBCPis;
        g.vPis += it.vPis;
        g.vBCCofins += it.vBCCofins;
        g.vCofins += it.vCofins;
    }
    for (const auto& [k, it] : groups) {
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
        if (d.exit)
            oweBoth(sums, m, it);
    }
}

// A sale returned, declared with the situation of the sale it undoes: in the cumulative regime
// an entry without credit (98) whose base comes off the taxed sales' (M215); in the
// non-cumulative one the credit of a sale returned (50, nature 12).
void returnedSale(TRegistroC170& r, const Month& m, Sums& sums, const Document& d, const Item& it, const std::string& where)
{
    Item entry = it;
    if (!m.cumulative) {
        entry.cstPis = entry.cstCofins = "50";
        credit(sums, m, entry, where);
    } else {
        for (auto [cst, rate, base, tax] : {std::tuple{&entry.cstPis, entry.pPis, entry.vBCPis, &sums.pis},
                                            std::tuple{&entry.cstCofins, entry.pCofins, entry.vBCCofins, &sums.cofins}}) {
            if (!taxedSituation(*cst))
                continue;
            tax->returns[{contributionCode(rate, tax->basicNc, tax->basicCum, m.incidence), rate.raw()}].push_back(
                {base, std::to_string(d.number), dayOf(d.issued)});
            *cst = "98";
        }
        entry.vBCPis = entry.vPis = entry.pPis = entry.vBCCofins = entry.vCofins = entry.pCofins = Currency();
    }
    declareContributions(r, entry, where);
}

// A document's item (C170): what a sale owes, what an entry credits.
void itemRecord(TFscSPEDPisCofins& sped, const Month& m, Sums& sums, const Document& d, const Item& it, const std::string& where)
{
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
    // A document without IPI says no situation of it (the field's default is an entry's 00).
    r->CST_IPI = it.cstIpi.empty() ? stipiVazio : decoded(DecodificarFscCstIpi, it.cstIpi, "CST do IPI do " + where);
    r->VL_BC_IPI = it.vBCIPI;
    r->ALIQ_IPI = it.pIPI;
    r->VL_IPI = it.vIPI;
    if (!d.exit && saleReturnCfop(it.cfop) && (taxedSituation(it.cstPis) || taxedSituation(it.cstCofins))) {
        returnedSale(*r, m, sums, d, it, where);
        return;
    }
    declareContributions(*r, it, where);
    if (d.exit)
        oweBoth(sums, m, it);
    else
        credit(sums, m, it, where);
}

// Block C, the month's documents one by one (but when consolidated in block F), and the
// contributions and credits they give.
void blockC(TFscSPEDPisCofins& sped, const Month& m, Sums& sums)
{
    if (m.docs.empty() || m.consolidated)
        return;
    sped.Bloco_C.RegistroC001New()->IND_MOV = imComDados;
    TRegistroC010* c010 = sped.Bloco_C.RegistroC010New();
    c010->CNPJ = m.cnpj;
    c010->IND_ESCRI = IndEscriIndividualizado;
    for (const Document& d : m.docs) {
        documentRecord(sped, d);
        if (d.cancelled)
            continue;
        const std::string where = "item da nota " + std::to_string(d.number);
        if (d.model == 65) {
            nfceAnalytic(sped, m, sums, d, where);
            continue;
        }
        for (const Item& it : d.items)
            itemRecord(sped, m, sums, d, it, where);
    }
}

// The parts of a shared base by its weights: each the base times its weight over the whole, to
// the cent, half away from zero; the last part takes what is left, so the parts add up to the base.
std::vector<Currency> partsOf(Currency base, const std::vector<std::pair<char, Currency>>& weights)
{
    Currency whole, given;
    for (const auto& w : weights)
        whole += w.second;
    std::vector<Currency> parts;
    for (std::size_t i = 0; i + 1 < weights.size(); ++i) {
        parts.push_back(shareCents(base, weights[i].second, whole));
        given += parts.back();
    }
    parts.push_back(base - given);
    // A base of a few cents can leave the rounded parts above it: the cents come back from the
    // parts before, the latest first.
    for (std::size_t i = parts.size() - 1; parts.back() < Currency() && i-- > 0;) {
        const Currency back = std::min(parts[i], -parts.back());
        parts[i] -= back;
        parts.back() += back;
    }
    return parts;
}

// One contribution's shared credits, each base going to the kinds of revenue its situation names
// by their revenue and the cumulative revenue's (a part that takes no credit).
void apportion(Tax& t, const MonthRevenue& revenue)
{
    for (const auto& [k, s] : t.shared) {
        const auto& [cst, rateRaw, nature] = k;
        const Currency rate = Currency::fromRaw(rateRaw);
        std::vector<std::pair<char, Currency>> weights;   // the cumulative revenue first ('\0')
        if (revenue.cumulative > Currency())
            weights.emplace_back('\0', revenue.cumulative);
        for (char kind : creditKinds(cst))
            if (revenue.of(kind) > Currency())
                weights.emplace_back(kind, revenue.of(kind));
        if (weights.empty())
            throw Refusal("O " + s.where + " tem o CST " + cst +
                          " (crédito comum a receitas de tipos diferentes), mas o mês não teve receita dos tipos a "
                          "que ele se vincula para o rateio proporcional: informe no item o CST 50, 51 ou 52 conforme "
                          "a receita a que o crédito se vincula e gere de novo.");
        const std::vector<Currency> parts = partsOf(s.base, weights);
        const Currency cumulativePart = weights.front().first == '\0' ? parts.front() : Currency();
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (weights[i].first == '\0' || parts[i] <= Currency())
                continue;
            CreditDetail& d = t.credits[{creditCode(weights[i].first, rate, t.basicNc), rateRaw}][{nature, cst}];
            d.total += s.base;
            d.cumulative += cumulativePart;
            d.part += parts[i];
        }
    }
}

// The apportionment of the shared credits (situations 53 to 56) by the month's gross revenue,
// stated in 0111.
void apportionment(TFscSPEDPisCofins& sped, const Month& m, Sums& sums)
{
    if (!m.credits || !m.proportional)
        return;
    const MonthRevenue& revenue = sums.revenue;
    TRegistro0111* r = sped.Bloco_0.Registro0111New();
    r->REC_BRU_NCUM_TRIB_MI = revenue.taxed;
    r->REC_BRU_NCUM_NT_MI = revenue.untaxed;
    r->REC_BRU_NCUM_EXP = revenue.exports;
    r->REC_BRU_CUM = revenue.cumulative;
    r->REC_BRU_TOTAL = revenue.total();
    apportion(sums.pis, revenue);
    apportion(sums.cofins, revenue);
}

// Credits of earlier months that the previous month's file left to use (its 1100 and 1500 rows
// with a balance), oldest month first, then by type; a cumulative regime takes none.
void carriedCredits(const Month& m, Sums& sums)
{
    if (!m.credits)
        return;
    const CarriedCredits before = openingCredits(m.source, m.start);
    auto order = [](std::vector<CarriedCredit> v) {
        auto key = [](const CarriedCredit& c) { return std::tuple(c.period.substr(2), c.period.substr(0, 2), c.code, c.origin, c.predecessor); };
        std::stable_sort(v.begin(), v.end(), [&](const CarriedCredit& a, const CarriedCredit& b) { return key(a) < key(b); });
        return v;
    };
    sums.pis.carried = order(before.pis);
    sums.cofins.carried = order(before.cofins);
}

// What the month takes of the earlier months' credits against a debit, each with its control row.
Currency useCarried(Tax& t, Currency debit)
{
    Currency used;
    for (const CarriedCredit& c : t.carried) {
        const Currency take = std::max(Currency(), std::min(c.available, debit - used));
        t.control.emplace_back(c, take);
        used += take;
    }
    return used;
}

// The records of block M of each contribution: PIS (M100, M105, M200, M205, M210, M215) and
// COFINS (M500, M505, M600, M605, M610, M615) have the same shape, each with fields of its own.
struct PisRecords {
    static constexpr const char* nonCumulativeRevenue = "691201";
    static constexpr const char* cumulativeRevenue = "810902";
    static TRegistroM100* newCredit(TBloco_M& b) { return b.RegistroM100New(); }
    static TRegistroM105* newCreditBase(TBloco_M& b) { return b.RegistroM105New(); }
    static TRegistroM205* newDebit(TBloco_M& b) { return b.RegistroM205New(); }
    static TRegistroM210* newDetail(TBloco_M& b) { return b.RegistroM210New(); }
    static TRegistroM215* newReduction(TBloco_M& b) { return b.RegistroM215New(); }
    static void setRate(TRegistroM210& m, double rate) { m.ALIQ_PIS = rate; }
    static Currency& reduced(TRegistroM210& m) { return m.VL_AJUS_REDUC_BC_PIS; }
    static void setBase(TRegistroM100& m, Currency base, double rate)
    {
        m.VL_BC_PIS = base;
        m.ALIQ_PIS = rate;
    }
    static void setCreditBase(TRegistroM105& r, TFscNatBcCred nature, const std::string& cst, const CreditDetail& d)
    {
        r.NAT_BC_CRED = nature;
        r.CST_PIS = decoded(DecodificarFscCstPis, cst, "CST do PIS das entradas");
        r.VL_BC_PIS_TOT = d.total;
        if (d.cumulative > Currency())
            r.VL_BC_PIS_CUM = d.cumulative;
        r.VL_BC_PIS_NC = d.total - d.cumulative;
        r.VL_BC_PIS = d.part;
    }
};

struct CofinsRecords {
    static constexpr const char* nonCumulativeRevenue = "585601";
    static constexpr const char* cumulativeRevenue = "217201";
    static TRegistroM500* newCredit(TBloco_M& b) { return b.RegistroM500New(); }
    static TRegistroM505* newCreditBase(TBloco_M& b) { return b.RegistroM505New(); }
    static TRegistroM605* newDebit(TBloco_M& b) { return b.RegistroM605New(); }
    static TRegistroM610* newDetail(TBloco_M& b) { return b.RegistroM610New(); }
    static TRegistroM615* newReduction(TBloco_M& b) { return b.RegistroM615New(); }
    static void setRate(TRegistroM610& m, double rate) { m.ALIQ_COFINS = rate; }
    static Currency& reduced(TRegistroM610& m) { return m.VL_AJUS_REDUC_BC_COFINS; }
    static void setBase(TRegistroM500& m, Currency base, double rate)
    {
        m.VL_BC_COFINS = base;
        m.ALIQ_COFINS = rate;
    }
    static void setCreditBase(TRegistroM505& r, TFscNatBcCred nature, const std::string& cst, const CreditDetail& d)
    {
        r.NAT_BC_CRED = nature;
        r.CST_COFINS = decoded(DecodificarFscCstCofins, cst, "CST da COFINS das entradas");
        r.VL_BC_COFINS_TOT = d.total;
        if (d.cumulative > Currency())
            r.VL_BC_COFINS_CUM = d.cumulative;
        r.VL_BC_COFINS_NC = d.total - d.cumulative;
        r.VL_BC_COFINS = d.part;
    }
};

// The credits of one contribution (M100, M500), each with its bases by nature and situation
// (M105, M505), taken against what is left of its non-cumulative debit in code order: the amount
// they take. A type whose credit is not taken whole gets its control row.
template <class R>
Currency takeCredits(TBloco_M& block, Tax& t, Currency debit, const std::string& period)
{
    Currency taken;
    std::map<int, std::pair<Currency, Currency>> byType;   // available, used
    for (const auto& [k, details] : t.credits) {
        auto* m = R::newCredit(block);
        m->COD_CRED = k.first;
        m->IND_CRED_ORI = icoOperProprias;
        Currency base;
        for (const auto& [nk, d] : details)
            base += d.part;
        const Currency rate = Currency::fromRaw(k.second);
        R::setBase(*m, base, rateOf(rate));
        m->VL_CRED = percentOf(base, rate);
        m->VL_CRED_DISP = m->VL_CRED;
        const Currency used = std::max(Currency(), std::min(m->VL_CRED_DISP, debit - taken));
        m->IND_DESC_CRED = used == m->VL_CRED_DISP ? idcTotal : idcParcial;
        m->VL_CRED_DESC = used;
        m->SLD_CRED = m->VL_CRED_DISP - used;
        taken += used;
        auto& type = byType[std::atoi(k.first.c_str())];
        type.first += m->VL_CRED_DISP;
        type.second += used;
        for (const auto& [nk, d] : details)
            R::setCreditBase(*R::newCreditBase(block), nk.first, nk.second, d);
    }
    for (const auto& [type, amounts] : byType) {
        if (amounts.first == amounts.second)
            continue;
        CarriedCredit own;
        own.period = period;
        own.code = type;
        own.worked = own.available = amounts.first;
        t.control.emplace_back(own, amounts.second);
    }
    return taken;
}

// Each contribution by code and rate (M210, M610), what it owes being its base times its rate. A
// sale returned in the month comes off its contribution's base (M215, M615: a reduction of
// returns, 02, by document), never below nothing. Adds what it owes to the total's field of its
// regime.
template <class R, class Total>
void contributions(TBloco_M& block, Total& total, const Tax& t, const Month& m)
{
    for (const auto& [k, c] : t.owed) {
        auto* detail = R::newDetail(block);
        const Currency rate = Currency::fromRaw(k.second);
        detail->COD_CONT = k.first;
        detail->VL_REC_BRT = c.revenue;
        detail->VL_BC_CONT = c.base;
        if (auto r = t.returns.find(k); r != t.returns.end())
            for (const Returned& back : r->second) {
                const Currency off = std::min(back.base, c.base - R::reduced(*detail));
                if (off <= Currency())
                    continue;
                R::reduced(*detail) += off;
                auto* adj = R::newReduction(block);
                adj->IND_AJ_BC = indAjReducao;
                adj->VL_AJ_BC = off;
                adj->COD_AJ_BC = tcaDevolucoesVendas;
                adj->NUM_DOC = back.number;
                adj->DESCR_AJ_BC = "Devolução de venda";
                adj->DT_REF = back.day;
                adj->CNPJ = m.cnpj;
            }
        detail->VL_BC_CONT_AJUS = c.base - R::reduced(*detail);
        R::setRate(*detail, rateOf(rate));
        detail->VL_CONT_APUR = percentOf(detail->VL_BC_CONT_AJUS, rate);
        detail->VL_CONT_PER = detail->VL_CONT_APUR;
        (cumulativeCode(k.first) ? total.VL_TOT_CONT_CUM_PER : total.VL_TOT_CONT_NC_PER) += detail->VL_CONT_PER;
    }
}

// One contribution's month (M200, M600): the non-cumulative contribution less the credits of
// earlier months it takes and then the month's own, what is left of these kept in each credit's
// balance; each amount to collect by its revenue code (M205, M605). No withholdings or deductions.
template <class R, class Total>
void settle(TBloco_M& block, Total& total, Tax& t, const Month& m)
{
    contributions<R>(block, total, t, m);
    total.VL_TOT_CRED_DESC_ANT = useCarried(t, total.VL_TOT_CONT_NC_PER);
    total.VL_TOT_CRED_DESC = takeCredits<R>(block, t, total.VL_TOT_CONT_NC_PER - total.VL_TOT_CRED_DESC_ANT, m.period);
    total.VL_TOT_CONT_NC_DEV = total.VL_TOT_CONT_NC_PER - total.VL_TOT_CRED_DESC - total.VL_TOT_CRED_DESC_ANT;
    total.VL_CONT_NC_REC = total.VL_TOT_CONT_NC_DEV - total.VL_RET_NC - total.VL_OUT_DED_NC;
    total.VL_CONT_CUM_REC = total.VL_TOT_CONT_CUM_PER - total.VL_RET_CUM - total.VL_OUT_DED_CUM;
    total.VL_TOT_CONT_REC = total.VL_CONT_NC_REC + total.VL_CONT_CUM_REC;
    // Field 08 (non-cumulative) and field 12 (cumulative) of the total, each by the revenue code
    // of its collection guide.
    if (total.VL_CONT_NC_REC > Currency()) {
        auto* r = R::newDebit(block);
        r->NUM_CAMPO = "08";
        r->COD_REC = R::nonCumulativeRevenue;
        r->VL_DEBITO = total.VL_CONT_NC_REC;
    }
    if (total.VL_CONT_CUM_REC > Currency()) {
        auto* r = R::newDebit(block);
        r->NUM_CAMPO = "12";
        r->COD_REC = R::cumulativeRevenue;
        r->VL_DEBITO = total.VL_CONT_CUM_REC;
    }
}

// Block M: the settlement of PIS and then COFINS, when the month has a contribution or a credit.
void blockM(TFscSPEDPisCofins& sped, const Month& m, Sums& sums)
{
    sums.blockM = !sums.pis.owed.empty() || !sums.cofins.owed.empty() || !sums.pis.credits.empty() ||
                  !sums.cofins.credits.empty();
    if (!sums.blockM) {
        // Nothing to take them against: the earlier months' credits go on whole.
        useCarried(sums.pis, Currency());
        useCarried(sums.cofins, Currency());
        return;
    }
    sped.Bloco_M.RegistroM001New()->IND_MOV = imComDados;
    TRegistroM200* m200 = sped.Bloco_M.RegistroM200New();
    TRegistroM600* m600 = sped.Bloco_M.RegistroM600New();
    settle<PisRecords>(sped.Bloco_M, *m200, sums.pis, m);
    settle<CofinsRecords>(sped.Bloco_M, *m600, sums.cofins, m);
}

// A credit-control row (1100, 1500).
template <class R>
void controlRow(R& r, const CarriedCredit& c, Currency used)
{
    r.PER_APU_CRED = std::atoi(c.period.c_str());
    r.ORIG_CRED = c.origin;
    r.CNPJ_SUC = c.predecessor;
    r.COD_CRED = c.code;
    r.VL_CRED_APU = c.worked;
    r.VL_CRED_EXT_APU = c.late;
    r.VL_TOT_CRED_APU = c.worked + c.late;
    r.VL_CRED_DESC_PA_ANT = c.discounted;
    r.VL_CRED_PER_PA_ANT = c.refunded;
    r.VL_CRED_DCOMP_PA_ANT = c.compensated;
    r.SD_CRED_DISP_EFD = c.available;
    r.VL_CRED_DESC_EFD = used;
    r.SLD_CRED_FIM = c.available - used;
}

// Block 1: the credit-control rows (1100 PIS, 1500 COFINS), the earlier months' first. Each
// states what was worked out (06 to 08), what earlier months used (09 to 11), what is available
// now (12 = 08 - 09 - 10 - 11), what the month discounts (13) and the balance left to later
// months (18 = 12 - 13).
void block1(TFscSPEDPisCofins& sped, const Sums& sums)
{
    if (sums.pis.control.empty() && sums.cofins.control.empty())
        return;
    sped.Bloco_1.Registro1001New()->IND_MOV = imComDados;
    for (const auto& [c, used] : sums.pis.control)
        controlRow(*sped.Bloco_1.Registro1100New(), c, used);
    for (const auto& [c, used] : sums.cofins.control)
        controlRow(*sped.Bloco_1.Registro1500New(), c, used);
}

// A month without data in any block (no document, no credit to carry) says so in block 0: 0120
// with the month and the reason of the dispensation (04, a company in general that had no
// operation giving revenue, taxed or not, or credit).
void dispensation(TFscSPEDPisCofins& sped, const Month& m, const Sums& sums)
{
    if (sums.declared || sums.blockM || !sums.pis.control.empty() || !sums.cofins.control.empty())
        return;
    TRegistro0120* r = sped.Bloco_0.Registro0120New();
    r->MES_DISPENSA = m.period;
    r->INF_COMP = "04";
}

// Writes the file and answers its text. The writer's checks never stop the file (its lines keep
// the data as stored): what they found is kept in the server's log of these files, for whoever
// reviews the file.
std::string written(TFscSPEDPisCofins& sped, const Month& m, const std::filesystem::path& target)
{
    sped.SaveFileTXT();
    if (!sped.MensagensChecagem().empty()) {
        const TDateTime now = qv::nowUtc();
        try {
            const auto log = qv::dailyLogPath(m.source.logFolder(), "SpedContribuicoes_", now);
            for (const std::string& message : sped.MensagensChecagem())
                qv::appendLogLine(log, qv::logStamp(now) + " empresa " + std::to_string(m.source.company()) + " " + m.start + " a " +
                                           m.end + ": " + message);
        } catch (const std::exception&) {
            // a log that cannot be written has nowhere else to go; the file is made either way
        }
    }
    std::string all = qv::readWholeFile(target);
    // The text is answered; a copy that cannot be removed stays in the company's private folder,
    // where the next file of the month takes another name.
    std::error_code ec;
    std::filesystem::remove(target, ec);
    return all;
}

} // namespace

std::string efdContribuicoes(MonthSource& source, const std::string& start, const std::string& end,
                             const std::filesystem::path& scratch)
{
    const Month m = monthOf(source, start, end);
    TFscSPEDPisCofins sped;
    static std::atomic<std::int64_t> made{0};
    const std::filesystem::path target = scratch / ("contribuicoes_" + std::to_string(source.company()) + "_" + std::to_string(++made) + ".txt");
    sped.SetArquivo(target.string());
    sped.SetDT_INI(dayOf(start));
    sped.SetDT_FIN(dayOf(end));
    companyRecords(sped, m);
    participantsAndItems(sped, m);
    Sums sums;
    sums.revenue = grossRevenue(m, sums);
    sums.declared = !m.docs.empty() && !m.consolidated;   // a document in block C or F
    blockF(sped, m, sums);
    blockC(sped, m, sums);
    apportionment(sped, m, sums);
    carriedCredits(m, sums);
    blockM(sped, m, sums);
    block1(sped, sums);
    dispensation(sped, m, sums);
    return written(sped, m, target);
}

} // namespace qv::server::taxfiles
