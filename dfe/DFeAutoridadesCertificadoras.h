// The certificates of the certification authorities a shop installed (the ITI's bundle of the
// ICP-Brasil authorities: the root and the authorities below it, one or more certificates a file,
// DER or PEM, named ".crt", ".cer", ".pem" or ".der"), read from one folder, and the check that a
// signer's certificate has a chain through them ending in one of their roots (an installed
// certificate its own key verifies). A certificate that names an authority is believed only so:
// anyone can make a certificate naming any authority as its issuer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dfe {

class TAutoridadesCertificadoras {
public:
    // The certificates of the folder's certificate files (other files are passed over; a missing
    // folder holds none). A certificate file that holds no certificate, or anything else besides
    // certificates, is named in Erro() and its certificates are not taken.
    static TAutoridadesCertificadoras DaPasta(const std::filesystem::path& pasta);

    // Whether any root is installed: only then is a chain checked.
    bool Instaladas() const { return !raizes_.empty(); }
    // What could not be read of the folder (Portuguese; empty when all of it was read).
    const std::string& Erro() const { return erro_; }
    const std::filesystem::path& Pasta() const { return pasta_; }

    // Null when `certificado` (DER) has a chain, through the installed authorities and the
    // certificates the signature carried with it (`carregados`, DER), that ends in an installed
    // root, every certificate of it valid at `momento` (seconds since the epoch, UTC) and each
    // issuer an authority; otherwise why not, in Portuguese, naming the authority concerned.
    std::optional<std::string> ConferirCadeia(const std::string& certificado, const std::vector<std::string>& carregados,
                                              std::int64_t momento) const;

private:
    std::filesystem::path pasta_;
    std::vector<std::string> raizes_, intermediarias_;   // DER
    std::string erro_;
};

} // namespace dfe
