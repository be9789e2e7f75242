/*
 * Shows a message box, converting its UTF-8 text and caption to UTF-16.
 */
#include "win/MessageBoxes.h"

#include "res/Strings.h"

#include "win/WideText.h"

int ShowMessage(HWND owner, std::string_view text, UINT flags) {
    return MessageBoxW(owner, Wide(text).c_str(), Wide(ProductName).c_str(), flags);
}
