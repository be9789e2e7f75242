/*
 * Runs the child dialog that holds the CSV options. WM_INITDIALOG ties the object to its window,
 * and later messages reach it through that tie. A click on a split control or a
 * WM_CONVERSION_STATE message leads to UpdateControlStates, which asks CsvEnableRule what to
 * enable. SaveAndValidate copies the controls into m_nSplitRows and m_bSplitFile; GetCsvOptions
 * uses those two fields but reads the radio buttons afresh, so it has to follow a SaveAndValidate
 * that returned true.
 */
#include "win/CsvPage.h"

#include "dialog/CsvPageRules.h"
#include "dialog/EnableRule.h"
#include "res/resource.h"

#include "win/MessageBoxes.h"
#include "win/TextFit.h"
#include "win/WideText.h"
#include "win/WindowMessages.h"

// A dialog procedure hands back a WM_CTLCOLOR* brush as its own return value, not through
// DWLP_MSGRESULT, so callers can return this result unchanged. The brush stays the caller's
// property.
INT_PTR PageColour(UINT message, WPARAM wParam, HBRUSH background) {
    switch (message) {
        case WM_CTLCOLORSTATIC:
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            return reinterpret_cast<INT_PTR>(background);
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
            return reinterpret_cast<INT_PTR>(background);
        default:
            return 0;
    }
}

HWND CsvPage::Create(HWND parent) {
    // Proc handles WM_INITDIALOG before this call returns, so it has already set m_hWnd by then;
    // the assignment here also leaves null when creation fails.
    m_hWnd = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_CSV_PAGE), parent,
                                Proc, reinterpret_cast<LPARAM>(this));
    return m_hWnd;
}

INT_PTR CALLBACK CsvPage::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        auto* page = reinterpret_cast<CsvPage*>(lParam);
        page->m_hWnd = window;
        page->m_background = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
        SetDlgItemInt(window, IDC_SPLIT_ROWS, static_cast<UINT>(page->m_nSplitRows), TRUE);
        CheckDlgButton(window, IDC_SPLIT_FILE, page->m_bSplitFile ? BST_CHECKED : BST_UNCHECKED);
        FitControlTexts(window);
        return TRUE;
    }
    auto* page = reinterpret_cast<CsvPage*>(GetWindowLongPtrW(window, DWLP_USER));
    // Some messages, WM_SETFONT among them, come before WM_INITDIALOG, while DWLP_USER is still 0.
    if (page == nullptr) {
        return FALSE;
    }
    switch (message) {
        case WM_COMMAND:
            // The choices are matched as a range of ids, so a further radio button is noticed here
            // only if its id lies between these two.
            if (HIWORD(wParam) == BN_CLICKED &&
                (LOWORD(wParam) == IDC_SPLIT_FILE ||
                 (LOWORD(wParam) >= IDC_SPLIT_65536 && LOWORD(wParam) <= IDC_SPLIT_GIVEN))) {
                page->UpdateControlStates();
                return TRUE;
            }
            return FALSE;
        case WM_CONVERSION_STATE:
            page->UpdateControlStates();
            SetWindowLongPtrW(window, DWLP_MSGRESULT, 0);
            return TRUE;
        case WM_DESTROY:
            DeleteObject(page->m_background);
            // With the field null, a colour message that still comes gets 0 from PageColour, not a
            // deleted brush.
            page->m_background = nullptr;
            return FALSE;
        default:
            return PageColour(message, wParam, page->m_background);
    }
}

bool CsvPage::IsChecked(int id) const {
    return IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED;
}

void CsvPage::UpdateControlStates() {
    const CsvControlStates states =
        CsvEnableRule({m_isRunning(), IsChecked(IDC_SPLIT_FILE), IsChecked(IDC_SPLIT_GIVEN)});
    EnableWindow(GetDlgItem(m_hWnd, IDC_TIME_OF_DAY), states.timeStyle);
    EnableWindow(GetDlgItem(m_hWnd, IDC_MS_SINCE_MIDNIGHT), states.timeStyle);
    EnableWindow(GetDlgItem(m_hWnd, IDC_SPLIT_FILE), states.splitFile);
    for (int id : {IDC_SPLIT_65536, IDC_SPLIT_1048576, IDC_SPLIT_GIVEN}) {
        EnableWindow(GetDlgItem(m_hWnd, id), states.splitChoices);
    }
    EnableWindow(GetDlgItem(m_hWnd, IDC_SPLIT_ROWS), states.rowsEdit);
}

void CsvPage::FailOnRowsEdit(bool selectText) {
    HWND edit = GetDlgItem(m_hWnd, IDC_SPLIT_ROWS);
    SetFocus(edit);
    if (selectText) {
        SendMessageW(edit, EM_SETSEL, 0, -1);
    }
}

namespace {

// Falls back to GivenRows when neither fixed size is checked, so a page with no choice made counts
// as GivenRows too.
SplitChoice ChoiceOf(HWND page) {
    if (IsDlgButtonChecked(page, IDC_SPLIT_65536) == BST_CHECKED) {
        return SplitChoice::Rows65536;
    }
    if (IsDlgButtonChecked(page, IDC_SPLIT_1048576) == BST_CHECKED) {
        return SplitChoice::Rows1048576;
    }
    return SplitChoice::GivenRows;
}

}  // namespace

// The moment of storing depends on the outcome. A refusal with selectText leaves both stored
// values as they were; a refusal without it, or a No to the question, comes after they have been
// overwritten.
bool CsvPage::SaveAndValidate() {
    HWND edit = GetDlgItem(m_hWnd, IDC_SPLIT_ROWS);
    // One more character for the closing null, which the resize then drops: "1024" has length 4,
    // the buffer takes 5, and GetWindowTextW returns 4.
    std::wstring text(GetWindowTextLengthW(edit) + 1, L'\0');
    text.resize(GetWindowTextW(edit, text.data(), static_cast<int>(text.size())));
    const CsvPageCheck check = CheckCsvPage(Utf8(text), ChoiceOf(m_hWnd));
    HWND owner = GetParent(m_hWnd);
    if (check.outcome == CsvPageCheck::Outcome::Refused && check.selectText) {
        ShowMessage(owner, check.message, MB_OK | MB_ICONEXCLAMATION);
        FailOnRowsEdit(true);
        return false;
    }
    m_nSplitRows = check.rows;
    m_bSplitFile = IsChecked(IDC_SPLIT_FILE);
    if (check.outcome == CsvPageCheck::Outcome::Refused) {
        ShowMessage(owner, check.message, MB_OK | MB_ICONEXCLAMATION);
        FailOnRowsEdit(false);
        return false;
    }
    if (check.outcome == CsvPageCheck::Outcome::AskBeforeAccept &&
        ShowMessage(owner, check.message, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        FailOnRowsEdit(false);
        return false;
    }
    return true;
}

CsvOptions CsvPage::GetCsvOptions() const {
    return {RowLimitOf(m_bSplitFile, ChoiceOf(m_hWnd), m_nSplitRows),
            IsChecked(IDC_TIME_OF_DAY) ? CsvTimeStyle::TimeOfDay : CsvTimeStyle::MsSinceMidnight};
}
