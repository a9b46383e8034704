#include "paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;
using namespace qv::paths;

namespace {

// Sets environment variables for one test and restores them afterwards.
class EnvGuard {
public:
    void set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvGuard()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else ::unsetenv(it->first.c_str());
        }
    }
private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace

TEST(Paths, EnvironmentFirstThenFallbacks)
{
    EnvGuard env;
    env.set("HOME", "/home/ana");
    env.set("USERPROFILE", nullptr);
    env.set("ALLUSERSPROFILE", nullptr);
    env.set("LOCALAPPDATA", nullptr);
    env.set("XDG_DATA_HOME", nullptr);
    env.set("XDG_CACHE_HOME", nullptr);
    env.set("ZARN_LOG_DIR", nullptr);
    env.set("COMPUTERNAME", nullptr);
    EXPECT_EQ(userProfileDir(), fs::path("/home/ana"));
    EXPECT_EQ(allUsersProfileDir(), fs::path("/home/ana/.local/share"));
    EXPECT_EQ(localAppDataDir(), fs::path("/home/ana/.cache"));
    EXPECT_EQ(logDir(), fs::path("/home/ana/.local/share/quorvel/LOG"));
    EXPECT_EQ(dataDir(), fs::path("/home/ana/.local/share/quorvel"));
    EXPECT_EQ(iconsDir(), fs::path("/home/ana/.local/share/icons"));
    EXPECT_FALSE(computerName().empty());   // the host name

    env.set("XDG_DATA_HOME", "/xdg/data");
    env.set("XDG_CACHE_HOME", "/xdg/cache");
    EXPECT_EQ(allUsersProfileDir(), fs::path("/xdg/data"));
    EXPECT_EQ(localAppDataDir(), fs::path("/xdg/cache"));
    EXPECT_EQ(dataDir(), fs::path("/xdg/data/quorvel"));
    EXPECT_EQ(iconsDir(), fs::path("/xdg/data/icons"));
    EXPECT_EQ(logDir(), fs::path("/xdg/data/quorvel/LOG"));

    env.set("USERPROFILE", "/perfil\\ana");   // back-slashes read as separators
    env.set("ALLUSERSPROFILE", "/todos");
    env.set("LOCALAPPDATA", "/local");
    env.set("ZARN_LOG_DIR", "/var/zarn");
    env.set("COMPUTERNAME", "CAIXA01");
    EXPECT_EQ(userProfileDir(), fs::path("/perfil/ana"));
    EXPECT_EQ(allUsersProfileDir(), fs::path("/todos"));
    EXPECT_EQ(localAppDataDir(), fs::path("/local"));
    EXPECT_EQ(logDir(), fs::path("/var/zarn"));
    EXPECT_EQ(computerName(), "CAIXA01");
}

TEST(Paths, OverridePointsEveryPlaceAtATemporaryRoot)
{
    fs::path root;
    {
        ScopedPlacesOverride places;
        root = places.root();
        EXPECT_TRUE(fs::is_directory(root));
        for (const fs::path& p : {userProfileDir(), allUsersProfileDir(), localAppDataDir(), logDir(),
                                  dataDir(), runtimeDir(), desktopDir(), executableDir()})
            EXPECT_EQ(p.parent_path(), root) << p;
        EXPECT_EQ(computerName(), "QVTESTPC");
        EXPECT_EQ(programName(), "Quorvel");
        Places changed = places.places();
        changed.programName = "Caixora";
        places.setPlaces(changed);
        EXPECT_EQ(programName(), "Caixora");
        fs::create_directories(logDir());
    }
    EXPECT_FALSE(fs::exists(root));
    EXPECT_NE(programName(), "Caixora");
}

TEST(Paths, FromTextReadsBackSlashesAsSeparators)
{
    EXPECT_EQ(fromText("a\\b/c\\"), fs::path("a/b/c/"));
    EXPECT_EQ(fromText(".Brenvik\\NFCe\\Relatorios").filename(), "Relatorios");
}

