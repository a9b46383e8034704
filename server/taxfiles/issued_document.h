// An NF-e or NFC-e the company issued, as the files declare it: read from its authorised XML
// through the one NF-e reader (dfe/nfe), beside what the invoice row says of it.
#pragma once

#include <cstdint>
#include <string>

#include "month_source.h"

namespace qv::server::taxfiles {

// What the invoice row of an issued document says beside its XML.
struct StoredNote {
    std::string named;            // how a refusal names it: "A NF-e 12 (série 1)"
    std::int64_t partyCode = 0;   // the recipient's registration code (0: none)
    std::string partyName;        // the recipient's name on the invoice
    bool needsPartyCode = true;   // a recipient without a registration code refuses the document
};

// The document in `xml` (its key, invoice and row state are the caller's). A text that is not an
// NF-e, or one the files cannot declare (no emission date, no items, an amount that is not a
// number, a recipient without its registration code when it needs one), is refused saying what
// to do.
Document issuedDocument(std::string xml, const StoredNote& note);

} // namespace qv::server::taxfiles
