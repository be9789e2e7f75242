#pragma once

#include <exception>

// The C++ runtime makes a thread's own data (what throwing an exception needs) on its first use
// in that thread, in a library loaded at run time such as the Python module. Made then, when
// memory has run out, the C library cannot make it and ends the process; made at the start of
// the thread's work, a failure later is thrown and caught like any other.
inline void MakeThreadDataNow() {
    // Kept in a volatile: the call has no effect the compiler knows of.
    [[maybe_unused]] const volatile int exceptions = std::uncaught_exceptions();
}
