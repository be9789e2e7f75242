#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "devlog/PrefixTable.h"
#include "devlog/RecordKind.h"
#include "devlog/SampleRecord.h"

// Analysis-ready output keeps each record kind in a table of its own with named columns: the
// time, then the channel for the kinds that have one, then the values, all named in lower case
// (the Vantrel header keeps its own names). A binary kind and its text twin share one table, as
// their records are the same data (Senb and Sens both go to "sens").
struct KindTable {
    std::string_view name;  // the kind word of a CSV line without its commas: "sens", "adin", ...
    RecordKind kind;        // the table's text kind
    bool hasChannel;
    int valueCount;
    std::array<std::string_view, MaxValueCount> valueNames;  // the first valueCount are used
    // The same values as a Vantrel header declares them (and the plot names its series).
    std::array<std::string_view, MaxValueCount> variableNames;
};

inline constexpr int KindTableCount = 8;
// The time column is named by its style: a time of day, or a count of milliseconds.
inline constexpr std::string_view TimeColumnName = "time";
inline constexpr std::string_view MsTimeColumnName = "time_ms";
inline constexpr std::string_view ChannelColumnName = "channel";

// In text kind order, Sens to Temp.
inline constexpr std::array<KindTable, KindTableCount> KindTables = {{
    {"sens", RecordKind::Sens, false, 3, {"ax", "ay", "az"}, {"ax", "ay", "az"}},
    {"gys", RecordKind::Gys, false, 3, {"gx", "gy", "gz"}, {"gx", "gy", "gz"}},
    {"ags",
     RecordKind::Ags,
     false,
     6,
     {"ax", "ay", "az", "gx", "gy", "gz"},
     {"ax", "ay", "az", "gx", "gy", "gz"}},
    {"mcts", RecordKind::Mcts, false, 3, {"mx", "my", "mz"}, {"mx", "my", "mz"}},
    {"agmcts",
     RecordKind::Agmcts,
     false,
     9,
     {"ax", "ay", "az", "gx", "gy", "gz", "mx", "my", "mz"},
     {"ax", "ay", "az", "gx", "gy", "gz", "mx", "my", "mz"}},
    {"adin", RecordKind::Adin, true, 1, {"ad"}, {"AD"}},
    {"rdio", RecordKind::Rdio, true, 1, {"di"}, {"DI"}},
    {"temp", RecordKind::Temp, false, 1, {"temp"}, {"TEMP"}},
}};

// The index into KindTables of a sample kind's table; -1 for a reply or None.
constexpr int KindTableIndex(RecordKind kind) {
    const RecordKind twin = TextTwinOf(kind);
    return IsTextKind(twin) ? KindIndex(twin) - KindIndex(RecordKind::Sens) : -1;
}

// The index of the table with that name, if there is one.
constexpr std::optional<int> KindTableNamed(std::string_view name) {
    for (int i = 0; i < KindTableCount; ++i) {
        if (KindTables[static_cast<std::size_t>(i)].name == name) {
            return i;
        }
    }
    return std::nullopt;
}

// Columns of a table's rows: time, the channel if any, the values.
constexpr int ColumnCountOf(const KindTable& table) {
    return 1 + (table.hasChannel ? 1 : 0) + table.valueCount;
}

namespace kind_tables_detail {
constexpr bool Consistent() {
    for (int i = 0; i < KindTableCount; ++i) {
        const KindTable& table = KindTables[static_cast<std::size_t>(i)];
        const std::string_view prefix =
            PrefixTable[static_cast<std::size_t>(KindIndex(table.kind))];
        const bool channel = table.kind == RecordKind::Adin || table.kind == RecordKind::Rdio;
        if (KindTableIndex(table.kind) != i || table.valueCount != ValueCountOf(table.kind) ||
            table.hasChannel != channel || prefix.substr(0, prefix.find(',')) != table.name) {
            return false;
        }
    }
    return true;
}
}  // namespace kind_tables_detail
static_assert(kind_tables_detail::Consistent());
