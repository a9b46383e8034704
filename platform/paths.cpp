/*
 * Finds each place by asking the active override first and the normal source second, which is
 * mostly an environment variable with a default built from another place. place() keeps that order
 * for folders, while computerName() and programName() repeat it for text. The override is the one
 * piece of shared state, and ScopedPlacesOverride installs it and later puts the earlier one back.
 * joinUnder() checks names given from outside, and findDataFile() sends its name through it for
 * both folders it searches.
 */
#include "paths.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include <limits.h>
#include <unistd.h>

namespace qv::paths {

namespace {

std::mutex g_mutex;
std::optional<Places> g_override;

// Returns a copy so that the mutex is free again before a fallback runs. Fallbacks ask for other
// places (logDir() calls dataDir()), and locking g_mutex twice in one thread would be undefined.
std::optional<Places> activeOverride()
{
    std::lock_guard lock(g_mutex);
    return g_override;
}

// An unset variable and an empty one look the same to callers, so both lead to the next source.
std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

fs::path homeDir()
{
    std::string h = env("HOME");
    if (!h.empty()) return fs::path(h);
    return fs::temp_directory_path();
}

fs::path xdgDataHome()
{
    std::string v = env("XDG_DATA_HOME");
    if (!v.empty()) return fs::path(v);
    return homeDir() / ".local" / "share";
}

// Picks the override member when set, else the normal source.
template <typename Get, typename Fallback>
fs::path place(Get get, Fallback fallback)
{
    if (auto o = activeOverride()) {
        fs::path p = get(*o);
        if (!p.empty()) return p;
    }
    return fallback();
}

bool isDriveLetter(std::string_view s)
{
    return s.size() >= 2 && s[1] == ':' &&
           ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

// Compares whole components, so /a/bc is not within /a/b, though both share the text. Nothing is
// resolved here: both paths must already be canonical. Equal paths count as within.
bool isWithin(const fs::path& inner, const fs::path& outer)
{
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty() && std::next(o) == outer.end()) break;   // trailing separator of outer
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

} // namespace

fs::path userProfileDir()
{
    return place([](const Places& p) { return p.userProfile; }, [] {
        // Variables with Windows names go through fromText(), which turns back-slashes into
        // separators; the XDG ones are taken as they stand.
        std::string v = env("USERPROFILE");
        return v.empty() ? homeDir() : fromText(v);
    });
}

fs::path allUsersProfileDir()
{
    return place([](const Places& p) { return p.allUsersProfile; }, [] {
        std::string v = env("ALLUSERSPROFILE");
        return v.empty() ? xdgDataHome() : fromText(v);
    });
}

fs::path localAppDataDir()
{
    return place([](const Places& p) { return p.localAppData; }, [] {
        std::string v = env("LOCALAPPDATA");
        if (!v.empty()) return fromText(v);
        v = env("XDG_CACHE_HOME");
        return v.empty() ? homeDir() / ".cache" : fs::path(v);
    });
}

fs::path logDir()
{
    return place([](const Places& p) { return p.log; }, [] {
        std::string v = env("ZARN_LOG_DIR");
        return v.empty() ? dataDir() / "LOG" : fromText(v);
    });
}

std::string computerName()
{
    if (auto o = activeOverride(); o && !o->computerName.empty()) return o->computerName;
    std::string v = env("COMPUTERNAME");
    if (!v.empty()) return v;
    // The buffer starts zeroed and its last byte is never offered to gethostname(), so a cut-off
    // name still ends in a NUL.
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0) return host;
    return {};
}

fs::path dataDir()
{
    return place([](const Places& p) { return p.data; }, [] { return xdgDataHome() / "quorvel"; });
}

fs::path iconsDir()
{
    return place([](const Places& p) { return p.icons; }, [] { return xdgDataHome() / "icons"; });
}

fs::path runtimeDir()
{
    return place([](const Places& p) { return p.runtime; }, [] {
        std::string v = env("XDG_RUNTIME_DIR");
        if (!v.empty()) return fs::path(v) / "quorvel";
        // The user id keeps users who share one temporary folder on separate paths.
        return fs::temp_directory_path() / ("quorvel-" + std::to_string(getuid()));
    });
}

// Walks the text line by line. A usable line replaces the earlier result, and a malformed one
// leaves it as it was. With home /home/u, the value "$HOME/Desk" gives /home/u/Desk.
std::optional<fs::path> desktopFromUserDirs(std::string_view text, const fs::path& home)
{
    std::optional<fs::path> found;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        constexpr std::string_view key = "XDG_DESKTOP_DIR=\"";
        if (line.substr(0, key.size()) != key) continue;
        line.remove_prefix(key.size());
        std::string value;
        bool closed = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            // A back-slash takes the next character literally, so \" does not close the value.
            if (line[i] == '\\' && i + 1 < line.size()) value += line[++i];
            else if (line[i] == '"') { closed = true; break; }
            else value += line[i];
        }
        if (!closed || value.find('\0') != std::string::npos) continue;
        constexpr std::string_view homeRef = "$HOME";
        // The character after $HOME must be a slash or the end, so "$HOMEX/a" is not taken as a
        // reference to home.
        if (value.compare(0, homeRef.size(), homeRef) == 0 &&
            (value.size() == homeRef.size() || value[homeRef.size()] == '/')) {
            // Leading slashes must go: joining home with "/Desk" would drop home and give /Desk.
            std::string rest = value.substr(homeRef.size());
            while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
            found = rest.empty() ? home : home / rest;
        } else if (!value.empty() && value.front() == '/') {
            found = fs::path(value);
        }
    }
    return found;
}

