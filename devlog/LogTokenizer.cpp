#include "devlog/LogTokenizer.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>

#include "devlog/FindPrefix.h"
#include "devlog/PrefixTable.h"
#include "devlog/TokenizerPaths.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The 64-byte reader of text lines, chosen at run time where the processor has it. Not on
// Windows, where GCC cannot align the stack for 64-byte registers it spills.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#define TAVIK_WIDE_LINES 1
#include <immintrin.h>
#endif

namespace {

using find_prefix_detail::LoadLittleEndian64;

constexpr std::uint8_t LineEnd = 0x0A;
constexpr std::uint8_t FieldSeparator = ',';
constexpr std::uint8_t TwinMarker = ',';
// A text line this long, its 0x0A included, would not fit the working copy with its NUL.
constexpr std::int32_t LongestTextLine = LineCopySize - 1;
constexpr int ClockTimeDigits = 9;
constexpr int MillisecondDigits = 8;
// A field whose number is read in one go needs this many bytes loadable from its start.
constexpr std::int32_t WideFieldBytes = 9;

inline std::uint32_t LoadBigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

inline std::int16_t LoadBigEndian16(const std::uint8_t* bytes) {
    return static_cast<std::int16_t>(std::uint16_t{bytes[0]} << 8 | std::uint16_t{bytes[1]});
}

// Reading the fields big-endian gives what copying them and SwapBinaryRecord give on a
// little-endian host, and stays right on a big-endian one.
template <RecordKind Kind>
inline void DecodeBinary(const std::uint8_t* at, SampleRecord& record) {
    constexpr int PrefixBytes = PrefixLength[KindIndex(Kind)];
    constexpr int Values = ValueCountOf(Kind);
    record.kind = Kind;
    record.timeMs = LoadBigEndian32(at + PrefixBytes);
    for (int i = 0; i < Values; ++i) {
        record.values[i] = LoadBigEndian16(at + PrefixBytes + 4 + 2 * i);
    }
    record.valueCount = Values;
}

constexpr bool IsBlank(std::uint8_t byte) {
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

constexpr bool IsDigit(std::uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

// Past this the magnitude only has to stay above the 32-bit limits.
constexpr std::int64_t SaturatedMagnitude =
    std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;

inline void AccumulateDigits(const std::uint8_t* next, const std::uint8_t* end,
                             std::int64_t& magnitude) {
    for (; next != end && IsDigit(*next); ++next) {
        if (magnitude <= SaturatedMagnitude) {
            magnitude = magnitude * 10 + (*next - '0');
        }
    }
}

inline std::int32_t ClampToInt32(bool negative, std::int64_t magnitude) {
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

// A field's number that the record holds only the low bits of.
constexpr bool ChannelCut(std::int32_t number) {
    return number < 0 || number > 0xFF;
}

constexpr bool ValueCut(std::int32_t number) {
    return number < std::numeric_limits<std::int16_t>::min() ||
           number > std::numeric_limits<std::int16_t>::max();
}

// Base 10 as the C library reads it (leading blanks, a sign, digits up to the first other
// byte, 0 without digits), held to the signed 32-bit range.
std::int32_t FieldNumber(const std::uint8_t* next, const std::uint8_t* end) {
    while (next != end && IsBlank(*next)) {
        ++next;
    }
    bool negative = false;
    if (next != end && (*next == '+' || *next == '-')) {
        negative = *next == '-';
        ++next;
    }
    std::int64_t magnitude = 0;
    AccumulateDigits(next, end, magnitude);
    return ClampToInt32(negative, magnitude);
}

// Eight text bytes from `at` with '0' to '9' turned into 0 to 9, byte i in bits 8i to 8i + 7.
inline std::uint64_t DigitOffsets(const std::uint8_t* at) {
    return LoadLittleEndian64(at) ^ 0x3030303030303030ull;
}

// Eight digits combined pairwise: bytes 0, 2, 4 and 6 hold the two-digit numbers.
inline std::uint64_t DigitPairs(std::uint64_t offsets) {
    return offsets * 10 + (offsets >> 8);
}

// The number of eight digits from their pairs.
inline std::uint32_t EightDigitsValue(std::uint64_t pairs) {
    return static_cast<std::uint32_t>(
        ((pairs & 0x000000FF000000FFull) * (100 + (1000000ull << 32)) +
         (pairs >> 16 & 0x000000FF000000FFull) * (1 + (10000ull << 32))) >>
        32);
}

// A text line's fields are its bytes after the prefix, up to the 0x0A or NUL that ends them. The
// line is read where it stands instead of in a copy: the copy's only effects are that it ends at
// the line's first NUL and that nothing is written to the input, and the fields end there too.
// Empty fields are passed over. The parsers write the record's fields in the order in which
// their checks reach them.

// Masks of one bit per byte of a text line's fields. Most lines' fields fit 64 bits; the wide
// mask holds every line that fits the working copy, at a few more instructions per field.
using NarrowFieldMask = std::uint64_t;
#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 WideFieldMask;
constexpr int FieldMaskBits = 128;
static_assert(LineCopySize <= FieldMaskBits);

inline int CountTrailingZeros(WideFieldMask mask) {
    const auto low = static_cast<std::uint64_t>(mask);
    const int lowZeros = std::countr_zero(low);
    return lowZeros < 64 ? lowZeros : 64 + std::countr_zero(static_cast<std::uint64_t>(mask >> 64));
}
#else
using WideFieldMask = std::uint64_t;
constexpr int FieldMaskBits = 64;
#endif

inline int CountTrailingZeros(NarrowFieldMask mask) {
    return std::countr_zero(mask);
}

// Bit masks of the bytes of a line's fields, bit i for fields[i]: its commas, digits, signs ('+'
// and '-') and minus signs. A number read through them knows where its digits start, how many
// there are and its sign before its bytes are loaded, so that its conversion waits for one load
// only.
template <typename Mask>
struct FieldMasks {
    Mask commas = 0;
    Mask digits = 0;
    Mask signs = 0;
    Mask minuses = 0;

    // The number of digits in a row from fields[at] on.
    int DigitsFrom(int at) const { return CountTrailingZeros(static_cast<Mask>(~(digits >> at))); }
};

// The number of the usual field at fields[begin], an optional sign and 1 to 7 digits, read eight
// bytes at a time without a branch on them; false for any other field. The masks must hold the
// field's bytes up to the end of its digits. WideFieldBytes must be loadable from the field.
template <typename Mask>
inline bool QuickFieldNumber(const std::uint8_t* fields, int begin, const FieldMasks<Mask>& masks,
                             std::int32_t& number) {
    const bool negative = (static_cast<unsigned>(masks.minuses >> begin) & 1) != 0;
    const int first = begin + static_cast<int>(static_cast<unsigned>(masks.signs >> begin) & 1);
    const int digits = masks.DigitsFrom(first);
    if (digits == 0 || digits >= 8) {
        return false;
    }
    const std::uint64_t offsets = DigitOffsets(fields + first);
    // Moving the digits to the top fills the front with zeros, which leave the value as is.
    const auto value =
        static_cast<std::int32_t>(EightDigitsValue(DigitPairs(offsets << (8 * (8 - digits)))));
    number = negative ? -value : value;
    return true;
}

// The number of the field at fields[begin], which `separators` end.
template <typename Mask>
inline std::int32_t FieldValue(const std::uint8_t* fields, int begin, Mask separators,
                               const FieldMasks<Mask>& masks) {
    std::int32_t value = 0;
    return QuickFieldNumber(fields, begin, masks, value)
               ? value
               : FieldNumber(fields + begin,
                             fields + begin + CountTrailingZeros(separators >> begin));
}

// The fields a line begins with: its channel where its kind has one, and its time. Takes their
// starts off `starts`; false for an invalid line. WideFieldBytes must be loadable from every
// field.
template <bool HasChannel, typename Mask>
inline bool ParseLeadingFields(const std::uint8_t* fields, Mask separators, Mask& starts,
                               const FieldMasks<Mask>& masks, SampleRecord& record, int& cut) {
    const auto next = [&starts] {
        const int begin = CountTrailingZeros(starts);
        starts &= starts - 1;
        return begin;
    };
    if constexpr (HasChannel) {
        if (starts == 0) {
            return false;
        }
        const std::int32_t channel = FieldValue(fields, next(), separators, masks);
        cut += ChannelCut(channel) ? 1 : 0;
        record.channel = static_cast<std::uint8_t>(channel);
    }
    if (starts == 0) {
        return false;
    }
    const int timeBegin = next();
    // Only the time field's length tells its two forms apart; its characters are not checked.
    const int timeLength = CountTrailingZeros(separators >> timeBegin);
    if (timeLength != MillisecondDigits && timeLength != ClockTimeDigits) {
        return false;
    }
    const std::uint8_t* const time = fields + timeBegin;
    if (masks.DigitsFrom(timeBegin) >= timeLength) {
        const std::uint64_t offsets = DigitOffsets(time);
        // The usual time field, digits only: a clock time's parts are the digit pairs.
        const std::uint64_t pairs = DigitPairs(offsets);
        record.timeMs =
            timeLength == MillisecondDigits
                ? EightDigitsValue(pairs)
                : static_cast<std::uint32_t>(
                      (pairs & 0xFF) * 3'600'000 + (pairs >> 16 & 0xFF) * 60'000 +
                      (pairs >> 32 & 0xFF) * 1'000 + (pairs >> 48 & 0xFF) * 10 + (time[8] - '0'));
    } else if (timeLength == MillisecondDigits) {
        record.timeMs = static_cast<std::uint32_t>(FieldNumber(time, time + timeLength));
    } else {
        record.timeMs =
            static_cast<std::uint32_t>(ClockTimeToMs(FieldNumber(time, time + timeLength)));
    }
    return true;
}

// Where the fields of `size` bytes start: a byte that is no separator and follows one (or is the
// first). Everything from the end of the fields on separates too.
template <typename Mask>
inline Mask FieldSeparators(const FieldMasks<Mask>& masks, int size) {
    return masks.commas | ~Mask{0} << size;
}

template <typename Mask>
inline Mask FieldStarts(Mask separators) {
    return ~separators & (separators << 1 | 1);
}

// Fills record from the `size` (< the bits of Mask) bytes of fields that `masks` describe; false
// for an invalid line. WideFieldBytes must be loadable from every field.
//
// The starts of all fields come from the separators' bit mask at once, so that finding a field
// never waits for the number in the one before; only the time field needs its end.
template <bool HasChannel, int Values, typename Mask>
inline bool ParseShortFields(const std::uint8_t* fields, int size, const FieldMasks<Mask>& masks,
                             SampleRecord& record, int& cut) {
    const Mask separators = FieldSeparators(masks, size);
    Mask starts = FieldStarts(separators);
    if (!ParseLeadingFields<HasChannel>(fields, separators, starts, masks, record, cut)) {
        return false;
    }
    int count = 0;
    for (; count < Values && starts != 0; ++count) {
        const int begin = CountTrailingZeros(starts);
        starts &= starts - 1;
        const std::int32_t value = FieldValue(fields, begin, separators, masks);
        cut += ValueCut(value) ? 1 : 0;
        record.values[count] = static_cast<std::int16_t>(value);
    }
    record.valueCount = count;
    return count == Values;
}

// The same for any fields, a byte at a time.
bool ParseFields(const std::uint8_t* fields, int size, bool hasChannel, int values,
                 SampleRecord& record, int& cut) {
    const std::uint8_t* const end = fields + size;
    const std::uint8_t* begin = fields;
    const std::uint8_t* fieldEnd = fields;
    const auto nextField = [&] {
        begin = fieldEnd;
        while (begin != end && *begin == FieldSeparator) {
            ++begin;
        }
        fieldEnd = begin;
        while (fieldEnd != end && *fieldEnd != FieldSeparator) {
            ++fieldEnd;
        }
        return begin != end;
    };
    if (hasChannel) {
        if (!nextField()) {
            return false;
        }
        const std::int32_t channel = FieldNumber(begin, fieldEnd);
        cut += ChannelCut(channel) ? 1 : 0;
        record.channel = static_cast<std::uint8_t>(channel);
    }
    if (!nextField()) {
        return false;
    }
    if (fieldEnd - begin == MillisecondDigits) {
        record.timeMs = static_cast<std::uint32_t>(FieldNumber(begin, fieldEnd));
    } else if (fieldEnd - begin == ClockTimeDigits) {
        record.timeMs = static_cast<std::uint32_t>(ClockTimeToMs(FieldNumber(begin, fieldEnd)));
    } else {
        return false;
    }
    int count = 0;
    for (; count < values && nextField(); ++count) {
        const std::int32_t value = FieldNumber(begin, fieldEnd);
        cut += ValueCut(value) ? 1 : 0;
        record.values[count] = static_cast<std::int16_t>(value);
    }
    record.valueCount = count;
    return count == values;
}

// The first 0x0A in buffer[from, limit), or limit.
std::int32_t LineEndIn(const std::uint8_t* buffer, std::int32_t from, std::int32_t limit) {
    if (from >= limit) {
        return limit;
    }
    const void* found = std::memchr(buffer + from, LineEnd, static_cast<std::size_t>(limit - from));
    return found == nullptr
               ? limit
               : static_cast<std::int32_t>(static_cast<const std::uint8_t*>(found) - buffer);
}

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

// Each handler knows its kind at compile time, so an item's size is a constant and the next
// position does not wait for the bytes that chose the handler.
template <RecordKind Kind>
inline Step ReplyToken(CallState& call, std::int32_t at) {
    constexpr std::int32_t Length = PrefixLength[KindIndex(Kind)];
    call.skippedBytes += Length;
    NoteReply(call, at, Length);
    return {at + Length, false};
}

template <RecordKind Kind>
Step ReplyLine(CallState& call, std::int32_t at) {
    const std::int32_t lineEnd =
        LineEndIn(call.buffer, at + PrefixLength[KindIndex(Kind)], call.end);
    if (lineEnd < call.end) {
        call.skippedBytes += static_cast<std::uint64_t>(lineEnd - at + 1);
        NoteReply(call, at, lineEnd - at + 1);
        return {lineEnd + 1, false};
    }
    if (at == 0 && call.end >= ReadBufferSize) {
        // No byte can be appended to a full buffer, so waiting would end the file here.
        call.skippedBytes += 1;
        NoteSkipped(call, at, 1);
        return {at + 1, false};
    }
    return {at, true};
}

// Any text line: waits for its end, rejects it when it is too long, and parses it.
Step TextLine(CallState& call, std::int32_t at, RecordKind kind, bool hasChannel, int values) {
    // For a binary prefix's twin this is the binary prefix and its two commas.
    const std::int32_t fieldsBegin = at + PrefixLength[KindIndex(kind)];
    // A line too long for the working copy is invalid as soon as that much is in hand.
    const bool lengthKnown = call.end - at >= LongestTextLine;
    const std::int32_t limit = lengthKnown ? at + LongestTextLine : call.end;
    std::int32_t fieldsEnd = fieldsBegin;
    while (fieldsEnd < limit && call.buffer[fieldsEnd] != LineEnd && call.buffer[fieldsEnd] != 0) {
        ++fieldsEnd;
    }
    const std::int32_t lineEnd = fieldsEnd < limit && call.buffer[fieldsEnd] == 0
                                     ? LineEndIn(call.buffer, fieldsEnd, limit)
                                     : fieldsEnd;
    if (lineEnd == limit && !lengthKnown) {
        return {at, true};
    }
    if (lineEnd < limit) {
        SampleRecord& record = call.records[call.count];
        record.kind = kind;
        int cut = 0;
        if (ParseFields(call.buffer + fieldsBegin, fieldsEnd - fieldsBegin, hasChannel, values,
                        record, cut)) {
            call.valuesCut += static_cast<std::uint64_t>(cut);
            ++call.count;
            return {lineEnd + 1, false};
        }
    }
    SkipInvalidRecord(call, at);
    return {at + 1, false};
}

#if defined(__SSE2__)
// One bit per byte of a 16-byte comparison's result, bit i for byte i.
inline std::uint64_t BlockBits(__m128i bytes) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
}

// Marks the 16 bytes at `bytes` in `masks` from bit `shift` on; returns the bits of their 0x0A
// and NUL bytes.
inline std::uint32_t ScanFieldBlock(const std::uint8_t* bytes, FieldMasks<std::uint64_t>& masks,
                                    int shift) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    masks.commas |= BlockBits(_mm_cmpeq_epi8(block, _mm_set1_epi8(FieldSeparator))) << shift;
    // '0' to '9' move to the 10 lowest signed byte values, everything else above them.
    const __m128i moved = _mm_add_epi8(block, _mm_set1_epi8(static_cast<char>(0x80 - '0')));
    masks.digits |= BlockBits(_mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(-128 + 10)), moved))
                    << shift;
    const __m128i minuses = _mm_cmpeq_epi8(block, _mm_set1_epi8('-'));
    masks.minuses |= BlockBits(minuses) << shift;
    masks.signs |= BlockBits(_mm_or_si128(minuses, _mm_cmpeq_epi8(block, _mm_set1_epi8('+'))))
                   << shift;
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(LineEnd)),
                                       _mm_cmpeq_epi8(block, _mm_setzero_si128()))));
}
#endif

