#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "devlog/DecodeTotals.h"
#include "devlog/LogTokenizer.h"
#include "devlog/SampleRecord.h"

// The results of one decoding step: one Tokenize call on one window.
struct DecodedChunk {
    std::span<const SampleRecord> records;
    std::size_t newBytes = 0;     // bytes of the stream this window added behind the carried ones
    std::uint64_t valuesCut = 0;  // the stream's count of text fields cut to fit, after the step
    std::int32_t consumed = 0;    // bytes of the window done with
    std::int32_t carried = 0;     // bytes left for the next window
    std::uint32_t skippedRecords = 0;  // the stream's counters after the step
    std::uint64_t skippedBytes = 0;
    std::uint64_t recordsSoFar = 0;  // the stream's records up to and with this step's
    bool last = false;               // the stream is done: no step follows

    // The stream's totals as they stand after the step, the carried bytes counted in: the
    // final totals where the stream stops here.
    DecodeTotals Totals() const {
        return {recordsSoFar, skippedRecords, skippedBytes + static_cast<std::uint64_t>(carried),
                static_cast<std::uint64_t>(carried), valuesCut};
    }
};

// The one chunk loop of a device log: windows of ReadBufferSize bytes, each the bytes the last
// step could not finish followed by new bytes of the stream, decoded by Tokenize. After the end
// of the stream the carried bytes are decoded again for as long as a step still consumes any, so
// that records behind a damaged one at the end are not lost. The decoder owns the carried count,
// the skip counters and that rule; the records and counters are the same whatever sizes the
// stream arrives in, as long as every window but those at the end is full.
//
// Two ways to feed it. Feed/Finish copy the stream into a window of the decoder's own. A reader
// that keeps the stream's bytes itself (a read-ahead ring) calls Step on its own memory instead,
// which copies nothing. Never allocates; never throws.
class LogDecoder {
  public:
    static constexpr std::int32_t WindowSize = ReadBufferSize;

    // Starts a new stream: no carried bytes, counters at zero.
    void Reset() {
        carried_ = 0;
        length_ = 0;
        skippedRecords_ = 0;
        skippedBytes_ = 0;
        recordCount_ = 0;
        done_ = false;
        notes_.valuesCut = 0;
        notes_.bufferOffset = 0;
    }

    // Told of the replies and other skipped bytes from the next step on; nullptr for none.
    void SetSkipListener(SkipListener* listener) { notes_.listener = listener; }

    // One step on window, which begins with the Carried() bytes the last step left and holds up
    // to WindowSize bytes, followed by TokenizePadding readable bytes of no meaning. A window of
    // the carried bytes alone says that the stream has ended. The records go into out.
    DecodedChunk Step(std::span<const std::uint8_t> window,
                      std::span<SampleRecord, MaxRecordsPerCall> out) {
        DecodedChunk chunk;
        StepInto(window, out, chunk);
        return chunk;
    }

    // Step with its results written into chunk where the caller keeps them: built in place, the
    // results are not copied from fields just stored, which the processor cannot forward.
    void StepInto(std::span<const std::uint8_t> window,
                  std::span<SampleRecord, MaxRecordsPerCall> out, DecodedChunk& chunk) {
        const auto given = static_cast<std::int32_t>(window.size());
        chunk.newBytes = static_cast<std::size_t>(given - carried_);
        const int count = TokenizeInPlace(window.data(), given, chunk.consumed, out,
                                          skippedRecords_, skippedBytes_, notes_);
        notes_.bufferOffset += static_cast<std::uint64_t>(chunk.consumed);
        chunk.valuesCut = notes_.valuesCut;
        carried_ = given - chunk.consumed;
        chunk.records = out.first(static_cast<std::size_t>(count));
        recordCount_ += static_cast<std::uint64_t>(count);
        chunk.recordsSoFar = recordCount_;
        chunk.carried = carried_;
        chunk.skippedRecords = skippedRecords_;
        chunk.skippedBytes = skippedBytes_;
        chunk.last = chunk.newBytes == 0 && (carried_ == 0 || carried_ == given);
        done_ = chunk.last;
    }

    // Takes all of bytes, decoding each window as it fills; onChunk(const DecodedChunk&) is
    // called once per step, its records valid until it returns.
    template <typename OnChunk>
    void Feed(std::span<const std::uint8_t> bytes, OnChunk&& onChunk) {
        while (!bytes.empty()) {
            const std::size_t room = static_cast<std::size_t>(WindowSize - length_);
            const std::size_t take = bytes.size() < room ? bytes.size() : room;
            std::memcpy(window_.data() + length_, bytes.data(), take);
            length_ += static_cast<std::int32_t>(take);
            bytes = bytes.subspan(take);
            if (length_ == WindowSize) {
                StepOwnWindow(onChunk);
            }
        }
    }

    // The end of the stream: decodes a last short window, then the carried bytes by the
    // end-of-stream rule.
    template <typename OnChunk>
    void Finish(OnChunk&& onChunk) {
        if (length_ > carried_) {
            StepOwnWindow(onChunk);
        }
        while (!done_) {
            StepOwnWindow(onChunk);
        }
    }

    // Decodes what the last steps left over now, as the chunk loop does after a read that
    // delivered fewer bytes than the window had room for: for a source whose bytes arrive
    // slowly. The records are those of such a loop; the stream goes on afterwards.
    template <typename OnChunk>
    void Flush(OnChunk&& onChunk) {
        if (length_ > carried_) {
            StepOwnWindow(onChunk);
        }
    }

    std::int32_t Carried() const { return carried_; }
    std::uint32_t SkippedRecords() const { return skippedRecords_; }
    std::uint64_t SkippedBytes() const { return skippedBytes_; }
    std::uint64_t Records() const { return recordCount_; }
    // The totals so far, the carried bytes counted in: the final ones once the stream stopped.
    DecodeTotals Totals() const {
        return {recordCount_, skippedRecords_, skippedBytes_ + static_cast<std::uint64_t>(carried_),
                static_cast<std::uint64_t>(carried_), notes_.valuesCut};
    }
    std::uint64_t ValuesCut() const { return notes_.valuesCut; }
    // The end-of-stream rule has been met: no step follows.
    bool Done() const { return done_; }

  private:
    template <typename OnChunk>
    void StepOwnWindow(OnChunk& onChunk) {
        // The padding after the window is never used, but must be readable.
        const DecodedChunk chunk =
            Step(std::span<const std::uint8_t>(window_.data(), static_cast<std::size_t>(length_)),
                 records_);
        std::memmove(window_.data(), window_.data() + chunk.consumed,
                     static_cast<std::size_t>(chunk.carried));
        length_ = chunk.carried;
        onChunk(chunk);
    }

    std::int32_t carried_ = 0;
    std::int32_t length_ = 0;  // own window: carried plus new bytes
    std::uint32_t skippedRecords_ = 0;
    std::uint64_t skippedBytes_ = 0;
    std::uint64_t recordCount_ = 0;
    bool done_ = false;
    TokenizeNotes notes_;
    std::array<std::uint8_t, WindowSize + TokenizePadding> window_{};
    RecordArray records_{};
};
