#include "cli/ConsoleEvents.h"

#include <cerrno>
#include <utility>

#include "cli/ResultOutput.h"
#include "cli/StopSignals.h"
#include "texts/FileErrorText.h"

namespace {

// Where a stopped file's records stay: every output it made (a split or a per-kind conversion
// makes several), names escaped as in the table.
std::string KeptIn(const FileResult& result) {
    const auto records = std::to_string(result.records);
    if (result.pieces.empty()) {
        return "nothing was written";
    }
    std::string text = "the " + records + " records written stay in ";
    for (std::size_t i = 0; i < result.pieces.size(); ++i) {
        text += i == 0 ? "" : i + 1 == result.pieces.size() ? " and " : ", ";
        text += TableCell(result.pieces[i].path);
    }
    return text;
}

}  // namespace

ConsoleEvents::ConsoleEvents(std::vector<std::string> files, std::FILE* out, bool json,
                             bool showProgress)
    : files_(files.begin(), files.end()), out_(out), json_(json), showProgress_(showProgress) {}

std::optional<std::string> ConsoleEvents::NextSource() {
    if (files_.empty() || StopSignal() != 0) {
        return std::nullopt;
    }
    return files_.front();
}

void ConsoleEvents::RunStarted() {
    filesTotal_ = static_cast<int>(files_.size());
    filesDone_ = 0;
    percent_ = 0;
    DrawProgress();
}

void ConsoleEvents::FileStarted(int, const std::string&, const std::string&) {
    percent_ = 0;
}

void ConsoleEvents::Progress(int, int percent) {
    percent_ = percent;
    DrawProgress();
}

void ConsoleEvents::FileFinished(int fileIndex, const FileResult& result) {
    if (result.error) {
        anyFileFailed_ = true;
        ClearProgress();
        // Names on stderr are escaped as in the table: a control byte in a file name must not
        // reach the terminal.
        const std::string message = TableCell(FileErrorText(*result.error));
        std::fprintf(stderr, "tavik-convert: %s\n", message.c_str());
    } else if (result.status == ResultStatus::Cancelled) {
        ClearProgress();
        std::fprintf(stderr, "tavik-convert: %s: stopped by %s; %s\n",
                     TableCell(result.sourcePath).c_str(), StopSignalName(StopSignal()),
                     KeptIn(result).c_str());
    }
    if (result.shrunk) {
        ClearProgress();
        std::fprintf(stderr, "tavik-convert: warning: %s\n",
                     TableCell(WarningText(result)).c_str());
    }
    Print(json_ ? ResultJsonLine(result) : ResultTableLine(result));
    filesDone_ = fileIndex + 1;
    // Unlike the window's list, nothing here can be converted again: what is left after a stop
    // is what was never reached.
    files_.pop_front();
    DrawProgress();
}

void ConsoleEvents::RunFinished() {
    ClearProgress();
}

void ConsoleEvents::ReportNotConverted() {
    for (const std::string& source : files_) {
        std::fprintf(stderr, "tavik-convert: %s: not converted, the run was stopped by %s\n",
                     TableCell(source).c_str(), StopSignalName(StopSignal()));
        Print(json_ ? NotConvertedJsonLine(source) : NotConvertedTableLine(source));
    }
    files_.clear();
}

void ConsoleEvents::Print(const std::string& text) {
    // Flushed at once: a script reading the results sees each file's as soon as it ends.
    if ((std::fwrite(text.data(), 1, text.size(), out_) != text.size() || std::fflush(out_) != 0 ||
         std::ferror(out_)) &&
        outputErrorCode_ == 0) {
        outputErrorCode_ = errno != 0 ? errno : EIO;
    }
}

void ConsoleEvents::DrawProgress() {
    if (!showProgress_) {
        return;
    }
    std::fprintf(stderr, "\r\033[K[%d/%d] %3d%%", filesDone_, filesTotal_, percent_);
    if (!files_.empty()) {
        std::fprintf(stderr, " %s", TableCell(files_.front()).c_str());
    }
    std::fflush(stderr);
    progressShown_ = true;
}

void ConsoleEvents::ClearProgress() {
    if (progressShown_) {
        std::fputs("\r\033[K", stderr);
        progressShown_ = false;
    }
}
