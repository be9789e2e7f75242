/*
 * Turns a log's decoded chunks into table rows and counts. Bytes in memory go through the reader's
 * own decoder by Feed and Finish, while a file's chunks come from a TokenizingReader straight to
 * Take. Both ways each record passes the running clock and then Place, which applies the
 * selection.
 */
#include "python/LogTableReader.h"

#include <cstddef>

#include "convert/TokenizingReader.h"
#include "fileio/InputFile.h"

namespace {

// Bytes between two stop checks: a check takes the interpreter's lock, which a busy Python
// thread may hold for its whole switch interval (5 ms).
constexpr std::size_t StopCheckInterval = 64 * 1024 * 1024;

}  // namespace

void LogTableReader::Feed(std::span<const std::uint8_t> bytes) {
    decoder_.SetSkipListener(&notes_);
    decoder_.Feed(bytes, [this](const DecodedChunk& chunk) { Take(chunk); });
}

void LogTableReader::Finish() {
    decoder_.SetSkipListener(&notes_);
    decoder_.Finish([this](const DecodedChunk& chunk) { Take(chunk); });
    // Take finishes the clock only on a chunk marked last; this releases the records still held
    // whether or not one came.
    clock_.Finish([this](const SampleRecord& record, std::int64_t runningMs, TimeMark mark) {
        Place(record, runningMs, mark);
    });
}

void LogTableReader::Place(const SampleRecord& record, std::int64_t runningMs, TimeMark mark) {
    const int table = KindTableIndex(record.kind);
    // A kind without a table has a negative index, so that is tested before indexing. With bounds
    // 1000 and 2000, a record at 1000 or 1999 is kept and one at 2000 is not.
    if (table >= 0 && selection_.tables[static_cast<std::size_t>(table)] &&
        runningMs >= selection_.startMs && runningMs < selection_.stopMs) {
        rows_.Add(record, runningMs, mark);
    }
}

void LogTableReader::Take(const DecodedChunk& chunk) {
    const auto place = [this](const SampleRecord& record, std::int64_t runningMs, TimeMark mark) {
        Place(record, runningMs, mark);
    };
    for (const SampleRecord& record : chunk.records) {
        // The selection comes after the clock, so the clock also sees the records that no table
        // keeps.
        clock_.Add(record, place);
    }
    // The clock holds the last records back until it knows they are the last.
    if (chunk.last) {
        clock_.Finish(place);
    }
    // Replaced, not added: the chunk's totals already cover the log so far.
    totals_ = chunk.Totals();
}

LogCounts LogTableReader::Counts() const {
    LogCounts counts;
    counts.records = totals_.records;
    counts.skippedRecords = totals_.skippedRecords;
    counts.skippedBytes = totals_.skippedBytes;
    counts.valuesCut = totals_.valuesCut;
    counts.status = StatusOf(totals_, false);
    return counts;
}

std::optional<FileError> ReadFileInto(const std::string& path, LogTableReader& reader,
                                      const StopCheck& stop) {
    InputFile input;
    FileError error;
    if (!input.Open(path, error)) {
        return error;
    }
    TokenizingReader decoding;
    // Set before the session starts reading ahead, so that early skips are noted too.
    decoding.SetSkipListener(&reader.Notes());
    // Declared last, so every return ends the session before the decoder and the file it uses are
    // destroyed.
    const TokenizingReader::Session session(decoding, input);
    std::size_t sinceCheck = 0;
    for (;;) {
        const DecodedChunk* chunk = decoding.Next();
        if (chunk == nullptr) {
            return *decoding.ReadError();
        }
        reader.Take(*chunk);
        if (chunk->last) {
            return std::nullopt;
        }
        sinceCheck += chunk->newBytes;
        // A silent stream gives a chunk of no bytes every so often: a stop is seen then too.
        if (sinceCheck >= StopCheckInterval || decoding.SourceWaits()) {
            sinceCheck = 0;
            if (stop()) {
                return std::nullopt;
            }
        }
    }
}

void ReadMemoryInto(std::span<const std::uint8_t> bytes, LogTableReader& reader,
                    const StopCheck& stop) {
    while (!bytes.empty()) {
        // 150 MiB is fed as 64, 64 and 22 MiB, with a stop check after each. A stop skips Finish,
        // so records the clock still holds never reach the tables.
        const std::size_t take =
            bytes.size() < StopCheckInterval ? bytes.size() : StopCheckInterval;
        reader.Feed(bytes.first(take));
        bytes = bytes.subspan(take);
        if (stop()) {
            return;
        }
    }
    reader.Finish();
}
