// Micro-benchmarks of the hot paths of a conversion: the decoder over 1024-byte windows, as the
// job's reader steps it, the formatting of one output line per record, and the writers putting
// a log's records, chunk by chunk, into files (under TMPDIR: set it to a memory file system).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "devlog/LogDecoder.h"
#include "devlog/LogTokenizer.h"
#include "devlog/TokenizerPaths.h"
#include "fileio/OutputFile.h"
#include "formats/CsvWriter.h"
#include "formats/OutputLine.h"
#include "formats/OutputSink.h"
#include "formats/PerKindWriter.h"
#include "formats/VantrelWriter.h"
#include "testkit/LogGenerator.h"
#include "testkit/TempFiles.h"

namespace {

constexpr std::uint64_t LogSeed = 1;
// Large enough to leave the caches, so the tokenizer sees memory as it does in a conversion.
constexpr std::uint64_t TokenizerLogBytes = 64ull << 20;
constexpr std::uint64_t FormatterLogBytes = 4ull << 20;
constexpr std::uint64_t WriterLogBytes = 64ull << 20;

// A generated log with the readable room after it that TokenizeInPlace needs.
struct PaddedLog {
    std::vector<std::uint8_t> bytes;
    std::size_t size;
};

PaddedLog MakePaddedLog(LogProfile profile, std::uint64_t size) {
    PaddedLog log{DeviceLogBytes(profile, LogSeed, size), 0};
    log.size = log.bytes.size();
    log.bytes.resize(log.size + TokenizePadding);
    return log;
}

// Decodes the whole log as the job's reader does: a LogDecoder steps over the bytes where they
// stand, each window the bytes the last step left followed by as many new ones as fill it.
// Calls visit(records) after each step.
template <typename Visit>
void TokenizeLog(const PaddedLog& log, Visit visit) {
    RecordArray records{};
    LogDecoder decoder;
    std::size_t position = 0;
    for (;;) {
        const std::size_t length =
            std::min(static_cast<std::size_t>(LogDecoder::WindowSize), log.size - position);
        const DecodedChunk chunk = decoder.Step(
            std::span<const std::uint8_t>(log.bytes.data() + position, length), records);
        visit(chunk.records);
        position += static_cast<std::size_t>(chunk.consumed);
        if (chunk.last) {
            return;
        }
    }
}

void TokenizeProfile(benchmark::State& state, LogProfile profile) {
    const PaddedLog log = MakePaddedLog(profile, TokenizerLogBytes);
    std::uint64_t records = 0;
    for (auto _ : state) {
        TokenizeLog(log, [&](std::span<const SampleRecord> chunk) {
            benchmark::DoNotOptimize(chunk.data());
            records += chunk.size();
        });
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size));
    state.counters["records"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}

// The log through the tokenizer's calls alone, window after window as the decoder steps them,
// on the path this processor takes or on the one every processor has: the two side by side.
template <bool Portable>
void TokenizeCalls(benchmark::State& state, LogProfile profile) {
    const PaddedLog log = MakePaddedLog(profile, TokenizerLogBytes);
    RecordArray records{};
    for (auto _ : state) {
        std::size_t position = 0;
        std::uint32_t skippedRecords = 0;
        std::uint64_t skippedBytes = 0;
        TokenizeNotes notes;
        for (;;) {
            const auto length = static_cast<std::int32_t>(
                std::min(static_cast<std::size_t>(ReadBufferSize), log.size - position));
            std::int32_t consumed = 0;
            const int count =
                Portable ? TokenizeInPlacePortable(log.bytes.data() + position, length, consumed,
                                                   records, skippedRecords, skippedBytes, notes)
                         : TokenizeInPlace(log.bytes.data() + position, length, consumed, records,
                                           skippedRecords, skippedBytes, notes);
            benchmark::DoNotOptimize(records.data());
            position += static_cast<std::size_t>(consumed);
            if (consumed == 0 && count == 0) {
                break;
            }
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size));
    state.SetLabel(!Portable && HasWideLines() ? "64-byte readers" : "portable");
}

// The records of a mixed log, every kind and both time forms among them.
const std::vector<SampleRecord>& MixedRecords() {
    static const std::vector<SampleRecord> records = [] {
        std::vector<SampleRecord> all;
        TokenizeLog(MakePaddedLog(LogProfile::Mixed, FormatterLogBytes),
                    [&](std::span<const SampleRecord> chunk) {
                        all.insert(all.end(), chunk.begin(), chunk.end());
                    });
        return all;
    }();
    return records;
}

template <typename Format>
void FormatLines(benchmark::State& state, Format format) {
    const std::vector<SampleRecord>& records = MixedRecords();
    LineBuffer line;
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        for (const SampleRecord& record : records) {
            const char* end = format(record, line.data());
            benchmark::DoNotOptimize(line.data());
            bytes += static_cast<std::uint64_t>(end - line.data());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_Tokenize_Mixed(benchmark::State& state) {
    TokenizeProfile(state, LogProfile::Mixed);
}
void BM_Tokenize_Binary(benchmark::State& state) {
    TokenizeProfile(state, LogProfile::Binary);
}
void BM_Tokenize_Text(benchmark::State& state) {
    TokenizeProfile(state, LogProfile::Text);
}
void BM_Tokenize_Noise(benchmark::State& state) {
    TokenizeProfile(state, LogProfile::Noise);
}
void BM_Tokenize_Interleaved(benchmark::State& state) {
    TokenizeProfile(state, LogProfile::Interleaved);
}

void BM_TokenizeCalls_Text(benchmark::State& state) {
    TokenizeCalls<false>(state, LogProfile::Text);
}
void BM_TokenizeCalls_Text_Portable(benchmark::State& state) {
    TokenizeCalls<true>(state, LogProfile::Text);
}
void BM_TokenizeCalls_Mixed(benchmark::State& state) {
    TokenizeCalls<false>(state, LogProfile::Mixed);
}
void BM_TokenizeCalls_Mixed_Portable(benchmark::State& state) {
    TokenizeCalls<true>(state, LogProfile::Mixed);
}

void BM_FormatVantrelLine(benchmark::State& state) {
    FormatLines(state, [](const SampleRecord& record, char* line) {
        return VantrelWriter::FormatDataLine(record, line);
    });
}
void BM_FormatCsvLine_TimeOfDay(benchmark::State& state) {
    FormatLines(state, [](const SampleRecord& record, char* line) {
        return FormatCsvLine(record, CsvTimeStyle::TimeOfDay, line);
    });
}
void BM_FormatCsvLine_MsSinceMidnight(benchmark::State& state) {
    FormatLines(state, [](const SampleRecord& record, char* line) {
        return FormatCsvLine(record, CsvTimeStyle::MsSinceMidnight, line);
    });
}

// A log's records in the chunks the decoder gave them in.
struct ChunkedRecords {
    std::vector<SampleRecord> records;
    std::vector<std::span<const SampleRecord>> chunks;  // into records
    std::uint64_t logBytes = 0;
};

// Each profile's records are made once, on first use.
template <LogProfile Profile>
const ChunkedRecords& WriterRecords() {
    static const ChunkedRecords chunked = [] {
        ChunkedRecords all;
        const PaddedLog log = MakePaddedLog(Profile, WriterLogBytes);
        all.logBytes = log.size;
        std::vector<std::size_t> ends;
        TokenizeLog(log, [&](std::span<const SampleRecord> chunk) {
            all.records.insert(all.records.end(), chunk.begin(), chunk.end());
            ends.push_back(all.records.size());
        });
        const std::span<const SampleRecord> records(all.records);
        std::size_t begin = 0;
        for (const std::size_t end : ends) {
            all.chunks.push_back(records.subspan(begin, end - begin));
            begin = end;
        }
        return all;
    }();
    return chunked;
}

// Outputs made in a fresh folder as the writer asks for them.
class FolderSinks : public OutputSinks {
  public:
    explicit FolderSinks(const TempDir& folder) : folder_(folder) {}
    OutputSink* SinkFor(int table, int channel) override {
        auto& made = outputs_.emplace_back(std::make_unique<Output>());
        FileError error;
        made->file.Create(folder_ / (std::to_string(table) + "_" + std::to_string(channel)), error);
        return &made->sink;
    }

  private:
    struct Output {
        OutputFile file;
        OutputSink sink{file};
    };
    const TempDir& folder_;
    std::vector<std::unique_ptr<Output>> outputs_;
};

// Writes the records of a 64 MiB log (mixed unless said) chunk by chunk, as the job does; the
// output files are made and closed inside the timing.
template <LogProfile Profile = LogProfile::Mixed, typename Write>
void WriteChunks(benchmark::State& state, Write write) {
    const ChunkedRecords& chunked = WriterRecords<Profile>();
    for (auto _ : state) {
        const TempDir folder;
        write(folder, chunked.chunks);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * chunked.logBytes));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * chunked.records.size()));
}