fs::path desktopDir()
{
    return place([](const Places& p) { return p.desktop; }, [] {
        std::string v = env("XDG_DESKTOP_DIR");
        if (!v.empty()) return fs::path(v);
        std::string config = env("XDG_CONFIG_HOME");
        fs::path file = (config.empty() ? homeDir() / ".config" : fs::path(config)) / "user-dirs.dirs";
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // A readable file that names no desktop still falls through to the default below.
            if (auto p = desktopFromUserDirs(text, homeDir())) return *p;
        }
        return userProfileDir() / "Desktop";
    });
}

fs::path executablePath()
{
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    // An unreadable link gives an empty path, which executableDir() passes on as an empty folder.
    return ec ? fs::path() : p;
}

fs::path executableDir()
{
    return place([](const Places& p) { return p.executableDir; },
                 [] { return executablePath().parent_path(); });
}

std::string programName()
{
    if (auto o = activeOverride(); o && !o->programName.empty()) return o->programName;
    fs::path exe = executablePath();
    return exe.has_extension() ? exe.stem().string() : exe.filename().string();
}

fs::path findDataFile(std::string_view name)
{
    // A refused name throws here, before any lookup. A file that is merely missing is no error,
    // and the caller gets the path where it would be in the data folder.
    fs::path inData = joinUnderOrThrow(dataDir(), name);
    std::error_code ec;
    if (fs::exists(inData, ec)) return inData;
    fs::path exeDir = executableDir();
    // With an empty folder joinUnder() would check against the current directory, so that search
    // is skipped.
    if (!exeDir.empty()) {
        // The non-throwing form is used because a link beside the executable may lead outside,
        // while the data-folder path is still a valid answer.
        if (auto beside = joinUnder(exeDir, name); beside && fs::exists(*beside, ec)) return *beside;
    }
    return inData;
}

fs::path fromText(std::string_view text)
{
    std::string s(text);
    for (char& c : s)
        if (c == '\\') c = '/';
    return fs::path(s);
}

// Works in two stages: the name is first split and checked as text, then the joined path is
// checked against the links on disk. For example "a\.\b//c" becomes folder/a/b/c.
std::optional<fs::path> joinUnder(const fs::path& folder, std::string_view name)
{
    if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
    if (name[0] == '/' || name[0] == '\\' || isDriveLetter(name)) return std::nullopt;
    fs::path result = folder;
    bool any = false;
    std::size_t pos = 0;
    while (pos <= name.size()) {
        std::size_t end = name.find_first_of("/\\", pos);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".") continue;
        // Refused even where the result would stay inside, as in "a/../b".
        if (part == "..") return std::nullopt;
        result /= std::string(part);
        any = true;
    }
    // Names such as "." or "./" have no real component and would mean the folder itself.
    if (!any) return std::nullopt;

    std::error_code ec;
    // weakly_canonical() resolves the part that exists and keeps the rest, so the target need not
    // exist yet. The folder is resolved too, because it may itself be reached through a link.
    fs::path base = fs::weakly_canonical(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) return std::nullopt;
    fs::path resolved = fs::weakly_canonical(result, ec);
    if (ec) return std::nullopt;
    if (!isWithin(resolved, base) || resolved == base) return std::nullopt;
    // The resolved form serves only the test; the caller gets the path spelled under the folder as
    // given.
    return result;
}

fs::path joinUnderOrThrow(const fs::path& folder, std::string_view name)
{
    auto p = joinUnder(folder, name);
    if (!p)
        throw std::invalid_argument("the name \"" + std::string(name) +
                                    "\" does not stay inside the folder " + folder.string());
    return *p;
}

ScopedPlacesOverride::ScopedPlacesOverride()
{
    std::string pattern = (fs::temp_directory_path() / "qv-places-XXXXXX").string();
    // mkdtemp() writes the chosen name over the X's in place, so root_ is read from pattern
    // afterwards. A failure throws before g_override is touched.
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "cannot create a temporary folder");
    root_ = pattern;
    Places p;
    p.userProfile = root_ / "profile";
    p.allUsersProfile = root_ / "allusers";
    p.localAppData = root_ / "localappdata";
    p.log = root_ / "log";
    p.data = root_ / "data";
    p.runtime = root_ / "run";
    p.desktop = root_ / "desktop";
    p.icons = root_ / "icons";
    p.executableDir = root_ / "bin";
    p.computerName = "QVTESTPC";
    p.programName = "Quorvel";
    std::lock_guard lock(g_mutex);
    // Keeping the earlier override lets objects nest, provided they are destroyed in reverse
    // order.
    previous_ = g_override;
    g_override = p;
}

ScopedPlacesOverride::~ScopedPlacesOverride()
{
    {
        // The override is restored before the root is deleted, so no place points into a folder
        // that is being removed.
        std::lock_guard lock(g_mutex);
        g_override = previous_;
    }
    std::error_code ec;
    // The error_code form reports failure without a filesystem exception, which must not leave a
    // destructor.
    fs::remove_all(root_, ec);
}

// Hands out a copy: edits take effect only when passed back through setPlaces().
Places ScopedPlacesOverride::places() const
{
    std::lock_guard lock(g_mutex);
    return g_override.value_or(Places{});
}

// Replaces the whole set, so a member left empty goes back to its normal source, not to the
// temporary root. To change one place, start from places(). root_ and previous_ stay as they are.
void ScopedPlacesOverride::setPlaces(const Places& places)
{
    std::lock_guard lock(g_mutex);
    g_override = places;
}

} // namespace qv::paths
