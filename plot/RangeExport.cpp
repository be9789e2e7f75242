/*
 * Writes the records of a time range to CSV files by decoding the log again from the overview's
 * resume point. Each chunk's records go through the clock, which hands them to a filter on [begin,
 * end), and the kept ones are written before the next chunk. The lambdas share the pending list
 * and two flags, and either flag ends the read loop. The outputs are closed and their paths
 * collected however the loop ended, so a cancelled or failed export still lists the files it made.
 */
#include "plot/RangeExport.h"

#include <memory>
#include <span>

#include "convert/JobEvents.h"
#include "convert/PerKindOutputs.h"
#include "devlog/LogDecoder.h"
#include "fileio/InputFile.h"
#include "fileio/PathOps.h"
#include "formats/PerKindWriter.h"

namespace {

constexpr std::size_t ExportBlockSize = 256 * 1024;

// The outputs ask a run's events for its flags and report the names they choose: an export is a
// run of one source that nobody else watches.
class ExportEvents : public JobEvents {
  public:
    RunFlags& Flags() override { return flags_; }
    std::optional<std::string> NextSource() override { return std::nullopt; }

  private:
    RunFlags flags_;
};

}  // namespace

RangeExport ExportRangeCsv(const std::string& path, const Envelope& overview, std::int64_t begin,
                           std::int64_t end, const std::string& folder, const CsvOptions& options,
                           const ScanControl& control) {
    RangeExport result;
    InputFile file;
    FileError error;
    if (!file.Open(path, error)) {
        result.error = error;
        return result;
    }
    const ScanPoint from = overview.ResumePointFor(begin);
    if (!file.Seek(from.offset)) {
        result.error = file.ReadError();
        return result;
    }

    ExportEvents events;
    PerKindOutputs outputs(events);
    outputs.Begin(0, path, WithTrailingSeparator(folder), "csv");
    PerKindCsvWriter writer(options);
    writer.StartFile();

    // Starting from the clock stored with the resume point puts records at the same axis times as
    // in the overview, which begin and end refer to.
    RunningClock clock = from.clock;
    std::vector<SampleRecord> inRange;
    bool pastEnd = false;
    bool writeFailed = false;
    const auto onPlaced = [&](const SampleRecord& record, std::int64_t time, TimeMark) {
        // The flag stops the loop after the current block; records before begin, met because the
        // resume point may lie earlier, are passed over.
        if (time >= end) {
            pastEnd = true;
        } else if (time >= begin) {
            inRange.push_back(record);
        }
    };
    const auto write = [&] {
        if (!writeFailed && !inRange.empty()) {
            writeFailed = !writer.WriteChunk(outputs, inRange) || outputs.PollFailed();
            // A chunk counts only if its write succeeded; after a failure, later calls just empty
            // the list.
            result.records += writeFailed ? 0 : inRange.size();
        }
        inRange.clear();
    };
    const auto onChunk = [&](const DecodedChunk& chunk) {
        for (const SampleRecord& record : chunk.records) {
            clock.Add(record, onPlaced);
        }
        write();
    };

    auto decoder = std::make_unique<LogDecoder>();
    std::vector<std::uint8_t> block(ExportBlockSize);
    while (!pastEnd && !writeFailed) {
        if (control.cancel != nullptr && control.cancel->load(std::memory_order_relaxed)) {
            result.cancelled = true;
            break;
        }
        const std::size_t got = file.Read(block.data(), block.size());
        if (got == 0) {
            if (file.ReadError()) {
                result.error = file.ReadError();
            } else {
                // Order matters: the decoder's last records enter the clock, the clock then
                // releases those it held, and these arrive outside onChunk, so they need a write
                // of their own.
                decoder->Finish(onChunk);
                clock.Finish(onPlaced);
                write();
            }
            break;
        }
        decoder->Feed(std::span<const std::uint8_t>(block.data(), got), onChunk);
    }
    // An earlier read error is kept in preference to a failure on closing.
    if (!outputs.CloseAll() && !result.error) {
        if (const FileError* failure = outputs.Failure()) {
            result.error = *failure;
        }
    }
    if (writeFailed && !result.error) {
        if (const FileError* failure = outputs.Failure()) {
            result.error = *failure;
        }
    }
    for (const OutputPiece& piece : outputs.Pieces()) {
        result.files.push_back(piece.path);
    }
    return result;
}
