#include "fileio/OutputFile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "fileio/SystemFile.h"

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
    if (const int code = systemfile::CreateNew(path, handle_)) {
        handle_ = systemfile::NoHandle;
        error = FileError{FileError::Operation::Create, code, path};
        return false;
    }
    path_ = path;
    error_.reset();
    kept_ = 0;
    next_ = buffer_.get();
    end_ = buffer_.get() + capacity_;
    return true;
}

namespace {

// Writes all of [data, data + size); false with the error code when the system refuses.
bool WriteAll(std::intptr_t handle, const char* data, std::size_t size, std::size_t& done,
              int& code) {
    done = 0;
    while (done < size) {
        std::size_t put = 0;
        code = systemfile::Write(handle, data + done, size - done, put);
        if (code != 0) {
            return false;
        }
        done += put;
    }
    return true;
}

}  // namespace

void OutputFile::Fail(FileError::Operation operation, int code) {
    error_ = FileError{operation, code, path_};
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
    if (WriteAll(handle_, buffer_.get(), used, done, code)) {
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
        if (!WriteAll(handle_, static_cast<const char*>(data), size, done, code)) {
            Fail(FileError::Operation::Write, code);
        }
        return;
    }
    std::memcpy(next_, data, size);
    next_ += size;
}

bool OutputFile::Close() {
    if (handle_ == systemfile::NoHandle) {
        return !error_;
    }
    const bool flushed = Flush();
    const int missing = flushed ? systemfile::MissingCode(handle_, path_) : 0;
    const int closeCode = systemfile::Close(handle_);
    handle_ = systemfile::NoHandle;
    next_ = buffer_.get();
    end_ = buffer_.get() + capacity_;
    if (!flushed) {
        return false;
    }
    if (missing != 0) {
        error_ = FileError{FileError::Operation::Close, missing, path_};
        return false;
    }
    if (closeCode != 0) {
        error_ = FileError{FileError::Operation::Close, closeCode, path_};
        return false;
    }
    return true;
}

void OutputFile::CloseQuietly() noexcept {
    if (handle_ == systemfile::NoHandle) {
        return;
    }
    if (error_) {
        // One more try for what the failed write left.
        std::size_t done = 0;
        int code = 0;
        WriteAll(handle_, buffer_.get(), kept_, done, code);
    } else {
        Flush();
    }
    systemfile::Close(handle_);
    handle_ = systemfile::NoHandle;
    next_ = buffer_.get();
    end_ = buffer_.get() + capacity_;
}
