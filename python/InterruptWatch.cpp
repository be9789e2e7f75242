/*
 * Puts a SIGINT handler in front of Python's while a watch is installed. The handler finds the
 * run's flags through an atomic global, sets the abort flag and then calls the action saved
 * before. The constructor fills these globals before it installs the handler, and the destructor
 * puts the saved action back before it clears the flags pointer.
 */
#include "python/InterruptWatch.h"

#include <atomic>

namespace py = pybind11;

namespace {

// The watch in place, read by the signal handler: a handler reaches nothing else. The action it
// hands on to stays valid after the watch, for a handler still running on another thread.
struct sigaction pythonAction {};
std::atomic<bool> chained{false};
std::atomic<RunFlags*> watched{nullptr};

bool PythonTakesInterrupts() {
    const py::module_ threading = py::module_::import("threading");
    const py::module_ signal = py::module_::import("signal");
    return threading.attr("current_thread")().is(threading.attr("main_thread")()) &&
           signal.attr("getsignal")(SIGINT).is(signal.attr("default_int_handler"));
}

}  // namespace

InterruptWatch::InterruptWatch(RunFlags& flags) {
    // A watch made while another is in place installs nothing, and its destructor then leaves the
    // first alone.
    if (watched.load() != nullptr || !PythonTakesInterrupts()) {
        return;
    }
    struct sigaction action {};
    action.sa_sigaction = &InterruptWatch::OnInterrupt;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGINT, nullptr, &pythonAction) != 0) {
        return;
    }
    chained.store(true);
    watched.store(&flags);
    if (::sigaction(SIGINT, &action, nullptr) != 0) {
        watched.store(nullptr);
        return;
    }
    installed_ = true;
}

InterruptWatch::~InterruptWatch() {
    if (!installed_) {
        return;
    }
    ::sigaction(SIGINT, &pythonAction, nullptr);
    watched.store(nullptr);
}

void InterruptWatch::OnInterrupt(int signalNumber, siginfo_t* info, void* context) {
    if (RunFlags* const flags = watched.load()) {
        flags->m_bAbort = true;
    }
    if (!chained.load()) {
        return;
    }
    // SA_SIGINFO tells which of the two handler signatures the saved action uses. SIG_DFL and
    // SIG_IGN are markers, not functions to call.
    if ((pythonAction.sa_flags & SA_SIGINFO) != 0) {
        pythonAction.sa_sigaction(signalNumber, info, context);
    } else if (pythonAction.sa_handler != SIG_DFL && pythonAction.sa_handler != SIG_IGN) {
        pythonAction.sa_handler(signalNumber);
    }
}
