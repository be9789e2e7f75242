#pragma once

#include <cstdint>
#include <span>

#include "convert/FileError.h"
#include "convert/JobWindows.h"
#include "convert/OutputLine.h"
#include "convert/OutputTarget.h"
#include "csv/CsvOptions.h"
#include "devlog/SampleRecord.h"

// Writes the CSV form of a line: kind text, channel (Adin and Rdio only), time, values, CR LF,
// into room of OutputLineBufferSize bytes at line; returns the line's end.
char* FormatCsvLine(const SampleRecord& record, CsvTimeStyle timeStyle, char* line);

// Writes one source's records as CSV lines and, with a row limit, continues in a new numbered
// piece whenever the current one is full and another record is waiting.
class CsvWriter {
  public:
    CsvWriter(JobWindows& windows, CsvOptions options) : windows_(windows), options_(options) {}

    // The first piece has just been created in target.
    void StartFile(OutputTarget& target);

    // Writes every record of the chunk. False when a further piece could not be created
    // (PieceOpenError tells why); the source's conversion then ends. A failed write or close
    // throws FileException.
    bool WriteRecords(std::span<const SampleRecord> records);

    const FileError& PieceOpenError() const { return pieceOpenError_; }

  private:
    bool StartNextPiece();

    JobWindows& windows_;
    CsvOptions options_;
    OutputTarget* target_ = nullptr;
    std::uint32_t rowsInPiece_ = 0;
    FileError pieceOpenError_;
};
