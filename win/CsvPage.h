#pragma once

#include <functional>

#include "formats/CsvOptions.h"

#include <windows.h>

// The CSV options page, a child dialog over the tab control: its enable rule, its check at
// Start and the options it hands to a CSV run.
class CsvPage {
  public:
    // isRunning tells whether a conversion is under way, which disables every option.
    explicit CsvPage(std::function<bool()> isRunning) : m_isRunning(std::move(isRunning)) {}

    HWND Create(HWND parent);
    HWND Window() const { return m_hWnd; }

    void UpdateControlStates();
    // Reads and checks the controls into the stored values; false (the user told why) refuses.
    bool SaveAndValidate();
    // From the values stored by the last successful check, and the choices.
    CsvOptions GetCsvOptions() const;

  private:
    static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool IsChecked(int id) const;
    void FailOnRowsEdit(bool selectText);

    HWND m_hWnd = nullptr;
    HBRUSH m_background = nullptr;
    std::function<bool()> m_isRunning;
    int m_nSplitRows = 1024;
    bool m_bSplitFile = false;
};

// The colouring both pages share: the page and its controls on the window colour, texts without
// a background of their own. Returns the brush for a WM_CTLCOLOR* message, or 0 for others.
INT_PTR PageColour(UINT message, WPARAM wParam, HBRUSH background);
