// PEM texts (armoured base64 blocks): the reading of the blocks, and the checks that a file a user
// picked is a certificate or a private key before it is kept for the TLS layer.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// A PEM text is refused: what() says why, in the shop's words (Portuguese).
class PemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Larger texts are no certificate or key of a bank (a chain of a few certificates is a few KB).
inline constexpr std::size_t kMaxPemText = std::size_t(1) << 20;
// More blocks than this are no certificate chain.
inline constexpr std::size_t kMaxPemBlocks = 16;

struct PemBlock {
    std::string label;                 // "CERTIFICATE", "PRIVATE KEY" ...
    bool encrypted = false;            // a "Proc-Type: 4,ENCRYPTED" header
    std::string der;                   // the decoded body
};

// What may stand between and around the blocks besides blank lines.
enum class PemOutsideText {
    Allowed,  // the descriptions some tools write before a certificate, passed over
    Refused,  // nothing: a key of a publisher, whose file holds the key alone
};

// The blocks of a text, in order. Lines outside the blocks are taken as `outside` says; inside a block only header lines ("Name: value") before
// an empty line, then base64 lines up to the end line with the same label. Raises PemError for an
// empty or too large text, no block, a block that does not end (a cut file), an end line of
// another label, a body that is not base64 or is empty, more than kMaxPemBlocks blocks and refused
// text outside them. Blanks around each line are passed over.
// `mostBlocks` raises the bound of blocks for a file made to hold many certificates (a bundle of
// authorities).
std::vector<PemBlock> readPemBlocks(std::string_view text, PemOutsideText outside = PemOutsideText::Allowed,
                                    std::size_t mostBlocks = kMaxPemBlocks);

// Null when `text` holds one certificate or a chain of certificates, each a whole X.509
// certificate (a private key beside them, as a file holding both has it, is passed over as
// OpenSSL's reader does), and OpenSSL's own PEM reader (the TLS layer's) takes the same
// certificates from it; otherwise why not (Portuguese, ending without a full stop).
std::optional<std::string> pemCertificateFault(std::string_view text);
// Null when `text` holds exactly one private key (PKCS#8, RSA or EC) that can be opened without
// a password, besides certificates at most (a file holding both), and OpenSSL's own PEM reader
// takes it; otherwise why not. A key under a password is refused: nothing here can open it.
std::optional<std::string> pemPrivateKeyFault(std::string_view text);
// Null when the private key `key` is the one of the first certificate of `certificate` (both PEM
// texts that passed the checks above); otherwise why not.
std::optional<std::string> pemKeyMatchFault(std::string_view certificate, std::string_view key);

} // namespace qv
