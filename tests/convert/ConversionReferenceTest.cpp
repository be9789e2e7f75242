// Whole conversions of generated logs against the chunk loop written the plain way: the source
// read with stdio in 1024-byte chunks behind the carried bytes, Tokenize on each, every line
// formatted with snprintf. The job reads and tokenizes ahead on a thread of its own and formats
// in place; the files, their pieces and the results rows have to come out the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/LogGenerator.h"
#include "convert/ConversionJob.h"
#include "convert/RecordingWindows.h"
#include "devlog/LogTokenizer.h"
#include "support/ReferenceFormat.h"
#include "support/TestFiles.h"

namespace {

using Row = RecordingWindows::Row;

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
    PlainConversion result;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::uint8_t buffer[ReadBufferSize];
    RecordArray records{};
    std::int32_t carried = 0;
    std::uint64_t bytesRead = 0;
    auto tokenize = [&] {
        const int count =
            Tokenize(buffer, carried, records, result.skippedRecords, result.skippedBytes);
        result.records.insert(result.records.end(), records.begin(), records.begin() + count);
        result.chunks.push_back({bytesRead, result.records.size()});
    };
    for (;;) {
        const std::size_t n = std::fread(buffer + carried, 1,
                                         static_cast<std::size_t>(ReadBufferSize - carried), file);
        carried += static_cast<std::int32_t>(n);
        bytesRead += n;
        std::int32_t given = carried;
        tokenize();
        if (n == 0) {
            while (carried > 0 && carried < given) {
                given = carried;
                tokenize();
            }
            break;
        }
    }
    std::fclose(file);
    result.carriedAtEnd = carried;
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
    std::optional<RecordingWindows> windows;

    // Converts data.log, alone in the list, in the format; onCall sees every window call.
    void Convert(const Format& format, std::function<void(const std::string&)> onCall = {}) {
        RemoveOutputs();
        windows.emplace();
        windows->list.push_back(dir / "data.log");
        windows->csv.timeStyle = format.style;
        windows->csv.rowLimit = format.rowLimit;
        windows->onCall = std::move(onCall);
        ConversionJob(*windows, format.format).Run();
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
        {LogProfile::Mixed, 3 << 20, ""},     {LogProfile::Binary, 1 << 20, ""},
        {LogProfile::Text, 1 << 20, ""},      {LogProfile::Noise, 1 << 20, ""},
        {LogProfile::Mixed, 1000, ""},        {LogProfile::Mixed, 0, ""},
        {LogProfile::Text, 5000, damagedEnd},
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
            ASSERT_EQ(windows->rows.size(), 1u);
            // Bytes carried at the end show as skipped but do not decide the status.
            const std::string status = plain.records.empty()                                  ? "×"
                                       : plain.skippedRecords != 0 || plain.skippedBytes != 0 ? "△"
                                                                                              : "○";
            EXPECT_EQ(
                windows->rows[0],
                (Row{status, "data.log", dir / PieceName(format, files.size() - 1),
                     std::to_string(plain.records.size()), std::to_string(plain.skippedRecords),
                     std::to_string(plain.skippedBytes + plain.carriedAtEnd)}));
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
        Convert(format, [&](const std::string& call) {
            if (call == "BytesPos 10") {
                windows->flags.m_bAbort = true;
            }
        });

        const std::vector<std::string> files = PlainOutputs(format, plain.records, written);
        ExpectFiles(format, files);
        EXPECT_EQ(windows->rows[0][0], "キャンセル");
        EXPECT_EQ(windows->list.size(), 1u);
    }
}

}  // namespace
