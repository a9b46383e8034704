// The installer's payload: the zip archive of the installed tree, carried at the end of the
// installer's own executable (the platform's appended payload: a 64-byte trailer with the zip's
// offset, size and SHA-256). The build appends it (EmpacotarInstalador); the installer saves it
// whole as a zip file before unpacking it. MensagemFalhaInstalacao turns its failures into the
// Portuguese text the user reads.
#pragma once

#include <filesystem>

#include "appended_payload.h"

class TPacoteInstalador {
public:
    static constexpr std::size_t TamanhoRodape = qv::kPayloadTrailerSize;

    // Writes saida = programa's bytes + zip's bytes + trailer (mode 0755, replaced whole).
    static void Anexar(const std::filesystem::path& programa, const std::filesystem::path& zip,
                       const std::filesystem::path& saida);

    // Saves the payload carried by `executavel` as the file `destino` (replaced whole).
    // Throws qv::PayloadError (no payload, a damaged one, an unreadable installer) or
    // std::system_error (the destination cannot be written).
    static void Salvar(const std::filesystem::path& executavel, const std::filesystem::path& destino);
};
