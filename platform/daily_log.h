// Daily log files: one text file per prefix and day, to which dated lines are appended.
// Each append opens the file, writes the whole line in one write() with O_APPEND (so lines from
// several threads or processes never interleave), and closes it. Lines end with CR LF.
#pragma once

#include "datetime.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

// folder / (prefix + "yyyy_mm_dd" of day + suffix + extension), e.g.
// dailyLogPath("/logs", "SVLog_", d, "_Quorvel") -> /logs/SVLog_2026_12_16_Quorvel.txt.
// The prefix and suffix must not hold a separator: std::invalid_argument otherwise.
std::filesystem::path dailyLogPath(const std::filesystem::path& folder, std::string_view prefix,
                                   TDateTime day, std::string_view suffix = {},
                                   std::string_view extension = ".txt");

// "dd/mm/yyyy - hh:nn:ss" (24-hour clock).
std::string logStamp(TDateTime moment);

enum class CreateFolder { No, Yes };

// Appends line + CR LF to the file, creating the file (mode 0600: logs are read by their user only)
// and, when asked, its folder when missing.
// Throws std::system_error on failure.
void appendLogLine(const std::filesystem::path& file, std::string_view line,
                   CreateFolder createFolder = CreateFolder::Yes);

} // namespace qv
