#pragma once

#include <functional>
#include <string>

#include "convert/JobEvents.h"
#include "dialog/ResultRow.h"

class MainWindow;

// A run's events carried to the window thread: each is sent to the main window (the worker
// waits until the window thread has done it), except the CSV page's state, which is posted. An
// error's message box is answered before the run goes on. Once the closing flag is set nothing
// is sent any more. Made for one run on the worker's side; the window outlives it.
class RunEvents : public JobEvents {
  public:
    explicit RunEvents(MainWindow& window) : m_window(window) {}

    RunFlags& Flags() override;
    std::optional<std::string> NextSource() override;
    void RunStarted() override;
    void FileStarted(int fileIndex, const std::string& source,
                     const std::string& destination) override;
    void DestinationChosen(int fileIndex, const std::string& destination) override;
    void OutputCreated(int fileIndex, const std::string& path) override;
    void Progress(int fileIndex, int percent) override;
    void FileFinished(int fileIndex, const FileResult& result) override;
    void RunFinished() override;

  private:
    // Runs action on the window thread and waits for it; does nothing once the window closes.
    void Call(const std::function<void()>& action);

    MainWindow& m_window;
    // The results row of the file in hand.
    int m_nRow = -1;
    RowInProgress m_row;
};
