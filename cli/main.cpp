#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/ConsoleWindows.h"
#include "cli/HelpText.h"
#include "cli/ResultOutput.h"
#include "convert/ConversionJob.h"
#include "convert/ResultStatus.h"

#ifndef TAVIK_VERSION
#define TAVIK_VERSION "unknown"
#endif

namespace {

// The signal handler's only way to the running job: an always lock-free atomic.
RunFlags* g_interruptFlags = nullptr;

extern "C" void OnInterrupt(int) {
    if (g_interruptFlags != nullptr && g_interruptFlags->m_bConverting.load()) {
        g_interruptFlags->m_bAbort.store(true);
    }
}

void InstallInterruptHandler(RunFlags& flags) {
    g_interruptFlags = &flags;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // A second Ctrl-C ends the program at once, as users expect of a stuck tool.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
}

// Whether everything printed on stdout reached it; a results table lost on a full disk or a
// closed pipe must not look like success to the script that reads it.
bool StdoutWritten() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) {
        return true;
    }
    std::fprintf(stderr, "tavik-convert: cannot write to standard output: %s\n",
                 std::strerror(errno));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine options;
    std::string error;
    if (!ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "tavik-convert: %s\n%s", error.c_str(), HelpText().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(HelpText().c_str(), stdout);
        return StdoutWritten() ? 0 : 1;
    }
    if (options.version) {
        std::printf("tavik-convert %s\n", TAVIK_VERSION);
        return StdoutWritten() ? 0 : 1;
    }
    if (!options.outputFolder.empty()) {
        std::error_code failure;
        std::filesystem::create_directories(options.outputFolder, failure);
        if (failure || !std::filesystem::is_directory(options.outputFolder)) {
            const std::string reason =
                failure ? failure.message()
                        : std::make_error_code(std::errc::not_a_directory).message();
            std::fprintf(stderr, "tavik-convert: cannot create the output folder %s: %s\n",
                         options.outputFolder.c_str(), reason.c_str());
            return 1;
        }
    }

    ConsoleWindows windows(options.files, options.outputFolder, options.csv, isatty(STDERR_FILENO));
    InstallInterruptHandler(windows.Flags());
    ConversionJob(windows, options.format).Run();
    g_interruptFlags = nullptr;

    if (options.json) {
        PrintResultJson(stdout, windows.Rows());
    } else {
        PrintResultTable(stdout, windows.Rows());
    }
    if (!StdoutWritten()) {
        return 1;
    }
    for (const auto& row : windows.Rows()) {
        if (StatusFromText(row.cells[0]) == ResultStatus::Error) {
            return 1;
        }
    }
    return 0;
}
