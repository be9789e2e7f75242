#pragma once

#include <pybind11/pybind11.h>

#include <csignal>

#include "convert/RunFlags.h"

// Ctrl-C stops a conversion at once, even while its source sends nothing and no progress is
// reported: for its lifetime, a handler in front of Python's own SIGINT handler sets the run's
// abort flag, then lets Python's handler raise KeyboardInterrupt as usual. Only on the main
// thread with Python's default handler in place (elsewhere Ctrl-C is not this call's to take),
// and for one run at a time. Made and dropped with the interpreter's lock held.
class InterruptWatch {
  public:
    // flags must outlive the watch.
    explicit InterruptWatch(RunFlags& flags);
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;
    ~InterruptWatch();

  private:
    static void OnInterrupt(int signalNumber, siginfo_t* info, void* context);

    bool installed_ = false;
};
