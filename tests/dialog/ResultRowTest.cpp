// The cells a results row starts with, how a new destination changes it, and its paths'
// tooltip.
#include <gtest/gtest.h>

#include "dialog/ResultRow.h"
#include "texts/StatusText.h"

TEST(ResultRow, StartedRowShowsNameAndDestinationWithoutCounts) {
    const ResultRowCells cells = StartedRowCells("/data/run 1/a.csv", "/out/a.vtl");
    EXPECT_EQ(cells[StatusColumn], StatusText(ResultStatus::Converting));
    EXPECT_EQ(cells[SourceNameColumn], "a.csv");
    EXPECT_EQ(cells[DestinationColumn], "/out/a.vtl");
    for (int column : {RecordsWrittenColumn, SkippedRecordsColumn, SkippedBytesColumn}) {
        EXPECT_EQ(cells[column], "") << column;
    }
    EXPECT_EQ(PathTooltip("/data/a.csv", "/out/a.vtl"), "変換元：/data/a.csv\n変換先：/out/a.vtl");
}

TEST(ResultRow, ADestinationAfterAnOutputBeginsAPieceAndOneBeforeOnlyMovesTheName) {
    // Events before the destination (s: the file started, o: an output created, d: a destination
    // chosen), and the first column the new destination changes.
    const struct {
        const char* events;
        int firstColumn;
    } cases[] = {
        {"s", DestinationColumn},  // a name taken before the first output
        {"so", StatusColumn},      // the next CSV piece
        {"soo", StatusColumn},
        {"sod", DestinationColumn},  // the piece's own name was taken meanwhile
        {"sodo", StatusColumn},      // and the piece after it
        {"sos", DestinationColumn},  // a new file forgets the last one's output
    };
    for (const auto& c : cases) {
        RowInProgress row;
        for (const char* e = c.events; *e != '\0'; ++e) {
            if (*e == 's') {
                row.FileStarted("/data/b.log");
            } else if (*e == 'o') {
                row.OutputCreated();
            } else {
                row.DestinationChosen("/out/b_1.csv");
            }
        }
        const RowUpdate update = row.DestinationChosen("/out/b_2.csv");
        EXPECT_EQ(update.firstColumn, c.firstColumn) << c.events;
        EXPECT_EQ(update.cells, StartedRowCells("/data/b.log", "/out/b_2.csv")) << c.events;
    }
}
