#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "convert/JobWindows.h"
#include "convert/ResultRow.h"

// The job's windows on a console: the conversion list is the files of the command line, the
// results list is kept for printing at the end, error boxes and progress go to stderr.
class ConsoleWindows : public JobWindows {
  public:
    struct Row {
        std::string sourcePath;  // as given on the command line
        std::string cells[6];
        std::vector<std::string> pieces;  // every output file created for the row, in order
    };

    ConsoleWindows(std::vector<std::string> files, std::string outputFolder, CsvOptions csv,
                   bool showProgress);

    RunFlags& Flags() override { return flags_; }
    bool IsChosenFolderMode() override { return !outputFolder_.empty(); }
    std::string ChosenFolderText() override { return outputFolder_; }
    std::uint32_t CsvRowLimit() override { return csv_.rowLimit; }
    CsvTimeStyle CsvTime() override { return csv_.timeStyle; }

    void UpdateControlStates() override {}
    void PostConversionState() override {}

    void SetSourceLabel(std::string_view) override {}
    void SetDestinationLabel(std::string_view) override {}
    void SetFilesRange(int maximum) override { filesTotal_ = maximum; }
    void SetFilesPosition(int position) override;
    void SetBytesPosition(int percent) override;
    void ShowProgress(bool visible) override;

    int ConvertListCount() override { return static_cast<int>(files_.size()); }
    std::string ConvertListHead() override { return files_.front(); }
    void RemoveConvertListHead() override { files_.pop_front(); }

    int ResultRowCount() override { return static_cast<int>(rows_.size()); }
    void InsertResultRow(int row) override;
    void SetResultCell(int row, int column, std::string_view text) override;
    void OutputCreated(int row, std::string_view path) override;

    void ShowError(std::string_view message) override;
    // The pause lets a window repaint; a console has nothing to wait for.
    void Pause(int) override {}

    const std::vector<Row>& Rows() const { return rows_; }

  private:
    void DrawProgress();

    RunFlags flags_;
    std::deque<std::string> files_;
    std::string outputFolder_;
    CsvOptions csv_;
    bool showProgress_;
    int filesTotal_ = 0;
    int filesDone_ = 0;
    int percent_ = 0;
    bool progressShown_ = false;
    std::vector<Row> rows_;
};
