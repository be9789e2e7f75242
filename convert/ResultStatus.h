#pragma once

#include <string_view>

#include "devlog/DecodeTotals.h"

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

// The status of a log read to totals, or stopped before its end: the one rule of the job, the
// plot and the Python module. A tail still undecoded at the end shows in the skipped bytes but
// makes no skip.
ResultStatus StatusOf(const DecodeTotals& totals, bool stopped);
