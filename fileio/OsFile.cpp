/*
 * Reads and writes files with POSIX calls and turns errno values into FileErrors. Reading refills
 * buffer_ when begin_ meets end_. Writing gathers bytes at next_, up to end_, until Flush passes
 * them to the system. A write error is kept in error_ and moves next_ and end_ to scratch_, so
 * that callers can go on writing without effect while buffer_ holds the unwritten rest. Close
 * reports how it went; CloseQuietly tries that rest once more and reports nothing.
 */
#include "fileio/OsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

FileError MakeError(FileError::Operation operation, int code, const std::string& path) {
    return FileError{operation, code, path};
}

}  // namespace

InputFile::InputFile() : buffer_(new std::uint8_t[InputBufferSize]) {}

InputFile::~InputFile() {
    Close();
}

bool InputFile::Open(const std::string& path, FileError& error) {
    Close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = MakeError(FileError::Operation::Open, errno, path);
        return false;
    }
    struct stat info {};
    // open() for reading succeeds on a folder too, so the refusal has to happen here.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        // Taken before ::close, which may change errno. info starts zeroed, so after a failed
        // fstat S_ISDIR is false and errno is used.
        const int code = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        error = MakeError(FileError::Operation::Open, code, path);
        return false;
    }
    // Read front to back once: lets the system read further ahead.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    fd_ = fd;
    path_ = path;
    begin_ = end_ = 0;
    readError_.reset();
    return true;
}

std::uint64_t InputFile::Length() const {
    struct stat info {};
    // Only a regular file has a size to go by; a pipe or a device gives 0. The system is asked at
    // each call, so a file that grows shows its new length.
    if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        return 0;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

std::size_t InputFile::Read(std::uint8_t* destination, std::size_t count) {
    std::size_t copied = 0;
    while (copied < count) {
        if (begin_ == end_) {
            // A request for a whole buffer or more goes straight to its destination.
            const bool direct = count - copied >= InputBufferSize;
            // A direct read has at least InputBufferSize bytes of room left in the destination, so
            // the fixed read size below cannot overrun it.
            std::uint8_t* const target = direct ? destination + copied : buffer_.get();
            ssize_t got;
            // A signal that arrives before any byte gives EINTR, which is no failure of the file:
            // the read is repeated.
            do {
                got = ::read(fd_, target, InputBufferSize);
            } while (got < 0 && errno == EINTR);
            if (got < 0) {
                readError_ = MakeError(FileError::Operation::Read, errno, path_);
                break;
            }
            if (got == 0) {
                // A later call may find bytes appended meanwhile, as a plain read would.
                break;
            }
            if (direct) {
                copied += static_cast<std::size_t>(got);
                continue;
            }
            begin_ = 0;
            end_ = static_cast<std::size_t>(got);
        }
        const std::size_t take = std::min(count - copied, end_ - begin_);
        std::memcpy(destination + copied, buffer_.get() + begin_, take);
        begin_ += take;
        copied += take;
    }
    return copied;
}

void InputFile::Close() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    begin_ = end_ = 0;
}

OutputFile::OutputFile()
    : buffer_(new char[FileIoBufferSize]),
      next_(buffer_.get()),
      end_(buffer_.get() + FileIoBufferSize) {}

OutputFile::~OutputFile() {
    CloseQuietly();
}

bool OutputFile::Create(const std::string& path, FileError& error) {
    CloseQuietly();
    // O_EXCL makes an existing file an error (EEXIST) instead of overwriting it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = MakeError(FileError::Operation::Create, errno, path);
        return false;
    }
    // Reached only on success: a failed Create reports through error and leaves path_ and error_
    // as they were.
    fd_ = fd;
    path_ = path;
    error_.reset();
    kept_ = 0;
    next_ = buffer_.get();
    end_ = buffer_.get() + FileIoBufferSize;
    return true;
}

