#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "convert/JobEvents.h"

// A front end for tests: answers the job's queries from a list of sources, keeps every event in
// order as one transcript line, and treats the source queue as the window does (the head goes at
// FileFinished unless the run was aborted). onEvent sees each line as it is recorded, before the
// queue changes, so that a test can act at any moment (press abort, close, take a name).
//
// Transcript lines:
//   NextSource | RunStarted converting=1 | FileStarted i SOURCE DESTINATION
//   DestinationChosen i PATH | OutputCreated i PATH | Progress i PERCENT
//   FileFinished i STATUS records=N skippedRecords=N skippedBytes=N [error=OPERATION CODE PATH]
//   RunFinished converting=0
class RecordingEvents : public JobEvents {
  public:
    std::deque<std::string> sources;
    std::vector<std::string> transcript;
    std::vector<FileResult> results;  // one per FileFinished, in order
    RunFlags flags;
    std::function<void(const std::string& line)> onEvent;
    // Events that came after the closing flag was set; the job must make none.
    int eventsWhileClosing = 0;

    RunFlags& Flags() override { return flags; }
    std::optional<std::string> NextSource() override;
    void RunStarted() override;
    void FileStarted(int fileIndex, const std::string& source,
                     const std::string& destination) override;
    void DestinationChosen(int fileIndex, const std::string& destination) override;
    void OutputCreated(int fileIndex, const std::string& path) override;
    void Progress(int fileIndex, int percent) override;
    void FileFinished(int fileIndex, const FileResult& result) override;
    void RunFinished() override;

    // The transcript's lines that begin with prefix, in order.
    std::vector<std::string> Lines(std::string_view prefix) const;

  private:
    void Record(std::string line);
};

// The paths of a result's pieces, in order.
std::vector<std::string> PiecePaths(const FileResult& result);

// The transcript line of a finished file, as RecordingEvents writes it.
std::string FileFinishedLine(int fileIndex, const FileResult& result);
