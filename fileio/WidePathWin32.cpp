/*
 * Converts between the program's UTF-8 and the system's UTF-16, and builds on that the path form
 * the Windows calls take. Both conversions ask for the size first, then fill a string of exactly
 * that size.
 */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>

#include "fileio/WidePath.h"

std::string Utf8FromWide(std::wstring_view wide) {
    // The system call treats a length of 0 as an error, so empty text is answered here.
    if (wide.empty()) {
        return {};
    }
    const int length = static_cast<int>(wide.size());
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::wstring WideFromUtf8(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int length = static_cast<int>(utf8.size());
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), size);
    return wide;
}

std::wstring SystemPath(const std::string& path) {
    std::wstring wide = WideFromUtf8(path);
    // Below the limit less the room a folder's own name needs, the system takes the path as is.
    constexpr std::size_t Limit = MAX_PATH - 12;
    // MAX_PATH is 260, so paths of 248 units or more get the prefix, unless they bring it along.
    if (wide.size() < Limit || wide.starts_with(LR"(\\?\)")) {
        return wide;
    }
    // The prefix turns off the system's own clean-up of the path: done here first.
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return wide;
    }
    // The first call's size counts the closing NUL, the second call's result does not: resize
    // drops it.
    std::wstring full(size, L'\0');
    const DWORD written = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    full.resize(written);
    if (full.starts_with(LR"(\\)")) {
        return LR"(\\?\UNC\)" + full.substr(2);  // \\server\share\...
    }
    return LR"(\\?\)" + full;
}
