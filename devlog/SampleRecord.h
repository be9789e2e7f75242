#pragma once

#include <array>
#include <cstdint>

#include "devlog/RecordKind.h"

inline constexpr int MaxRecordsPerCall = 83;
inline constexpr int MaxValueCount = 9;

// One decoded sample record; slots from valueCount on are not meaningful. Kept to 28 bytes:
// every record crosses from the decoding thread to the writing one, and a conversion moves
// more record bytes between the two cores than it reads from its log.
struct SampleRecord {
    RecordKind kind = RecordKind::None;
    std::uint32_t timeMs = 0;
    std::array<std::int16_t, MaxValueCount> values{};
    std::uint8_t channel = 0;
    std::int8_t valueCount = 0;
};
static_assert(sizeof(SampleRecord) == 28);

using RecordArray = std::array<SampleRecord, MaxRecordsPerCall>;
