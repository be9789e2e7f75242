#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "devlog/LogDecoder.h"
#include "devlog/LogTokenizer.h"
#include "fileio/FileError.h"
#include "fileio/FileThread.h"
#include "fileio/InputFile.h"
#include "fileio/ReadAhead.h"

// Decodes a source with a LogDecoder stepping over the read-ahead ring where the bytes stand, on
// a thread of its own, up to some two thousand chunks ahead of the job, which takes the results
// in order while it writes the records of the chunks before. The steps and their results are
// those of the decoder fed the whole file; for a stream, those of a chunk loop that decodes a
// short window wherever the source pauses.
class TokenizingReader {
  public:
    // A regular file up to this length when opened is read and decoded on the caller's thread,
    // as Next() needs its chunks: waking the two threads would cost it more than their working
    // ahead saves. The chunks are the same.
    static constexpr std::uint64_t ShortFileLength = 256 * 1024;

    TokenizingReader();

    // Starts the reading and decoding threads unless they run: 0, or the error number why they
    // cannot be (EAGAIN at the limit of processes, ENOMEM). Start does this itself; an owner
    // calls it first to find out before it makes anything for the file.
    int Prepare() noexcept;
    // Begins on input, open at its start, which belongs to the reader until Stop. Threads that
    // cannot be started, or no memory for the ring, end the reading as a failed read does, with
    // that error number (after every chunk decoded before); nothing is thrown.
    void Start(InputFile& input);
    // The next chunk's results, valid until the next call; nullptr where the read for that
    // chunk failed (ReadError() tells why). Not to be called again after the last chunk or a
    // failure.
    const DecodedChunk* Next();
    // The chunk Next() gave is the last before the source paused (a stream that has delivered
    // nothing more for now): the caller hands on what it has, and may stop. While nothing comes,
    // Next() gives a chunk of no bytes at least every ReadAhead::StreamWaitMs.
    bool SourceWaits() const {
        return current_ != nullptr && current_->sourceWaits && nextChunk_ == current_->chunkCount;
    }
    const FileError* ReadError() const {
        if (failure_) {
            return &*failure_;
        }
        return current_ != nullptr && current_->readError ? &*current_->readError : nullptr;
    }
    // Told of the replies and skipped bytes, on the decoding thread; set before Start.
    void SetSkipListener(SkipListener* listener) { decoder_.SetSkipListener(listener); }
    // Ends the reading ahead, at any point; the input is the caller's again.
    void Stop() noexcept;

    // Stops the reader when it leaves scope, however the chunk loop ends.
    using Session = ReadingSession<TokenizingReader>;

  private:
    // Chunks are handed over in batches, so the two threads meet once per batch, not per chunk.
    // Enough batches that neither thread waits for the other where the log's kinds make one of
    // them briefly slower.
    static constexpr std::size_t BatchRecords = 4096;
    static constexpr std::size_t BatchChunks = 128;
    static constexpr std::size_t BatchCount = 16;
    // A side that waits for the other sleeps until this many batches are there for it (filled
    // for the job, free for the decoder), or the other side has stopped filling for now: each
    // thread is woken once per that many batches, not once per batch, and spins for none. The
    // file's first so many batches wake the job one by one, so that it starts writing early.
    static constexpr std::size_t WakeAtBatches = 4;

    struct Batch {
        std::array<SampleRecord, BatchRecords> records{};
        std::array<DecodedChunk, BatchChunks> chunks{};
        std::size_t chunkCount = 0;
        std::size_t recordsUsed = 0;
        std::optional<FileError> readError;  // the read after the batch's chunks failed
        bool sourceWaits = false;            // handed over early: the source paused after it

        bool HasRoomForChunk() const {
            return chunkCount < BatchChunks && BatchRecords - recordsUsed >= MaxRecordsPerCall;
        }
    };

    // The decoding side's state for a new file, on whichever thread decodes it.
    void BeginDecoding();
    void ReadFile(InputFile& input);
    // Decodes into the batch in hand until it goes over to the job; false once nothing more
    // will: the last chunk or a failed read went over, the thread was told to stop, or no
    // memory for a batch (the thread's failure then set).
    bool DecodeBatch();
    // A step that decodes nothing: the stream has sent no byte since the last one.
    DecodedChunk NothingNew() const;
    // Waits for an empty batch; nullptr when told to stop, or when there is no memory for it
    // (the thread's failure then set).
    Batch* TakeEmptyBatch();

    // Made when first filled, so that a short file costs no more than it uses.
    std::array<std::unique_ptr<Batch>, BatchCount> batches_;
    ReadAhead readAhead_;
    // The decoding side: the decoder and the batch it fills.
    LogDecoder decoder_;
    Batch* filling_ = nullptr;
    std::size_t fullBatches_ = 0;  // of the file, handed over on the thread
    static_assert(ReadBufferSize <= ReadAhead::MaxPeek &&
                  TokenizePadding <= ReadAhead::PeekPadding);

    // The job's side: the batch it is taking chunks from.
    Batch* current_ = nullptr;
    std::size_t nextChunk_ = 0;
    // A short file's batches are decoded by Next() itself (ShortFileLength).
    bool here_ = false;
    bool hereEnded_ = false;  // DecodeBatch has returned false
    const InputFile* input_ = nullptr;
    // The threads could not be started, or the decoding one found no memory for a batch.
    std::optional<FileError> failure_;

    FileThread thread_;
};
