// Micro-benchmarks of the two hot paths of a conversion: the tokenizer over 1024-byte chunks, as
// the job feeds it, and the formatting of one output line per record.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "bench/LogGenerator.h"
#include "convert/OutputLine.h"
#include "convert/VantrelWriter.h"
#include "csv/CsvWriter.h"
#include "devlog/LogTokenizer.h"

namespace {

constexpr std::uint64_t LogSeed = 1;
// Large enough to leave the caches, so the tokenizer sees memory as it does in a conversion.
constexpr std::uint64_t TokenizerLogBytes = 64ull << 20;
constexpr std::uint64_t FormatterLogBytes = 4ull << 20;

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

// Feeds the whole log through TokenizeInPlace exactly as the conversion job does: each call sees
// the bytes the last one left, followed by as many new bytes as fill the 1024-byte buffer, and
// after the end the calls go on while they consume bytes. Calls visit(records, count) after
// each call.
template <typename Visit>
void TokenizeLog(const PaddedLog& log, Visit visit) {
    RecordArray records{};
    std::uint32_t skippedRecords = 0;
    std::uint64_t skippedBytes = 0;
    std::size_t position = 0;
    std::int32_t carried = 0;
    for (;;) {
        const auto length = static_cast<std::int32_t>(
            std::min(static_cast<std::size_t>(ReadBufferSize), log.size - position));
        std::int32_t consumed = 0;
        const int count = TokenizeInPlace(log.bytes.data() + position, length, consumed, records,
                                          skippedRecords, skippedBytes);
        visit(records, count);
        const bool nothingRead = length == carried;
        position += static_cast<std::size_t>(consumed);
        carried = length - consumed;
        if (nothingRead && (carried == 0 || consumed == 0)) {
            return;
        }
    }
}

void TokenizeProfile(benchmark::State& state, LogProfile profile) {
    const PaddedLog log = MakePaddedLog(profile, TokenizerLogBytes);
    std::uint64_t records = 0;
    for (auto _ : state) {
        TokenizeLog(log, [&](const RecordArray& array, int count) {
            benchmark::DoNotOptimize(array.data());
            records += static_cast<std::uint64_t>(count);
        });
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size));
    state.counters["records"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}

// The records of a mixed log, every kind and both time forms among them.
const std::vector<SampleRecord>& MixedRecords() {
    static const std::vector<SampleRecord> records = [] {
        std::vector<SampleRecord> all;
        TokenizeLog(MakePaddedLog(LogProfile::Mixed, FormatterLogBytes),
                    [&](const RecordArray& array, int count) {
                        all.insert(all.end(), array.begin(), array.begin() + count);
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

}  // namespace

BENCHMARK(BM_Tokenize_Mixed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tokenize_Binary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tokenize_Text)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tokenize_Noise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tokenize_Interleaved)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatVantrelLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatCsvLine_TimeOfDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatCsvLine_MsSinceMidnight)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
