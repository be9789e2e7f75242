/*
 * Checks the CSV and Vantrel writers that give each kind of record an output of its own. A writer
 * asks FileSinks for a sink when a record needs an output that does not exist yet; FileSinks
 * creates a file in a temporary folder and notes the order. Contents then closes the files and
 * returns their names and bytes, so one comparison covers the sorting, the headers and the order
 * of outputs. It comes last in a test, after all chunks are written.
 */
#include "formats/PerKindWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testkit/RecordBuilder.h"
#include "testkit/TempFiles.h"

namespace {

// One file per output, named by table and channel, whose further pieces are marks in its
// bytes; it makes no output for the table named `refused`.
class FileSinks : public OutputSinks {
  public:
    explicit FileSinks(std::string refused = "") : refused_(std::move(refused)) {}

    // The returned sink belongs to this object. A null pointer tells the writer that the output
    // cannot be made, and WriteChunk then returns false.
    OutputSink* SinkFor(int table, int channel) override {
        std::string name(KindTables[static_cast<std::size_t>(table)].name);
        if (name == refused_) {
            return nullptr;
        }
        // Channel 2 of the table "adin" becomes "adin_2", while NoChannel keeps the plain table
        // name.
        if (channel != NoChannel) {
            name += "_" + std::to_string(channel);
        }
        auto& output = outputs_[name];
        // Each request makes a new Output and adds to order_. A writer that asked twice for the
        // same output would drop the first one and list its name twice.
        output = std::make_unique<Output>();
        FileError error;
        EXPECT_TRUE(output->file.Create(dir_ / name, error));
        order_.push_back(name);
        return &output->sink;
    }

    // Every output's bytes, in the order they were made.
    std::vector<std::pair<std::string, std::string>> Contents() {
        std::vector<std::pair<std::string, std::string>> contents;
        for (const std::string& name : order_) {
            EXPECT_TRUE(outputs_[name]->file.Close());
            contents.emplace_back(name, ReadFile(dir_ / name));
        }
        return contents;
    }

  private:
    class MarkingSink : public OutputSink {
      public:
        using OutputSink::OutputSink;
        bool NextPiece() override {
            Write("|\n");
            return true;
        }
    };
    // The sink is built from the file, so the file has to be declared first. Behind a unique_ptr
    // an Output keeps its address, and the sink pointer given to the writer stays valid.
    struct Output {
        OutputFile file;
        MarkingSink sink{file};
    };

