// Downloading a file from an outside address: https only (plain http only to this machine),
// TLS 1.2 or later with the peer verified, redirects never to a less safe address, a size limit,
// and the bytes written to a temporary file in the destination's folder that is renamed into
// place only when the whole answer arrived: an earlier file of that name is replaced only by a
// complete download, and a failed one leaves nothing behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace qv::rest {

struct TBaixarArquivoOpcoes {
    std::uint64_t LimiteBytes = 20u * 1024u * 1024u;   // a larger answer is refused
    int TempoLimiteMs = 60000;                         // no byte for this long ends the transfer
    std::function<void(std::int64_t recebidos, std::int64_t total)> Progresso;
};

// True when `destino` now holds the whole answer; otherwise false with the reason in `erro`
// (an address that is not https, a refused certificate, an HTTP error, the size limit, a disk error).
bool BaixarArquivo(const std::string& endereco, const std::filesystem::path& destino, std::string& erro,
                   const TBaixarArquivoOpcoes& opcoes = {});

} // namespace qv::rest
