/*
 * Carries the file calls out on POSIX descriptors and answers the two questions that depend on
 * errno values: whether a name is taken and what text a code has. Descriptors travel through the
 * callers as Handle, and Fd turns them back for each system call. Error codes are errno values,
 * picked up before another system call can overwrite them. The calls that open, create or remove
 * by path test for a NUL byte first, since the system would take c_str() as ending there.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fileio/FileError.h"
#include "fileio/PathOps.h"
#include "fileio/SystemFile.h"

namespace systemfile {

namespace {

int Fd(Handle handle) {
    return static_cast<int>(handle);
}

}  // namespace

int OpenForReading(const std::string& path, Handle& handle, OpenedSource& opened) {
    if (HasNulByte(path)) {
        return EINVAL;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        // open with O_RDONLY succeeds on a folder, so the refusal has to come from here, with a
        // code of its own because errno is not set. The code is taken before close, which may
        // overwrite errno.
        const int code = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        return code;
    }
    // Read front to back once: lets the system read further ahead.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // A block device has all its bytes at hand, like a regular file.
    opened.stream = S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || S_ISSOCK(info.st_mode);
    opened.length = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
    handle = fd;
    return 0;
}

int Read(Handle handle, void* destination, std::size_t count, std::size_t& got) {
    ssize_t read;
    // A signal can interrupt the read before any byte has come (EINTR); it is repeated, so callers
    // never see that code.
    do {
        read = ::read(Fd(handle), destination, count);
    } while (read < 0 && errno == EINTR);
    if (read < 0) {
        got = 0;
        return errno;
    }
    got = static_cast<std::size_t>(read);
    return 0;
}

int Seek(Handle handle, std::uint64_t offset) {
    return ::lseek(Fd(handle), static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
}

std::uint64_t Length(Handle handle) {
    struct stat info {};
    if (::fstat(Fd(handle), &info) != 0 || !S_ISREG(info.st_mode)) {
        return 0;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

int ReadArrived(Handle handle, void* destination, std::size_t count, int waitMs, std::size_t& got,
                bool& nothingYet) {
    got = 0;
    nothingYet = false;
    pollfd ready{Fd(handle), POLLIN, 0};
    const int polled = ::poll(&ready, 1, waitMs);
    // Unlike in Read, an interrupting signal is handed back as nothingYet, so the caller regains
    // control before waitMs is over.
    if (polled == 0 || (polled < 0 && errno == EINTR)) {
        nothingYet = true;
        return 0;
    }
    if (polled < 0) {
        return errno;
    }
    // poll also reports a hang-up or an error, not only bytes: the read then gives 0 for the end,
    // or the error code.
    const ssize_t read = ::read(Fd(handle), destination, count);
    if (read < 0) {
        if (errno == EINTR || errno == EAGAIN) {
            nothingYet = true;
            return 0;
        }
        return errno;
    }
    got = static_cast<std::size_t>(read);
    return 0;
}

bool BytesReady(Handle handle) {
    pollfd ready{Fd(handle), POLLIN, 0};
    // A pipe whose writer has closed counts as ready too, since a read returns at once with the
    // end.
    return ::poll(&ready, 1, 0) == 1;
}

int CreateNew(const std::string& path, Handle& handle) {
    if (HasNulByte(path)) {
        return EINVAL;
    }
    // O_CREAT with O_EXCL makes the test and the creation one step, and fails with EEXIST even on
    // a broken link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return errno;
    }
    handle = fd;
    return 0;
}

int Write(Handle handle, const char* data, std::size_t size, std::size_t& put) {
    put = 0;
    for (;;) {
        const ssize_t written = ::write(Fd(handle), data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return errno;
        }
        // The size passed in has to be above 0: writing nothing also gives 0 and would be reported
        // as a full device.
        if (written == 0) {
            return ENOSPC;
        }
        put = static_cast<std::size_t>(written);
        return 0;
    }
}

int Close(Handle handle) {
    // After EINTR the descriptor is gone all the same; the bytes were handed over before.
    return ::close(Fd(handle)) != 0 && errno != EINTR ? errno : 0;
}

int MissingCode(Handle handle, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    if (::fstat(Fd(handle), &opened) != 0) {
        return errno;
    }
    // The file has no name left, although the descriptor still works.
    if (opened.st_nlink == 0) {
        return ENOENT;
    }
    if (::stat(path.c_str(), &named) != 0) {
        return errno;
    }
    // Another file may have taken the name meanwhile; device and inode number together tell the
    // two apart.
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino ? 0 : ENOENT;
}

bool Exists(const std::string& path) {
    struct stat info {};
    // lstat looks at a link itself, where stat would fail on a broken one.
    return !HasNulByte(path) && ::lstat(path.c_str(), &info) == 0;
}

bool SameFile(const std::string& first, const std::string& second) {
    struct stat one {};
    struct stat other {};
    // stat follows links, so a link and its target count as one file.
    if (HasNulByte(first) || HasNulByte(second) || ::stat(first.c_str(), &one) != 0 ||
        ::stat(second.c_str(), &other) != 0) {
        return false;
    }
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool Remove(const std::string& path) {
    return !HasNulByte(path) && ::unlink(path.c_str()) == 0;
}

}  // namespace systemfile

bool IsNameTaken(const FileError& error) {
    return error.code == EEXIST;
}

std::optional<std::string> SystemErrorText(int code) {
    // strerror invents "Unknown error N" for codes it has no text for; the description table
    // tells the two apart.
    if (::strerrordesc_np(code) == nullptr) {
        return std::nullopt;
    }
    char buffer[256] = {};
    // This is the GNU strerror_r: it returns the text and may leave buffer unused, so only the
    // returned pointer counts.
    return std::string(::strerror_r(code, buffer, sizeof buffer));
}
