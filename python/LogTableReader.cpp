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
    decoder_.Feed(bytes, [this](const DecodedChunk& chunk) { Take(chunk); });
}

void LogTableReader::Finish() {
    decoder_.Finish([this](const DecodedChunk& chunk) { Take(chunk); });
}

void LogTableReader::Take(const DecodedChunk& chunk) {
    rows_.Append(chunk.records);
    totals_ = chunk.Totals();
}

LogCounts LogTableReader::Counts() const {
    LogCounts counts;
    counts.records = totals_.records;
    counts.skippedRecords = totals_.skippedRecords;
    counts.skippedBytes = totals_.skippedBytes;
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
        if (sinceCheck >= StopCheckInterval) {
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