#if defined(__SIZEOF_INT128__)
// The masks of a line's first 64 bytes and those of the next 64 as one.
inline FieldMasks<WideFieldMask> Widen(const FieldMasks<std::uint64_t>& low,
                                       const FieldMasks<std::uint64_t>& high) {
    const auto join = [](std::uint64_t lowBits, std::uint64_t highBits) {
        return WideFieldMask{highBits} << 64 | lowBits;
    };
    return {join(low.commas, high.commas), join(low.digits, high.digits),
            join(low.signs, high.signs), join(low.minuses, high.minuses)};
}
#endif

// The usual text line: its fields end in a 0x0A within FieldMaskBits bytes, the line fits the
// working copy, and more data follows. nullopt for any other line.
template <bool HasChannel, int Values>
inline std::optional<Step> ShortTextLine(CallState& call, std::int32_t at, RecordKind kind) {
#if defined(__SSE2__)
    constexpr int Block = 16;
    const std::int32_t fieldsBegin = at + PrefixLength[KindIndex(kind)];
    // Every byte loaded lies before call.readableEnd. The fields of most lines end within the
    // first 64 bytes, whose masks fill the low words alone.
    FieldMasks<std::uint64_t> low;
    FieldMasks<std::uint64_t> high;
    int size = -1;
    for (int offset = 0; offset < 64 && fieldsBegin + offset + Block <= call.readableEnd;
         offset += Block) {
        if (const std::uint32_t stops =
                ScanFieldBlock(call.buffer + fieldsBegin + offset, low, offset);
            stops != 0) {
            size = offset + std::countr_zero(stops);
            break;
        }
    }
    if (size < 0) {
        for (int offset = 64;
             offset < FieldMaskBits && fieldsBegin + offset + Block <= call.readableEnd;
             offset += Block) {
            if (const std::uint32_t stops =
                    ScanFieldBlock(call.buffer + fieldsBegin + offset, high, offset - 64);
                stops != 0) {
                size = offset + std::countr_zero(stops);
                break;
            }
        }
        if (size < 0) {
            return std::nullopt;
        }
    }
    const std::int32_t lineEnd = fieldsBegin + size;
    if (lineEnd >= call.end) {
        // No 0x0A nor NUL in the valid data: the line goes on in the next call, unless the
        // valid data already hold as much as the longest line.
        return call.end - at < LongestTextLine ? std::optional<Step>{Step{at, true}} : std::nullopt;
    }
    if (call.buffer[lineEnd] != LineEnd || lineEnd - at >= LongestTextLine ||
        lineEnd + (WideFieldBytes - 1) > call.readableEnd) {
        return std::nullopt;
    }
    SampleRecord& record = call.records[call.count];
    record.kind = kind;
    const std::uint8_t* const fields = call.buffer + fieldsBegin;
    bool valid = false;
    int cut = 0;
    if (size < 64) {
        valid = ParseShortFields<HasChannel, Values>(fields, size, low, record, cut);
    } else {
#if defined(__SIZEOF_INT128__)
        valid = ParseShortFields<HasChannel, Values>(fields, size, Widen(low, high), record, cut);
#endif
    }
    if (valid) {
        call.valuesCut += static_cast<std::uint64_t>(cut);
        ++call.count;
        return Step{lineEnd + 1, false};
    }
    SkipInvalidRecord(call, at);
    return Step{at + 1, false};
#else
    return std::nullopt;
#endif
}

