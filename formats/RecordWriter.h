#pragma once

#include <span>
#include <string_view>

#include "devlog/SampleRecord.h"
#include "formats/OutputSink.h"

// The table argument of SinkFor for the one output that takes the records of every kind.
inline constexpr int AllKinds = -1;
// The channel argument of SinkFor where the output keeps the channel in a column, or has none.
inline constexpr int NoChannel = -1;

// Where a writer's outputs come from. Their owner names and makes each one when the writer first
// asks for it, and knows of every failure; the writer only writes.
class OutputSinks {
  public:
    virtual ~OutputSinks() = default;
    // The sink for table (an index into KindTables, or AllKinds) and channel; nullptr when it
    // could not be made: the writer then stops.
    virtual OutputSink* SinkFor(int table, int channel) = 0;
};

// Hands the one sink it was given to a writer that asks for all kinds at once.
class OneSink : public OutputSinks {
  public:
    explicit OneSink(OutputSink& sink) : sink_(sink) {}
    OutputSink* SinkFor(int, int) override { return &sink_; }

  private:
    OutputSink& sink_;
};

// One output format and layout: what the outputs are called (their extension), what each
// begins with, and which records go where. A source is written as StartFile, WriteChunk for
// each chunk of its records, FinishFile.
class RecordWriter {
  public:
    virtual ~RecordWriter() = default;

    // The outputs' file name extension, without its dot.
    virtual std::string_view Extension() const = 0;
    // A new source: no record written yet.
    virtual void StartFile() = 0;
    // Writes every record of the chunk. False when an output or a further piece could not be
    // made: the records from there on are not written, and the source's conversion ends.
    virtual bool WriteChunk(OutputSinks& sinks, std::span<const SampleRecord> records) = 0;
    // The source is done. Neither format ends a file with anything of its own.
    virtual void FinishFile() {}
};
