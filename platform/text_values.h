// Values taken out of fixed-layout and municipal texts: dates by a pattern, positional ISO
// date-times, compact timestamps, whole numbers that must be whole numbers, implied decimals, and
// the small text shapers (digits only, letters and digits, fixed width). Nothing here reads the
// process locale. A text that cannot be converted raises TextValueError; the callers add the name
// of the element or field the text came from.
#pragma once

#include "datetime.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qv {

class TextValueError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A date (and time) read by a pattern such as "DD/MM/YYYY hh:nn:ss", "DD/MM/YYYY", "YYYY/MM/DD"
// or "YYYYMMDD". The text is trimmed; "" and "0" give 0. The pattern is split at its first blank
// into date and time; in the text ".", "-" and "/" separate the date's parts and ":" the time's.
// A pattern without separators reads by position. A six-character year-and-month text gets day 01;
// a date alone is that day at 00:00; year 0000 gives 0. Anything else that does not fit raises.
TDateTime dateWithPattern(std::string_view text, std::string_view pattern);

// Year from characters 1-4, month 6-7, day 9-10, hour 12-13, minute 15-16, second 18-19 and
// milliseconds 21-23 (the digits there); the time parts are 0 when the text ends before them.
// "" gives 0; a text too short for year, month and day, or not a valid date, raises.
TDateTime positionalIsoDateTime(std::string_view text);

// A trimmed digits-only text as year (1-4), month (5-6), day (7-8), hour (9-10), minute (11-12),
// second (13-14), missing parts 0; anything that is no valid date and time gives 0.
TDateTime compactTimestamp(std::string_view text);

// An internet mail date (RFC 822 style) in local time. Every "-" not preceded by a blank becomes a
// blank; the tokens are taken in any order: a zone ("+hhmm"/"-hhmm", "GMT", "UT", "UTC", "Z" or a
// North-American zone name), "DST" (one hour more to the zone), a month abbreviation (English,
// French, German, Czech or Brazilian, letter case ignored) while no month is set, a number below 32
// while no day is set (the day), a number while no year is set once the month is set or above 12
// (the year; below 32 plus 2000, then below 1000 plus 1900), a time "hh:nn:ss" (two colons at
// least); other tokens are ignored. Missing parts are year 1980, month 1, day 1 (a day beyond the
// month's end is its last day), time 00:00:00 and universal time. "2024-03-15" is 3 January 2024.
// A time that is no time of day raises.
TDateTime internetMailDate(std::string_view text);

// A whole number with an optional sign, blanks around it ignored. An empty text, any other
// character or a number beyond 64 bits raises.
int64_t wholeNumber(std::string_view text);

// A text of digits (an optional leading "-") with the decimal point put before its last
// `decimals` digits ("12345", 2 -> 123.45; "5", 2 -> 0.05). "" gives 0; other texts raise.
double impliedDecimals(std::string_view text, int decimals);

// The characters "0" to "9" of the text, in order.
std::string digitsOnly(std::string_view text);

// The ASCII letters (upper-cased) and digits of the text, in order; with keepPlusSlash also "+"
// and "/".
std::string lettersAndDigits(std::string_view text, bool keepPlusSlash = false);

// The text brought to `width` bytes: filled on the left with `fill` when shorter, cut to its first
// `width` bytes when longer.
std::string fixedWidth(std::string_view text, std::size_t width, char fill);

} // namespace qv
