#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "fileio/FileError.h"
#include "fileio/FileThread.h"
#include "fileio/InputFile.h"

// Reads a source on a thread of its own, some blocks ahead of the one thread that takes its
// bytes, so that the system's copying of them runs beside that thread instead of on it. The taker
// looks at the bytes where they stand (Peek) and moves on (Advance). The bytes and the failures
// are those that InputFile::Read gives, up to the first read that finds the end of the file:
// nothing follows that.
//
// A stream (InputFile::IsStream) is read as its bytes arrive: a Peek then also comes back short
// where the source has nothing more for now (Paused()), once per such pause, and while nothing
// comes the next Peek returns at least every StreamWaitMs, so that the taker can look at its
// own flags.
class ReadAhead {
  public:
    // The most bytes one Peek shows, and the readable room after them.
    static constexpr std::size_t MaxPeek = 4096;
    static constexpr std::size_t PeekPadding = 64;
    // How long a stream's reader waits for bytes before it reports that none came.
    static constexpr int StreamWaitMs = 100;

    ReadAhead();

    // Starts the reading thread unless it runs: 0, or the error number why it cannot be (EAGAIN,
    // ENOMEM). Start does this itself; an owner calls it first to find out before it begins.
    int Prepare() noexcept { return thread_.Launch(); }
    // Begins on input, open at its start, which belongs to the reader until Stop. A reader that
    // cannot be started, or that finds no memory for a block, fails as a read does: ReadError()
    // with that error number, after every byte read before.
    void Start(InputFile& input);
    // Begins on input as Start does, but reads each block on the taker's thread when a Peek
    // needs it: for a file so short that waking the reading thread would cost more than its
    // reading ahead saves. The same reads, bytes and failures.
    void StartHere(InputFile& input);
    // The next `count` (at most MaxPeek) bytes, fewer only at the end of the file or where a
    // stream paused, followed by
    // PeekPadding readable bytes of no meaning. They stay valid until the next Peek, Advance or
    // Stop. Where a read of the bytes failed, the bytes before the failure and ReadError() set;
    // every later Peek shows the same.
    std::span<const std::uint8_t> Peek(std::size_t count);
    // The failed read that the last Peek came to, or nullptr.
    const FileError* ReadError() const {
        if (failure_) {
            return &*failure_;
        }
        return current_ != nullptr && current_->error ? &*current_->error : nullptr;
    }
    // The last Peek came back short because the stream has delivered nothing more for now; the
    // next Peek waits for it, up to StreamWaitMs.
    bool Paused() const { return paused_; }
    // Moves past `count` bytes of the last Peek.
    void Advance(std::size_t count) { position_ += count; }
    // Ends the reading ahead; the input is the caller's again.
    void Stop() noexcept;

    // Stops the reader when it leaves scope.
    using Session = ReadingSession<ReadAhead>;

  private:
    // Blocks of the input's own read size, so that the file is read at the same offsets as
    // without the thread and a failing read fails at the same place.
    static constexpr std::size_t BlockSize = InputBufferSize;
    static constexpr std::size_t BlockCount = 16;
    // The thread sleeps on a full ring until this many blocks are free, so that it is woken
    // once per that many blocks instead of once per block.
    static constexpr std::size_t WakeAtFree = BlockCount / 2;

    // A block's bytes start after room for the unread end of the block before, so that a Peek
    // across the two shows one piece of memory.
    static constexpr std::size_t CarryRoom = MaxPeek;

    struct Block {
        // Made when first filled, so that a short file costs no more than it uses.
        std::unique_ptr<std::uint8_t[]> memory;
        std::size_t size = 0;
        bool last = false;               // empty at the end of the file, or the failed read
        bool pause = false;              // a stream's: the read after these bytes had to wait
        std::optional<FileError> error;  // the read after the block's bytes failed

        std::uint8_t* Bytes() { return memory.get() + CarryRoom; }
        std::size_t End() const { return CarryRoom + size; }
    };

    // The taking side's state for a new file.
    void Begin(InputFile& input, InputFile* here);
    // Waits until the thread has filled `count` blocks not yet taken (reads them itself after
    // StartHere); false (and failure_ set) when the reading has ended for want of memory short
    // of that.
    bool WaitForBlocks(std::size_t count);
    // Waits for the block after current_ and moves the unread bytes of current_ in front of it;
    // false when no block comes.
    bool NextBlock();
    void ReadFile(InputFile& input);
    // Reads the next block into the ring; false once the reading has ended: the block was the
    // last, or there was no memory for it (the failure then set).
    bool FillBlock(InputFile& input);
    // Fills block with what the stream delivers within StreamWaitMs, maybe nothing.
    void ReadArrived(InputFile& input, Block& block);

    std::unique_ptr<Block[]> blocks_;
    // The taking side: the block it reads, and where in its memory the next byte stands.
    Block* current_ = nullptr;
    std::size_t position_ = 0;
    bool pauseShown_ = false;  // a Peek came back short at current_'s pause
    bool paused_ = false;
    const InputFile* input_ = nullptr;
    InputFile* here_ = nullptr;  // read on the taker's thread (StartHere)
    // The thread could not be started, or found no memory for a block: the taker's read error.
    std::optional<FileError> failure_;
    FileThread thread_;
};
