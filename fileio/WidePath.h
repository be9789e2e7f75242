#pragma once

#include <string>
#include <string_view>

// UTF-8 inside the program, UTF-16 at the Windows system (fileio/'s Windows files only).

// A lone surrogate, which a Windows name may hold, becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);
std::wstring WideFromUtf8(std::string_view utf8);

// The path as the system takes it: UTF-16, both separators accepted, and past the old limit of
// 260 characters made absolute with the "\\?\" prefix that lifts the limit.
std::wstring SystemPath(const std::string& path);
