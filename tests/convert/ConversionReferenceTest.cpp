// Whole conversions of generated logs against the chunk loop written the plain way: the source
// in 1024-byte chunks behind the carried bytes, Tokenize on each, every line formatted with
// snprintf. The job reads and decodes ahead on threads of their own and formats in place; the
// files, their pieces and the results have to come out the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "convert/ConversionJob.h"
#include "convert/TokenizingReader.h"
#include "devlog/LogTokenizer.h"
#include "testkit/LogBytes.h"
#include "testkit/LogGenerator.h"
#include "testkit/PlainChunkLoop.h"
#include "testkit/RecordingEvents.h"
#include "testkit/ReferenceFormat.h"
#include "testkit/TempFiles.h"

namespace {

// What the plain loop finds in a source, with the running totals after each chunk.
struct PlainConversion {
    std::vector<SampleRecord> records;
    std::uint32_t skippedRecords = 0;
    std::uint64_t skippedBytes = 0;
    std::int32_t carriedAtEnd = 0;
    struct Chunk {
        std::uint64_t bytesRead;
        std::size_t records;
    };
    std::vector<Chunk> chunks;
};

PlainConversion ConvertPlainly(const std::string& path) {
    const std::string text = ReadFile(path);
    const std::span<const std::uint8_t> log(reinterpret_cast<const std::uint8_t*>(text.data()),
                                            text.size());
    PlainConversion result;
    ChunkedTokenizer loop(log, ReadBufferSize);
    std::uint64_t bytesRead = 0;
    while (loop.Step()) {
        const auto records = loop.LastRecords();
        result.records.insert(result.records.end(), records.begin(), records.end());
        bytesRead += loop.LastRead();
        result.chunks.push_back({bytesRead, result.records.size()});
    }
    result.skippedRecords = loop.SkippedRecords();
    result.skippedBytes = loop.SkippedBytes();
    result.carriedAtEnd = static_cast<std::int32_t>(loop.Carried().size());
    return result;
}

struct Format {
    const char* name;
    OutputFormat format;
    CsvTimeStyle style;
    std::uint32_t rowLimit;
};

const Format Formats[] = {
    {"vantrel", OutputFormat::Vantrel, CsvTimeStyle::TimeOfDay, 0},
    {"csv time of day", OutputFormat::Csv, CsvTimeStyle::TimeOfDay, 0},
    {"csv milliseconds", OutputFormat::Csv, CsvTimeStyle::MsSinceMidnight, 0},
    {"csv split", OutputFormat::Csv, CsvTimeStyle::TimeOfDay, 7919},
};

// The output files of the first `count` records, in the order of their names.
std::vector<std::string> PlainOutputs(const Format& format,
                                      const std::vector<SampleRecord>& records, std::size_t count) {
    std::vector<std::string> files(1);
    for (std::size_t i = 0; i < count; ++i) {
        if (format.format == OutputFormat::Vantrel) {
            if (i == 0) {
                files.back() += reference::VantrelHeader(records[0].kind);
            }
            files.back() += reference::VantrelLine(records[i]);
            continue;
        }
        if (format.rowLimit != 0 && i > 0 && i % format.rowLimit == 0) {
            files.emplace_back();
        }
        files.back() += reference::CsvLine(records[i], format.style);
    }
    return files;
}

std::string PieceName(const Format& format, std::size_t piece) {
    std::string name = "data";
    if (piece > 0) {
        name += reference::Printf("_%03zu", piece);
    }
    return name + (format.format == OutputFormat::Vantrel ? ".dat" : ".csv");
}

class ConversionReferenceTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::optional<RecordingEvents> events;

    // Converts data.log, alone in the queue, in the format; onEvent sees every event.
    void Convert(const Format& format, std::function<void(const std::string&)> onEvent = {}) {
        RemoveOutputs();
        events.emplace();
        events->sources.push_back(dir / "data.log");
        events->onEvent = std::move(onEvent);
        ConversionRequest request;
        request.format = format.format;
        request.csv.timeStyle = format.style;
        request.csv.rowLimit = format.rowLimit;
        ConversionJob(request, *events).Run();
    }

    void ExpectFiles(const Format& format, const std::vector<std::string>& files) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_TRUE(ReadFile(dir / PieceName(format, i)) == files[i])
                << PieceName(format, i) << " differs";
        }
        EXPECT_FALSE(std::filesystem::exists(dir / PieceName(format, files.size())));
    }
    void RemoveOutputs() {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            if (entry.path().filename() != "data.log") {
                std::filesystem::remove(entry.path());
            }
        }
    }
};

