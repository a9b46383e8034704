// The simulated tax authority of the stand-in server: the fiscal routes of the "Rel" service
// (issue, consult, cancel and void NF-e and NFC-e, service invoices (NFS-e), correction letters, exit-date events,
// recipient manifestation, readiness checks, e-mail and PDF requests) and the reads of the XML
// repository and fiscal log. It reaches no authority: it answers as one would, deterministically,
// by the company's simulation rule (Server::setFiscalSimulation), and every document it makes
// says so (verAplic "SIMULADO", xMotivo "... - SIMULADO"). The signature in the documents is a
// stand-in with the structure of an XML signature, not a signature.
//
// Stored data: the invoice row ("notafiscal") gets Status, Chave, Protocolo, DHRecbto, Numero and
// CNf; the repository ("repositorioxml") gets "Assinada_NFE", "Retorno_NFE",
// "Retorno_Cancelamento", "Retorno_Inutilizacao", "Retorno_CCe_<n>"; every answer of the
// authority leaves a "LogNFe" row. Protocol numbers come from a per-company counter (15 digits:
// kind, state code, year, sequence); cNF is a hash of company, model, series and number.
//
// E-mail routes send nothing: each message is written as a ".eml" file to the outbox folder.
// Recipient manifestation reads supplier NF-e files (*.xml, name order = NSU order) from the
// distribution folder: the documents whose recipient is the company.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "datetime.h"
#include "server.h"

namespace qv::server {

struct FiscalOptions {
    std::function<TDateTime()> clock;        // the instant in UTC; empty: the machine's clock
    std::filesystem::path outbox;            // empty: <data folder>/email_saida
    std::filesystem::path distribution;      // empty: <data folder>/distribuicao
    std::filesystem::path schemaFolder;      // official NF-e schemas; empty: the server's setting
    std::filesystem::path nfseSchemaFolder;  // national NFS-e schemas; empty: the server's setting
    std::function<void()> beforeMailSend;    // called as each e-mail is about to go out (a test holds one there)
};

class FiscalAuthority {
public:
    virtual ~FiscalAuthority() = default;
    // A PDF token that GerarPDFNotaFiscalFSC hands out for a record (the stand-in renders none).
    virtual void plantPdfToken(std::int32_t company, std::int64_t record, const std::string& token) = 0;
    virtual std::filesystem::path outbox() const = 0;
    virtual std::filesystem::path distribution() const = 0;
    // How many schema files the signed-document checks have parsed (each once).
    virtual int parsedSchemas() const = 0;
};

std::shared_ptr<FiscalAuthority> registerFiscalRoutes(Server& server, FiscalOptions options = {});

// The company's fiscal counter `name` advanced by one (the table is made when missing); one
// statement, atomic on its own and inside a batch. The protocol numbers of every document kind
// come from the counter "protocolo".
std::int64_t nextFiscalCounter(Server& server, std::int32_t company, const std::string& name);

} // namespace qv::server
