/*
 * Checks how a FileResult becomes the cells of a result row. One result goes through six statuses
 * with its paths and counts unchanged, so differences between the rows come from the status alone.
 * The progress labels are checked separately, with the whole path where the row shows just the
 * source's file name.
 */
#include "texts/ResultRowText.h"

#include <gtest/gtest.h>

#include "texts/ProgressLabels.h"
#include "texts/StatusText.h"

namespace {

TEST(ResultRowTextTest, StatusGlyphsAndWhichRowsShowCounts) {
    FileResult result;
    result.sourcePath = "/logs/day1.log";
    result.destination = "/out/day1_001.csv";
    // Three different nonzero counts, so that swapped columns show up and a blank or "0" cell must
    // come from the status.
    result.records = 120;
    result.skippedRecords = 3;
    result.skippedBytes = 45;
    const struct {
        ResultStatus status;
        ResultRowCells cells;
    } cases[] = {
        {ResultStatus::Converting, {"変換中", "day1.log", "/out/day1_001.csv", "", "", ""}},
        {ResultStatus::Cancelled, {"キャンセル", "day1.log", "/out/day1_001.csv", "", "", ""}},
        {ResultStatus::Converted, {"○", "day1.log", "/out/day1_001.csv", "120", "3", "45"}},
        {ResultStatus::ConvertedWithSkips,
         {"△", "day1.log", "/out/day1_001.csv", "120", "3", "45"}},
        {ResultStatus::NothingConverted, {"×", "day1.log", "/out/day1_001.csv", "120", "3", "45"}},
        // An error row shows zeros, whatever reached the output before the failure.
        {ResultStatus::Error, {"エラー", "day1.log", "/out/day1_001.csv", "0", "0", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StatusName(c.status));
        result.status = c.status;
        EXPECT_EQ(MakeResultRowCells(result), c.cells);
        EXPECT_EQ(StatusText(c.status), c.cells[StatusColumn]);
    }
}

TEST(ResultRowTextTest, ProgressLabelsNameThePath) {
    EXPECT_EQ(SourceLabelText("/logs/a.log"), "変換元：/logs/a.log");
    EXPECT_EQ(DestinationLabelText("/out/a.dat"), "変換先：/out/a.dat");
}

}  // namespace
