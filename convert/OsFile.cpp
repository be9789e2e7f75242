/*
 * Buffered reading and writing straight on POSIX descriptors. A reader hands out bytes from its
 * buffer and refills it when empty, while a writer collects bytes and passes them on when the next
 * ones don't fit or the file is closed. Open and Create report failure through their return value
 * and an error argument; later failures are thrown as FileException. A descriptor of -1 means
 * closed, and both destructors rely on it.
 */
#include "convert/OsFile.h"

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
    // The object can be reused for another file. After a failed open it stays closed, and path_
    // still names the earlier file.
    Close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = MakeError(FileError::Operation::Open, errno, path);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        // Taken before the close, which may change errno. If fstat failed, info is still all zero,
        // so the directory test is false and errno is used.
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
    return true;
}

std::uint64_t InputFile::Length() const {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        return 0;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

std::size_t InputFile::Read(std::uint8_t* destination, std::size_t count) {
    std::size_t copied = 0;
    while (copied < count) {
        // With an empty buffer and count 100000, a full first read puts 65536 bytes straight into
        // the destination. The remaining 34464 are fewer than a buffer, so the next read fills
        // buffer_, and what is left over there serves the next call.
        if (begin_ == end_) {
            // A request for a whole buffer or more goes straight to its destination.
            const bool direct = count - copied >= InputBufferSize;
            std::uint8_t* const target = direct ? destination + copied : buffer_.get();
            ssize_t got;
            do {
                got = ::read(fd_, target, InputBufferSize);
            } while (got < 0 && errno == EINTR);
            if (got < 0) {
                throw FileException(MakeError(FileError::Operation::Read, errno, path_));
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

void InputFile::Seek(std::uint64_t offset) {
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        throw FileException(MakeError(FileError::Operation::Read, errno, path_));
    }
    // The buffered bytes belong to the old position; kept, they would be handed out before those
    // at offset.
    begin_ = end_ = 0;
}

void InputFile::Close() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    begin_ = end_ = 0;
}

OutputFile::OutputFile() : buffer_(new char[FileIoBufferSize]) {}

OutputFile::~OutputFile() {
    CloseQuietly();
}

bool OutputFile::Create(const std::string& path, FileError& error) {
    CloseQuietly();
    // O_EXCL makes the check and the creation one step, so a name taken since it was looked up
    // gives EEXIST.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = MakeError(FileError::Operation::Create, errno, path);
        return false;
    }
    fd_ = fd;
    path_ = path;
    used_ = 0;
    return true;
}

// Repeats after short writes until the buffer is empty or a write fails. If 60 of 100 bytes went
// out before a failure, the other 40 move to the front and used_ becomes 40.
bool OutputFile::Flush(int& errorCode) noexcept {
    std::size_t done = 0;
    bool ok = true;
    while (done < used_) {
        const ssize_t put = ::write(fd_, buffer_.get() + done, used_ - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            // A write that returns 0 sets no errno, so it is reported as a full disk.
            errorCode = put < 0 ? errno : ENOSPC;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(put);
    }
    // Keep only what did not reach the file, so nothing is written twice.
    if (done > 0 && done < used_) {
        std::memmove(buffer_.get(), buffer_.get() + done, used_ - done);
    }
    used_ -= done;
    return ok;
}

void OutputFile::FlushOrThrow() {
    int code = 0;
    if (!Flush(code)) {
        throw FileException(MakeError(FileError::Operation::Write, code, path_));
    }
}

void OutputFile::Write(const void* data, std::size_t size) {
    // With 262000 bytes buffered there is room for 144, so a write of 200 flushes first. Data
    // larger than the whole buffer always takes this branch too, which keeps it behind the earlier
    // bytes.
    if (size > FileIoBufferSize - used_) {
        FlushOrThrow();
    }
    if (size > FileIoBufferSize) {
        // Larger than the buffer: write it through, as a whole.
        const char* bytes = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t put = ::write(fd_, bytes, size);
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put <= 0) {
                throw FileException(
                    MakeError(FileError::Operation::Write, put < 0 ? errno : ENOSPC, path_));
            }
            bytes += put;
            size -= static_cast<std::size_t>(put);
        }
        return;
    }
    std::memcpy(buffer_.get() + used_, data, size);
    used_ += size;
}

void OutputFile::Close() {
    if (fd_ < 0) {
        return;
    }
    int code = 0;
    const bool flushed = Flush(code);
    used_ = 0;
    const int closed = ::close(fd_);
    // Saved at once, before later calls can change it.
    const int closeCode = errno;
    // Cleared before either throw, so the destructor doesn't close the descriptor a second time. A
    // failed flush is reported ahead of a failed close.
    fd_ = -1;
    if (!flushed) {
        throw FileException(MakeError(FileError::Operation::Write, code, path_));
    }
    // On Linux the descriptor is already released when close reports EINTR.
    if (closed != 0 && closeCode != EINTR) {
        throw FileException(MakeError(FileError::Operation::Close, closeCode, path_));
    }
}

// Runs from the destructor and from Create, so the flush result is dropped instead of thrown.
void OutputFile::CloseQuietly() noexcept {
    if (fd_ < 0) {
        return;
    }
    int code = 0;
    Flush(code);
    used_ = 0;
    ::close(fd_);
    fd_ = -1;
}
