#pragma once

#include <atomic>

// The three flags shared by the window thread and the worker, each with one writer at a time.
struct RunFlags {
    std::atomic<bool> m_bConverting{false};  // written by the job
    std::atomic<bool> m_bAbort{false};       // set by the windows, cleared by the job
    std::atomic<bool> m_bClosing{false};     // set when the window goes during a run; never cleared
};
static_assert(std::atomic<bool>::is_always_lock_free, "flags are polled from a signal handler");
