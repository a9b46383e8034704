#include "atomic_file.h"

#include "paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace qv;

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNoTemporary)
{
    paths::ScopedPlacesOverride places;
    fs::path file = places.root() / "dados.ini";
    writeFileAtomically(file, std::string("um\0dois", 7));
    EXPECT_EQ(readWholeFile(file), std::string("um\0dois", 7));
    ::chmod(file.c_str(), 0640);
    writeFileAtomically(file, "novo");
    EXPECT_EQ(readWholeFile(file), "novo");
    struct stat st {};
    ::stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);   // permissions kept
    writeFileAtomically(file, "");
    EXPECT_EQ(readWholeFile(file), "");
    int entries = 0;
    for (auto& e : fs::directory_iterator(places.root())) (void)e, ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(AtomicFile, FailuresThrowAndKeepTheOldFile)
{
    paths::ScopedPlacesOverride places;
    EXPECT_THROW(writeFileAtomically(places.root() / "missing" / "x", "a"), std::system_error);
    EXPECT_THROW(readWholeFile(places.root() / "nothing"), std::system_error);
    // The target is a folder: rename fails, the folder stays and no temporary is left behind.
    fs::create_directory(places.root() / "pasta");
    EXPECT_THROW(writeFileAtomically(places.root() / "pasta", "a"), std::system_error);
    EXPECT_TRUE(fs::is_directory(places.root() / "pasta"));
    int entries = 0;
    for (auto& e : fs::directory_iterator(places.root())) (void)e, ++entries;
    EXPECT_EQ(entries, 1);
}
