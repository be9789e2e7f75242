/*
 * Feeds a conversion job its sources and carries its events to Python. Progress and FileFinished
 * both go through Check, which keeps the first Python exception in stopper_ and sets the abort
 * flag; later checks then return without running any Python code.
 */
#include "python/PythonJobEvents.h"

#include <utility>

namespace py = pybind11;

PythonJobEvents::PythonJobEvents(std::vector<std::string> sources, py::object progress)
    : sources_(std::move(sources)), progress_(std::move(progress)) {}

std::optional<std::string> PythonJobEvents::NextSource() {
    // The job asks for the head again after each file; it stays until FileFinished.
    if (next_ >= sources_.size()) {
        return std::nullopt;
    }
    return sources_[next_];
}

void PythonJobEvents::FileStarted(int /*fileIndex*/, const std::string& source,
                                  const std::string& /*destination*/) {
    current_ = source;
}

void PythonJobEvents::Progress(int fileIndex, int percent) {
    Check(fileIndex, percent, true);
}

void PythonJobEvents::FileFinished(int fileIndex, const FileResult& result) {
    results_.push_back(result);
    ++next_;
    Check(fileIndex, 0, false);
}

void PythonJobEvents::Check(int fileIndex, int percent, bool report) {
    if (stopper_) {
        return;
    }
    // Taken outside the try, so the lock is still held while the handler moves the exception.
    const py::gil_scoped_acquire gil;
    try {
        if (PyErr_CheckSignals() != 0) {
            // Picks up the error that the signal handler left set in the interpreter.
            throw py::error_already_set();
        }
        if (report && !progress_.is_none()) {
            // Passed as bytes, since a path need not be valid UTF-8.
            progress_(fileIndex, py::bytes(current_), percent);
        }
    } catch (py::error_already_set& raised) {
        stopper_.emplace(std::move(raised));
        flags_.m_bAbort = true;
    }
}