// A session sends item after item of one kind: while the next item begins with the prefix bytes
// of the one just read, the general search would find the same kind there, so the item is read
// right away. The prefixes are at most 8 bytes long and the checks load 8 bytes.
inline bool PrefixBytesAt(const std::uint8_t* buffer, std::int32_t end, std::int32_t next,
                          std::uint64_t prefix, std::uint64_t prefixMask) {
    return next + 8 <= end && ((LoadLittleEndian64(buffer + next) ^ prefix) & prefixMask) == 0;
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

#if defined(TAVIK_WIDE_LINES)
// A line whose fields fit one 64-byte block, read with the 64-byte vector unit: its masks from one
// load, and up to eight values of the usual form (an optional sign and 1 to 7 digits) converted
// together. Any other line goes to the readers every processor has, so both give the same
// records.
#define TAVIK_WIDE_TARGET \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))

TAVIK_WIDE_TARGET inline FieldMasks<std::uint64_t> BlockMasks(__m512i block) {
    FieldMasks<std::uint64_t> masks;
    masks.commas = _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(FieldSeparator));
    masks.digits =
        _mm512_cmplt_epu8_mask(_mm512_sub_epi8(block, _mm512_set1_epi8('0')), _mm512_set1_epi8(10));
    masks.minuses = _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8('-'));
    masks.signs = masks.minuses | _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8('+'));
    return masks;
}

