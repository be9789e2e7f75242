#pragma once

// The tokenizer on the path every processor has, whatever this one offers, for the tests and
// benchmarks that hold its paths to the same results.

#include <cstdint>
#include <span>

#include "devlog/LogTokenizer.h"
#include "devlog/SampleRecord.h"

// Whether Tokenize and TokenizeInPlace read text lines and binary records with the 64-byte
// vector unit here.
bool HasWideLines();

int TokenizePortable(std::uint8_t* buffer, std::int32_t& length,
                     std::span<SampleRecord, MaxRecordsPerCall> records,
                     std::uint32_t& skippedRecords, std::uint64_t& skippedBytes,
                     TokenizeNotes& notes);

int TokenizeInPlacePortable(const std::uint8_t* window, std::int32_t length, std::int32_t& consumed,
                            std::span<SampleRecord, MaxRecordsPerCall> records,
                            std::uint32_t& skippedRecords, std::uint64_t& skippedBytes,
                            TokenizeNotes& notes);
