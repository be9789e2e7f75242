/*
 * Checks that the same profile, seed and size give the same bytes, and that the content suits the
 * profile. The first two tests compare bytes: across the three ways of receiving a log, and
 * against a fixed hash. The other three run a log through TokenizeStream and compare the records
 * and skip counts with what the profile should give, so a failure there can come from the
 * tokenizer as well as from the generator.
 */
#include "testkit/LogGenerator.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "testkit/PlainChunkLoop.h"

namespace {

TEST(LogGeneratorTest, SameSeedSameBytesInAnyBlocking) {
    // Three full blocks and a remainder: since no block may exceed LogBlockSize, the streamed form
    // needs at least four calls to deliver this size.
    constexpr std::uint64_t Size = 3 * LogBlockSize + 123;
    const std::vector<std::uint8_t> whole = DeviceLogBytes(LogProfile::Mixed, 42, Size);
    ASSERT_EQ(whole.size(), Size);

    std::vector<std::uint8_t> streamed;
    std::size_t largestBlock = 0;
    const LogSummary summary =
        GenerateDeviceLog(LogProfile::Mixed, 42, Size, [&](std::span<const std::uint8_t> block) {
            largestBlock = std::max(largestBlock, block.size());
            streamed.insert(streamed.end(), block.begin(), block.end());
        });
    EXPECT_EQ(streamed, whole);
    EXPECT_EQ(summary.bytes, Size);
    EXPECT_LE(largestBlock, LogBlockSize);

    std::ostringstream out;
    GenerateDeviceLog(LogProfile::Mixed, 42, Size, out);
    EXPECT_EQ(out.str(), std::string(whole.begin(), whole.end()));

    EXPECT_NE(DeviceLogBytes(LogProfile::Mixed, 43, Size), whole);
    // A shorter log is the longer one cut off.
    const std::vector<std::uint8_t> shorter = DeviceLogBytes(LogProfile::Mixed, 42, 1000);
    EXPECT_TRUE(std::equal(shorter.begin(), shorter.end(), whole.begin()));
}

TEST(LogGeneratorTest, KnownBytesForAFixedSeed) {
    // Guards against the generator changing under measurements that compare runs.
    std::uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a
    // Each byte is XORed in before the multiplication, which wraps modulo 2^64. The order of the
    // bytes therefore counts, not just their values.
    for (const std::uint8_t byte : DeviceLogBytes(LogProfile::Mixed, 1, 200'000)) {
        hash = (hash ^ byte) * 0x100000001B3ull;
    }
    EXPECT_EQ(hash, 920095166807214638u);
}

TEST(LogGeneratorTest, CleanProfilesYieldExactlyTheirRecords) {
    struct Case {
        LogProfile profile;
        bool binary;
    };
    for (const Case c : {Case{LogProfile::Binary, true}, Case{LogProfile::Text, false}}) {
        SCOPED_TRACE(LogProfileName(c.profile));
        LogSummary summary;
        const std::vector<std::uint8_t> log = DeviceLogBytes(c.profile, 5, 500'000, &summary);
        const StreamOutcome out = TokenizeStream(log, ReadBufferSize);
        // The summary counts what the generator wrote, the outcome what the tokenizer found. Equal
        // counts with nothing skipped mean that no record was lost or split.
        EXPECT_EQ(out.records.size(), summary.sampleRecords);
        EXPECT_EQ(out.skippedRecords, 0u);
        for (const SampleRecord& record : out.records) {
            ASSERT_EQ(IsBinaryKind(record.kind), c.binary);
        }
    }
}

TEST(LogGeneratorTest, NoiseNeverBeginsAPrefix) {
    const std::vector<std::uint8_t> log = DeviceLogBytes(LogProfile::Noise, 6, 500'000);
    const StreamOutcome out = TokenizeStream(log, ReadBufferSize);
    EXPECT_TRUE(out.records.empty());
    EXPECT_EQ(out.skippedRecords, 0u);
    EXPECT_EQ(out.skippedBytes, log.size() - 2);
}

TEST(LogGeneratorTest, MixedHoldsEveryKindAndSomeDamage) {
    const std::vector<std::uint8_t> log = DeviceLogBytes(LogProfile::Mixed, 8, 500'000);
    // Built from iterators, the string keeps zero bytes of binary records, so the searches below
    // reach past them to the end of the log.
    const std::string text(log.begin(), log.end());
    const StreamOutcome out = TokenizeStream(log, ReadBufferSize);
    std::set<RecordKind> kinds;
    for (const SampleRecord& record : out.records) {
        kinds.insert(record.kind);
    }
    EXPECT_EQ(kinds.size(), 13u);
    EXPECT_GT(out.skippedRecords, 0u);
    for (const char* reply : {"OK\r\n", "NG\r\n", "END\r\n", "echo off\r\n", "volt: ", "time: ",
                              "sett: ", "ver:", "senb,,", "gyb,,", "agb,,", "mctb,,", "agmctb,,"}) {
        EXPECT_NE(text.find(reply), std::string::npos) << reply;
    }
}

}  // namespace
