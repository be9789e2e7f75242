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

// Bytes past the valid data that TokenizePadded may read. It never writes them, and what they
// hold makes no difference to its results.
inline constexpr std::int32_t TokenizePadding = 64;

// Tokenize for a buffer with TokenizePadding readable bytes after buffer[length]: the same
// results, found faster near the end of the valid data, where Tokenize falls back to reading
// byte by byte.
int TokenizePadded(std::uint8_t* buffer, std::int32_t& length,
                   std::span<SampleRecord, MaxRecordsPerCall> records,
                   std::uint32_t& skippedRecords, std::uint64_t& skippedBytes);

// Milliseconds since 0:00 of a clock value hhmmssmmm; no part is checked for its range.
std::int32_t ClockTimeToMs(std::int32_t clock);

// Turns the big-endian time stamp and values of a binary record into host order.
void SwapBinaryRecord(SampleRecord& record);