// The values of the fields `chosen` (one to eight) into record.values from slot 0 on, each of the
// usual form: an optional sign, then 1 to 7 digits; false, with nothing written, for any other.
template <int Lanes>
TAVIK_WIDE_TARGET inline bool UsualValues(__m512i block, std::uint64_t chosen,
                                          const FieldMasks<std::uint64_t>& masks,
                                          SampleRecord& record, int& cut) {
    static_assert(Lanes >= 1 && Lanes <= 8);
    const std::uint64_t firsts = (chosen & ~masks.signs) | (chosen & masks.signs) << 1;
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

// ParseShortFields for fields within one 64-byte block, their bytes in `block`.
template <bool HasChannel, int Values>
TAVIK_WIDE_TARGET inline bool ParseBlockFields(const std::uint8_t* fields, int size, __m512i block,
                                               const FieldMasks<std::uint64_t>& masks,
                                               SampleRecord& record, int& cut) {
    if constexpr (Values >= 3) {
        constexpr int Lanes = Values < 8 ? Values : 8;
        static_assert(Values <= Lanes + 1);
        const std::uint64_t separators = FieldSeparators(masks, size);
        std::uint64_t starts = FieldStarts(separators);
        int lineCut = 0;
        if (ParseLeadingFields<HasChannel>(fields, separators, starts, masks, record, lineCut) &&
            std::popcount(starts) >= Values) {
            const std::uint64_t chosen = _pdep_u64((std::uint64_t{1} << Lanes) - 1, starts);
            if (UsualValues<Lanes>(block, chosen, masks, record, lineCut)) {
                if constexpr (Values > Lanes) {
                    const std::int32_t value =
                        FieldValue(fields, CountTrailingZeros(starts & ~chosen), separators, masks);
                    lineCut += ValueCut(value) ? 1 : 0;
                    record.values[Lanes] = static_cast<std::int16_t>(value);
                }
                record.valueCount = Values;
                cut += lineCut;
                return true;
            }
        }
    }
    // Any other line from its start again, as every processor reads it.
    return ParseShortFields<HasChannel, Values>(fields, size, masks, record, cut);
}

// Where a run of text lines read with the 64-byte vector unit ended: after the run (`done`), or
// at a line that the readers every processor has must take.
struct BlockRun {
    std::int32_t position;
    bool done;
};

// The text lines of one kind from `at` on, as long as their fields end in a 0x0A within 64
// bytes that can be loaded at once and before the end of the valid data.
template <bool HasChannel, int Values>
TAVIK_WIDE_TARGET BlockRun BlockTextLines(CallState& call, std::int32_t at, RecordKind kind,
                                          std::uint64_t prefixMask) {
    const std::int32_t prefixLength = PrefixLength[KindIndex(kind)];
    for (;;) {
        const std::int32_t fieldsBegin = at + prefixLength;
        if (fieldsBegin + 64 > call.readableEnd) {
            return {at, false};
        }
        const __m512i block = _mm512_loadu_si512(call.buffer + fieldsBegin);
        const std::uint64_t stops = _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(LineEnd)) |
                                    _mm512_testn_epi8_mask(block, block);
        const int size = std::countr_zero(stops);
        const std::int32_t lineEnd = fieldsBegin + size;
        // As in ShortTextLine: WideFieldBytes must be loadable from every field.
        if (stops == 0 || lineEnd >= call.end || call.buffer[lineEnd] != LineEnd ||
            lineEnd - at >= LongestTextLine || lineEnd + (WideFieldBytes - 1) > call.readableEnd) {
            return {at, false};
        }
        SampleRecord& record = call.records[call.count];
        record.kind = kind;
        int cut = 0;
        if (!ParseBlockFields<HasChannel, Values>(call.buffer + fieldsBegin, size, block,
                                                  BlockMasks(block), record, cut)) {
            SkipInvalidRecord(call, at);
            return {at + 1, true};
        }
        call.valuesCut += static_cast<std::uint64_t>(cut);
        ++call.count;
        // A line read in full leaves 8 valid bytes from its start.
        if (call.count == MaxRecordsPerCall ||
            !SameRun(call, lineEnd + 1, LoadLittleEndian64(call.buffer + at), prefixMask)) {
            return {lineEnd + 1, true};
        }
        at = lineEnd + 1;
    }
}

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

