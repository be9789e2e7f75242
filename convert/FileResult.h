#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "convert/ResultStatus.h"
#include "fileio/FileError.h"

// How one source ended, as the job reports it when the file is done.
struct FileResult {
    std::string sourcePath;  // as the source queue gave it
    ResultStatus status = ResultStatus::Converting;
    // Records written, also for Cancelled and Error: for an error, those of the chunks before
    // the one in which the failure was seen.
    std::uint64_t records = 0;
    std::uint32_t skippedRecords = 0;
    std::uint64_t skippedBytes = 0;  // bytes still carried at the end included, as the row shows
    std::string destination;  // the last output path chosen (shown even when its creation failed)
    std::vector<std::string> pieces;  // every output created, in order
    std::optional<FileError> error;   // set exactly when status is Error
};
