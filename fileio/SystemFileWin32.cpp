/*
 * Carries the systemfile calls out on Windows HANDLEs, with GetLastError codes as results, and
 * answers the error questions for those codes. Paths are tested for a NUL byte and then pass
 * through SystemPath, which gives the UTF-16 form the system takes. A Handle carries no state, so
 * what it stands for is asked anew where it matters: disk files have a length, while pipes,
 * consoles and serial ports each need their own way of waiting in ReadArrived. Whether two files
 * are the same is decided by volume serial number and file index.
 */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <climits>

#include "fileio/FileError.h"
#include "fileio/PathOps.h"
#include "fileio/SystemFile.h"
#include "fileio/WidePath.h"

namespace systemfile {

namespace {

HANDLE Native(Handle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

int LastError() {
    return static_cast<int>(::GetLastError());
}

// ReadFile and WriteFile count in 32 bits: a size of exactly 4 GiB, cast directly, would become 0.
// Capped at 1 GiB, a larger request is done in part, and got or put tells how much.
DWORD Clamped(std::size_t count) {
    return static_cast<DWORD>(std::min<std::size_t>(count, 1U << 30));
}

// GetConsoleMode fails for anything but a console, which separates it from other character
// devices.
bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

// A serial port answers a read with what has arrived, at the latest after waitMs.
void SetSerialTimeouts(HANDLE handle, int waitMs) {
    COMMTIMEOUTS timeouts{};
    // With interval and multiplier both at MAXDWORD, ReadFile returns at once with the bytes
    // already there, or else waits for the first one, up to the constant in milliseconds. This
    // holds only for a constant above 0, so a waitMs of 0 becomes 1.
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = static_cast<DWORD>(std::max(waitMs, 1));
    ::SetCommTimeouts(handle, &timeouts);
}

// GetCommState fails for a handle that is not a communications device; DCBlength has to be set
// before the call.
bool IsSerialPort(HANDLE handle) {
    DCB state{};
    state.DCBlength = sizeof state;
    return ::GetCommState(handle, &state) != 0;
}

// The end of a pipe is an error to ReadFile; to the caller it is the end of the bytes.
bool IsEndOfBytes(DWORD code) {
    return code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF || code == ERROR_NO_DATA;
}

}  // namespace

int OpenForReading(const std::string& path, Handle& handle, OpenedSource& opened) {
    if (HasNulByte(path)) {
        return ERROR_INVALID_NAME;
    }
    HANDLE file = INVALID_HANDLE_VALUE;
    if (path == "/dev/stdin") {
        // What a pipe or the console hands the program, named as on the other systems.
        const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
        if (input == nullptr || input == INVALID_HANDLE_VALUE) {
            return ERROR_INVALID_HANDLE;
        }
        // The duplicate belongs to the caller, so Close can end it without closing the process's
        // own standard input.
        if (!::DuplicateHandle(::GetCurrentProcess(), input, ::GetCurrentProcess(), &file, 0, FALSE,
                               DUPLICATE_SAME_ACCESS)) {
            return LastError();
        }
    } else {
        // Full sharing lets others write, rename or delete the file while it is read. A folder
        // fails here with "access denied", because FILE_FLAG_BACKUP_SEMANTICS is not given.
        file = ::CreateFileW(SystemPath(path).c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return LastError();
        }
    }
    const DWORD type = ::GetFileType(file);
    opened.stream = type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR;
    opened.length = 0;
    if (type == FILE_TYPE_DISK) {
        LARGE_INTEGER size{};
        // When the size cannot be had, the length stays 0 and opening still succeeds.
        if (::GetFileSizeEx(file, &size)) {
            opened.length = static_cast<std::uint64_t>(size.QuadPart);
        }
    }
    handle = reinterpret_cast<Handle>(file);
    return 0;
}

int Read(Handle handle, void* destination, std::size_t count, std::size_t& got) {
    DWORD read = 0;
    got = 0;
    if (!::ReadFile(Native(handle), destination, Clamped(count), &read, nullptr)) {
        const DWORD code = ::GetLastError();
        // The end of a pipe gives code 0 with got still 0, the same answer a disk file gives at
        // its end.
        return IsEndOfBytes(code) ? 0 : static_cast<int>(code);
    }
    got = read;
    return 0;
}

int Seek(Handle handle, std::uint64_t offset) {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(Native(handle), to, nullptr, FILE_BEGIN) ? 0 : LastError();
}

std::uint64_t Length(Handle handle) {
    LARGE_INTEGER size{};
    if (::GetFileType(Native(handle)) != FILE_TYPE_DISK ||
        !::GetFileSizeEx(Native(handle), &size)) {
        return 0;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

int ReadArrived(Handle handle, void* destination, std::size_t count, int waitMs, std::size_t& got,
                bool& nothingYet) {
    const HANDLE file = Native(handle);
    got = 0;
    nothingYet = false;
    // Character devices are dealt with first, because PeekNamedPipe below works on pipes only.
    if (::GetFileType(file) == FILE_TYPE_CHAR) {
        if (IsConsole(file)) {
            if (::WaitForSingleObject(file, static_cast<DWORD>(waitMs)) == WAIT_TIMEOUT) {
                nothingYet = true;
                return 0;
            }
        } else if (IsSerialPort(file)) {
            // Set before each read, as waitMs may differ from one call to the next.
            SetSerialTimeouts(file, waitMs);
            const int code = Read(handle, destination, count, got);
            // A serial port has no end: no byte in time is a pause.
            nothingYet = code == 0 && got == 0;
            return code;
        }
        // Reached by a console whose wait did not time out, and by character devices that are
        // neither console nor serial port, such as NUL.
        return Read(handle, destination, count, got);
    }
    // A pipe has no wait of its own for its bytes: it is looked at every few milliseconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    // The pipe is looked at before the clock, so bytes already there are read even with waitMs 0.
    // With waitMs 12 the looks come at 0, 5, 10 and 15 ms at the earliest: the last sleep is not
    // shortened.
    for (;;) {
        DWORD available = 0;
        if (!::PeekNamedPipe(file, nullptr, 0, nullptr, &available, nullptr)) {
            const DWORD code = ::GetLastError();
            if (IsEndOfBytes(code)) {
                // got is 0 and nothingYet is false, which together mean the end.
                return 0;
            }
            // A pipe that cannot be looked into (wine's for a program started from a Unix
            // shell): a read returns with the first bytes that come, only not at a stop.
            return Read(handle, destination, count, got);
        }
        if (available > 0) {
            // No more is asked for than has arrived, so the read has no cause to wait: with 100
            // bytes there and a count of 4096, it asks for 100.
            return Read(handle, destination, std::min<std::size_t>(count, available), got);
        }
        if (std::chrono::steady_clock::now() >= until) {
            nothingYet = true;
            return 0;
        }
        ::Sleep(5);
    }
}

bool BytesReady(Handle handle) {
    const HANDLE file = Native(handle);
    if (::GetFileType(file) == FILE_TYPE_PIPE) {
        DWORD available = 0;
        return ::PeekNamedPipe(file, nullptr, 0, nullptr, &available, nullptr) && available > 0;
    }
    if (IsConsole(file)) {
        return ::WaitForSingleObject(file, 0) == WAIT_OBJECT_0;
    }
    return false;
}

int CreateNew(const std::string& path, Handle& handle) {
    if (HasNulByte(path)) {
        return ERROR_INVALID_NAME;
    }
    const std::wstring wide = SystemPath(path);
    // CREATE_NEW makes the test and the creation one step. With FILE_SHARE_READ alone, others may
    // read the output while it is written, but not open it for writing or deletion.
    const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Taken before GetFileAttributesW below, which may replace the code.
        const int code = LastError();
        // A folder under the name answers "access denied"; the name is taken all the same.
        if (code == ERROR_ACCESS_DENIED &&
            ::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) {
            // This code makes IsNameTaken true for a folder as well.
            return ERROR_FILE_EXISTS;
        }
        return code;
    }
    handle = reinterpret_cast<Handle>(file);
    return 0;
}

int Write(Handle handle, const char* data, std::size_t size, std::size_t& put) {
    DWORD written = 0;
    put = 0;
    if (!::WriteFile(Native(handle), data, Clamped(size), &written, nullptr)) {
        return LastError();
    }
    // The size passed in has to be above 0, or a write of nothing would be reported as a full
    // disk. A put below size is a success, and the rest is left to the caller.
    if (written == 0) {
        return ERROR_DISK_FULL;
    }
    put = written;
    return 0;
}

int Close(Handle handle) {
    return ::CloseHandle(Native(handle)) ? 0 : LastError();
}

namespace {

// The volume and the number that tell a file apart from every other.
bool IdentityOf(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
    return ::GetFileInformationByHandle(file, &info) != 0;
}

// All three numbers have to agree, since a file index is unique only within its volume.
bool SameIdentity(const BY_HANDLE_FILE_INFORMATION& one, const BY_HANDLE_FILE_INFORMATION& other) {
    return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
           one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
}

// The identity of what stands under the path; false when nothing does.
bool IdentityOf(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    if (HasNulByte(path)) {
        return false;
    }
    // Access 0 asks for no data, so it does not clash with the sharing mode of a handle already
    // open, such as the one from CreateNew. FILE_FLAG_BACKUP_SEMANTICS lets folders be opened too.
    const HANDLE file = ::CreateFileW(SystemPath(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool known = IdentityOf(file, info);
    ::CloseHandle(file);
    return known;
}

}  // namespace

int MissingCode(Handle handle, const std::string& path) {
    BY_HANDLE_FILE_INFORMATION opened{};
    BY_HANDLE_FILE_INFORMATION named{};
    if (!IdentityOf(Native(handle), opened)) {
        return LastError();
    }
    // Whatever keeps the path from being opened or identified is answered as "not found", not with
    // its own code.
    if (opened.nNumberOfLinks == 0 || !IdentityOf(path, named) || !SameIdentity(opened, named)) {
        return ERROR_FILE_NOT_FOUND;
    }
    return 0;
}

bool Exists(const std::string& path) {
    // The attributes are those of a link itself, so a broken link exists too.
    return !HasNulByte(path) &&
           ::GetFileAttributesW(SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool SameFile(const std::string& first, const std::string& second) {
    BY_HANDLE_FILE_INFORMATION one{};
    BY_HANDLE_FILE_INFORMATION other{};
    // A path that cannot be opened makes the answer false, even when both texts are equal.
    return IdentityOf(first, one) && IdentityOf(second, other) && SameIdentity(one, other);
}

bool Remove(const std::string& path) {
    return !HasNulByte(path) && ::DeleteFileW(SystemPath(path).c_str()) != 0;
}

}  // namespace systemfile

bool IsNameTaken(const FileError& error) {
    return error.code == ERROR_FILE_EXISTS || error.code == ERROR_ALREADY_EXISTS;
}

std::optional<std::string> SystemErrorText(int code) {
    wchar_t* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
    // text, hence the cast; LocalFree gives it back. FORMAT_MESSAGE_IGNORE_INSERTS leaves
    // placeholders such as %1 alone, as no arguments are passed.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr) {
        return std::nullopt;
    }
    std::wstring_view message(text, length);
    while (!message.empty() &&
           (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
        message.remove_suffix(1);
    }
    // Converted before LocalFree, since message only points into text.
    std::string result = Utf8FromWide(message);
    ::LocalFree(text);
    return result;
}
