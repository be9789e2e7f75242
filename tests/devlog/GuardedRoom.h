#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

// Memory whose last byte is followed by a page that cannot be read: a buffer placed at its end
// stops the test at the first read past it, whatever the read's size. AddressSanitizer let a
// 64-byte load past a buffer go unreported, so the tokenizer's readers are held to their room
// this way too.
class GuardedRoom {
  public:
    explicit GuardedRoom(std::size_t size) {
#if defined(_WIN32)
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        page_ = info.dwPageSize;
#else
        page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
        size_ = (size + page_ - 1) / page_ * page_;
#if defined(_WIN32)
        base_ = static_cast<std::uint8_t*>(
            VirtualAlloc(nullptr, size_ + page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD before = 0;
        if (base_ != nullptr && !VirtualProtect(base_ + size_, page_, PAGE_NOACCESS, &before)) {
            base_ = nullptr;
        }
#else
        void* mapped = mmap(nullptr, size_ + page_, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base_ = mapped == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(mapped);
        if (base_ != nullptr && mprotect(base_ + size_, page_, PROT_NONE) != 0) {
            munmap(base_, size_ + page_);
            base_ = nullptr;
        }
#endif
    }

    ~GuardedRoom() {
        if (base_ != nullptr) {
#if defined(_WIN32)
            VirtualFree(base_, 0, MEM_RELEASE);
#else
            munmap(base_, size_ + page_);
#endif
        }
    }

    GuardedRoom(const GuardedRoom&) = delete;
    GuardedRoom& operator=(const GuardedRoom&) = delete;

    bool Ready() const {
        return base_ != nullptr;
    }

    // The last `size` bytes before the guard page; size must not pass the room asked for.
    std::span<std::uint8_t> End(std::size_t size) const {
        return {base_ + size_ - size, size};
    }

  private:
    std::uint8_t* base_ = nullptr;
    std::size_t size_ = 0;
    std::size_t page_ = 0;
};
