#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "devlog/SampleRecord.h"
#include "formats/DecimalDigits.h"

// Room for one line of either format. The longest line is 84 bytes, and a number writes at most
// DigitsSlack bytes beyond its digits, so a line written into this much room needs no bounds
// checks. Writers get it inside the output file's buffer (OutputFile::Reserve).
inline constexpr int OutputLineBufferSize = 128;
inline constexpr int LongestOutputLine = 84;
static_assert(LongestOutputLine + DecimalDigits::DigitsSlack <= OutputLineBufferSize);

// Room for one line outside an output file.
using LineBuffer = std::array<char, OutputLineBufferSize>;

// Before the line of records[i] is written: fetches the value texts of a record a few lines on,
// so that they are in the cache when that line is written. All slots, the unused ones included:
// a test of the value count would cost more than the few needless fetches.
inline void PrefetchValueTexts(std::span<const SampleRecord> records, std::size_t i) {
    constexpr std::size_t Distance = 4;
    if (i + Distance < records.size()) {
        DecimalDigits::CommaValues.Prefetch(records[i + Distance].values);
    }
}
