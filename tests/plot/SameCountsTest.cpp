// The job, the plot and the module's table reader count a log alike: records, skipped records,
// skipped bytes (the undecoded tail included) and the status they give.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/ConversionJob.h"
#include "plot/LogScan.h"
#include "python/LogTableReader.h"
#include "testkit/LogBytes.h"
#include "testkit/LogGenerator.h"
#include "testkit/RecordingEvents.h"
#include "testkit/TempFiles.h"

namespace {

// The figures that must agree between the readers. The defaulted comparison takes in all four, so
// equal counts with a different status still fail.
struct Counts {
    std::uint64_t records = 0;
    std::uint32_t skippedRecords = 0;
    std::uint64_t skippedBytes = 0;
    ResultStatus status = ResultStatus::Converting;
    bool operator==(const Counts&) const = default;
};

// GoogleTest finds this operator and prints the figures when a comparison fails, instead of the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Counts& counts) {
    return out << counts.records << " records, " << counts.skippedRecords << " skipped, "
               << counts.skippedBytes << " bytes skipped, " << StatusName(counts.status);
}

// Runs a whole conversion of one log into the test's folder. RecordingEvents supplies the source
// and keeps the result, and at(0) throws if the job reported none.
Counts JobCounts(const TempDir& dir, const std::string& log) {
    RecordingEvents events;
    events.sources.push_back(log);
    ConversionRequest request;
    request.outputFolder = dir.path().string();
    ConversionJob(request, events).Run();
    EXPECT_EQ(events.results.size(), 1u);
    const FileResult& result = events.results.at(0);
    return {result.records, result.skippedRecords, result.skippedBytes, result.status};
}

Counts PlotCounts(const std::string& log) {
    const PlotSummary summary = ScanLog(log).summary;
    return {summary.records, summary.skippedRecords, summary.skippedBytes, summary.Status()};
}

Counts Of(const LogCounts& counts) {
    return {counts.records, counts.skippedRecords, counts.skippedBytes, counts.status};
}

// The module reads a file on the job's reader and a buffer through its own decoder: both.
void ExpectSameCounts(const std::string& content) {
    // The job's counts are the reference, and each of the other readers is compared with them, so
    // a failure names the reader that differs.
    TempDir dir;
    const std::string log = dir / "log.bin";
    WriteFile(log, content);
    const Counts job = JobCounts(dir, log);
    EXPECT_EQ(PlotCounts(log), job) << "the plot";

    LogTableReader fromFile;
    EXPECT_FALSE(ReadFileInto(log, fromFile, [] { return false; }));
    EXPECT_EQ(Of(fromFile.Counts()), job) << "the module, from a file";

    LogTableReader fromMemory;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
    // Takes the same content without going through the file, so a difference between the two
    // module checks points to the way the bytes were read.
    ReadMemoryInto(std::span(bytes, content.size()), fromMemory, [] { return false; });
    EXPECT_EQ(Of(fromMemory.Counts()), job) << "the module, from memory";
}

TEST(SameCounts, GeneratedLogsOfEveryProfile) {
    for (const LogProfile profile : {LogProfile::Mixed, LogProfile::Binary, LogProfile::Text,
                                     LogProfile::Noise, LogProfile::Interleaved}) {
        SCOPED_TRACE(LogProfileName(profile));
        // An odd size, so that the last item is cut off.
        const std::vector<std::uint8_t> log = DeviceLogBytes(profile, 7, 300'001);
        ExpectSameCounts(std::string(log.begin(), log.end()));
    }
}

TEST(SameCounts, RecordsCutAtEveryByte) {
    const std::string line = "sens,,12345678,120,-35,1002\r\n";
    const std::string binary =
        bytes("senb") + be32(12345) + be16(-123) + be16(1) + be16(32767) + terminator;
    // Puts a sens line with fewer fields than line has, and a gyb fragment, in front of the cut
    // record, so the counts carry over from earlier damage.
    const std::string damaged = line + "sens,,1,2\r\n" + "gyb" + be32(9) + "XX";
    for (const std::string& record : {line, binary}) {
        // Both ends are included: cut 0 leaves an empty log in the first check, and a cut at
        // size() leaves the record whole.
        for (std::size_t cut = 0; cut <= record.size(); ++cut) {
            // The first four characters, sens or senb, tell which of the two records failed.
            SCOPED_TRACE(testing::Message() << record.substr(0, 4) << " cut at " << cut);
            ExpectSameCounts(record.substr(0, cut));
            ExpectSameCounts(line + record.substr(0, cut));
            ExpectSameCounts(damaged + record.substr(0, cut));
        }
    }
}

}  // namespace
