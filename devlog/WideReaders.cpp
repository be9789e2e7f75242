#include "devlog/WideReaders.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "devlog/FindPrefix.h"
#include "devlog/PrefixTable.h"
#include "devlog/TextFields.h"
#include "devlog/TokenizerPaths.h"

#if defined(TAVIK_WIDE_LINES)
#include <immintrin.h>

namespace tokenizer_detail {

namespace {

// A line whose fields fit one 64-byte block, read with the 64-byte vector unit: its masks from one
// load, and up to eight values of the usual form (an optional sign and 1 to 7 digits) converted
// together. Any other line goes to the readers every processor has, so both give the same
// records.
TAVIK_WIDE_TARGET inline FieldMasks<std::uint64_t> BlockMasks(__m512i block) {
    FieldMasks<std::uint64_t> masks;
    masks.commas = _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(FieldSeparator));
    masks.digits =
        _mm512_cmplt_epu8_mask(_mm512_sub_epi8(block, _mm512_set1_epi8('0')), _mm512_set1_epi8(10));
    masks.minuses = _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8('-'));
    masks.signs = masks.minuses | _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8('+'));
    return masks;
}

// Where the numbers of the fields `chosen` begin, past the blanks that may lead them, as the C
// library reads a number: one bit for each field, in the same order. `separators` as from
// FieldSeparators: the blanks must end within the fields.
TAVIK_WIDE_TARGET inline std::uint64_t PastLeadingBlanks(__m512i block, std::uint64_t chosen,
                                                         std::uint64_t separators) {
    const std::uint64_t blanks =
        (_mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(' ')) |
         _mm512_cmplt_epu8_mask(_mm512_sub_epi8(block, _mm512_set1_epi8('\t')),
                                _mm512_set1_epi8('\r' - '\t' + 1))) &
        ~separators;
    // A field's blanks begin right at its start, after a separator; adding the start to them
    // carries through their run to the byte after it. Every run ends before the fields do.
    const std::uint64_t led = chosen & blanks;
    return (chosen & ~blanks) | ((blanks + led) & ~blanks);
}

// The values of the fields `chosen` (one to eight) into record.values from slot 0 on, each of the
// usual form: blanks, an optional sign, then 1 to 7 digits; false, with nothing written, for any
// other.
template <int Lanes>
TAVIK_WIDE_TARGET inline bool UsualValues(__m512i block, std::uint64_t chosen,
                                          std::uint64_t separators,
                                          const FieldMasks<std::uint64_t>& masks,
                                          SampleRecord& record, int& cut) {
    static_assert(Lanes >= 1 && Lanes <= 8);
    const auto firstDigits = [&masks](std::uint64_t numbers) {
        return (numbers & ~masks.signs) | (numbers & masks.signs) << 1;
    };
    std::uint64_t firsts = firstDigits(chosen);
    if ((firsts & ~masks.digits) != 0) [[unlikely]] {
        // Only then the blanks, which the device does not send but a log may hold.
        chosen = PastLeadingBlanks(block, chosen, separators);
        firsts = firstDigits(chosen);
    }
    // Adding each number's first digit to the digit mask carries through its run of digits and
    // clears it, which leaves the runs of the chosen numbers alone in `runs`.
    const std::uint64_t runs = masks.digits & ~(masks.digits + firsts);
    std::uint64_t eightInARow = runs & runs >> 1;
    eightInARow &= eightInARow >> 2;
    eightInARow &= eightInARow >> 4;
    if ((firsts & ~masks.digits) != 0 || eightInARow != 0) {
        return false;
    }
    const std::uint64_t lasts = runs & ~(runs >> 1);
    // Lane k (bytes 8k to 8k + 7) takes number k's digits right-aligned, zeros in front.
    const __m512i positions = _mm512_set_epi64(
        0x3F3E3D3C3B3A3938, 0x3736353433323130, 0x2F2E2D2C2B2A2928, 0x2726252423222120,
        0x1F1E1D1C1B1A1918, 0x1716151413121110, 0x0F0E0D0C0B0A0908, 0x0706050403020100);
    const __m512i spread = _mm512_set_epi64(
        0x0707070707070707, 0x0606060606060606, 0x0505050505050505, 0x0404040404040404,
        0x0303030303030303, 0x0202020202020202, 0x0101010101010101, 0x0000000000000000);
    // The zero-masking forms with every lane kept: the plain ones make g++ 12 warn of an
    // operand left undefined.
    constexpr auto AllLanes = ~__mmask64{0};
    const __m512i last = _mm512_maskz_permutexvar_epi8(
        AllLanes, spread, _mm512_maskz_compress_epi8(lasts, positions));
    const __m512i first = _mm512_maskz_permutexvar_epi8(
        AllLanes, spread, _mm512_maskz_compress_epi8(firsts, positions));
    // Byte j of a lane reads the byte 7 - j before the number's last digit, or 0 before its first.
    const __m512i from = _mm512_add_epi8(last, _mm512_set1_epi64(0x00FFFEFDFCFBFAF9));
    const __m512i digits = _mm512_maskz_permutexvar_epi8(
        _mm512_cmpge_epi8_mask(from, first), from, _mm512_sub_epi8(block, _mm512_set1_epi8('0')));
    const __m512i pairs = _mm512_maddubs_epi16(digits, _mm512_set1_epi16(0x010A));
    const __m512i quads = _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00010064));
    constexpr auto AllNumbers = static_cast<__mmask8>(0xFF);
    __m512i numbers =
        _mm512_add_epi64(_mm512_maskz_mul_epu32(AllNumbers, quads, _mm512_set1_epi64(10000)),
                         _mm512_maskz_srli_epi64(AllNumbers, quads, 32));
    const auto negative = static_cast<__mmask8>(_pext_u64(masks.minuses, chosen));
    numbers = _mm512_mask_sub_epi64(numbers, negative, _mm512_setzero_si512(), numbers);
    constexpr auto Used = static_cast<__mmask8>((1u << Lanes) - 1);
    const __mmask8 outside = _mm512_mask_cmpgt_epi64_mask(Used, numbers, _mm512_set1_epi64(32767)) |
                             _mm512_mask_cmplt_epi64_mask(Used, numbers, _mm512_set1_epi64(-32768));
    cut += std::popcount(static_cast<unsigned>(outside));
    // The low 16 bits of each, as the scalar reader keeps them.
    _mm512_mask_cvtepi64_storeu_epi16(record.values.data(), Used, numbers);
    return true;
}

