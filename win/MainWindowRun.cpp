// A conversion run seen from the main dialog: Start, abort, the end of the window during a run,
// and the results rows that the run's events come to (through RunEvents).
#include <system_error>

#include "convert/ConversionJob.h"
#include "dialog/ResultRow.h"
#include "res/Strings.h"
#include "res/resource.h"

#include "win/MainWindow.h"
#include "win/MessageBoxes.h"
#include "win/RunEvents.h"
#include "win/WideText.h"
#include "win/WindowMessages.h"

#include <shellapi.h>
#include <windowsx.h>

namespace {

constexpr int VantrelTab = 0;
constexpr UINT OpenFolderCommand = 1;

}  // namespace

void MainWindow::OnStart() {
    if (IsRunning()) {
        return;
    }
    const int tab = TabCtrl_GetCurSel(Item(IDC_FORMAT_TAB));
    if (tab != VantrelTab && !m_csvPage.SaveAndValidate()) {
        return;
    }
    if (IsChecked(IDC_OUTPUT_TO_FOLDER) && !PrepareOutputFolder()) {
        return;
    }
    ConversionRequest request;
    request.format = tab == VantrelTab ? OutputFormat::Vantrel : OutputFormat::Csv;
    if (request.format == OutputFormat::Csv) {
        request.csv = m_csvPage.GetCsvOptions();
    }
    if (IsChecked(IDC_OUTPUT_TO_FOLDER)) {
        HWND edit = Item(IDC_OUTPUT_FOLDER);
        std::wstring folder(GetWindowTextLengthW(edit) + 1, L'\0');
        folder.resize(GetWindowTextW(edit, folder.data(), static_cast<int>(folder.size())));
        request.outputFolder = Utf8(folder);
    }

    // Busy from here, not only once the job has set its flag, so that neither a second Start
    // nor Add, Remove, Exit or an option can act while the worker is getting ready.
    m_bWorkerActive = true;
    m_bWorkerDone = false;
    UpdateControlStates();
    m_csvPage.UpdateControlStates();
    try {
        m_worker = std::make_unique<std::thread>([this, request] {
            SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
            RunEvents events(*this);
            ConversionJob(request, events).Run();
            m_bWorkerDone = true;
            PostMessageW(m_hWnd, WM_WORKER_ENDED, 0, 0);
        });
    } catch (const std::system_error&) {
        m_bWorkerActive = false;
        UpdateControlStates();
        m_csvPage.UpdateControlStates();
        ShowMessage(m_hWnd, ThreadStartFailedMessage, MB_OK | MB_ICONERROR);
    }
}

void MainWindow::OnAbort() {
    if (m_flags.m_bConverting) {
        m_flags.m_bAbort = true;
    }
}

void MainWindow::OnWorkerEnded() {
    if (m_worker) {
        m_worker->join();
        m_worker.reset();
    }
    m_bWorkerActive = false;
    UpdateControlStates();
    m_csvPage.UpdateControlStates();
}

bool MainWindow::OnClose() {
    return !m_flags.m_bConverting ||
           ShowMessage(m_hWnd, CloseWhileRunningQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// After the window has gone: the closing flag keeps the worker from sending more, and the chunk
// in hand ends it. A call it sent before it saw the flag is still taken here (sent messages are
// handled while waiting), so the worker never waits for a thread that waits for it.
void MainWindow::EndRunOnDestroy() {
    if (!m_worker) {
        return;
    }
    m_flags.m_bAbort = true;
    m_flags.m_bClosing = true;
    while (!m_bWorkerDone) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_SENDMESSAGE);
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    m_worker->join();
    m_worker.reset();
}

int MainWindow::AppendResultRow(const ResultRowCells& cells, const std::string& source) {
    HWND list = Item(IDC_RESULT_LIST);
    std::wstring status = Wide(cells[StatusColumn]);
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = ListView_GetItemCount(list);
    item.pszText = status.data();
    const int row = ListView_InsertItem(list, &item);
    m_rowSources.resize(static_cast<std::size_t>(row) + 1);
    m_rowSources[static_cast<std::size_t>(row)] = source;
    SetResultCells(row, cells, SourceNameColumn, DestinationColumn + 1);
    // The progress window may cover the list's lower part: the row in hand is kept in view.
    ListView_EnsureVisible(list, row, FALSE);
    return row;
}

void MainWindow::SetResultCells(int row, const ResultRowCells& cells, int first, int end) {
    HWND list = Item(IDC_RESULT_LIST);
    for (int column = first; column < end; ++column) {
        std::wstring text = Wide(cells[column]);
        ListView_SetItemText(list, row, column, text.data());
    }
}

void MainWindow::OnResultTip(NMLVGETINFOTIPW* tip) {
    HWND list = Item(IDC_RESULT_LIST);
    if (tip->iItem < 0 || static_cast<std::size_t>(tip->iItem) >= m_rowSources.size()) {
        return;
    }
    wchar_t destination[MAX_PATH * 2] = {};
    ListView_GetItemText(list, tip->iItem, DestinationColumn, destination, MAX_PATH * 2);
    const std::wstring text =
        Wide(PathTooltip(m_rowSources[static_cast<std::size_t>(tip->iItem)], Utf8(destination)));
    lstrcpynW(tip->pszText, text.c_str(), tip->cchTextMax);
}

void MainWindow::OnResultListMenu(LPARAM lParam) {
    HWND list = Item(IDC_RESULT_LIST);
    const int row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    if (row < 0) {
        return;
    }
    wchar_t destination[MAX_PATH * 2] = {};
    ListView_GetItemText(list, row, DestinationColumn, destination, MAX_PATH * 2);
    std::wstring folder = destination;
    const auto slash = folder.find_last_of(L"\\/");
    if (slash == std::wstring::npos || GetFileAttributesW(destination) == INVALID_FILE_ATTRIBUTES) {
        return;
    }
    folder.resize(slash + 1);
    POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (at.x == -1 && at.y == -1) {
        GetCursorPos(&at);
    }
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, OpenFolderCommand, Wide(OpenFolderMenuText).c_str());
    const UINT chosen =
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
    DestroyMenu(menu);
    if (chosen == OpenFolderCommand) {
        ShellExecuteW(m_hWnd, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
}
