// The main dialog's set-up, its enable rule, the tabs and the window menu.
#include "win/MainWindow.h"

#include <algorithm>

#include "dialog/EnableRule.h"
#include "res/Strings.h"
#include "res/resource.h"
#include "texts/ResultRowText.h"

#include "win/ListHint.h"
#include "win/MessageBoxes.h"
#include "win/TextFit.h"
#include "win/WideText.h"
#include "win/WindowMessages.h"

namespace {

// These are both the insert positions of the tabs and the values TabCtrl_GetCurSel returns for
// them, so the tabs have to be inserted in this order.
constexpr int VantrelTab = 0;
constexpr int CsvTab = 1;

INT_PTR CALLBACK AboutProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        FitControlTexts(window);
        GrowToHoldControls(window);
        return TRUE;
    }
    // Escape and the title bar's close box reach a dialog as IDCANCEL, so they end it as the
    // button does.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(window, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// DWLP_USER holds the page's brush itself here, not an object. Until WM_INITDIALOG has stored it
// the value is 0, which PageColour passes on as "not handled".
INT_PTR CALLBACK VantrelPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        FitControlTexts(window);
        return TRUE;
    }
    return PageColour(message, wParam,
                      reinterpret_cast<HBRUSH>(GetWindowLongPtrW(window, DWLP_USER)));
}

}  // namespace

// CsvPage merely stores the callback while it is constructed. It must not call it there: m_flags
// and m_bWorkerActive are declared after m_csvPage and so are not yet initialised.
MainWindow::MainWindow() : m_csvPage([this] { return IsRunning(); }) {
    m_hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
}

// DialogBoxParamW returns only after EndDialog, with IDOK from Exit or IDCANCEL from the window
// menu's close. A worker may still be going then and uses this object, so it is ended before the
// return.
int MainWindow::Run() {
    const INT_PTR result =
        DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_TAVIKCONVERTER_DIALOG),
                        nullptr, Proc, reinterpret_cast<LPARAM>(this));
    EndRunOnDestroy();
    return static_cast<int>(result);
}

INT_PTR CALLBACK MainWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        auto* self = reinterpret_cast<MainWindow*>(lParam);
        // OnInitDialog finds its controls through m_hWnd, so the handle has to be stored first.
        self->m_hWnd = window;
        self->OnInitDialog();
        return TRUE;
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, DWLP_USER));
    return self != nullptr ? self->OnMessage(message, wParam, lParam) : FALSE;
}