// The values of the fields whose starts are left in `starts` (the fields' bytes from `fields` on
// in `block`), each of the usual form: up to eight converted together, the ninth alone. Adds the
// values cut to `cut` and sets the count; false, with neither done, for any other values.
template <int Values>
TAVIK_WIDE_TARGET inline bool BlockValues(const std::uint8_t* fields, __m512i block,
                                          std::uint64_t starts, std::uint64_t separators,
                                          const FieldMasks<std::uint64_t>& masks,
                                          SampleRecord& record, int& cut) {
    constexpr int Lanes = Values < 8 ? Values : 8;
    static_assert(Values <= Lanes + 1);
    if (std::popcount(starts) < Values) {
        return false;
    }
    const std::uint64_t chosen = _pdep_u64((std::uint64_t{1} << Lanes) - 1, starts);
    int valuesCut = 0;
    if (!UsualValues<Lanes>(block, chosen, separators, masks, record, valuesCut)) {
        return false;
    }
    if constexpr (Values > Lanes) {
        const std::int32_t value =
            FieldValue(fields, CountTrailingZeros(starts & ~chosen), separators, masks);
        valuesCut += ValueCut(value) ? 1 : 0;
        record.values[Lanes] = static_cast<std::int16_t>(value);
    }
    record.valueCount = Values;
    cut += valuesCut;
    return true;
}

// ParseShortFields for fields within one 64-byte block, their bytes in `block`.
template <bool HasChannel, int Values>
TAVIK_WIDE_TARGET inline bool ParseBlockFields(const std::uint8_t* fields, int size, __m512i block,
                                               const FieldMasks<std::uint64_t>& masks,
                                               SampleRecord& record, int& cut, bool eitherForm) {
    if constexpr (Values >= 3) {
        const std::uint64_t separators = FieldSeparators(masks, size);
        std::uint64_t starts = FieldStarts(separators);
        int lineCut = 0;
        if (ParseLeadingFields<HasChannel>(fields, separators, starts, masks, record, lineCut,
                                           eitherForm) &&
            BlockValues<Values>(fields, block, starts, separators, masks, record, lineCut)) {
            cut += lineCut;
            return true;
        }
    }
    // Any other line from its start again, as every processor reads it.
    return ParseShortFields<HasChannel, Values>(fields, size, masks, record, cut);
}

// The stops of a line's fields in a block: its 0x0A and NUL bytes.
TAVIK_WIDE_TARGET inline std::uint64_t BlockStops(__m512i block) {
    return _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(LineEnd)) |
           _mm512_testn_epi8_mask(block, block);
}

