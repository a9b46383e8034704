// Routes of bank slips: the titles of an installment with their remittance state, issuing a title
// or its second copy (the account's next "nosso número" taken in the same transaction), settling
// or cancelling an installment from a bank's return, and the slip e-mail (recorded, not sent).
//
// Also the payment service of the PIX charges, simulated on the machine: "RoravIdero/<company>/
// <account>/<terminal>/<operation>" (charges idempotent by key, made only for a terminal its
// configuration activated, kept with the charges across restarts; the reversal check of a record)
// and the Asaas PIX and card operations of an installment. No request leaves the machine.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace qv::server {

class Server;

void registerChargesRoutes(Server& server);

// Test hooks of the simulated payment service (not reachable from the network).
// Sets the status of the charge of `key` ("PAGA", "EXPIRADA", "ESTORNADA", "CANCELADA",
// "PENDENTE"); false when no such charge exists.
bool setPaymentChargeStatus(Server& server, const std::string& key, const std::string& status);
// The next `times` requests of the payment service answer `status` with `body` (a JSON text or
// plain text) and, when not empty, the header Retry-After.
void queuePaymentServiceAnswer(Server& server, int status, const std::string& body, const std::string& retryAfter = {},
                               int times = 1);
// The charges the service holds (for checks): each {"chave","valorCentavos","status","id"}.
nlohmann::json paymentCharges(Server& server);
// The terminal of the company and account activated at the service, as "configurar" does (a
// terminal that is not refuses to charge).
void activatePaymentTerminal(Server& server, std::int32_t company, std::int64_t account, const std::string& terminal);
// The configuration the service holds for a terminal (null when none).
nlohmann::json paymentTerminal(Server& server, std::int64_t account, const std::string& terminal);
// A PIX copy-and-paste payload (BR Code) for the amount, with its CRC16 check.
std::string pixPayload(const std::string& txid, std::int64_t cents);

} // namespace qv::server
