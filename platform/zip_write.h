// Writing zip archives (minizip), the counterpart of zip_extract.h.
//
// Entries are written in the order given, deflated, with their Unix type and permission bits
// (the archive says it was made on Unix), so programs packed from a folder stay executable when
// extracted. The archive is written under a temporary name beside the target and renamed into
// place when complete: a failure never leaves a partial archive.
#pragma once

#include "zip_extract.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qv {

struct ZipItem {
    std::string name;                  // entry name; a folder's name ends in '/'
    std::string data;                  // the contents, when source is empty
    std::filesystem::path source;      // a file whose bytes are the contents
    unsigned mode = 0;                 // Unix type and permission bits; 0: those of source, else
                                       // a regular file 0644 (a folder 0755)
};

// Throws ZipError naming the entry or the step that failed.
void writeZip(const std::filesystem::path& archive, const std::vector<ZipItem>& items);

// The items that pack a folder tree under the entry prefix (e.g. "Quorvel/"): the folder itself,
// then every file and folder below it in name order, with their permission bits. A symbolic link
// or special file in the tree is refused with ZipError.
std::vector<ZipItem> zipItemsOfFolder(const std::filesystem::path& folder, const std::string& prefix);

} // namespace qv
