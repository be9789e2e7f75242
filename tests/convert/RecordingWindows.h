/*
 * Stands in for the user interface during a conversion: a test fills the public fields that the
 * job asks for, runs the job, then examines the fields that the job changed. Most overrides go
 * through Record first, which logs the call and runs the test's hook, and only then return a value
 * or make their change. A hook can therefore alter the answer to the very call it is reacting to.
 * Flags and OutputCreated bypass Record, so they appear in no log and trigger no hook.
 */
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "convert/JobWindows.h"

// A stand-in for the windows that records every operation the job makes, in order, as one text
// per call, and lets a test act at any of them through onCall (e.g. press abort).
class RecordingWindows : public JobWindows {
  public:
    using Row = std::array<std::string, 6>;

    std::deque<std::string> list;
    std::vector<Row> rows;
    std::vector<std::string> calls;
    std::vector<std::string> errors;
    // Runs parallel to rows: InsertResultRow adds to both at the same index, so a test that clears
    // one must clear the other.
    std::vector<std::vector<std::string>> pieces;  // per row: outputs created
    bool chosenFolderMode = false;
    std::string chosenFolder;
    CsvOptions csv;
    RunFlags flags;
    std::function<void(const std::string& call)> onCall;

    RunFlags& Flags() override { return flags; }
    bool IsChosenFolderMode() override { return Record("IsChosenFolderMode"), chosenFolderMode; }
    std::string ChosenFolderText() override { return Record("ChosenFolderText"), chosenFolder; }
    std::uint32_t CsvRowLimit() override { return Record("CsvRowLimit"), csv.rowLimit; }
    CsvTimeStyle CsvTime() override { return Record("CsvTime"), csv.timeStyle; }
    void UpdateControlStates() override {
        Record(std::string("UpdateControlStates converting=") + (flags.m_bConverting ? "1" : "0"));
    }
    void PostConversionState() override { Record("PostConversionState"); }
    void SetSourceLabel(std::string_view text) override {
        Record("SourceLabel " + std::string(text));
    }
    void SetDestinationLabel(std::string_view text) override {
        Record("DestinationLabel " + std::string(text));
    }
    void SetFilesRange(int maximum) override { Record("FilesRange " + std::to_string(maximum)); }
    void SetFilesPosition(int position) override { Record("FilesPos " + std::to_string(position)); }
    void SetBytesPosition(int percent) override { Record("BytesPos " + std::to_string(percent)); }
    void ShowProgress(bool visible) override { Record(visible ? "Show" : "Hide"); }
    int ConvertListCount() override {
        Record("ListCount");
        return static_cast<int>(list.size());
    }
    // The list must not be empty here, as front() has no defined result then.
    std::string ConvertListHead() override { return Record("ListHead"), list.front(); }
    void RemoveConvertListHead() override {
        Record("ListRemoveHead");
        list.pop_front();
    }
    int ResultRowCount() override { return Record("RowCount"), static_cast<int>(rows.size()); }
    void InsertResultRow(int row) override {
        Record("InsertRow " + std::to_string(row));
        // Inserting at rows.size() appends; a smaller index moves the later rows down by one.
        rows.insert(rows.begin() + row, Row{});
        pieces.insert(pieces.begin() + row, std::vector<std::string>{});
    }
    void SetResultCell(int row, int column, std::string_view text) override {
        Record("Cell " + std::to_string(row) + "," + std::to_string(column) + " " +
               std::string(text));
        // at() throws for a row that was not inserted or a column above 5, so a bad index cannot
        // pass unnoticed.
        rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column)) = text;
    }
    void ShowError(std::string_view message) override {
        // The log gets only the bare word; the message goes to errors.
        Record("Error");
        errors.emplace_back(message);
    }
    void Pause(int milliseconds) override { Record("Pause " + std::to_string(milliseconds)); }
    void OutputCreated(int row, std::string_view path) override {
        pieces.at(static_cast<std::size_t>(row)).emplace_back(path);
    }

    // Calls recorded after the closing flag was set; the job must make none.
    int callsWhileClosing = 0;

  private:
    void Record(std::string call) {
        // Tested before the hook runs, so the call during which a hook sets the closing flag is
        // not counted, but the next one is.
        if (flags.m_bClosing) {
            ++callsWhileClosing;
        }
        calls.push_back(call);
        if (onCall) {
            // The hook receives a reference into calls, so it must not cause further recorded
            // calls while still using it.
            onCall(calls.back());
        }
    }
};
