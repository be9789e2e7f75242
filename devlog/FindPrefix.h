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
// Where the compiler can build code for a wider vector unit than the target's baseline, the scan
// also comes in an AVX2 form, chosen at run time.
#if defined(__x86_64__) && defined(__GNUC__)
#define TAVIK_AVX2_SCAN 1
#include <immintrin.h>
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

constexpr std::uint32_t KeyOf(std::string_view bytes) {
    return static_cast<std::uint8_t>(bytes[0]) | static_cast<std::uint8_t>(bytes[1]) << 8 |
           static_cast<std::uint8_t>(bytes[2]) << 16;
}

// The prefixes are found through a hash of their first three bytes, which some of them share. A
// slot holds up to two prefixes with the words to compare them by; an unused place holds no kind
// and words that match anything, which then means no prefix. A slot fills one cache line, so its
// address is the hash shifted, one step less before each item's jump by kind.
struct alignas(64) PrefixSlot {
    std::array<RecordKind, 2> kinds{RecordKind::None, RecordKind::None};
    std::array<PrefixWords, 2> words{};
};

inline constexpr int SlotBits = 6;

constexpr int SlotOf(std::uint32_t key, std::uint32_t multiplier) {
    return static_cast<int>((key * multiplier) >> (32 - SlotBits));
}

// A multiplicative hash that puts at most two prefixes in a slot, found at compile time.
constexpr std::uint32_t FindMultiplier() {
    for (std::uint32_t multiplier = 0x9E3779B1u;; multiplier += 2) {
        std::array<int, 1 << SlotBits> used{};
        bool fits = true;
        for (int i = 0; i < PrefixCount && fits; ++i) {
            fits = ++used[SlotOf(KeyOf(PrefixTable[i]), multiplier)] <= 2;
        }
        if (fits) {
            return multiplier;
        }
    }
}

inline constexpr std::uint32_t Multiplier = FindMultiplier();

inline constexpr std::array<PrefixSlot, 1 << SlotBits> Slots = [] {
    std::array<PrefixSlot, 1 << SlotBits> slots{};
    for (int i = 0; i < PrefixCount; ++i) {
        PrefixSlot& slot = slots[SlotOf(KeyOf(PrefixTable[i]), Multiplier)];
        const int place = slot.kinds[0] == RecordKind::None ? 0 : 1;
        slot.kinds[place] = static_cast<RecordKind>(i);
        slot.words[place] = WordsOf(PrefixTable[i]);
    }
    return slots;
}();

