/*
 * Turns one file's result into display strings indexed by the column enum; the status alone
 * decides whether the count cells hold numbers, zeros or nothing.
 */
#include "texts/ResultRowText.h"

#include "fileio/PathOps.h"
#include "texts/StatusText.h"

bool ShowsCounts(ResultStatus status) {
    return status == ResultStatus::Converted || status == ResultStatus::ConvertedWithSkips ||
           status == ResultStatus::NothingConverted;
}

ResultRowCells MakeResultRowCells(const FileResult& result) {
    ResultRowCells cells;
    cells[StatusColumn] = StatusText(result.status);
    cells[SourceNameColumn] = FindFileName(result.sourcePath);
    cells[DestinationColumn] = result.destination;
    // A status that meets neither condition leaves the three count cells as the empty strings they
    // were constructed as.
    if (ShowsCounts(result.status)) {
        cells[RecordsWrittenColumn] = std::to_string(result.records);
        cells[SkippedRecordsColumn] = std::to_string(result.skippedRecords);
        cells[SkippedBytesColumn] = std::to_string(result.skippedBytes);
    } else if (result.status == ResultStatus::Error) {
        cells[RecordsWrittenColumn] = cells[SkippedRecordsColumn] = cells[SkippedBytesColumn] = "0";
    }
    return cells;
}
