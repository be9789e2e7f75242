/*
 * Reads a log in blocks and passes each block to the decoder, each decoded record to the clock,
 * and each placed record, split into chart samples, to an envelope. ScanLog runs this from the
 * start of the file; ScanLogRange runs it from a resume point of an overview built earlier, into
 * an envelope bounded by two times. Both rely on Decode, which reports a cancel by its return
 * value but a failed read through summary.error, so a caller has to look at both.
 */
#include "plot/LogScan.h"

#include <memory>
#include <vector>

#include "devlog/LogDecoder.h"
#include "fileio/InputFile.h"

namespace {

// Bytes read per call, and so how often a cancel is seen and progress is stored.
constexpr std::size_t ScanBlockSize = 256 * 1024;

bool Cancelled(const ScanControl& control) {
    return control.cancel != nullptr && control.cancel->load(std::memory_order_relaxed);
}

// Decodes the open file from `from` on into envelope, the clock standing as in `from`, until
// the end of the file, a cancel, or (for a range envelope) the first sample past its end.
// Counts into summary. Returns false if cancelled; a failed read ends it with
// summary.error set.
bool Decode(InputFile& file, const ScanPoint& from, const ScanControl& control, Envelope& envelope,
            PlotSummary& summary) {
    auto decoder = std::make_unique<LogDecoder>();
    std::vector<std::uint8_t> block(ScanBlockSize);
    RunningClock clock = from.clock;
    ScanPoint stepStart = from;
    std::uint64_t windowEnd = from.offset;
    std::array<ChartSample, 3> samples;
    const auto onPlaced = [&](const SampleRecord& record, std::int64_t time, TimeMark mark) {
        summary.outlierStamps += mark == TimeMark::Outlier ? 1 : 0;
        summary.newSegments += mark == TimeMark::NewSegment ? 1 : 0;
        const int count = SplitRecord(record, samples);
        for (int i = 0; i < count; ++i) {
            envelope.Add(time, samples[static_cast<std::size_t>(i)], stepStart);
        }
    };
    const auto onChunk = [&](const DecodedChunk& chunk) {
        for (const SampleRecord& record : chunk.records) {
            ++summary.recordsPerKind[static_cast<std::size_t>(KindIndex(record.kind))];
            clock.Add(record, onPlaced);
        }
        // Totals are assigned, not added, because they stand for the whole decode so far; newBytes
        // belongs to this chunk alone and is summed.
        const DecodeTotals totals = chunk.Totals();
        summary.records = totals.records;
        summary.skippedRecords = totals.skippedRecords;
        summary.skippedBytes = totals.skippedBytes;
        summary.tailBytes = totals.tailBytes;
        windowEnd += chunk.newBytes;
        // Samples of the next chunk carry this point: the file offset less the carried bytes, with
        // a copy of the clock as it stands now. From offset 0, 262144 new bytes with 100 carried
        // give 262044.
        stepStart = ScanPoint{windowEnd - static_cast<std::uint64_t>(chunk.carried), clock};
    };
    for (;;) {
        if (Cancelled(control)) {
            return false;
        }
        const std::size_t got = file.Read(block.data(), block.size());
        if (got == 0) {
            if (file.ReadError()) {
                summary.error = file.ReadError();
                return true;
            }
            break;
        }
        summary.bytesRead += got;
        if (control.bytesDone != nullptr) {
            control.bytesDone->store(from.offset + summary.bytesRead, std::memory_order_relaxed);
        }
        decoder->Feed(std::span<const std::uint8_t>(block.data(), got), onChunk);
        // Checked once per block, so records past the end may still reach Add before the scan
        // stops.
        if (envelope.PastEnd()) {
            return true;
        }
    }
    // The decoder goes first: its last records still pass through clock.Add, and only then may the
    // clock settle what it holds.
    decoder->Finish(onChunk);
    clock.Finish(onPlaced);
    return true;
}

}  // namespace

ResultStatus PlotSummary::Status() const {
    if (error) {
        return ResultStatus::Error;
    }
    return StatusOf(DecodeTotals{records, skippedRecords, skippedBytes, tailBytes}, cancelled);
}

LogPlot ScanLog(const std::string& path, const ScanControl& control) {
    LogPlot plot;
    InputFile file;
    FileError error;
    if (!file.Open(path, error)) {
        plot.summary.error = error;
        return plot;
    }
    plot.summary.fileBytes = file.Length();
    plot.summary.cancelled = !Decode(file, ScanPoint{}, control, plot.envelope, plot.summary);
    plot.envelope.Finish();
    return plot;
}

std::optional<Envelope> ScanLogRange(const std::string& path, const Envelope& overview,
                                     std::int64_t begin, std::int64_t end,
                                     const ScanControl& control) {
    InputFile file;
    FileError error;
    if (!file.Open(path, error)) {
        return std::nullopt;
    }
    Envelope range(begin, end);
    PlotSummary counts;
    const ScanPoint from = overview.ResumePointFor(begin);
    // A failed read makes Decode return true, so counts.error is tested after it; a partial range
    // is dropped, not returned.
    if (!file.Seek(from.offset) || !Decode(file, from, control, range, counts) || counts.error) {
        return std::nullopt;
    }
    range.Finish();
    range.InheritGapThresholds(overview);
    return range;
}
