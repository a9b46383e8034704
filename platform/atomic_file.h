// Whole-file reads and crash-safe whole-file writes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

// Writes the bytes to a new temporary file in the target's folder, flushes it to disk, renames
// it over the target and flushes the folder, so readers see either the old or the new file,
// never a part of one. An existing target keeps its permission bits; a new file gets
// newFileMode (0666 unless given) less the umask. The folder must exist. Throws
// std::system_error naming the step that failed; the temporary file is removed on failure.
void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, unsigned newFileMode = 0666);

// The whole file as bytes; throws std::system_error when it cannot be opened or read.
std::string readWholeFile(const std::filesystem::path& file);

} // namespace qv
