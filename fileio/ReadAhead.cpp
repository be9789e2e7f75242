#include "fileio/ReadAhead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

ReadAhead::ReadAhead()
    : blocks_(std::make_unique<Block[]>(BlockCount)),
      thread_([this](InputFile& input) { ReadFile(input); }) {}

void ReadAhead::Begin(InputFile& input, InputFile* here) {
    current_ = nullptr;
    position_ = 0;
    pauseShown_ = false;
    paused_ = false;
    input_ = &input;
    here_ = here;
    failure_.reset();
}

void ReadAhead::Start(InputFile& input) {
    Begin(input, nullptr);
    if (const int code = thread_.Launch()) {
        failure_ = FileError{FileError::Operation::Read, code, input.Path()};
        return;
    }
    thread_.Start(input);
}

void ReadAhead::StartHere(InputFile& input) {
    Begin(input, &input);
    thread_.StartHere();
}

void ReadAhead::Stop() noexcept {
    thread_.Stop();
    current_ = nullptr;
    here_ = nullptr;
}

bool ReadAhead::WaitForBlocks(std::size_t count) {
    if (here_ != nullptr) {
        while (thread_.Used() < count && FillBlock(*here_)) {
        }
    } else {
        thread_.WaitUntil([&] { return thread_.Used() >= count || thread_.Failure() != 0; });
    }
    // The thread fills nothing after its failure: what it filled before is all there is.
    if (thread_.Used() >= count) {
        return true;
    }
    failure_ = FileError{FileError::Operation::Read, thread_.Failure(), input_->Path()};
    return false;
}

std::span<const std::uint8_t> ReadAhead::Peek(std::size_t count) {
    count = std::min(count, MaxPeek);  // what the room in front of a block can take
    if (current_ == nullptr) {
        if (failure_ || !WaitForBlocks(1)) {
            return {};
        }
        current_ = &blocks_[thread_.Emptied() % BlockCount];
        position_ = CarryRoom;
    }
    // The last block stays, so that later calls see the end or the failure again.
    paused_ = false;
    while (current_->End() - position_ < count && !current_->last && !failure_) {
        if (current_->pause && !pauseShown_) {
            // What has arrived goes to the taker now instead of waiting for a full window.
            pauseShown_ = paused_ = true;
            break;
        }
        if (!NextBlock()) {
            break;
        }
    }
    return {current_->memory.get() + position_, std::min(count, current_->End() - position_)};
}

bool ReadAhead::NextBlock() {
    // Held by this side, current_ still counts as used: the next block is filled once two are.
    if (!WaitForBlocks(2)) {
        return false;
    }
    Block& next = blocks_[(thread_.Emptied() + 1) % BlockCount];
    // Less than a Peek's worth, since more was asked for.
    const std::size_t unread = current_->End() - position_;
    std::memcpy(next.memory.get() + CarryRoom - unread, current_->memory.get() + position_, unread);
    current_ = &next;
    position_ = CarryRoom - unread;
    pauseShown_ = false;
    thread_.EmptyOne([](std::size_t used) { return BlockCount - used == WakeAtFree; });
    return true;
}

void ReadAhead::ReadFile(InputFile& input) {
    for (;;) {
        if (thread_.Used() == BlockCount) {
            thread_.SleepUntil([&] {
                return BlockCount - thread_.Used() >= WakeAtFree || thread_.StopRequested();
            });
        }
        if (thread_.StopRequested() || !FillBlock(input)) {
            return;
        }
    }
}

bool ReadAhead::FillBlock(InputFile& input) {
    Block& block = blocks_[thread_.Filled() % BlockCount];
    if (block.memory == nullptr) {
        block.memory.reset(new (std::nothrow) std::uint8_t[CarryRoom + BlockSize + PeekPadding]());
        if (block.memory == nullptr) {
            thread_.Fail(ENOMEM);
            return false;
        }
    }
    if (input.IsStream()) {
        ReadArrived(input, block);
    } else {
        block.size = input.Read(block.Bytes(), BlockSize);
        block.pause = false;
    }
    block.error = input.ReadError();
    if (block.error) {
        block.size = 0;
    }
    // After a short block the next read still tries, as a plain read would, and finds what
    // was appended meanwhile or nothing.
    block.last = block.size == 0 && !block.pause;
    thread_.FillOne();
    return !block.last;
}

void ReadAhead::ReadArrived(InputFile& input, Block& block) {
    bool nothingYet = false;
    block.size = input.ReadArrived(block.Bytes(), BlockSize, StreamWaitMs, nothingYet);
    // An empty block that is not the end wakes the taker while no byte comes.
    block.pause = nothingYet || (block.size > 0 && !input.BytesReady());
}
