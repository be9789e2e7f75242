#pragma once

#include <string_view>

// The outcome of one file; the numbers order the statuses (3 and up carry counts).
enum class ResultStatus {
    Converting = 1,
    Cancelled = 2,
    Converted = 3,
    ConvertedWithSkips = 4,
    NothingConverted = 5,
    Error = 6,
};

// The English name for machine-readable output ("ConvertedWithSkips", ...); not a user text.
std::string_view StatusName(ResultStatus status);
