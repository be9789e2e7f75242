#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "convert/FileError.h"

// Room for the system calls behind the job's one-line writes.
inline constexpr std::size_t FileIoBufferSize = 256 * 1024;
// Room for the reads behind the job's small ones. Small enough to stay in the core's own cache:
// the system copies a read into such a buffer several times faster than into a larger one.
inline constexpr std::size_t InputBufferSize = 64 * 1024;

// A source file read through a fixed buffer: the caller still sees every byte in the order and
// chunk sizes it asks for. Read throws FileException.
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
    // Up to count bytes; 0 only at the end of the file.
    std::size_t Read(std::uint8_t* destination, std::size_t count);
    // Goes on reading from offset bytes after the file's start; throws FileException as Read.
    void Seek(std::uint64_t offset);
    void Close() noexcept;
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

  private:
    int fd_ = -1;
    std::string path_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

// An output file created exclusively, never over an existing one, and written through a fixed
// buffer. A failed write or close throws FileException; whatever reached the disk stays there.
class OutputFile {
  public:
    OutputFile();
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Fails with code EEXIST when anything already stands under that name.
    bool Create(const std::string& path, FileError& error);
    void Write(const void* data, std::size_t size);
    // Room for up to `size` bytes (at most FileIoBufferSize) at the end of the buffer, to be
    // filled in place and handed over by Commit as one write: a writer formats its line right
    // there instead of copying it in. Throws FileException as Write does.
    char* Reserve(std::size_t size) {
        if (size > FileIoBufferSize - used_) {
            FlushOrThrow();
        }
        return buffer_.get() + used_;
    }
    void Commit(std::size_t size) { used_ += size; }
    // Writes what is buffered and closes; throws if either fails (the file is closed anyway).
    void Close();
    // Closes after an error elsewhere: tries to keep what is buffered, reports nothing.
    void CloseQuietly() noexcept;
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

  private:
    bool Flush(int& errorCode) noexcept;
    void FlushOrThrow();

    int fd_ = -1;
    std::string path_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};
