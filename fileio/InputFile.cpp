/*
 * Reads a source through the systemfile calls and turns their error numbers, 0 being success, into
 * a FileError with the path. Read serves small requests from buffer_, where begin_ and end_ bound
 * the bytes not yet handed out, and refills it when the two meet. Open, Seek and Close empty that
 * span, so that no byte of an earlier position is delivered.
 */
#include "fileio/InputFile.h"

#include <algorithm>
#include <cstring>

#include "fileio/SystemFile.h"

InputFile::InputFile() : buffer_(new std::uint8_t[InputBufferSize]) {}

InputFile::~InputFile() {
    Close();
}

bool InputFile::Open(const std::string& path, FileError& error) {
    Close();
    systemfile::OpenedSource opened;
    if (const int code = systemfile::OpenForReading(path, handle_, opened)) {
        // Whatever the call left in handle_, the object counts as closed after a failure.
        handle_ = systemfile::NoHandle;
        error = FileError{FileError::Operation::Open, code, path};
        return false;
    }
    stream_ = opened.stream;
    lengthAtOpen_ = opened.length;
    path_ = path;
    begin_ = end_ = 0;
    readError_.reset();
    return true;
}

std::uint64_t InputFile::Length() const {
    return handle_ == systemfile::NoHandle ? 0 : systemfile::Length(handle_);
}

std::size_t InputFile::Read(std::uint8_t* destination, std::size_t count) {
    std::size_t copied = 0;
    while (copied < count) {
        if (begin_ == end_) {
            // A request for a whole buffer or more goes straight to its destination.
            const bool direct = count - copied >= InputBufferSize;
            // With an empty buffer, 70000 bytes asked for and full reads, 65536 go straight to the
            // destination; the other 4464 come out of a refilled buffer_, and begin_ ends at 4464.
            std::uint8_t* const target = direct ? destination + copied : buffer_.get();
            std::size_t got = 0;
            if (const int code = systemfile::Read(handle_, target, InputBufferSize, got)) {
                readError_ = FileError{FileError::Operation::Read, code, path_};
                // The bytes copied so far are still returned, so a short count alone does not tell
                // a failure from the end of the file.
                break;
            }
            if (got == 0) {
                // A later call may find bytes appended meanwhile, as a plain read would.
                break;
            }
            if (direct) {
                copied += got;
                continue;
            }
            begin_ = 0;
            end_ = got;
        }
        const std::size_t take = std::min(count - copied, end_ - begin_);
        std::memcpy(destination + copied, buffer_.get() + begin_, take);
        begin_ += take;
        copied += take;
    }
    return copied;
}

bool InputFile::Seek(std::uint64_t offset) {
    // Bytes read ahead belong to the old position; they are dropped even if the seek then fails.
    begin_ = end_ = 0;
    if (const int code = systemfile::Seek(handle_, offset)) {
        readError_ = FileError{FileError::Operation::Read, code, path_};
        return false;
    }
    return true;
}

std::size_t InputFile::ReadArrived(std::uint8_t* destination, std::size_t count, int waitMs,
                                   bool& nothingYet) {
    // Goes round buffer_: bytes that an earlier Read left there are not returned here.
    std::size_t got = 0;
    if (const int code =
            systemfile::ReadArrived(handle_, destination, count, waitMs, got, nothingYet)) {
        readError_ = FileError{FileError::Operation::Read, code, path_};
        return 0;
    }
    return got;
}

bool InputFile::BytesReady() const {
    return systemfile::BytesReady(handle_);
}

void InputFile::Close() noexcept {
    if (handle_ != systemfile::NoHandle) {
        systemfile::Close(handle_);
        handle_ = systemfile::NoHandle;
    }
    // path_, lengthAtOpen_ and readError_ are kept, so they can still be asked for after closing.
    stream_ = false;
    begin_ = end_ = 0;
}
