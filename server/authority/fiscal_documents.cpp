#include "fiscal_documents.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "FscDFeConfiguracoes.h"
#include "FscNFe.h"
#include "base64.h"
#include "decimal.h"
#include "hash.h"
#include "number_format.h"
#include "nfe_rules.h"
#include "row_access.h"
#include "text.h"
#include "uAmbienteFiscal.h"
#include "uDesoneracaoIcms.h"
#include "xml_reader.h"
#include "xml_writer.h"

namespace qv::server::fiscal {

using Json = nlohmann::json;

namespace {

constexpr const char* kSignatureNs = "http://www.w3.org/2000/09/xmldsig#";

// The certificate part of the stand-in signature: a fixed text that says what it is.
const std::string& standInCertificate()
{
    static const std::string c = qv::base64Encode("CERTIFICADO SIMULADO - ServidorLocal - sem valor fiscal");
    return c;
}

// The digest a verifier computes over a signed element: SHA-1 of its canonical form, not of
// the text as written (whose attributes, for one, are not in canonical order).
std::string canonicalDigest(const qv::XmlNode& signedElement)
{
    return qv::base64Encode(qv::digest(qv::HashAlgorithm::Sha1, signedElement.canonicalXml()));
}

std::string canonicalDigest(const std::string& signedXml)
{
    const qv::XmlDocument doc = qv::XmlDocument::parse(signedXml);
    return canonicalDigest(doc.root());
}

std::string signatureWithDigest(const std::string& id, const std::string& digest);

// An XML-signature element over `signedXml`, the element whose Id is `id`.
std::string signatureOf(const std::string& id, const std::string& signedXml, std::string* digestOut = nullptr)
{
    const std::string digest = canonicalDigest(signedXml);
    if (digestOut)
        *digestOut = digest;
    return signatureWithDigest(id, digest);
}

// The XML-signature element of the element whose Id is `id` and whose digest is `digest`.
std::string signatureWithDigest(const std::string& id, const std::string& digest)
{
    const std::string value = qv::base64Encode(qv::digest(qv::HashAlgorithm::Sha256, "SIMULADO" + digest));
    XmlWriter w;
    w.open("Signature", {{"xmlns", kSignatureNs}})
        .open("SignedInfo")
        .open("CanonicalizationMethod", {{"Algorithm", "http://www.w3.org/TR/2001/REC-xml-c14n-20010315"}})
        .close()
        .open("SignatureMethod", {{"Algorithm", "http://www.w3.org/2000/09/xmldsig#rsa-sha1"}})
        .close()
        .open("Reference", {{"URI", "#" + id}})
        .open("Transforms")
        .open("Transform", {{"Algorithm", "http://www.w3.org/2000/09/xmldsig#enveloped-signature"}})
        .close()
        .open("Transform", {{"Algorithm", "http://www.w3.org/TR/2001/REC-xml-c14n-20010315"}})
        .close()
        .close()
        .open("DigestMethod", {{"Algorithm", "http://www.w3.org/2000/09/xmldsig#sha1"}})
        .close()
        .leaf("DigestValue", digest)
        .close()
        .close()
        .leaf("SignatureValue", value)
        .open("KeyInfo")
        .open("X509Data")
        .leaf("X509Certificate", standInCertificate())
        .close()
        .close()
        .close();
    return w.str();
}

// The signed element as the signature sees it: with the namespace it inherits.
std::string namespaced(const std::string& infXml, std::string_view infTag, const char* ns = kNamespace)
{
    std::string s = infXml;
    s.insert(infTag.size() + 1, std::string(" xmlns=\"") + ns + "\"");
    return s;
}

// The document element `name` holding `infXml` (whose element is `infTag`, Id `id`) and its
// stand-in signature over the signed element with the namespace it inherits.
std::string signedDocument(std::string_view name, const std::vector<std::pair<std::string, std::string>>& attributes,
                           const std::string& infXml, std::string_view infTag, const std::string& id,
                           const std::string& between = "", std::string* digestOut = nullptr,
                           const char* ns = kNamespace)
{
    const std::string signature = signatureOf(id, namespaced(infXml, infTag, ns), digestOut);
    XmlWriter w;
    w.reserve(infXml.size() + between.size() + signature.size() + 2 * name.size() + 256);
    w.open(name, attributes).raw(infXml).raw(between).raw(signature).close();
    return w.release();
}

// A signed document read once: its text, the digest of its signed element and its tree, from
// which the caller's checks read instead of parsing the text again.
struct SignedTree {
    std::string xml, digest;
    qv::XmlDocument document;
};

// As signedDocument, for a document element that declares the namespace its signed element
// inherits (`attributes` hold the xmlns): the element and its signed element are parsed, the
// digest is taken from the signed element in place, and what follows it (`between`, made
// from the digest, then the signature) is parsed onto the same tree, so the tree is the
// parse of the text answered.
SignedTree signedTree(std::string_view name, const std::vector<std::pair<std::string, std::string>>& attributes,
                      const std::string& infXml, std::string_view infTag, const std::string& id,
                      const std::function<std::string(const std::string& digest)>& between)
{
    SignedTree t;
    XmlWriter w;
    w.reserve(infXml.size() + 2 * name.size() + 2048);
    w.open(name, attributes).raw(infXml).close();
    t.xml = w.release();
    t.document = qv::XmlDocument::parseCompact(t.xml);
    const qv::XmlNode root = t.document.root();
    const qv::XmlNode signedElement = root.firstElement();
    if (signedElement.localName() != infTag)
        throw std::logic_error("signed element <" + std::string(infTag) + "> is not the first of <" + std::string(name) + ">");
    t.digest = canonicalDigest(signedElement);
    const std::string rest = (between ? between(t.digest) : std::string()) + signatureWithDigest(id, t.digest);
    t.document.appendParsed(root, rest);
    t.xml.insert(t.xml.size() - name.size() - 3, rest);   // before "</name>"
    return t;
}

std::string pad(std::int64_t value, std::size_t width)
{
    std::string s = std::to_string(value < 0 ? -value : value);
    if (s.size() < width)
        s.insert(0, width - s.size(), '0');
    return s;
}

Currency moneyOf(const Json& row, std::string_view name)
{
    const double v = number(row, name);
    return std::isfinite(v) ? Currency::fromDouble(v) : Currency();
}

// Rounds to whole cents, half away from zero.
Currency cents(Currency v) { return qv::roundCents(v); }

bool positive(Currency v) { return v > Currency(); }

// What the layout requires of a document issued in the test environment (tpAmb 2): the
// recipient's name of both models, and the NFC-e's first item description.
struct TestEnvironmentTexts {
    std::string recipientName, firstItem;
};
TestEnvironmentTexts testEnvironmentTexts(int model, int environment)
{
    if (environment != 2)
        return {};
    return {"NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL",
            model == 65 ? "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL" : ""};
}

// The first character that is a digit, as a number; `fallback` when there is none.
int firstDigit(const std::string& text, int fallback)
{
    for (char c : text)
        if (c >= '0' && c <= '9')
            return c - '0';
        else if (c != ' ')
            break;
    return fallback;
}

struct Tax {
    Currency vBC, vICMS, vFCP, vBCST, vST, vFCPST, vFCPSTRet, vIPI, vIPIDevol, vPIS, vCOFINS;
    // The ICMS relieved, and the part of it the document takes off its total (indDeduzDeson 1).
    Currency vICMSDeson, vICMSDesonDeduzido;
    Currency vFCPUFDest, vICMSUFDest, vICMSUFRemet;
    bool sharing = false;   // some item carries the group ICMSUFDest
    Currency vBCIBSCBS, vDifIBSUF, vIBSUF, vDifIBSMun, vIBSMun, vDifCBS, vCBS;
    bool ibsCbs = false;    // some item carries the group gIBSCBS
    // The ICMS credit a Simples Nacional seller passes on to the buyer, by the rate it is taken at.
    std::map<Currency, Currency> simplesCredit;
};

// The item's IBS and CBS (group IBSCBS), as the invoice computation wrote them into the item
// row: its classification code (whose first three digits are the situation), the base, and per
// tax (state IBS, municipal IBS, CBS) the rate, the reduction (written as the layout's reduction
// of the rate, which takes the same amount off) and the deferral with the amount deferred. A row
// without a classification code carries no group; the situations that state no rates (exemption
// 400, immunity 410, single-phase 620, credit transfers and adjustments from 800 on) carry the
// codes alone.
void writeIbsCbs(XmlWriter& w, const Json& item, Tax& tax)
{
    const std::string classification = digitsOnly(textNoCase(item, "classTrib"));
    if (classification.size() != 6)
        return;
    const std::string situation = classification.substr(0, 3);
    w.open("IBSCBS").leaf("CST", situation).leaf("cClassTrib", classification);
    static const std::set<std::string> withoutRates{"400", "410", "620"};
    if (withoutRates.count(situation) || situation >= "800") {
        w.close();
        return;
    }
    const Currency base = cents(moneyOf(item, "valor_Base_IBS_CBS"));
    auto rateText = [](const Decimal& rate) { return rate.format(4); };
    // One tax: its rate, reduction and deferral members and the amount the row holds; answers
    // the amount written, to cents, and adds the deferred amount to `deferredTotal`.
    auto part = [&](const char* group, const char* rateTag, const char* valueTag, const char* rateMember,
                    const char* reductionMember, const char* deferralMember, const char* valueMember,
                    Currency& deferredTotal) {
        const Decimal rate = Decimal::of(moneyOf(item, rateMember));
        const Decimal reduction = Decimal::of(moneyOf(item, reductionMember));
        const Decimal deferral = Decimal::of(moneyOf(item, deferralMember));
        const Decimal reduced = reduction.sign() > 0 ? Decimal::of(base) * (Decimal::ofInteger(1) - reduction.percent())
                                                     : Decimal::of(base);
        Currency value = cents(moneyOf(item, valueMember));
        w.open(group).leaf(rateTag, rateText(rate));
        if (deferral.sign() > 0) {
            const Decimal deferredExact = reduced * rate.percent() * deferral.percent();
            const Currency deferred = deferredExact.cents();
            // What is due is the tax less what is deferred, each to the cent: the row holds the
            // due part unrounded, so the tax is that part with the deferred one put back.
            value = (Decimal::of(moneyOf(item, valueMember)) + deferredExact).cents() - deferred;
            w.open("gDif").leaf("pDif", rateText(deferral)).leaf("vDif", money(deferred)).close();
            deferredTotal += deferred;
        }
        if (reduction.sign() > 0)
            w.open("gRed").leaf("pRedAliq", rateText(reduction))
                .leaf("pAliqEfet", rateText(rate * (Decimal::ofInteger(1) - reduction.percent()))).close();
        w.leaf(valueTag, money(value)).close();
        return value;
    };
    w.open("gIBSCBS").leaf("vBC", money(base));
    const Currency ibsUf = part("gIBSUF", "pIBSUF", "vIBSUF", "aliquotaIBS_Estado", "reducaoBaseIBS_Estado",
                                "diferimentoIBS_Estado", "valor_IBS_Estado", tax.vDifIBSUF);
    const Currency ibsMun = part("gIBSMun", "pIBSMun", "vIBSMun", "aliquotaIBS_Municipio", "reducaoBaseIBS_Municipio",
                                 "diferimentoIBS_Municipio", "valor_IBS_Municipio", tax.vDifIBSMun);
    w.leaf("vIBS", money(ibsUf + ibsMun));
    const Currency cbs = part("gCBS", "pCBS", "vCBS", "aliquota_CBS", "reducaoBase_CBS", "diferimento_CBS", "valor_CBS",
                              tax.vDifCBS);
    w.close().close();
    tax.vBCIBSCBS += base;
    tax.vIBSUF += ibsUf;
    tax.vIBSMun += ibsMun;
    tax.vCBS += cbs;
    tax.ibsCbs = true;
}

// The totals of the items' IBS and CBS (group IBSCBSTot): no returned tax nor presumed credit
// is stated by the rows, so those are zero.
void writeIbsCbsTotals(XmlWriter& w, const Tax& tax)
{
    const std::string zero = money(Currency());
    w.open("IBSCBSTot").leaf("vBCIBSCBS", money(tax.vBCIBSCBS)).open("gIBS");
    w.open("gIBSUF").leaf("vDif", money(tax.vDifIBSUF)).leaf("vDevTrib", zero).leaf("vIBSUF", money(tax.vIBSUF)).close();
    w.open("gIBSMun").leaf("vDif", money(tax.vDifIBSMun)).leaf("vDevTrib", zero).leaf("vIBSMun", money(tax.vIBSMun)).close();
    w.leaf("vIBS", money(tax.vIBSUF + tax.vIBSMun)).leaf("vCredPres", zero).leaf("vCredPresCondSus", zero).close();
    w.open("gCBS").leaf("vDif", money(tax.vDifCBS)).leaf("vDevTrib", zero).leaf("vCBS", money(tax.vCBS))
        .leaf("vCredPres", zero).leaf("vCredPresCondSus", zero).close();
    w.close();
}

// The item's sharing of the ICMS with the destination state (group ICMSUFDest), from the
// sharing the invoice computation wrote into the item row. An item without it is refused, as
// the authority refuses it, unless it is one the sharing never applies to (an untaxed
// situation, a CFOP without DIFAL): that one goes without the group.
void writeSharing(XmlWriter& w, const Json& item, int nItem, const std::string& situation, const std::string& cfop,
                  Tax& tax)
{
    if (qv::toLowerAscii(qv::trim(textNoCase(item, "isICMSPartilhaItem"))) != "sim") {
        if (itemWithoutSharing(situation, cfop, textNoCase(item, "codigo_ANP")))
            return;
        throw Rejection(694, officialReason(694) + " [nItem:" + std::to_string(nItem) + "]");
    }
    auto amount = [&](const char* member) { return cents(moneyOf(item, member)); };
    auto rate = [&](const char* member) { return decimals(number(item, member), 4); };
    const Currency base = amount("bC_UF_DESTINO"), fcp = amount("vALOR_FCP_UF_DESTINO"),
                   dest = amount("vALOR_ICMS_UF_DESTINO"), remet = amount("vALOR_ICMS_UF_REMETENTE");
    const bool withFcp = positive(moneyOf(item, "fCP_UF_DESTINO"));
    w.open("ICMSUFDest").leaf("vBCUFDest", money(base));
    if (withFcp)
        w.leaf("vBCFCPUFDest", money(base)).leaf("pFCPUFDest", rate("fCP_UF_DESTINO"));
    w.leaf("pICMSUFDest", rate("iCMS_UF_DESTINO"))
        .leaf("pICMSInter", decimals(number(item, "iCMS_INTERESTADUAL"), 2))
        .leaf("pICMSInterPart", rate("pERCENTUAL_PARTILHA"));
    if (withFcp)
        w.leaf("vFCPUFDest", money(fcp));
    w.leaf("vICMSUFDest", money(dest)).leaf("vICMSUFRemet", money(remet)).close();
    tax.vFCPUFDest += fcp;
    tax.vICMSUFDest += dest;
    tax.vICMSUFRemet += remet;
    tax.sharing = true;
}

// The item's ICMS situation as the layout writes it (CST of two digits, or the CSOSN of three
// under the Simples Nacional) and the goods' origin, from the stored code with or without the
// origin digit in front.
struct IcmsSituation {
    std::string code;
    int origin = 0;
};
IcmsSituation icmsSituationOf(const Json& item, int crt)
{
    std::string code = digitsOnly(textNoCase(item, "cst_Icms"));
    const bool simples = crt == 1 || crt == 4;
    int origin = 0;
    if (simples) {
        if (code.size() == 4) {
            origin = code[0] - '0';
            code = code.substr(1);
        }
        if (code.size() != 3)
            code = "102";
    } else {
        if (code.size() == 3) {
            origin = code[0] - '0';
            code = code.substr(1);
        }
        if (code.size() != 2)
            code = code.empty() ? "00" : code.substr(code.size() - std::min<std::size_t>(2, code.size()));
        if (code.size() == 1)
            code = "0" + code;
    }
    if (origin < 0 || origin > 8)
        origin = 0;
    return {code, origin};
}

// The credit of ICMS that a Simples Nacional seller's sale gives the buyer (LC 123/2006, art.
// 23): the rate of the seller's band on the operation's value, to the cent. A return gives none:
// its groups that require the members state a rate and a credit of zero.
void writeSimplesCredit(XmlWriter& w, const Json& item, Currency operationValue, bool returned, Tax& tax)
{
    const double rate = number(item, "aliqAproveitamento");
    const Currency pCred = !returned && std::isfinite(rate) && rate > 0 ? Currency::fromDouble(rate) : Currency();
    const Currency credit = (Decimal::of(operationValue) * Decimal::of(pCred).percent()).cents();
    w.leaf("pCredSN", decimals(pCred.toDouble(), 4)).leaf("vCredICMSSN", money(credit));
    if (positive(credit))
        tax.simplesCredit[pCred] += credit;
}

// The text the document of a Simples Nacional seller carries for each rate of credit it gives.
std::string simplesCreditText(const Tax& tax)
{
    std::string text;
    for (const auto& [rate, credit] : tax.simplesCredit) {
        if (!text.empty())
            text += " ";
        text += "PERMITE O APROVEITAMENTO DO CRÉDITO DE ICMS NO VALOR DE R$ " + qv::formatNumber(credit.toDouble(), 2) +
                "; CORRESPONDENTE À ALÍQUOTA DE " + qv::formatNumber(rate.toDouble(), 2) +
                "%, NOS TERMOS DO ART. 23 DA LC 123/2006";
    }
    return text;
}

// The motives of relief each ICMS group admits, as the layout lists them.
const char* reliefMotivesOf(const std::string& group)
{
    if (group == "ICMS20" || group == "ICMS70" || group == "ICMS90")
        return "3, 9, 12";
    if (group == "ICMS30")
        return "6, 7, 9";
    if (group == "ICMS40")
        return "1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 90";
    return "";
}

// The ICMS relieved (vICMSDeson) of an item whose state's rule states a motive, as the layout
// asks each group to work it out (IcmsDesonerado): the ICMS the operation would owe without the
// relief, from its whole base (a final consumer's holds the IPI) at the rule's rate of the relief,
// less what the item charges (CST 20, 70 and 90), each rounded once.
// The motive goes as motDesICMS; the rule says whether the amount comes off the document's
// total (indDeduzDeson). A motive the group does not admit is refused, naming those it does.
void writeRelief(XmlWriter& w, const Json& item, const std::string& group, const std::string& code, bool simples,
                 Currency reliefBase, Tax& tax)
{
    // The code in front of the motive's name ("7 - SUFRAMA"), without leading zeros.
    const std::string typed = qv::trim(textNoCase(item, "motivoDesoneracao"));
    std::string motive = typed.substr(0, std::min<std::size_t>(typed.find_first_not_of("0123456789"), 3));
    motive.erase(0, motive.find_first_not_of('0'));
    if (motive.empty())
        return;
    const std::string admitted = reliefMotivesOf(group);
    const std::string asList = " " + admitted + ",";
    if (admitted.empty() || asList.find(" " + motive + ",") == std::string::npos)
        throw Rejection(999, "Rejeição: o motivo de desoneração do ICMS " + motive + " não cabe no " + (simples ? "CSOSN " : "CST ") + code +
                                 (admitted.empty() ? std::string(", que não tem desoneração")
                                                   : " (motivos aceitos: " + admitted + ")") +
                                 ". Corrija o motivo de desoneração do estado na regra de tributação do item");
    const Currency relief = IcmsDesonerado(code, reliefBase, moneyOf(item, "icms"), moneyOf(item, "valor_Icms"));
    const bool deducted = qv::toUpperAscii(qv::trim(textNoCase(item, "deduzDesoneracao"))) == "SIM";
    w.leaf("vICMSDeson", money(relief)).leaf("motDesICMS", motive)
        .leaf("indDeduzDeson", deducted ? "1" : "0");
    tax.vICMSDeson += relief;
    if (deducted)
        tax.vICMSDesonDeduzido += relief;
}

// `returned`: the document returns goods (finNFe 4), which passes on no Simples Nacional credit:
// LC 123/2006 art. 23 credits the buyer's acquisitions, and a return is none.
void writeIcms(XmlWriter& w, const Json& item, int crt, Currency operationValue, Currency reliefBase, bool returned,
               Tax& tax)
{
    const bool simples = crt == 1 || crt == 4;
    const IcmsSituation situation = icmsSituationOf(item, crt);
    const std::string& code = situation.code;
    const int origin = situation.origin;
    // Amounts and rates of the item, read where a group writes them.
    auto amount = [&](const char* member) { return moneyOf(item, member); };
    auto rate = [&](const char* member) { return decimals(number(item, member), 4); };
    auto own = [&](bool withReduction) {
        const Currency base = amount("baseCalculo_Icms"), value = amount("valor_Icms");
        w.leaf("modBC", "3");
        if (withReduction)
            w.leaf("pRedBC", rate("reducaoBase"));
        w.leaf("vBC", money(base)).leaf("pICMS", rate("icms")).leaf("vICMS", money(value));
        tax.vBC += cents(base);
        tax.vICMS += cents(value);
    };
    auto ownFcp = [&](bool withBase) {
        const Currency fcp = amount("valor_Fcp");
        if (!positive(fcp))
            return;
        if (withBase)
            w.leaf("vBCFCP", money(amount("baseCalculo_Fcp")));
        w.leaf("pFCP", rate("fcp")).leaf("vFCP", money(fcp));
        tax.vFCP += cents(fcp);
    };
    auto substitution = [&] {
        const Currency stBase = amount("baseCalculo_Icms_St"), st = amount("valor_Icms_St");
        const double mva = number(item, "mva"), stReduction = number(item, "reducaoBaseST");
        // How the ST base was reached, as the invoice computed it: the suggested price (0), the
        // margin (4), the list price of a base or of an amount (5), else the operation's value (6).
        const char* method = positive(amount("precoSugerido"))                                          ? "0"
                             : std::isfinite(mva) && mva > 0                                             ? "4"
                             : positive(amount("base_ST_Pauta")) || positive(amount("valor_ST_Pauta")) ? "5"
                                                                                                       : "6";
        w.leaf("modBCST", method);
        if (std::isfinite(mva) && mva > 0)
            w.leaf("pMVAST", decimals(mva, 4));
        if (std::isfinite(stReduction) && stReduction > 0)
            w.leaf("pRedBCST", decimals(stReduction, 4));
        // Goods whose ST was retained before and go back to their supplier state it at the rate
        // it was retained at, as the item carries it.
        const double stRate = number(item, "icms_St");
        const char* rateMember = std::isfinite(stRate) && stRate > 0 ? "icms_St" : "aliq_ST_Ret";
        w.leaf("vBCST", money(stBase)).leaf("pICMSST", rate(rateMember)).leaf("vICMSST", money(st));
        tax.vBCST += cents(stBase);
        tax.vST += cents(st);
        const Currency fcpSt = amount("valor_Fcp_St");
        if (positive(fcpSt)) {
            const double fcpRate = number(item, "fcp_St");
            w.leaf("vBCFCPST", money(amount("baseCalculo_Fcp_St")))
                .leaf("pFCPST", rate(std::isfinite(fcpRate) && fcpRate > 0 ? "fcp_St" : "aliq_FCP_ST_Ret"))
                .leaf("vFCPST", money(fcpSt));
            tax.vFCPST += cents(fcpSt);
        }
    };
    // The ST retained before on goods sold by the substituted seller (CST 60, CSOSN 500): the
    // product carries its figures per unit (base, rate with the FCP, the substitute's own ICMS and
    // the ST retained); the item states them for its quantity, each to the cent.
    auto retained = [&] {
        const double quantity = number(item, "quantidade");
        auto forQuantity = [&](const char* member) {
            const double perUnit = number(item, member);
            return std::isfinite(perUnit) && std::isfinite(quantity) ? qv::productCentsOfReadDoubles(quantity, perUnit)
                                                                     : Currency();
        };
        const Currency base = forQuantity("bC_ST_Ret"), st = forQuantity("iCMS_ST_Ret");
        if (positive(base) || positive(st))
            w.leaf("vBCSTRet", money(base)).leaf("pST", rate("aliq_ST_Ret"))
                .leaf("vICMSSubstituto", money(forQuantity("iCMS_Substituto"))).leaf("vICMSSTRet", money(st));
        const Currency fcpSt = forQuantity("fCP_ST_Ret");
        if (positive(fcpSt)) {
            w.leaf("vBCFCPSTRet", money(forQuantity("bC_FCP_ST_Ret"))).leaf("pFCPSTRet", rate("aliq_FCP_ST_Ret"))
                .leaf("vFCPSTRet", money(fcpSt));
            tax.vFCPSTRet += cents(fcpSt);
        }
    };
    // A deferral (CST 51): the operation's ICMS, the share deferred and what is left due (vICMS,
    // as the invoice computed it: the operation's ICMS less the deferred part).
    auto deferred = [&] {
        const Currency base = amount("baseCalculo_Icms"), value = amount("valor_Icms");
        const double share = number(item, "diferimento");
        w.leaf("modBC", "3");
        if (positive(amount("reducaoBase")))
            w.leaf("pRedBC", rate("reducaoBase"));
        w.leaf("vBC", money(base)).leaf("pICMS", rate("icms"));
        if (std::isfinite(share) && share > 0) {
            const double icmsRate = number(item, "icms");
            const Currency operation = qv::percentOf(cents(base), std::isfinite(icmsRate) ? icmsRate : 0.0);
            const Currency deferral = qv::percentOf(operation, share);
            w.leaf("vICMSOp", money(operation)).leaf("pDif", decimals(share, 4)).leaf("vICMSDif", money(deferral));
        }
        w.leaf("vICMS", money(value));
        tax.vBC += cents(base);
        tax.vICMS += cents(value);
    };
    const std::string orig = std::to_string(origin);
    // A return that states ST (goods whose ST the supplier retained going back to it, the ST
    // repeated for the quantity returned) is no resale of them: its group is the one of the
    // other operations, which carries the ST (CSOSN 900, CST 90).
    const bool returnedSt = returned && positive(amount("valor_Icms_St"));
    w.open("ICMS");
    if (simples) {
        // A Simples Nacional seller's return is none of the codes of its sales that give a
        // credit (101, 201): the CSOSN table of the manual puts it in 900, "outros".
        const bool other = returned && (code == "101" || code == "201" || (code == "500" && returnedSt));
        const std::string group = other                                                           ? "ICMSSN900"
                                  : code == "102" || code == "103" || code == "300" || code == "400" ? "ICMSSN102"
                                  : code == "101"                                                 ? "ICMSSN101"
                                  : code == "201"                                                 ? "ICMSSN201"
                                  : code == "202" || code == "203"                                ? "ICMSSN202"
                                  : code == "500"                                                 ? "ICMSSN500"
                                                                                                  : "ICMSSN900";
        const std::string csosn = group == "ICMSSN900" ? "900" : code;
        w.open(group).leaf("orig", orig).leaf("CSOSN", csosn);
        const Currency creditBase = returned ? Currency() : operationValue;
        if (group == "ICMSSN101") {
            writeSimplesCredit(w, item, creditBase, returned, tax);
        } else if (group == "ICMSSN201" || group == "ICMSSN202") {
            substitution();
            if (group == "ICMSSN201")
                writeSimplesCredit(w, item, creditBase, returned, tax);
        } else if (group == "ICMSSN500") {
            retained();
        } else if (group == "ICMSSN900") {
            if (positive(amount("baseCalculo_Icms")))
                own(false);
            if (positive(amount("valor_Icms_St")))
                substitution();
            // The credit is optional in this group: stated when the rule gives a rate of it.
            if (!returned && positive(moneyOf(item, "aliqAproveitamento")))
                writeSimplesCredit(w, item, creditBase, returned, tax);
        }
        writeRelief(w, item, group, csosn, true, reliefBase, tax);
        w.close();
    } else {
        const std::string group = code == "00"                                ? "ICMS00"
                                  : code == "10"                              ? "ICMS10"
                                  : code == "20"                              ? "ICMS20"
                                  : code == "30"                              ? "ICMS30"
                                  : code == "40" || code == "41" || code == "50" ? "ICMS40"
                                  : code == "51"                              ? "ICMS51"
                                  : code == "60" && !returnedSt               ? "ICMS60"
                                  : code == "70"                              ? "ICMS70"
                                                                              : "ICMS90";
        w.open(group).leaf("orig", orig).leaf("CST", group == "ICMS90" ? "90" : code);
        if (group == "ICMS00") {
            own(false);
            ownFcp(false);
        } else if (group == "ICMS10") {
            own(false);
            ownFcp(true);
            substitution();
        } else if (group == "ICMS20") {
            own(true);
            ownFcp(true);
        } else if (group == "ICMS30") {
            substitution();
        } else if (group == "ICMS51") {
            // The FCP of a deferred item is owed on its base as the invoice computed it, beside
            // the ICMS (vBCFCP, pFCP, vFCP after vICMS).
            if (positive(amount("baseCalculo_Icms"))) {
                deferred();
                ownFcp(true);
            }
        } else if (group == "ICMS60") {
            retained();
        } else if (group == "ICMS70") {
            own(true);
            ownFcp(true);
            substitution();
        } else if (group == "ICMS90") {
            if (positive(amount("baseCalculo_Icms"))) {
                own(false);
                ownFcp(true);
            }
            if (positive(amount("valor_Icms_St")))
                substitution();
        }
        writeRelief(w, item, group, code, false, reliefBase, tax);
        w.close();
    }
    w.close();
}

// The item's IPI situation in two digits ("" when it has none).
std::string ipiSituationOf(const Json& item)
{
    std::string cst = digitsOnly(textNoCase(item, "cst_Ipi"));
    if (cst.empty())
        return cst;
    if (cst.size() == 1)
        cst = "0" + cst;
    return cst.substr(cst.size() - 2);
}

// The situations in which the issuer charges the IPI of the item itself (group IPITrib).
bool ipiCharged(const std::string& cst)
{
    return cst == "00" || cst == "49" || cst == "50" || cst == "99";
}

// An item of a return whose issuer does not charge the IPI (no IPI situation, or one that does
// not tax) but which carries the IPI paid on the goods: that IPI is returned (group impostoDevol),
// not charged.
bool ipiReturned(const Json& item)
{
    return positive(cents(moneyOf(item, "valor_Ipi"))) && !ipiCharged(ipiSituationOf(item));
}

void writeIpi(XmlWriter& w, const Json& item, Tax& tax)
{
    const std::string cst = ipiSituationOf(item);
    if (cst.empty())
        return;
    std::string enq = digitsOnly(textNoCase(item, "cEnq_IPI"));
    if (enq.empty())
        enq = "999";
    w.open("IPI").leaf("cEnq", pad(std::stoll(enq), 3).substr(0, 3));
    if (ipiCharged(cst)) {
        const Currency value = moneyOf(item, "valor_Ipi");
        w.open("IPITrib")
            .leaf("CST", cst)
            .leaf("vBC", money(moneyOf(item, "baseCalculo_Ipi")))
            .leaf("pIPI", decimals(number(item, "ipi"), 4))
            .leaf("vIPI", money(value))
            .close();
        tax.vIPI += cents(value);
    } else {
        w.open("IPINT").leaf("CST", cst).close();
    }
    w.close();
}

// PIS or COFINS of an item ("PIS"/"COFINS" with their rate members).
void writeContribution(XmlWriter& w, const Json& item, const std::string& tag, const char* cstMember,
                       const char* rateMember, Currency& total)
{
    std::string cst = digitsOnly(textNoCase(item, cstMember));
    if (cst.empty())
        cst = "99";
    if (cst.size() == 1)
        cst = "0" + cst;
    cst = cst.substr(cst.size() - 2);
    const double rate = number(item, rateMember);
    const Currency base = moneyOf(item, "valor_Base_PIS_COFINS");
    // Rounded once, to cents, from the exact product: the tax engine's rule.
    const Currency value = std::isfinite(rate) ? qv::percentOf(base, rate) : Currency();
    w.open(tag);
    if (cst == "01" || cst == "02") {
        w.open(tag + "Aliq").leaf("CST", cst).leaf("vBC", money(base)).leaf("p" + tag, decimals(rate, 4))
            .leaf("v" + tag, money(value)).close();
        total += value;
    } else if (cst == "04" || cst == "05" || cst == "06" || cst == "07" || cst == "08" || cst == "09") {
        w.open(tag + "NT").leaf("CST", cst).close();
    } else {
        w.open(tag + "Outr").leaf("CST", cst).leaf("vBC", money(base)).leaf("p" + tag, decimals(rate, 4))
            .leaf("v" + tag, money(value)).close();
        total += value;
    }
    w.close();
}

// Payment means of the layout from the installment's document type.
std::string paymentMeans(const Json& row)
{
    std::string kind = qv::toLowerAscii(textNoCase(row, "tipoDocumento_Desc") + " " + textNoCase(row, "formaPagamento"));
    struct Means {
        const char* word;
        const char* code;
    };
    static const Means table[] = {{"dinheiro", "01"}, {"cheque", "02"}, {"cr\xc3\xa9" "dito", "03"}, {"credito", "03"},
                                  {"d\xc3\xa9" "bito", "04"}, {"debito", "04"}, {"boleto", "15"}, {"pix", "17"},
                                  {"dep\xc3\xb3sito", "16"}, {"deposito", "16"}, {"transfer", "18"}};
    for (const Means& m : table)
        if (kind.find(m.word) != std::string::npos)
            return m.code;
    return "99";
}

// The share of the goods of a sale an item returns, as pDevol states it (two decimals, at most
// 100): its quantity over the quantity of the product the sale states. Without the sale's figure
// (no referenced sale read, a product it does not hold) the item returns the whole of it.
std::string returnedShare(const std::map<std::string, double>& sold, const std::string& product, double quantity)
{
    const auto it = sold.find(product);
    if (it == sold.end() || !(it->second > 0) || !(quantity > 0) || quantity >= it->second)
        return "100.00";
    return (Decimal::ofReadDouble(quantity) * Decimal::ofInteger(100)).dividedBy(Decimal::ofReadDouble(it->second), 2).format(2);
}

const std::map<int, std::string>& reasons()
{
    static const std::map<int, std::string> r{
        {100, "Autorizado o uso da NF-e"},
        {101, "Cancelamento de NF-e homologado"},
        {102, "Inutilização de número homologado"},
        {107, "Serviço em Operação"},
        {108, "Serviço Paralisado Momentaneamente (curto prazo)"},
        {109, "Serviço Paralisado sem Previsão"},
        {110, "Uso Denegado"},
        {111, "Consulta cadastro com uma ocorrência"},
        {135, "Evento registrado e vinculado a NF-e"},
        {136, "Evento registrado, mas não vinculado a NF-e"},
        {150, "Autorizado o uso da NF-e, autorização fora de prazo"},
        {204, "Rejeição: Duplicidade de NF-e"},
        {206, "Rejeição: NF-e já está inutilizada na Base de dados da SEFAZ"},
        {207, "Rejeição: CNPJ do emitente inválido"},
        {208, "Rejeição: CNPJ do destinatário inválido"},
        {215, "Rejeição: Falha no schema XML"},
        {217, "Rejeição: NF-e não consta na base de dados da SEFAZ"},
        {218, "Rejeição: NF-e já está cancelada na base de dados da SEFAZ"},
        {225, "Rejeição: Falha no Schema XML da NFe"},
        {236, "Rejeição: Chave de Acesso com dígito verificador inválido"},
        {241, "Rejeição: Um número da faixa já foi utilizado"},
        {256, "Rejeição: Uma NF-e da faixa já está inutilizada na Base de dados da SEFAZ"},
        {272, "Rejeição: Código Município do Emitente: dígito inválido"},
        {301, "Uso Denegado: Irregularidade fiscal do emitente"},
        {321, "Rejeição: NF-e de devolução de mercadoria não possui documento fiscal referenciado"},
        {302, "Uso Denegado: Irregularidade fiscal do destinatário"},
        {501, "Rejeição: Prazo de cancelamento superior ao previsto na Legislação"},
        {528, "Rejeição: Valor do ICMS difere do produto BC e Alíquota"},
        {531, "Rejeição: Total da BC ICMS difere do somatório dos itens"},
        {532, "Rejeição: Total do ICMS difere do somatório dos itens"},
        {533, "Rejeição: Total da BC ICMS-ST difere do somatório dos itens"},
        {534, "Rejeição: Total do ICMS-ST difere do somatório dos itens"},
        {535, "Rejeição: Total do Frete difere do somatório dos itens"},
        {536, "Rejeição: Total do Seguro difere do somatório dos itens"},
        {537, "Rejeição: Total do Desconto difere do somatório dos itens"},
        {538, "Rejeição: Total do IPI difere do somatório dos itens"},
        {539, "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso"},
        {564, "Rejeição: Total do Produto / Serviço difere do somatório dos itens"},
        {601, "Rejeição: Total do II difere do somatório dos itens"},
        {602, "Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS"},
        {603, "Rejeição: Total do COFINS difere do somatório dos itens sujeitos ao ICMS"},
        {604, "Rejeição: Total do vOutro difere do somatório dos itens"},
        {610, "Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."},
        {629, "Rejeição: Valor do Produto difere do produto Valor Unitário de Comercialização e Quantidade Comercial"},
        {795, "Rejeição: Total do ICMS desonerado difere do somatório dos itens"},
        {797, "Rejeição: Valor do ICMS Interestadual para a UF de destino difere do calculado"},
        {798, "Rejeição: Valor total do ICMS relativo Fundo de Combate à Pobreza (FCP) da UF de destino difere do somatório do valor dos itens"},
        {799, "Rejeição: Valor total do ICMS Interestadual da UF de destino difere do somatório dos itens"},
        {800, "Rejeição: Valor total do ICMS Interestadual da UF do remetente difere do somatório dos itens"},
        {861, "Rejeição: Total do FCP difere do somatório dos itens"},
        {862, "Rejeição: Total do FCP ST difere do somatório dos itens"},
        {863, "Rejeição: Total do FCP ST retido anteriormente difere do somatório dos itens"},
        {864, "Rejeição: Total do IPI devolvido difere do somatório dos itens"},
        {865, "Rejeição: Total dos pagamentos menor que o total da nota"},
        {866, "Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total da nota"},
        {573, "Rejeição: Duplicidade de Evento"},
        {580, "Rejeição: O evento exige uma NF-e autorizada"},
        {594, "Rejeição: O número de sequência do evento informado é maior que o permitido"},
        {596, "Rejeição: Evento apresentado após o prazo permitido para o evento"},
        {694, "Rejeição: Não informado o grupo de ICMS para a UF de destino"},
        {999, "Rejeição: Erro não catalogado"},
    };
    return r;
}

} // namespace

std::string officialReason(int cStat)
{
    auto it = reasons().find(cStat);
    return it != reasons().end() ? it->second : "Rejeição: motivo " + std::to_string(cStat) + " (simulado)";
}

Rejection reject(int cStat) { return Rejection(cStat, officialReason(cStat)); }

std::string money(Currency value)
{
    const Currency c = cents(value);
    std::int64_t whole = c.raw() / Currency::kScale;
    std::int64_t frac = (c.raw() % Currency::kScale) / 100;
    std::string s;
    if (c.raw() < 0)
        s += '-';
    s += std::to_string(whole < 0 ? -whole : whole);
    s += '.';
    s += pad(frac < 0 ? -frac : frac, 2);
    return s;
}

std::string decimals(double value, int places)
{
    static const qv::NumberFormat dot{'.', '\0', 2, "dd/mm/yyyy"};
    if (!std::isfinite(value))
        value = 0;
    return qv::formatFixed(static_cast<long double>(value), places, dot);
}

std::string moment(TDateTime local, std::string_view uf)
{
    return qv::formatDateTime("yyyy-mm-ddThh:nn:ss", local) + dfe::FusoUF(uf);
}

std::string digitsOnly(std::string_view textIn)
{
    std::string d;
    for (char c : textIn)
        if (c >= '0' && c <= '9')
            d += c;
    return d;
}

std::string layoutText(std::string_view in, std::size_t maxChars)
{
    std::string out;
    std::size_t chars = 0;
    bool blank = false;
    for (std::size_t i = 0; i < in.size();) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (i + len > in.size())
            break;
        if (c < 0x20 || c == ' ') {
            blank = !out.empty();
            i += 1;
            continue;
        }
        if (chars + (blank ? 2 : 1) > maxChars)
            break;
        if (blank) {
            out += ' ';
            ++chars;
            blank = false;
        }
        out.append(in.substr(i, len));
        ++chars;
        i += len;
    }
    return out;
}

