/*
 * Builds the expected text of a record for each of two output formats out of shared pieces. Printf
 * formats one field at a time, and ValuesAndLineEnd adds the samples and the CR LF that both kinds
 * of line end with. Where the kind matters it goes through TextTwinOf first, so a binary record
 * gives the same text as its text twin.
 */
#pragma once

#include <cinttypes>
#include <cstdio>
#include <string>

#include "devlog/PrefixTable.h"
#include "devlog/SampleRecord.h"
#include "formats/CsvOptions.h"

// Both output formats written the plain way, with snprintf, for the tests to hold the writers'
// own formatting to.
namespace reference {

template <typename... Values>
std::string Printf(const char* format, Values... values) {
    // Each call must yield fewer than 64 characters, because snprintf returns the full length even
    // when it cuts the text.
    char text[64];
    const int length = std::snprintf(text, sizeof text, format, values...);
    return std::string(text, static_cast<std::size_t>(length));
}

inline std::string ValuesAndLineEnd(const SampleRecord& record) {
    std::string text;
    for (int i = 0; i < record.valueCount; ++i) {
        text += Printf(",%d", static_cast<int>(record.values[static_cast<std::size_t>(i)]));
    }
    return text + "\r\n";
}

inline std::string VantrelLine(const SampleRecord& record) {
    return Printf("%" PRIu32, record.timeMs) + ValuesAndLineEnd(record);
}

inline std::string VantrelHeader(RecordKind firstKind) {
    // Rows follow the order of the kinds from Sens on. Unused places in a row are null, and the
    // loop below passes over them.
    static const char* const Names[][9] = {
        {"ax", "ay", "az"},
        {"gx", "gy", "gz"},
        {"ax", "ay", "az", "gx", "gy", "gz"},
        {"mx", "my", "mz"},
        {"ax", "ay", "az", "gx", "gy", "gz", "mx", "my", "mz"},
        {"AD"},
        {"DI"},
        {"TEMP"},
    };
    const RecordKind kind = TextTwinOf(firstKind);
    std::string text = "$var time msec\r\n";
    for (const char* name : Names[KindIndex(kind) - KindIndex(RecordKind::Sens)]) {
        if (name != nullptr) {
            text += Printf("$var %s short\r\n", name);
        }
    }
    // The leading CR LF makes an empty line between the last $var line and $data.
    return text + "\r\n$data\r\n";
}

inline std::string CsvLine(const SampleRecord& record, CsvTimeStyle style) {
    const RecordKind kind = TextTwinOf(record.kind);
    std::string text(PrefixTable[static_cast<std::size_t>(KindIndex(kind))]);
    if (kind == RecordKind::Adin || kind == RecordKind::Rdio) {
        text += Printf("%d,", static_cast<int>(record.channel));
    }
    const std::uint32_t ms = record.timeMs;
    if (style == CsvTimeStyle::TimeOfDay) {
        // 45296789 ms is written 123456789, that is 12 h, 34 min, 56 s and 789 ms. Hours are not
        // wrapped at 24.
        text += Printf("%02d%02d%02d%03d", static_cast<int>(ms / 3600000u),
                       static_cast<int>(ms % 3600000u / 60000u),
                       static_cast<int>(ms % 3600000u % 60000u / 1000u),
                       static_cast<int>(ms % 3600000u % 60000u % 1000u));
    } else {
        text += Printf("%" PRIu32, ms);
    }
    return text + ValuesAndLineEnd(record);
}

}  // namespace reference
