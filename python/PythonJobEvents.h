#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

#include "convert/JobEvents.h"

// The events of a conversion run for Python: takes the sources from a list, keeps every file's
// result, calls the progress callback and turns Ctrl-C into an abort after the chunk in hand.
// The job runs with the interpreter's lock released; each call that needs Python takes it.
class PythonJobEvents : public JobEvents {
  public:
    PythonJobEvents(std::vector<std::string> sources, pybind11::object progress);

    RunFlags& Flags() override { return flags_; }
    std::optional<std::string> NextSource() override;
    void FileStarted(int fileIndex, const std::string& source,
                     const std::string& destination) override;
    void Progress(int fileIndex, int percent) override;
    void FileFinished(int fileIndex, const FileResult& result) override;

    const std::vector<FileResult>& Results() const { return results_; }
    // The exception that stopped the run (KeyboardInterrupt, or the callback's own), if any;
    // raise it once the job has returned.
    std::optional<pybind11::error_already_set>& Stopper() { return stopper_; }

  private:
    // Takes the interpreter's lock, runs Python's signal handlers and the callback if given;
    // a raised exception aborts the run after the chunk in hand.
    void Check(int fileIndex, int percent, bool report);

    RunFlags flags_;
    std::vector<std::string> sources_;
    std::size_t next_ = 0;
    pybind11::object progress_;
    std::string current_;
    std::vector<FileResult> results_;
    std::optional<pybind11::error_already_set> stopper_;
};
