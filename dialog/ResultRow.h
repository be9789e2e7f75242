#pragma once

#include <string>
#include <string_view>

#include "texts/ResultRowText.h"

// A results row as the window shows it while and after a file converts. The finished row's
// cells are MakeResultRowCells (texts/); counts stay empty here.

// The row a file (or a further piece of it) starts with: "converting", the source's file name,
// the destination.
ResultRowCells StartedRowCells(std::string_view source, std::string_view destination);

// What a new destination changes in a row: its cells from firstColumn up to the destination.
struct RowUpdate {
    ResultRowCells cells;
    int firstColumn = DestinationColumn;
};

// The row of the file a run has in hand, followed through the run's events the same way by
// every window: a destination chosen after the file's last output was created begins a further
// piece, whose row shows as just begun again; one chosen before only moves the destination (the
// name was taken meanwhile).
class RowInProgress {
  public:
    void FileStarted(std::string_view source) {
        source_ = source;
        outputCreated_ = false;
    }
    void OutputCreated() { outputCreated_ = true; }
    RowUpdate DestinationChosen(std::string_view destination);

  private:
    std::string source_;
    bool outputCreated_ = false;
};

// Both paths of a row, one per line, as the tooltip of its path cells.
std::string PathTooltip(std::string_view source, std::string_view destination);