INT_PTR MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_ADD:
                    OnAdd();
                    return TRUE;
                case IDC_REMOVE:
                    OnRemove();
                    return TRUE;
                case IDC_CONVERT_LIST:
                    // Other notifications of the list box end here too, without effect.
                    if (HIWORD(wParam) == LBN_SELCHANGE) {
                        OnConvertListSelChange();
                    }
                    return TRUE;
                case IDC_OUTPUT_TO_SOURCE:
                case IDC_OUTPUT_TO_FOLDER:
                    UpdateOutputControlStates();
                    return TRUE;
                case IDC_BROWSE:
                    OnBrowse();
                    return TRUE;
                case IDC_START:
                    OnStart();
                    return TRUE;
                case IDC_ABORT:
                    OnAbort();
                    return TRUE;
                case IDOK:
                    // Exit asks nothing, unlike the window menu's close; its guard is the enabled
                    // state that UpdateControlStates gives the button.
                    EndDialog(m_hWnd, IDOK);
                    return TRUE;
                case IDCANCEL:
                    // Escape: the window stays; only the window menu's close ends it.
                    return TRUE;
                default:
                    return FALSE;
            }
        case WM_SYSCOMMAND:
            // Windows uses the low four bits of a WM_SYSCOMMAND wParam itself, so they are masked
            // off: 0xF063 still compares equal to SC_CLOSE, 0xF060. IDM_ABOUTBOX must therefore
            // have those four bits clear.
            if ((wParam & 0xFFF0) == IDM_ABOUTBOX) {
                DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUTBOX), m_hWnd,
                                AboutProc, 0);
                return TRUE;
            }
            if ((wParam & 0xFFF0) == SC_CLOSE) {
                // TRUE is returned even when OnClose says no; otherwise the default handling would
                // go on to close the window.
                if (OnClose()) {
                    EndDialog(m_hWnd, IDCANCEL);
                }
                return TRUE;
            }
            return FALSE;
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HDROP>(wParam));
            return TRUE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->idFrom == IDC_FORMAT_TAB && header->code == TCN_SELCHANGE) {
                ShowSelectedPage();
                SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, 0);
                return TRUE;
            }
            if (header->idFrom == IDC_RESULT_LIST && header->code == LVN_GETINFOTIPW) {
                OnResultTip(reinterpret_cast<NMLVGETINFOTIPW*>(lParam));
                return TRUE;
            }
            return FALSE;
        }
        case WM_CONTEXTMENU:
            if (reinterpret_cast<HWND>(wParam) == Item(IDC_RESULT_LIST)) {
                OnResultListMenu(lParam);
                return TRUE;
            }
            return FALSE;
        case WM_VKEYTOITEM:
            // Delete in the conversion list removes the selection, as Remove does when it may.
            if (LOWORD(wParam) == VK_DELETE &&
                reinterpret_cast<HWND>(lParam) == Item(IDC_CONVERT_LIST)) {
                // The button's state stands in for the enable rule, so the key cannot remove
                // entries at a time when the button could not.
                if (IsWindowEnabled(Item(IDC_REMOVE))) {
                    OnRemove();
                }
                return -2;  // handled; this message's result is the return value itself
            }
            return FALSE;
        // lParam points to a function object that the sender owns, run here on the window thread.
        // It has to stay alive until this returns, which a sent message ensures and a posted one
        // would not.
        case WM_RUN_CALL:
            (*reinterpret_cast<const std::function<void()>*>(lParam))();
            return TRUE;
        case WM_WORKER_ENDED:
            OnWorkerEnded();
            return TRUE;
        case WM_DESTROY:
            // Tells a job under way that its window is going. EndRunOnDestroy sets the same flags
            // again, which also covers a worker whose job has not yet set m_bConverting.
            if (m_flags.m_bConverting) {
                m_flags.m_bAbort = true;
                m_flags.m_bClosing = true;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

// The order matters: texts are fitted first, CreatePages may then widen the tab control, and only
// after that is the dialog grown around its controls. The default choices come before the enable
// rules that read them.
void MainWindow::OnInitDialog() {
    HMENU systemMenu = GetSystemMenu(m_hWnd, FALSE);
    if (systemMenu != nullptr && !AboutMenuText.empty()) {
        AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, Wide(AboutMenuText).c_str());
    }
    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    FitControlTexts(m_hWnd);

    CreatePages();
    GrowToHoldControls(m_hWnd);
    InsertResultColumns();

    m_progress = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_PROGRESS),
                                    m_hWnd, ProgressProc, reinterpret_cast<LPARAM>(this));
    FitControlTexts(m_progress);
    GrowToHoldControls(m_progress);

    // CheckDlgButton sends no BN_CLICKED, so these defaults do not update the enabled states by
    // themselves; the two calls below do.
    CheckDlgButton(m_hWnd, IDC_OUTPUT_TO_SOURCE, BST_CHECKED);
    CheckDlgButton(m_csvPage.Window(), IDC_SPLIT_65536, BST_CHECKED);
    CheckDlgButton(m_csvPage.Window(), IDC_TIME_OF_DAY, BST_CHECKED);
    UpdateControlStates();
    m_csvPage.UpdateControlStates();
    ShowHintWhenEmpty(Item(IDC_CONVERT_LIST), ConvertListDropHint);
    DragAcceptFiles(m_hWnd, TRUE);
}

// Buttons report to their own parent, so Abort in the progress window arrives here and not in
// OnMessage, and is passed on to the same OnAbort.
INT_PTR CALLBACK MainWindow::ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        return TRUE;
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, DWLP_USER));
    if (self != nullptr && message == WM_COMMAND && LOWORD(wParam) == IDC_ABORT) {
        self->OnAbort();
        return TRUE;
    }
    // Neither Enter nor Escape ends the window: it goes with its run.
    return message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL);
}

