/*
 * Fills one row of the results list through JobWindows, cell by cell, turning the counts into
 * decimal text on the stack.
 */
#include "convert/ResultRow.h"

#include <charconv>

#include "convert/PathOps.h"

namespace {

template <typename Number>
void SetNumberCell(JobWindows& windows, int row, int column, Number value) {
    // A 64-bit count has at most 20 digits, so the conversion cannot run out of room. No
    // terminator is written; the length comes from end.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    windows.SetResultCell(row, column, std::string_view(digits, end - digits));
}

}  // namespace

void WriteResultRow(JobWindows& windows, ResultStatus status, int row, std::string_view sourcePath,
                    std::string_view destinationPath, std::uint64_t recordsWritten,
                    std::uint32_t skippedRecords, std::uint64_t skippedBytes) {
    windows.SetResultCell(row, StatusColumn, StatusText(status));
    windows.SetResultCell(row, SourceNameColumn, FindFileName(sourcePath));
    windows.SetResultCell(row, DestinationColumn, destinationPath);
    // Relies on the enum's order: Converting and Cancelled leave the count cells untouched, while
    // Error fills them.
    if (status >= ResultStatus::Converted) {
        SetNumberCell(windows, row, RecordsWrittenColumn, recordsWritten);
        SetNumberCell(windows, row, SkippedRecordsColumn, skippedRecords);
        SetNumberCell(windows, row, SkippedBytesColumn, skippedBytes);
    }
}
