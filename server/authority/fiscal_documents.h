// The XML of the simulated tax authority: NF-e and NFC-e 4.00 built from the stored invoice,
// item and installment rows, their authorisation protocol, events (cancellation, correction
// letter, recipient manifestation), number voiding, and the summary of a supplier's NF-e.
// Everything follows the official layouts so that the documents pass the schemas; the
// signature is a stand-in with the structure of an XML signature and a digest of the signed
// element, not a signature made with a certificate.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "currency.h"
#include "datetime.h"
#include "xml_reader.h"

namespace qv::server::fiscal {

// The authority's refusal of a request: status code and its reason text.
class Rejection : public std::runtime_error {
public:
    Rejection(int cStat, const std::string& reason) : std::runtime_error(reason), cStat_(cStat) {}
    int cStat() const { return cStat_; }

private:
    int cStat_;
};

// The authority's text of a status code ("Autorizado o uso da NF-e", "Rejeição: ...").
std::string officialReason(int cStat);
// A Rejection with the official text of the code.
Rejection reject(int cStat);

inline constexpr const char* kVerAplic = "SIMULADO";
inline constexpr const char* kNamespace = "http://www.portalfiscal.inf.br/nfe";

// Formats of the layout.
std::string money(Currency value);                 // "12.35": two decimals, half away from zero
std::string decimals(double value, int places);    // fixed decimals with a full stop
// "yyyy-mm-ddThh:nn:ss-04:00": a wall time of the state `uf` with that state's offset.
std::string moment(TDateTime local, std::string_view uf);
std::string digitsOnly(std::string_view text);
// A text as the layout takes it: control characters dropped, blanks collapsed and trimmed,
// at most `maxChars` characters (UTF-8 sequences kept whole).
std::string layoutText(std::string_view text, std::size_t maxChars);

// The issuing company, from its own-company row.
struct Issuer {
    std::string cnpj, cpf;   // one of them
    std::string name, tradeName, ie, im, cnae;
    std::string street, number, complement, district, cityCode, city, uf, cep, phone;
    int cUF = 0;
    int crt = 3;   // 1 Simples Nacional, 2 excess of gross revenue, 3 normal, 4 MEI
    int environmentNFe = 2;    // 1 production, 2 homologation
    int environmentNFCe = 2;
    std::string csc, idCsc;
    std::string document() const { return cnpj.empty() ? cpf : cnpj; }
};
// Throws Rejection when the row cannot issue (no CNPJ/CPF, state or municipality).
Issuer issuerOf(const nlohmann::json& ownCompany);
// IBGE code of a state abbreviation (0 when none).
int stateCode(const std::string& uf);

// The 44-digit access key and its check digit.
std::string accessKey(int cUF, TDateTime emission, const std::string& document, int model, int series, int number,
                      int emissionType, int cNF);

struct NFeInput {
    Issuer issuer;
    nlohmann::json invoice;                  // the stored "notafiscal" row
    std::vector<nlohmann::json> items;       // "registro_item" rows
    std::vector<nlohmann::json> installments;   // "registro" rows
    int model = 55;
    int series = 1;
    int number = 0;
    int cNF = 0;
    int emissionType = 1;   // 1 normal, 9 NFC-e offline contingency
    int environment = 2;
    TDateTime emission = 0;
    TDateTime contingencySince = 0;   // emissionType 9: when the contingency began
    std::string contingencyReason;
    std::vector<std::string> referencedKeys;   // access keys of the invoices this one refers to (NFref)
    // A return: the quantity of each product (by its code, cProd) the returned sale states.
    std::map<std::string, double> soldQuantities;
};

// The quantities of each product (cProd) an authorised NF-e states, summed over its items; empty
// for a text that is no such document.
std::map<std::string, double> quantitiesByProduct(const std::string& documentXml);

struct NFeOutput {
    std::string key;
    std::string xml;      // the <NFe> element with its stand-in signature
    std::string digest;   // Base64 SHA-1 of the signed element, the protocol's digVal
    Currency total;       // vNF
    std::string qrCode;   // NFC-e only
    std::string consultationUrl;
    qv::XmlDocument document;   // `xml` parsed, for the checks made before the document is answered
};

// Header discount, freight and other expenses that the installment rows carry and no item row
// shares yet: apportioned over the item rows as the record model does (their "desconto",
// "rateio_Frete", "rateio_Despesa" and "valorTotal" are written).
void apportionHeaderAmounts(std::vector<nlohmann::json>& items, const std::vector<nlohmann::json>& installments);

// Throws Rejection for rows the authority would refuse (no items, an invalid recipient, ...).
NFeOutput buildNFe(const NFeInput& in);

struct Protocol {
    int environment = 2;
    std::string uf;          // the issuer's state: the offset of dhRecbto
    std::string key;
    TDateTime received = 0;
    std::string number;   // empty for a rejection
    std::string digest;
    int cStat = 100;
    std::string reason;
};
std::string protNFe(const Protocol& p);
std::string nfeProc(const std::string& nfe, const std::string& prot);

// One event of an NF-e (cancellation 110111, correction letter 110110, manifestations 2102x0).
struct EventInput {
    Issuer issuer;          // author of the event (the recipient for manifestations)
    std::string key;        // chNFe
    int eventType = 110111;
    int sequence = 1;
    int environment = 2;
    int organ = 0;          // cOrgao: the key's state, 91 for the national manifestations
    TDateTime when = 0;
    std::string protocol;   // cancellation: the NF-e's authorisation protocol
    std::string text;       // cancellation / manifestation: xJust; correction letter: xCorrecao
};
struct EventOutput {
    std::string event;      // <evento>
    std::string answer;     // <retEvento>
    std::string proc;       // <procEventoNFe>
};
EventOutput buildEvent(const EventInput& in, int cStat, const std::string& reason, const std::string& protocol,
                       TDateTime registered);

// Voiding of a number range of one series and model.
struct VoidingInput {
    Issuer issuer;
    int environment = 2;
    int model = 55;
    int series = 1;
    int first = 0, last = 0;
    int year = 0;   // two digits
    std::string reason;
};
struct VoidingOutput {
    std::string request, answer, proc;
};
VoidingOutput buildVoiding(const VoidingInput& in, int cStat, const std::string& reason, const std::string& protocol,
                           TDateTime received);

// A national-standard NFS-e (layout 1.00) with its DPS, from the stored invoice and service
// item rows. Throws Rejection for rows the authority would refuse.
struct NFSeInput {
    Issuer issuer;
    nlohmann::json invoice;
    std::vector<nlohmann::json> items;
    std::int64_t number = 0;      // nNFSe, given by the authority
    std::int64_t dpsNumber = 0;   // nDPS, the issuer's
    std::string dpsSeries = "1";
    int environment = 2;
    TDateTime when = 0;
    std::string verification;     // nine digits of the key
};
struct NFSeOutput {
    std::string key;   // 50 digits
    std::string xml;   // <NFSe>
    Currency services, iss, net;
};
NFSeOutput buildNFSe(const NFSeInput& in);
// The cancellation event (e101101) of an NFS-e.
std::string nfseCancellation(const Issuer& issuer, const std::string& key, int environment, TDateTime when,
                             const std::string& reason, const std::string& protocol);
inline constexpr const char* kNFSeNamespace = "http://www.sped.fazenda.gov.br/nfse";

// The summary (<resNFe>) of an authorised NF-e (an <nfeProc> or <NFe>); throws Rejection when
// the text is no NF-e.
struct Summary {
    std::string key, issuerDocument, issuerName, ie, protocol;
    TDateTime emission = 0;
    Currency total;
    int type = 1;   // tpNF
    std::string xml;
};
Summary summaryOf(const std::string& nfeXml);

// A document element `name` (with `attributes`) holding the signed element `infXml` (element
// `infTag`, Id `id`), then `between`, then the stand-in signature over the signed element with
// the namespace `ns` it inherits. `digestOut` receives the digest (the protocol's digVal).
std::string signedElement(std::string_view name, const std::vector<std::pair<std::string, std::string>>& attributes,
                          const std::string& infXml, std::string_view infTag, const std::string& id,
                          const std::string& between, std::string* digestOut, const char* ns);

} // namespace qv::server::fiscal