TEST(Paths, JoinUnderRefusesNamesThatEscape)
{
    ScopedPlacesOverride places;
    fs::path base = places.root() / "base";
    fs::create_directories(base / "sub");
    EXPECT_EQ(*joinUnder(base, "SvIni.ini"), base / "SvIni.ini");
    EXPECT_EQ(*joinUnder(base, "sub\\x.txt"), base / "sub" / "x.txt");
    EXPECT_EQ(*joinUnder(base, "./sub//./y"), base / "sub" / "y");
    EXPECT_EQ(*joinUnder(base, "novo/pasta/z"), base / "novo" / "pasta" / "z");
    for (const char* bad : {"", ".", "/etc/passwd", "\\etc", "C:\\Windows", "c:x", "..", "../x",
                            "sub/../../x", "sub\\..\\x", "a/.."})
        EXPECT_FALSE(joinUnder(base, bad)) << bad;
    EXPECT_FALSE(joinUnder(base, std::string("a\0b", 3)));

    // A symbolic link already inside the folder must not lead out of it.
    fs::create_directories(places.root() / "outside");
    fs::create_directory_symlink(places.root() / "outside", base / "link");
    EXPECT_FALSE(joinUnder(base, "link/file"));
    EXPECT_THROW(joinUnderOrThrow(base, "link/file"), std::invalid_argument);
    fs::create_directory_symlink(base / "sub", base / "inner");
    EXPECT_TRUE(joinUnder(base, "inner/file"));
}

TEST(Paths, FindDataFileLooksInTheDataFolderThenBesideTheProgram)
{
    ScopedPlacesOverride places;
    fs::create_directories(dataDir());
    fs::create_directories(executableDir());
    EXPECT_EQ(findDataFile("tabela.txt"), dataDir() / "tabela.txt");   // neither exists
    std::ofstream(executableDir() / "tabela.txt") << "x";
    EXPECT_EQ(findDataFile("tabela.txt"), executableDir() / "tabela.txt");
    std::ofstream(dataDir() / "tabela.txt") << "y";
    EXPECT_EQ(findDataFile("tabela.txt"), dataDir() / "tabela.txt");
    EXPECT_THROW(findDataFile("../tabela.txt"), std::invalid_argument);
}

TEST(Paths, DesktopFollowsTheUserDirsSetting)
{
    const fs::path home("/home/ana");
    struct Case { const char* text; std::optional<fs::path> expected; } cases[] = {
        {"# comentário\nXDG_DESKTOP_DIR=\"$HOME/Área de trabalho\"\n", home / "Área de trabalho"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n  XDG_DESKTOP_DIR=\"/mnt/mesa\"\r\n", fs::path("/mnt/mesa")},
        {"XDG_DESKTOP_DIR=\"$HOME/\"", home},
        {"XDG_DESKTOP_DIR=\"$HOME/a\\\"b\"", home / "a\"b"},
        {"XDG_DESKTOP_DIR=\"relativo\"\nXDG_DESKTOP_DIR=\"$HOMEX/y\"", std::nullopt},
        {"XDG_DESKTOP_DIR=\"$HOME/sem-fim", std::nullopt},
        {"#XDG_DESKTOP_DIR=\"/x\"", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(desktopFromUserDirs(c.text, home), c.expected) << c.text;

    // The environment first, then the file under XDG_CONFIG_HOME, then ~/Desktop.
    ScopedPlacesOverride places;
    Places p = places.places();
    p.desktop.clear();
    places.setPlaces(p);
    EnvGuard env;
    env.set("HOME", places.root().c_str());
    env.set("USERPROFILE", nullptr);
    env.set("XDG_DESKTOP_DIR", nullptr);
    env.set("XDG_CONFIG_HOME", (places.root() / "cfg").c_str());
    EXPECT_EQ(desktopDir(), userProfileDir() / "Desktop");
    fs::create_directories(places.root() / "cfg");
    std::ofstream(places.root() / "cfg" / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Mesa\"\n";
    EXPECT_EQ(desktopDir(), places.root() / "Mesa");
    env.set("XDG_DESKTOP_DIR", "/ambiente/mesa");
    EXPECT_EQ(desktopDir(), fs::path("/ambiente/mesa"));
}
