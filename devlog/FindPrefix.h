#pragma once

// Internal to the tokenizer: recognising prefixes and scanning for the next one.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "devlog/PrefixTable.h"

namespace find_prefix_detail {

inline constexpr int LongestPrefix = 10;
inline constexpr int KeyBytes = 3;

// Byte i of the data in bits 8i to 8i + 7, whatever the host's byte order.
inline std::uint64_t LoadLittleEndian64(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        word = (word & 0x00000000FFFFFFFFull) << 32 | word >> 32;
        word = (word & 0x0000FFFF0000FFFFull) << 16 | (word >> 16 & 0x0000FFFF0000FFFFull);
        word = (word & 0x00FF00FF00FF00FFull) << 8 | (word >> 8 & 0x00FF00FF00FF00FFull);
    }
    return word;
}

inline std::uint16_t LoadLittleEndian16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// A prefix as words that compare with one masked load each (and a second load only for the
// one prefix longer than 8 bytes).
struct PrefixWords {
    std::uint64_t head = 0;
    std::uint64_t headMask = 0;
    std::uint16_t tail = 0;
    std::uint16_t tailMask = 0;
};

constexpr PrefixWords WordsOf(std::string_view prefix) {
    PrefixWords words;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(prefix[i]);
        if (i < 8) {
            words.head |= std::uint64_t{byte} << (8 * i);
            words.headMask |= std::uint64_t{0xFF} << (8 * i);
        } else {
            words.tail = static_cast<std::uint16_t>(words.tail | byte << (8 * (i - 8)));
            words.tailMask = static_cast<std::uint16_t>(words.tailMask | 0xFF << (8 * (i - 8)));
        }
    }
    return words;
}

inline constexpr std::array<PrefixWords, PrefixCount> Words = [] {
    std::array<PrefixWords, PrefixCount> words{};
    for (int i = 0; i < PrefixCount; ++i) {
        words[i] = WordsOf(PrefixTable[i]);
    }
    return words;
}();

constexpr std::uint32_t KeyOf(std::string_view bytes) {
    return static_cast<std::uint8_t>(bytes[0]) | static_cast<std::uint8_t>(bytes[1]) << 8 |
           static_cast<std::uint8_t>(bytes[2]) << 16;
}

// Every prefix is known by its first three bytes, except two prefixes that share them; the
// byte at otherAt then tells them apart.
struct PrefixSlot {
    std::uint32_t key = ~std::uint32_t{0};  // never equal to three bytes
    RecordKind kind = RecordKind::None;
    RecordKind other = RecordKind::None;
    int otherAt = 0;
    std::uint8_t otherByte = 0;
};

inline constexpr int SlotBits = 6;

constexpr int SlotOf(std::uint32_t key, std::uint32_t multiplier) {
    return static_cast<int>((key * multiplier) >> (32 - SlotBits));
}

// A multiplicative hash that sends the prefixes' keys to distinct slots, found at compile time.
constexpr std::uint32_t FindMultiplier() {
    for (std::uint32_t multiplier = 0x9E3779B1u;; multiplier += 2) {
        std::array<std::uint32_t, 1 << SlotBits> used{};
        bool distinct = true;
        for (int i = 0; i < PrefixCount && distinct; ++i) {
            const std::uint32_t key = KeyOf(PrefixTable[i]);
            std::uint32_t& slot = used[SlotOf(key, multiplier)];
            distinct = slot == 0 || slot == key;
            slot = key;
        }
        if (distinct) {
            return multiplier;
        }
    }
}

inline constexpr std::uint32_t Multiplier = FindMultiplier();

inline constexpr std::array<PrefixSlot, 1 << SlotBits> Slots = [] {
    std::array<PrefixSlot, 1 << SlotBits> slots{};
    for (int i = 0; i < PrefixCount; ++i) {
        const std::string_view prefix = PrefixTable[i];
        PrefixSlot& slot = slots[SlotOf(KeyOf(prefix), Multiplier)];
        if (slot.kind == RecordKind::None) {
            slot.key = KeyOf(prefix);
            slot.kind = static_cast<RecordKind>(i);
            // A byte that differs from the first one never picks the missing other prefix.
            slot.otherByte = static_cast<std::uint8_t>(~prefix[0]);
        } else {
            const std::string_view first = PrefixTable[KindIndex(slot.kind)];
            std::size_t differ = KeyBytes;
            while (first[differ] == prefix[differ]) {
                ++differ;
            }
            slot.other = static_cast<RecordKind>(i);
            slot.otherAt = static_cast<int>(differ);
            slot.otherByte = static_cast<std::uint8_t>(prefix[differ]);
        }
    }
    return slots;
}();

