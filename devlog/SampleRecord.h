#pragma once

#include <array>
#include <cstdint>

#include "devlog/RecordKind.h"

inline constexpr int MaxRecordsPerCall = 83;
inline constexpr int MaxValueCount = 9;

// One decoded sample record; slots from valueCount on are not meaningful.
struct SampleRecord {
    RecordKind kind = RecordKind::None;
    std::uint8_t channel = 0;
    std::uint32_t timeMs = 0;
    std::array<std::int16_t, MaxValueCount> values{};
    std::int32_t valueCount = 0;
};

using RecordArray = std::array<SampleRecord, MaxRecordsPerCall>;
