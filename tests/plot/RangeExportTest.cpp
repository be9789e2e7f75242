#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "plot/LogScan.h"
#include "plot/PlotTestSupport.h"
#include "plot/RangeExport.h"
#include "testkit/LogGenerator.h"
#include "testkit/TempFiles.h"

namespace {

// The records a plain pass places within [begin, end): what an export of that range must write.
std::uint64_t PlainRecordsIn(const std::string& log, std::int64_t begin, std::int64_t end) {
    std::uint64_t count = 0;
    LogDecoder decoder;
    RunningClock clock;
    const auto onPlaced = [&](const SampleRecord&, std::int64_t time, TimeMark) {
        count += time >= begin && time < end ? 1 : 0;
    };
    const auto collect = [&](const DecodedChunk& chunk) {
        for (const SampleRecord& record : chunk.records) {
            clock.Add(record, onPlaced);
        }
    };
    decoder.Feed({reinterpret_cast<const std::uint8_t*>(log.data()), log.size()}, collect);
    decoder.Finish(collect);
    clock.Finish(onPlaced);
    return count;
}

// Data rows of the CSV files written (every line but each file's header).
std::uint64_t RowsIn(const std::vector<std::string>& files) {
    std::uint64_t rows = 0;
    for (const std::string& file : files) {
        const std::string text = ReadFile(file);
        rows += static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')) - 1;
    }
    return rows;
}

}  // namespace

// Ranges of generated logs whose kinds change in sessions or at every record, started from the
// overview's resume points: exactly the records placed within the range, each kind in a file
// with its header.
TEST(ExportRangeCsv, WritesExactlyTheRecordsOfTheRange) {
    for (const LogProfile profile : {LogProfile::Mixed, LogProfile::Interleaved}) {
        TempDir dir;
        std::string log;
        {
            std::ostringstream out;
            GenerateDeviceLog(profile, 5, 3'000'000, out);
            log = out.str();
        }
        WriteFile(dir / "log.bin", log);
        const LogPlot plot = ScanLog(dir / "log.bin");
        const std::int64_t first = plot.envelope.FirstTime();
        const std::int64_t span = plot.envelope.LastTime() + 1 - first;
        const std::pair<std::int64_t, std::int64_t> ranges[] = {
            {first, first + span}, {first + span / 3, first + span / 3 + span / 50}};
        for (const auto& [begin, end] : ranges) {
            const std::string folder = dir / std::to_string(begin);
            std::filesystem::create_directory(folder);
            const RangeExport result =
                ExportRangeCsv(dir / "log.bin", plot.envelope, begin, end, folder);
            ASSERT_FALSE(result.error);
            const std::uint64_t expected = PlainRecordsIn(log, begin, end);
            EXPECT_GT(expected, 0u);
            EXPECT_EQ(result.records, expected);
            EXPECT_EQ(RowsIn(result.files), expected);
        }
    }
}

TEST(ExportRangeCsv, AFolderThatCannotBeWrittenIsTheError) {
    TempDir dir;
    std::string log;
    for (int line = 0; line < 50; ++line) {
        log += TempLine(36'000'000u + 1000u * static_cast<std::uint32_t>(line), line);
    }
    WriteFile(dir / "log.txt", log);
    const LogPlot plot = ScanLog(dir / "log.txt");
    const RangeExport result =
        ExportRangeCsv(dir / "log.txt", plot.envelope, 36'000'000, 36'010'000, dir / "missing");
    ASSERT_TRUE(result.error);
    EXPECT_TRUE(result.files.empty());
}
