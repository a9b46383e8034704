// Date-times as days since 1899-12-30 (a double; the fraction is the time of day), with the
// helpers the business code uses. Nothing here reads the process locale.
#pragma once

#include <optional>
#include <string>

using TDateTime = double;

namespace qv {

struct DateParts {
    int year = 0, month = 0, day = 0;
};
struct TimeParts {
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);
bool isValidDate(int year, int month, int day);
bool isValidTime(int hour, int minute, int second, int millisecond = 0);

// Throw std::invalid_argument for an impossible date or time.
TDateTime encodeDate(int year, int month, int day);
TDateTime encodeTime(int hour, int minute, int second, int millisecond = 0);
TDateTime encodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond = 0);
std::optional<TDateTime> tryEncodeDate(int year, int month, int day);

DateParts decodeDate(TDateTime value);
TimeParts decodeTime(TDateTime value);   // rounded to the nearest millisecond
int dayOfWeek(TDateTime value);          // 1 = Sunday ... 7 = Saturday

TDateTime dateOf(TDateTime value);       // the date part (time 00:00)
TDateTime timeOf(TDateTime value);       // the time part only

TDateTime now();    // local clock
TDateTime today();  // local date, time 00:00
TDateTime nowUtc();
// Offset of the local zone from UTC at the given local moment, in days.
double localUtcOffset(TDateTime local);

// Adds months keeping the day, clamped to the target month's last day (31/01 + 1 = 28/02 or 29/02).
TDateTime incMonth(TDateTime value, int months);
TDateTime incDay(TDateTime value, int days);

// "yyyy-mm-ddThh:nn:ss.zzzZ" (utc true: the value is converted from local time to UTC first)
// or "yyyy-mm-ddThh:nn:ss.zzz" with the local offset "+hh:mm".
std::string toIso8601(TDateTime value, bool toUtc = true);
// Reads "yyyy-mm-dd", "yyyy-mm-ddThh:nn[:ss[.fff]]" with an optional "Z" or "+hh:mm"/"-hh:mm".
// With returnUtc false a zoned value is converted to local time; without a zone it is taken as is.
std::optional<TDateTime> fromIso8601(const std::string& text, bool returnUtc = false);

// "dd/mm/yyyy", "dd/mm/yyyy hh:nn:ss".
std::string formatDateBR(TDateTime value);
std::string formatDateTimeBR(TDateTime value);
// Reads "d/m/yyyy" or "dd/mm/yy" (two-digit years: 00-49 -> 2000s, 50-99 -> 1900s), with an
// optional " hh:nn[:ss]"; nothing for anything else.
std::optional<TDateTime> parseDateBR(const std::string& text);

// Pattern formatting with the tokens yyyy, yy, mm, dd, hh, nn, ss, zzz; other characters are copied.
std::string formatDateTime(const std::string& pattern, TDateTime value);

} // namespace qv
