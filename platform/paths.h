// The Windows places that the programs use, mapped to Linux folders:
//
//   user profile (%USERPROFILE%)         $USERPROFILE, else $HOME
//   all users (%ALLUSERSPROFILE%)         $ALLUSERSPROFILE, else $XDG_DATA_HOME or ~/.local/share
//   local application data (%LOCALAPPDATA%) $LOCALAPPDATA, else $XDG_CACHE_HOME or ~/.cache
//   log folder (C:\ZARN\LOG\)             $ZARN_LOG_DIR, else <data folder>/LOG (no folder of
//                                         ours in the visible home)
//   computer name (COMPUTERNAME)          $COMPUTERNAME, else the host name
//   data folder (files kept beside the program) $XDG_DATA_HOME/quorvel, else ~/.local/share/quorvel
//   run-time folder (named mutex files)   $XDG_RUNTIME_DIR/quorvel, else <temp>/quorvel-<uid>
//   icons (the programs' shortcut icons)  $XDG_DATA_HOME/icons, else ~/.local/share/icons
//   desktop (shortcuts)                   $XDG_DESKTOP_DIR, else the user-dirs setting
//                                         (XDG_DESKTOP_DIR in $XDG_CONFIG_HOME/user-dirs.dirs,
//                                         default ~/.config), else <user profile>/Desktop
//
// Every place is read when asked (nothing is cached), so a changed environment is seen at once.
// Tests point every place at a temporary folder with ScopedPlacesOverride.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv::paths {

namespace fs = std::filesystem;

fs::path userProfileDir();
fs::path allUsersProfileDir();
fs::path localAppDataDir();
fs::path logDir();
std::string computerName();
fs::path dataDir();
fs::path runtimeDir();
fs::path desktopDir();
fs::path iconsDir();

// The desktop folder named by the text of a user-dirs file (lines XDG_DESKTOP_DIR="$HOME/..." or
// an absolute path; the last such line counts); nothing when it names none.
std::optional<fs::path> desktopFromUserDirs(std::string_view text, const fs::path& home);

fs::path executablePath();   // /proc/self/exe
fs::path executableDir();
// The running program's name: its file name without folder and without a trailing extension
// (".exe" of a Windows-style name included), e.g. "Quorvel".
std::string programName();

// A file the programs keep beside themselves: looked up in the data folder first, then beside
// the executable; the data-folder path when neither exists. The name must stay inside the folder.
fs::path findDataFile(std::string_view name);

// A text path in which back-slashes are separators as well as slashes ("a\b/c" -> a/b/c).
// A leading drive letter ("C:") is kept as a plain component; map places explicitly instead.
fs::path fromText(std::string_view text);

// Joins a name given from outside (a user, a file, an archive) under a folder. Back-slashes count
// as separators. Refused (nothing returned): an empty name, an absolute path, a drive letter, any
// ".." component, a NUL byte, or a result that, after resolving the symbolic links that already
// exist on disk, lies outside the folder. "." components and doubled separators are dropped.
std::optional<fs::path> joinUnder(const fs::path& folder, std::string_view name);
// As joinUnder, throwing std::invalid_argument naming the refused name.
fs::path joinUnderOrThrow(const fs::path& folder, std::string_view name);

// The places a test sets. Every empty member keeps its normal source.
struct Places {
    fs::path userProfile, allUsersProfile, localAppData, log, data, runtime, desktop, icons, executableDir;
    std::string computerName, programName;
};

// While alive, every place is a fresh sub-folder of a new temporary root (created on demand by
// the code that uses it; the root itself exists), the computer name is "QVTESTPC" and the program
// name "Quorvel" unless changed through places(). The root is removed at the end. Not nestable
// across threads: tests that use it run one at a time per process.
class ScopedPlacesOverride {
public:
    ScopedPlacesOverride();
    ~ScopedPlacesOverride();
    ScopedPlacesOverride(const ScopedPlacesOverride&) = delete;
    ScopedPlacesOverride& operator=(const ScopedPlacesOverride&) = delete;

    const fs::path& root() const { return root_; }
    Places places() const;
    void setPlaces(const Places& places);   // replaces the active override

private:
    fs::path root_;
    std::optional<Places> previous_;
};

} // namespace qv::paths
