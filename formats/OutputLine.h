#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "devlog/SampleRecord.h"
#include "formats/DecimalDigits.h"
#include "formats/OutputSink.h"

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

// The lines of records[begin, end), each written by format(record, line) -> end of the line, into
// all the room the sink's buffer has and committed together: written through a pointer of this
// function's own, since the compiler must take any byte a line stores for one of the buffer's own
// fields, so a line committed alone made the next wait for them to be read back. The buffer is
// flushed where it would be with each line reserved on its own.
template <typename Format>
inline void WriteLines(OutputSink& sink, std::span<const SampleRecord> records, std::size_t begin,
                       std::size_t end, Format&& format) {
    std::size_t i = begin;
    while (i < end) {
        const std::span<char> room = sink.ReserveRoom(OutputLineBufferSize);
        char* out = room.data();
        char* const lastLine = room.data() + (room.size() - OutputLineBufferSize);
        for (; i < end && out <= lastLine; ++i) {
            PrefetchValueTexts(records, i);
            out = format(records[i], out);
        }
        sink.Commit(static_cast<std::size_t>(out - room.data()));
    }
}
