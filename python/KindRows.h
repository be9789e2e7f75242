#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "devlog/SampleRecord.h"
#include "formats/KindTables.h"

// Where a table's columns stand in one row: the layout of a numpy structured array with aligned
// fields. time_ms (uint32) at 0, channel (uint8) at 4 where the table has one, then the int16
// values; the row size is a multiple of 4 so that every row's time is aligned too.
struct RowLayout {
    std::size_t rowSize;
    std::size_t channelOffset;
    std::size_t valuesOffset;
};

constexpr RowLayout RowLayoutOf(const KindTable& table) {
    const std::size_t valuesOffset = table.hasChannel ? 6 : 4;
    const std::size_t end = valuesOffset + 2 * static_cast<std::size_t>(table.valueCount);
    return {(end + 3) / 4 * 4, 4, valuesOffset};
}

// A table's rows handed over: mapped memory of `mapped` bytes from data, freed by FreeRowBlock.
struct RowBlock {
    void* data = nullptr;
    std::size_t mapped = 0;
};

void FreeRowBlock(RowBlock block);

// The rows of every kind table, each table in one block of memory mapped for it, which grows by
// remapping: no row is ever copied, and capacity not yet written never becomes resident, so the
// memory in use stays close to the rows' own size. Throws std::bad_alloc when memory runs out;
// otherwise never fails.
class KindRows {
  public:
    KindRows() = default;
    KindRows(const KindRows&) = delete;
    KindRows& operator=(const KindRows&) = delete;
    ~KindRows();

    // Appends each sample record to its kind's table, in order; other kinds are ignored.
    void Append(std::span<const SampleRecord> records);

    std::size_t Rows(int table) const { return blocks_[static_cast<std::size_t>(table)].rows; }

    // Hands the table's rows over (no block for a table without rows) and empties the table.
    RowBlock Release(int table);

  private:
    struct Block {
        unsigned char* data = nullptr;
        std::size_t rows = 0;
        std::size_t capacity = 0;  // in rows
        std::size_t mapped = 0;    // in bytes
    };
    void Grow(Block& block, std::size_t rowSize);
    template <int Table>
    void Put(const SampleRecord& record);

    std::array<Block, KindTableCount> blocks_{};
};