// The binary records of a run of one kind from `at` on, as long as each is whole, not a text
// twin and ends in its terminator; returns where the first other item begins. Every other case
// is left to the handler of its kind.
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
#endif

// Text lines, one handler per shape of line rather than per kind to keep the code small.
template <bool HasChannel, int Values>
Step TextLines(CallState& call, std::int32_t at, RecordKind kind) {
    const std::uint64_t prefixMask = RunPrefixMask(kind);
    for (;;) {
        const int count = call.count;
        const std::optional<Step> step = ShortTextLine<HasChannel, Values>(call, at, kind);
        if (!step) {
            return TextLine(call, at, kind, HasChannel, Values);
        }
        // A line read in full leaves 8 valid bytes from its start.
        if (call.count == count || call.count == MaxRecordsPerCall ||
            !SameRun(call, step->position, LoadLittleEndian64(call.buffer + at), prefixMask)) {
            return *step;
        }
        at = step->position;
    }
}

#if defined(TAVIK_WIDE_LINES)
// The lines that fit a 64-byte block through BlockTextLines; from the first other one on, the
// rest of the run as above (they are rare and mostly near the end of the valid data).
template <bool HasChannel, int Values>
Step WideTextLines(CallState& call, std::int32_t at, RecordKind kind) {
    const BlockRun run = BlockTextLines<HasChannel, Values>(call, at, kind, RunPrefixMask(kind));
    return run.done ? Step{run.position, false}
                    : TextLines<HasChannel, Values>(call, run.position, kind);
}
#endif

