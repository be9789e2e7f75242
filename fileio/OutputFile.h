#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "fileio/FileError.h"

// Room for the system calls behind the job's one-line writes. A file's buffer starts small and
// doubles at each flush up to this size, so that a conversion with hundreds of small outputs
// (one per kind and channel) does not hold a full buffer for each, while a busy output still
// writes in large pieces.
inline constexpr std::size_t FileIoBufferSize = 256 * 1024;
inline constexpr std::size_t FirstFileIoBufferSize = 16 * 1024;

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

    // Fails (IsNameTaken) when anything already stands under that name.
    bool Create(const std::string& path, FileError& error);
    void Write(const void* data, std::size_t size);
    // Room for up to `size` bytes (at most FileIoBufferSize; more than FirstFileIoBufferSize
    // only while memory lasts for the buffer to grow), to be filled in place and handed
    // over by Commit as one write: a writer formats its line right there instead of copying it
    // in. After a failure the room is scratch memory whose bytes go nowhere.
    char* Reserve(std::size_t size) {
        if (size > static_cast<std::size_t>(end_ - next_)) {
            MakeRoom(size);
        }
        return next_;
    }
    // All the room there is now, at least `size` bytes: for a writer that formats many lines
    // before it commits them.
    std::span<char> ReserveRoom(std::size_t size) {
        char* const room = Reserve(size);
        return {room, static_cast<std::size_t>(end_ - room)};
    }
    void Commit(std::size_t size) { next_ += size; }
    // Writes what is buffered, so that a reader of the file sees it; false (and the error kept)
    // when that fails.
    bool Flush() noexcept;
    // Writes what is buffered and closes; false if either fails (the file is closed anyway), or
    // when the file no longer stands under its path (ENOENT, or ERROR_FILE_NOT_FOUND on Windows:
    // deleted or moved meanwhile).
    bool Close();
    // Closes after an error elsewhere: tries to keep what was buffered before any failure,
    // reports nothing.
    void CloseQuietly() noexcept;
    bool IsOpen() const { return handle_ != -1; }
    bool Failed() const { return error_.has_value(); }
    const std::optional<FileError>& Error() const { return error_; }
    const std::string& Path() const { return path_; }

  private:
    // Flushes to make room for size bytes (growing the buffer on the way to its full size), or
    // after a failure points next_ at the scratch memory.
    void MakeRoom(std::size_t size);
    void Fail(FileError::Operation operation, int code);

    std::intptr_t handle_ = -1;  // the system's (fileio/SystemFile.h)
    std::string path_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;         // of buffer_
    std::unique_ptr<char[]> scratch_;  // made at the first failure only
    char* next_ = nullptr;             // where the next byte goes
    char* end_ = nullptr;              // the end of the room next_ is in
    std::size_t kept_ = 0;  // after a failure: the buffered bytes that never reached the file
    std::optional<FileError> error_;
};
