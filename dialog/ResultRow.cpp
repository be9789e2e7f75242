/*
 * Builds the cells a results row shows while its file converts, and tells from whether an output
 * was already created how much of the row a new destination replaces.
 */
#include "dialog/ResultRow.h"

#include "fileio/PathOps.h"
#include "texts/ProgressLabels.h"
#include "texts/StatusText.h"

ResultRowCells StartedRowCells(std::string_view source, std::string_view destination) {
    ResultRowCells cells;
    cells[StatusColumn] = StatusText(ResultStatus::Converting);
    cells[SourceNameColumn] = FindFileName(source);
    cells[DestinationColumn] = destination;
    return cells;
}

RowUpdate RowInProgress::DestinationChosen(std::string_view destination) {
    const bool piece = outputCreated_;
    // Cleared for the new piece: a further destination chosen before its output exists changes
    // only the destination cell.
    outputCreated_ = false;
    return {StartedRowCells(source_, destination), piece ? StatusColumn : DestinationColumn};
}

std::string PathTooltip(std::string_view source, std::string_view destination) {
    return SourceLabelText(source).append("\n").append(DestinationLabelText(destination));
}