// `runs`: whether the items so far came in runs, for which the 64-byte reader pays. Where the
// kind changes at nearly every item, its longer wait for a line's end would hold up the next
// item, so those lines are read as above.
template <RecordKind Kind, bool Wide>
inline Step TextLines(CallState& call, std::int32_t at, bool runs) {
    static_assert(IsTextKind(Kind));
    constexpr bool HasChannel = Kind == RecordKind::Adin || Kind == RecordKind::Rdio;
#if defined(TAVIK_WIDE_LINES)
    if constexpr (Wide) {
        if (runs) {
            return WideTextLines<HasChannel, ValueCountOf(Kind)>(call, at, Kind);
        }
    }
#endif
    static_cast<void>(runs);
    return TextLines<HasChannel, ValueCountOf(Kind)>(call, at, Kind);
}

template <RecordKind Kind, bool Wide>
inline Step BinaryRecord(CallState& call, std::int32_t at, bool runs) {
    constexpr std::int32_t Prefix = PrefixLength[KindIndex(Kind)];
    constexpr std::int32_t Size = BinaryRecordSizeOf(Kind);
    if (at + Prefix + 2 > call.end) {
        return {at, true};
    }
    if (call.buffer[at + Prefix] == TwinMarker && call.buffer[at + Prefix + 1] == TwinMarker) {
        return TextLines<TextTwinOf(Kind), Wide>(call, at, runs);
    }
    if (call.end - at < Size) {
        return {at, true};
    }
    if (call.buffer[at + Size - 1] != RecordTerminator) {
        SkipInvalidRecord(call, at);
        return {at + 1, true};
    }
    DecodeBinary<Kind>(call.buffer + at, call.records[call.count]);
    ++call.count;
    return {at + Size, false};
}

template <RecordKind Kind, bool Wide>
inline Step BinaryRecords(CallState& call, std::int32_t at, bool runs) {
    constexpr find_prefix_detail::PrefixWords Prefix =
        find_prefix_detail::WordsOf(PrefixTable[KindIndex(Kind)]);
    for (;;) {
        const Step step = BinaryRecord<Kind, Wide>(call, at, runs);
        if (step.stop || call.count == MaxRecordsPerCall ||
            !SameRun(call, step.position, Prefix.head, Prefix.headMask)) {
            return step;
        }
        at = step.position;
    }
}

