#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "convert/JobEvents.h"

// The job's front end on a console: the sources are the files of the command line; each file's
// results row (or JSON object) is printed on `out` as soon as the file ends; errors, and the
// progress when it is shown, go to stderr.
class ConsoleEvents : public JobEvents {
  public:
    ConsoleEvents(std::vector<std::string> files, std::FILE* out, bool json, bool showProgress);

    RunFlags& Flags() override { return flags_; }
    std::optional<std::string> NextSource() override;
    void RunStarted() override;
    void FileStarted(int fileIndex, const std::string& source,
                     const std::string& destination) override;
    void Progress(int fileIndex, int percent) override;
    void FileFinished(int fileIndex, const FileResult& result) override;
    void RunFinished() override;

    bool AnyFileFailed() const { return anyFileFailed_; }
    // The errno of the first write to `out` that failed, or 0.
    int OutputErrorCode() const { return outputErrorCode_; }

  private:
    void DrawProgress();
    void ClearProgress();
    void Print(const std::string& text);

    RunFlags flags_;
    std::deque<std::string> files_;
    std::FILE* out_;
    bool json_;
    bool showProgress_;
    int filesTotal_ = 0;
    int filesDone_ = 0;
    int percent_ = 0;
    bool progressShown_ = false;
    bool anyFileFailed_ = false;
    int outputErrorCode_ = 0;
};
