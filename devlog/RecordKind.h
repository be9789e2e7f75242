#pragma once

#include <cstdint>

// The 21 device-log prefixes in table order; the numbers are part of the format's tables.
enum class RecordKind : std::int32_t {
    Ok = 0,
    Ng = 1,
    End = 2,
    EchoOff = 3,
    Volt = 4,
    Time = 5,
    Sett = 6,
    Ver = 7,
    Senb = 8,
    Gyb = 9,
    Agb = 10,
    Mctb = 11,
    Agmctb = 12,
    Sens = 13,
    Gys = 14,
    Ags = 15,
    Mcts = 16,
    Agmcts = 17,
    Adin = 18,
    Rdio = 19,
    Temp = 20,
    None = 21,
};

inline constexpr int PrefixCount = 21;

constexpr int KindIndex(RecordKind kind) {
    return static_cast<int>(kind);
}

constexpr bool IsReplyToken(RecordKind kind) {
    return KindIndex(kind) <= 3;
}
constexpr bool IsReplyLine(RecordKind kind) {
    return KindIndex(kind) >= 4 && KindIndex(kind) <= 7;
}
constexpr bool IsBinaryKind(RecordKind kind) {
    return KindIndex(kind) >= 8 && KindIndex(kind) <= 12;
}
constexpr bool IsTextKind(RecordKind kind) {
    return KindIndex(kind) >= 13 && KindIndex(kind) <= 20;
}
constexpr bool IsSampleKind(RecordKind kind) {
    return IsBinaryKind(kind) || IsTextKind(kind);
}

// A binary kind's text twin is five places further on; every other kind is its own twin.
constexpr RecordKind TextTwinOf(RecordKind kind) {
    return IsBinaryKind(kind) ? static_cast<RecordKind>(KindIndex(kind) + 5) : kind;
}
