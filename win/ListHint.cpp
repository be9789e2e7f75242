/*
 * Subclasses a list box so that WM_PAINT draws a centred grey text while the list holds no
 * entries. ShowHintWhenEmpty hands a heap copy of the text to the subclass, and HintProc reads it
 * at such a paint and frees it when the window goes.
 */
#include "win/ListHint.h"

#include <string>

#include "win/WideText.h"

#include <commctrl.h>

namespace {

LRESULT CALLBACK HintProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR data) {
    switch (message) {
        case WM_PAINT:
            if (SendMessageW(list, LB_GETCOUNT, 0, 0) == 0) {
                PAINTSTRUCT paint;
                // BeginPaint also validates the update region; without it Windows would keep
                // sending WM_PAINT. A list with entries skips this branch and paints itself.
                HDC dc = BeginPaint(list, &paint);
                RECT client;
                GetClientRect(list, &client);
                FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
                HGDIOBJ old =
                    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
                const auto* hint = reinterpret_cast<const std::wstring*>(data);
                DrawTextW(dc, hint->c_str(), static_cast<int>(hint->size()), &client,
                          DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
                SelectObject(dc, old);
                EndPaint(list, &paint);
                return 0;
            }
            break;
        case LB_ADDSTRING:
        case LB_DELETESTRING:
        case LB_RESETCONTENT: {
            // The hint comes and goes with the first and the last entry.
            const LRESULT result = DefSubclassProc(list, message, wParam, lParam);
            // Only after the default procedure has run does LB_GETCOUNT give the new count for the
            // next paint.
            InvalidateRect(list, nullptr, TRUE);
            return result;
        }
        case WM_NCDESTROY:
            // WM_NCDESTROY is the last message a window gets, so no paint can need the text after
            // this.
            delete reinterpret_cast<std::wstring*>(data);
            RemoveWindowSubclass(list, HintProc, 1);
            break;
        default:
            break;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

}  // namespace

void ShowHintWhenEmpty(HWND listBox, std::string_view hint) {
    // The string now belongs to the subclass. HintProc and the id 1 together name it, and the
    // removal must use the same pair.
    SetWindowSubclass(listBox, HintProc, 1,
                      reinterpret_cast<DWORD_PTR>(new std::wstring(Wide(hint))));
}
