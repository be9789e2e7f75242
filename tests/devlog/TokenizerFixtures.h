#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devlog/LogTokenizer.h"
#include "devlog/SampleRecord.h"
#include "testkit/PlainChunkLoop.h"

// Readable device-log fixtures: bytes("senb") + be32(12345) + be16(-123) + "\xC1".
template <std::size_t N>
std::string bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

inline std::string be32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

inline std::string be16(std::int16_t value) {
    const auto raw = static_cast<std::uint16_t>(value);
    return {static_cast<char>(raw >> 8), static_cast<char>(raw)};
}

// What one Tokenize call left behind.
struct CallOutcome {
    int result = 0;
    std::vector<SampleRecord> records;
    std::string carried;
    std::uint32_t skippedRecords = 0;
    std::uint64_t skippedBytes = 0;
};

// One call on exactly `data`, in a buffer of the jobs' size (or larger when data needs it).
inline CallOutcome TokenizeOnce(std::string_view data, TokenizeFunction tokenize = &Tokenize) {
    std::vector<std::uint8_t> buffer(std::max<std::size_t>(data.size(), ReadBufferSize));
    std::memcpy(buffer.data(), data.data(), data.size());
    auto length = static_cast<std::int32_t>(data.size());
    RecordArray records{};
    CallOutcome outcome;
    outcome.result =
        tokenize(buffer.data(), length, records, outcome.skippedRecords, outcome.skippedBytes);
    outcome.records.assign(records.begin(), records.begin() + outcome.result);
    outcome.carried.assign(reinterpret_cast<const char*>(buffer.data()), length);
    return outcome;
}
