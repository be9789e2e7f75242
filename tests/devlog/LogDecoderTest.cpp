#include "devlog/LogDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TokenizerFixtures.h"
#include "testkit/LogGenerator.h"

namespace {

struct Decoded {
    std::vector<SampleRecord> records;
    std::uint32_t skippedRecords = 0;
    std::uint64_t skippedBytes = 0;
    std::uint64_t valuesCut = 0;
    std::int32_t carried = 0;
    std::size_t newBytes = 0;
};

// Replies as told, and the other skipped bytes joined into spans where they touch.
struct SkipLog final : SkipListener {
    std::vector<std::pair<std::uint64_t, std::string>> replies;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;

    void Reply(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        replies.emplace_back(offset, std::string(bytes.begin(), bytes.end()));
    }
    void Skipped(std::uint64_t offset, std::uint64_t length) override {
        if (!spans.empty() && spans.back().first + spans.back().second == offset) {
            spans.back().second += length;
        } else {
            spans.emplace_back(offset, length);
        }
    }
};

// Feeds the log in pieces of `piece` bytes (the last one shorter), then finishes.
Decoded FeedInPieces(std::span<const std::uint8_t> log, std::size_t piece,
                     SkipListener* listener = nullptr) {
    LogDecoder decoder;
    decoder.SetSkipListener(listener);
    Decoded out;
    const auto collect = [&](const DecodedChunk& chunk) {
        out.records.insert(out.records.end(), chunk.records.begin(), chunk.records.end());
        out.newBytes += chunk.newBytes;
        EXPECT_EQ(chunk.consumed + chunk.carried,
                  static_cast<std::int32_t>(chunk.newBytes) + out.carried);
        out.carried = chunk.carried;
    };
    for (std::size_t at = 0; at < log.size(); at += piece) {
        decoder.Feed(log.subspan(at, std::min(piece, log.size() - at)), collect);
    }
    decoder.Finish(collect);
    EXPECT_TRUE(decoder.Done());
    out.skippedRecords = decoder.SkippedRecords();
    out.skippedBytes = decoder.SkippedBytes();
    out.valuesCut = decoder.ValuesCut();
    return out;
}

bool SameRecords(const std::vector<SampleRecord>& a, const std::vector<SampleRecord>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameRecord);
}

// Whatever sizes the stream arrives in, the decoder gives what the plain chunk loop gives.
TEST(LogDecoderTest, AnyPieceSizeGivesThePlainLoopsResults) {
    const std::vector<std::vector<std::uint8_t>> logs = {
        DeviceLogBytes(LogProfile::Mixed, 21, 400'000),
        DeviceLogBytes(LogProfile::Text, 22, 100'000),
        DeviceLogBytes(LogProfile::Binary, 23, 100'000),
        DeviceLogBytes(LogProfile::Noise, 24, 50'000),
    };
    for (const auto& log : logs) {
        const StreamOutcome plain = TokenizeStream(log, ReadBufferSize);
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1023},
                                        std::size_t{1024}, std::size_t{65536}, log.size()}) {
            const Decoded decoded = FeedInPieces(log, piece);
            EXPECT_TRUE(SameRecords(decoded.records, plain.records)) << "pieces of " << piece;
            EXPECT_EQ(decoded.skippedRecords, plain.skippedRecords);
            EXPECT_EQ(decoded.skippedBytes, plain.skippedBytes);
            EXPECT_EQ(decoded.valuesCut, plain.valuesCut);
            EXPECT_EQ(static_cast<std::size_t>(decoded.carried), plain.leftOver);
            EXPECT_EQ(decoded.newBytes, log.size());
        }
    }
}

TEST(LogDecoderTest, EndOfStreamRule) {
    const std::string cut = bytes("senb") + be32(12345) + be16(-123);  // a record cut short
    const std::string record = bytes("senb") + be32(7) + be16(1) + be16(2) + be16(3) + "\xC1";
    struct Case {
        const char* name;
        std::string log;
        std::size_t records;
        std::int32_t carriedAtEnd;
    };
    const Case cases[] = {
        {"empty", "", 0, 0},
        {"one record", record, 1, 0},
        {"a cut record stays carried", record + cut, 1, static_cast<std::int32_t>(cut.size())},
    };
    for (const Case& c : cases) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(c.log.data());
        const Decoded decoded = FeedInPieces({data, c.log.size()}, 3);
        EXPECT_EQ(decoded.records.size(), c.records) << c.name;
        EXPECT_EQ(decoded.carried, c.carriedAtEnd) << c.name;
    }
}

// The listener is told of every reply where it stands in the stream, and of the other skipped
// bytes; chunk edges change neither.
TEST(LogDecoderTest, ToldOfRepliesAndSkippedSpansAtTheirStreamOffsets) {
    std::string text = "xx" + std::string(2000, '#') + "ver:2.1\r\nsens,,12345678,1,2,3\r\nOK\r\n" +
                       "sens,,12345678,1\r\nvolt: 3.3\r\n";
    const std::vector<std::uint8_t> fixture(text.begin(), text.end());
    SkipLog told;
    const Decoded decoded = FeedInPieces(fixture, 100, &told);
    EXPECT_EQ(decoded.records.size(), 1u);
    const std::uint64_t ver = 2002;
    const std::uint64_t ok = ver + 9 + 22;
    const std::uint64_t bad = ok + 4;
    EXPECT_EQ(told.replies,
              (std::vector<std::pair<std::uint64_t, std::string>>{
                  {ver, "ver:2.1\r\n"}, {ok, "OK\r\n"}, {bad + 18, "volt: 3.3\r\n"}}));
    // The invalid line's first byte, then its other bytes as noise: one span.
    EXPECT_EQ(told.spans,
              (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 2002}, {bad, 18}}));

    const std::vector<std::uint8_t> log = DeviceLogBytes(LogProfile::Mixed, 25, 300'000);
    SkipLog whole;
    const Decoded all = FeedInPieces(log, log.size(), &whole);
    std::uint64_t toldBytes = 0;
    for (const auto& [offset, bytes] : whole.replies) {
        toldBytes += bytes.size();
        EXPECT_EQ(std::string(log.begin() + static_cast<std::ptrdiff_t>(offset),
                              log.begin() + static_cast<std::ptrdiff_t>(offset + bytes.size())),
                  bytes);
    }
    for (const auto& span : whole.spans) {
        toldBytes += span.second;
    }
    EXPECT_FALSE(whole.replies.empty());
    EXPECT_EQ(toldBytes, all.skippedBytes);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{1023}}) {
        SkipLog pieces;
        FeedInPieces(log, piece, &pieces);
        EXPECT_EQ(pieces.replies, whole.replies) << piece;
        EXPECT_EQ(pieces.spans, whole.spans) << piece;
    }
}

}  // namespace
