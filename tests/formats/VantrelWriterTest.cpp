/*
 * Checks the Vantrel format, whose header declares variables and whose data lines carry a time and
 * values. WriteChunks runs a writer over a real file and returns its bytes, so three of the tests
 * compare complete files, while the last measures one formatted line. The header is taken from the
 * first record that arrives and is not written again.
 */
#include "formats/VantrelWriter.h"

#include <gtest/gtest.h>

#include <vector>

#include "devlog/PrefixTable.h"
#include "testkit/RecordBuilder.h"
#include "testkit/TempFiles.h"

namespace {

// Writes the chunks through the writer, as the job does, and returns the file's bytes.
std::string WriteChunks(const std::vector<std::vector<SampleRecord>>& chunks) {
    TempDir dir;
    OutputFile file;
    FileError error;
    EXPECT_TRUE(file.Create(dir / "out.dat", error));
    OutputSink sink(file);
    VantrelWriter writer;
    // StartFile writes no header itself: the header waits for a record, so a file without records
    // stays empty.
    writer.StartFile();
    for (const auto& chunk : chunks) {
        writer.WriteRecords(sink, chunk);
    }
    EXPECT_TRUE(file.Close());
    return ReadFile(dir / "out.dat");
}

// Combined kinds join these blocks in the order A, G, M, so Agb declares six variables and Agmctb
// nine.
const std::string A = "$var ax short\r\n$var ay short\r\n$var az short\r\n";
const std::string G = "$var gx short\r\n$var gy short\r\n$var gz short\r\n";
const std::string M = "$var mx short\r\n$var my short\r\n$var mz short\r\n";

TEST(VantrelWriterTest, HeaderDeclaresTheFirstRecordsVariables) {
    const struct {
        RecordKind kind;
        std::string variables;
    } cases[] = {
        {RecordKind::Senb, A},
        {RecordKind::Sens, A},
        {RecordKind::Gyb, G},
        {RecordKind::Gys, G},
        {RecordKind::Agb, A + G},
        {RecordKind::Ags, A + G},
        {RecordKind::Mctb, M},
        {RecordKind::Mcts, M},
        {RecordKind::Agmctb, A + G + M},
        {RecordKind::Agmcts, A + G + M},
        {RecordKind::Adin, "$var AD short\r\n"},
        {RecordKind::Rdio, "$var DI short\r\n"},
        {RecordKind::Temp, "$var TEMP short\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const SampleRecord record =
            MakeRecord(c.kind, 5, std::vector<int>(ValueCountOf(c.kind), 1));
        // The time is 5 and every value is 1, so a kind with three values gives "5,1,1,1". The
        // expected line follows the record's own value count, while the header comes from the
        // table above.
        std::string line = "5";
        for (int i = 0; i < record.valueCount; ++i) {
            line += ",1";
        }
        EXPECT_EQ(WriteChunks({{record}}),
                  "$var time msec\r\n" + c.variables + "\r\n$data\r\n" + line + "\r\n");
    }
}

TEST(VantrelWriterTest, DataLinesCarryTimeAndEachRecordsOwnValues) {
    SampleRecord adin = MakeRecord(RecordKind::Adin, 5000, {512});
    // The channel is set to show that it leaves no trace: the line is still "5000,512".
    adin.channel = 2;
    EXPECT_EQ(WriteChunks({{adin}}),
              "$var time msec\r\n$var AD short\r\n\r\n$data\r\n5000,512\r\n");

    // Later kinds change neither the header nor their own number of values.
    const std::string file =
        WriteChunks({{MakeRecord(RecordKind::Temp, 0, {-1}),
                      MakeRecord(RecordKind::Agb, 4294967295u, {-32768, 32767, 0, 1, -1, 2})}});
    EXPECT_EQ(file,
              "$var time msec\r\n$var TEMP short\r\n\r\n$data\r\n0,-1\r\n"
              "4294967295,-32768,32767,0,1,-1,2\r\n");
}

// Neither a missing chunk nor an empty one brings out the header. An empty chunk ahead of the
// records does not suppress it, and the second record adds just its line.
TEST(VantrelWriterTest, HeaderComesOnceBeforeTheFirstRecordWhateverTheChunks) {
    const SampleRecord sens = MakeRecord(RecordKind::Sens, 12345678, {120, -35, 1002});
    EXPECT_EQ(WriteChunks({}), "");
    EXPECT_EQ(WriteChunks({{}, {}}), "");
    EXPECT_EQ(WriteChunks({{}, {sens}, {sens}}), "$var time msec\r\n" + A +
                                                     "\r\n$data\r\n12345678,120,-35,1002\r\n"
                                                     "12345678,120,-35,1002\r\n");
}

TEST(VantrelWriterTest, LongestLineFits) {
    LineBuffer line;
    const char* end = VantrelWriter::FormatDataLine(
        MakeRecord(RecordKind::Agmctb, 4294967295u, std::vector<int>(9, -32768)), line.data());
    // 10 digits of time, nine values of 7 characters with their commas and 2 for the line end make
    // 75.
    EXPECT_EQ(end - line.data(), 75);
}

}  // namespace
