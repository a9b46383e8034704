/*
 * Builds the name of a day's log file, stamps moments and appends lines to a file. The functions
 * are independent: a caller gets a path from dailyLogPath, puts logStamp into its line if it wants
 * one, and hands both to appendLogLine. No file stays open between calls.
 */
#include "daily_log.h"

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace qv {

namespace fs = std::filesystem;

fs::path dailyLogPath(const fs::path& folder, std::string_view prefix, TDateTime day,
                      std::string_view suffix, std::string_view extension)
{
    for (std::string_view part : {prefix, suffix, extension})
        if (part.find_first_of("/\\") != std::string_view::npos || part.find('\0') != std::string_view::npos)
            throw std::invalid_argument("log file name part \"" + std::string(part) +
                                        "\" holds a separator");
    std::string name(prefix);
    name += formatDateTime("yyyy_mm_dd", day);
    name += suffix;
    name += extension;
    if (name == "." || name == "..")
        throw std::invalid_argument("invalid log file name");
    // With no separator in the name, the result stays directly inside the folder; an absolute name
    // would replace the folder in this operator.
    return folder / name;
}

std::string logStamp(TDateTime moment)
{
    return formatDateTime("dd/mm/yyyy - hh:nn:ss", moment);
}

void appendLogLine(const fs::path& file, std::string_view line, CreateFolder createFolder)
{
    if (createFolder == CreateFolder::Yes && file.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (ec) throw std::system_error(ec, "cannot create the log folder " + file.parent_path().string());
    }
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot open the log " + file.string());
    // Line and line end share one buffer so that a single write can carry both.
    std::string buf;
    buf.reserve(line.size() + 2);
    buf.append(line);
    buf += "\r\n";
    const char* p = buf.data();
    std::size_t left = buf.size();
    int err = 0;
    // Goes round again only after a short write, for the rest, or after a signal interrupted the
    // call.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The descriptor is closed after a failed write too, and the earlier error is the one
    // reported.
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) throw std::system_error(err, std::generic_category(), "cannot write the log " + file.string());
}

} // namespace qv
