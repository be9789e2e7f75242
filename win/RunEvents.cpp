/*
 * Takes the events of a conversion run on the worker's thread and shows them in the main window's
 * controls. Call sends each piece of window work to the window thread and waits, so the lambdas
 * can use the locals of the method that made them. FileStarted appends a results row and keeps its
 * index, which DestinationChosen and FileFinished use to fill the row, so it has to come first for
 * a file. m_row follows the same file on the worker's side.
 */
#include "win/RunEvents.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "dialog/ResultRow.h"
#include "res/resource.h"
#include "texts/FileErrorText.h"
#include "texts/ProgressLabels.h"

#include "win/MainWindow.h"
#include "win/MessageBoxes.h"
#include "win/WideText.h"
#include "win/WindowMessages.h"

namespace {

// The pause at the end of a run, after the window has gone back to idle.
constexpr auto EndOfRunPause = std::chrono::milliseconds(100);

void SetLabel(HWND progress, int id, const std::string& text) {
    SetDlgItemTextW(progress, id, Wide(text).c_str());
}

}  // namespace

// Only the address of action is sent: SendMessageW returns after the window has handled the
// message, so the function outlives its use.
void RunEvents::Call(const std::function<void()>& action) {
    if (!m_window.Flags().m_bClosing) {
        SendMessageW(m_window.Window(), WM_RUN_CALL, 0, reinterpret_cast<LPARAM>(&action));
    }
}

RunFlags& RunEvents::Flags() {
    return m_window.Flags();
}

// Also empty once the closing flag is set, because Call then leaves head untouched.
std::optional<std::string> RunEvents::NextSource() {
    std::optional<std::string> head;
    Call([&] { head = m_window.ConvertListHead(); });
    return head;
}

void RunEvents::RunStarted() {
    Call([this] {
        m_window.UpdateControlStates();
        m_window.PostConversionState();
        HWND progress = m_window.Progress();
        SetLabel(progress, IDC_SOURCE_LABEL, "");
        // The range is the list's length at the start; later events move the position but leave
        // the range alone.
        SendDlgItemMessageW(progress, IDC_TOTAL_PROGRESS, PBM_SETRANGE32, 0,
                            m_window.ConvertListCount());
        SendDlgItemMessageW(progress, IDC_TOTAL_PROGRESS, PBM_SETPOS, 0, 0);
        SendDlgItemMessageW(progress, IDC_FILE_PROGRESS, PBM_SETPOS, 0, 0);
        ShowWindow(progress, SW_SHOW);
    });
}

void RunEvents::FileStarted(int /*fileIndex*/, const std::string& source,
                            const std::string& destination) {
    m_row.FileStarted(source);
    Call([&] {
        SetLabel(m_window.Progress(), IDC_SOURCE_LABEL, SourceLabelText(source));
        // m_nRow is read and written only inside lambdas given to Call, thus on the window thread.
        m_nRow = m_window.AppendResultRow(StartedRowCells(source, destination), source);
        SetLabel(m_window.Progress(), IDC_DESTINATION_LABEL, DestinationLabelText(destination));
    });
}

void RunEvents::DestinationChosen(int /*fileIndex*/, const std::string& destination) {
    const RowUpdate update = m_row.DestinationChosen(destination);
    Call([&] {
        m_window.SetResultCells(m_nRow, update.cells, update.firstColumn, DestinationColumn + 1);
        SetLabel(m_window.Progress(), IDC_DESTINATION_LABEL, DestinationLabelText(destination));
    });
}

void RunEvents::OutputCreated(int /*fileIndex*/, const std::string& /*path*/) {
    m_row.OutputCreated();
}

void RunEvents::Progress(int /*fileIndex*/, int percent) {
    Call([&] {
        SendDlgItemMessageW(m_window.Progress(), IDC_FILE_PROGRESS, PBM_SETPOS, percent, 0);
    });
}

void RunEvents::FileFinished(int fileIndex, const FileResult& result) {
    if (result.error) {
        // The worker waits here until the user has answered the box.
        Call([&] {
            ShowMessage(m_window.Window(), FileErrorText(*result.error), MB_OK | MB_ICONERROR);
        });
    }
    const ResultRowCells cells = MakeResultRowCells(result);
    Call([&] {
        m_window.SetResultCells(m_nRow, cells, 0, ResultColumnCount);
        HWND bar = GetDlgItem(m_window.Progress(), IDC_TOTAL_PROGRESS);
        // Files dropped during the run take the position past the range: the bar stays full.
        const LRESULT top = SendMessageW(bar, PBM_GETRANGE, FALSE, 0);
        // With a range of 3, index 1 gives position 2, and index 3 gives min(4, 3) = 3.
        SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(std::min<LRESULT>(fileIndex + 1, top)),
                     0);
        // After an abort the source stays at the head of the convert list.
        if (!m_window.Flags().m_bAbort) {
            m_window.RemoveConvertListHead();
        }
    });
}

void RunEvents::RunFinished() {
    Call([this] {
        ShowWindow(m_window.Progress(), SW_HIDE);
        m_window.UpdateControlStates();
        m_window.PostConversionState();
    });
    // Sleeps outside Call, on the worker, so the window thread goes on handling messages.
    std::this_thread::sleep_for(EndOfRunPause);
}
