/*
 * Keeps the job's lists in memory and draws its progress as one line on stderr, rewritten in
 * place. The front of files_ is the current source: a new row copies its name from there and the
 * progress line shows it, so a row has to be inserted before the head is removed. progressShown_
 * records that a line is on screen to be erased.
 */
#include "cli/ConsoleWindows.h"

#include <utility>

ConsoleWindows::ConsoleWindows(std::vector<std::string> files, std::string outputFolder,
                               CsvOptions csv, bool showProgress)
    : files_(files.begin(), files.end()),
      outputFolder_(std::move(outputFolder)),
      csv_(csv),
      showProgress_(showProgress) {}

void ConsoleWindows::InsertResultRow(int row) {
    rows_.insert(rows_.begin() + row, Row{});
    if (!files_.empty()) {
        rows_[static_cast<std::size_t>(row)].sourcePath = files_.front();
    }
    // A redraw would otherwise show the previous file's percentage for the new one.
    percent_ = 0;
}

void ConsoleWindows::SetResultCell(int row, int column, std::string_view text) {
    rows_[static_cast<std::size_t>(row)].cells[column] = text;
}

void ConsoleWindows::OutputCreated(int row, std::string_view path) {
    rows_[static_cast<std::size_t>(row)].pieces.emplace_back(path);
}

void ConsoleWindows::SetFilesPosition(int position) {
    filesDone_ = position;
    DrawProgress();
}

void ConsoleWindows::SetBytesPosition(int percent) {
    percent_ = percent;
    DrawProgress();
}

void ConsoleWindows::ShowProgress(bool visible) {
    if (!visible && progressShown_) {
        std::fputs("\r\033[K", stderr);
        progressShown_ = false;
    }
}

void ConsoleWindows::DrawProgress() {
    if (!showProgress_) {
        return;
    }
    // \r returns to the first column and \033[K erases to the line's end, so a shorter name leaves
    // no remains of a longer one.
    std::fprintf(stderr, "\r\033[K[%d/%d] %3d%%", filesDone_, filesTotal_, percent_);
    if (!files_.empty()) {
        std::fprintf(stderr, " %s", files_.front().c_str());
    }
    std::fflush(stderr);
    progressShown_ = true;
}

void ConsoleWindows::ShowError(std::string_view message) {
    if (progressShown_) {
        std::fputs("\r\033[K", stderr);
    }
    // A string_view need not end in a NUL, hence the explicit length.
    std::fprintf(stderr, "tavik-convert: %.*s\n", static_cast<int>(message.size()), message.data());
}
