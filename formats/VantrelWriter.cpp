/*
 * Writes records of all kinds as lines of a single output under one header. WriteChunk gets the
 * sink, WriteRecords puts the header before the first record since StartFile, and WriteLines fills
 * the buffer through FormatLine. WriteHeader and FormatDataLine keep no state, so
 * PerKindVantrelWriter shares them.
 */
#include "formats/VantrelWriter.h"

#include <string_view>

#include "formats/KindTables.h"

namespace {

constexpr std::string_view TimeLine = "$var time msec\r\n";
// The leading CR LF leaves an empty line between the last variable and "$data".
constexpr std::string_view DataLine = "\r\n$data\r\n";

}  // namespace

// The variables are the values of the kind's table, under its Vantrel names.
void VantrelWriter::WriteHeader(OutputSink& sink, RecordKind kind) {
    sink.Write(TimeLine);
    // A kind without a table declares the time alone.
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

// Neither kind nor channel is written: an Adin record at 1500 ms with the value 12 gives
// "1500,12".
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
    // An empty chunk leaves started_ false, since front() needs a record to take the kind from.
    if (!started_ && !records.empty()) {
        WriteHeader(sink, records.front().kind);
        started_ = true;
    }
    WriteLines(sink, records, 0, records.size(), FormatLine);
}
