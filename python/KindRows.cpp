/*
 * Stores sample records as rows of fixed size, one table per kind, each in a single block of
 * mapped memory that doubles when full. Add picks the table from the record's kind and calls the
 * Put made for it, which grows the block if needed and writes the fields at the layout's offsets.
 * Release hands a block over to the caller; the destructor frees those still held.
 */
#include "python/KindRows.h"

#include <cstring>
#include <new>

#include "python/RowMemory.h"

namespace {

constexpr std::array<RowLayout, KindTableCount> Layouts = [] {
    std::array<RowLayout, KindTableCount> layouts{};
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        layouts[i] = RowLayoutOf(KindTables[i]);
    }
    return layouts;
}();

// The first block of a table; a small log needs no more.
constexpr std::size_t FirstBlockBytes = 256 * 1024;

}  // namespace

void FreeRowBlock(RowBlock block) {
    if (block.data != nullptr) {
        UnmapRowMemory(block.data, block.mapped);
    }
}

KindRows::~KindRows() {
    for (const Block& block : blocks_) {
        FreeRowBlock({block.data, block.mapped});
    }
}

void KindRows::Grow(Block& block, std::size_t rowSize) {
    void* grown = nullptr;
    std::size_t bytes = 0;
    if (block.data == nullptr) {
        bytes = FirstBlockBytes;
        grown = MapRowMemory(bytes);
    } else {
        bytes = block.mapped * 2;
        grown = GrowRowMemory(block.data, block.mapped, bytes);
    }
    // Thrown before a field of block changes, so it still describes the memory it had.
    if (grown == nullptr) {
        throw std::bad_alloc();
    }
    block.data = static_cast<unsigned char*>(grown);
    block.mapped = bytes;
    // Rounded down, so that no row crosses the end: with rows of, say, 24 bytes, 262144 bytes hold
    // 10922 and 16 bytes stay unused.
    block.capacity = bytes / rowSize;
}

template <int Table>
void KindRows::Put(const SampleRecord& record, std::int64_t runningMs, TimeMark mark) {
    // The layout is known at compile time here, so the copies below are a few moves each.
    constexpr RowLayout Layout = Layouts[Table];
    constexpr KindTable Columns = KindTables[Table];
    Block& block = blocks_[Table];
    // A table without a block comes here too, so memory is mapped only for kinds that occur.
    if (block.rows == block.capacity) {
        Grow(block, Layout.rowSize);
    }
    unsigned char* row = block.data + block.rows * Layout.rowSize;
    // Padding bytes are never written: mapped memory starts out as zeros.
    std::memcpy(row, &runningMs, sizeof runningMs);
    std::memcpy(row + Layout.stampOffset, &record.timeMs, sizeof record.timeMs);
    row[Layout.markOffset] = static_cast<unsigned char>(mark);
    if constexpr (Columns.hasChannel) {
        row[Layout.channelOffset] = record.channel;
    }
    std::memcpy(row + Layout.valuesOffset, record.values.data(),
                sizeof(std::int16_t) * static_cast<std::size_t>(Columns.valueCount));
    ++block.rows;
}

std::size_t KindRows::MostRows() const {
    std::size_t most = 0;
    for (const Block& block : blocks_) {
        most = block.rows > most ? block.rows : most;
    }
    return most;
}

void KindRows::Add(const SampleRecord& record, std::int64_t runningMs, TimeMark mark) {
    // Turns an index known at run time into Put's template argument. A record whose kind has no
    // table is left out.
    switch (KindTableIndex(record.kind)) {
        case 0:
            Put<0>(record, runningMs, mark);
            break;
        case 1:
            Put<1>(record, runningMs, mark);
            break;
        case 2:
            Put<2>(record, runningMs, mark);
            break;
        case 3:
            Put<3>(record, runningMs, mark);
            break;
        case 4:
            Put<4>(record, runningMs, mark);
            break;
        case 5:
            Put<5>(record, runningMs, mark);
            break;
        case 6:
            Put<6>(record, runningMs, mark);
            break;
        case 7:
            Put<7>(record, runningMs, mark);
            break;
        default:
            break;
    }
    static_assert(KindTableCount == 8, "a case for each table");
}

RowBlock KindRows::Release(int table) {
    Block& block = blocks_[static_cast<std::size_t>(table)];
    RowBlock rows{block.data, block.mapped};
    if (block.rows == 0) {
        FreeRowBlock(rows);
        rows = RowBlock{};
    }
    // The table forgets the memory, so the destructor does not free it a second time and a later
    // Add starts a new block.
    block = Block{};
    return rows;
}
