#pragma once

#include <string_view>

#include <windows.h>

// Shows a faint hint (UTF-8) in the middle of an empty list box.
void ShowHintWhenEmpty(HWND listBox, std::string_view hint);