int stateCode(const std::string& uf)
{
    static const std::map<std::string, int> codes{
        {"RO", 11}, {"AC", 12}, {"AM", 13}, {"RR", 14}, {"PA", 15}, {"AP", 16}, {"TO", 17}, {"MA", 21}, {"PI", 22},
        {"CE", 23}, {"RN", 24}, {"PB", 25}, {"PE", 26}, {"AL", 27}, {"SE", 28}, {"BA", 29}, {"MG", 31}, {"ES", 32},
        {"RJ", 33}, {"SP", 35}, {"PR", 41}, {"SC", 42}, {"RS", 43}, {"MS", 50}, {"MT", 51}, {"GO", 52}, {"DF", 53}};
    auto it = codes.find(qv::toUpperAscii(layoutText(uf, 2)));
    return it == codes.end() ? 0 : it->second;
}

Issuer issuerOf(const Json& own)
{
    Issuer i;
    const std::string doc = digitsOnly(textNoCase(own, "cnpjCpf"));
    if (doc.size() == 14)
        i.cnpj = doc;
    else if (doc.size() == 11)
        i.cpf = doc;
    else
        throw reject(207);
    i.name = layoutText(textNoCase(own, "razaoSocial"), 60);
    i.tradeName = layoutText(textNoCase(own, "nomeFantasia"), 60);
    if (i.name.size() < 2)
        throw Rejection(999, "Rejeição: Razão social do emitente não informada");
    i.ie = digitsOnly(textNoCase(own, "inscEstadual"));
    if (i.ie.empty())
        i.ie = "ISENTO";
    i.im = layoutText(textNoCase(own, "inscMunicipal"), 15);
    i.cnae = digitsOnly(textNoCase(own, "cnae"));
    i.street = layoutText(textNoCase(own, "logradouro"), 60);
    i.number = layoutText(textNoCase(own, "numero"), 60);
    i.complement = layoutText(textNoCase(own, "complemento"), 60);
    i.district = layoutText(textNoCase(own, "bairro"), 60);
    i.cityCode = digitsOnly(textNoCase(own, "cod_Munic"));
    i.city = layoutText(textNoCase(own, "cidade"), 60);
    i.uf = qv::toUpperAscii(layoutText(textNoCase(own, "uf"), 2));
    i.cep = digitsOnly(textNoCase(own, "cep"));
    i.phone = digitsOnly(textNoCase(own, "telefone"));
    i.cUF = stateCode(i.uf);
    if (i.cUF == 0)
        throw Rejection(999, "Rejeição: UF do emitente não informada");
    if (i.cityCode.size() != 7 || i.cityCode.substr(0, 2) != std::to_string(i.cUF))
        throw reject(272);
    if (i.street.empty())
        i.street = "SEM LOGRADOURO";
    if (i.number.empty())
        i.number = "S/N";
    if (i.district.empty())
        i.district = "CENTRO";
    if (i.city.size() < 2)
        i.city = "MUNICIPIO";
    const std::string regime = qv::toLowerAscii(textNoCase(own, "regime") + " " + textNoCase(own, "optanteSN"));
    if (regime.find("mei") != std::string::npos)
        i.crt = 4;
    else if (regime.find("excesso") != std::string::npos)
        i.crt = 2;
    else if (regime.find("simples") != std::string::npos)
        i.crt = 1;
    i.environmentNFe = LerAmbienteFiscal(textNoCase(own, "ambiente_NFe")) == TAmbienteFiscal::afProducao ? 1 : 2;
    i.environmentNFCe = LerAmbienteFiscal(textNoCase(own, "ambiente_NFCe")) == TAmbienteFiscal::afProducao ? 1 : 2;
    i.csc = textNoCase(own, "csc");
    i.idCsc = digitsOnly(textNoCase(own, "sequencial_CSC"));
    return i;
}