// A line of many values whose fields pass the first block (`block`, at fieldsBegin, which holds
// no stop): its time in that block and its values, of the usual form, within a second block
// loaded where they begin. Returns where the line ends, or -1 for a line that the readers every
// processor has must take, which is then read from its start again; so a line is never found
// invalid here.
template <int Values>
TAVIK_WIDE_TARGET inline std::int32_t LongBlockFields(const CallState& call, std::int32_t at,
                                                      std::int32_t fieldsBegin, __m512i block,
                                                      SampleRecord& record, int& cut) {
    static_assert(Values >= 6 && Values <= 9);
    const std::uint8_t* const fields = call.buffer + fieldsBegin;
    const FieldMasks<std::uint64_t> leading = BlockMasks(block);
    std::uint64_t starts = FieldStarts(leading.commas);
    // The time is the first field; the parse takes its start off `starts`.
    const std::int32_t timeBegin = CountTrailingZeros(starts);
    // Without a comma after the time in this block, its length comes out as no time's.
    if (!ParseLeadingFields<false>(fields, leading.commas, starts, leading, record, cut)) {
        return -1;
    }
    const std::int32_t valuesBegin =
        timeBegin + CountTrailingZeros(leading.commas >> timeBegin) + 1;
    if (fieldsBegin + valuesBegin + 64 > call.readableEnd) {
        return -1;
    }
    const std::uint8_t* const values = fields + valuesBegin;
    const __m512i valueBlock = _mm512_loadu_si512(values);
    const std::uint64_t stops = BlockStops(valueBlock);
    const int size = std::countr_zero(stops);
    const std::int32_t lineEnd = fieldsBegin + valuesBegin + size;
    // The first block held no stop, so this is the line's first.
    if (stops == 0 || !UsualLineEnd(call, at, lineEnd)) {
        return -1;
    }
    const FieldMasks<std::uint64_t> masks = BlockMasks(valueBlock);
    const std::uint64_t separators = FieldSeparators(masks, size);
    if (!BlockValues<Values>(values, valueBlock, FieldStarts(separators), separators, masks, record,
                             cut)) {
        return -1;
    }
    return lineEnd;
}

}  // namespace

template <bool HasChannel, int Values>
TAVIK_WIDE_TARGET BlockRun BlockTextLines(CallState& call, std::int32_t at, RecordKind kind,
                                          std::uint64_t prefixMask) {
    const std::int32_t prefixLength = PrefixLength[KindIndex(kind)];
    // A line reached through the jump by kind may have either time form whatever the line
    // before had; the lines of a run keep their session's.
    bool first = true;
    for (;;) {
        const std::int32_t fieldsBegin = at + prefixLength;
        if (fieldsBegin + 64 > call.readableEnd) {
            return {at, false};
        }
        const __m512i block = _mm512_loadu_si512(call.buffer + fieldsBegin);
        const std::uint64_t stops = BlockStops(block);
        SampleRecord& record = call.records[call.count];
        record.kind = kind;
        int cut = 0;
        // -1 for a line that the readers every processor has must take.
        std::int32_t lineEnd = -1;
        if (stops == 0) [[unlikely]] {
            if constexpr (Values >= 6 && !HasChannel) {
                lineEnd = LongBlockFields<Values>(call, at, fieldsBegin, block, record, cut);
            }
            if (lineEnd < 0) {
                return {at, false};
            }
        } else {
            const int size = std::countr_zero(stops);
            lineEnd = fieldsBegin + size;
            if (!UsualLineEnd(call, at, lineEnd)) {
                return {at, false};
            }
            if (!ParseBlockFields<HasChannel, Values>(call.buffer + fieldsBegin, size, block,
                                                      BlockMasks(block), record, cut, first)) {
                SkipInvalidRecord(call, at);
                return {at + 1, true};
            }
        }
        call.valuesCut += static_cast<std::uint64_t>(cut);
        ++call.count;
        // A line read in full leaves 8 valid bytes from its start.
        if (call.count == MaxRecordsPerCall ||
            !SameRun(call, lineEnd + 1, LoadLittleEndian64(call.buffer + at), prefixMask)) {
            return {lineEnd + 1, true};
        }
        at = lineEnd + 1;
        first = false;
    }
}

