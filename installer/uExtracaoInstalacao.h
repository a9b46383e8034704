// Unpacking an archive into the install folder without ever leaving a mix of two versions.
//
// The archive is extracted through the platform's safe extraction into a staging folder inside
// the install folder (".instalando-<random>"); only when every entry is written is each of its
// top-level entries (the tree "Quorvel/") swapped with the one installed before, in one atomic
// exchange where the file system offers it. When anything fails the earlier installation is put
// back whole, the staging folder is removed and the error is raised. Staging folders left by an
// installation that was cut off (power loss) are removed by the next one.
#pragma once

#include <cstdint>
#include <filesystem>

class TExtracaoInstalacao {
public:
    static constexpr const char* PrefixoPreparacao = ".instalando-";

    // Unpacks `zip` into `pasta` (which must exist); true. Throws qv::ZipError for a damaged,
    // oversized (more than limiteBytes unpacked) or unsafe archive and std::system_error when
    // the folder cannot be written.
    static bool Extrair(const std::filesystem::path& zip, const std::filesystem::path& pasta,
                        std::uint64_t limiteBytes);
};
