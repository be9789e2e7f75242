/*
 * Fills a SampleRecord from plain ints so that a test can write its values as literals.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "devlog/SampleRecord.h"

// A decoded record built in a test, e.g. MakeRecord(RecordKind::Adin, 1000, {512}, 3).
inline SampleRecord MakeRecord(RecordKind kind, std::uint32_t timeMs, std::vector<int> values,
                               std::uint8_t channel = 0) {
    SampleRecord record;
    record.kind = kind;
    record.channel = channel;
    record.timeMs = timeMs;
    record.valueCount = static_cast<int>(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Only the low 16 bits are kept, so 40000 becomes -25536. The caller passes no more values
        // than record.values has room for.
        record.values[i] = static_cast<std::int16_t>(values[i]);
    }
    return record;
}
