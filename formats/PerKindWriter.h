#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "devlog/SampleRecord.h"
#include "formats/CsvOptions.h"
#include "formats/KindTables.h"
#include "formats/OutputSink.h"
#include "formats/RecordWriter.h"

// Writes one source's records each into the output of its kind, asking the sinks for an output
// (by its index into KindTables) when the first record of the kind comes and writing its header
// first. The formats below bring the header, the line and which outputs a kind gets.
template <int Slots>
class PerKindWriter : public RecordWriter {
  public:
    // A new source: no output made yet.
    void StartFile() override { outputs_ = {}; }

  protected:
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

    virtual void WriteHeader(OutputSink& sink, const KindTable& table) = 0;
    // Asks for the output and writes its header; false when it could not be made.
    bool Open(OutputSinks& sinks, Output& output, int table, int channel) {
        output.sink = sinks.SinkFor(table, channel);
        if (output.sink == nullptr) {
            return false;
        }
        StartPiece(output, table);
        return true;
    }
    void StartPiece(Output& output, int table) {
        WriteHeader(*output.sink, KindTables[static_cast<std::size_t>(table)]);
        output.linesInPiece = 1;
    }

    std::array<Output, Slots> outputs_{};
};

// CSV, one output per kind: a header line naming the columns (time, channel where the kind has
// one, the values), split into pieces of at most rowLimit lines with the header repeated in each.
class PerKindCsvWriter final : public PerKindWriter<KindTableCount> {
  public:
    explicit PerKindCsvWriter(CsvOptions options) : options_(options) {}

    std::string_view Extension() const override { return "csv"; }
    bool WriteChunk(OutputSinks& sinks, std::span<const SampleRecord> records) override;

  private:
    void WriteHeader(OutputSink& sink, const KindTable& table) override;

    CsvOptions options_;
};

// The channels of a kind with a channel (Adin, Rdio): one byte's worth.
inline constexpr int ChannelsPerKind = 256;
inline constexpr int VantrelKindSlots = KindTableCount + 2 * ChannelsPerKind;

// Vantrel, one output per kind, with a header that declares the kind's variables. A Vantrel
// line has no channel column, so the kinds with a channel get an output per channel.
class PerKindVantrelWriter final : public PerKindWriter<VantrelKindSlots> {
  public:
    std::string_view Extension() const override { return "dat"; }
    bool WriteChunk(OutputSinks& sinks, std::span<const SampleRecord> records) override;

  private:
    void WriteHeader(OutputSink& sink, const KindTable& table) override;
    // An output's place in outputs_: the table's index, or after the tables one per channel of
    // the kinds with a channel.
    static int SlotOf(const SampleRecord& record, int table);
    char* LineRoom(Output& output);
    void CommitHeldRooms();

    // The outputs holding room in the chunk in hand.
    std::array<Output*, VantrelKindSlots> holding_{};
    std::size_t holdingCount_ = 0;
};

// The CSV header line of a kind table: its column names, comma-separated, CR LF.
std::string CsvHeaderLine(const KindTable& table, CsvTimeStyle timeStyle);

// Writes time (in the style), ",channel" where the table has one, ",value" for each value, then
// CR LF, into room of OutputLineBufferSize bytes at line; returns the line's end.
char* FormatKindCsvLine(const SampleRecord& record, const KindTable& table, CsvTimeStyle timeStyle,
                        char* line);
