#include "efd_icms_ipi.h"

#include <algorithm>
#include <map>
#include <set>

#include "datetime.h"
#include "decimal.h"
#include "efd_balances.h"
#include "efd_icms_ipi_gerado.h"
#include "efd_lines.h"
#include "efd_txt.h"
#include "text_values.h"
#include "month_source.h"
#include "number_format.h"
#include "opening_balances.h"
#include "text.h"

namespace qv::server::taxfiles {
namespace {


// The records of the file, as the layout gives them.
using R0000 = efd_icms::TRegistro0000;
using R0002 = efd_icms::TRegistro0002;
using R0005 = efd_icms::TRegistro0005;
using R0100 = efd_icms::TRegistro0100;
using R0150 = efd_icms::TRegistro0150;
using R0190 = efd_icms::TRegistro0190;
using R0200 = efd_icms::TRegistro0200;
using RC100 = efd_icms::TRegistroC100;
using RC101 = efd_icms::TRegistroC101;
using RC170 = efd_icms::TRegistroC170;
using RC190 = efd_icms::TRegistroC190;
using RE100 = efd_icms::TRegistroE100;
using RE110 = efd_icms::TRegistroE110;
using RE116 = efd_icms::TRegistroE116;
using RE200 = efd_icms::TRegistroE200;
using RE210 = efd_icms::TRegistroE210;
using RE250 = efd_icms::TRegistroE250;
using RE300 = efd_icms::TRegistroE300;
using RE310 = efd_icms::TRegistroE310;
using RE316 = efd_icms::TRegistroE316;
using RE500 = efd_icms::TRegistroE500;
using RE510 = efd_icms::TRegistroE510;
using RE520 = efd_icms::TRegistroE520;
using RH005 = efd_icms::TRegistroH005;
using RH010 = efd_icms::TRegistroH010;
using R1010 = efd_icms::TRegistro1010;

bool isExitCfop(const std::string& cfop) { return !cfop.empty() && (cfop[0] == '5' || cfop[0] == '6' || cfop[0] == '7'); }
bool isEntryCfop(const std::string& cfop) { return !cfop.empty() && (cfop[0] == '1' || cfop[0] == '2' || cfop[0] == '3'); }
// The returns of sales made with ST (x.410, x.411, and x.660 to x.662 of fuels).
bool isStReturnCfop(const std::string& cfop)
{
    const std::string kind = cfop.size() == 4 ? cfop.substr(1) : std::string();
    return kind == "410" || kind == "411" || kind == "660" || kind == "661" || kind == "662";
}

// The obligation records (E116, E250, E316) share their fields.
template <class R>
R obligation(const std::string& code, Currency value, const std::string& due, const std::string& revenue, const std::string& month)
{
    R r;
    r.COD_OR = code;
    r.VL_OR = value;
    r.DT_VCTO = due;
    r.COD_REC = revenue;
    r.MES_REF = month;
    return r;
}

// The type of an item (0200) by what its entry bought it for: use and consumption (x.556, x.407)
// 07, fixed assets (x.551, x.406) 08, raw material for production (x.101, x.401) 01, a service
// taken (x.933) 09; anything else goods for resale, 00.
std::string itemType(const std::string& cfop)
{
    const std::string kind = cfop.size() == 4 ? cfop.substr(1) : std::string();
    if (kind == "556" || kind == "407")
        return "07";
    if (kind == "551" || kind == "406")
        return "08";
    if (kind == "101" || kind == "401")
        return "01";
    if (kind == "933")
        return "09";
    return "00";
}

Currency positivePart(Currency v) { return v > Currency() ? v : Currency(); }

// What every block of the file reads: the month's documents, the inventory the screen asks for,
// the company's registration and the period's dates.
struct Month {
    MonthSource& source;
    std::string start, end;
    std::vector<Document> docs;
    bool withInventory = false;
    std::string inventoryDay;
    std::vector<InventoryItem> inventory;
    CompanyRecord me;
    std::string ownUf, dtIni, dtFin, monthRef;
    std::string dueIcms, dueSt, dueDifal;   // the obligations' due days (ddmmyyyy)
    std::string text(const char* field) const { return qv::trim(me.text(field)); }
    std::string digits(const char* field) const { return qv::digitsOnly(me.code(field)); }
};

// What block E settles from block C: the ICMS debited and credited, the ST retained and returned
// per state, the DIFAL and FCP per destination state.
struct BlockCSums {
    Currency debits, credits;
    std::map<std::string, Currency> stByUf, stReturnedByUf;
    struct Difal {
        Currency dest, fcp;                  // debits of the sales
        Currency returnedDest, returnedFcp;  // credits of their returns
    };
    std::map<std::string, Difal> difalByUf;
};

// The day an obligation falls due, as the screen keeps it for that obligation (`key`): see
// dueDayOf; a day that is none is refused, naming the screen's field.
std::string dueDay(MonthSource& source, const char* key, const char* field, const std::string& end)
{
    const std::string typed = qv::trim(source.setting(key));
    const auto due = dueDayOf(typed, end);
    if (!due)
        throw Refusal("O dia \"" + typed + "\" de \"" + std::string(field) +
                      "\" não é um dia do mês: informe o dia do mês seguinte em que o imposto vence, de 1 a 31 (ou deixe-o "
                      "vazio, para o último dia do mês do arquivo), e gere o arquivo de novo.");
    return *due;
}

Month monthOf(MonthSource& source, const std::string& start, const std::string& end)
{
    Month m{source, start, end, {}, false, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    m.docs = source.documents(start, end);
    // The inventory the screen asks for, at the date it stored ("dd/mm/yyyy").
    m.withInventory = qv::toUpperAscii(qv::trim(source.setting("SPED_GERAR_INVENTARIO"))) == "S";
    if (m.withInventory) {
        const auto day = qv::parseDateBR(qv::trim(source.setting("SPED_DATA_INVENTARIO")));
        if (!day)
            throw Refusal("Informe a \"Data Inventário\" para gerar o Sped Fiscal com o inventário.");
        m.inventoryDay = qv::formatDateTime("yyyy-mm-dd", *day);
        m.inventory = source.inventory(m.inventoryDay);
    }
    m.me = source.ownCompany();
    m.ownUf = qv::toUpperAscii(m.text("uf"));
    m.dtIni = efdDate(start);
    m.dtFin = efdDate(end);
    m.monthRef = start.substr(5, 2) + start.substr(0, 4);
    m.dueIcms = dueDay(source, "SPED_VENCIMENTO_ICMS", "Vencimento ICMS", end);
    m.dueSt = dueDay(source, "SPED_VENCIMENTO_ST", "Vencimento ICMS ST", end);
    m.dueDifal = dueDay(source, "SPED_VENCIMENTO_DIFAL", "Vencimento DIFAL/FCP", end);
    return m;
}

// The company's records of block 0: the file's opening (0000) and the block's, 0002 when
// industrial, 0005 and its accountant (0100).
void companyRecords(EfdLines& f, const Month& m)
{
    MonthSource& source = m.source;
    const std::string& ownUf = m.ownUf;
    auto text = [&](const char* field) { return m.text(field); };
    auto digits = [&](const char* field) { return m.digits(field); };
    const std::string document = digits("cnpjCpf");
    const bool isCnpj = document.size() != 11;
    const std::string ie = digits("inscEstadual");
    // The layout's version of the period's year (013 in 2019, one more each year).
    const int year = std::atoi(m.start.substr(0, 4).c_str());
    std::string version = std::to_string(std::max(1, year - 2006));
    version.insert(0, 3 - std::min<std::size_t>(3, version.size()), '0');
    {
        R0000 r;
        r.COD_VER = version;
        r.COD_FIN = settingCode(source, "SPED_COD_FIN", "0");
        r.DT_INI = m.dtIni;
        r.DT_FIN = m.dtFin;
        r.NOME = text("razaoSocial");
        r.CNPJ = isCnpj ? document : "";
        r.CPF = isCnpj ? "" : document;
        r.UF = ownUf;
        r.IE = ie;
        r.COD_MUN = digits("cod_Munic");
        r.IM = text("inscMunicipal");
        r.IND_PERFIL = settingCode(source, "SPED_IND_PERFIL", "A");
        r.IND_ATIV = fiscalActivity(source);
        f.write(r);
    }
    f.open("0", true);
    // An industrial establishment (activity 0) says its classification.
    if (fiscalActivity(source) == "0") {
        R0002 r;
        r.CLAS_ESTAB_IND = settingCode(source, "SPED_CLAS_ESTAB_IND", "00");
        f.write(r);
    }
    {
        R0005 r;
        r.FANTASIA = text("nomeFantasia");
        r.CEP = digits("cep");
        r.END = text("logradouro");
        r.NUM = text("numero");
        r.COMPL = text("complemento");
        r.BAIRRO = text("bairro");
        r.FONE = digits("telefone");
        r.EMAIL = text("email");
        f.write(r);
    }
    {
        R0100 r;
        r.NOME = text("contador_Nome");
        r.CPF = digits("contador_Cpf");
        r.CRC = text("contador_Crc");
        r.CNPJ = digits("contador_Cnpj");
        r.CEP = digits("contador_Cep");
        r.END = text("contador_Logradouro");
        r.NUM = text("contador_Numero");
        r.COMPL = text("contador_Complemento");
        r.BAIRRO = text("contador_Bairro");
        r.FONE = digits("contador_Telefone");
        r.FAX = digits("contador_Fax");
        r.EMAIL = text("contador_Email");
        r.COD_MUN = digits("contador_CodMunic");
        f.write(r);
    }
}

// 0150: the participants in code order, each once (the first document naming it gives its data).
void participants(EfdLines& f, const Month& m)
{
    const std::vector<Document>& docs = m.docs;
    std::map<std::int64_t, const Party*> parties;
    for (const Document& d : docs)
        if (d.hasParty && !d.cancelled && d.model != 65)
            parties.emplace(std::atoll(d.party.code.c_str()), &d.party);
    for (const auto& [code, p] : parties) {
        R0150 r;
        r.COD_PART = p->code;
        r.NOME = p->name;
        r.COD_PAIS = "01058";
        r.CNPJ = p->cnpj;
        r.CPF = p->cpf;
        r.IE = p->ie;
        r.COD_MUN = p->cityCode;
        r.END = p->street;
        r.NUM = p->number;
        r.COMPL = p->complement;
        r.BAIRRO = p->district;
        f.write(r);
    }
}

// 0190, 0200 and 0220: the units and items of the entries' item records and of the inventory.
void unitsAndItems(EfdLines& f, const Month& m)
{
    MonthSource& source = m.source;
    const std::vector<Document>& docs = m.docs;
    // Units and items of the entries' item records.
    std::map<std::string, const Item*> items;
    std::set<std::string> units;
    for (const Document& d : docs)
        if (!d.ownIssue && !d.cancelled)
            for (const Item& it : d.items) {
                items.emplace(it.code, &it);
                units.insert(it.unit);
            }
    struct Described {
        std::string description, unit, ncm, type = "00";
        std::map<std::string, Currency> conversions;   // another unit of its entries, and its factor
    };
    // An item's inventory unit is its registration's; an entry in another unit says its
    // conversion (0220): the quantity in the product's unit per unit of the note.
    std::set<std::string> codes;
    for (const auto& [code, it] : items)
        codes.insert(code);
    const std::map<std::string, std::string> registered = source.productUnits(codes);
    std::map<std::string, Described> described;
    for (const auto& [code, it] : items) {
        auto unit = registered.find(code);
        described.emplace(code, Described{it->description, unit == registered.end() ? it->unit : unit->second, it->ncm,
                                          itemType(it->cfop), {}});
    }
    for (const Document& d : docs)
        if (!d.ownIssue && !d.cancelled)
            for (const Item& it : d.items) {
                Described& x = described.at(it.code);
                if (it.unit == x.unit || x.conversions.count(it.unit))
                    continue;
                if (it.quantity <= Currency() || it.stockQuantity <= Currency() || it.stockQuantity == it.quantity)
                    throw Refusal("O item " + it.code + " (" + it.description + ") da nota " + std::to_string(d.number) +
                                  " de entrada está em " + it.unit + " e o cadastro em " + x.unit +
                                  ", sem a quantidade convertida: informe a conversão na importação da nota (ou corrija "
                                  "a unidade do produto) e gere o arquivo de novo.");
                x.conversions[it.unit] = qv::Decimal::of(it.stockQuantity).dividedBy(qv::Decimal::of(it.quantity), 4).toCurrency();
            }
    for (const auto& [code, x] : described)
        units.insert(x.unit);
    for (const InventoryItem& it : m.inventory) {
        described.emplace(it.code, Described{it.description, it.unit, it.ncm, "00", {}});
        units.insert(it.unit);
    }
    for (const std::string& u : units) {
        R0190 r;
        r.UNID = u;
        r.DESCR = u;
        f.write(r);
    }
    // Item codes in the order of their numbers (the registration's codes).
    std::vector<std::pair<std::string, Described>> byNumber(described.begin(), described.end());
    std::stable_sort(byNumber.begin(), byNumber.end(), [](const auto& a, const auto& b) {
        return a.first.size() != b.first.size() ? a.first.size() < b.first.size() : a.first < b.first;
    });
    for (const auto& [code, it] : byNumber) {
        R0200 r;
        r.COD_ITEM = code;
        r.DESCR_ITEM = it.description;
        r.UNID_INV = it.unit;
        r.TIPO_ITEM = it.type;
        r.COD_NCM = it.ncm;
        r.COD_GEN = it.ncm.substr(0, 2);
        f.write(r);
        for (const auto& [unit, factor] : it.conversions) {
            efd_icms::TRegistro0220 c;
            c.UNID_CONV = unit;
            c.FAT_CONV = factor;
            f.write(c);
        }
    }
}

// Block 0: the company (0000, 0002 when industrial, 0005), its accountant (0100), the
// participants (0150), units (0190) and items (0200, 0220) the documents name.
void block0(EfdLines& f, const Month& m)
{
    companyRecords(f, m);
    participants(f, m);
    unitsAndItems(f, m);
    f.close("0");
}

// C170: an item of an entry as its note gave it.
void entryItem(EfdLines& f, const Item& it)
{
    RC170 r;
    r.NUM_ITEM = std::to_string(it.number);
    r.COD_ITEM = it.code;
    r.QTD = it.quantity;
    r.UNID = it.unit;
    r.VL_ITEM = it.vProd;
    r.VL_DESC = it.vDesc;
    r.IND_MOV = "0";
    r.CST_ICMS = it.cst;
    r.CFOP = it.cfop;
    r.VL_BC_ICMS = it.vBC;
    r.ALIQ_ICMS = it.pICMS;
    // The poverty fund goes with the ICMS, as the analytic record sums it.
    r.VL_ICMS = icmsWithFund(it);
    r.VL_BC_ICMS_ST = it.vBCST;
    r.ALIQ_ST = it.pST;
    r.VL_ICMS_ST = stWithFund(it);
    r.IND_APUR = "0";
    r.CST_IPI = it.cstIpi;
    r.VL_BC_IPI = it.vBCIPI;
    r.ALIQ_IPI = it.pIPI;
    r.VL_IPI = it.vIPI;
    r.CST_PIS = it.cstPis;
    r.VL_BC_PIS = it.vBCPis;
    // A rate beside a base or an amount.
    if (it.vBCPis > Currency() || it.vPis > Currency())
        r.ALIQ_PIS = it.pPis;
    r.VL_PIS = it.vPis;
    r.CST_COFINS = it.cstCofins;
    r.VL_BC_COFINS = it.vBCCofins;
    if (it.vBCCofins > Currency() || it.vCofins > Currency())
        r.ALIQ_COFINS = it.pCofins;
    r.VL_COFINS = it.vCofins;
    r.VL_ABAT_NT = Currency();
    f.write(r);
}

// C190 per ICMS situation, CFOP and rate of a document; what block E settles summed into `sums`.
void analyticRecords(EfdLines& f, const Document& d, const std::string& ownUf, BlockCSums& sums)
{
    Currency &debits = sums.debits, &credits = sums.credits;
    std::map<std::string, Currency> &stByUf = sums.stByUf, &stReturnedByUf = sums.stReturnedByUf;
    for (const Analytic& a : analyticOf(d)) {
        RC190 r;
        r.CST_ICMS = a.cst;
        r.CFOP = a.cfop;
        r.ALIQ_ICMS = a.rate;
        r.VL_OPR = a.vOpr;
        r.VL_BC_ICMS = a.vBC;
        r.VL_ICMS = a.vICMS;
        r.VL_BC_ICMS_ST = a.vBCST;
        r.VL_ICMS_ST = a.vST;
        r.VL_RED_BC = a.vRedBC;
        r.VL_IPI = a.vIPI;
        f.write(r);
        if (isExitCfop(a.cfop)) {
            debits += a.vICMS;
            if (a.vST > Currency())
                stByUf[d.hasParty && !d.partyUf().empty() ? d.partyUf() : ownUf] += a.vST;
        } else if (isEntryCfop(a.cfop)) {
            credits += a.vICMS;
            // A sale with ST returned gives back the ST retained for the state it went to.
            if (a.vST > Currency() && isStReturnCfop(a.cfop))
                stReturnedByUf[d.hasParty && !d.partyUf().empty() ? d.partyUf() : ownUf] += a.vST;
        }
    }
}

// Block C: one C100 per document (C101, C170 of entries, C190), one per number voided; what
// block E settles is summed into `sums`.
void blockC(EfdLines& f, const Month& m, BlockCSums& sums)
{
    MonthSource& source = m.source;
    const std::vector<Document>& docs = m.docs;
    const std::string& ownUf = m.ownUf;
    const std::string &start = m.start, &end = m.end;
    using Difal = BlockCSums::Difal;
    std::map<std::string, Difal>& difalByUf = sums.difalByUf;
    const std::vector<VoidedRange> voided = source.voided(start, end);
    f.open("C", !docs.empty() || !voided.empty());
    for (const Document& d : docs) {
        RC100 c;
        c.IND_OPER = d.exit ? "1" : "0";
        c.IND_EMIT = d.ownIssue ? "0" : "1";
        c.COD_MOD = std::to_string(d.model);
        c.SER = d.series;
        c.NUM_DOC = std::to_string(d.number);
        c.CHV_NFE = d.key;
        if (d.cancelled) {
            c.COD_SIT = "02";   // by its key alone
            f.write(c);
            continue;
        }
        const bool nfce = d.model == 65;
        c.COD_PART = nfce ? "" : d.party.code;
        c.COD_SIT = d.complement ? "06" : "00";
        c.DT_DOC = efdDate(d.issued);
        c.DT_E_S = efdDate(d.movement);
        c.VL_DOC = d.vNF;
        c.IND_PGTO = d.paymentIndicator;
        c.VL_DESC = d.vDesc;
        c.VL_ABAT_NT = Currency();
        c.VL_MERC = d.vProd;
        c.IND_FRT = d.freightIndicator;
        c.VL_FRT = d.vFrete;
        c.VL_SEG = d.vSeg;
        c.VL_OUT_DA = d.vOutro;
        c.VL_BC_ICMS = d.vBC;
        c.VL_ICMS = d.vICMS;
        // The NFC-e declares no ST, IPI, PIS or COFINS.
        if (!nfce) {
            c.VL_BC_ICMS_ST = d.vBCST;
            c.VL_ICMS_ST = d.vST;
            c.VL_IPI = d.vIPI;
            c.VL_PIS = d.vPIS;
            c.VL_COFINS = d.vCOFINS;
        }
        f.write(c);
        // The ICMS shared with the destination state: a sale's is a debit of that state's DIFAL
        // and FCP, the return of such a sale (an entry) gives it back as a credit.
        if (d.vFCPUFDest > Currency() || d.vICMSUFDest > Currency() || d.vICMSUFRemet > Currency()) {
            RC101 r;
            r.VL_FCP_UF_DEST = d.vFCPUFDest;
            r.VL_ICMS_UF_DEST = d.vICMSUFDest;
            r.VL_ICMS_UF_REM = d.vICMSUFRemet;
            f.write(r);
            Difal& g = difalByUf[d.partyUf()];
            (d.exit ? g.dest : g.returnedDest) += d.vICMSUFDest;
            (d.exit ? g.fcp : g.returnedFcp) += d.vFCPUFDest;
        }
        if (!d.ownIssue)
            for (const Item& it : d.items)
                entryItem(f, it);
        analyticRecords(f, d, ownUf, sums);
    }
    // The numbers voided in the month: one C100 each, by model, series and number alone.
    for (const VoidedRange& v : voided)
        for (std::int64_t n = v.first; n <= v.last; ++n) {
            RC100 c;
            c.IND_OPER = "1";
            c.IND_EMIT = "0";
            c.COD_MOD = std::to_string(v.model);
            c.COD_SIT = "05";
            c.SER = v.series;
            c.NUM_DOC = std::to_string(n);
            f.write(c);
        }
    f.close("C");
}

// E110 and E116: the month's ICMS, from the previous month's credit.
void icmsSettlement(EfdLines& f, const Month& m, const BlockCSums& sums, const CarriedBalances& before)
{
    MonthSource& source = m.source;
    const Currency &debits = sums.debits, &credits = sums.credits;
    const std::string &monthRef = m.monthRef, &due = m.dueIcms;
    // E110: balance = debits (02..05) less credits (06..10, the previous period's credit in 10);
    // what is left to pay less the deductions, or the credit carried to the next period.
    const Currency balance = debits - credits - before.icms;
    const Currency owed = positivePart(balance), carried = positivePart(-balance);
    const Currency toPay = owed;   // no deductions (12)
    {
        const Currency zero;
        RE110 r;
        r.VL_TOT_DEBITOS = debits;
        r.VL_AJ_DEBITOS = r.VL_TOT_AJ_DEBITOS = r.VL_ESTORNOS_CRED = zero;
        r.VL_TOT_CREDITOS = credits;
        r.VL_AJ_CREDITOS = r.VL_TOT_AJ_CREDITOS = r.VL_ESTORNOS_DEB = zero;
        r.VL_SLD_CREDOR_ANT = before.icms;
        r.VL_SLD_APURADO = owed;
        r.VL_TOT_DED = zero;
        r.VL_ICMS_RECOLHER = toPay;
        r.VL_SLD_CREDOR_TRANSPORTAR = carried;
        r.DEB_ESP = zero;
        f.write(r);
    }
    const std::string revenue = settingCode(source, "SPED_COD_REC", "1206");
    if (toPay > Currency())
        f.write(obligation<RE116>("000", toPay, due, revenue, monthRef));
}

// E200, E210 and E250 per state: the ST retained and returned, from the credit carried.
void stSettlement(EfdLines& f, const Month& m, const BlockCSums& sums, const CarriedBalances& before)
{
    MonthSource& source = m.source;
    const std::string& ownUf = m.ownUf;
    const std::string &dtIni = m.dtIni, &dtFin = m.dtFin, &monthRef = m.monthRef, &due = m.dueSt;
    const std::map<std::string, Currency> &stByUf = sums.stByUf, &stReturnedByUf = sums.stReturnedByUf;
    // The own state's ST by its own revenue code, or else the ICMS's.
    const std::string revenue = settingCode(source, "SPED_COD_REC_ST", settingCode(source, "SPED_COD_REC", "1206").c_str());
    // ST by state: the states of the month's retentions and those with a credit carried.
    std::set<std::string> stStates;
    for (const auto& [uf, v] : stByUf)
        stStates.insert(uf);
    for (const auto& [uf, v] : before.st)
        stStates.insert(uf);
    for (const auto& [uf, v] : stReturnedByUf)
        stStates.insert(uf);
    for (const std::string& uf : stStates) {
        const Currency retained = stByUf.count(uf) ? stByUf.at(uf) : Currency();
        const Currency previous = before.st.count(uf) ? before.st.at(uf) : Currency();
        const Currency returned = stReturnedByUf.count(uf) ? stReturnedByUf.at(uf) : Currency();
        // 11 = debits (08..10) less credits (03..07) when positive; 13 = 11 less the deductions;
        // 14 the credit left.
        const Currency stBalance = retained - previous - returned;
        const Currency stOwed = positivePart(stBalance);
        RE200 e200;
        e200.UF = uf;
        e200.DT_INI = dtIni;
        e200.DT_FIN = dtFin;
        f.write(e200);
        RE210 r;
        r.IND_MOV_ST = retained > Currency() || returned > Currency() ? "1" : "0";
        r.VL_SLD_CRED_ANT_ST = previous;
        r.VL_DEVOL_ST = returned;
        r.VL_RESSARC_ST = r.VL_OUT_CRED_ST = r.VL_AJ_CREDITOS_ST = Currency();
        r.VL_RETENCAO_ST = retained;
        r.VL_OUT_DEB_ST = r.VL_AJ_DEBITOS_ST = Currency();
        r.VL_SLD_DEV_ANT_ST = stOwed;
        r.VL_DEDUCOES_ST = Currency();
        r.VL_ICMS_RECOL_ST = stOwed;
        r.VL_SLD_CRED_ST_TRANSPORTAR = positivePart(-stBalance);
        r.DEB_ESP_ST = Currency();
        f.write(r);
        // The ST of the own state is collected as the screen says (002, its revenue code); that of
        // another state is an obligation of ST to another state (999), paid by operation on the
        // national guide (100099).
        if (stOwed > Currency()) {
            if (uf == ownUf)
                f.write(obligation<RE250>(settingCode(source, "SPED_COD_OR", "002"), stOwed, due, revenue, monthRef));
            else
                f.write(obligation<RE250>("999", stOwed, due, "100099", monthRef));
        }
    }
}

// E300, E310 and E316 per destination state: the DIFAL and FCP of the sales less their
// returns', from the credits carried.
void difalSettlement(EfdLines& f, const Month& m, const BlockCSums& sums, const CarriedBalances& before)
{
    const std::string &dtIni = m.dtIni, &dtFin = m.dtFin, &monthRef = m.monthRef, &due = m.dueDifal;
    // The destination state's revenue codes of the national collection guide, as the screen keeps
    // them: by default the DIFAL of a sale to a consumer (100102) and the poverty fund (100129).
    const std::string difalRevenue = settingCode(m.source, "SPED_COD_REC_DIFAL", "100102");
    const std::string fcpRevenue = settingCode(m.source, "SPED_COD_REC_FCP", "100129");
    using Difal = BlockCSums::Difal;
    const std::map<std::string, Difal>& difalByUf = sums.difalByUf;
    std::set<std::string> difalStates;
    for (const auto& [uf, g] : difalByUf)
        difalStates.insert(uf);
    for (const auto& [uf, g] : before.difal)
        difalStates.insert(uf);
    for (const std::string& uf : difalStates) {
        const Difal g = difalByUf.count(uf) ? difalByUf.at(uf) : Difal{};
        const CarriedBalances::Difal prev = before.difal.count(uf) ? before.difal.at(uf) : CarriedBalances::Difal{};
        // Debits of the month (04, 14) less the credit carried (03, 13) and the credits of the
        // returns (06, 16): what is due (08 = 10, 18 = 20), or the credit left (11, 21).
        const Currency difal = g.dest - prev.difal - g.returnedDest, fcp = g.fcp - prev.fcp - g.returnedFcp;
        const Currency difalOwed = positivePart(difal), fcpOwed = positivePart(fcp);
        const bool moved = g.dest > Currency() || g.fcp > Currency() || g.returnedDest > Currency() || g.returnedFcp > Currency();
        RE300 e300;
        e300.UF = uf;
        e300.DT_INI = dtIni;
        e300.DT_FIN = dtFin;
        f.write(e300);
        const Currency zero;
        RE310 r;
        r.IND_MOV_FCP_DIFAL = moved ? "1" : "0";
        r.VL_SLD_CRED_ANT_DIFAL = prev.difal;
        r.VL_TOT_DEBITOS_DIFAL = g.dest;
        r.VL_OUT_DEB_DIFAL = r.VL_OUT_CRED_DIFAL = zero;
        r.VL_TOT_CREDITOS_DIFAL = g.returnedDest;
        r.VL_SLD_DEV_ANT_DIFAL = difalOwed;
        r.VL_DEDUCOES_DIFAL = zero;
        r.VL_RECOL_DIFAL = difalOwed;
        r.VL_SLD_CRED_TRANSPORTAR_DIFAL = positivePart(-difal);
        r.DEB_ESP_DIFAL = zero;
        r.VL_SLD_CRED_ANT_FCP = prev.fcp;
        r.VL_TOT_DEB_FCP = g.fcp;
        r.VL_OUT_DEB_FCP = r.VL_OUT_CRED_FCP = zero;
        r.VL_TOT_CRED_FCP = g.returnedFcp;
        r.VL_SLD_DEV_ANT_FCP = fcpOwed;
        r.VL_DEDUCOES_FCP = zero;
        r.VL_RECOL_FCP = fcpOwed;
        r.VL_SLD_CRED_TRANSPORTAR_FCP = positivePart(-fcp);
        r.DEB_ESP_FCP = zero;
        f.write(r);
        if (difalOwed > Currency())
            f.write(obligation<RE316>("000", difalOwed, due, difalRevenue, monthRef));
        if (fcpOwed > Currency())
            f.write(obligation<RE316>("006", fcpOwed, due, fcpRevenue, monthRef));
    }
}

// E500, E510 and E520: the IPI of an industrial establishment.
void ipiSettlement(EfdLines& f, const Month& m, const CarriedBalances& before)
{
    MonthSource& source = m.source;
    const std::vector<Document>& docs = m.docs;
    const std::string &dtIni = m.dtIni, &dtFin = m.dtFin;
    // The IPI of an industrial establishment (activity 0), settled monthly: E510 per CFOP and IPI
    // situation of the month's items (the accounting value, and the base and IPI of the taxed
    // ones: the exits', and the entries' with credit, situation 00), E520 the debits of the exits
    // less the credits of the entries and the credit carried.
    if (fiscalActivity(source) == "0") {
        RE500 e500;
        e500.IND_APUR = "0";
        e500.DT_INI = dtIni;
        e500.DT_FIN = dtFin;
        f.write(e500);
        struct IpiGroup {
            Currency accounting, base, ipi;
        };
        std::map<std::pair<std::string, std::string>, IpiGroup> ipiGroups;   // by CFOP, situation
        for (const Document& d : docs) {
            if (d.cancelled)
                continue;
            for (const Item& it : d.items) {
                if (it.cstIpi.empty() || (!isExitCfop(it.cfop) && !isEntryCfop(it.cfop)))
                    continue;
                IpiGroup& g = ipiGroups[{it.cfop, it.cstIpi}];
                g.accounting += it.operation();
                if (isExitCfop(it.cfop) || it.cstIpi == "00") {
                    g.base += it.vBCIPI;
                    g.ipi += it.vIPI;
                }
            }
        }
        Currency ipiDebits, ipiCredits;
        for (const auto& [k, g] : ipiGroups) {
            RE510 r;
            r.CFOP = k.first;
            r.CST_IPI = k.second;
            r.VL_CONT_IPI = g.accounting;
            r.VL_BC_IPI = g.base;
            r.VL_IPI = g.ipi;
            f.write(r);
            (isExitCfop(k.first) ? ipiDebits : ipiCredits) += g.ipi;
        }
        const Currency ipiBalance = ipiDebits - ipiCredits - before.ipi;
        RE520 r;
        r.VL_SD_ANT_IPI = before.ipi;
        r.VL_DEB_IPI = ipiDebits;
        r.VL_CRED_IPI = ipiCredits;
        r.VL_OD_IPI = r.VL_OC_IPI = Currency();
        r.VL_SC_IPI = positivePart(-ipiBalance);
        r.VL_SD_IPI = positivePart(ipiBalance);
        f.write(r);
    }
}

// Block E: the ICMS (E100, E110, E116), the ST per state (E200, E210, E250), the DIFAL and FCP
// per destination state (E300, E310, E316) and, for an industrial establishment, the IPI (E500,
// E510, E520), each from what the previous month carried.
void blockE(EfdLines& f, const Month& m, const BlockCSums& sums)
{
    MonthSource& source = m.source;
    const std::string& start = m.start;
    const std::string &dtIni = m.dtIni, &dtFin = m.dtFin;
    // What the previous month carried: its own file made here, or the first month's typed figures.
    const CarriedBalances before = openingBalances(source, start);
    f.open("E", true);
    {
        RE100 r;
        r.DT_INI = dtIni;
        r.DT_FIN = dtFin;
        f.write(r);
    }
    icmsSettlement(f, m, sums, before);
    stSettlement(f, m, sums, before);
    difalSettlement(f, m, sums, before);
    ipiSettlement(f, m, before);
    f.close("E");
}

// Block H: the inventory the screen asks for (H005, one H010 per product in stock).
void blockH(EfdLines& f, const Month& m)
{
    MonthSource& source = m.source;
    const bool withInventory = m.withInventory;
    const std::vector<InventoryItem>& inventory = m.inventory;
    const std::string& inventoryDay = m.inventoryDay;
    f.open("H", withInventory);
    if (withInventory) {
        Currency total;
        for (const InventoryItem& it : inventory)
            total += it.value;
        RH005 h005;
        h005.DT_INV = efdDate(inventoryDay);
        h005.VL_INV = total;
        h005.MOT_INV = settingCode(source, "SPED_MOT_INV", "01");
        f.write(h005);
        for (const InventoryItem& it : inventory) {
            RH010 r;
            r.COD_ITEM = it.code;
            r.UNID = it.unit;
            r.QTD = it.quantity;
            r.VL_UNIT = it.unitCost;
            r.VL_ITEM = it.value;
            r.IND_PROP = "0";
            f.write(r);
        }
    }
    f.close("H");
}

// Block 1: its indicators (1010).
void block1(EfdLines& f, const Month& m)
{
    const std::vector<Document>& docs = m.docs;
    f.open("1", true);
    {
        R1010 r;
        for (std::string* indicator : {&r.IND_EXP, &r.IND_CCRF, &r.IND_COMB, &r.IND_USINA, &r.IND_VA, &r.IND_EE, &r.IND_CART,
                                       &r.IND_FORM, &r.IND_AER, &r.IND_GIAF1, &r.IND_GIAF3, &r.IND_GIAF4,
                                       &r.IND_REST_RESSARC_COMPL_ICMS})
            *indicator = "N";
        // Exports (CFOP 7.xxx) in the month.
        for (const Document& d : docs)
            for (const Item& it : d.items)
                if (!d.cancelled && d.exit && !it.cfop.empty() && it.cfop[0] == '7')
                    r.IND_EXP = "S";
        f.write(r);
    }
    f.close("1");
}

} // namespace

std::optional<std::string> dueDayOf(const std::string& typed, const std::string& end)
{
    if (typed.empty())
        return efdDate(end);
    const auto day = qv::digitsOnly(typed) == typed && typed.size() <= 2 ? qv::parseInt32(typed) : std::nullopt;
    if (!day || *day < 1 || *day > 31)
        return std::nullopt;
    int year = std::atoi(end.substr(0, 4).c_str()), month = std::atoi(end.substr(5, 2).c_str()) + 1;
    if (month > 12) {
        month = 1;
        ++year;
    }
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = month == 2 && leap ? 29 : lengths[month - 1];
    return qv::formatDateTime("ddmmyyyy", qv::encodeDate(year, month, std::min(*day, last)));
}

std::string spedFiscal(MonthSource& source, const std::string& start, const std::string& end)
{
    if (qv::toUpperAscii(qv::trim(source.setting("SPED_GERAR_BLOCO_K"))) == "S")
        throw Refusal("O bloco K (produção e estoque) não é gerado por este servidor: desmarque \"Gerar Bloco K\" e gere o "
                      "Sped Fiscal sem ele.");
    const Month m = monthOf(source, start, end);
    EfdLines f;
    block0(f, m);
    // Block B (the ISS of the Federal District's taxpayers): in every file since 2019, without data.
    f.open("B", false);
    f.close("B");
    BlockCSums sums;
    blockC(f, m, sums);
    f.open("D", false);
    f.close("D");
    blockE(f, m, sums);
    f.open("G", false);
    f.close("G");
    blockH(f, m);
    f.open("K", false);
    f.close("K");
    block1(f, m);
    // Written in ISO 8859-1, as the guide asks.
    return efd::TextoLatin1(f.finish());
}

} // namespace qv::server::taxfiles
