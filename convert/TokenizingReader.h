#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "convert/FileError.h"
#include "convert/FileThread.h"
#include "convert/OsFile.h"
#include "convert/ReadAhead.h"
#include "devlog/LogTokenizer.h"

// The results of one Tokenize call of the chunk loop.
struct TokenizedChunk {
    std::span<const SampleRecord> records;
    std::size_t bytesRead = 0;         // by the read before the call; 0 from the end of the file on
    std::int32_t carried = 0;          // bytes left at the buffer's start after the call
    std::uint32_t skippedRecords = 0;  // the file's counters after the call
    std::uint64_t skippedBytes = 0;
    bool last = false;  // no call follows
};

// Reads a source in the chunk loop's 1024-byte chunks and tokenizes each, on a thread of its
// own, up to some two thousand chunks ahead of the job, which takes the results in order while it
// writes the records of the chunks before. The calls, their chunks and their results are those
// of the plain loop: read behind the carried bytes, Tokenize, repeat until a read delivers
// nothing, then Tokenize the rest for as long as that still consumes bytes.
class TokenizingReader {
  public:
    TokenizingReader();

    // Begins on input, open at its start, which belongs to the reader until Stop.
    void Start(InputFile& input);
    // The next chunk's results; valid until the next call. Throws FileException where the read
    // for that chunk failed. Not to be called again after the last chunk.
    const TokenizedChunk& Next();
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

    struct Batch {
        std::array<SampleRecord, BatchRecords> records{};
        std::array<TokenizedChunk, BatchChunks> chunks{};
        std::size_t chunkCount = 0;
        std::size_t recordsUsed = 0;
        std::optional<FileError> readError;  // the read after the batch's chunks failed

        bool HasRoomForChunk() const {
            return chunkCount < BatchChunks && BatchRecords - recordsUsed >= MaxRecordsPerCall;
        }
    };

    void ReadFile(InputFile& input);
    // Waits for an empty batch; nullptr when told to stop.
    Batch* TakeEmptyBatch();

    // Made when first filled, so that a short file costs no more than it uses.
    std::array<std::unique_ptr<Batch>, BatchCount> batches_;
    ReadAhead readAhead_;
    static_assert(ReadBufferSize <= ReadAhead::MaxPeek &&
                  TokenizePadding <= ReadAhead::PeekPadding);

    // The job's side: the batch it is taking chunks from.
    Batch* current_ = nullptr;
    std::size_t nextChunk_ = 0;

    FileThread thread_;
};