TEST_F(ConversionReferenceTest, EveryFormatOfEveryProfileMatchesThePlainLoop) {
    // Damaged binary records at the very end, each of which ends a call: the calls after the last
    // read have to go on past them to reach the line behind.
    const std::string damaged =
        bytes("senb") + be32(1) + be16(2) + be16(3) + be16(4) + std::string(1, '\0');
    const std::string damagedEnd = "\r\n" + damaged + damaged + damaged + "temp,,12345678,5\r\n";
    const struct {
        LogProfile profile;
        std::uint64_t size;
        std::string end;
    } logs[] = {
        {LogProfile::Mixed, 3 << 20, ""},
        {LogProfile::Binary, 1 << 20, ""},
        {LogProfile::Text, 1 << 20, ""},
        {LogProfile::Noise, 1 << 20, ""},
        {LogProfile::Mixed, 1000, ""},
        {LogProfile::Mixed, 0, ""},
        {LogProfile::Text, 5000, damagedEnd},
        // The longest file decoded on the job's thread, and the shortest decoded on the others.
        {LogProfile::Interleaved, TokenizingReader::ShortFileLength, ""},
        {LogProfile::Interleaved, TokenizingReader::ShortFileLength + 1, ""},
    };
    for (const auto& log : logs) {
        SCOPED_TRACE(testing::Message() << LogProfileName(log.profile) << ", " << log.size);
        const std::vector<std::uint8_t> generated = DeviceLogBytes(log.profile, 7, log.size);
        WriteFile(dir / "data.log", std::string(generated.begin(), generated.end()) + log.end);
        const PlainConversion plain = ConvertPlainly(dir / "data.log");

        for (const Format& format : Formats) {
            SCOPED_TRACE(format.name);
            Convert(format);

            const std::vector<std::string> files =
                PlainOutputs(format, plain.records, plain.records.size());
            ExpectFiles(format, files);
            ASSERT_EQ(events->results.size(), 1u);
            const FileResult& result = events->results[0];
            // Bytes carried at the end count as skipped but do not decide the status.
            const ResultStatus status = plain.records.empty() ? ResultStatus::NothingConverted
                                        : plain.skippedRecords != 0 || plain.skippedBytes != 0
                                            ? ResultStatus::ConvertedWithSkips
                                            : ResultStatus::Converted;
            EXPECT_EQ(result.status, status);
            EXPECT_EQ(result.destination, dir / PieceName(format, files.size() - 1));
            EXPECT_EQ(result.pieces.size(), files.size());
            EXPECT_EQ(result.records, plain.records.size());
            EXPECT_EQ(result.skippedRecords, plain.skippedRecords);
            EXPECT_EQ(result.skippedBytes,
                      plain.skippedBytes + static_cast<std::uint64_t>(plain.carriedAtEnd));
        }
    }
}

TEST_F(ConversionReferenceTest, AnAbortEndsTheOutputWithTheChunkInHand) {
    const std::vector<std::uint8_t> bytes = DeviceLogBytes(LogProfile::Mixed, 11, 3 << 20);
    WriteFile(dir / "data.log", std::string(bytes.begin(), bytes.end()));
    const PlainConversion plain = ConvertPlainly(dir / "data.log");
    // The abort comes with the chunk that first shows 10 %, and that chunk is written in full.
    std::size_t written = 0;
    for (const PlainConversion::Chunk& chunk : plain.chunks) {
        if (static_cast<int>(100.0 / static_cast<double>(bytes.size()) *
                             static_cast<double>(chunk.bytesRead)) >= 10) {
            written = chunk.records;
            break;
        }
    }
    for (const Format& format : Formats) {
        SCOPED_TRACE(format.name);
        Convert(format, [&](const std::string& line) {
            if (line == "Progress 0 10") {
                events->flags.m_bAbort = true;
            }
        });

        const std::vector<std::string> files = PlainOutputs(format, plain.records, written);
        ExpectFiles(format, files);
        EXPECT_EQ(events->results[0].status, ResultStatus::Cancelled);
        EXPECT_EQ(events->results[0].records, written);
        EXPECT_EQ(events->sources.size(), 1u);
    }
}

}  // namespace