template <bool Wide>
inline Step Item(RecordKind kind, CallState& call, std::int32_t at, bool runs) {
#if defined(TAVIK_WIDE_LINES)
    if constexpr (Wide) {
        if (IsBinaryKind(kind)) {
            const std::int32_t next = WideBinaryRecords(call, at, kind);
            if (next != at) {
                return {next, false};
            }
        }
    }
#endif
    switch (kind) {
        case RecordKind::Ok:
            return ReplyToken<RecordKind::Ok>(call, at);
        case RecordKind::Ng:
            return ReplyToken<RecordKind::Ng>(call, at);
        case RecordKind::End:
            return ReplyToken<RecordKind::End>(call, at);
        case RecordKind::EchoOff:
            return ReplyToken<RecordKind::EchoOff>(call, at);
        case RecordKind::Volt:
            return ReplyLine<RecordKind::Volt>(call, at);
        case RecordKind::Time:
            return ReplyLine<RecordKind::Time>(call, at);
        case RecordKind::Sett:
            return ReplyLine<RecordKind::Sett>(call, at);
        case RecordKind::Ver:
            return ReplyLine<RecordKind::Ver>(call, at);
        case RecordKind::Senb:
            return BinaryRecords<RecordKind::Senb, Wide>(call, at, runs);
        case RecordKind::Gyb:
            return BinaryRecords<RecordKind::Gyb, Wide>(call, at, runs);
        case RecordKind::Agb:
            return BinaryRecords<RecordKind::Agb, Wide>(call, at, runs);
        case RecordKind::Mctb:
            return BinaryRecords<RecordKind::Mctb, Wide>(call, at, runs);
        case RecordKind::Agmctb:
            return BinaryRecords<RecordKind::Agmctb, Wide>(call, at, runs);
        case RecordKind::Sens:
            return TextLines<RecordKind::Sens, Wide>(call, at, runs);
        case RecordKind::Gys:
            return TextLines<RecordKind::Gys, Wide>(call, at, runs);
        case RecordKind::Ags:
            return TextLines<RecordKind::Ags, Wide>(call, at, runs);
        case RecordKind::Mcts:
            return TextLines<RecordKind::Mcts, Wide>(call, at, runs);
        case RecordKind::Agmcts:
            return TextLines<RecordKind::Agmcts, Wide>(call, at, runs);
        case RecordKind::Adin:
            return TextLines<RecordKind::Adin, Wide>(call, at, runs);
        case RecordKind::Rdio:
            return TextLines<RecordKind::Rdio, Wide>(call, at, runs);
        case RecordKind::Temp:
            return TextLines<RecordKind::Temp, Wide>(call, at, runs);
        case RecordKind::None:
            break;
    }
    return {at, true};
}

}  // namespace

std::int32_t ClockTimeToMs(std::int32_t clock) {
    const std::int32_t hours = clock / 10'000'000 % 100;
    const std::int32_t minutes = clock / 100'000 % 100;
    const std::int32_t seconds = clock / 1'000 % 100;
    const std::int32_t milliseconds = clock % 1'000;
    return hours * 3'600'000 + minutes * 60'000 + seconds * 1'000 + milliseconds;
}

void SwapBinaryRecord(SampleRecord& record) {
    const std::uint32_t time = record.timeMs;
    record.timeMs = time >> 24 | (time >> 8 & 0xFF00u) | (time << 8 & 0xFF0000u) | time << 24;
    const int count = record.valueCount < 0               ? 0
                      : record.valueCount > MaxValueCount ? MaxValueCount
                                                          : record.valueCount;
    for (int i = 0; i < count; ++i) {
        const auto value = static_cast<std::uint16_t>(record.values[i]);
        record.values[i] = static_cast<std::int16_t>(value >> 8 | (value << 8 & 0xFF00u));
    }
}

