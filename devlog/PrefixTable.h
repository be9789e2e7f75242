#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "devlog/RecordKind.h"

// The prefix texts in RecordKind order; the CSV writer prints the text kinds' entries.
inline constexpr std::array<std::string_view, PrefixCount> PrefixTable = {
    "OK\r\n", "NG\r\n", "END\r\n", "echo off\r\n", "volt: ", "time: ", "sett: ",
    "ver:",   "senb",   "gyb",     "agb",          "mctb",   "agmctb", "sens,,",
    "gys,,",  "ags,,",  "mcts,,",  "agmcts,,",     "adin,",  "rdio,",  "temp,,",
};

// Derived once, at compile time, from PrefixTable.
inline constexpr std::array<int, PrefixCount> PrefixLength = [] {
    std::array<int, PrefixCount> lengths{};
    for (int i = 0; i < PrefixCount; ++i) {
        lengths[i] = static_cast<int>(PrefixTable[i].size());
    }
    return lengths;
}();

// Values per text kind, Sens to Temp; a binary kind uses its text twin's entry.
inline constexpr std::array<int, 8> TextValueCount = {3, 3, 6, 3, 9, 1, 1, 1};

constexpr int ValueCountOf(RecordKind kind) {
    const RecordKind twin = TextTwinOf(kind);
    return IsTextKind(twin) ? TextValueCount[KindIndex(twin) - KindIndex(RecordKind::Sens)] : 0;
}

// Prefix, 4 bytes of time stamp, 2 bytes per value and the terminator, Senb to Agmctb.
inline constexpr std::array<int, 5> BinaryRecordSize = [] {
    std::array<int, 5> sizes{};
    for (int i = 0; i < 5; ++i) {
        const auto kind = static_cast<RecordKind>(KindIndex(RecordKind::Senb) + i);
        sizes[i] = PrefixLength[KindIndex(kind)] + 4 + 2 * ValueCountOf(kind) + 1;
    }
    return sizes;
}();

constexpr int BinaryRecordSizeOf(RecordKind kind) {
    return BinaryRecordSize[KindIndex(kind) - KindIndex(RecordKind::Senb)];
}

static_assert(PrefixLength == std::array<int, PrefixCount>{4, 4, 5, 10, 6, 6, 6, 4, 4, 3, 3,
                                                           4, 6, 6, 5,  5, 6, 8, 5, 5, 6});
static_assert(BinaryRecordSize == std::array<int, 5>{15, 14, 20, 15, 29});
