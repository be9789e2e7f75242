#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "convert/ResultStatus.h"
#include "devlog/LogDecoder.h"
#include "fileio/FileError.h"
#include "python/KindRows.h"
#include "python/SkipNotes.h"
#include "timeline/RunningClock.h"

// What reading a log came to, counted as a conversion of it counts.
struct LogCounts {
    std::uint64_t records = 0;
    std::uint32_t skippedRecords = 0;
    std::uint64_t skippedBytes = 0;  // the bytes still undecoded at the end included
    std::uint64_t valuesCut = 0;     // text fields whose numbers the records hold the low bits of
    ResultStatus status = ResultStatus::NothingConverted;
};

// The rows a reader keeps: those of the tables asked for whose running time lies in
// [startMs, stopMs). The counts are always the whole log's.
struct RowSelection {
    std::array<bool, KindTableCount> tables = [] {
        std::array<bool, KindTableCount> all{};
        all.fill(true);
        return all;
    }();
    std::int64_t startMs = std::numeric_limits<std::int64_t>::min();
    std::int64_t stopMs = std::numeric_limits<std::int64_t>::max();
};

// Decodes a device log that arrives in pieces of any size into the rows of its kind tables,
// each record placed on the log's running clock.
// Throws std::bad_alloc when memory runs out; damaged data only shows in the counts.
class LogTableReader {
  public:
    explicit LogTableReader(RowSelection selection = {}) : selection_(selection) {}

    void Feed(std::span<const std::uint8_t> bytes);
    // The end of the log: decodes what is left by the end-of-stream rule.
    void Finish();
    // Takes the results of a step that another decoder made on the same log (Feed and Finish
    // are then not used).
    void Take(const DecodedChunk& chunk);
    // The counts so far; the status is that of a finished conversion.
    LogCounts Counts() const;
    KindRows& Rows() { return rows_; }
    // The replies and skipped spans of the bytes decoded so far; those of a decoder that Take
    // is given only where that decoder tells them to Notes().
    SkipNotes& Notes() { return notes_; }

  private:
    void Place(const SampleRecord& record, std::int64_t runningMs, TimeMark mark);

    RowSelection selection_;
    RunningClock clock_;
    LogDecoder decoder_;
    KindRows rows_;
    SkipNotes notes_;
    DecodeTotals totals_;  // as the last step left them
};

// A caller's answer to "stop now?", asked between blocks.
using StopCheck = std::function<bool()>;

// Reads the file at path to its end into reader, reading and decoding ahead on a thread of their
// own as a conversion does, while this thread fills the tables. Returns the failure to open or
// read the file, if any. When stop() says yes it returns at once, the tables unfinished.
std::optional<FileError> ReadFileInto(const std::string& path, LogTableReader& reader,
                                      const StopCheck& stop);

// The same for a log in memory.
void ReadMemoryInto(std::span<const std::uint8_t> bytes, LogTableReader& reader,
                    const StopCheck& stop);
