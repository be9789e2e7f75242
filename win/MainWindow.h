#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "convert/RunFlags.h"
#include "dialog/ListAdditions.h"
#include "dialog/ResultRow.h"
#include "win/CsvPage.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

// The main dialog: the conversion list with Add and Remove, the format tabs with their pages,
// the output folder settings, Start and Exit, the results list, and the hidden progress window.
// A run's job works on a worker thread and reaches the windows only through messages that the
// window thread carries out (RunEvents).
class MainWindow {
  public:
    MainWindow();
    // Runs the dialog; returns once it is closed and a run still going has ended.
    int Run();

    // The window operations of a run, on the window thread (RunEvents sends them).
    RunFlags& Flags() { return m_flags; }
    HWND Window() const { return m_hWnd; }
    std::optional<std::string> ConvertListHead() const;
    int ConvertListCount() const;
    void RemoveConvertListHead();
    void UpdateControlStates();
    void PostConversionState();
    int AppendResultRow(const ResultRowCells& cells, const std::string& source);
    // Columns first to end (not included) of a row.
    void SetResultCells(int row, const ResultRowCells& cells, int first, int end);
    HWND Progress() const { return m_progress; }

  private:
    static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog();
    void CreatePages();
    void InsertResultColumns();
    void ShowSelectedPage();
    bool IsRunning() const;
    bool IsChecked(int id) const;
    HWND Item(int id) const { return GetDlgItem(m_hWnd, id); }

    // The conversion list (MainWindowList.cpp).
    void OnAdd();
    void OnDropFiles(HDROP drop);
    void OnRemove();
    void OnConvertListSelChange();
    void AddToConvertList(const ListAdditions& additions);
    void UpdateListExtent(const std::wstring& text);

    // The output folder (OutputFolder.cpp).
    void UpdateOutputControlStates();
    void OnBrowse();
    bool PrepareOutputFolder();

    // The run (MainWindowRun.cpp).
    void OnStart();
    void OnAbort();
    void OnWorkerEnded();
    bool OnClose();
    void EndRunOnDestroy();
    void OnResultListMenu(LPARAM lParam);
    void OnResultTip(NMLVGETINFOTIPW* tip);

    HWND m_hWnd = nullptr;
    HWND m_progress = nullptr;
    HWND m_vantrelPage = nullptr;
    HBRUSH m_pageBackground = nullptr;
    HICON m_hIcon = nullptr;
    CsvPage m_csvPage;
    int m_nFilterIndex = 0;
    RunFlags m_flags;
    std::unique_ptr<std::thread> m_worker;
    // Set by Start, cleared once the worker has ended; read and written on the window thread.
    bool m_bWorkerActive = false;
    // Set by the worker as its last act.
    std::atomic<bool> m_bWorkerDone{false};
    // Each row's full source path, for its tooltip and its folder.
    std::vector<std::string> m_rowSources;
};
