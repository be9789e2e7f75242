#include "python/LogTableReader.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <memory>

namespace {

// Small enough that a block is still in the cache when the decoder copies it into its window.
constexpr std::size_t ReadBlockSize = 256 * 1024;
// Bytes between two stop checks: a check takes the interpreter's lock, which a busy Python
// thread may hold for its whole switch interval (5 ms).
constexpr std::size_t StopCheckInterval = 64 * 1024 * 1024;

}  // namespace

void LogTableReader::Feed(std::span<const std::uint8_t> bytes) {
    decoder_.Feed(bytes, [this](const DecodedChunk& chunk) {
        rows_.Append(chunk.records);
        records_ += chunk.records.size();
    });
}

void LogTableReader::Finish() {
    decoder_.Finish([this](const DecodedChunk& chunk) {
        rows_.Append(chunk.records);
        records_ += chunk.records.size();
    });
}

LogCounts LogTableReader::Counts() const {
    LogCounts counts;
    counts.records = records_;
    counts.skippedRecords = decoder_.SkippedRecords();
    // Undecoded bytes at the end show as skipped but do not decide the status.
    counts.skippedBytes = decoder_.SkippedBytes() + static_cast<std::uint64_t>(decoder_.Carried());
    if (records_ == 0) {
        counts.status = ResultStatus::NothingConverted;
    } else if (decoder_.SkippedRecords() != 0 || decoder_.SkippedBytes() != 0) {
        counts.status = ResultStatus::ConvertedWithSkips;
    } else {
        counts.status = ResultStatus::Converted;
    }
    return counts;
}

int ReadFileInto(int fd, LogTableReader& reader, const StopCheck& stop) {
    const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(ReadBlockSize);
    std::size_t sinceCheck = 0;
    for (;;) {
        const ssize_t got = ::read(fd, block.get(), ReadBlockSize);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (got == 0) {
            break;
        }
        reader.Feed(std::span<const std::uint8_t>(block.get(), static_cast<std::size_t>(got)));
        sinceCheck += static_cast<std::size_t>(got);
        if (sinceCheck >= StopCheckInterval) {
            sinceCheck = 0;
            if (stop()) {
                return 0;
            }
        }
    }
    reader.Finish();
    return 0;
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
