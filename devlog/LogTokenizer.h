#pragma once

#include <cstdint>
#include <span>

#include "devlog/SampleRecord.h"

// The conversion jobs read each file through a buffer of this size.
inline constexpr std::int32_t ReadBufferSize = 1024;
inline constexpr std::uint8_t RecordTerminator = 0xC1;
// Working copy of one text line, its NUL included: a line of this length or more is invalid.
inline constexpr int LineCopySize = 128;

// Decodes the complete sample records in buffer[0, length) into records, in stream order, and
// returns their number. On return the bytes it could not finish yet stand at the buffer's start
// and length is their number. Replies and noise only grow the skip counters.
int Tokenize(std::uint8_t* buffer, std::int32_t& length,
             std::span<SampleRecord, MaxRecordsPerCall> records, std::uint32_t& skippedRecords,
             std::uint64_t& skippedBytes);

// Bytes past the valid data that TokenizeInPlace may read. It never writes them, and what they
// hold makes no difference to its results.
inline constexpr std::int32_t TokenizePadding = 64;

// Tokenize on window[0, length) where it stands, with TokenizePadding readable bytes after it:
// the same records and counters, found faster near the end of the valid data, and nothing is
// moved. consumed is the number of bytes done with; the rest, which Tokenize would have moved
// to the buffer's start, begins the next call's window.
int TokenizeInPlace(const std::uint8_t* window, std::int32_t length, std::int32_t& consumed,
                    std::span<SampleRecord, MaxRecordsPerCall> records,
                    std::uint32_t& skippedRecords, std::uint64_t& skippedBytes);

// Told of the bytes the tokenizer passes over, at their offsets in the stream: each reply whole,
// and the rest of the skipped bytes (noise, the first byte of an invalid record) as it passes
// them. A span of noise may come in pieces, the next beginning where the last ended. The two
// together make up the skipped-bytes counter. Must not throw.
class SkipListener {
  public:
    virtual void Reply(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
    virtual void Skipped(std::uint64_t offset, std::uint64_t length) = 0;

  protected:
    ~SkipListener() = default;
};

// What a call notes beyond the two skip counters.
struct TokenizeNotes {
    // Grows by one for each field of a returned text record whose number the record keeps only
    // the low bits of: a channel outside 0 to 255, a value outside the signed 16-bit range.
    std::uint64_t valuesCut = 0;
    // Told of skipped bytes when set; when not, the call costs what it did without.
    SkipListener* listener = nullptr;
    // The stream offset of the buffer's first byte, for the listener.
    std::uint64_t bufferOffset = 0;
};

// Tokenize and TokenizeInPlace that also grow notes.
int Tokenize(std::uint8_t* buffer, std::int32_t& length,
             std::span<SampleRecord, MaxRecordsPerCall> records, std::uint32_t& skippedRecords,
             std::uint64_t& skippedBytes, TokenizeNotes& notes);
int TokenizeInPlace(const std::uint8_t* window, std::int32_t length, std::int32_t& consumed,
                    std::span<SampleRecord, MaxRecordsPerCall> records,
                    std::uint32_t& skippedRecords, std::uint64_t& skippedBytes,
                    TokenizeNotes& notes);

// Milliseconds since 0:00 of a clock value hhmmssmmm; no part is checked for its range.
std::int32_t ClockTimeToMs(std::int32_t clock);

// Turns the big-endian time stamp and values of a binary record into host order.
void SwapBinaryRecord(SampleRecord& record);
