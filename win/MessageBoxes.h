#pragma once

#include <string_view>

#include <windows.h>

// A message box with the program's name as its caption; text in UTF-8.
int ShowMessage(HWND owner, std::string_view text, UINT flags);