// Checks that the slots tell every prefix from every other.
constexpr bool SlotsFindEveryPrefix() {
    for (int i = 0; i < PrefixCount; ++i) {
        const std::string_view prefix = PrefixTable[i];
        const PrefixSlot& slot = Slots[SlotOf(KeyOf(prefix), Multiplier)];
        const auto pick = static_cast<std::uint8_t>(prefix[slot.otherAt]) == slot.otherByte
                              ? slot.other
                              : slot.kind;
        if (slot.key != KeyOf(prefix) || pick != static_cast<RecordKind>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(SlotsFindEveryPrefix());
static_assert(std::ranges::all_of(PrefixTable, [](std::string_view prefix) {
    return prefix.size() >= KeyBytes && prefix.size() <= LongestPrefix;
}));

inline std::uint32_t KeyAt(std::uint64_t head) {
    return static_cast<std::uint32_t>(head & 0xFFFFFF);
}

// The prefix that begins at `at`, where at least LongestPrefix bytes are valid.
inline RecordKind MatchWhole(const std::uint8_t* at) {
    const std::uint64_t head = LoadLittleEndian64(at);
    const PrefixSlot& slot = Slots[SlotOf(KeyAt(head), Multiplier)];
    if (slot.key != KeyAt(head)) {
        return RecordKind::None;
    }
    const RecordKind kind = at[slot.otherAt] == slot.otherByte ? slot.other : slot.kind;
    const PrefixWords& words = Words[KindIndex(kind)];
    const bool whole = (((head ^ words.head) & words.headMask) |
                        ((LoadLittleEndian16(at + 8) ^ words.tail) & words.tailMask)) == 0;
    return whole ? kind : RecordKind::None;
}

// Near the end of the valid data a prefix may be cut off: nullopt when nothing begins at `at`,
// RecordKind::None for a cut prefix that the next call completes, else the whole prefix's kind.
inline std::optional<RecordKind> MatchNearEnd(const std::uint8_t* at, std::int32_t remaining) {
    const std::uint32_t key = at[0] | at[1] << 8 | at[2] << 16;
    const PrefixSlot& slot = Slots[SlotOf(key, Multiplier)];
    if (slot.key != key) {
        return std::nullopt;
    }
    for (const RecordKind kind : {slot.kind, slot.other}) {
        if (kind == RecordKind::None) {
            continue;
        }
        const std::int32_t length = PrefixLength[KindIndex(kind)];
        const std::int32_t compared = std::min(length, remaining);
        if (std::memcmp(at, PrefixTable[KindIndex(kind)].data(), compared) == 0) {
            return compared == length ? kind : RecordKind::None;
        }
    }
    return std::nullopt;
}

// The cheap pre-filter that the vector scan applies to three bytes at once. Setting bit 0x20
// folds the capitals onto the small letters, so each byte needs one range test.
constexpr bool InRange(std::uint8_t byte, std::uint8_t low, std::uint8_t high) {
    return static_cast<std::uint8_t>(byte - low) <= high - low;
}
constexpr bool MayBeginPrefix(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
    return InRange(b0 | 0x20, 'a', 'v') && InRange(b1 | 0x20, 'c', 'y') &&
           (InRange(b2 | 0x20, 'b', 't') || b2 == '\r');
}
static_assert(std::ranges::all_of(PrefixTable, [](std::string_view prefix) {
    return MayBeginPrefix(static_cast<std::uint8_t>(prefix[0]),
                          static_cast<std::uint8_t>(prefix[1]),
                          static_cast<std::uint8_t>(prefix[2]));
}));

#if defined(__SSE2__)
inline __m128i InRange(__m128i bytes, std::uint8_t low, std::uint8_t high) {
    const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>(low)));
    const __m128i clamped = _mm_min_epu8(offset, _mm_set1_epi8(static_cast<char>(high - low)));
    return _mm_cmpeq_epi8(offset, clamped);
}

// Bit i set when the 16 positions from `at` on may begin a prefix (MayBeginPrefix); reads 18
// bytes.
inline std::uint32_t CandidateMask(const std::uint8_t* at) {
    const __m128i fold = _mm_set1_epi8(0x20);
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
    const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 2));
    const __m128i first = InRange(_mm_or_si128(b0, fold), 'a', 'v');
    const __m128i second = InRange(_mm_or_si128(b1, fold), 'c', 'y');
    const __m128i third = _mm_or_si128(InRange(_mm_or_si128(b2, fold), 'b', 't'),
                                       _mm_cmpeq_epi8(b2, _mm_set1_epi8('\r')));
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_and_si128(_mm_and_si128(first, second), third)));
}
#endif

}  // namespace find_prefix_detail

// Finds the next prefix in buffer[start, end): returns its kind with `at` at its first byte, or
// RecordKind::None with `at` where the next call has to resume (a prefix cut off by the end, or
// the last two bytes, which are never tried on their own).
inline RecordKind FindPrefix(const std::uint8_t* buffer, std::int32_t start, std::int32_t end,
                             std::int32_t& at) {
    using namespace find_prefix_detail;
    at = start;
    if (end - start < KeyBytes) {
        return RecordKind::None;
    }
    // Before wholeEnd every prefix fits in full, so no position there can hold a cut one.
    const std::int32_t wholeEnd = end - (LongestPrefix - 1);
    std::int32_t pos = start;
#if defined(__SSE2__)
    constexpr std::int32_t Block = 16;
    while (pos + Block <= wholeEnd) {
        for (std::uint32_t mask = CandidateMask(buffer + pos); mask != 0; mask &= mask - 1) {
            const std::int32_t candidate = pos + std::countr_zero(mask);
            const RecordKind kind = MatchWhole(buffer + candidate);
            if (kind != RecordKind::None) {
                at = candidate;
                return kind;
            }
        }
        pos += Block;
    }
#endif
    for (; pos < wholeEnd; ++pos) {
        const RecordKind kind = MatchWhole(buffer + pos);
        if (kind != RecordKind::None) {
            at = pos;
            return kind;
        }
    }
    for (; end - pos >= KeyBytes; ++pos) {
        if (const std::optional<RecordKind> kind = MatchNearEnd(buffer + pos, end - pos)) {
            at = pos;
            return *kind;
        }
    }
    at = end - (KeyBytes - 1);
    return RecordKind::None;
}
