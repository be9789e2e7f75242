#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "devlog/SampleRecord.h"
#include "formats/CsvOptions.h"
#include "formats/KindTables.h"
#include "formats/OutputSink.h"

// The outputs of a per-kind conversion, one per kind table, made by their owner when the first
// record of the kind comes. A Vantrel line has no channel column, so there the kinds with a
// channel get an output per channel.
class KindSinks {
  public:
    virtual ~KindSinks() = default;
    // The sink for table (an index into KindTables) and channel (NoChannel where the output
    // keeps the channel in a column); nullptr when it could not be made: the writer then stops.
    virtual OutputSink* SinkFor(int table, int channel) = 0;
};

inline constexpr int NoChannel = -1;

// Writes one source's records each into the output of its kind: CSV with a header line naming
// the columns (time, channel where the kind has one, the values), split into pieces of at most
// rowLimit lines with the header repeated in each; or Vantrel with a header that declares the
// kind's variables, one output per channel for the kinds with a channel.
class PerKindWriter {
  public:
    // csv: CSV with those options, else Vantrel.
    PerKindWriter(bool csv, CsvOptions options) : csv_(csv), options_(options) {}

    // A new source: no output made yet.
    void StartFile();

    // Writes every record of the chunk. False when an output or a further piece could not be
    // made: the records from there on are not written, and the source's conversion ends.
    bool WriteRecords(KindSinks& sinks, std::span<const SampleRecord> records);

  private:
    struct Output {
        OutputSink* sink = nullptr;
        std::uint32_t linesInPiece = 0;  // the header included
        // Vantrel: room of the file's buffer held while a chunk is written, so that a line
        // costs no visit to a file object of its own among hundreds. The lines go from begin
        // to next, and reach the file when the chunk ends; begin is null while no room is held.
        char* begin = nullptr;
        char* next = nullptr;
        char* end = nullptr;
    };
    // An output's place in outputs_: the table's index, or after the tables one per channel of
    // the kinds that Vantrel splits by channel.
    int SlotOf(const SampleRecord& record, int table) const;
    bool Open(KindSinks& sinks, Output& output, int table, int channel);
    void WriteHeader(Output& output, int table);
    bool WriteCsvRecords(KindSinks& sinks, std::span<const SampleRecord> records);
    bool WriteVantrelRecords(KindSinks& sinks, std::span<const SampleRecord> records);
    char* LineRoom(Output& output);
    void CommitHeldRooms();

    static constexpr int ChannelCount = 256;
    static constexpr int SlotCount = KindTableCount + 2 * ChannelCount;

    bool csv_;
    CsvOptions options_;
    std::array<Output, SlotCount> outputs_{};
    // The outputs holding room in the chunk in hand.
    std::array<Output*, SlotCount> holding_{};
    std::size_t holdingCount_ = 0;
};

// The CSV header line of a kind table: its column names, comma-separated, CR LF.
std::string CsvHeaderLine(const KindTable& table, CsvTimeStyle timeStyle);

// Writes time (in the style), ",channel" where the table has one, ",value" for each value, then
// CR LF, into room of OutputLineBufferSize bytes at line; returns the line's end.
char* FormatKindCsvLine(const SampleRecord& record, const KindTable& table, CsvTimeStyle timeStyle,
                        char* line);