void MainWindow::CreatePages() {
    // Made before the page, which receives the brush as its creation parameter.
    m_pageBackground = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    HWND csv = m_csvPage.Create(m_hWnd);
    m_vantrelPage =
        CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_VANTREL_PAGE), m_hWnd,
                           VantrelPageProc, reinterpret_cast<LPARAM>(m_pageBackground));
    // Without both pages the tab control is left without tabs, and the rest of the set-up carries
    // on.
    if (csv == nullptr || m_vantrelPage == nullptr) {
        return;
    }
    HWND tab = Item(IDC_FORMAT_TAB);
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    std::wstring vantrel = Wide(VantrelTabText);
    std::wstring csvText = Wide(CsvTabText);
    item.pszText = vantrel.data();
    // The returned index must equal the constant, or ShowSelectedPage would match a tab with the
    // wrong page.
    if (TabCtrl_InsertItem(tab, VantrelTab, &item) != VantrelTab) {
        return;
    }
    item.pszText = csvText.data();
    if (TabCtrl_InsertItem(tab, CsvTab, &item) != CsvTab) {
        return;
    }
    // Both pages over the tab control's display area (below its tabs), each drawn above it.
    RECT area;
    GetWindowRect(tab, &area);
    // The pages are children of the dialog, not of the tab control, so they are placed in the
    // dialog's client coordinates. The rectangle is mapped from the screen as two points.
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    TabCtrl_AdjustRect(tab, FALSE, &area);
    // A page laid out in dialog units of its font may need more room than the tab's area in
    // another font, and no text may be cut.
    LONG right = area.right;
    for (HWND page : {m_vantrelPage, csv}) {
        RECT own;
        GetClientRect(page, &own);
        // Wider than the area only as far as its controls (grown to their texts) reach.
        const LONG width = std::max(ControlsRight(page) + 4, area.right - area.left);
        SetWindowPos(page, HWND_TOP, area.left, area.top, width,
                     std::max(own.bottom, area.bottom - area.top), SWP_NOACTIVATE);
        // With an area from 10 to 310 and controls reaching 330, the width is max(334, 300) = 334
        // and right becomes 344. The tab control is then widened by 34.
        right = std::max(right, area.left + width);
    }
    // The tab's frame around the wider page.
    if (right > area.right) {
        RECT frame;
        GetWindowRect(tab, &frame);
        SetWindowPos(tab, nullptr, 0, 0, frame.right - frame.left + (right - area.right),
                     frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Inserting tabs sends no TCN_SELCHANGE, so the first page has to be brought up explicitly.
    ShowSelectedPage();
}

// If no tab is selected the index is -1, and both pages are hidden.
void MainWindow::ShowSelectedPage() {
    const int selected = TabCtrl_GetCurSel(Item(IDC_FORMAT_TAB));
    ShowWindow(m_vantrelPage, selected == VantrelTab ? SW_SHOW : SW_HIDE);
    ShowWindow(m_csvPage.Window(), selected == CsvTab ? SW_SHOW : SW_HIDE);
}

void MainWindow::InsertResultColumns() {
    HWND list = Item(IDC_RESULT_LIST);
    // With this style the list sends LVN_GETINFOTIP, which OnMessage hands to OnResultTip.
    ListView_SetExtendedListViewStyle(list, LVS_EX_INFOTIP);
    // The widths are pixels at 96 dots per inch.
    HDC dc = GetDC(m_hWnd);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(m_hWnd, dc);
    for (int column = 0; column < ResultColumnCount; ++column) {
        std::wstring header = Wide(ResultColumnHeaders[column]);
        LVCOLUMNW item = {};
        item.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        item.fmt = column == StatusColumn ? LVCFMT_CENTER : LVCFMT_LEFT;
        item.pszText = header.data();
        item.iSubItem = column;
        // A header wider than its column in this font gets room for its text.
        const int text = ListView_GetStringWidth(list, header.c_str()) + 16;
        // A width of 100 at 144 dots per inch becomes 150. If the header text measures 150, it
        // needs 166 with its margin, and 166 is taken.
        item.cx = std::max(MulDiv(ResultColumnWidths[column], dpi, 96), text);
        ListView_InsertColumn(list, column, &item);
    }
}

// Two flags, because neither covers the whole run: m_bWorkerActive is set in OnStart before the
// thread exists and cleared after the join, while m_bConverting follows the job.
bool MainWindow::IsRunning() const {
    return m_flags.m_bConverting || m_bWorkerActive;
}

bool MainWindow::IsChecked(int id) const {
    return IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED;
}

// Works out everything afresh from the controls and the run flags, so it can be called after any
// change to the list, its selection or the run. The count of selected rows is compared with > 0 so
// that LB_ERR, which is negative, counts as no selection.
void MainWindow::UpdateControlStates() {
    UpdateOutputControlStates();
    const MainControlStates states =
        MainEnableRule({IsRunning(), ConvertListCount(),
                        SendMessageW(Item(IDC_CONVERT_LIST), LB_GETSELCOUNT, 0, 0) > 0,
                        IsChecked(IDC_OUTPUT_TO_FOLDER)});
    EnableWindow(Item(IDC_ADD), states.add);
    EnableWindow(Item(IDC_REMOVE), states.remove);
    EnableWindow(Item(IDC_START), states.start);
    EnableWindow(Item(IDOK), states.exit);
}

// Passes 0 and false for the list's count and selection, since only outputMode and outputFolder
// are used from the result. That holds as long as MainEnableRule makes those two independent of
// the list.
void MainWindow::UpdateOutputControlStates() {
    const MainControlStates states =
        MainEnableRule({IsRunning(), 0, false, IsChecked(IDC_OUTPUT_TO_FOLDER)});
    EnableWindow(Item(IDC_OUTPUT_TO_SOURCE), states.outputMode);
    EnableWindow(Item(IDC_OUTPUT_TO_FOLDER), states.outputMode);
    EnableWindow(Item(IDC_OUTPUT_FOLDER), states.outputFolder);
    EnableWindow(Item(IDC_BROWSE), states.outputFolder);
}

// Posted, not sent, so the caller goes on at once and the page updates when the window thread next
// takes its messages.
void MainWindow::PostConversionState() {
    PostMessageW(m_csvPage.Window(), WM_CONVERSION_STATE, 0, 0);
}
