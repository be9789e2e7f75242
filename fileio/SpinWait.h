#pragma once

#include <chrono>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// For a thread that waits for another one through a condition variable where the other thread
// usually delivers within microseconds: waking a sleeping thread costs both of them a system
// call, and spinning for about that long first saves both. Longer waits are not spun for: the
// spinning thread would take the processor from the threads that do the work.
namespace spin_wait {

inline constexpr auto SpinTime = std::chrono::microseconds(20);

inline void CpuRelax() {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

// Spins until ready() holds or SpinTime has passed; false in the second case. On a single
// processor spinning would only hold up the thread waited for, so it returns at once.
template <typename Ready>
bool SpinUntil(Ready ready) {
    static const bool worthIt = std::thread::hardware_concurrency() > 1;
    if (!worthIt) {
        return ready();
    }
    const auto until = std::chrono::steady_clock::now() + SpinTime;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready()) {
                return true;
            }
            CpuRelax();
        }
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
    }
}

}  // namespace spin_wait
