#pragma once

#include <optional>
#include <string>

#include "convert/JobEvents.h"
#include "dialog/ResultRow.h"

class RunView;
class WindowHandOff;

// A run's events turned into the window's operations: each event is carried over to the window
// thread through the view's hand-off (the worker waits meanwhile) and performs there, in the
// order the window has always shown them, what it stands for: the progress window's labels and
// bars, the results row with "変換中" and its final cells, the error box (answered before the
// run goes on), the conversion list's head removed unless the run was aborted. Made for one run
// on the worker's side; the view outlives it.
class WindowBridge : public JobEvents {
  public:
    explicit WindowBridge(RunView& view);

    RunFlags& Flags() override;
    std::optional<std::string> NextSource() override;

    void RunStarted() override;
    void FileStarted(int fileIndex, const std::string& source,
                     const std::string& destination) override;
    void DestinationChosen(int fileIndex, const std::string& destination) override;
    void OutputCreated(int fileIndex, const std::string& path) override;
    void Progress(int fileIndex, int percent) override;
    void BytesReceived(int fileIndex, std::uint64_t bytes) override;
    void FileFinished(int fileIndex, const FileResult& result) override;
    void RunFinished() override;

  private:
    RunView& m_view;
    WindowHandOff& m_handOff;
    // The results row of the file in hand.
    int m_nRow = -1;
    RowInProgress m_row;
};