namespace {

// Writes all of [data, data + size); false with the error number when the system refuses.
bool WriteAll(int fd, const char* data, std::size_t size, std::size_t& done, int& code) {
    done = 0;
    while (done < size) {
        const ssize_t put = ::write(fd, data + done, size - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            // A write that takes nothing sets no errno and would loop here forever; it is reported
            // as a full disk.
            code = put < 0 ? errno : ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace

// Redirects further writing to scratch_, made at the first failure and reused later. buffer_ is
// left alone, since CloseQuietly still needs the kept_ bytes in it.
void OutputFile::Fail(FileError::Operation operation, int code) {
    error_ = MakeError(operation, code, path_);
    if (scratch_ == nullptr) {
        scratch_ = std::make_unique<char[]>(FileIoBufferSize);
    }
    next_ = scratch_.get();
    end_ = scratch_.get() + FileIoBufferSize;
}

bool OutputFile::Flush() noexcept {
    if (error_) {
        return false;
    }
    // Valid only without an error: after one, next_ points into scratch_ and the difference would
    // mean nothing.
    const std::size_t used = static_cast<std::size_t>(next_ - buffer_.get());
    std::size_t done = 0;
    int code = 0;
    if (WriteAll(fd_, buffer_.get(), used, done, code)) {
        next_ = buffer_.get();
        return true;
    }
    // Keep only what did not reach the file, so that nothing is written twice.
    kept_ = used - done;
    // If 300 of 1000 bytes were written, the 700 from offset 300 move to the front and kept_ is
    // 700. The ranges may overlap, hence memmove.
    std::memmove(buffer_.get(), buffer_.get() + done, kept_);
    Fail(FileError::Operation::Write, code);
    return false;
}

// Afterwards next_ has a whole buffer of room whether or not the flush worked, so a caller can
// store bytes without checking first.
void OutputFile::MakeRoom() {
    if (!Flush()) {
        next_ = scratch_.get();  // the bytes after a failure go nowhere
    }
}

void OutputFile::Write(const void* data, std::size_t size) {
    // Data that just fits does not flush, so the buffer may become completely full. After a
    // failure the room is that of scratch_, and small writes get as far as the next check.
    if (size > static_cast<std::size_t>(end_ - next_) && !Flush()) {
        return;
    }
    if (error_) {
        return;
    }
    // Such a size never fits the room, so the flush above has run and the earlier bytes come first
    // in the file. If this write fails, kept_ is still 0 and none of data is tried again.
    if (size > FileIoBufferSize) {
        // Larger than the buffer: written through, as a whole.
        std::size_t done = 0;
        int code = 0;
        if (!WriteAll(fd_, static_cast<const char*>(data), size, done, code)) {
            Fail(FileError::Operation::Write, code);
        }
        return;
    }
    std::memcpy(next_, data, size);
    next_ += size;
}

bool OutputFile::Close() {
    if (fd_ < 0) {
        // A repeated Close gives the same answer as the first.
        return !error_;
    }
    const bool flushed = Flush();
    const int closed = ::close(fd_);
    // Saved at once, before another call can change errno.
    const int closeCode = errno;
    fd_ = -1;
    next_ = buffer_.get();
    end_ = buffer_.get() + FileIoBufferSize;
    if (!flushed) {
        return false;
    }
    // On Linux the descriptor is gone even after EINTR, so that counts as closed; closing again
    // could hit a descriptor opened meanwhile by another thread.
    if (closed != 0 && closeCode != EINTR) {
        error_ = MakeError(FileError::Operation::Close, closeCode, path_);
        return false;
    }
    return true;
}

void OutputFile::CloseQuietly() noexcept {
    if (fd_ < 0) {
        return;
    }
    if (error_) {
        // One more try for what the failed write left.
        std::size_t done = 0;
        int code = 0;
        // The result is ignored, and error_ keeps the first failure. kept_ is 0 if a write larger
        // than the buffer failed, and then nothing is written.
        WriteAll(fd_, buffer_.get(), kept_, done, code);
    } else {
        Flush();
    }
    ::close(fd_);
    fd_ = -1;
    next_ = buffer_.get();
    end_ = buffer_.get() + FileIoBufferSize;
}
