#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "devlog/SampleRecord.h"
#include "formats/OutputLine.h"
#include "formats/OutputSink.h"
#include "formats/RecordWriter.h"

// The Vantrel text format, all kinds in one output: a header declaring the first record's
// variables, then one comma-separated data line per record, every line ending in CR LF.
class VantrelWriter : public RecordWriter {
  public:
    std::string_view Extension() const override { return "dat"; }
    void StartFile() override { started_ = false; }
    bool WriteChunk(OutputSinks& sinks, std::span<const SampleRecord> records) override;

    // Writes the header before the file's first record, then one line per record. The format
    // never ends a file early.
    void WriteRecords(OutputSink& sink, std::span<const SampleRecord> records);

    static void WriteHeader(OutputSink& sink, RecordKind kind);

    // Writes time, then ",value" for each of the record's values, then CR LF, into room of
    // OutputLineBufferSize bytes at line; returns the line's end.
    static char* FormatDataLine(const SampleRecord& record, char* line);

  private:
    bool started_ = false;  // the header is written
};
