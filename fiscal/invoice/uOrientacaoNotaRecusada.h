// What the shop is told to do when an invoice sent to the authority comes back unauthorised:
// the authority not answering is no fault of the invoice (it stays pending and is looked up
// again later); a rejection naming the issuer's, the recipient's or the carrier's data names the
// registration where that data is kept; any other rejection is mended and the invoice sent again.
#pragma once

#include <string>

namespace fiscal {

// Whether the authority's answer says it did not answer (service stopped, nothing received).
bool AutoridadeNaoRespondeu(const std::string& Motivo);

// The line that follows the authority's reason in the warning.
std::string OrientacaoNotaRecusada(const std::string& Motivo);

} // namespace fiscal
