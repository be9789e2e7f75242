#pragma once

#include <cstdint>
#include <span>

#include "devlog/SampleRecord.h"

// The tokenizer written the slow, obvious way: every prefix tried at every position, each text
// line parsed from a NUL-terminated copy with the C library. The tests hold the fast Tokenize to
// its results, byte for byte.
namespace reference {

RecordKind FindPrefix(const std::uint8_t* buffer, std::int32_t start, std::int32_t end,
                      std::int32_t& at);

int Tokenize(std::uint8_t* buffer, std::int32_t& length,
             std::span<SampleRecord, MaxRecordsPerCall> records, std::uint32_t& skippedRecords,
             std::uint64_t& skippedBytes);
// The same, counting the fields of returned records whose numbers were cut to fit in valuesCut.
int Tokenize(std::uint8_t* buffer, std::int32_t& length,
             std::span<SampleRecord, MaxRecordsPerCall> records, std::uint32_t& skippedRecords,
             std::uint64_t& skippedBytes, std::uint64_t& valuesCut);

}  // namespace reference
