// The balances a SPED Fiscal file carries into the next month: the ICMS credit (E110 field 14),
// and per state the ST credit (E210 field 14) and the credits of the DIFAL and of its poverty
// fund (E310 fields 11 and 21). The next month's file starts from them (E110 field 10, E210
// field 03, E310 fields 03 and 13).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "currency.h"

namespace qv::server::taxfiles {

struct CarriedBalances {
    Currency icms;
    std::map<std::string, Currency> st;   // by state
    struct Difal {
        Currency difal, fcp;
    };
    std::map<std::string, Difal> difal;   // by state
};

// The balances a file's text carries, or none when the text is no SPED Fiscal of the period
// ending on `lastDay` ("ddmmyyyy"): its 0000 line does not say that period, or a line of its
// block E cannot be read.
std::optional<CarriedBalances> carriedBalancesOf(const std::string& text, const std::string& lastDay);

// The balances of the latest SPED Fiscal made in `folder` (the company's own files, named
// `<prefix>...`) for the period ending on the day before `start` ("yyyy-mm-dd"); none when there
// is no such file.
std::optional<CarriedBalances> previousBalances(const std::filesystem::path& folder, const std::string& prefix,
                                                const std::string& start);

} // namespace qv::server::taxfiles
