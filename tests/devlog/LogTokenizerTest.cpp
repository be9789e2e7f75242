#include "devlog/LogTokenizer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "devlog/TokenizerFixtures.h"
#include "testkit/LogGenerator.h"

namespace {

using ::testing::ElementsAreArray;

std::vector<std::int16_t> ValuesOf(const SampleRecord& record) {
    return {record.values.begin(), record.values.begin() + record.valueCount};
}

std::string BinaryRecord(std::string_view prefix, std::uint32_t timeMs,
                         std::initializer_list<std::int16_t> values) {
    std::string record = std::string(prefix) + be32(timeMs);
    for (const std::int16_t value : values) {
        record += be16(value);
    }
    return record + "\xC1";
}

TEST(LogTokenizerTest, DecodesTheBigEndianFieldsOfABinaryRecord) {
    const auto out =
        TokenizeOnce(bytes("senb") + be32(12345) + be16(-123) + be16(1) + be16(32767) + "\xC1");
    ASSERT_EQ(out.result, 1);
    EXPECT_EQ(out.records[0].kind, RecordKind::Senb);
    EXPECT_EQ(out.records[0].timeMs, 12345u);
    EXPECT_THAT(ValuesOf(out.records[0]), ElementsAreArray({-123, 1, 32767}));
    EXPECT_EQ(out.carried, "");
    EXPECT_EQ(out.skippedBytes, 0u);
}

TEST(LogTokenizerTest, ReadsEveryBinaryKindWithItsSizeAndValueCount) {
    const std::string log = BinaryRecord("gyb", 0xFEDCBA98, {1, 2, 3}) +
                            BinaryRecord("agb", 7, {1, 2, 3, 4, 5, -6}) +
                            BinaryRecord("mctb", 8, {-1, -2, -3}) +
                            BinaryRecord("agmctb", 9, {1, 2, 3, 4, 5, 6, 7, 8, -32768}) + "OK\r\n";
    const auto out = TokenizeOnce(log);
    ASSERT_EQ(out.result, 4);
    EXPECT_EQ(out.records[0].kind, RecordKind::Gyb);
    EXPECT_EQ(out.records[0].timeMs, 0xFEDCBA98u);
    EXPECT_EQ(out.records[1].kind, RecordKind::Agb);
    EXPECT_THAT(ValuesOf(out.records[1]), ElementsAreArray({1, 2, 3, 4, 5, -6}));
    EXPECT_EQ(out.records[2].kind, RecordKind::Mctb);
    EXPECT_THAT(ValuesOf(out.records[2]), ElementsAreArray({-1, -2, -3}));
    EXPECT_EQ(out.records[3].kind, RecordKind::Agmctb);
    EXPECT_THAT(ValuesOf(out.records[3]), ElementsAreArray({1, 2, 3, 4, 5, 6, 7, 8, -32768}));
    EXPECT_EQ(out.skippedBytes, 4u);
    EXPECT_EQ(out.carried, "");
}

struct TextCase {
    const char* name;
    std::string line;
    RecordKind kind;
    std::uint32_t timeMs;
    std::vector<std::int16_t> values;
    int channel = -1;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

class ValidTextLineTest : public ::testing::TestWithParam<TextCase> {};

// A line is read one way when more data follows it and another near the end of the data, so
// every case is tried alone and followed by reply tokens.
const std::string Trailer = "OK\r\nOK\r\nOK\r\n";

TEST_P(ValidTextLineTest, Decodes) {
    const TextCase& c = GetParam();
    for (const TokenizeForm& form : EveryTokenize) {
        SCOPED_TRACE(form.name);
        for (const std::string& trailer : {std::string(), Trailer}) {
            SCOPED_TRACE(trailer.empty() ? "alone" : "followed by more data");
            const auto out = TokenizeOnce(c.line + trailer, form.tokenize);
            ASSERT_EQ(out.result, 1);
            EXPECT_EQ(out.records[0].kind, c.kind);
            EXPECT_EQ(out.records[0].timeMs, c.timeMs);
            EXPECT_EQ(ValuesOf(out.records[0]), c.values);
            if (c.channel >= 0) {
                EXPECT_EQ(out.records[0].channel, c.channel);
            }
            EXPECT_EQ(out.skippedRecords, 0u);
            EXPECT_EQ(out.skippedBytes, trailer.size());
            EXPECT_EQ(out.carried, "");
        }
    }
}

constexpr std::int32_t ClockExample = 12 * 3600000 + 34 * 60000 + 56 * 1000 + 789;

INSTANTIATE_TEST_SUITE_P(
    LogTokenizerTest, ValidTextLineTest,
    ::testing::Values(
        TextCase{"Sens",
                 "sens,,12345678,120,-35,1002\r\n",
                 RecordKind::Sens,
                 12345678,
                 {120, -35, 1002}},
        TextCase{
            "ClockTime", "sens,,123456789,1,2,3\r\n", RecordKind::Sens, ClockExample, {1, 2, 3}},
        TextCase{"ExtraValuesIgnored",
                 "sens,,12345678,1,2,3,4\r\n",
                 RecordKind::Sens,
                 12345678,
                 {1, 2, 3}},
        TextCase{"EmptyFieldsPassedOver",
                 "sens,,12345678,,7,8,,,9\r\n",
                 RecordKind::Sens,
                 12345678,
                 {7, 8, 9}},
        TextCase{"BareLineFeed", "gys,,00000001,1,2,3\n", RecordKind::Gys, 1, {1, 2, 3}},
        TextCase{
            "SixValues", "ags,,00000002,1,2,3,4,5,6\r\n", RecordKind::Ags, 2, {1, 2, 3, 4, 5, 6}},
        TextCase{"Mcts", "mcts,,00000003,-1,-2,-3\r\n", RecordKind::Mcts, 3, {-1, -2, -3}},
        TextCase{"NineValues",
                 "agmcts,,00000004,1,2,3,4,5,6,7,8,9\r\n",
                 RecordKind::Agmcts,
                 4,
                 {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        TextCase{
            "AdinChannelLow8Bits", "adin,300,12345678,5\r\n", RecordKind::Adin, 12345678, {5}, 44},
        TextCase{"RdioChannel", "rdio,2,12345678,1\r\n", RecordKind::Rdio, 12345678, {1}, 2},
        TextCase{"Temp", "temp,,12345678,-5\r\n", RecordKind::Temp, 12345678, {-5}},
        TextCase{
            "ValueLow16Bits", "temp,,12345678,40000\r\n", RecordKind::Temp, 12345678, {-25536}},
        TextCase{"SignAndBlanks",
                 "sens,,12345678,+7, -8,\t9\r\n",
                 RecordKind::Sens,
                 12345678,
                 {7, -8, 9}},
        // A sign reads as one only right at the field's start, and only before digits.
        TextCase{"SignsWithoutDigits",
                 "agmcts,,12345678,-,+,--5,+-3,5-,-0,+0012,-x7,-1234567\r\n",
                 RecordKind::Agmcts,
                 12345678,
                 {0, 0, 0, 0, 5, 0, 12, 0, 10617}},
        // Out of the 32-bit range a number sticks at the limit before its low 16 bits are kept.
        TextCase{"NumbersClampTo32Bits",
                 "sens,,12345678,99999999999,-99999999999,2147483648\r\n",
                 RecordKind::Sens,
                 12345678,
                 {-1, 0, -1}},
        // Up to seven digits a value is read with the others at once; from eight on alone.
        TextCase{"SevenDigits",
                 "ags,,12345678,1234567,-1234567,+0032768,-32769,9999999,-0000000\r\n",
                 RecordKind::Ags,
                 12345678,
                 {-10617, 10617, -32768, 32767, -27009, 0}},
        TextCase{"EightDigits",
                 "sens,,12345678,12345678,-1,+1\r\n",
                 RecordKind::Sens,
                 12345678,
                 {24910, -1, 1}},
        // Blanks are any of space and \t to \r; a field of blanks alone reads as 0.
        TextCase{"BlanksBeforeValues",
                 "agmcts,,12345678, 1,  -2,\t+3,\v4,\f5,\r6,  ,-  7, \t 32768\r\n",
                 RecordKind::Agmcts,
                 12345678,
                 {1, -2, 3, 4, 5, 6, 0, 0, -32768}},
        // Nine characters: a clock time, 1:23:45.678.
        TextCase{"BlanksBeforeEveryValue",
                 "ags,, 12345678, 12, -345, +6, 7000, 80000, -9\r\n",
                 RecordKind::Ags,
                 3600000 + 23 * 60000 + 45 * 1000 + 678,
                 {12, -345, 6, 7000, 14464, -9}},
        // Fields of 64 bytes and more: the values are read apart from the time.
        TextCase{"LongFields",
                 "agmcts,,123456789,-32768,32767, -12345,-23456,-30000,-10000,-20000,-31000,"
                 "-29999\r\n",
                 RecordKind::Agmcts,
                 ClockExample,
                 {-32768, 32767, -12345, -23456, -30000, -10000, -20000, -31000, -29999}},
        TextCase{"LongFieldsOfBlanksAndCutValues",
                 "ags,,12345678, -1234567, -1234567,,,, -1234567,\t-1234567, +1234567,\f-1\r\n",
                 RecordKind::Ags,
                 12345678,
                 {10617, 10617, 10617, 10617, -10617, -1}},
        TextCase{
            "LongFieldsWithTheTimeLast",
            "agmcts,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,12345678,1,2,3,4,5,6,"
            "7,8,9\r\n",
            RecordKind::Agmcts,
            12345678,
            {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        TextCase{"DigitsAfterOtherBytes",
                 "agmcts,,12345678,12a34,5 6,-7-8,9+1,+2x,3,4,5, 6\r\n",
                 RecordKind::Agmcts,
                 12345678,
                 {12, 5, -7, 9, 2, 3, 4, 5, 6}},
        TextCase{"TimeOfAnyCharacters", "temp,,-0000001,1\r\n", RecordKind::Temp, 0xFFFFFFFF, {1}},
        // Nine characters make a clock time of the number read from them: 1:23:45.678.
        TextCase{"ClockTimeOfEightDigits",
                 "temp,,12345678x,1\r\n",
                 RecordKind::Temp,
                 3600000 + 23 * 60000 + 45 * 1000 + 678,
                 {1}},
        TextCase{"NoDigitsReadAsZero", "temp,,abcdefgh,x1\r\n", RecordKind::Temp, 0, {0}},
        TextCase{"SenbTwin", "senb,,12345678,1,2,3\r\n", RecordKind::Sens, 12345678, {1, 2, 3}},
        TextCase{"AgmctbTwin",
                 "agmctb,,123456789,1,2,3,4,5,6,7,8,9\r\n",
                 RecordKind::Agmcts,
                 ClockExample,
                 {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        TextCase{"GybTwin", "gyb,,00000005,4,5,6\r\n", RecordKind::Gys, 5, {4, 5, 6}},
        TextCase{"NulAfterTheLastValue",
                 bytes("sens,,12345678,1,2,3\0,4,junk\r\n"),
                 RecordKind::Sens,
                 12345678,
                 {1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

struct InvalidCase {
    const char* name;
    std::string line;
};

void PrintTo(const InvalidCase& c, std::ostream* out) {
    *out << c.name;
}

class InvalidTextLineTest : public ::testing::TestWithParam<InvalidCase> {};

// An invalid line costs one skipped record and one byte; the scan goes on at its second byte, so
// the rest of the line is noise up to the reply tokens that close the fixture.
TEST_P(InvalidTextLineTest, IsSkippedFromItsSecondByte) {
    const std::string& line = GetParam().line;
    for (const TokenizeForm& form : EveryTokenize) {
        SCOPED_TRACE(form.name);
        for (const std::string& trailer : {std::string("OK\r\n"), Trailer}) {
            SCOPED_TRACE(trailer.size());
            const auto out = TokenizeOnce(line + trailer, form.tokenize);
            EXPECT_EQ(out.result, 0);
            EXPECT_EQ(out.skippedRecords, 1u);
            EXPECT_EQ(out.skippedBytes, line.size() + trailer.size());
            EXPECT_EQ(out.carried, "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    LogTokenizerTest, InvalidTextLineTest,
    ::testing::Values(InvalidCase{"TwoValues", "sens,,12345678,1,2\r\n"},
                      InvalidCase{"NoField", "temp,,\n"},
                      InvalidCase{"OnlyTime", "temp,,12345678\n"},
                      InvalidCase{"TimeOf7", "sens,,1234567,1,2,3\r\n"},
                      InvalidCase{"TimeOf10", "sens,,1234567890,1,2,3\r\n"},
                      InvalidCase{"NoChannel", "adin,\r\n"},
                      InvalidCase{"NoTimeAfterChannel", "adin,5\n"},
                      InvalidCase{"NulHidesValues", bytes("sens,,12345678,1\0,2,3\r\n")},
                      InvalidCase{"NulInTime", bytes("sens,,1234\0,12345678,1,2,3\r\n")},
                      InvalidCase{"TwinMissingValue", "mctb,,12345678,1,2\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReplyCase {
    const char* name;
    std::string reply;
};

void PrintTo(const ReplyCase& c, std::ostream* out) {
    *out << c.name;
}

class ReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyTest, IsCountedAsSkippedBytesAndYieldsNoRecord) {
    const std::string& reply = GetParam().reply;
    const std::string log = reply + BinaryRecord("gyb", 1, {1, 2, 3});
    const auto out = TokenizeOnce(log);
    ASSERT_EQ(out.result, 1);
    EXPECT_EQ(out.records[0].kind, RecordKind::Gyb);
    EXPECT_EQ(out.skippedRecords, 0u);
    EXPECT_EQ(out.skippedBytes, reply.size());
}

INSTANTIATE_TEST_SUITE_P(
    LogTokenizerTest, ReplyTest,
    ::testing::Values(ReplyCase{"Ok", "OK\r\n"}, ReplyCase{"Ng", "NG\r\n"},
                      ReplyCase{"End", "END\r\n"}, ReplyCase{"EchoOff", "echo off\r\n"},
                      ReplyCase{"Volt", "volt: 3.70\r\n"}, ReplyCase{"Time", "time: 12:00:00\r\n"},
                      ReplyCase{"Sett", "sett: 100,2\r\n"}, ReplyCase{"Ver", "ver:1.0.5\r\n"},
                      // The line's content is not read: a sample
                      // prefix inside it is swallowed with it.
                      ReplyCase{"VoltHidingASample", "volt: sens,,12345678,1,2,3\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct WaitCase {
    const char* name;
    std::string noise;
    std::string tail;
};

void PrintTo(const WaitCase& c, std::ostream* out) {
    *out << c.name;
}

class WaitForMoreDataTest : public ::testing::TestWithParam<WaitCase> {};

// What cannot be finished yet is carried to the buffer start uncounted; the noise before it is.
TEST_P(WaitForMoreDataTest, CarriesTheUnfinishedTail) {
    const WaitCase& c = GetParam();
    const auto out = TokenizeOnce(c.noise + c.tail);
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.carried, c.tail);
    EXPECT_EQ(out.skippedRecords, 0u);
    EXPECT_EQ(out.skippedBytes, c.noise.size());
}

INSTANTIATE_TEST_SUITE_P(
    LogTokenizerTest, WaitForMoreDataTest,
    ::testing::Values(
        WaitCase{"Empty", "", ""}, WaitCase{"OneByte", "", "x"}, WaitCase{"TwoBytes", "", "ag"},
        WaitCase{"LastTwoBytesNeverTried", "xxxxx", "zz"}, WaitCase{"CutPrefix", "xxxxx", "agmc"},
        WaitCase{"CutLongPrefix", "x", "echo of"},
        WaitCase{"CutAgmctb", "xx",
                 BinaryRecord("agmctb", 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}).substr(0, 14)},
        WaitCase{"BinaryPrefixWithoutTwinBytes", "x", "senb,"},
        WaitCase{"TextLineWithoutLineEnd", "xxx", "sens,,12345678,1,2,3\r"},
        WaitCase{"TwinTimeBytes", "",
                 bytes("senb") + be32(0x2C2C0000) + be16(1) + be16(2) + be16(3) + "\xC1"},
        WaitCase{"ReplyLineWithoutLineEnd", "xy", "volt: 3.70\r"},
        WaitCase{"TextLineOf126Bytes", "", "sens,,12345678,1,2," + std::string(107, '3')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogTokenizerTest, FinishesACarriedRecordOnceTheRestIsAppended) {
    const std::string record = BinaryRecord("agmctb", 77, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    std::vector<std::uint8_t> buffer(ReadBufferSize);
    std::memcpy(buffer.data(), record.data(), 14);
    std::int32_t length = 14;
    RecordArray records{};
    std::uint32_t skippedRecords = 0;
    std::uint64_t skippedBytes = 0;
    ASSERT_EQ(Tokenize(buffer.data(), length, records, skippedRecords, skippedBytes), 0);
    ASSERT_EQ(length, 14);

    std::memcpy(buffer.data() + length, record.data() + 14, record.size() - 14);
    length += static_cast<std::int32_t>(record.size() - 14);
    ASSERT_EQ(Tokenize(buffer.data(), length, records, skippedRecords, skippedBytes), 1);
    EXPECT_EQ(records[0].kind, RecordKind::Agmctb);
    EXPECT_EQ(records[0].timeMs, 77u);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(skippedBytes, 0u);
}

TEST(LogTokenizerTest, NoiseBufferKeepsItsLastTwoBytes) {
    const std::string noise(ReadBufferSize, 'x');
    std::uint32_t skippedRecords = 3;
    std::uint64_t skippedBytes = 1000;
    std::vector<std::uint8_t> buffer(noise.begin(), noise.end());
    buffer[ReadBufferSize - 2] = 'y';
    std::int32_t length = ReadBufferSize;
    RecordArray records{};
    EXPECT_EQ(Tokenize(buffer.data(), length, records, skippedRecords, skippedBytes), 0);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(buffer[0], 'y');
    EXPECT_EQ(skippedRecords, 3u);
    EXPECT_EQ(skippedBytes, 1000u + 1022u);
}

// A bad terminator ends the call at once; the next call starts one byte into the rejected
// record and passes over the rest of it as noise.
TEST(LogTokenizerTest, BadTerminatorEndsTheCall) {
    const std::string good = BinaryRecord("gyb", 1, {1, 2, 3});
    std::string bad = BinaryRecord("senb", 2, {4, 5, 6});
    bad.back() = '\xC2';
    const std::string log = good + bad + good;

    const auto first = TokenizeOnce(log);
    ASSERT_EQ(first.result, 1);
    EXPECT_EQ(first.records[0].kind, RecordKind::Gyb);
    EXPECT_EQ(first.skippedRecords, 1u);
    EXPECT_EQ(first.skippedBytes, 1u);
    EXPECT_EQ(first.carried, bad.substr(1) + good);

    const auto second = TokenizeOnce(first.carried);
    EXPECT_EQ(second.result, 1);
    EXPECT_EQ(second.skippedRecords, 0u);
    EXPECT_EQ(second.skippedBytes, bad.size() - 1);
    EXPECT_EQ(second.carried, "");
}

TEST(LogTokenizerTest, StopsAfter83RecordsEvenBeforeAReply) {
    std::string log;
    for (int i = 0; i < MaxRecordsPerCall + 7; ++i) {
        log += BinaryRecord("gyb", static_cast<std::uint32_t>(i), {1, 2, 3});
        if (i == MaxRecordsPerCall - 1) {
            log += "OK\r\n";
        }
    }
    const auto first = TokenizeOnce(log);
    ASSERT_EQ(first.result, MaxRecordsPerCall);
    EXPECT_EQ(first.records.back().timeMs, 82u);
    EXPECT_EQ(first.skippedBytes, 0u);
    ASSERT_EQ(first.carried.size(), 4u + 7u * 14u);
    EXPECT_EQ(first.carried.substr(0, 4), "OK\r\n");

    const auto second = TokenizeOnce(first.carried);
    EXPECT_EQ(second.result, 7);
    EXPECT_EQ(second.records[0].timeMs, 83u);
    EXPECT_EQ(second.skippedBytes, 4u);
}

// A text line that cannot fit the 128-byte working copy is an invalid record, decided as soon
// as 127 bytes of it are in hand, whether or not its line end has arrived. In place, with
// readable bytes after the data, long lines take the fast path too.
TEST(LogTokenizerTest, TextLineOf128BytesOrMoreIsInvalid) {
    const std::string head = "sens,,12345678,1,2,";
    const std::string longest = head + std::string(127 - head.size() - 2, '3') + "\r\n";
    ASSERT_EQ(longest.size(), 127u);
    // Nine values of every width, the fields well past 64 bytes.
    const std::string wide =
        "agmcts,,123456789,,,-32768,,,+32767,,, -1,,,40000,,,-99999,,,7 ,,,0,,,-0,,,12345\r\n";
    for (const TokenizeForm& form : EveryTokenize) {
        SCOPED_TRACE(form.name);
        const auto fits = TokenizeOnce(longest, form.tokenize);
        EXPECT_EQ(fits.result, 1);
        EXPECT_EQ(fits.records[0].values[2], -1);  // 333... clamps to the 32-bit limit

        const auto nine = TokenizeOnce(wide, form.tokenize);
        ASSERT_EQ(nine.result, 1);
        EXPECT_EQ(nine.records[0].timeMs, static_cast<std::uint32_t>(ClockExample));
        EXPECT_EQ(
            nine.records[0].values,
            (std::array<std::int16_t, 9>{-32768, 32767, -1, 40000 - 65536, 31073, 7, 0, 0, 12345}));

        for (const std::string& tooLong :
             {head + std::string(128 - head.size() - 2, '3') + "\r\n",
              head + std::string(127 - head.size(), '3'), head + std::string(500, '3')}) {
            SCOPED_TRACE(tooLong.size());
            const auto out = TokenizeOnce(tooLong, form.tokenize);
            EXPECT_EQ(out.result, 0);
            EXPECT_EQ(out.skippedRecords, 1u);
            EXPECT_EQ(out.skippedBytes, tooLong.size() - 2);
            EXPECT_EQ(out.carried, tooLong.substr(tooLong.size() - 2));
        }
    }
}

// Lines whose fields fill part of a 64-byte block, all of it or run past it, their values
// widened by leading zeros to 7 digits and beyond: every width reads the same values.
TEST(LogTokenizerTest, ReadsTheSameValuesAtEveryWidthAroundOneBlock) {
    const std::vector<std::int16_t> values = {-1, 22, -333, 4444, -5555, 6};
    for (std::size_t width = 32; width <= 80; ++width) {
        std::vector<std::size_t> zeros(values.size(), 0);
        const auto fields = [&] {
            std::string text = "12345678";
            for (std::size_t i = 0; i < values.size(); ++i) {
                text += values[i] < 0 ? ",-" : ",";
                text += std::string(zeros[i], '0') + std::to_string(std::abs(values[i]));
            }
            return text;
        };
        for (std::size_t i = 0; fields().size() < width; i = (i + 1) % values.size()) {
            ++zeros[i];
        }
        const std::string line = "ags,," + fields() + "\r\n";
        ASSERT_EQ(fields().size(), width);
        for (const TokenizeForm& form : EveryTokenize) {
            SCOPED_TRACE(form.name);
            for (const std::string& trailer : {std::string(), Trailer}) {
                SCOPED_TRACE(line + trailer);
                const auto out = TokenizeOnce(line + trailer, form.tokenize);
                ASSERT_EQ(out.result, 1);
                EXPECT_EQ(out.records[0].timeMs, 12345678u);
                EXPECT_EQ(ValuesOf(out.records[0]), values);
                EXPECT_EQ(out.valuesCut, 0u);
            }
        }
    }
}

// A reply line that fills a whole buffer could never be finished: its first byte is skipped so
// that reading goes on.
TEST(LogTokenizerTest, ReplyLineFillingTheBufferGivesUpItsFirstByte) {
    const std::string fullLine = "volt: " + std::string(ReadBufferSize - 6, 'x');
    const auto full = TokenizeOnce(fullLine);
    EXPECT_EQ(full.result, 0);
    EXPECT_EQ(full.skippedRecords, 0u);
    EXPECT_EQ(full.skippedBytes, ReadBufferSize - 2u);
    EXPECT_EQ(full.carried, "xx");

    // Short of a full buffer, or not at its start, the line still waits for its end.
    const std::string shortOfFull = fullLine.substr(0, ReadBufferSize - 1);
    EXPECT_EQ(TokenizeOnce(shortOfFull).carried, shortOfFull);
    const auto notAtStart = TokenizeOnce("x" + shortOfFull);
    EXPECT_EQ(notAtStart.carried, shortOfFull);
    EXPECT_EQ(notAtStart.skippedBytes, 1u);
}

TEST(LogTokenizerTest, ClockTimeToMsAddsThePartsAtFaceValue) {
    struct Case {
        std::int32_t clock;
        std::int32_t ms;
    };
    for (const Case c : {Case{123456789, ClockExample}, Case{0, 0}, Case{999, 999},
                         Case{995999999, 99 * 3600000 + 59 * 60000 + 99 * 1000 + 999},
                         Case{1234567890, 23 * 3600000 + 45 * 60000 + 67 * 1000 + 890},
                         Case{-123456789, -ClockExample}}) {
        EXPECT_EQ(ClockTimeToMs(c.clock), c.ms) << c.clock;
    }
}

TEST(LogTokenizerTest, SwapBinaryRecordLeavesSlotsBeyondTheCountAlone) {
    SampleRecord record;
    record.timeMs = 0x01020304;
    record.values = {0x0102, 0x0304, 0x0506};
    record.valueCount = 2;
    SwapBinaryRecord(record);
    EXPECT_EQ(record.timeMs, 0x04030201u);
    EXPECT_THAT(record.values, ::testing::ElementsAre(0x0201, 0x0403, 0x0506, 0, 0, 0, 0, 0, 0));
}

// Chunking must not change what a log yields.
TEST(LogTokenizerTest, SameLogGivesTheSameRecordsAtEveryChunkSize) {
    const std::vector<std::uint8_t> log = DeviceLogBytes(LogProfile::Mixed, 7, 300'000);
    const StreamOutcome expected = TokenizeStream(log, ReadBufferSize);
    ASSERT_FALSE(expected.stalled);
    ASSERT_GT(expected.records.size(), 5000u);
    for (const std::int32_t capacity : {160, 333, 1500, 4096, 65536}) {
        SCOPED_TRACE(capacity);
        const StreamOutcome out = TokenizeStream(log, capacity);
        ASSERT_FALSE(out.stalled);
        ASSERT_EQ(out.records.size(), expected.records.size());
        for (std::size_t i = 0; i < out.records.size(); ++i) {
            ASSERT_EQ(out.records[i].timeMs, expected.records[i].timeMs) << i;
            ASSERT_EQ(ValuesOf(out.records[i]), ValuesOf(expected.records[i])) << i;
        }
        EXPECT_EQ(out.skippedRecords, expected.skippedRecords);
        EXPECT_EQ(out.skippedBytes, expected.skippedBytes);
        EXPECT_EQ(out.leftOver, expected.leftOver);
    }
}

}  // namespace

// A field the record keeps only the low bits of is counted, once, and only on a record that is
// returned; the bytes of the record are those of the uncounted case.
TEST(LogTokenizerTest, CountsTheTextFieldsCutToFit) {
    struct Case {
        std::string line;
        int records;
        std::uint64_t cut;
    };
    const std::vector<Case> cases = {
        {"adin,300,12345678,5\r\n", 1, 1},
        {"adin,-1,12345678,5\r\n", 1, 1},
        {"rdio,255,12345678,-32768\r\n", 1, 0},
        {"sens,,12345678,40000,-32769,32767\r\n", 1, 2},
        {"sens,,12345678,99999999999,1,-65536\r\n", 1, 2},  // clamped, then cut
        {"sens,,12345678,1,2,3,40000\r\n", 1, 0},           // past the kind's values
        {"sens,,12345678,40000,2\r\n", 0, 0},               // invalid: nothing returned
        {"agmcts,,123456789,,,-32768,,,+32767,,, -1,,,40000,,,-99999,,,7 ,,,0,,,-0,,,1\r\n", 1, 2},
        {"senb,,12345678,70000,1,2\r\n", 1, 1},
        {"ags,,12345678,1234567,-1234567,+0032768,-32769,32767,-0032768\r\n", 1, 4},
    };
    for (const TokenizeForm& form : EveryTokenize) {
        SCOPED_TRACE(form.name);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.line);
            const auto out = TokenizeOnce(c.line, form.tokenize);
            EXPECT_EQ(out.result, c.records);
            EXPECT_EQ(out.valuesCut, c.cut);
        }
    }
    // The counter only grows, like the skip counters.
    const auto out = TokenizeOnce("adin,300,12345678,70000\r\ntemp,,12345678,-40000\r\n");
    EXPECT_EQ(out.valuesCut, 3u);
}
