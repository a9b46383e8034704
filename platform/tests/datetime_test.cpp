/*
 * Checks dates held as a double, whole days from 30/12/1899 plus the time as a fraction of a day,
 * and their text forms. Encoders throw on impossible parts, while the text parsers give back an
 * empty result.
 */
#include "datetime.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(DateTime, EncodeDecodeFixedPoints)
{
    EXPECT_DOUBLE_EQ(encodeDate(1899, 12, 30), 0);
    EXPECT_DOUBLE_EQ(encodeDate(1900, 1, 1), 2);
    EXPECT_DOUBLE_EQ(encodeDate(2000, 1, 1), 36526);
    EXPECT_DOUBLE_EQ(encodeDate(2025, 2, 22), 45710);
    // Day 45710 is 22/02/2025, and 0.75 of 24 hours is 18:00.
    DateParts d = decodeDate(45710.75);
    EXPECT_EQ(d.year, 2025); EXPECT_EQ(d.month, 2); EXPECT_EQ(d.day, 22);
    TimeParts t = decodeTime(45710.75);
    EXPECT_EQ(t.hour, 18); EXPECT_EQ(t.minute, 0);
    // Before the epoch the integral part is the day and the fraction the time.
    d = decodeDate(-1.25);
    // -1.25 is day -1, 29/12/1899, at 0.25 of a day, 06:00: the fraction counts forward even when
    // the value is negative.
    EXPECT_EQ(d.day, 29); EXPECT_EQ(decodeTime(-1.25).hour, 6);
    EXPECT_THROW(encodeDate(2023, 2, 29), std::invalid_argument);
    EXPECT_THROW(encodeTime(24, 0, 0), std::invalid_argument);
    EXPECT_EQ(dayOfWeek(encodeDate(2026, 12, 17)), 5); // a Thursday
}

TEST(DateTime, DecodeRoundsToTheMillisecond)
{
    // The last millisecond of a year is the hard case: cutting the fraction could give 998, and
    // rounding too far would carry into the next day.
    TDateTime v = encodeDateTime(2024, 12, 31, 23, 59, 59, 999);
    TimeParts t = decodeTime(v);
    EXPECT_EQ(t.second, 59);
    EXPECT_EQ(t.millisecond, 999);
    EXPECT_EQ(decodeDate(v).day, 31);
}

TEST(DateTime, IncMonthClampsTheDay)
{
    // Start date, months to add, expected date. Going back 13 months from 01/2024 crosses two year
    // ends to reach 12/2022.
    struct Case { int y, m, d, add, ey, em, ed; } cases[] = {
        {2024, 1, 31, 1, 2024, 2, 29}, {2023, 1, 31, 1, 2023, 2, 28}, {2024, 3, 31, -1, 2024, 2, 29},
        {2024, 12, 15, 1, 2025, 1, 15}, {2024, 1, 15, -13, 2022, 12, 15}, {2024, 5, 31, 12, 2025, 5, 31},
    };
    for (auto c : cases) {
        DateParts r = decodeDate(incMonth(encodeDate(c.y, c.m, c.d), c.add));
        EXPECT_EQ(r.year, c.ey); EXPECT_EQ(r.month, c.em); EXPECT_EQ(r.day, c.ed);
    }
}

TEST(DateTime, Iso8601RoundTripAndZones)
{
    // A text without a zone is read as local time, so the zone is fixed: at three hours behind
    // UTC, 10:30 is 13:30Z. tzset makes the C library take up the change.
    setenv("TZ", "America/Sao_Paulo", 1);
    tzset();
    TDateTime v = encodeDateTime(2025, 7, 1, 10, 30, 0);
    EXPECT_EQ(toIso8601(v, true), "2025-07-01T13:30:00.000Z");
    EXPECT_EQ(toIso8601(v, false), "2025-07-01T10:30:00.000-03:00");
    EXPECT_DOUBLE_EQ(*fromIso8601("2025-07-01T13:30:00.000Z"), v);
    EXPECT_DOUBLE_EQ(*fromIso8601("2025-07-01T10:30:00-03:00"), v);
    EXPECT_DOUBLE_EQ(*fromIso8601("2025-07-01T10:30:00"), v);
    EXPECT_DOUBLE_EQ(*fromIso8601("2025-07-01"), encodeDate(2025, 7, 1));
    for (const char* bad : {"", "2025-13-01", "2025-02-30", "2025-07-01T25:00", "2025-07-01X", "20250701"})
        EXPECT_FALSE(fromIso8601(bad)) << bad;
    // The environment belongs to the whole process, so without this the zone would stay set for
    // later tests.
    unsetenv("TZ");
    tzset();
}

TEST(DateTime, BrazilianDates)
{
    EXPECT_EQ(formatDateBR(encodeDate(2025, 3, 9)), "09/03/2025");
    EXPECT_EQ(formatDateTimeBR(encodeDateTime(2025, 3, 9, 7, 5, 3)), "09/03/2025 07:05:03");
    EXPECT_DOUBLE_EQ(*parseDateBR("9/3/2025"), encodeDate(2025, 3, 9));
    // A two-digit year counts from 2000; the three-digit 202 below is refused.
    EXPECT_DOUBLE_EQ(*parseDateBR("09/03/25"), encodeDate(2025, 3, 9));
    EXPECT_DOUBLE_EQ(*parseDateBR("09/03/2025 10:20"), encodeDateTime(2025, 3, 9, 10, 20, 0));
    for (const char* bad : {"", "31/02/2025", "1/1", "aa/bb/cccc", "01/01/2025 25:00", "01-01-2025", "01/01/202"})
        EXPECT_FALSE(parseDateBR(bad)) << bad;
}
