/*
 * Sorts the records of a chunk into an output for each kind table, as CSV or as Vantrel text. Both
 * WriteChunk methods turn the kind into a table index, skip a record without a table, and open the
 * output at its first record. The CSV writer commits line by line and counts lines to split
 * pieces. The Vantrel writer fills room held in each output's buffer, and CommitHeldRooms hands it
 * over before the chunk ends, so no held pointer outlives the call.
 */
#include "formats/PerKindWriter.h"

#include <string>

#include "formats/OutputLine.h"
#include "formats/VantrelWriter.h"

namespace {

// The first channel-split table's place in the channel outputs: Adin, then Rdio.
int ChannelSlot(int table) {
    // Every table but Adin's gives 1, so the caller must first check that the table has a channel.
    return KindTables[static_cast<std::size_t>(table)].kind == RecordKind::Adin ? 0 : 1;
}

}  // namespace

// The columns must keep the order in which FormatKindCsvLine writes the fields: "time,channel,ad"
// for the adin table with times of day.
std::string CsvHeaderLine(const KindTable& table, CsvTimeStyle timeStyle) {
    std::string line(timeStyle == CsvTimeStyle::TimeOfDay ? TimeColumnName : MsTimeColumnName);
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

void PerKindCsvWriter::WriteHeader(OutputSink& sink, const KindTable& table) {
    sink.Write(CsvHeaderLine(table, options_.timeStyle));
}

void PerKindVantrelWriter::WriteHeader(OutputSink& sink, const KindTable& table) {
    VantrelWriter::WriteHeader(sink, table.kind);
}

// Channel slots start after the 8 table slots: Adin channel 5 goes to 8 + 0 + 5 = 13, Rdio channel
// 5 to 8 + 256 + 5 = 269. A channel of 256 or more would run into the next range.
int PerKindVantrelWriter::SlotOf(const SampleRecord& record, int table) {
    if (!KindTables[static_cast<std::size_t>(table)].hasChannel) {
        return table;
    }
    return KindTableCount + ChannelSlot(table) * ChannelsPerKind + record.channel;
}

bool PerKindCsvWriter::WriteChunk(OutputSinks& sinks, std::span<const SampleRecord> records) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        const SampleRecord& record = records[i];
        const int table = KindTableIndex(record.kind);
        if (table < 0) {
            continue;
        }
        const KindTable& columns = KindTables[static_cast<std::size_t>(table)];
        PrefetchValueTexts(records, i);
        Output& output = outputs_[static_cast<std::size_t>(table)];
        if (output.sink == nullptr && !Open(sinks, output, table, NoChannel)) {
            return false;
        }
        // A piece holds at most rowLimit lines, its header included, so that it fits a sheet of
        // that many rows; but always at least one record.
        if (options_.rowLimit != 0 && output.linesInPiece >= options_.rowLimit &&
            output.linesInPiece > 1) {
            // With a rowLimit of 3, the header and two records fill a piece, and the third record
            // comes here. With a limit of 1, the test for more than one line keeps the first piece
            // from ending with only its header.
            if (!output.sink->NextPiece()) {
                return false;
            }
            StartPiece(output, table);
        }
        char* const line = output.sink->Reserve(OutputLineBufferSize);
        output.sink->Commit(static_cast<std::size_t>(
            FormatKindCsvLine(record, columns, options_.timeStyle, line) - line));
        ++output.linesInPiece;
    }
    return true;
}

// An output without room has three null pointers, so the difference is 0 and its first line takes
// room here too. The caller must store the line's end in output.next, which alone tells how much
// to commit.
char* PerKindVantrelWriter::LineRoom(Output& output) {
    if (output.end - output.next < OutputLineBufferSize) {
        // Listed once per chunk, while begin is still null, so holding_ never needs more than its
        // one entry per slot.
        if (output.begin == nullptr) {
            holding_[holdingCount_++] = &output;
        }
        // The file learns of the held lines only through Commit, so they go to it before new room
        // is asked for.
        if (output.next != output.begin) {
            output.sink->Commit(static_cast<std::size_t>(output.next - output.begin));
        }
        const std::span<char> room = output.sink->ReserveRoom(OutputLineBufferSize);
        output.begin = output.next = room.data();
        output.end = room.data() + room.size();
    }
    return output.next;
}

void PerKindVantrelWriter::CommitHeldRooms() {
    for (std::size_t i = 0; i < holdingCount_; ++i) {
        Output& output = *holding_[i];
        if (output.next != output.begin) {
            output.sink->Commit(static_cast<std::size_t>(output.next - output.begin));
        }
        output.begin = output.next = output.end = nullptr;
    }
    holdingCount_ = 0;
}

bool PerKindVantrelWriter::WriteChunk(OutputSinks& sinks, std::span<const SampleRecord> records) {
    // With a file per channel there can be hundreds of outputs, each line to the end of its own
    // buffer: where a record a few lines on will go is fetched ahead, as the value texts are.
    constexpr std::size_t Distance = 4;
    bool written = true;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const SampleRecord& record = records[i];
        const int table = KindTableIndex(record.kind);
        if (table < 0) {
            continue;
        }
        if (i + Distance < records.size()) {
            const SampleRecord& ahead = records[i + Distance];
            // The index is tested first because SlotOf looks it up in KindTables. An output
            // without room has a null next, which a prefetch may be given without faulting.
            if (const int aheadTable = KindTableIndex(ahead.kind); aheadTable >= 0) {
                __builtin_prefetch(
                    outputs_[static_cast<std::size_t>(SlotOf(ahead, aheadTable))].next, 1);
            }
        }
        PrefetchValueTexts(records, i);
        const int slot = SlotOf(record, table);
        Output& output = outputs_[static_cast<std::size_t>(slot)];
        if (output.sink == nullptr &&
            !Open(sinks, output, table, slot >= KindTableCount ? record.channel : NoChannel)) {
            written = false;  // the records from here on are not written
            break;
        }
        output.next = VantrelWriter::FormatDataLine(record, LineRoom(output));
    }
    // Also reached when Open fails, so that the lines formatted before the failure still get to
    // their outputs.
    CommitHeldRooms();
    return written;
}