using Chunks = std::vector<std::span<const SampleRecord>>;

// One output file, as a run without split or per-kind outputs writes it.
template <LogProfile Profile = LogProfile::Mixed, typename Writer>
void PlainFile(benchmark::State& state, const char* name, Writer writer) {
    WriteChunks<Profile>(state, [&](const TempDir& folder, const Chunks& chunks) {
        OutputFile file;
        FileError error;
        file.Create(folder / name, error);
        OutputSink sink(file);
        writer.StartFile();
        for (const std::span<const SampleRecord> chunk : chunks) {
            writer.WriteRecords(sink, chunk);
        }
        file.Close();
    });
}
void BM_WriteVantrel(benchmark::State& state) {
    PlainFile(state, "out.dat", VantrelWriter{});
}
void BM_WriteCsv(benchmark::State& state) {
    PlainFile(state, "out.csv", CsvWriter{CsvOptions{}});
}
// Records whose kind, and so whose number of values, changes at nearly every line, with values
// across the whole 16-bit range.
void BM_WriteVantrel_Interleaved(benchmark::State& state) {
    PlainFile<LogProfile::Interleaved>(state, "out.dat", VantrelWriter{});
}
void BM_WriteCsv_Interleaved(benchmark::State& state) {
    PlainFile<LogProfile::Interleaved>(state, "out.csv", CsvWriter{CsvOptions{}});
}

