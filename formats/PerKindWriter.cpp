#include "formats/PerKindWriter.h"

#include <string>

#include "formats/OutputLine.h"
#include "formats/VantrelWriter.h"

namespace {

// The first channel-split table's place in the channel outputs: Adin, then Rdio.
int ChannelSlot(int table) {
    return KindTables[static_cast<std::size_t>(table)].kind == RecordKind::Adin ? 0 : 1;
}

}  // namespace

std::string CsvHeaderLine(const KindTable& table) {
    std::string line(TimeColumnName);
    if (table.hasChannel) {
        line += ',';
        line += ChannelColumnName;
    }
    for (int i = 0; i < table.valueCount; ++i) {
        line += ',';
        line += table.valueNames[static_cast<std::size_t>(i)];
    }
    return line + "\r\n";
}

char* FormatKindCsvLine(const SampleRecord& record, const KindTable& table, CsvTimeStyle timeStyle,
                        char* line) {
    using namespace DecimalDigits;
    char* out = timeStyle == CsvTimeStyle::TimeOfDay ? WriteTimeOfDay(line, record.timeMs)
                                                     : WriteUnsigned(line, record.timeMs);
    if (table.hasChannel) {
        *out++ = ',';
        out = WriteUnsigned(out, record.channel);
    }
    for (int i = 0; i < record.valueCount; ++i) {
        out = CommaValues.Write(out, record.values[static_cast<std::size_t>(i)]);
    }
    return WriteLineEnd(out);
}

void PerKindWriter::StartFile() {
    tables_ = {};
    for (auto& outputs : channels_) {
        outputs = {};
    }
}

void PerKindWriter::WriteHeader(Output& output, int table) {
    const KindTable& columns = KindTables[static_cast<std::size_t>(table)];
    if (csv_) {
        output.sink->Write(CsvHeaderLine(columns));
    } else {
        VantrelWriter::WriteHeader(*output.sink, columns.kind);
    }
    output.linesInPiece = 1;
}

bool PerKindWriter::Open(KindSinks& sinks, Output& output, int table, int channel) {
    output.sink = sinks.SinkFor(table, channel);
    if (output.sink == nullptr) {
        return false;
    }
    WriteHeader(output, table);
    return true;
}

PerKindWriter::Output* PerKindWriter::OutputOf(const SampleRecord& record, int table) {
    const bool byChannel = !csv_ && KindTables[static_cast<std::size_t>(table)].hasChannel;
    return byChannel ? &channels_[static_cast<std::size_t>(ChannelSlot(table))][record.channel]
                     : &tables_[static_cast<std::size_t>(table)];
}

bool PerKindWriter::WriteRecords(KindSinks& sinks, std::span<const SampleRecord> records) {
    // Lines go to many outputs in turn, each to the end of its own buffer: where a record a few
    // lines on will go is fetched ahead, as the value texts are.
    constexpr std::size_t Distance = 4;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const SampleRecord& record = records[i];
        const int table = KindTableIndex(record.kind);
        if (table < 0) {
            continue;
        }
        if (i + Distance < records.size()) {
            const SampleRecord& ahead = records[i + Distance];
            if (const int aheadTable = KindTableIndex(ahead.kind); aheadTable >= 0) {
                if (OutputSink* sink = OutputOf(ahead, aheadTable)->sink) {
                    __builtin_prefetch(sink->Reserve(OutputLineBufferSize), 1);
                }
            }
        }
        const KindTable& columns = KindTables[static_cast<std::size_t>(table)];
        PrefetchValueTexts(records, i);
        Output& output = *OutputOf(record, table);
        if (output.sink == nullptr &&
            !Open(sinks, output, table, !csv_ && columns.hasChannel ? record.channel : NoChannel)) {
            return false;
        }
        if (!csv_) {
            char* const line = output.sink->Reserve(OutputLineBufferSize);
            output.sink->Commit(
                static_cast<std::size_t>(VantrelWriter::FormatDataLine(record, line) - line));
            continue;
        }
        // A piece holds at most rowLimit lines, its header included, so that it fits a sheet of
        // that many rows; but always at least one record.
        if (options_.rowLimit != 0 && output.linesInPiece >= options_.rowLimit &&
            output.linesInPiece > 1) {
            if (!output.sink->NextPiece()) {
                return false;
            }
            WriteHeader(output, table);
        }
        char* const line = output.sink->Reserve(OutputLineBufferSize);
        output.sink->Commit(static_cast<std::size_t>(
            FormatKindCsvLine(record, columns, options_.timeStyle, line) - line));
        ++output.linesInPiece;
    }
    return true;
}
