#pragma once

// Internal to the tokenizer: the readers that use the 64-byte vector unit, chosen at run time
// where the processor has it (see HasWideLines). Each takes the items it can read at once and
// leaves every other case to the readers every processor has, so both give the same records.

#include <cstdint>

#include "devlog/RecordKind.h"
#include "devlog/TokenizerCall.h"

// For Windows, the build has the assembler write aligned vector moves in their unaligned forms:
// GCC cannot align the stack there for the 64-byte registers it spills.
#if defined(__x86_64__) && defined(__GNUC__)
#define TAVIK_WIDE_LINES 1
// The instructions the readers use; the rest of the tokenizer keeps the target's baseline.
#define TAVIK_WIDE_TARGET \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))
#endif

#if defined(TAVIK_WIDE_LINES)
namespace tokenizer_detail {

// Where a run of text lines read with the 64-byte vector unit ended: after the run (`done`), or
// at a line that the readers every processor has must take.
struct BlockRun {
    std::int32_t position;
    bool done;
};

// The text lines of one kind from `at` on, as long as their fields end in a 0x0A within 64
// bytes that can be loaded at once and before the end of the valid data; `prefixMask` is
// RunPrefixMask(kind). Built for the shapes of line the kinds have.
template <bool HasChannel, int Values>
TAVIK_WIDE_TARGET BlockRun BlockTextLines(CallState& call, std::int32_t at, RecordKind kind,
                                          std::uint64_t prefixMask);

extern template BlockRun BlockTextLines<false, 1>(CallState&, std::int32_t, RecordKind,
                                                  std::uint64_t);
extern template BlockRun BlockTextLines<false, 3>(CallState&, std::int32_t, RecordKind,
                                                  std::uint64_t);
extern template BlockRun BlockTextLines<false, 6>(CallState&, std::int32_t, RecordKind,
                                                  std::uint64_t);
extern template BlockRun BlockTextLines<false, 9>(CallState&, std::int32_t, RecordKind,
                                                  std::uint64_t);
extern template BlockRun BlockTextLines<true, 1>(CallState&, std::int32_t, RecordKind,
                                                 std::uint64_t);

// The binary records of a run of one binary kind from `at` on, as long as each is whole, not a
// text twin and ends in its terminator; returns where the first other item begins.
TAVIK_WIDE_TARGET std::int32_t WideBinaryRecords(CallState& call, std::int32_t at, RecordKind kind);

}  // namespace tokenizer_detail
#endif
