#include "python/KindRows.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr std::array<RowLayout, KindTableCount> Layouts = [] {
    std::array<RowLayout, KindTableCount> layouts{};
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        layouts[i] = RowLayoutOf(KindTables[i]);
    }
    return layouts;
}();

// The first block holds this many rows; a small log needs no more.
constexpr std::size_t FirstCapacity = 4096;

}  // namespace

KindRows::~KindRows() {
    for (Block& block : blocks_) {
        std::free(block.data);
    }
}

void KindRows::Grow(Block& block, std::size_t rowSize) {
    const std::size_t capacity = block.capacity == 0 ? FirstCapacity : block.capacity * 2;
    void* grown = std::realloc(block.data, capacity * rowSize);
    if (grown == nullptr) {
        throw std::bad_alloc();
    }
    block.data = static_cast<unsigned char*>(grown);
    block.capacity = capacity;
}

template <int Table>
void KindRows::Put(const SampleRecord& record) {
    // The layout is known at compile time here, so the copies below are a few moves each.
    constexpr RowLayout Layout = Layouts[Table];
    constexpr KindTable Columns = KindTables[Table];
    Block& block = blocks_[Table];
    if (block.rows == block.capacity) {
        Grow(block, Layout.rowSize);
    }
    unsigned char* row = block.data + block.rows * Layout.rowSize;
    // Padding bytes are set too, so that no row holds bytes left from earlier memory.
    std::memset(row, 0, Layout.rowSize);
    std::memcpy(row, &record.timeMs, sizeof record.timeMs);
    if constexpr (Columns.hasChannel) {
        row[Layout.channelOffset] = record.channel;
    }
    std::memcpy(row + Layout.valuesOffset, record.values.data(),
                sizeof(std::int16_t) * static_cast<std::size_t>(Columns.valueCount));
    ++block.rows;
}

void KindRows::Append(std::span<const SampleRecord> records) {
    for (const SampleRecord& record : records) {
        switch (KindTableIndex(record.kind)) {
            case 0:
                Put<0>(record);
                break;
            case 1:
                Put<1>(record);
                break;
            case 2:
                Put<2>(record);
                break;
            case 3:
                Put<3>(record);
                break;
            case 4:
                Put<4>(record);
                break;
            case 5:
                Put<5>(record);
                break;
            case 6:
                Put<6>(record);
                break;
            case 7:
                Put<7>(record);
                break;
            default:
                break;
        }
    }
    static_assert(KindTableCount == 8, "a case for each table");
}

void* KindRows::Release(int table) {
    Block& block = blocks_[static_cast<std::size_t>(table)];
    void* data = block.data;
    if (data != nullptr && block.rows < block.capacity) {
        // Shrinking in place never fails in practice; if it does, the larger block serves.
        if (void* shrunk =
                std::realloc(data, block.rows * Layouts[static_cast<std::size_t>(table)].rowSize)) {
            data = shrunk;
        }
    }
    if (block.rows == 0) {
        std::free(data);
        data = nullptr;
    }
    block = Block{};
    return data;
}
