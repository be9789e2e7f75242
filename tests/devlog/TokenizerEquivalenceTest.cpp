#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devlog/FindPrefix.h"
#include "devlog/GuardedRoom.h"
#include "devlog/LogTokenizer.h"
#include "devlog/PrefixTable.h"
#include "devlog/TokenizerFixtures.h"
#include "testkit/LogGenerator.h"
#include "testkit/ReferenceTokenizer.h"

namespace {

// Bytes crowded with whole and cut prefixes, twin commas, line ends, NULs and terminators, so
// that every rule meets every other, the end of the valid data included. Without line ends, the
// lines run long: over the working copy, and reply lines over a whole buffer.
std::vector<std::uint8_t> PrefixSoup(std::uint64_t seed, std::size_t size, bool lineEnds = true) {
    std::uint64_t state = seed;
    const auto next = [&state](std::uint32_t bound) {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::uint32_t>(((z ^ (z >> 31)) >> 32) * bound >> 32);
    };
    std::string soup;
    while (soup.size() < size) {
        const std::string_view prefix = PrefixTable[next(PrefixCount)];
        switch (next(12)) {
            case 0:
            case 1:
                soup += prefix;
                break;
            case 2:
                soup += prefix.substr(0, 1 + next(static_cast<std::uint32_t>(prefix.size())));
                break;
            case 3:
                soup += std::string(prefix) + ",,";
                break;
            case 4:
                soup += std::to_string(static_cast<int>(next(2'000'000'000)) - 1'000'000'000);
                break;
            case 5:
                soup += std::string(1 + next(3), ',');
                soup += " \t+-,"[next(5)];
                break;
            case 6:
                if (lineEnds) {
                    soup += next(2) == 0 ? "\r\n" : "\n";
                } else {
                    soup += " \t+-"[next(4)];
                }
                break;
            case 7:
                soup += std::string(1, '\0');
                break;
            case 8:
                soup += "\xC1";
                break;
            case 9:
                soup += std::string(1 + next(150), static_cast<char>('0' + next(10)));
                break;
            case 10:
                soup += std::string(1, static_cast<char>(next(256)));
                break;
            default:
                soup += std::to_string(next(100'000'000)) + ",";
                break;
        }
    }
    soup.resize(size);
    return {soup.begin(), soup.end()};
}

// One call of `tokenize` on `data` against the reference. The buffer has exactly `padding`
// bytes past the data, so that a sanitizer sees any read beyond them, and they look like line
// ends and fields.
// With a guarded room, the buffer ends right before its guard page instead.
::testing::AssertionResult SameCall(std::span<const std::uint8_t> data,
                                    TokenizeFunction tokenize = &TokenizeCounting,
                                    std::int32_t padding = 0, const GuardedRoom* room = nullptr) {
    const std::size_t bufferSize = data.size() + static_cast<std::size_t>(padding);
    std::vector<std::uint8_t> ownBuffer(room != nullptr ? 0 : bufferSize);
    const std::span<std::uint8_t> fastBuffer =
        room != nullptr ? room->End(bufferSize) : std::span<std::uint8_t>(ownBuffer);
    std::copy(data.begin(), data.end(), fastBuffer.begin());
    FillWithLineEnds(fastBuffer.subspan(data.size()), data.size());
    std::vector<std::uint8_t> slowBuffer(data.begin(), data.end());
    auto fastLength = static_cast<std::int32_t>(data.size());
    auto slowLength = fastLength;
    RecordArray fastRecords{};
    RecordArray slowRecords{};
    std::uint32_t fastSkippedRecords = 5;
    std::uint32_t slowSkippedRecords = 5;
    std::uint64_t fastSkippedBytes = 1000;
    std::uint64_t slowSkippedBytes = 1000;
    std::uint64_t fastValuesCut = 7;
    std::uint64_t slowValuesCut = 7;
    const int fast = tokenize(fastBuffer.data(), fastLength, fastRecords, fastSkippedRecords,
                              fastSkippedBytes, fastValuesCut);
    const int slow = reference::Tokenize(slowBuffer.data(), slowLength, slowRecords,
                                         slowSkippedRecords, slowSkippedBytes, slowValuesCut);
    if (fast != slow || fastLength != slowLength || fastSkippedRecords != slowSkippedRecords ||
        fastSkippedBytes != slowSkippedBytes || fastValuesCut != slowValuesCut) {
        return ::testing::AssertionFailure()
               << "result " << fast << "/" << slow << ", length " << fastLength << "/" << slowLength
               << ", skipped records " << fastSkippedRecords << "/" << slowSkippedRecords
               << ", skipped bytes " << fastSkippedBytes << "/" << slowSkippedBytes
               << ", values cut " << fastValuesCut << "/" << slowValuesCut;
    }
    if (!std::equal(fastBuffer.begin(), fastBuffer.begin() + fastLength, slowBuffer.begin())) {
        return ::testing::AssertionFailure() << "carried bytes differ";
    }
    for (int i = 0; i < fast; ++i) {
        if (!SameRecord(fastRecords[i], slowRecords[i])) {
            return ::testing::AssertionFailure() << "record " << i << " differs";
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameSteps(std::span<const std::uint8_t> log, std::int32_t capacity,
                                     TokenizeFunction tokenize = &TokenizeCounting,
                                     std::int32_t padding = 0) {
    ChunkedTokenizer fast(log, capacity, tokenize, padding);
    ChunkedTokenizer slow(log, capacity, &reference::Tokenize);
    for (int call = 0;; ++call) {
        const bool more = fast.Step();
        if (more != slow.Step()) {
            return ::testing::AssertionFailure() << "call " << call << ": one reader ended";
        }
        if (!more) {
            break;
        }
        const auto fastRecords = fast.LastRecords();
        const auto slowRecords = slow.LastRecords();
        if (fastRecords.size() != slowRecords.size() ||
            !std::equal(fastRecords.begin(), fastRecords.end(), slowRecords.begin(), &SameRecord) ||
            !std::ranges::equal(fast.Carried(), slow.Carried()) ||
            fast.SkippedRecords() != slow.SkippedRecords() ||
            fast.SkippedBytes() != slow.SkippedBytes() || fast.ValuesCut() != slow.ValuesCut()) {
            return ::testing::AssertionFailure() << "call " << call << " differs";
        }
    }
    if (fast.Stalled() != slow.Stalled()) {
        return ::testing::AssertionFailure() << "only one reader stalled";
    }
    return ::testing::AssertionSuccess();
}

// SameCall for both forms of the call, each on the processor's path and the portable one.
::testing::AssertionResult SameCallOnEveryPath(std::span<const std::uint8_t> data,
                                               const GuardedRoom* room = nullptr) {
    for (const TokenizeForm& form : EveryTokenize) {
        if (auto same = SameCall(data, form.tokenize, form.padding, room); !same) {
            return same << " (" << form.name << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(TokenizerEquivalenceTest, FindPrefixMatchesEveryWindow) {
    const std::vector<std::uint8_t> soup = PrefixSoup(1, 4096);
    for (std::size_t base = 0; base + 200 < soup.size(); base += 173) {
        for (std::int32_t start = 0; start < 40; ++start) {
            for (std::int32_t end = start; end < start + 160; ++end) {
                const std::vector<std::uint8_t> window(soup.begin() + base,
                                                       soup.begin() + base + end);
                std::int32_t slowAt = -1;
                const RecordKind slow = reference::FindPrefix(window.data(), start, end, slowAt);
                // The scan the processor chose and the one every processor has.
                for (const auto find : {&FindPrefix, &FindPrefixPortable}) {
                    std::int32_t fastAt = -1;
                    const RecordKind fast = find(window.data(), start, end, fastAt);
                    ASSERT_EQ(fast, slow) << base << " " << start << " " << end;
                    ASSERT_EQ(fastAt, slowAt) << base << " " << start << " " << end;
                }
            }
        }
    }
}

TEST(TokenizerEquivalenceTest, SingleCallsMatchAtEveryLengthAroundChunkEdges) {
    const std::vector<std::vector<std::uint8_t>> logs = {
        PrefixSoup(2, 40'000), PrefixSoup(3, 20'000, false),
        DeviceLogBytes(LogProfile::Mixed, 4, 40'000),
        DeviceLogBytes(LogProfile::Interleaved, 5, 40'000)};
    for (const auto& log : logs) {
        for (std::size_t offset = 0; offset + 1100 < log.size(); offset += 97) {
            const auto from = std::span<const std::uint8_t>(log).subspan(offset);
            for (std::size_t length = 0; length <= 1040;
                 length = length == 160 ? 1000 : length + 1) {
                ASSERT_TRUE(SameCallOnEveryPath(from.first(length))) << offset << "+" << length;
            }
        }
    }
}

// A run of lines of many values whose fields end a little before or after 64 bytes, cut at
// every length: no reader of whole lines may read past the room it was given.
TEST(TokenizerEquivalenceTest, LongTextLinesMatchAtEveryLength) {
    std::string text;
    for (int line = 0; text.size() < 2000; ++line) {
        text += line % 2 == 0 ? "agmcts,,12345678" : "agmcts,,123456789";
        // Eight values of 3 to 5 digits, most with a sign, and a last one of one digit, whose
        // number is read eight bytes at a time: fields of 52 to 55 and of 62 and 63 bytes. Every
        // fourth line has values of 4 to 7 digits, one with a blank before it: fields of 69
        // bytes.
        const bool longer = line % 4 == 3;
        for (int value = 0; value < 8; ++value) {
            int power = longer ? 1000 : 100;
            for (int digits = 3; digits < 3 + (line + value * value) % (longer ? 4 : 3); ++digits) {
                power *= 10;
            }
            text += (line + value) % 3 == 0 ? "," : longer && value == 2 ? ", -" : ",-";
            text += std::to_string(power + (line * 37 + value * 11) % (9 * power));
        }
        text += "," + std::to_string(line % 10) + (line % 3 == 0 ? "\n" : "\r\n");
    }
    const std::vector<std::uint8_t> log(text.begin(), text.end());
    const GuardedRoom room(300 + TokenizePadding);
    ASSERT_TRUE(room.Ready());
    for (std::size_t offset = 0; offset + 300 < log.size(); offset += 131) {
        const auto from = std::span<const std::uint8_t>(log).subspan(offset);
        for (std::size_t length = 0; length <= 300; ++length) {
            ASSERT_TRUE(SameCallOnEveryPath(from.first(length))) << offset << "+" << length;
            ASSERT_TRUE(SameCallOnEveryPath(from.first(length), &room))
                << offset << "+" << length << " before a guard page";
        }
    }
}

TEST(TokenizerEquivalenceTest, ChunkedReadingMatchesCallByCall) {
    struct Log {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Log> logs = {
        {"mixed", DeviceLogBytes(LogProfile::Mixed, 11, 1'500'000)},
        {"binary", DeviceLogBytes(LogProfile::Binary, 12, 200'000)},
        {"text", DeviceLogBytes(LogProfile::Text, 13, 200'000)},
        {"noise", DeviceLogBytes(LogProfile::Noise, 14, 200'000)},
        {"interleaved", DeviceLogBytes(LogProfile::Interleaved, 17, 1'000'000)},
        {"soup", PrefixSoup(15, 500'000)},
        {"soup without line ends", PrefixSoup(16, 300'000, false)},
    };
    for (const Log& log : logs) {
        for (const std::int32_t capacity : {ReadBufferSize, 97, 2000}) {
            for (const TokenizeForm& form : EveryTokenize) {
                EXPECT_TRUE(SameSteps(log.bytes, capacity, form.tokenize, form.padding))
                    << log.name << " " << form.name << " at " << capacity;
            }
        }
        // The jobs' buffer size never stalls: a full buffer always gives up at least one byte.
        EXPECT_FALSE(TokenizeStream(log.bytes, ReadBufferSize).stalled) << log.name;
    }
}

}  // namespace
