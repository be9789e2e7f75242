#pragma once

#include <string>
#include <string_view>

// The few path operations the conversion needs, on native paths: the native separator is written,
// and on Windows '/' is read as one too.
#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
inline constexpr std::string_view PathSeparators = "\\/";
#else
inline constexpr char PathSeparator = '/';
inline constexpr std::string_view PathSeparators = "/";
#endif

// The path with one separator at its end unless it already ends in one; "" stays "".
std::string WithTrailingSeparator(std::string_view path);
// The path without its last component: "/logs/a.log" gives "/logs", "/a.log" gives "/",
// "a.log" gives "".
std::string RemoveFileSpec(std::string_view path);
// The part after the last separator (a separator at the very end is passed over first).
std::string_view FindFileName(std::string_view path);
// The name without its last extension: the last dot and what follows it.
std::string_view RemoveExtension(std::string_view name);
// True when anything stands under the path: a file, a folder, or a link, even a broken one.
// False for a path with a NUL byte, under which nothing can stand.
bool PathExists(const std::string& path);
// True when both paths name one existing file (through links or different spellings too).
bool SameFile(const std::string& first, const std::string& second);
// Removes the file; false when that fails.
bool RemoveFile(const std::string& path);
// Whether the path holds a NUL byte: the system would take the part before it for the whole
// path, so every operation here refuses such a path (EINVAL, or ERROR_INVALID_NAME on Windows)
// instead of reaching another file.
bool HasNulByte(std::string_view path);
