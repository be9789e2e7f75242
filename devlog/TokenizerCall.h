#pragma once

// Internal to the tokenizer: the state of one call, which its item readers advance, and the
// check that keeps a reader going through a run of one kind.

#include <cstddef>
#include <cstdint>
#include <span>

#include "devlog/FindPrefix.h"
#include "devlog/LogTokenizer.h"
#include "devlog/PrefixTable.h"
#include "devlog/SampleRecord.h"
#include "devlog/TextFields.h"

namespace tokenizer_detail {

// A binary prefix followed by these two bytes begins a text line, the binary kind's text twin.
constexpr std::uint8_t TwinMarker = ',';

// The state of one call that the item handlers advance.
struct CallState {
    const std::uint8_t* buffer;
    std::int32_t end;
    // Loads may reach this far; bytes from `end` on are never used.
    std::int32_t readableEnd;
    std::span<SampleRecord, MaxRecordsPerCall> records;
    int count;
    std::uint32_t skippedRecords;
    std::uint64_t skippedBytes;
    std::uint64_t valuesCut;
    SkipListener* listener;
    std::uint64_t bufferOffset;
};

// Skipped bytes other than replies, told to the listener if there is one.
inline void NoteSkipped(const CallState& call, std::int32_t at, std::int32_t length) {
    if (call.listener != nullptr && length > 0) [[unlikely]] {
        call.listener->Skipped(call.bufferOffset + static_cast<std::uint64_t>(at),
                               static_cast<std::uint64_t>(length));
    }
}

inline void NoteReply(const CallState& call, std::int32_t at, std::int32_t length) {
    if (call.listener != nullptr) [[unlikely]] {
        call.listener->Reply(
            call.bufferOffset + static_cast<std::uint64_t>(at),
            std::span<const std::uint8_t>(call.buffer + at, static_cast<std::size_t>(length)));
    }
}

// An invalid record: counted, and its first byte skipped.
inline void SkipInvalidRecord(CallState& call, std::int32_t at) {
    call.skippedRecords += 1;
    call.skippedBytes += 1;
    NoteSkipped(call, at, 1);
}

// Where the scan goes on after an item, or where the call stops.
struct Step {
    std::int32_t position;
    bool stop;
};

// Whether the first 0x0A or NUL after a text line's fields, at lineEnd, ends a line that the
// readers of the usual line may parse where it stands: it lies in the valid data and is a 0x0A,
// the line fits the working copy, and WideFieldBytes are loadable from its every field.
inline bool UsualLineEnd(const CallState& call, std::int32_t at, std::int32_t lineEnd) {
    return lineEnd < call.end && call.buffer[lineEnd] == LineEnd &&
           lineEnd - at < LongestTextLine && lineEnd + (WideFieldBytes - 1) <= call.readableEnd;
}

// A session sends item after item of one kind: while the next item begins with the prefix bytes
// of the one just read, the general search would find the same kind there, so the item is read
// right away. The prefixes are at most 8 bytes long and the checks load 8 bytes.
inline bool PrefixBytesAt(const std::uint8_t* buffer, std::int32_t end, std::int32_t next,
                          std::uint64_t prefix, std::uint64_t prefixMask) {
    return next + 8 <= end &&
           ((find_prefix_detail::LoadLittleEndian64(buffer + next) ^ prefix) & prefixMask) == 0;
}

inline bool SameRun(const CallState& call, std::int32_t next, std::uint64_t prefix,
                    std::uint64_t prefixMask) {
    return PrefixBytesAt(call.buffer, call.end, next, prefix, prefixMask);
}

// The mask of SameRun's check for the text lines of `kind`. A twin's prefix is the binary prefix
// and its two commas, as the line itself begins.
inline std::uint64_t RunPrefixMask(RecordKind kind) {
    return ~std::uint64_t{0} >> (64 - 8 * PrefixLength[KindIndex(kind)]);
}

}  // namespace tokenizer_detail