std::string signedElement(std::string_view name, const std::vector<std::pair<std::string, std::string>>& attributes,
                          const std::string& infXml, std::string_view infTag, const std::string& id,
                          const std::string& between, std::string* digestOut, const char* ns)
{
    return signedDocument(name, attributes, infXml, infTag, id, between, digestOut, ns);
}

std::string accessKey(int cUF, TDateTime emission, const std::string& document, int model, int series, int number,
                      int emissionType, int cNF)
{
    const auto d = qv::decodeDate(emission);
    std::string k;
    k.reserve(44);
    k += pad(cUF, 2);
    k += pad(d.year % 100, 2);
    k += pad(d.month, 2);
    std::string doc = digitsOnly(document).substr(0, 14);
    k.append(14 - doc.size(), '0');
    k += doc;
    k += pad(model, 2);
    k += pad(series, 3);
    k += pad(number, 9);
    k += std::to_string(emissionType);
    k += pad(cNF, 8);
    k += std::to_string(nfe::CalcularDigitoChaveAcesso(k));
    return k;
}

namespace {

// The item's tax bases were computed before the header's discount, freight and expenses were
// shared out to it: its shares now enter them as the tax engine puts them in. The ICMS base
// loses the discount and gains the freight, each as far as the base reduction keeps it, and its
// ICMS follows; the PIS/COFINS base gains freight and expenses and loses the discount, and also the
// added ICMS when the stored base shows the ICMS taken out of it.
void addSharesToBases(Json& item, Currency discount, Currency freight, Currency expenses, Currency insurance)
{
    const Currency oldBase = moneyOf(item, "baseCalculo_Icms"), oldIcms = moneyOf(item, "valor_Icms");
    Currency icms = oldIcms;
    if (positive(oldBase)) {
        // As the invoice computes it: the goods with the freight, insurance and other charges the
        // buyer pays, all kept by the base's reduction (the freight is part of the base).
        const double reduction = number(item, "reducaoBase");
        const Currency kept = Currency(100) - (std::isfinite(reduction) ? Currency::fromDouble(reduction) : Currency());
        const Currency base = oldBase + qv::percentOf(freight + expenses + insurance - discount, kept);
        const double rate = number(item, "icms");
        icms = std::isfinite(rate) ? qv::percentOf(base, rate) : oldIcms;
        item["baseCalculo_Icms"] = base.toDouble();
        item["valor_Icms"] = icms.toDouble();
    }
    const Currency pisBase = moneyOf(item, "valor_Base_PIS_COFINS");
    if (positive(pisBase)) {
        const Currency gross = moneyOf(item, "valorTotal") + moneyOf(item, "rateio_Frete") + moneyOf(item, "rateio_Despesa") +
                               moneyOf(item, "rateio_Seguro");
        const bool icmsTakenOut = positive(oldIcms) && pisBase + oldIcms == gross;
        Currency base = pisBase + freight + expenses + insurance - discount;
        if (icmsTakenOut)
            base -= icms - oldIcms;
        item["valor_Base_PIS_COFINS"] = std::max(base, Currency()).toDouble();
    }
}

} // namespace

