#pragma once

#include <cstdint>
#include <span>

#include "devlog/SampleRecord.h"
#include "formats/OutputLine.h"
#include "formats/OutputSink.h"

// The Vantrel text format: a header declaring the first record's variables, then one
// comma-separated data line per record, every line ending in CR LF.
namespace VantrelWriter {

// Writes the header before the file's first record, then one line per record. recordsWritten
// is the file's count before this chunk. The format never ends a file early.
void WriteRecords(OutputSink& sink, std::span<const SampleRecord> records,
                  std::uint64_t recordsWritten);

void WriteHeader(OutputSink& sink, RecordKind kind);

// Writes time, then ",value" for each of the record's values, then CR LF, into room of
// OutputLineBufferSize bytes at line; returns the line's end.
char* FormatDataLine(const SampleRecord& record, char* line);

}  // namespace VantrelWriter
