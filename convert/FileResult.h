#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "convert/ResultStatus.h"
#include "fileio/FileError.h"

// A source that ended shorter than it was when opened: it was cut while being read, so the
// records after the cut are missing though the file read to its end without a failure.
struct ShrunkSource {
    std::uint64_t lengthAtOpen = 0;
    std::uint64_t bytesRead = 0;
};

// An output file made for a source.
struct OutputPiece {
    std::string path;
    std::string kind;  // a per-kind output's kind ("sens", "adin", ...); empty otherwise
    bool operator==(const OutputPiece&) const = default;
};

// How one source ended, as the job reports it when the file is done.
struct FileResult {
    std::string sourcePath;  // as the source queue gave it
    ResultStatus status = ResultStatus::Converting;
    // Records written, also for Cancelled and Error: for an error, those of the chunks before
    // the one in which the failure was seen.
    std::uint64_t records = 0;
    std::uint32_t skippedRecords = 0;
    std::uint64_t skippedBytes = 0;  // bytes still carried at the end included, as the row shows
    // Text fields whose numbers the records, and so the outputs, hold only the low bits of.
    std::uint64_t valuesCut = 0;
    std::string destination;  // the last output path chosen (shown even when its creation failed)
    std::vector<OutputPiece> pieces;  // every output created, in order
    std::optional<FileError> error;   // set exactly when status is Error
    // Set for a source read to its end that had shrunk meanwhile; the status is chosen as for
    // any other, the front end warns.
    std::optional<ShrunkSource> shrunk;
};
