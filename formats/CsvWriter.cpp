/*
 * Turns sample records into CSV lines and spreads them over the pieces of an output. WriteChunk
 * fetches one sink for all kinds and hands it to WriteRecords, which cuts the chunk at the row
 * limit and has each run of lines formatted by FormatLine. The row count outlives the chunk, so
 * several chunks may fill one piece until StartFile sets the count back.
 */
#include "formats/CsvWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "devlog/PrefixTable.h"

namespace {

// The text kinds' texts, each padded to one 8-byte word so a line begins with a single copy.
struct KindText {
    std::array<char, 8> padded{};
    std::size_t size = 0;
};

// Only the kinds from Sens to Temp are filled in; any other index finds an empty text of size 0.
constexpr std::array<KindText, PrefixCount> KindTexts = [] {
    std::array<KindText, PrefixCount> texts{};
    for (int i = KindIndex(RecordKind::Sens); i <= KindIndex(RecordKind::Temp); ++i) {
        const std::string_view text = PrefixTable[static_cast<std::size_t>(i)];
        KindText& entry = texts[static_cast<std::size_t>(i)];
        for (std::size_t c = 0; c < text.size() && c < entry.padded.size(); ++c) {
            entry.padded[c] = text[c];
        }
        entry.size = text.size();
    }
    return texts;
}();

static_assert(KindTexts[KindIndex(RecordKind::Agmcts)].size == 8, "the longest kind text fits");

inline char* FormatLine(const SampleRecord& record, CsvTimeStyle timeStyle, char* line) {
    using namespace DecimalDigits;
    const RecordKind kind = TextTwinOf(record.kind);
    const KindText& text = KindTexts[static_cast<std::size_t>(KindIndex(kind))];
    // All 8 bytes are copied whatever the text's length; out moves on by the real size, and the
    // next field overwrites the padding.
    std::memcpy(line, text.padded.data(), text.padded.size());
    char* out = line + text.size;
    if (kind == RecordKind::Adin || kind == RecordKind::Rdio) {
        out = WriteUnsigned(out, record.channel);
        *out++ = ',';
    }
    if (timeStyle == CsvTimeStyle::TimeOfDay) {
        out = WriteTimeOfDay(out, record.timeMs);
    } else {
        out = WriteUnsigned(out, record.timeMs);
    }
    for (int i = 0; i < record.valueCount; ++i) {
        // Each value brings its own comma, so a record without values ends right after the time.
        out = CommaValues.Write(out, record.values[static_cast<std::size_t>(i)]);
    }
    return WriteLineEnd(out);
}

}  // namespace

char* FormatCsvLine(const SampleRecord& record, CsvTimeStyle timeStyle, char* line) {
    return FormatLine(record, timeStyle, line);
}

bool CsvWriter::WriteChunk(OutputSinks& sinks, std::span<const SampleRecord> records) {
    OutputSink* const sink = sinks.SinkFor(AllKinds, NoChannel);
    return sink != nullptr && WriteRecords(*sink, records);
}

bool CsvWriter::WriteRecords(OutputSink& sink, std::span<const SampleRecord> records) {
    const CsvTimeStyle timeStyle = options_.timeStyle;
    const auto format = [timeStyle](const SampleRecord& record, char* line) {
        return FormatLine(record, timeStyle, line);
    };
    std::size_t i = 0;
    while (i < records.size()) {
        // With a limit of 3, 2 rows in the piece and 5 records, 1 record fills this piece, 3 go
        // into the next and 1 into a third.
        if (options_.rowLimit != 0 && rowsInPiece_ >= options_.rowLimit) {
            if (!sink.NextPiece()) {
                return false;
            }
            rowsInPiece_ = 0;
        }
        // The lines up to the piece's last row at once.
        const std::size_t pieceEnd =
            options_.rowLimit == 0
                ? records.size()
                : std::min(records.size(), i + (options_.rowLimit - rowsInPiece_));
        WriteLines(sink, records, i, pieceEnd, format);
        // Without a row limit the count is never read, so wrapping past 32 bits does not matter.
        rowsInPiece_ += static_cast<std::uint32_t>(pieceEnd - i);
        i = pieceEnd;
    }
    return true;
}
