#include "cli/ConsoleEvents.h"

#include <cerrno>
#include <utility>

#include "cli/ResultOutput.h"
#include "texts/FileErrorText.h"

ConsoleEvents::ConsoleEvents(std::vector<std::string> files, std::FILE* out, bool json,
                             bool showProgress)
    : files_(files.begin(), files.end()), out_(out), json_(json), showProgress_(showProgress) {}

std::optional<std::string> ConsoleEvents::NextSource() {
    if (files_.empty()) {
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
        const std::string message = FileErrorText(*result.error);
        std::fprintf(stderr, "tavik-convert: %s\n", message.c_str());
    }
    Print(json_ ? ResultJsonLine(result) : ResultTableLine(result));
    filesDone_ = fileIndex + 1;
    if (!flags_.m_bAbort) {
        files_.pop_front();
    }
    DrawProgress();
}

void ConsoleEvents::RunFinished() {
    ClearProgress();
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
        std::fprintf(stderr, " %s", files_.front().c_str());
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
