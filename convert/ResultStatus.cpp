/*
 * Names a status and derives one from a decode's totals, where the order of the tests decides: a
 * stopped run is Cancelled even with no records.
 */
#include "convert/ResultStatus.h"

std::string_view StatusName(ResultStatus status) {
    switch (status) {
        case ResultStatus::Converting:
            return "Converting";
        case ResultStatus::Cancelled:
            return "Cancelled";
        case ResultStatus::Converted:
            return "Converted";
        case ResultStatus::ConvertedWithSkips:
            return "ConvertedWithSkips";
        case ResultStatus::NothingConverted:
            return "NothingConverted";
        case ResultStatus::Error:
            return "Error";
    }
    return {};
}

ResultStatus StatusOf(const DecodeTotals& totals, bool stopped) {
    if (stopped) {
        return ResultStatus::Cancelled;
    }
    if (totals.records == 0) {
        return ResultStatus::NothingConverted;
    }
    // With no skipped records, 12 skipped bytes and a tail of 12 give Converted; 13 with that tail
    // give ConvertedWithSkips.
    if (totals.skippedRecords != 0 || totals.skippedBytes != totals.tailBytes) {
        return ResultStatus::ConvertedWithSkips;
    }
    return ResultStatus::Converted;
}