namespace {

// The record's discount, freight and other expenses, as its installment rows carry them.
struct HeaderAmounts {
    Currency discount, freight, expenses, insurance;
};
HeaderAmounts headerAmountsOf(const std::vector<Json>& installments)
{
    HeaderAmounts h;
    for (const Json& row : installments) {
        h.discount += moneyOf(row, "desconto");
        h.freight += moneyOf(row, "frete");
        h.expenses += moneyOf(row, "despesa");
        h.insurance += moneyOf(row, "seguro");
    }
    return h;
}

} // namespace

void apportionHeaderAmounts(std::vector<Json>& items, const std::vector<Json>& installments)
{
    const HeaderAmounts header = headerAmountsOf(installments);
    if (!positive(header.discount) && !positive(header.freight) && !positive(header.expenses) &&
        !positive(header.insurance))
        return;
    Currency discounted, freighted, charged, insured;
    for (const Json& item : items) {
        discounted += moneyOf(item, "desconto");
        freighted += moneyOf(item, "rateio_Frete");
        charged += moneyOf(item, "rateio_Despesa");
        insured += moneyOf(item, "rateio_Seguro");
    }
    const bool missing = (positive(header.discount) && discounted == Currency()) ||
                         (positive(header.freight) && freighted == Currency()) ||
                         (positive(header.expenses) && charged == Currency()) ||
                         (positive(header.insurance) && insured == Currency());
    if (!missing)
        return;
    // A line of a product with a value takes part: the discount by the value it comes with
    // (never all of it), freight and expenses by what is left after the discount.
    const std::size_t n = items.size();
    std::vector<Currency> gross(n), values(n), net(n);
    std::vector<bool> takesPart(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Json& item = items[i];
        const double q = number(item, "quantidade"), unit = number(item, "valorUnitario");
        gross[i] = std::isfinite(q) && std::isfinite(unit) ? qv::productCentsOfReadDoubles(q, unit) : Currency();
        values[i] = moneyOf(item, "valorTotal");
        if (values[i] == Currency())
            values[i] = gross[i] - moneyOf(item, "desconto") - moneyOf(item, "descontoItem");
        takesPart[i] = integer(item, "produto_Ref") > 0 && positive(values[i]);
        if (!takesPart[i])
            values[i] = Currency();
    }
    const Currency oneCent = Currency::fromRaw(100);
    std::vector<Currency> room(n);
    for (std::size_t i = 0; i < n; ++i)
        room[i] = takesPart[i] ? values[i] - oneCent : Currency();
    const std::vector<Currency> discounts = apportionCents(std::max(header.discount, Currency()), values, &room);
    for (std::size_t i = 0; i < n; ++i)
        net[i] = takesPart[i] ? gross[i] - discounts[i] - moneyOf(items[i], "descontoItem") : Currency();
    const std::vector<Currency> freights = apportionCents(header.freight, net);
    const std::vector<Currency> expenses = apportionCents(std::max(header.expenses, Currency()), net);
    const std::vector<Currency> insurances = apportionCents(std::max(header.insurance, Currency()), net);
    for (std::size_t i = 0; i < n; ++i) {
        Json& item = items[i];
        if (!takesPart[i])
            continue;
        addSharesToBases(item, discounts[i] - moneyOf(item, "desconto"), freights[i] - moneyOf(item, "rateio_Frete"),
                         expenses[i] - moneyOf(item, "rateio_Despesa"), insurances[i] - moneyOf(item, "rateio_Seguro"));
        item["desconto"] = discounts[i].toDouble();
        item["rateio_Frete"] = freights[i].toDouble();
        item["rateio_Despesa"] = expenses[i].toDouble();
        item["rateio_Seguro"] = insurances[i].toDouble();
        item["valorTotal"] = net[i].toDouble();
    }
}

