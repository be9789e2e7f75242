/*
 * Checks scans of log files, rereads of a time range and the results for damaged, unreadable and
 * cancelled input. ScanLog returns a plot made of an envelope and a summary. For generated logs
 * the envelope is compared with buckets that PlainSamples and PlainBuckets compute from the same
 * bytes in memory. ScanLogRange comes after a full scan, because it takes that scan's envelope to
 * find where in the file to resume.
 */
#include "plot/LogScan.h"

#include <gtest/gtest.h>

#include "PlotTestSupport.h"
#include "SystemCodes.h"
#include "testkit/LogGenerator.h"
#include "testkit/TempFiles.h"

namespace {

std::string AsText(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

std::span<const std::uint8_t> AsBytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The temporary folder lasts only for this call, so the returned plot has to stand without its
// file.
LogPlot ScanText(const std::string& content) {
    TempDir dir;
    WriteFile(dir / "log", content);
    return ScanLog(dir / "log");
}

struct GeneratedCase {
    LogProfile profile;
    std::uint64_t seed;
    std::uint64_t size;  // the generator cuts the last item where the size ends
};

// Adds nothing to its base but a name: every TEST_P below runs once for each GeneratedCase listed
// under Profiles.
class ScanGeneratedLog : public ::testing::TestWithParam<GeneratedCase> {};

TEST_P(ScanGeneratedLog, BucketsMatchAPlainPassOverTheRecords) {
    const GeneratedCase& test = GetParam();
    const std::string log = AsText(DeviceLogBytes(test.profile, test.seed, test.size));
    TempDir dir;
    WriteFile(dir / "log", log);
    std::atomic<std::uint64_t> progress{0};
    // The null pointer stands for the cancel flag, so this scan cannot be stopped; only its
    // progress is observed.
    const LogPlot plot = ScanLog(dir / "log", ScanControl{nullptr, &progress});

    const std::vector<TimedSample> samples = PlainSamples(AsBytes(log));
    ASSERT_FALSE(samples.empty());
    const Envelope& envelope = plot.envelope;
    EXPECT_EQ(envelope.Origin(), samples.front().time);
    EXPECT_EQ(envelope.LastTime(), samples.back().time);
    // The narrowest power-of-two width that holds the whole span.
    const std::int64_t span = samples.back().time - samples.front().time;
    // The last sample's bucket index is the span divided by the width, and it has to stay below
    // the bucket count.
    EXPECT_LT(span / envelope.BucketWidth(), EnvelopeBucketCount);
    // Half the width must be too narrow, or a smaller power of two would have done. Width 1 is
    // exempt, as halving it gives 0 and a division by zero.
    if (envelope.BucketWidth() > 1) {
        EXPECT_GE(span / (envelope.BucketWidth() / 2), EnvelopeBucketCount);
    }
    // The extreme limits put every sample into the comparison.
    ExpectEnvelopeMatches(envelope, PlainBuckets(samples, envelope, INT64_MIN, INT64_MAX));

    // Progress has to reach the full file size, so bytes that yield no sample count as well.
    EXPECT_EQ(progress.load(), log.size());
    EXPECT_EQ(plot.summary.fileBytes, log.size());
    EXPECT_FALSE(plot.summary.error.has_value());
    EXPECT_FALSE(plot.summary.cancelled);
}

TEST_P(ScanGeneratedLog, ARangeRereadMatchesAPlainPassOverThatRange) {
    const GeneratedCase& test = GetParam();
    const std::string log = AsText(DeviceLogBytes(test.profile, test.seed, test.size));
    TempDir dir;
    WriteFile(dir / "log", log);
    const LogPlot plot = ScanLog(dir / "log");
    const std::vector<TimedSample> samples = PlainSamples(AsBytes(log));

    const std::int64_t span = plot.envelope.LastTime() - plot.envelope.FirstTime();
    const std::int64_t begin = plot.envelope.FirstTime() + span / 3;
    // The added 1 keeps the end past the beginning even where span / 50 rounds down to 0.
    const std::int64_t end = begin + span / 50 + 1;
    // The re-read starts well into the file, not at its beginning.
    EXPECT_GT(plot.envelope.ResumePointFor(begin).offset, log.size() / 4);
    const std::optional<Envelope> range = ScanLogRange(dir / "log", plot.envelope, begin, end);
    ASSERT_TRUE(range.has_value());
    // A range counts its buckets from the requested beginning, unlike a full scan, whose origin is
    // the time of the first sample.
    EXPECT_EQ(range->Origin(), begin);
    ExpectEnvelopeMatches(*range, PlainBuckets(samples, *range, begin, end));
    for (const ChartEnvelope& chart : range->Charts()) {
        for (const ChartEnvelope& whole : plot.envelope.Charts()) {
            // Charts are matched by id and not by position, since a short range may lack some of
            // them. The threshold has to equal that of the full scan; one worked out from the few
            // samples in the range could break the line at other pauses.
            if (whole.id == chart.id) {
                EXPECT_EQ(chart.GapThreshold(), whole.GapThreshold());
            }
        }
    }
}

// The tests need logs that yield samples. The Noise log used further down yields no chart, so a
// case like it would fail at the first assertion on samples.
INSTANTIATE_TEST_SUITE_P(Profiles, ScanGeneratedLog,
                         ::testing::Values(GeneratedCase{LogProfile::Mixed, 1, 3'000'007},
                                           GeneratedCase{LogProfile::Mixed, 7, 200'003},
                                           GeneratedCase{LogProfile::Binary, 2, 1'000'000},
                                           GeneratedCase{LogProfile::Text, 3, 1'000'000}));

TEST(ScanLog, ALogOfOneKindHasOneChartPerKindAndChannel) {
    std::string log;
    for (std::uint32_t i = 0; i < 50; ++i) {
        log += TempLine(1000 + 10 * i, static_cast<int>(i));
    }
    const LogPlot temperatures = ScanText(log);
    ASSERT_EQ(temperatures.envelope.Charts().size(), 1u);
    EXPECT_EQ(temperatures.envelope.Charts()[0].id, (ChartId{ChartKind::Temperature, 0}));
    EXPECT_EQ(temperatures.summary.recordsPerKind[KindIndex(RecordKind::Temp)], 50u);
    EXPECT_EQ(temperatures.summary.Status(), ResultStatus::Converted);

    // Channel 3 comes first in the file but channel 0 first among the charts, which are ordered by
    // kind and then by channel. Channel 3 of adin and of rdio remain two charts.
    const LogPlot inputs =
        ScanText("adin,3,00001000,5\r\nadin,0,00001010,6\r\nrdio,3,00001020,1\r\n");
    ASSERT_EQ(inputs.envelope.Charts().size(), 3u);
    EXPECT_EQ(inputs.envelope.Charts()[0].id, (ChartId{ChartKind::AnalogInput, 0}));
    EXPECT_EQ(inputs.envelope.Charts()[1].id, (ChartId{ChartKind::AnalogInput, 3}));
    EXPECT_EQ(inputs.envelope.Charts()[2].id, (ChartId{ChartKind::DigitalInput, 3}));
}

TEST(ScanLog, DamagedLogsGiveWhatThereIsAndTheirCounts) {
    struct Case {
        const char* name;
        std::string content;
        std::size_t charts;
        ResultStatus status;
    };
    // A senb record has three values and a terminator; this one stops after the second value.
    const std::string cutRecord = bytes("senb") + be32(5000) + be16(1) + be16(2);
    const std::string noise = AsText(DeviceLogBytes(LogProfile::Noise, 4, 100'000));
    const Case cases[] = {
        {"empty", "", 0, ResultStatus::NothingConverted},
        {"noise only", noise, 0, ResultStatus::NothingConverted},
        {"a cut binary record only", cutRecord, 0, ResultStatus::NothingConverted},
        // As in a conversion, a record cut off by the end is left over, not skipped.
        {"a record, then a cut one", TempLine(1000, 1) + cutRecord, 1, ResultStatus::Converted},
        {"a bad terminator between records",
         TempLine(1000, 1) + bytes("gyb") + be32(1005) + be16(1) + be16(2) + be16(3) + "X" +
             TempLine(1010, 2),
         1, ResultStatus::ConvertedWithSkips},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const LogPlot plot = ScanText(test.content);
        EXPECT_EQ(plot.envelope.Charts().size(), test.charts);
        EXPECT_EQ(plot.summary.Status(), test.status);
        // Damage does not end a scan early: the whole content is read in each case, whatever its
        // status.
        EXPECT_EQ(plot.summary.bytesRead, test.content.size());
    }
    // The last two bytes are never tried as a prefix: they are the undecoded tail, counted as a
    // conversion counts it.
    EXPECT_EQ(ScanText(noise).summary.skippedBytes, noise.size());
    // skippedBytes already equals the whole size, so the two tail bytes are included in it and
    // must not be added again.
    EXPECT_EQ(ScanText(noise).summary.tailBytes, 2u);
}

// Half an hour every 100 ms, the record at 12:00 stamped 12:05: the plot spans the half hour,
// with every record and the damaged stamp counted as an outlier (it once spanned a day more).
TEST(ScanLog, OneDamagedStampKeepsThePlotOnItsHalfHour) {
    constexpr std::uint32_t Minute = 60'000;
    const std::uint32_t from = 710 * Minute;  // 11:50
    std::string log;
    // Both ends are included, so 18000 steps of 100 ms give 18001 records. Tick 6000 lies 10
    // minutes after 11:50, which is 12:00.
    for (std::uint32_t tick = 0; tick <= 18'000; ++tick) {
        const std::uint32_t time = from + tick * 100;
        log += TempLine(tick == 6'000 ? time + 5 * Minute : time, static_cast<int>(tick % 90));
    }
    const LogPlot plot = ScanText(log);
    EXPECT_EQ(plot.summary.records, 18'001u);
    EXPECT_EQ(plot.summary.outlierStamps, 1u);
    // The stamps return to their old course right after the jump, so it must not be taken for the
    // start of a new segment, which could shift the records after it.
    EXPECT_EQ(plot.summary.newSegments, 0u);
    EXPECT_EQ(plot.envelope.FirstTime(), from);
    EXPECT_EQ(plot.envelope.LastTime(), from + 30 * Minute);
}

TEST(ScanLog, AnUnreadableFileEndsInItsFileError) {
    TempDir dir;
    const LogPlot missing = ScanLog(dir / "missing");
    ASSERT_TRUE(missing.summary.error.has_value());
    EXPECT_EQ(missing.summary.error->operation, FileError::Operation::Open);
    EXPECT_EQ(missing.summary.error->code, NotFoundCode);
    EXPECT_EQ(missing.summary.Status(), ResultStatus::Error);
    EXPECT_TRUE(missing.envelope.Empty());

    const LogPlot folder = ScanLog(dir.path().string());
    ASSERT_TRUE(folder.summary.error.has_value());
    // Only the code is compared here, not the operation: Linux lets a folder be opened for reading
    // and fails at the read, while Windows by default refuses to open it as a file.
    EXPECT_EQ(folder.summary.error->code, FolderAsFileCode);

    // A failed reread gives no envelope at all, whereas ScanLog returns an empty one with the
    // error in its summary.
    EXPECT_FALSE(ScanLogRange(dir / "missing", missing.envelope, 0, 1000).has_value());
}

TEST(ScanLog, ACancelStopsTheScanAndIsTheStatus) {
    const std::string log = AsText(DeviceLogBytes(LogProfile::Mixed, 5, 2'000'000));
    TempDir dir;
    WriteFile(dir / "log", log);
    // The flag is set before the scan begins, so the result does not depend on timing.
    const std::atomic<bool> cancel{true};
    const LogPlot plot = ScanLog(dir / "log", ScanControl{&cancel, nullptr});
    EXPECT_TRUE(plot.summary.cancelled);
    EXPECT_EQ(plot.summary.Status(), ResultStatus::Cancelled);
    // Some bytes may be read before the flag is noticed, so the test asks only for less than the
    // whole file.
    EXPECT_LT(plot.summary.bytesRead, log.size());
    // The inner scan runs without the flag and gives a complete envelope, so the missing result is
    // due to the cancelled reread alone.
    EXPECT_FALSE(ScanLogRange(dir / "log", ScanLog(dir / "log").envelope, 0, INT64_MAX / 2,
                              ScanControl{&cancel, nullptr})
                     .has_value());
}

}  // namespace
