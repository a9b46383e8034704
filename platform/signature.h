// Detached signatures of downloaded files: SHA-256 under the publisher's key (RSA or EC), the
// public key in PEM. Used before anything downloaded is allowed to run.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

// True when `signature` (raw bytes) is the publisher's signature of the file's bytes. False with
// a reason in `error` for a key that does not read, a file that cannot be read, or a signature
// that does not verify.
bool verifyFileSignature(const std::filesystem::path& file, std::string_view signature,
                         std::string_view publicKeyPem, std::string& error);

// The publisher's side, for the tool that signs a release and for tests: a fresh P-256 key pair
// (PEM texts) and the detached signature of some bytes under a private key.
struct SigningKeyPair {
    std::string privateKeyPem;
    std::string publicKeyPem;
};
SigningKeyPair generateSigningKey();
std::string signSha256(std::string_view bytes, std::string_view privateKeyPem);

} // namespace qv
