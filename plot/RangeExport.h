#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fileio/FileError.h"
#include "formats/CsvOptions.h"
#include "plot/Envelope.h"
#include "plot/LogScan.h"

// What an export of a time range wrote.
struct RangeExport {
    std::vector<std::string> files;  // every CSV file created, in order
    std::uint64_t records = 0;       // records written
    std::optional<FileError> error;  // reading the log or writing a file failed
    bool cancelled = false;
};

// Writes the records of the log at path whose times on the overview's axis lie in [begin, end)
// as CSV, one file per record kind with its header line, into folder: the writer and the names
// of a per-kind conversion (<stem>_<kind>.csv), so never over an existing file. Reads only the
// stretch of the log that holds the range, from the overview's resume point. Never throws.
RangeExport ExportRangeCsv(const std::string& path, const Envelope& overview, std::int64_t begin,
                           std::int64_t end, const std::string& folder,
                           const CsvOptions& options = {}, const ScanControl& control = {});
