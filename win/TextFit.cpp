#include "win/TextFit.h"

#include <string>

namespace {

BOOL CALLBACK FitOne(HWND control, LPARAM) {
    wchar_t className[32] = {};
    GetClassNameW(control, className, 32);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    const LONG type = style & BS_TYPEMASK;
    bool box = false;
    if (lstrcmpiW(className, L"Button") == 0) {
        if (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON || type == BS_AUTOCHECKBOX ||
            type == BS_CHECKBOX) {
            box = true;
        } else {
            return TRUE;
        }
    } else if (lstrcmpiW(className, L"Static") != 0 || (style & SS_TYPEMASK) == SS_ICON) {
        return TRUE;
    }
    const int length = GetWindowTextLengthW(control);
    if (length == 0) {
        return TRUE;
    }
    std::wstring text(length + 1, L'\0');
    GetWindowTextW(control, text.data(), length + 1);
    text.resize(length);

    HDC dc = GetDC(control);
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT measured = {0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), length, &measured, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(control, dc);

    // The box and the gap before the text.
    const int need = measured.right + (box ? GetSystemMetrics(SM_CXMENUCHECK) + 6 : 1);
    RECT rect;
    GetWindowRect(control, &rect);
    if (rect.right - rect.left < need) {
        SetWindowPos(control, nullptr, 0, 0, need, rect.bottom - rect.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

}  // namespace

void FitControlTexts(HWND dialog) {
    EnumChildWindows(dialog, FitOne, 0);
}
