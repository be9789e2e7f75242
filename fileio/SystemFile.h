#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The system's file calls that InputFile, OutputFile and PathExists stand on, one source file per
// platform (SystemFilePosix.cpp, SystemFileWin32.cpp): nothing above them learns which system
// runs. Paths are UTF-8. Each call that can fail returns 0 or the system's error code.
namespace systemfile {

// A descriptor, or a Windows HANDLE.
using Handle = std::intptr_t;
inline constexpr Handle NoHandle = -1;

struct OpenedSource {
    bool stream = false;       // bytes come as they arrive (pipe, FIFO, terminal, serial port)
    std::uint64_t length = 0;  // of a regular file, else 0
};

// Every call here refuses a path with a NUL byte (HasNulByte) with the system's code for an
// invalid name, instead of reaching the file named by the part before it.

// Opens for reading, other programs may go on reading and writing it; a folder is refused.
int OpenForReading(const std::string& path, Handle& handle, OpenedSource& opened);
// Up to count bytes; got = 0 at the end.
int Read(Handle handle, void* destination, std::size_t count, std::size_t& got);
int Seek(Handle handle, std::uint64_t offset);
// The length of a regular file; 0 for anything else or on failure.
std::uint64_t Length(Handle handle);
// For a stream: waits up to waitMs for bytes, then reads what is there, up to count. got = 0 is
// the end unless nothingYet is set (no byte in time, or the wait was interrupted).
int ReadArrived(Handle handle, void* destination, std::size_t count, int waitMs, std::size_t& got,
                bool& nothingYet);
// For a stream: whether a read now returns without waiting.
bool BytesReady(Handle handle);

// Creates a new file; fails (IsNameTaken) when anything stands under the name, without a race.
int CreateNew(const std::string& path, Handle& handle);
// Writes some of the bytes, at least one unless it fails (a device that takes none is full).
int Write(Handle handle, const char* data, std::size_t size, std::size_t& put);

// 0 when the open file still stands under its path, else the code that tells why not: an output
// deleted, or its folder removed or moved, while it was written is lost.
int MissingCode(Handle handle, const std::string& path);

int Close(Handle handle);

// Whether anything stands under the path: a file, a folder, or a link, even a broken one.
bool Exists(const std::string& path);
// Whether both paths name one existing file.
bool SameFile(const std::string& first, const std::string& second);
bool Remove(const std::string& path);

}  // namespace systemfile
