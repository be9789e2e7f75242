#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "fileio/OutputFile.h"

// Where a record writer puts its bytes: the buffer of an output file, filled in place, and a
// way on to the next piece of a split output. The writers know nothing of names, pieces' paths
// or failures: the owner of the sink does (a failed write is kept by the file, see OutputFile).
// Reserve and Commit are inline, so a line costs no call.
class OutputSink {
  public:
    explicit OutputSink(OutputFile& file) : file_(file) {}
    virtual ~OutputSink() = default;
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;

    char* Reserve(std::size_t size) { return file_.Reserve(size); }
    std::span<char> ReserveRoom(std::size_t size) { return file_.ReserveRoom(size); }
    void Commit(std::size_t size) { file_.Commit(size); }
    void Write(std::string_view bytes) { file_.Write(bytes.data(), bytes.size()); }

    // Ends the current piece and begins the next, empty, in the same file object. False when
    // that could not be done: the writer then stops, and the owner knows why. A sink without
    // pieces never has a next one.
    virtual bool NextPiece() { return false; }

    OutputFile& File() { return file_; }

  private:
    OutputFile& file_;
};
