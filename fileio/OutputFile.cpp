#include "fileio/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "fileio/PathOps.h"

namespace {

FileError MakeError(FileError::Operation operation, int code, const std::string& path) {
    return FileError{operation, code, path};
}

}  // namespace

OutputFile::OutputFile()
    : buffer_(new char[FirstFileIoBufferSize]),
      capacity_(FirstFileIoBufferSize),
      next_(buffer_.get()),
      end_(buffer_.get() + capacity_) {}

OutputFile::~OutputFile() {
    CloseQuietly();
}

bool OutputFile::Create(const std::string& path, FileError& error) {
    CloseQuietly();
    if (HasNulByte(path)) {
        error = MakeError(FileError::Operation::Create, EINVAL, path);
        return false;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = MakeError(FileError::Operation::Create, errno, path);
        return false;
    }
    fd_ = fd;
    path_ = path;
    error_.reset();
    kept_ = 0;
    next_ = buffer_.get();
    end_ = buffer_.get() + capacity_;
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
            code = put < 0 ? errno : ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace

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
    const std::size_t used = static_cast<std::size_t>(next_ - buffer_.get());
    std::size_t done = 0;
    int code = 0;
    if (WriteAll(fd_, buffer_.get(), used, done, code)) {
        next_ = buffer_.get();
        return true;
    }
    // Keep only what did not reach the file, so that nothing is written twice.
    kept_ = used - done;
    std::memmove(buffer_.get(), buffer_.get() + done, kept_);
    Fail(FileError::Operation::Write, code);
    return false;
}

void OutputFile::MakeRoom(std::size_t size) {
    if (!Flush()) {
        next_ = scratch_.get();  // the bytes after a failure go nowhere
        return;
    }
    // The buffer is empty now: a file that fills it is worth a larger one. Without the memory
    // for it the file goes on with the buffer it has (a larger write then goes straight through).
    if (capacity_ < FileIoBufferSize) {
        const std::size_t grown = std::min(FileIoBufferSize, std::max(2 * capacity_, size));
        if (char* const larger = new (std::nothrow) char[grown]) {
            buffer_.reset(larger);
            capacity_ = grown;
            next_ = buffer_.get();
        }
    }
    end_ = buffer_.get() + capacity_;
}

void OutputFile::Write(const void* data, std::size_t size) {
    if (error_) {
        return;
    }
    if (size > static_cast<std::size_t>(end_ - next_)) {
        MakeRoom(size);
        if (error_) {
            return;
        }
    }
    if (size > static_cast<std::size_t>(end_ - next_)) {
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

namespace {

// 0 when the open file still stands under its path, else the error number that tells why not:
// an output deleted, or its folder removed or moved, while it was written is lost, however well
// its writes went.
int MissingCode(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) != 0) {
        return errno;
    }
    if (opened.st_nlink == 0) {
        return ENOENT;
    }
    if (::stat(path.c_str(), &named) != 0) {
        return errno;
    }
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino ? 0 : ENOENT;
}

}  // namespace

bool OutputFile::Close() {
    if (fd_ < 0) {
        return !error_;
    }
    const bool flushed = Flush();
    const int missing = flushed ? MissingCode(fd_, path_) : 0;
    const int closed = ::close(fd_);
    const int closeCode = errno;
    fd_ = -1;
    next_ = buffer_.get();
    end_ = buffer_.get() + capacity_;
    if (!flushed) {
        return false;
    }
    if (missing != 0) {
        error_ = MakeError(FileError::Operation::Close, missing, path_);
        return false;
    }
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
        WriteAll(fd_, buffer_.get(), kept_, done, code);
    } else {
        Flush();
    }
    ::close(fd_);
    fd_ = -1;
    next_ = buffer_.get();
    end_ = buffer_.get() + capacity_;
}