NFeOutput buildNFe(const NFeInput& in)
{
    const Issuer& is = in.issuer;
    const Json& nf = in.invoice;
    const bool nfce = in.model == 65;
    if (in.items.empty())
        throw Rejection(999, "Rejeição: NF-e sem itens");
    if (in.items.size() > 990)
        throw Rejection(999, "Rejeição: NF-e com mais de 990 itens");
    if (in.number < 1 || in.number > 999999999 || in.series < 0 || in.series > 999)
        throw Rejection(999, "Rejeição: Número ou série da NF-e inválidos");

    NFeOutput out;
    out.key = accessKey(is.cUF, in.emission, is.document(), in.model, in.series, in.number, in.emissionType, in.cNF);
    const std::string id = "NFe" + out.key;

    const TestEnvironmentTexts testTexts = testEnvironmentTexts(in.model, in.environment);

    // Recipient.
    const std::string cnpj = digitsOnly(textNoCase(nf, "cnpj")), cpf = digitsOnly(textNoCase(nf, "cpf"));
    const bool hasRecipient = cnpj.size() == 14 || cpf.size() == 11;
    if (!hasRecipient && !nfce)
        throw reject(208);
    const std::string destUf = qv::toUpperAscii(layoutText(textNoCase(nf, "estado"), 2));
    const std::string cfopText = digitsOnly(textNoCase(nf, "cfop_Desc")).substr(0, 4);
    // A buyer at the shop (presence 1, or 5 outside it) buys inside the issuer's state: the
    // operation is an internal one wherever the buyer lives.
    const int presence = nfce ? 1 : firstDigit(textNoCase(nf, "presencaConsumidor"), 0);
    const bool buyerPresent = presence == 1 || presence == 5;
    const int idDest = !hasRecipient || destUf.empty() || destUf == is.uf || nfce ? 1
                       : destUf == "EX"                                         ? 3
                       : buyerPresent                                           ? 1
                                                                                : 2;
    const bool finalConsumer = nfce || firstDigit(textNoCase(nf, "tipoConsumidor"), 0) == 1;
    // Entry or exit by the operation's first digit; a header that names its operation by words
    // alone goes by its first item's CFOP (a return of goods comes in under 1.202).
    std::string direction = cfopText;
    for (std::size_t i = 0; direction.size() != 4 && i < in.items.size(); ++i)
        direction = digitsOnly(textNoCase(in.items[i], "operacao")).substr(0, 4);
    const int tpNF = direction.size() == 4 && direction[0] >= '1' && direction[0] <= '3' ? 0 : 1;
    std::string natOp = textNoCase(nf, "cfop_Desc");
    if (auto dash = natOp.find(" - "); dash != std::string::npos)
        natOp = natOp.substr(dash + 3);
    natOp = layoutText(natOp, 60);
    if (natOp.empty() || digitsOnly(natOp).size() == natOp.size())
        natOp = tpNF == 1 ? "VENDA" : "ENTRADA";

    // The purpose: a blank one on an invoice that names another it complements is a complement.
    int finNFe = std::clamp(firstDigit(textNoCase(nf, "finalidade"), 1), 1, 6);
    if (qv::trim(textNoCase(nf, "finalidade")).empty() && !in.referencedKeys.empty())
        finNFe = 2;
    const bool complement = finNFe == 2;

    XmlWriter inf;
    inf.reserve(4096 + 1024 * in.items.size());   // an item takes some 700 bytes
    inf.open("infNFe", {{"versao", "4.00"}, {"Id", id}});
    inf.open("ide")
        .leaf("cUF", std::to_string(is.cUF))
        .leaf("cNF", pad(in.cNF, 8))
        .leaf("natOp", natOp)
        .leaf("mod", std::to_string(in.model))
        .leaf("serie", std::to_string(in.series))
        .leaf("nNF", std::to_string(in.number))
        .leaf("dhEmi", moment(in.emission, is.uf));
    if (!nfce)
        inf.leaf("dhSaiEnt", moment(in.emission, is.uf));
    inf.leaf("tpNF", std::to_string(tpNF))
        .leaf("idDest", std::to_string(idDest))
        .leaf("cMunFG", is.cityCode)
        .leaf("tpImp", nfce ? "4" : "1")
        .leaf("tpEmis", std::to_string(in.emissionType))
        .leaf("cDV", out.key.substr(43))
        .leaf("tpAmb", std::to_string(in.environment))
        .leaf("finNFe", std::to_string(finNFe))
        .leaf("indFinal", finalConsumer ? "1" : "0")
        .leaf("indPres", std::to_string(presence))
        .leaf("procEmi", "0")
        .leaf("verProc", "Quorvel");
    if (in.emissionType != 1) {
        inf.leaf("dhCont", moment(in.contingencySince ? in.contingencySince : in.emission, is.uf))
            .leaf("xJust", layoutText(in.contingencyReason.empty() ? "Sem comunicacao com a SEFAZ (simulado)" : in.contingencyReason, 256));
    }
    for (const std::string& referenced : in.referencedKeys)
        inf.open("NFref").leaf("refNFe", referenced).close();
    inf.close();

    inf.open("emit");
    if (!is.cnpj.empty())
        inf.leaf("CNPJ", is.cnpj);
    else
        inf.leaf("CPF", is.cpf);
    inf.leaf("xNome", is.name).leafIfAny("xFant", is.tradeName).open("enderEmit")
        .leaf("xLgr", is.street).leaf("nro", is.number).leafIfAny("xCpl", is.complement).leaf("xBairro", is.district)
        .leaf("cMun", is.cityCode).leaf("xMun", is.city).leaf("UF", is.uf);
    if (is.cep.size() == 8)
        inf.leaf("CEP", is.cep);
    inf.leaf("cPais", "1058").leaf("xPais", "BRASIL");
    if (is.phone.size() >= 6 && is.phone.size() <= 14)
        inf.leaf("fone", is.phone);
    inf.close().leaf("IE", is.ie);
    if (!is.im.empty()) {
        inf.leaf("IM", is.im);
        if (is.cnae.size() == 7)
            inf.leaf("CNAE", is.cnae);
    }
    inf.leaf("CRT", std::to_string(is.crt)).close();

    int indIEDest = 9;
    if (hasRecipient) {
        inf.open("dest");
        if (cnpj.size() == 14)
            inf.leaf("CNPJ", cnpj);
        else
            inf.leaf("CPF", cpf);
        std::string name = layoutText(textNoCase(nf, "empresa_Desc"), 60);
        if (!testTexts.recipientName.empty())
            name = testTexts.recipientName;
        if (name.size() >= 2)
            inf.leaf("xNome", name);
        const std::string cityCode = digitsOnly(textNoCase(nf, "cod_Munic"));
        if (!nfce) {
            if (cityCode.size() != 7 || destUf.size() != 2)
                throw Rejection(999, "Rejeição: Endereço do destinatário incompleto (município ou UF)");
            auto field = [&](const char* name, std::size_t max, const char* fallback) {
                std::string v = layoutText(textNoCase(nf, name), max);
                return v.empty() ? std::string(fallback) : v;
            };
            inf.open("enderDest").leaf("xLgr", field("logradouro", 60, "SEM LOGRADOURO"))
                .leaf("nro", field("endNumero", 60, "S/N"));
            inf.leafIfAny("xCpl", layoutText(textNoCase(nf, "complemento"), 60));
            inf.leaf("xBairro", field("bairro", 60, "CENTRO")).leaf("cMun", cityCode)
                .leaf("xMun", field("cidade", 60, "MUNICIPIO")).leaf("UF", destUf);
            const std::string cep = digitsOnly(textNoCase(nf, "cep"));
            if (cep.size() == 8)
                inf.leaf("CEP", cep);
            inf.leaf("cPais", "1058").leaf("xPais", "BRASIL");
            const std::string phone = digitsOnly(textNoCase(nf, "telefone"));
            if (phone.size() >= 6 && phone.size() <= 14)
                inf.leaf("fone", phone);
            inf.close();
        }
        const std::string ie = digitsOnly(textNoCase(nf, "inscEstadual"));
        indIEDest = nfce ? 9 : !ie.empty() ? 1 : qv::toUpperAscii(qv::trim(textNoCase(nf, "inscEstadual"))) == "ISENTO" ? 2 : 9;
        inf.leaf("indIEDest", std::to_string(indIEDest));
        if (indIEDest == 1)
            inf.leaf("IE", ie);
        const std::string email = layoutText(textNoCase(nf, "email"), 60);
        if (email.find('@') != std::string::npos && email.find(' ') == std::string::npos)
            inf.leaf("email", email);
        inf.close();
    }

    // A sale to a final consumer of another state who pays no ICMS: every item carries the
    // sharing of the ICMS with the destination state (its DIFAL and FCP). The return of such a
    // sale states, for each item returned that bore it, the same group with the amounts given
    // back (the credit of the DIFAL and FCP against that state); an item without it goes without.
    const bool interstateToConsumer = idDest == 2 && finalConsumer && indIEDest == 9 && tpNF == 1 && finNFe == 1;
    const bool returnFromConsumer = idDest == 2 && finalConsumer && indIEDest == 9 && finNFe == 4;
    Tax tax;
    Currency vProdT, vFreteT, vSegT, vDescT, vOutroT, lineDiscounts, lineSurcharges;
    int n = 0;
    for (const Json& item : in.items) {
        ++n;
        const double q = number(item, "quantidade");
        const double unit = number(item, "valorUnitario");
        // A complement of tax alone carries its lines with no quantity.
        if (!(q > 0 || (complement && q == 0)) || !(unit >= 0))
            throw Rejection(999, "Rejeição: Item " + std::to_string(n) + " com quantidade ou valor inválido");
        // The layout carries the quantity with four decimals and the item's value is that quantity
        // times the price: a row with a fifth decimal is refused, naming the limit, never written
        // rounded beside a value of its own decimals. The binary remainder of a quantity computed
        // by the client (3 x 0.4115 stored as 1.2345000000000002) is no fifth decimal.
        if (!qv::hasAtMostDecimals(q, 4)) {
            throw Rejection(999, "Rejeição: Item " + std::to_string(n) + " com quantidade " + qv::formatGeneral(q) +
                                     ", de mais de 4 casas decimais: a NF-e aceita até 4. Corrija a quantidade do item "
                                     "no registro (" + qv::formatFixed(q, 4) + ") e emita a nota de novo");
        }
        const Currency vProd = qv::productCentsOfReadDoubles(q, unit);
        const Currency vFrete = cents(moneyOf(item, "rateio_Frete"));
        const Currency vSeg = cents(moneyOf(item, "rateio_Seguro"));
        const Currency vDesc = cents(moneyOf(item, "desconto") + moneyOf(item, "descontoItem"));
        const Currency vOutro = cents(moneyOf(item, "rateio_Despesa") + moneyOf(item, "acressimoItem"));
        std::string ean = digitsOnly(textNoCase(item, "ean"));
        if (ean.size() != 8 && ean.size() != 12 && ean.size() != 13 && ean.size() != 14)
            ean = "SEM GTIN";
        // An item without NCM is a service ("00"); a wrong one goes as it is, for the schema to refuse.
        std::string ncm = digitsOnly(textNoCase(item, "ncm"));
        if (ncm.empty())
            ncm = "00";
        std::string cfop = digitsOnly(textNoCase(item, "operacao")).substr(0, 4);
        if (cfop.size() != 4)
            cfop = cfopText.size() == 4 ? cfopText : (tpNF == 1 ? "5102" : "1102");
        std::string unitName = layoutText(textNoCase(item, "unidade"), 6);
        if (unitName.empty())
            unitName = "UN";
        std::string code = std::to_string(integer(item, "produto_Ref"));
        std::string description = layoutText(textNoCase(item, "produto_Desc"), 120);
        if (description.empty())
            description = "PRODUTO " + code;
        if (n == 1 && !testTexts.firstItem.empty())
            description = testTexts.firstItem;
        inf.open("det", {{"nItem", std::to_string(n)}});
        inf.open("prod").leaf("cProd", code).leaf("cEAN", ean).leaf("xProd", description).leaf("NCM", ncm);
        const std::string cest = digitsOnly(textNoCase(item, "cest"));
        if (cest.size() == 7)
            inf.leaf("CEST", cest);
        inf.leaf("CFOP", cfop)
            .leaf("uCom", unitName)
            .leaf("qCom", decimals(q, 4))
            .leaf("vUnCom", decimals(unit, 10))
            .leaf("vProd", money(vProd))
            .leaf("cEANTrib", ean)
            .leaf("uTrib", unitName)
            .leaf("qTrib", decimals(q, 4))
            .leaf("vUnTrib", decimals(unit, 10));
        if (positive(vFrete))
            inf.leaf("vFrete", money(vFrete));
        if (positive(vSeg))
            inf.leaf("vSeg", money(vSeg));
        if (positive(vDesc))
            inf.leaf("vDesc", money(vDesc));
        if (positive(vOutro))
            inf.leaf("vOutro", money(vOutro));
        inf.leaf("indTot", "1").close();
        inf.open("imposto");
        // The operation's value of the goods: what the buyer pays for them, IPI and ST apart; the
        // relief's base holds the IPI the item charges a final consumer, as that one's ICMS base does.
        const Currency operationValue = vProd - vDesc + vFrete + vSeg + vOutro;
        const Currency chargedIpi =
            !nfce && ipiCharged(ipiSituationOf(item)) ? cents(moneyOf(item, "valor_Ipi")) : Currency();
        writeIcms(inf, item, is.crt, operationValue, BaseDesoneracaoIcms(operationValue, chargedIpi, finalConsumer),
                  finNFe == 4, tax);
        if (!nfce)
            writeIpi(inf, item, tax);
        writeContribution(inf, item, "PIS", "cst_Pis", "pis", tax.vPIS);
        writeContribution(inf, item, "COFINS", "cst_Cofins", "cofins", tax.vCOFINS);
        if (interstateToConsumer ||
            (returnFromConsumer && qv::toLowerAscii(qv::trim(textNoCase(item, "isICMSPartilhaItem"))) == "sim"))
            writeSharing(inf, item, n, icmsSituationOf(item, is.crt).code, cfop, tax);
        writeIbsCbs(inf, item, tax);
        inf.close();
        // A return by an issuer who does not charge the IPI states the IPI paid on the goods
        // returned (the item's) and the share of the goods of the sale they are (pDevol): the
        // quantity returned over the quantity the returned sale states of the product.
        if (finNFe == 4 && !nfce && ipiReturned(item)) {
            const Currency returned = cents(moneyOf(item, "valor_Ipi"));
            inf.open("impostoDevol").leaf("pDevol", returnedShare(in.soldQuantities, code, q))
                .open("IPI").leaf("vIPIDevol", money(returned)).close().close();
            tax.vIPIDevol += returned;
        }
        const std::string note = layoutText(textNoCase(item, "obs"), 500);
        inf.leafIfAny("infAdProd", note);
        inf.close();
        vProdT += vProd;
        vFreteT += vFrete;
        vSegT += vSeg;
        vDescT += vDesc;
        vOutroT += vOutro;
        lineDiscounts += cents(moneyOf(item, "descontoItem"));
        lineSurcharges += cents(moneyOf(item, "acressimoItem"));
    }
    // The totals state what the record charges: its discount, freight and expenses as the
    // installments carry them (with the lines' own discounts and surcharges), where it has any,
    // so that the authority sees whether the lines' shares add up to them.
    const HeaderAmounts header = headerAmountsOf(in.installments);
    if (positive(header.freight))
        vFreteT = cents(header.freight);
    if (positive(header.discount))
        vDescT = cents(header.discount) + lineDiscounts;
    if (positive(header.expenses))
        vOutroT = cents(header.expenses) + lineSurcharges;
    if (positive(header.insurance))
        vSegT = cents(header.insurance);
    const Currency vNF = vProdT - vDescT + tax.vST + tax.vFCPST + vFreteT + vSegT + vOutroT + tax.vIPI + tax.vIPIDevol -
                        tax.vICMSDesonDeduzido;
    out.total = vNF;
    inf.open("total").open("ICMSTot")
        .leaf("vBC", money(tax.vBC)).leaf("vICMS", money(tax.vICMS)).leaf("vICMSDeson", money(tax.vICMSDeson));
    if (tax.sharing)
        inf.leaf("vFCPUFDest", money(tax.vFCPUFDest)).leaf("vICMSUFDest", money(tax.vICMSUFDest))
            .leaf("vICMSUFRemet", money(tax.vICMSUFRemet));
    inf.leaf("vFCP", money(tax.vFCP)).leaf("vBCST", money(tax.vBCST)).leaf("vST", money(tax.vST))
        .leaf("vFCPST", money(tax.vFCPST)).leaf("vFCPSTRet", money(tax.vFCPSTRet)).leaf("vProd", money(vProdT))
        .leaf("vFrete", money(vFreteT)).leaf("vSeg", money(vSegT)).leaf("vDesc", money(vDescT)).leaf("vII", "0.00")
        .leaf("vIPI", money(tax.vIPI)).leaf("vIPIDevol", money(tax.vIPIDevol)).leaf("vPIS", money(tax.vPIS))
        .leaf("vCOFINS", money(tax.vCOFINS)).leaf("vOutro", money(vOutroT)).leaf("vNF", money(vNF))
        .close();
    if (tax.ibsCbs)
        writeIbsCbsTotals(inf, tax);
    inf.close();

    inf.open("transp").leaf("modFrete", std::to_string(nfce ? 9 : firstDigit(textNoCase(nf, "fretePorConta"), 9)));
    if (!nfce && positive(moneyOf(nf, "vol_Quantidade"))) {
        inf.open("vol").leaf("qVol", std::to_string(static_cast<long long>(number(nf, "vol_Quantidade"))));
        inf.leafIfAny("esp", layoutText(textNoCase(nf, "vol_Especie"), 60));
        inf.leafIfAny("marca", layoutText(textNoCase(nf, "vol_Marca"), 60));
        inf.leafIfAny("nVol", layoutText(textNoCase(nf, "vol_Numeracao"), 60));
        if (positive(moneyOf(nf, "vol_PesoLiquido")))
            inf.leaf("pesoL", decimals(number(nf, "vol_PesoLiquido"), 3));
        if (positive(moneyOf(nf, "vol_PesoBruto")))
            inf.leaf("pesoB", decimals(number(nf, "vol_PesoBruto"), 3));
        inf.close();
    }
    inf.close();

    // Billing of an NF-e: the invoice and one duplicate per installment (none for an adjustment
    // or a return, which bill nothing).
    const bool paysNothing = finNFe == 3 || finNFe == 4;
    if (!nfce && !paysNothing) {
        std::vector<std::pair<TDateTime, Currency>> dups;
        Currency billed;
        const TDateTime issueDay = std::trunc(in.emission);
        for (const Json& row : in.installments) {
            const Currency v = cents(moneyOf(row, "valorTotal"));
            if (!positive(v) || dups.size() == 120)
                continue;
            const auto due = qv::fromIso8601(qv::trim(textNoCase(row, "vencimento")));
            // A due date before the issue (or none) is the issue day: the layout refuses earlier ones.
            dups.emplace_back(due && std::trunc(*due) > issueDay ? std::trunc(*due) : issueDay, v);
            billed += v;
        }
        if (!dups.empty()) {
            inf.open("cobr").open("fat").leaf("nFat", std::to_string(in.number)).leaf("vOrig", money(billed))
                .leaf("vDesc", "0.00").leaf("vLiq", money(billed)).close();
            for (std::size_t i = 0; i < dups.size(); ++i)
                inf.open("dup").leaf("nDup", pad(static_cast<std::int64_t>(i + 1), 3))
                    .leaf("dVenc", qv::formatDateTime("yyyy-mm-dd", dups[i].first)).leaf("vDup", money(dups[i].second))
                    .close();
            inf.close();
        }
    }

    // Payment: one part per installment; without any, the NFC-e is paid in cash and the NF-e
    // states no payment (tPag 90). Payments above the total need the change the rows recorded;
    // payments below it are the authority's to refuse. An adjustment or a return pays nothing:
    // its payment is "90" (the layout refuses any other).
    inf.open("pag");
    Currency paid, change;
    int parts = 0;
    for (const Json& row : in.installments) {
        const Currency v = cents(moneyOf(row, "valorTotal"));
        if (paysNothing || !positive(v) || parts == 100)
            continue;
        const std::string means = paymentMeans(row);
        inf.open("detPag").leaf("tPag", means);
        if (means == "99")
            inf.leaf("xPag", layoutText(textNoCase(row, "tipoDocumento_Desc").empty() ? "Outros" : textNoCase(row, "tipoDocumento_Desc"), 60));
        inf.leaf("vPag", money(v));
        if (means == "03" || means == "04" || means == "17")
            inf.open("card").leaf("tpIntegra", "2").close();
        inf.close();
        paid += v;
        change += cents(moneyOf(row, "troco"));
        ++parts;
    }
    if (parts == 0) {
        inf.open("detPag").leaf("tPag", nfce ? "01" : "90").leaf("vPag", money(nfce ? vNF : Currency())).close();
    } else if (paid > vNF) {
        if (!positive(change))
            throw reject(866);
        inf.leaf("vTroco", money(paid - vNF));
    }
    inf.close();

    std::string obs = textNoCase(nf, "obs");
    for (std::size_t m; (m = obs.find("[SEFAZ:")) != std::string::npos;) {
        std::size_t end = obs.find(']', m);
        obs.erase(m, end == std::string::npos ? std::string::npos : end - m + 1);
    }
    const std::string credit = simplesCreditText(tax);
    if (!credit.empty())
        obs = credit + " " + obs;   // first, so that no long note cuts it off
    obs = layoutText(obs, 5000);
    if (!obs.empty())
        inf.open("infAdic").leaf("infCpl", obs).close();
    inf.close();

    const std::string infXml = inf.release();
    // The NFC-e's supplement holds the QR code, made from the digest of the signed element.
    auto supplement = [&](const std::string& digest) -> std::string {
        if (!nfce)
            return {};
        nfe::TFscNFe component;
        component.Configuracoes().Geral().SetModeloDF(nfe::TModeloDF::moNFCe);
        component.Configuracoes().WebServices().TimeZoneConf.ModoDeteccao = dfe::TTimeZoneModoDeteccao::tzManual;
        component.Configuracoes().WebServices().TimeZoneConf.SetTimeZoneStr(dfe::FusoUF(is.uf));
        if (!is.idCsc.empty())
            component.Configuracoes().Geral().SetIdCSC(is.idCsc);
        if (!is.csc.empty())
            component.Configuracoes().Geral().SetCSC(is.csc);
        const auto env = in.environment == 1 ? dfe::TFscTipoAmbiente::taProducao : dfe::TFscTipoAmbiente::taHomologacao;
        out.qrCode = component.GetURLQRCode(is.cUF, env, out.key, hasRecipient ? (cnpj.empty() ? cpf : cnpj) : "",
                                            in.emission, vNF, tax.vICMS, digest, 4.00);
        out.consultationUrl = component.GetURLConsultaNFCe(is.cUF, env, 4.00);
        XmlWriter sup;
        sup.open("infNFeSupl").leaf("qrCode", out.qrCode).leaf("urlChave", out.consultationUrl).close();
        return sup.release();
    };
    SignedTree signedNFe = signedTree("NFe", {{"xmlns", kNamespace}}, infXml, "infNFe", id, supplement);
    out.xml = std::move(signedNFe.xml);
    out.digest = std::move(signedNFe.digest);
    out.document = std::move(signedNFe.document);
    return out;
}

