/*
 * Adapts a window's layout to the size its texts really have. FitControlTexts widens single
 * controls to their measured text, while GrowToHoldControls and ControlsRight find out how far the
 * controls reach. Both kinds of pass enumerate child windows through a callback, and an Extent
 * passed by address gathers the bounds. Widening has to come first, since the bounds are read from
 * the current window rectangles.
 */
#include "win/TextFit.h"

#include <algorithm>
#include <climits>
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
            // Push buttons, group boxes and other button types keep their size.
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
    // A fresh device context has the system font, so the control's own font is selected for
    // measuring.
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
    // A radio button with text 90 wide and a check mark of 13 needs 90 + 13 + 6 = 109; a static
    // text of 90 needs 91.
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

namespace {

struct Extent {
    HWND window;
    // Stays LONG_MAX when no control is counted, which GrowToHoldControls takes as a margin of 0.
    LONG left = LONG_MAX;
    LONG right = 0;
    LONG bottom = 0;
};

// Tests the control's own style bit, as IsWindowVisible would also fail for a hidden parent.
// Returning TRUE goes on to the next window.
BOOL CALLBACK AddExtent(HWND control, LPARAM lParam) {
    auto& extent = *reinterpret_cast<Extent*>(lParam);
    // The controls of a hidden page count too: the page is shown by its tab.
    if ((GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) == 0) {
        return TRUE;
    }
    // The window's controls and its pages' ones; not the parts of a control (a list view's
    // header is as wide as its columns).
    HWND parent = GetParent(control);
    if (parent != extent.window) {
        wchar_t className[16] = {};
        GetClassNameW(parent, className, 16);
        // #32770 is the window class of dialogs: a control one level down counts only if its
        // parent is such a page.
        if (GetParent(parent) != extent.window || lstrcmpW(className, L"#32770") != 0) {
            return TRUE;
        }
    }
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, extent.window, reinterpret_cast<POINT*>(&rect), 2);
    extent.left = std::min(extent.left, rect.left);
    extent.right = std::max(extent.right, rect.right);
    extent.bottom = std::max(extent.bottom, rect.bottom);
    return TRUE;
}

}  // namespace

void GrowToHoldControls(HWND window) {
    Extent extent{window};
    EnumChildWindows(window, AddExtent, reinterpret_cast<LPARAM>(&extent));
    RECT client;
    GetClientRect(window, &client);
    // The left margin stands for the right and the bottom ones.
    const LONG margin = extent.left == LONG_MAX ? 0 : extent.left;
    // Controls reaching to 320 with a left margin of 10, in a client area 300 wide, give 320 + 10
    // - 300 = 30.
    const LONG wider = extent.right + margin - client.right;
    const LONG taller = extent.bottom + margin - client.bottom;
    if (wider <= 0 && taller <= 0) {
        return;
    }
    RECT outer;
    GetWindowRect(window, &outer);
    // The frame keeps its thickness, so the client area's shortfall can be added to the outer
    // size. A negative value is cut to 0, so neither side shrinks.
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + std::max(wider, 0L),
                 outer.bottom - outer.top + std::max(taller, 0L),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Gives 0 when no control is counted.
long ControlsRight(HWND window) {
    Extent extent{window};
    EnumChildWindows(window, AddExtent, reinterpret_cast<LPARAM>(&extent));
    return extent.right;
}
