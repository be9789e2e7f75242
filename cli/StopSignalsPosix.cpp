#include "cli/StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

#include "cli/CommandReference.h"

namespace {

// The handler's only ways to the rest of the program: always lock-free atomics.
std::atomic<RunFlags*> g_stopFlags{nullptr};
std::atomic<int> g_stopSignal{0};
static_assert(std::atomic<RunFlags*>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnStopSignal(int signalNumber) {
    int none = 0;
    g_stopSignal.compare_exchange_strong(none, signalNumber);
    // Set even between files: the job clears the flag only when a run starts, and the console
    // asks StopSignal() before each source.
    if (RunFlags* flags = g_stopFlags.load()) {
        flags->m_bAbort.store(true);
    }
}

}  // namespace

void InstallStopHandlers(RunFlags& flags) {
    g_stopFlags.store(&flags);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // A second signal of the kind ends the program at once, as users expect of a stuck tool.
    action.sa_flags = SA_RESETHAND;
    for (const int signalNumber : StopSignals) {
        sigaction(signalNumber, &action, nullptr);
    }
}

void ForgetStopFlags() {
    g_stopFlags.store(nullptr);
}

int StopSignal() {
    return g_stopSignal.load();
}

const char* StopSignalName(int signalNumber) {
    switch (signalNumber) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

namespace {

constexpr std::array<ExitStatusSpec, 6> ExitStatusRows = {{
    {0, "no file failed"},
    {1, "a file failed, or the results could not be written to standard output"},
    {2, "a usage error"},
    {129, "stopped by SIGHUP"},
    {130, "stopped by SIGINT (Ctrl-C)"},
    {143, "stopped by SIGTERM"},
}};

}  // namespace

std::span<const ExitStatusSpec> ExitStatuses() {
    return ExitStatusRows;
}

const std::string_view InterruptNote =
    "Ctrl-C, SIGTERM and SIGHUP stop after the current chunk: that file ends cancelled, what was "
    "written stays, each file not reached gets a row of its own (NotConverted), and the exit "
    "status is 128 + the signal's number. A second signal of the same kind ends the program at "
    "once.";

void OpenClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free descriptor: this one, since those below it are open by now.
            const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (opened != fd && opened >= 0) {
                ::close(opened);
            }
        }
    }
}
