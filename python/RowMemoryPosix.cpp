#include "python/RowMemory.h"

#include <sys/mman.h>

namespace {

// Large tables are written once from start to end; on pages of this size they take far fewer
// page faults, which on a virtual machine cost the host's work too. Asked for only from this
// size on, as a huge page is resident as a whole.
constexpr std::size_t HugePageSize = 2 * 1024 * 1024;
constexpr std::size_t HugePagesFrom = 4 * HugePageSize;

void* Advised(void* memory, std::size_t bytes) {
    if (memory == MAP_FAILED) {
        return nullptr;
    }
    if (bytes >= HugePagesFrom) {
        // Only advice: where the system has no huge pages to give, nothing changes.
        ::madvise(memory, bytes, MADV_HUGEPAGE);
    }
    return memory;
}

}  // namespace

void* MapRowMemory(std::size_t bytes) {
    return Advised(
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0), bytes);
}

void* GrowRowMemory(void* data, std::size_t mapped, std::size_t bytes) {
    return Advised(::mremap(data, mapped, bytes, MREMAP_MAYMOVE), bytes);
}

void UnmapRowMemory(void* data, std::size_t mapped) {
    ::munmap(data, mapped);
}