std::string protNFe(const Protocol& p)
{
    XmlWriter w;
    w.open("protNFe", {{"versao", "4.00"}})
        .open("infProt")
        .leaf("tpAmb", std::to_string(p.environment))
        .leaf("verAplic", kVerAplic)
        .leaf("chNFe", p.key)
        .leaf("dhRecbto", moment(p.received, p.uf));
    if (!p.number.empty())
        w.leaf("nProt", p.number);
    if (!p.digest.empty())
        w.leaf("digVal", p.digest);
    w.leaf("cStat", std::to_string(p.cStat)).leaf("xMotivo", layoutText(p.reason, 255)).close().close();
    return w.str();
}

std::string nfeProc(const std::string& nfe, const std::string& prot)
{
    // <NFe> keeps its namespace declaration; inside <nfeProc> it is the same namespace.
    XmlWriter w(true);
    w.reserve(nfe.size() + prot.size() + 160);
    w.open("nfeProc", {{"xmlns", kNamespace}, {"versao", "4.00"}}).raw(nfe).raw(prot).close();
    return w.release();
}

EventOutput buildEvent(const EventInput& in, int cStat, const std::string& reason, const std::string& protocol,
                       TDateTime registered)
{
    std::string description;
    switch (in.eventType) {
    case 110111: description = "Cancelamento"; break;
    case 110110: description = "Carta de Correcao"; break;
    case 210200: description = "Confirmacao da Operacao"; break;
    case 210210: description = "Ciencia da Operacao"; break;
    case 210220: description = "Desconhecimento da Operacao"; break;
    case 210240: description = "Operacao nao Realizada"; break;
    default: throw Rejection(999, "Rejeição: Tipo de evento não suportado");
    }
    const std::string id = "ID" + std::to_string(in.eventType) + in.key + pad(in.sequence, 2);
    XmlWriter inf;
    inf.open("infEvento", {{"Id", id}}).leaf("cOrgao", std::to_string(in.organ)).leaf("tpAmb", std::to_string(in.environment));
    if (!in.issuer.cnpj.empty())
        inf.leaf("CNPJ", in.issuer.cnpj);
    else
        inf.leaf("CPF", in.issuer.cpf);
    inf.leaf("chNFe", in.key)
        .leaf("dhEvento", moment(in.when, in.issuer.uf))
        .leaf("tpEvento", std::to_string(in.eventType))
        .leaf("nSeqEvento", std::to_string(in.sequence))
        .leaf("verEvento", "1.00")
        .open("detEvento", {{"versao", "1.00"}})
        .leaf("descEvento", description);
    if (in.eventType == 110111) {
        inf.leaf("nProt", in.protocol).leaf("xJust", layoutText(in.text, 255));
    } else if (in.eventType == 110110) {
        inf.leaf("xCorrecao", layoutText(in.text, 1000))
            .leaf("xCondUso",
                  "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro "
                  "de 1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde "
                  "que o erro nao esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: "
                  "base de calculo, aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a "
                  "correcao de dados cadastrais que implique mudanca do remetente ou do destinatario; III - a data de "
                  "emissao ou de saida.");
    } else if (in.eventType == 210240) {
        inf.leaf("xJust", layoutText(in.text, 255));
    }
    inf.close().close();
    EventOutput out;
    out.event = signedDocument("evento", {{"xmlns", kNamespace}, {"versao", "1.00"}}, inf.str(), "infEvento", id);

    // The answer's layout carries offsets down to -04:00: a registration for a state further west
    // is written in the registering authority's (Brasília) time, the same instant.
    std::string registeredZone = in.issuer.uf;
    TDateTime registeredAt = registered;
    if (dfe::MinutosFusoUF(registeredZone) < -240) {
        registeredAt += (dfe::MinutosFusoUF("DF") - dfe::MinutosFusoUF(registeredZone)) / (24.0 * 60.0);
        registeredZone = "DF";
    }
    XmlWriter ret;
    ret.open("retEvento", {{"versao", "1.00"}})
        .open("infEvento")
        .leaf("tpAmb", std::to_string(in.environment))
        .leaf("verAplic", kVerAplic)
        .leaf("cOrgao", std::to_string(in.organ))
        .leaf("cStat", std::to_string(cStat))
        .leaf("xMotivo", layoutText(reason, 255))
        .leaf("chNFe", in.key)
        .leaf("tpEvento", std::to_string(in.eventType))
        .leaf("xEvento", description)
        .leaf("nSeqEvento", std::to_string(in.sequence))
        .leaf("dhRegEvento", moment(registeredAt, registeredZone));
    if (!protocol.empty())
        ret.leaf("nProt", protocol);
    ret.close().close();
    out.answer = ret.str();

    XmlWriter proc(true);
    proc.open("procEventoNFe", {{"xmlns", kNamespace}, {"versao", "1.00"}}).raw(out.event).raw(out.answer).close();
    out.proc = proc.str();
    return out;
}

