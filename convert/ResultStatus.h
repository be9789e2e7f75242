#pragma once

#include <optional>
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

// The text of the results list's status column (UTF-8).
std::string_view StatusText(ResultStatus status);

// The status whose text this is, if any.
std::optional<ResultStatus> StatusFromText(std::string_view text);

// The English name used by machine-readable output ("ConvertedWithSkips", ...).
std::string_view StatusName(ResultStatus status);
