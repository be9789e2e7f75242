#pragma once

// The system's error codes that tests expect from fileio/, per platform.
#ifdef _WIN32
#include <winerror.h>
inline constexpr int NotFoundCode = ERROR_FILE_NOT_FOUND;
// Windows refuses to open a folder as a file.
inline constexpr int FolderAsFileCode = ERROR_ACCESS_DENIED;
// Words of the system's text for NotFoundCode.
inline constexpr const char* NotFoundWords = "not found";
#else
#include <cerrno>
inline constexpr int NotFoundCode = ENOENT;
inline constexpr int FolderAsFileCode = EISDIR;
inline constexpr const char* NotFoundWords = "No such file";
#endif
