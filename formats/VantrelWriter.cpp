#include "formats/VantrelWriter.h"

#include <string_view>

namespace VantrelWriter {
namespace {

constexpr std::string_view TimeLine = "$var time msec\r\n";
constexpr std::string_view DataLine = "\r\n$data\r\n";
constexpr std::string_view AccelerationLines =
    "$var ax short\r\n$var ay short\r\n$var az short\r\n";
constexpr std::string_view AngularRateLines = "$var gx short\r\n$var gy short\r\n$var gz short\r\n";
constexpr std::string_view MagneticLines = "$var mx short\r\n$var my short\r\n$var mz short\r\n";
constexpr std::string_view AnalogLine = "$var AD short\r\n";
constexpr std::string_view DigitalLine = "$var DI short\r\n";
constexpr std::string_view TemperatureLine = "$var TEMP short\r\n";

void Put(OutputSink& sink, std::string_view piece) {
    sink.Write(piece);
}

}  // namespace

void WriteHeader(OutputSink& sink, RecordKind kind) {
    Put(sink, TimeLine);
    switch (TextTwinOf(kind)) {
        case RecordKind::Adin:
            Put(sink, AnalogLine);
            break;
        case RecordKind::Rdio:
            Put(sink, DigitalLine);
            break;
        case RecordKind::Temp:
            Put(sink, TemperatureLine);
            break;
        default: {
            const RecordKind twin = TextTwinOf(kind);
            if (twin == RecordKind::Sens || twin == RecordKind::Ags || twin == RecordKind::Agmcts) {
                Put(sink, AccelerationLines);
            }
            if (twin == RecordKind::Gys || twin == RecordKind::Ags || twin == RecordKind::Agmcts) {
                Put(sink, AngularRateLines);
            }
            if (twin == RecordKind::Mcts || twin == RecordKind::Agmcts) {
                Put(sink, MagneticLines);
            }
            break;
        }
    }
    Put(sink, DataLine);
}

char* FormatDataLine(const SampleRecord& record, char* line) {
    using namespace DecimalDigits;
    char* out = WriteUnsigned(line, record.timeMs);
    for (int i = 0; i < record.valueCount; ++i) {
        out = CommaValues.Write(out, record.values[static_cast<std::size_t>(i)]);
    }
    return WriteLineEnd(out);
}

void WriteRecords(OutputSink& sink, std::span<const SampleRecord> records,
                  std::uint64_t recordsWritten) {
    if (recordsWritten == 0 && !records.empty()) {
        WriteHeader(sink, records.front().kind);
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        PrefetchValueTexts(records, i);
        char* const line = sink.Reserve(OutputLineBufferSize);
        sink.Commit(static_cast<std::size_t>(FormatDataLine(records[i], line) - line));
    }
}

}  // namespace VantrelWriter