constexpr bool SlotsHoldEveryPrefix() {
    for (int i = 0; i < PrefixCount; ++i) {
        const PrefixSlot& slot = Slots[SlotOf(KeyOf(PrefixTable[i]), Multiplier)];
        if (slot.kinds[0] != static_cast<RecordKind>(i) &&
            slot.kinds[1] != static_cast<RecordKind>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(SlotsHoldEveryPrefix());
static_assert(std::ranges::all_of(PrefixTable, [](std::string_view prefix) {
    return prefix.size() >= KeyBytes && prefix.size() <= LongestPrefix;
}));

inline bool Matches(const PrefixWords& words, std::uint64_t head, std::uint16_t tail) {
    return (((head ^ words.head) & words.headMask) | ((tail ^ words.tail) & words.tailMask)) == 0;
}

// The prefix that begins at `at`, where at least LongestPrefix bytes are valid. No prefix is
// the beginning of another, so at most one of a slot's two can match.
inline RecordKind MatchWhole(const std::uint8_t* at) {
    const std::uint64_t head = LoadLittleEndian64(at);
    const std::uint16_t tail = LoadLittleEndian16(at + 8);
    const PrefixSlot& slot = Slots[SlotOf(static_cast<std::uint32_t>(head & 0xFFFFFF), Multiplier)];
    return Matches(slot.words[0], head, tail)   ? slot.kinds[0]
           : Matches(slot.words[1], head, tail) ? slot.kinds[1]
                                                : RecordKind::None;
}

// Near the end of the valid data a prefix may be cut off: nullopt when nothing begins at `at`,
// RecordKind::None for a cut prefix that the next call completes, else the whole prefix's kind.
inline std::optional<RecordKind> MatchNearEnd(const std::uint8_t* at, std::int32_t remaining) {
    const std::uint32_t key = at[0] | at[1] << 8 | at[2] << 16;
    for (const RecordKind kind : Slots[SlotOf(key, Multiplier)].kinds) {
        if (kind == RecordKind::None || KeyOf(PrefixTable[KindIndex(kind)]) != key) {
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

#if defined(__SSE2__)
// The first whole prefix among the candidate positions base + (set bits of mask), in order.
inline RecordKind FirstWholeMatch(const std::uint8_t* buffer, std::int32_t base, std::uint32_t mask,
                                  std::int32_t& at) {
    for (; mask != 0; mask &= mask - 1) {
        const std::int32_t candidate = base + std::countr_zero(mask);
        const RecordKind kind = MatchWhole(buffer + candidate);
        if (kind != RecordKind::None) {
            at = candidate;
            return kind;
        }
    }
    return RecordKind::None;
}

// Looks for the first prefix among the positions [pos, wholeEnd), in each of which every prefix
// fits in full, 16 at a time as long as 16 are left; leaves pos after the blocks passed over.
inline RecordKind ScanBlocks16(const std::uint8_t* buffer, std::int32_t& pos, std::int32_t wholeEnd,
                               std::int32_t& at) {
    constexpr std::int32_t Block = 16;
    for (; pos + Block <= wholeEnd; pos += Block) {
        if (const RecordKind kind = FirstWholeMatch(buffer, pos, CandidateMask(buffer + pos), at);
            kind != RecordKind::None) {
            return kind;
        }
    }
    return RecordKind::None;
}
#endif

#if defined(TAVIK_AVX2_SCAN)
__attribute__((target("avx2"))) inline __m256i InRange(__m256i bytes, std::uint8_t low,
                                                       std::uint8_t high) {
    const __m256i offset = _mm256_sub_epi8(bytes, _mm256_set1_epi8(static_cast<char>(low)));
    const __m256i clamped =
        _mm256_min_epu8(offset, _mm256_set1_epi8(static_cast<char>(high - low)));
    return _mm256_cmpeq_epi8(offset, clamped);
}

// CandidateMask for 32 positions; reads 34 bytes.
__attribute__((target("avx2"))) inline std::uint32_t CandidateMask32(const std::uint8_t* at) {
    const __m256i fold = _mm256_set1_epi8(0x20);
    const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
    const __m256i b2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 2));
    const __m256i first = InRange(_mm256_or_si256(b0, fold), 'a', 'v');
    const __m256i second = InRange(_mm256_or_si256(b1, fold), 'c', 'y');
    const __m256i third = _mm256_or_si256(InRange(_mm256_or_si256(b2, fold), 'b', 't'),
                                          _mm256_cmpeq_epi8(b2, _mm256_set1_epi8('\r')));
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_and_si256(first, second), third)));
}

// ScanBlocks16 with 32 positions at a time.
__attribute__((target("avx2"))) inline RecordKind ScanBlocks32(const std::uint8_t* buffer,
                                                               std::int32_t& pos,
                                                               std::int32_t wholeEnd,
                                                               std::int32_t& at) {
    constexpr std::int32_t Block = 32;
    for (; pos + Block <= wholeEnd; pos += Block) {
        if (const RecordKind kind = FirstWholeMatch(buffer, pos, CandidateMask32(buffer + pos), at);
            kind != RecordKind::None) {
            return kind;
        }
    }
    return RecordKind::None;
}

inline bool HasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

// FindPrefix (below) with a choice of the vector scan.
template <bool UseAvx2>
inline RecordKind FindPrefixWith(const std::uint8_t* buffer, std::int32_t start, std::int32_t end,
                                 std::int32_t& at) {
    at = start;
    if (end - start < KeyBytes) {
        return RecordKind::None;
    }
    // Before wholeEnd every prefix fits in full, so no position there can hold a cut one.
    const std::int32_t wholeEnd = end - (LongestPrefix - 1);
    std::int32_t pos = start;
#if defined(TAVIK_AVX2_SCAN)
    if constexpr (UseAvx2) {
        if (const RecordKind kind = ScanBlocks32(buffer, pos, wholeEnd, at);
            kind != RecordKind::None) {
            return kind;
        }
    }
#endif
#if defined(__SSE2__)
    constexpr std::int32_t Block = 16;
    if (const RecordKind kind = ScanBlocks16(buffer, pos, wholeEnd, at); kind != RecordKind::None) {
        return kind;
    }
    if (pos < wholeEnd && wholeEnd - Block >= start) {
        // The rest is one block that ends at wholeEnd and reaches back over positions passed.
        const std::int32_t last = wholeEnd - Block;
        const std::uint32_t passed = static_cast<std::uint32_t>(pos - last);
        const std::uint32_t mask = CandidateMask(buffer + last) >> passed << passed;
        if (const RecordKind kind = FirstWholeMatch(buffer, last, mask, at);
            kind != RecordKind::None) {
            return kind;
        }
        pos = wholeEnd;
    }
#endif
    for (; pos < wholeEnd; ++pos) {
        const RecordKind kind = MatchWhole(buffer + pos);
        if (kind != RecordKind::None) {
            at = pos;
            return kind;
        }
    }
    const std::int32_t lastTried = end - KeyBytes;
#if defined(__SSE2__)
    // A cut prefix needs three bytes of it too, so the last positions are screened the same way,
    // with a block that ends at the last position tried.
    if (pos <= lastTried && lastTried + 1 - Block >= 0) {
        const std::int32_t last = lastTried + 1 - Block;
        const std::uint32_t passed = static_cast<std::uint32_t>(pos - last);
        for (std::uint32_t mask = CandidateMask(buffer + last) >> passed << passed; mask != 0;
             mask &= mask - 1) {
            const std::int32_t candidate = last + std::countr_zero(mask);
            if (const std::optional<RecordKind> kind =
                    MatchNearEnd(buffer + candidate, end - candidate)) {
                at = candidate;
                return *kind;
            }
        }
        pos = lastTried + 1;
    }
#endif
    for (; pos <= lastTried; ++pos) {
        if (const std::optional<RecordKind> kind = MatchNearEnd(buffer + pos, end - pos)) {
            at = pos;
            return *kind;
        }
    }
    at = end - (KeyBytes - 1);
    return RecordKind::None;
}

}  // namespace find_prefix_detail

// Finds the next prefix in buffer[start, end): returns its kind with `at` at its first byte, or
// RecordKind::None with `at` where the next call has to resume (a prefix cut off by the end, or
// the last two bytes, which are never tried on their own).
inline RecordKind FindPrefix(const std::uint8_t* buffer, std::int32_t start, std::int32_t end,
                             std::int32_t& at) {
#if defined(TAVIK_AVX2_SCAN)
    if (find_prefix_detail::HasAvx2()) {
        return find_prefix_detail::FindPrefixWith<true>(buffer, start, end, at);
    }
#endif
    return find_prefix_detail::FindPrefixWith<false>(buffer, start, end, at);
}

// The same with the baseline vector scan only, whatever the processor offers.
inline RecordKind FindPrefixPortable(const std::uint8_t* buffer, std::int32_t start,
                                     std::int32_t end, std::int32_t& at) {
    return find_prefix_detail::FindPrefixWith<false>(buffer, start, end, at);
}