void PerKind(benchmark::State& state, bool csv) {
    WriteChunks(state, [csv](const TempDir& folder, const Chunks& chunks) {
        FolderSinks sinks(folder);
        PerKindCsvWriter csvWriter{CsvOptions{}};
        PerKindVantrelWriter vantrelWriter;
        RecordWriter& writer = csv ? static_cast<RecordWriter&>(csvWriter) : vantrelWriter;
        writer.StartFile();
        for (const std::span<const SampleRecord> chunk : chunks) {
            writer.WriteChunk(sinks, chunk);
        }
    });
}
void BM_WriteVantrel_PerKind(benchmark::State& state) {
    PerKind(state, false);
}
void BM_WriteCsv_PerKind(benchmark::State& state) {
    PerKind(state, true);
}

}  // namespace

BENCHMARK(BM_Tokenize_Mixed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tokenize_Binary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tokenize_Text)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tokenize_Noise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tokenize_Interleaved)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TokenizeCalls_Text)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TokenizeCalls_Text_Portable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TokenizeCalls_Mixed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TokenizeCalls_Mixed_Portable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatVantrelLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatCsvLine_TimeOfDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatCsvLine_MsSinceMidnight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteVantrel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteVantrel_Interleaved)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCsv_Interleaved)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteVantrel_PerKind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCsv_PerKind)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