VoidingOutput buildVoiding(const VoidingInput& in, int cStat, const std::string& reason, const std::string& protocol,
                           TDateTime received)
{
    if (in.issuer.cnpj.empty())
        throw reject(207);
    const std::string id = "ID" + pad(in.issuer.cUF, 2) + pad(in.year, 2) + in.issuer.cnpj + pad(in.model, 2) +
                           pad(in.series, 3) + pad(in.first, 9) + pad(in.last, 9);
    XmlWriter inf;
    inf.open("infInut", {{"Id", id}})
        .leaf("tpAmb", std::to_string(in.environment))
        .leaf("xServ", "INUTILIZAR")
        .leaf("cUF", std::to_string(in.issuer.cUF))
        .leaf("ano", pad(in.year, 2))
        .leaf("CNPJ", in.issuer.cnpj)
        .leaf("mod", std::to_string(in.model))
        .leaf("serie", std::to_string(in.series))
        .leaf("nNFIni", std::to_string(in.first))
        .leaf("nNFFin", std::to_string(in.last))
        .leaf("xJust", layoutText(in.reason, 255))
        .close();
    VoidingOutput out;
    out.request = signedDocument("inutNFe", {{"xmlns", kNamespace}, {"versao", "4.00"}}, inf.str(), "infInut", id);
    XmlWriter ret;
    ret.open("retInutNFe", {{"versao", "4.00"}})
        .open("infInut")
        .leaf("tpAmb", std::to_string(in.environment))
        .leaf("verAplic", kVerAplic)
        .leaf("cStat", std::to_string(cStat))
        .leaf("xMotivo", layoutText(reason, 255))
        .leaf("cUF", std::to_string(in.issuer.cUF))
        .leaf("ano", pad(in.year, 2))
        .leaf("CNPJ", in.issuer.cnpj)
        .leaf("mod", std::to_string(in.model))
        .leaf("serie", std::to_string(in.series))
        .leaf("nNFIni", std::to_string(in.first))
        .leaf("nNFFin", std::to_string(in.last))
        .leaf("dhRecbto", moment(received, in.issuer.uf));
    if (!protocol.empty())
        ret.leaf("nProt", protocol);
    ret.close().close();
    out.answer = ret.str();
    XmlWriter proc(true);
    proc.open("ProcInutNFe", {{"xmlns", kNamespace}, {"versao", "4.00"}}).raw(out.request).raw(out.answer).close();
    out.proc = proc.str();
    return out;
}

