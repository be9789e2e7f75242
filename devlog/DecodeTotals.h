#pragma once

#include <cstdint>

// What a log came to when its decoding stopped, counted one way for every reader of logs.
struct DecodeTotals {
    std::uint64_t records = 0;
    std::uint32_t skippedRecords = 0;
    // The bytes the decoder passed over, and the tail it was still carrying when it stopped
    // (a record cut off at the end of the log, or one still arriving when the reading stopped).
    std::uint64_t skippedBytes = 0;
    // Of skippedBytes, that tail: counted as skipped, but not a sign of damage.
    std::uint64_t tailBytes = 0;
    // Text fields whose numbers the records hold only the low bits of.
    std::uint64_t valuesCut = 0;
};
