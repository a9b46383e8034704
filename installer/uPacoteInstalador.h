// The installer's payload: the zip archive of the installed tree, carried at the end of the
// installer's own executable (the platform's appended payload: a 64-byte trailer with the zip's
// offset, size and SHA-256). The build appends it (EmpacotarInstalador); the installer saves it
// whole as a zip file before unpacking it. Failures read in Portuguese, naming the cause.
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
    // Throws std::runtime_error naming the cause.
    static void Salvar(const std::filesystem::path& executavel, const std::filesystem::path& destino);
};