NFSeOutput buildNFSe(const NFSeInput& in)
{
    const Issuer& is = in.issuer;
    const Json& nf = in.invoice;
    if (in.items.empty())
        throw Rejection(999, "Rejeição: NFS-e sem serviços");
    const std::string cnpj = digitsOnly(textNoCase(nf, "cnpj")), cpf = digitsOnly(textNoCase(nf, "cpf"));
    if (cnpj.size() != 14 && cpf.size() != 11)
        throw Rejection(999, "Rejeição: Tomador sem CNPJ ou CPF");
    NFSeOutput out;
    Currency iss, base;
    std::string description, serviceCode;
    double rate = 0;
    for (const Json& item : in.items) {
        const Currency value = cents(Currency::fromDouble(number(item, "quantidade")) * Currency::fromDouble(number(item, "valorUnitario")));
        out.services += value;
        const Currency itemBase = positive(moneyOf(item, "valor_Base_Iss")) ? moneyOf(item, "valor_Base_Iss") : value;
        base += itemBase;
        const double itemRate = number(item, "iss");
        Currency itemIss = moneyOf(item, "valor_Iss");
        if (!positive(itemIss))
            itemIss = cents(itemBase * Currency::fromDouble(itemRate) / Currency(100));
        iss += itemIss;
        if (rate == 0)
            rate = itemRate;
        if (serviceCode.empty())
            serviceCode = digitsOnly(textNoCase(item, "codigoListaServico"));
        if (!description.empty())
            description += "; ";
        description += textNoCase(item, "produto_Desc");
    }
    iss = cents(iss);
    base = cents(base);
    const bool withheld = qv::toLowerAscii(textNoCase(nf, "reterIss")).rfind("s", 0) == 0;
    out.iss = iss;
    out.net = out.services - (withheld ? iss : Currency());
    if (serviceCode.size() < 6)
        serviceCode += std::string(6 - serviceCode.size(), '0');
    serviceCode = serviceCode.substr(0, 6);
    description = layoutText(description.empty() ? "Prestacao de servicos" : description, 2000);

    const std::string city = is.cityCode;
    const int inscription = is.cnpj.empty() ? 1 : 2;
    std::string key;
    key += city;
    key += '2';   // generated by the national system
    key += std::to_string(inscription);
    const std::string doc = is.document();
    key.append(14 - doc.size(), '0');
    key += doc;
    key += pad(in.number, 13);
    const auto d = qv::decodeDate(in.when);
    key += pad(d.year % 100, 2);
    key += pad(d.month, 2);
    key += pad(std::stoll("0" + digitsOnly(in.verification).substr(0, 9)), 9);
    bool sizeOk = false;
    key += std::to_string(nfe::CalcularDigitoContingencia(key, sizeOk));
    out.key = key;
    std::string dpsId = "DPS" + city + std::to_string(inscription);
    dpsId.append(14 - doc.size(), '0');
    dpsId += doc;
    dpsId += pad(std::stoll("0" + digitsOnly(in.dpsSeries).substr(0, 5)), 5);
    dpsId += pad(in.dpsNumber, 15);

    XmlWriter dps;
    dps.open("infDPS", {{"Id", dpsId}})
        .leaf("tpAmb", std::to_string(in.environment))
        .leaf("dhEmi", moment(in.when, in.issuer.uf))
        .leaf("verAplic", "Quorvel")
        .leaf("serie", std::to_string(std::stoll("0" + digitsOnly(in.dpsSeries).substr(0, 5))))
        .leaf("nDPS", std::to_string(in.dpsNumber))
        .leaf("dCompet", qv::formatDateTime("yyyy-mm-dd", in.when))
        .leaf("tpEmit", "1")
        .leaf("cLocEmi", city)
        .open("prest");
    dps.leaf(is.cnpj.empty() ? "CPF" : "CNPJ", doc).leafIfAny("IM", digitsOnly(is.im));
    dps.open("regTrib").leaf("opSimpNac", is.crt == 1 || is.crt == 4 ? "3" : "1").leaf("regEspTrib", "0").close().close();
    dps.open("toma").leaf(cnpj.size() == 14 ? "CNPJ" : "CPF", cnpj.size() == 14 ? cnpj : cpf);
    dps.leaf("xNome", layoutText(textNoCase(nf, "empresa_Desc").empty() ? "TOMADOR" : textNoCase(nf, "empresa_Desc"), 150));
    const std::string tomaCity = digitsOnly(textNoCase(nf, "cod_Munic"));
    if (tomaCity.size() == 7) {
        dps.open("end").open("endNac").leaf("cMun", tomaCity).leaf("CEP", digitsOnly(textNoCase(nf, "cep"))).close();
        dps.leaf("xLgr", layoutText(textNoCase(nf, "logradouro"), 255)).leaf("nro", layoutText(textNoCase(nf, "endNumero"), 60));
        dps.leaf("xBairro", layoutText(textNoCase(nf, "bairro"), 60)).close();
    }
    dps.leafIfAny("email", layoutText(textNoCase(nf, "email"), 80));
    dps.close();
    dps.open("serv")
        .open("locPrest").leaf("cLocPrestacao", city).close()
        .open("cServ").leaf("cTribNac", serviceCode).leaf("xDescServ", description).close()
        .close();
    dps.open("valores")
        .open("vServPrest").leaf("vServ", money(out.services)).close()
        .open("trib")
        .open("tribMun").leaf("tribISSQN", "1").leaf("tpRetISSQN", withheld ? "2" : "1").close()
        .open("totTrib").leaf("indTotTrib", "0").close()
        .close()
        .close();
    dps.close();
    const std::string dpsXml =
        signedDocument("DPS", {{"xmlns", kNFSeNamespace}, {"versao", "1.00"}}, dps.str(), "infDPS", dpsId, "", nullptr, kNFSeNamespace);

    XmlWriter inf;
    inf.open("infNFSe", {{"Id", "NFS" + key}})
        .leaf("xLocEmi", is.city)
        .leaf("xLocPrestacao", is.city)
        .leaf("nNFSe", std::to_string(in.number))
        .leaf("cLocIncid", city)
        .leaf("xLocIncid", is.city)
        .leaf("xTribNac", "Servico " + serviceCode)
        .leaf("verAplic", kVerAplic)
        .leaf("ambGer", "2")
        .leaf("tpEmis", "1")
        .leaf("procEmi", "1")
        .leaf("cStat", "100")
        .leaf("dhProc", moment(in.when, in.issuer.uf))
        .leaf("nDFSe", std::to_string(in.number))
        .open("emit");
    inf.leaf(is.cnpj.empty() ? "CPF" : "CNPJ", doc).leafIfAny("IM", digitsOnly(is.im)).leaf("xNome", is.name).leafIfAny("xFant", is.tradeName);
    inf.open("enderNac").leaf("xLgr", is.street).leaf("nro", is.number).leafIfAny("xCpl", is.complement)
        .leaf("xBairro", is.district).leaf("cMun", city).leaf("UF", is.uf).leaf("CEP", is.cep).close();
    inf.leafIfAny("fone", is.phone).close();
    inf.open("valores")
        .leaf("vBC", money(base))
        .leaf("pAliqAplic", decimals(rate, 2))
        .leaf("vISSQN", money(iss))
        .leaf("vTotalRet", money(withheld ? iss : Currency()))
        .leaf("vLiq", money(out.net))
        .close()
        .raw(dpsXml)
        .close();
    out.xml = signedDocument("NFSe", {{"xmlns", kNFSeNamespace}, {"versao", "1.00"}}, inf.str(), "infNFSe", "NFS" + key, "",
                             nullptr, kNFSeNamespace);
    return out;
}

std::string nfseCancellation(const Issuer& issuer, const std::string& key, int environment, TDateTime when,
                             const std::string& reason, const std::string& protocol)
{
    XmlWriter w(true);
    w.open("evento", {{"xmlns", kNFSeNamespace}, {"versao", "1.00"}})
        .open("infEvento", {{"Id", "EVT" + key + "101101001"}})
        .leaf("verAplic", kVerAplic)
        .leaf("ambGer", "2")
        .leaf("nSeqEvento", "1")
        .leaf("dhProc", moment(when, issuer.uf))
        .leaf("nDFe", protocol)
        .open("pedRegEvento", {{"versao", "1.00"}})
        .open("infPedReg", {{"Id", "PRE" + key + "101101"}})
        .leaf("tpAmb", std::to_string(environment))
        .leaf("verAplic", kVerAplic)
        .leaf("dhEvento", moment(when, issuer.uf));
    w.leaf(issuer.cnpj.empty() ? "CPFAutor" : "CNPJAutor", issuer.document())
        .leaf("chNFSe", key)
        .leaf("nPedRegEvento", "1")
        .open("e101101")
        .leaf("xDesc", "Cancelamento de NFS-e")
        .leaf("cMotivo", "1")
        .leaf("xMotivo", layoutText(reason, 255))
        .close()
        .close()
        .close()
        .close()
        .close();
    return w.str();
}

std::map<std::string, double> quantitiesByProduct(const std::string& documentXml)
{
    std::map<std::string, double> sold;
    try {
        const qv::XmlDocument doc = qv::XmlDocument::parse(documentXml);
        const qv::XmlNode inf = doc.root().localName() == "infNFe" ? doc.root() : doc.root().descendant("infNFe");
        if (!inf)
            return sold;
        for (const qv::XmlNode& det : inf.children("det")) {
            const qv::XmlNode prod = det.child("prod");
            const double q = prod.readDouble("qCom");
            if (std::isfinite(q) && q > 0)
                sold[prod.readText("cProd")] += q;
        }
    } catch (const qv::XmlError&) {
        // A stored document that does not read states no quantities: the return's items then
        // state the whole of their goods as returned, and its totals are still checked against
        // the sale's by the caller, which reads the same text.
        return {};
    } catch (const qv::XmlValueError&) {
        return {};
    }
    return sold;
}

Summary summaryOf(const std::string& nfeXml)
{
    Summary s;
    try {
        const qv::XmlDocument doc = qv::XmlDocument::parse(nfeXml);
        const qv::XmlNode inf = doc.root().localName() == "infNFe" ? doc.root() : doc.root().descendant("infNFe");
        if (!inf)
            throw reject(215);
        s.key = digitsOnly(inf.attribute("Id"));
        const qv::XmlNode emit = inf.child("emit");
        s.issuerDocument = emit.readText("CNPJ").empty() ? emit.readText("CPF") : emit.readText("CNPJ");
        s.issuerName = layoutText(emit.readText("xNome"), 60);
        s.ie = emit.readText("IE");
        const std::string emitted = inf.child("ide").readText("dhEmi");
        s.emission = qv::xmlvalue::toDateTime(emitted);
        s.type = inf.child("ide").readInt("tpNF");
        s.total = inf.child("total").child("ICMSTot").readCurrency("vNF");
        const qv::XmlNode prot = doc.root().descendant("infProt");
        s.protocol = prot ? prot.readText("nProt") : std::string();
        const std::string received = prot ? prot.readText("dhRecbto") : std::string();
        if (s.key.size() != 44 || s.issuerDocument.empty())
            throw reject(215);
        if (s.protocol.empty())
            s.protocol = "1" + s.key.substr(0, 2) + s.key.substr(2, 2) + pad(std::stoll(s.key.substr(25, 9)), 10);
        XmlWriter w;
        w.open("resNFe", {{"xmlns", kNamespace}, {"versao", "1.01"}}).leaf("chNFe", s.key);
        w.leaf(s.issuerDocument.size() == 14 ? "CNPJ" : "CPF", s.issuerDocument)
            .leaf("xNome", s.issuerName.empty() ? "EMITENTE" : s.issuerName)
            .leaf("IE", s.ie.empty() ? "ISENTO" : s.ie)
            .leaf("dhEmi", emitted)
            .leaf("tpNF", std::to_string(s.type))
            .leaf("vNF", money(s.total))
            .leaf("dhRecbto", received.empty() ? emitted : received)
            .leaf("nProt", s.protocol)
            .leaf("cSitNFe", "1")
            .close();
        s.xml = w.str();
    } catch (const qv::XmlError&) {
        throw reject(215);
    } catch (const qv::XmlValueError&) {
        throw reject(215);
    }
    return s;
}

} // namespace qv::server::fiscal