namespace {

// A binary record as a permute of its bytes: the time stamp and values byte-swapped into their
// places in a SampleRecord (a little-endian host's), and its kind and value count as constants.
// One table row per kind, so records of any binary kind are read by one routine.
struct BinaryLayout {
    alignas(32) std::array<std::uint8_t, 32> from{};
    alignas(32) std::array<std::uint8_t, 32> fixed{};
    // The record's bytes taken from the log, and those stored: the same fields as DecodeBinary
    // writes, so a slot's other bytes stay as they were.
    std::uint32_t taken = 0;
    std::uint32_t stored = 0;
    std::int32_t size = 0;
    std::int32_t prefix = 0;
    find_prefix_detail::PrefixWords words;
};

inline constexpr std::array<BinaryLayout, 5> BinaryLayouts = [] {
    constexpr int TimeAt = offsetof(SampleRecord, timeMs);
    constexpr int ValuesAt = offsetof(SampleRecord, values);
    constexpr int CountAt = offsetof(SampleRecord, valueCount);
    std::array<BinaryLayout, 5> layouts{};
    for (int i = 0; i < 5; ++i) {
        const auto kind = static_cast<RecordKind>(KindIndex(RecordKind::Senb) + i);
        const int prefix = PrefixLength[KindIndex(kind)];
        const int values = ValueCountOf(kind);
        BinaryLayout& layout = layouts[static_cast<std::size_t>(i)];
        layout.size = BinaryRecordSizeOf(kind);
        layout.prefix = prefix;
        layout.words = find_prefix_detail::WordsOf(PrefixTable[KindIndex(kind)]);
        const auto take = [&layout](int to, int from) {
            layout.from[static_cast<std::size_t>(to)] = static_cast<std::uint8_t>(from);
            layout.taken |= 1u << to;
        };
        for (int byte = 0; byte < 4; ++byte) {
            take(TimeAt + byte, prefix + 3 - byte);
        }
        for (int value = 0; value < values; ++value) {
            take(ValuesAt + 2 * value, prefix + 4 + 2 * value + 1);
            take(ValuesAt + 2 * value + 1, prefix + 4 + 2 * value);
        }
        layout.fixed[0] = static_cast<std::uint8_t>(KindIndex(kind));
        layout.fixed[CountAt] = static_cast<std::uint8_t>(values);
        layout.stored = layout.taken | 0xFu | 1u << CountAt;
    }
    return layouts;
}();
static_assert(sizeof(RecordKind) == 4 && offsetof(SampleRecord, kind) == 0);

}  // namespace

// Every case it does not read is left to the handler of its kind.
TAVIK_WIDE_TARGET std::int32_t WideBinaryRecords(CallState& call, std::int32_t at,
                                                 RecordKind kind) {
    const BinaryLayout& layout =
        BinaryLayouts[static_cast<std::size_t>(KindIndex(kind) - KindIndex(RecordKind::Senb))];
    const std::int32_t size = layout.size;
    const std::int32_t prefix = layout.prefix;
    const auto loaded = static_cast<__mmask32>((std::uint64_t{1} << size) - 1);
    const __mmask32 taken = layout.taken;
    const __mmask32 stored = layout.stored;
    const __m256i from = _mm256_load_si256(reinterpret_cast<const __m256i*>(layout.from.data()));
    const __m256i fixed = _mm256_load_si256(reinterpret_cast<const __m256i*>(layout.fixed.data()));
    const std::uint64_t head = layout.words.head;
    const std::uint64_t headMask = layout.words.headMask;
    // In locals: the stores through vector registers could be to any of the call's fields.
    const std::uint8_t* const buffer = call.buffer;
    const std::int32_t end = call.end;
    SampleRecord* const records = call.records.data();
    int count = call.count;
    for (;;) {
        if (end - at < size ||
            find_prefix_detail::LoadLittleEndian16(buffer + at + prefix) ==
                (TwinMarker | TwinMarker << 8) ||
            buffer[at + size - 1] != RecordTerminator) {
            break;
        }
        const __m256i bytes = _mm256_maskz_loadu_epi8(loaded, buffer + at);
        _mm256_mask_storeu_epi8(records + count, stored,
                                _mm256_mask_permutexvar_epi8(fixed, taken, from, bytes));
        ++count;
        at += size;
        if (count == MaxRecordsPerCall || !PrefixBytesAt(buffer, end, at, head, headMask)) {
            break;
        }
    }
    call.count = count;
    return at;
}

template BlockRun BlockTextLines<false, 1>(CallState&, std::int32_t, RecordKind, std::uint64_t);
template BlockRun BlockTextLines<false, 3>(CallState&, std::int32_t, RecordKind, std::uint64_t);
template BlockRun BlockTextLines<false, 6>(CallState&, std::int32_t, RecordKind, std::uint64_t);
template BlockRun BlockTextLines<false, 9>(CallState&, std::int32_t, RecordKind, std::uint64_t);
template BlockRun BlockTextLines<true, 1>(CallState&, std::int32_t, RecordKind, std::uint64_t);

}  // namespace tokenizer_detail
#endif

bool HasWideLines() {
#if defined(TAVIK_WIDE_LINES)
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512bw") != 0 && __builtin_cpu_supports("avx512vl") != 0 &&
               __builtin_cpu_supports("avx512vbmi") != 0 &&
               __builtin_cpu_supports("avx512vbmi2") != 0 && __builtin_cpu_supports("bmi2") != 0;
    }();
    return has;
#else
    return false;
#endif
}
