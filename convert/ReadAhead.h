#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "convert/FileError.h"
#include "convert/FileThread.h"
#include "convert/OsFile.h"

// Reads a source on a thread of its own, some blocks ahead of the one thread that takes its
// bytes, so that the system's copying of them runs beside that thread instead of on it. The bytes
// and the failures come out as InputFile::Read gives them, up to the first read that finds the
// end of the file: after that Read gives nothing.
class ReadAhead {
  public:
    ReadAhead();

    // Begins on input, open at its start, which belongs to the reader until Stop.
    void Start(InputFile& input);
    // As InputFile::Read: up to count bytes, fewer only at the end of the file; throws
    // FileException where a read of the file failed, after the bytes before that read.
    std::size_t Read(std::uint8_t* destination, std::size_t count);
    // Ends the reading ahead; the input is the caller's again.
    void Stop() noexcept;

    // Stops the reader when it leaves scope.
    class Session {
      public:
        Session(ReadAhead& reader, InputFile& input) : reader_(reader) { reader_.Start(input); }
        ~Session() { reader_.Stop(); }
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

      private:
        ReadAhead& reader_;
    };

  private:
    // Blocks of the input's own read size, so that the file is read at the same offsets as
    // without the thread and a failing read fails at the same place.
    static constexpr std::size_t BlockSize = InputBufferSize;
    static constexpr std::size_t BlockCount = 16;
    // The thread sleeps on a full ring until this many blocks are free, so that it is woken
    // once per that many blocks instead of once per block.
    static constexpr std::size_t WakeAtFree = BlockCount / 2;

    struct Block {
        std::unique_ptr<std::uint8_t[]> bytes = std::make_unique<std::uint8_t[]>(BlockSize);
        std::size_t size = 0;
        bool last = false;               // empty at the end of the file, or the failed read
        std::optional<FileError> error;  // the read after the block's bytes failed
    };

    void ReadFile(InputFile& input);

    std::unique_ptr<Block[]> blocks_;
    // The taking side: the block it copies from, and how far.
    Block* current_ = nullptr;
    std::size_t offset_ = 0;
    FileThread thread_;
};
