#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "fileio/FileError.h"

// Room for the reads behind the job's small ones. Small enough to stay in the core's own cache:
// the system copies a read into such a buffer several times faster than into a larger one.
inline constexpr std::size_t InputBufferSize = 64 * 1024;

// A source file read through a fixed buffer: the caller still sees every byte in the order and
// chunk sizes it asks for. A failed read is kept as ReadError(); nothing is thrown.
class InputFile {
  public:
    InputFile();
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens for reading; a folder is refused, since it has no bytes to convert.
    bool Open(const std::string& path, FileError& error);
    // Whether the source delivers its bytes as they come (a FIFO, a pipe, a terminal, a serial
    // device, a socket) rather than having them all at hand: such a source is read with
    // ReadArrived. Told at Open.
    bool IsStream() const { return stream_; }
    // The length when asked; 0 if it cannot be told.
    std::uint64_t Length() const;
    // The length when opened (0 for a stream): what a source cut while being read fell short of.
    std::uint64_t LengthAtOpen() const { return lengthAtOpen_; }
    // Up to count bytes; 0 at the end of the file, or when the read failed: ReadError() then
    // tells why (the bytes before the failure, if any, are returned first).
    std::size_t Read(std::uint8_t* destination, std::size_t count);
    const std::optional<FileError>& ReadError() const { return readError_; }
    // Goes on reading from offset bytes after the file's start; false (and ReadError()) if the
    // file cannot be positioned.
    bool Seek(std::uint64_t offset);
    // For a stream: waits up to waitMs for bytes, then returns what one read gives, up to count.
    // 0 at the end of the stream, when the read failed (ReadError()), or with nothingYet set
    // when no byte came in time or the wait was interrupted by a signal.
    std::size_t ReadArrived(std::uint8_t* destination, std::size_t count, int waitMs,
                            bool& nothingYet);
    // For a stream: whether a read now would return without waiting.
    bool BytesReady() const;
    void Close() noexcept;
    bool IsOpen() const { return handle_ != -1; }
    const std::string& Path() const { return path_; }

  private:
    std::intptr_t handle_ = -1;  // the system's (fileio/SystemFile.h)
    bool stream_ = false;
    std::uint64_t lengthAtOpen_ = 0;
    std::string path_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::optional<FileError> readError_;
};
