/*
 * Checks how a day's log path and a line's stamp are built, and how lines are appended. The path
 * builder works on text alone, so its test uses a folder that need not exist; the appending tests
 * write under a root of their own.
 */
#include "daily_log.h"

#include "atomic_file.h"
#include "paths.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace qv;

TEST(DailyLog, NameHoldsPrefixDaySuffix)
{
    TDateTime d = encodeDateTime(2026, 12, 16, 23, 59, 58);
    EXPECT_EQ(dailyLogPath("/logs", "SVLog_", d, "_Quorvel"), fs::path("/logs/SVLog_2026_12_16_Quorvel.txt"));
    EXPECT_EQ(dailyLogPath("/logs", "LogLocal_", encodeDate(2027, 1, 2)), fs::path("/logs/LogLocal_2027_01_02.txt"));
    EXPECT_EQ(logStamp(encodeDateTime(2026, 3, 4, 5, 6, 7)), "04/03/2026 - 05:06:07");
    EXPECT_EQ(logStamp(encodeDateTime(2026, 3, 4, 17, 0, 0)), "04/03/2026 - 17:00:00");
    // A separator in the prefix or suffix could lead the file out of its folder, so both parts are
    // checked.
    EXPECT_THROW(dailyLogPath("/logs", "../x", d), std::invalid_argument);
    EXPECT_THROW(dailyLogPath("/logs", "a", d, "\\b"), std::invalid_argument);
}

TEST(DailyLog, AppendsCrLfLinesAndCreatesTheFolderOnlyWhenAsked)
{
    paths::ScopedPlacesOverride places;
    fs::path file = places.root() / "a" / "b" / "log.txt";
    EXPECT_THROW(appendLogLine(file, "x", CreateFolder::No), std::system_error);
    EXPECT_FALSE(fs::exists(file.parent_path()));
    appendLogLine(file, "primeira ação");
    // CreateFolder::No succeeds now because the call before it, with the default, made a/b.
    appendLogLine(file, "segunda", CreateFolder::No);
    EXPECT_EQ(readWholeFile(file), "primeira ação\r\nsegunda\r\n");
}

TEST(DailyLog, LinesFromManyThreadsNeverInterleave)
{
    paths::ScopedPlacesOverride places;
    fs::path file = places.root() / "log.txt";
    // Every line is the same, so the order in which the 8 threads write their 50 lines does not
    // matter, but a split line breaks the comparison.
    const std::string line(500, 'x');
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] { for (int i = 0; i < 50; ++i) appendLogLine(file, line); });
    for (auto& t : threads) t.join();
    std::string all = readWholeFile(file);
    std::string expected;
    for (int i = 0; i < 400; ++i) expected += line + "\r\n";
    EXPECT_EQ(all, expected);
}
