#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "convert/TokenizingReader.h"
#include "fileio/InputFile.h"
#include "python/LogTableReader.h"

// A log file read in steps of bounded memory: each step decodes until one of the selected tables
// holds batchRows rows (or the log ends), the rows of every table then handed over, so that a
// log of any size is read in the memory of a few batches. Reads ahead on threads of its own as
// a conversion does.
class LogBatches {
  public:
    LogBatches(RowSelection selection, std::size_t batchRows);
    LogBatches(const LogBatches&) = delete;
    LogBatches& operator=(const LogBatches&) = delete;

    // Opens the file and starts reading ahead; the failure to open it, if any.
    std::optional<FileError> Open(const std::string& path);
    // Decodes up to the next batch. Returns the failure to read, if any; Done() after the end.
    // When stop() says yes (asked where the source pauses and every so many bytes) it returns
    // at once, to be called again.
    std::optional<FileError> Step(const StopCheck& stop);
    bool Done() const { return done_; }
    // The batch's rows and the counts so far (the whole log's once Done()).
    LogTableReader& Reader() { return reader_; }
    // Ends the reading ahead and closes the file; also once Done.
    void Close() noexcept;

  private:
    LogTableReader reader_;
    std::size_t batchRows_;
    InputFile input_;
    std::unique_ptr<TokenizingReader> decoding_;
    std::optional<TokenizingReader::Session> session_;
    bool done_ = false;
};