namespace {

// The call on buffer[0, end), which it only reads; returns the number of bytes consumed, from
// the first of those it could not finish yet on, or end.
template <bool Wide>
std::int32_t TokenizeCallOf(const std::uint8_t* buffer, std::int32_t end, std::int32_t padding,
                            std::span<SampleRecord, MaxRecordsPerCall> records, int& count,
                            std::uint32_t& skippedRecords, std::uint64_t& skippedBytes,
                            TokenizeNotes& notes) {
    CallState call{
        buffer,         end,          end + padding,   records,        0,
        skippedRecords, skippedBytes, notes.valuesCut, notes.listener, notes.bufferOffset};
    // Before wholeEnd every prefix fits in full, so a prefix right at the scan position is found
    // without the general search.
    const std::int32_t wholeEnd = end - (find_prefix_detail::LongestPrefix - 1);
    std::int32_t scan = 0;
    std::int32_t stop = 0;
    int items = 0;
    for (;;) {
        std::int32_t at = scan;
        RecordKind kind =
            scan < wholeEnd ? find_prefix_detail::MatchWhole(buffer + scan) : RecordKind::None;
        if (kind == RecordKind::None) {
            kind = FindPrefix(buffer, scan, end, at);
            call.skippedBytes += static_cast<std::uint64_t>(at - scan);
            NoteSkipped(call, scan, at - scan);
            if (kind == RecordKind::None) {
                stop = at;
                break;
            }
        }
        // Runs while the records so far are at least twice the items.
        const Step step = Item<Wide>(kind, call, at, Wide && call.count >= 2 * items);
        ++items;
        if (step.stop) {
            stop = step.position;
            break;
        }
        scan = step.position;
        if (call.count == MaxRecordsPerCall) {
            stop = scan;
            break;
        }
    }
    skippedRecords = call.skippedRecords;
    skippedBytes = call.skippedBytes;
    notes.valuesCut = call.valuesCut;
    count = call.count;
    return stop < end ? stop : end;
}

// TokenizeCallOf on the path asked for, where this processor has it.
std::int32_t TokenizeCall(const std::uint8_t* buffer, std::int32_t end, std::int32_t padding,
                          std::span<SampleRecord, MaxRecordsPerCall> records, int& count,
                          std::uint32_t& skippedRecords, std::uint64_t& skippedBytes,
                          TokenizeNotes& notes, bool portable) {
#if defined(TAVIK_WIDE_LINES)
    if (!portable && HasWideLines()) {
        return TokenizeCallOf<true>(buffer, end, padding, records, count, skippedRecords,
                                    skippedBytes, notes);
    }
#else
    static_cast<void>(portable);
#endif
    return TokenizeCallOf<false>(buffer, end, padding, records, count, skippedRecords, skippedBytes,
                                 notes);
}

int TokenizeWhereItStands(const std::uint8_t* window, std::int32_t length, std::int32_t& consumed,
                          std::span<SampleRecord, MaxRecordsPerCall> records,
                          std::uint32_t& skippedRecords, std::uint64_t& skippedBytes,
                          TokenizeNotes& notes, bool portable) {
    int count = 0;
    consumed = TokenizeCall(window, length, TokenizePadding, records, count, skippedRecords,
                            skippedBytes, notes, portable);
    return count;
}

int TokenizeMoving(std::uint8_t* buffer, std::int32_t& length,
                   std::span<SampleRecord, MaxRecordsPerCall> records,
                   std::uint32_t& skippedRecords, std::uint64_t& skippedBytes, TokenizeNotes& notes,
                   bool portable) {
    int count = 0;
    const std::int32_t consumed = TokenizeCall(buffer, length, 0, records, count, skippedRecords,
                                               skippedBytes, notes, portable);
    if (consumed > 0 && consumed < length) {
        std::memmove(buffer, buffer + consumed, static_cast<std::size_t>(length - consumed));
    }
    length -= consumed;
    return count;
}

}  // namespace

int Tokenize(std::uint8_t* buffer, std::int32_t& length,
             std::span<SampleRecord, MaxRecordsPerCall> records, std::uint32_t& skippedRecords,
             std::uint64_t& skippedBytes, TokenizeNotes& notes) {
    return TokenizeMoving(buffer, length, records, skippedRecords, skippedBytes, notes, false);
}

int Tokenize(std::uint8_t* buffer, std::int32_t& length,
             std::span<SampleRecord, MaxRecordsPerCall> records, std::uint32_t& skippedRecords,
             std::uint64_t& skippedBytes) {
    TokenizeNotes notes;
    return Tokenize(buffer, length, records, skippedRecords, skippedBytes, notes);
}

int TokenizeInPlace(const std::uint8_t* window, std::int32_t length, std::int32_t& consumed,
                    std::span<SampleRecord, MaxRecordsPerCall> records,
                    std::uint32_t& skippedRecords, std::uint64_t& skippedBytes,
                    TokenizeNotes& notes) {
    return TokenizeWhereItStands(window, length, consumed, records, skippedRecords, skippedBytes,
                                 notes, false);
}

int TokenizeInPlace(const std::uint8_t* window, std::int32_t length, std::int32_t& consumed,
                    std::span<SampleRecord, MaxRecordsPerCall> records,
                    std::uint32_t& skippedRecords, std::uint64_t& skippedBytes) {
    TokenizeNotes notes;
    return TokenizeInPlace(window, length, consumed, records, skippedRecords, skippedBytes, notes);
}

int TokenizePortable(std::uint8_t* buffer, std::int32_t& length,
                     std::span<SampleRecord, MaxRecordsPerCall> records,
                     std::uint32_t& skippedRecords, std::uint64_t& skippedBytes,
                     TokenizeNotes& notes) {
    return TokenizeMoving(buffer, length, records, skippedRecords, skippedBytes, notes, true);
}

int TokenizeInPlacePortable(const std::uint8_t* window, std::int32_t length, std::int32_t& consumed,
                            std::span<SampleRecord, MaxRecordsPerCall> records,
                            std::uint32_t& skippedRecords, std::uint64_t& skippedBytes,
                            TokenizeNotes& notes) {
    return TokenizeWhereItStands(window, length, consumed, records, skippedRecords, skippedBytes,
                                 notes, true);
}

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