    // Members are destroyed in reverse order, so the outputs go before the folder that holds their
    // files.
    TempDir dir_;
    std::string refused_;
    std::map<std::string, std::unique_ptr<Output>> outputs_;
    std::vector<std::string> order_;
};

using Contents = std::vector<std::pair<std::string, std::string>>;

// Kinds and channels alternate, so each writer has to return to outputs it has already opened.
// Senb and Sens share one output, and the Adin records use channels 2, 3 and 2.
const std::vector<SampleRecord> Mixed = {
    MakeRecord(RecordKind::Senb, 1000, {1, -2, 3}), MakeRecord(RecordKind::Adin, 5000, {512}, 2),
    MakeRecord(RecordKind::Sens, 1010, {4, 5, -6}), MakeRecord(RecordKind::Adin, 5001, {7}, 3),
    MakeRecord(RecordKind::Temp, 45296789, {25}),   MakeRecord(RecordKind::Adin, 5002, {513}, 2),
};

TEST(PerKindWriterTest, CsvOutputsHaveAHeaderAndTheKindsColumns) {
    FileSinks sinks;
    PerKindCsvWriter writer(CsvOptions{0, CsvTimeStyle::MsSinceMidnight});
    writer.StartFile();
    EXPECT_TRUE(writer.WriteChunk(sinks, Mixed));
    EXPECT_EQ(sinks.Contents(),
              (Contents{
                  {"sens", "time_ms,ax,ay,az\r\n1000,1,-2,3\r\n1010,4,5,-6\r\n"},
                  {"adin", "time_ms,channel,ad\r\n5000,2,512\r\n5001,3,7\r\n5002,2,513\r\n"},
                  {"temp", "time_ms,temp\r\n45296789,25\r\n"},
              }));

    FileSinks clock;
    PerKindCsvWriter timeOfDay(CsvOptions{0, CsvTimeStyle::TimeOfDay});
    timeOfDay.StartFile();
    // Takes the fourth and fifth records. 5001 ms reads 000005001, and 45296789 ms is
    // 12:34:56.789. The header names the column "time" here and "time_ms" in the other style.
    EXPECT_TRUE(timeOfDay.WriteChunk(clock, std::span(Mixed).subspan(3, 2)));
    EXPECT_EQ(clock.Contents(), (Contents{{"adin", "time,channel,ad\r\n000005001,3,7\r\n"},
                                          {"temp", "time,temp\r\n123456789,25\r\n"}}));
}

// A limit of 3 leaves room for the header and two records. A limit of 6 fits the header and all
// five exactly, so no further piece is asked for.
TEST(PerKindWriterTest, CsvPiecesHoldTheRowLimitHeaderIncludedAndRepeatIt) {
    std::vector<SampleRecord> temps;
    for (int i = 0; i < 5; ++i) {
        temps.push_back(MakeRecord(RecordKind::Temp, static_cast<std::uint32_t>(i), {1}));
    }
    const struct {
        std::uint32_t limit;
        const char* expected;
    } cases[] = {
        {3,
         "time_ms,temp\r\n0,1\r\n1,1\r\n|\ntime_ms,temp\r\n2,1\r\n3,1\r\n|\ntime_ms,temp\r\n4,"
         "1\r\n"},
        {6, "time_ms,temp\r\n0,1\r\n1,1\r\n2,1\r\n3,1\r\n4,1\r\n"},
        // A piece always takes one record, whatever the limit.
        {1,
         "time_ms,temp\r\n0,1\r\n|\ntime_ms,temp\r\n1,1\r\n|\ntime_ms,temp\r\n2,1\r\n|\ntime_ms,"
         "temp\r\n3,1\r\n"
         "|\ntime_ms,temp\r\n4,1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        FileSinks sinks;
        PerKindCsvWriter writer(CsvOptions{c.limit, CsvTimeStyle::MsSinceMidnight});
        writer.StartFile();
        // In two chunks, so that a piece's end falls between them too.
        EXPECT_TRUE(writer.WriteChunk(sinks, std::span(temps).first(2)));
        // With a limit of 3 the first chunk has filled the piece, yet the mark appears only once
        // this chunk brings another record.
        EXPECT_TRUE(writer.WriteChunk(sinks, std::span(temps).subspan(2)));
        EXPECT_EQ(sinks.Contents(), (Contents{{"temp", c.expected}}));
    }
}

// The Vantrel lines have no channel column, so channels 2 and 3 go to separate outputs, where the
// CSV writer keeps them in one.
TEST(PerKindWriterTest, VantrelOutputsDeclareTheirColumnsAndSplitChannels) {
    FileSinks sinks;
    PerKindVantrelWriter writer;
    writer.StartFile();
    EXPECT_TRUE(writer.WriteChunk(sinks, Mixed));
    const std::string ad = "$var time msec\r\n$var AD short\r\n\r\n$data\r\n";
    EXPECT_EQ(sinks.Contents(),
              (Contents{
                  {"sens",
                   "$var time msec\r\n$var ax short\r\n$var ay short\r\n$var az short\r\n\r\n"
                   "$data\r\n1000,1,-2,3\r\n1010,4,5,-6\r\n"},
                  {"adin_2", ad + "5000,512\r\n5002,513\r\n"},
                  {"adin_3", ad + "5001,7\r\n"},
                  {"temp", "$var time msec\r\n$var TEMP short\r\n\r\n$data\r\n45296789,25\r\n"},
              }));
}

// The first record reaches "sens" and the second is refused. The third is not written either,
// although its output is already open.
TEST(PerKindWriterTest, StopsWhenAnOutputCannotBeMade) {
    FileSinks sinks("adin");
    PerKindCsvWriter writer(CsvOptions{});
    writer.StartFile();
    EXPECT_FALSE(writer.WriteChunk(sinks, Mixed));
    EXPECT_EQ(sinks.Contents(), (Contents{{"sens", "time,ax,ay,az\r\n000001000,1,-2,3\r\n"}}));
}

}  // namespace
