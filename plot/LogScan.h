#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "convert/ResultStatus.h"
#include "devlog/RecordKind.h"
#include "fileio/FileError.h"
#include "plot/Envelope.h"

// How a scan is steered from another thread. Both pointers may be null.
struct ScanControl {
    const std::atomic<bool>* cancel = nullptr;        // set: the scan stops after the chunk in hand
    std::atomic<std::uint64_t>* bytesDone = nullptr;  // the scan stores its progress here
};

// What a scan of a whole log found, besides the envelope.
struct PlotSummary {
    std::array<std::uint64_t, PrefixCount> recordsPerKind{};  // by RecordKind, as decoded
    std::uint64_t records = 0;
    std::uint32_t skippedRecords = 0;
    std::uint64_t skippedBytes = 0;  // the bytes still undecoded at the end included
    std::uint64_t tailBytes = 0;     // of skippedBytes, those: they make no skip
    std::uint64_t fileBytes = 0;     // the file's length when it was opened
    std::uint64_t bytesRead = 0;
    // Records whose stamp the clock judged an outlier, and the new segments it started.
    std::uint64_t outlierStamps = 0;
    std::uint64_t newSegments = 0;
    std::optional<FileError> error;  // the open or a read failed: what was read before stays
    bool cancelled = false;

    // As the results list says it for a conversion of the log: Error, Cancelled,
    // NothingConverted, ConvertedWithSkips or Converted.
    ResultStatus Status() const;
};

struct LogPlot {
    Envelope envelope;
    PlotSummary summary;
};

// Reads the log at path once, front to back, through the devlog decoder and builds the
// overview envelope of every chart. Memory stays flat whatever the size of the log. A failed
// open or read ends the scan with summary.error set; a cancel ends it with summary.cancelled.
// Never throws.
LogPlot ScanLog(const std::string& path, const ScanControl& control = {});

// Reads only the stretch of the log that holds the times [begin, end) of the overview's axis
// and builds a range envelope of it at full detail: starts at the overview's resume point for
// begin and stops at the first sample past end. The gap thresholds are the overview's.
// Returns nothing when the file can no longer be read or the scan was cancelled.
std::optional<Envelope> ScanLogRange(const std::string& path, const Envelope& overview,
                                     std::int64_t begin, std::int64_t end,
                                     const ScanControl& control = {});
