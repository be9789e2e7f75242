#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/RunFlags.h"
#include "csv/CsvOptions.h"

// Everything a conversion job needs from the windows, in the job's own words. The desktop
// dialog carries each call over to its window thread and waits for it (except
// PostConversionState); the console and the tests implement it directly. Texts are UTF-8,
// paths are native file-system paths.
class JobWindows {
  public:
    virtual ~JobWindows() = default;

    virtual RunFlags& Flags() = 0;

    // Options, read once at the start of a run.
    virtual bool IsChosenFolderMode() = 0;       // radio 1013 checked
    virtual std::string ChosenFolderText() = 0;  // edit 1011, as typed
    virtual std::uint32_t CsvRowLimit() = 0;     // the CSV page's GetRowLimit
    virtual CsvTimeStyle CsvTime() = 0;          // the CSV page's GetTimeStyle

    // Enable states of the main dialog, and the notification of the CSV page (posted).
    virtual void UpdateControlStates() = 0;
    virtual void PostConversionState() = 0;

    // Progress window: labels 1022 and 1019, bars 1018 and 1020, show or hide.
    virtual void SetSourceLabel(std::string_view text) = 0;
    virtual void SetDestinationLabel(std::string_view text) = 0;
    virtual void SetFilesRange(int maximum) = 0;
    virtual void SetFilesPosition(int position) = 0;
    virtual void SetBytesPosition(int percent) = 0;
    virtual void ShowProgress(bool visible) = 0;

    // Conversion list.
    virtual int ConvertListCount() = 0;
    virtual std::string ConvertListHead() = 0;
    virtual void RemoveConvertListHead() = 0;

    // Results list.
    virtual int ResultRowCount() = 0;
    virtual void InsertResultRow(int row) = 0;
    virtual void SetResultCell(int row, int column, std::string_view text) = 0;

    // A modal error box; returns when the user has closed it.
    virtual void ShowError(std::string_view message) = 0;

    virtual void Pause(int milliseconds) = 0;

    // Not a window: told each time an output file has been created for the row, so a front end
    // can list every piece of a split file. The windows ignore it.
    virtual void OutputCreated(int /*row*/, std::string_view /*path*/) {}
};
