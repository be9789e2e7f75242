#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "devlog/SampleRecord.h"
#include "formats/KindTables.h"
#include "timeline/RunningClock.h"

// Where a table's columns stand in one row: the layout of a numpy structured array with aligned
// fields. The running time (int64) at 0, the device's stamp (uint32) at 8, the clock's mark
// (uint8) at 12, the channel (uint8) at 13 where the table has one, then the int16 values from
// 14; the row size is a multiple of 8 so that every row's time is aligned too.
struct RowLayout {
    std::size_t rowSize;
    std::size_t stampOffset;
    std::size_t markOffset;
    std::size_t channelOffset;
    std::size_t valuesOffset;
};

constexpr RowLayout RowLayoutOf(const KindTable& table) {
    constexpr std::size_t ValuesOffset = 14;
    const std::size_t end = ValuesOffset + 2 * static_cast<std::size_t>(table.valueCount);
    return {(end + 7) / 8 * 8, 8, 12, 13, ValuesOffset};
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

    // Appends a sample record to its kind's table with its place on the running clock; other
    // kinds are ignored.
    void Add(const SampleRecord& record, std::int64_t runningMs, TimeMark mark);

    std::size_t Rows(int table) const { return blocks_[static_cast<std::size_t>(table)].rows; }
    // The rows of the fullest table.
    std::size_t MostRows() const;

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
    void Put(const SampleRecord& record, std::int64_t runningMs, TimeMark mark);

    std::array<Block, KindTableCount> blocks_{};
};
