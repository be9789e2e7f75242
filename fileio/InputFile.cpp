#include "fileio/InputFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "fileio/PathOps.h"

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
    if (HasNulByte(path)) {
        error = MakeError(FileError::Operation::Open, EINVAL, path);
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = MakeError(FileError::Operation::Open, errno, path);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        const int code = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        error = MakeError(FileError::Operation::Open, code, path);
        return false;
    }
    // Read front to back once: lets the system read further ahead.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // A block device has all its bytes at hand, like a regular file.
    stream_ = S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || S_ISSOCK(info.st_mode);
    lengthAtOpen_ = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
    fd_ = fd;
    path_ = path;
    begin_ = end_ = 0;
    readError_.reset();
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
        if (begin_ == end_) {
            // A request for a whole buffer or more goes straight to its destination.
            const bool direct = count - copied >= InputBufferSize;
            std::uint8_t* const target = direct ? destination + copied : buffer_.get();
            ssize_t got;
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

bool InputFile::Seek(std::uint64_t offset) {
    begin_ = end_ = 0;
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        readError_ = MakeError(FileError::Operation::Read, errno, path_);
        return false;
    }
    return true;
}

std::size_t InputFile::ReadArrived(std::uint8_t* destination, std::size_t count, int waitMs,
                                   bool& nothingYet) {
    nothingYet = false;
    pollfd ready{fd_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, waitMs);
    if (polled == 0 || (polled < 0 && errno == EINTR)) {
        nothingYet = true;
        return 0;
    }
    if (polled < 0) {
        readError_ = MakeError(FileError::Operation::Read, errno, path_);
        return 0;
    }
    const ssize_t got = ::read(fd_, destination, count);
    if (got < 0) {
        if (errno == EINTR || errno == EAGAIN) {
            nothingYet = true;
        } else {
            readError_ = MakeError(FileError::Operation::Read, errno, path_);
        }
        return 0;
    }
    return static_cast<std::size_t>(got);
}

bool InputFile::BytesReady() const {
    pollfd ready{fd_, POLLIN, 0};
    return ::poll(&ready, 1, 0) == 1;
}

void InputFile::Close() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    stream_ = false;
    begin_ = end_ = 0;
}
