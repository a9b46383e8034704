// The installer's payload: the zip archive of the installed tree, carried at the end of the
// installer's own executable and found again through a fixed-size trailer that closes the file:
//
//   "QVPACOTE" | offset of the zip (8 bytes) | size of the zip (8 bytes) |
//   SHA-256 of the zip (32 bytes) | "QVPACOTE"            numbers little-endian, 64 bytes in all
//
// The build appends it (EmpacotarInstalador); the installer saves it whole as a zip file before
// unpacking it. A file without the trailer, with sizes that do not add up to the file or with a
// zip whose digest differs is refused with a message naming the cause.
#pragma once

#include <filesystem>
#include <stdexcept>

class TPacoteInstalador {
public:
    static constexpr std::size_t TamanhoRodape = 64;

    // Writes saida = programa's bytes + zip's bytes + trailer (mode 0755, replaced whole).
    // Throws std::runtime_error or std::system_error.
    static void Anexar(const std::filesystem::path& programa, const std::filesystem::path& zip,
                       const std::filesystem::path& saida);

    // Saves the payload carried by `executavel` as the file `destino` (replaced whole).
    // Throws std::runtime_error naming the cause.
    static void Salvar(const std::filesystem::path& executavel, const std::filesystem::path& destino);
};
