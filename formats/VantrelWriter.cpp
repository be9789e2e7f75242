#include "formats/VantrelWriter.h"

#include <string_view>

#include "formats/KindTables.h"

namespace {

constexpr std::string_view TimeLine = "$var time msec\r\n";
constexpr std::string_view DataLine = "\r\n$data\r\n";

}  // namespace

// The variables are the values of the kind's table, under its Vantrel names.
void VantrelWriter::WriteHeader(OutputSink& sink, RecordKind kind) {
    sink.Write(TimeLine);
    if (const int table = KindTableIndex(kind); table >= 0) {
        const KindTable& columns = KindTables[static_cast<std::size_t>(table)];
        for (int i = 0; i < columns.valueCount; ++i) {
            sink.Write("$var ");
            sink.Write(columns.variableNames[static_cast<std::size_t>(i)]);
            sink.Write(" short\r\n");
        }
    }
    sink.Write(DataLine);
}

namespace {

inline char* FormatLine(const SampleRecord& record, char* line) {
    using namespace DecimalDigits;
    char* out = WriteUnsigned(line, record.timeMs);
    for (int i = 0; i < record.valueCount; ++i) {
        out = CommaValues.Write(out, record.values[static_cast<std::size_t>(i)]);
    }
    return WriteLineEnd(out);
}

}  // namespace

char* VantrelWriter::FormatDataLine(const SampleRecord& record, char* line) {
    return FormatLine(record, line);
}

bool VantrelWriter::WriteChunk(OutputSinks& sinks, std::span<const SampleRecord> records) {
    OutputSink* const sink = sinks.SinkFor(AllKinds, NoChannel);
    if (sink == nullptr) {
        return false;
    }
    WriteRecords(*sink, records);
    return true;
}

void VantrelWriter::WriteRecords(OutputSink& sink, std::span<const SampleRecord> records) {
    if (!started_ && !records.empty()) {
        WriteHeader(sink, records.front().kind);
        started_ = true;
    }
    // The lines go into all the room the buffer has, through a pointer of this function's own,
    // and are committed together: the compiler must take any byte a line stores for one of the
    // buffer's own fields, so a line committed alone made the next wait for them to be read back.
    std::size_t i = 0;
    while (i < records.size()) {
        const std::span<char> room = sink.ReserveRoom(OutputLineBufferSize);
        char* out = room.data();
        char* const lastLine = room.data() + (room.size() - OutputLineBufferSize);
        for (; i < records.size() && out <= lastLine; ++i) {
            PrefetchValueTexts(records, i);
            out = FormatLine(records[i], out);
        }
        sink.Commit(static_cast<std::size_t>(out - room.data()));
    }
}
