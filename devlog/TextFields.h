#pragma once

// Internal to the tokenizer: the numbers in a text line's fields, read through bit masks of the
// line's bytes. Both the reader every processor has and the 64-byte reader parse with these.

#include <bit>
#include <cstdint>
#include <limits>

#include "devlog/FindPrefix.h"
#include "devlog/LogTokenizer.h"
#include "devlog/SampleRecord.h"

namespace tokenizer_detail {

using find_prefix_detail::LoadLittleEndian64;

constexpr std::uint8_t LineEnd = 0x0A;
constexpr std::uint8_t FieldSeparator = ',';
// A text line this long, its 0x0A included, would not fit the working copy with its NUL.
constexpr std::int32_t LongestTextLine = LineCopySize - 1;
constexpr int ClockTimeDigits = 9;
constexpr int MillisecondDigits = 8;
// A field whose number is read in one go needs this many bytes loadable from its start.
constexpr std::int32_t WideFieldBytes = 9;

constexpr bool IsBlank(std::uint8_t byte) {
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

constexpr bool IsDigit(std::uint8_t byte) {
    return byte >= '0' && byte <= '9';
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
std::int32_t FieldNumber(const std::uint8_t* next, const std::uint8_t* end);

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
                               const FieldMasks<Mask>& masks, SampleRecord& record, int& cut,
                               bool eitherForm = false) {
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
        const auto clockMs = [&] {
            return static_cast<std::uint32_t>(
                (pairs & 0xFF) * 3'600'000 + (pairs >> 16 & 0xFF) * 60'000 +
                (pairs >> 32 & 0xFF) * 1'000 + (pairs >> 48 & 0xFF) * 10 + (time[8] - '0'));
        };
        if (eitherForm) {
            // Both forms worked out and one kept by mask: where the form changes from line to
            // line a branch on it would be a coin toss.
            const std::uint32_t keepMs =
                0u - static_cast<std::uint32_t>(timeLength == MillisecondDigits);
            record.timeMs = (EightDigitsValue(pairs) & keepMs) | (clockMs() & ~keepMs);
        } else {
            record.timeMs = timeLength == MillisecondDigits ? EightDigitsValue(pairs) : clockMs();
        }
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

}  // namespace tokenizer_detail
