#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "convert/ResultStatus.h"
#include "devlog/LogDecoder.h"
#include "python/KindRows.h"

// What reading a log came to, counted as a conversion of it counts.
struct LogCounts {
    std::uint64_t records = 0;
    std::uint32_t skippedRecords = 0;
    std::uint64_t skippedBytes = 0;  // the bytes still undecoded at the end included
    ResultStatus status = ResultStatus::NothingConverted;
};

// Decodes a device log that arrives in pieces of any size into the rows of its kind tables.
// Throws std::bad_alloc when memory runs out; damaged data only shows in the counts.
class LogTableReader {
  public:
    void Feed(std::span<const std::uint8_t> bytes);
    // The end of the log: decodes what is left by the end-of-stream rule.
    void Finish();
    // The counts so far; the status is that of a finished conversion.
    LogCounts Counts() const;
    KindRows& Rows() { return rows_; }

  private:
    LogDecoder decoder_;
    KindRows rows_;
    std::uint64_t records_ = 0;
};

// A caller's answer to "stop now?", asked between blocks.
using StopCheck = std::function<bool()>;

// Reads the open file descriptor to its end in large blocks into reader, then finishes it.
// Returns 0, or the errno of a failed read. When stop() says yes it returns 0 at once,
// without finishing the reader.
int ReadFileInto(int fd, LogTableReader& reader, const StopCheck& stop);

// The same for a log in memory.
void ReadMemoryInto(std::span<const std::uint8_t> bytes, LogTableReader& reader,
                    const StopCheck& stop);
