#pragma once

#include <string>
#include <string_view>

#include "fileio/WidePath.h"

// UTF-8 inside the program, UTF-16 at the window system: the same conversion as file names get.
inline std::wstring Wide(std::string_view utf8) { return WideFromUtf8(utf8); }
inline std::string Utf8(std::wstring_view wide) { return Utf8FromWide(wide); }
