#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <array>
#include <atomic>
#include <csignal>

#include "cli/CommandReference.h"
#include "cli/StopSignals.h"

namespace {

// The handler runs on a thread of its own that the system starts: atomics only.
std::atomic<RunFlags*> g_stopFlags{nullptr};
std::atomic<int> g_stopSignal{0};

// The console's events as the signal numbers of the C library, so that the exit status follows
// the same rule as elsewhere: 128 + the number.
int SignalOf(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
            return SIGINT;
        case CTRL_BREAK_EVENT:
            return SIGBREAK;
        default:  // the console closes, the user logs off, the system shuts down
            return SIGTERM;
    }
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
    const int signalNumber = SignalOf(event);
    int none = 0;
    if (!g_stopSignal.compare_exchange_strong(none, signalNumber) && none == signalNumber) {
        // A second Ctrl-C or Ctrl-Break: the system's own handler ends the program at once.
        return FALSE;
    }
    if (RunFlags* flags = g_stopFlags.load()) {
        flags->m_bAbort.store(true);
    }
    if (signalNumber == SIGTERM) {
        // The system ends the program when this returns: give the job the time to close its
        // files (the system allows a few seconds).
        for (int waited = 0; waited < 4000 && g_stopFlags.load() != nullptr; waited += 50) {
            ::Sleep(50);
        }
    }
    return TRUE;
}

constexpr std::array<ExitStatusSpec, 6> ExitStatusRows = {{
    {0, "no file failed"},
    {1, "a file failed, or the results could not be written to standard output"},
    {2, "a usage error"},
    {130, "stopped by Ctrl-C"},
    {143, "stopped because the console closed, the user logged off or Windows shut down"},
    {149, "stopped by Ctrl-Break"},
}};

}  // namespace

std::span<const ExitStatusSpec> ExitStatuses() {
    return ExitStatusRows;
}

const std::string_view InterruptNote =
    "Ctrl-C, Ctrl-Break and closing the console stop after the current chunk: that file ends "
    "cancelled, what was written stays, and each file not reached gets a row of its own "
    "(NotConverted). A second Ctrl-C or Ctrl-Break ends the program at once. Names are UTF-8 in "
    "the table and the JSON; a name holding a lone UTF-16 surrogate shows U+FFFD in its place. "
    "/dev/stdin reads standard input (a pipe or the console). --plot is not available on "
    "Windows.";

void InstallStopHandlers(RunFlags& flags) {
    g_stopFlags.store(&flags);
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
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
            return "Ctrl-C";
        case SIGBREAK:
            return "Ctrl-Break";
        case SIGTERM:
            return "the console closing";
        default:
            return "a console event";
    }
}

// Windows has no signal for a write past a size limit: such a write fails by itself.
void IgnoreFileSizeSignal() {}

// Windows gives a program without a standard handle nothing that a file could take over.
void OpenClosedStandardDescriptors() {}
