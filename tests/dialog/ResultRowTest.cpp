// The cells a results row starts with and its paths' tooltip.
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
