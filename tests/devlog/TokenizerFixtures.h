#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devlog/LogTokenizer.h"
#include "devlog/SampleRecord.h"
#include "testkit/LogBytes.h"
#include "testkit/PlainChunkLoop.h"

// What one Tokenize call left behind.
struct CallOutcome {
    int result = 0;
    std::vector<SampleRecord> records;
    std::string carried;
    std::uint32_t skippedRecords = 0;
    std::uint64_t skippedBytes = 0;
    std::uint64_t valuesCut = 0;
};

// One call on exactly `data`, in a buffer of the jobs' size (or larger when data needs it).
inline CallOutcome TokenizeOnce(std::string_view data,
                                TokenizeFunction tokenize = &TokenizeCounting) {
    std::vector<std::uint8_t> buffer(std::max<std::size_t>(data.size(), ReadBufferSize));
    std::memcpy(buffer.data(), data.data(), data.size());
    auto length = static_cast<std::int32_t>(data.size());
    RecordArray records{};
    CallOutcome outcome;
    outcome.result = tokenize(buffer.data(), length, records, outcome.skippedRecords,
                              outcome.skippedBytes, outcome.valuesCut);
    outcome.records.assign(records.begin(), records.begin() + outcome.result);
    outcome.carried.assign(reinterpret_cast<const char*>(buffer.data()), length);
    return outcome;
}

// Both forms of the call, each on the path this processor takes and on the one every processor
// has, with the readable room each needs past the data: the text lines' cases hold for all four.
struct TokenizeForm {
    TokenizeFunction tokenize;
    std::int32_t padding;
    const char* name;
};

inline constexpr std::array<TokenizeForm, 4> EveryTokenize = {{
    {&TokenizeCounting, 0, "Tokenize"},
    {&TokenizeInPlaceAsTokenize, TokenizePadding, "TokenizeInPlace"},
    {&TokenizeCountingOn<&TokenizePortable>, 0, "TokenizePortable"},
    {&TokenizeInPlaceAsTokenizeOn<&TokenizeInPlacePortable>, TokenizePadding,
     "TokenizeInPlacePortable"},
}};
