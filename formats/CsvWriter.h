#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "devlog/SampleRecord.h"
#include "formats/CsvOptions.h"
#include "formats/OutputLine.h"
#include "formats/OutputSink.h"
#include "formats/RecordWriter.h"

// Writes the CSV form of a line: kind text, channel (Adin and Rdio only), time, values, CR LF,
// into room of OutputLineBufferSize bytes at line; returns the line's end.
char* FormatCsvLine(const SampleRecord& record, CsvTimeStyle timeStyle, char* line);

// Writes one source's records as CSV lines, all kinds in one output without a header, and
// with a row limit asks the sink for the next piece whenever the current one is full and
// another record is waiting.
class CsvWriter : public RecordWriter {
  public:
    explicit CsvWriter(CsvOptions options) : options_(options) {}

    std::string_view Extension() const override { return "csv"; }
    // A new source: its first piece is empty.
    void StartFile() override { rowsInPiece_ = 0; }
    bool WriteChunk(OutputSinks& sinks, std::span<const SampleRecord> records) override;

    // Writes every record of the chunk. False when the sink could not begin a further piece:
    // the records from there on are not written, and the source's conversion ends.
    bool WriteRecords(OutputSink& sink, std::span<const SampleRecord> records);

  private:
    CsvOptions options_;
    std::uint32_t rowsInPiece_ = 0;
};
