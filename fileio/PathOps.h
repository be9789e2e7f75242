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
bool PathExists(const std::string& path);
