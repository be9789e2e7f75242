#pragma once

#include <string>
#include <string_view>

// UTF-8 inside the program, UTF-16 at the window system.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
