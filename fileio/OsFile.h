#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "fileio/FileError.h"

// Room for the system calls behind the job's one-line writes.
inline constexpr std::size_t FileIoBufferSize = 256 * 1024;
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
    // The length when asked; 0 if it cannot be told.
    std::uint64_t Length() const;
    // Up to count bytes; 0 at the end of the file, or when the read failed: ReadError() then
    // tells why (the bytes before the failure, if any, are returned first).
    std::size_t Read(std::uint8_t* destination, std::size_t count);
    const std::optional<FileError>& ReadError() const { return readError_; }
    void Close() noexcept;
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

  private:
    int fd_ = -1;
    std::string path_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::optional<FileError> readError_;
};

// An output file created exclusively, never over an existing one, and written through a fixed
// buffer. The first failed write or close is kept (Error()) and nothing is written after it, so
// a writer checks once per batch of lines instead of once per line; whatever reached the disk
// stays there. Nothing is thrown.
class OutputFile {
  public:
    OutputFile();
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Fails with code EEXIST when anything already stands under that name.
    bool Create(const std::string& path, FileError& error);
    void Write(const void* data, std::size_t size);
    // Room for up to `size` bytes (at most FileIoBufferSize), to be filled in place and handed
    // over by Commit as one write: a writer formats its line right there instead of copying it
    // in. After a failure the room is scratch memory whose bytes go nowhere.
    char* Reserve(std::size_t size) {
        if (size > static_cast<std::size_t>(end_ - next_)) {
            MakeRoom();
        }
        return next_;
    }
    void Commit(std::size_t size) { next_ += size; }
    // Writes what is buffered and closes; false if either fails (the file is closed anyway).
    bool Close();
    // Closes after an error elsewhere: tries to keep what was buffered before any failure,
    // reports nothing.
    void CloseQuietly() noexcept;
    bool IsOpen() const { return fd_ >= 0; }
    bool Failed() const { return error_.has_value(); }
    const std::optional<FileError>& Error() const { return error_; }
    const std::string& Path() const { return path_; }

  private:
    // Writes the buffer out; false (and the error kept) when that fails.
    bool Flush() noexcept;
    // Flushes to make room, or after a failure points next_ at the scratch memory.
    void MakeRoom();
    void Fail(FileError::Operation operation, int code);

    int fd_ = -1;
    std::string path_;
    std::unique_ptr<char[]> buffer_;
    std::unique_ptr<char[]> scratch_;  // made at the first failure only
    char* next_ = nullptr;             // where the next byte goes
    char* end_ = nullptr;              // the end of the room next_ is in
    std::size_t kept_ = 0;  // after a failure: the buffered bytes that never reached the file
    std::optional<FileError> error_;
};
