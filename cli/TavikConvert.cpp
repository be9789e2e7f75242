#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/ConsoleEvents.h"
#include "cli/Entry.h"
#include "cli/ExitStatus.h"
#include "cli/HelpText.h"
#include "cli/PlotCommand.h"
#include "cli/ResultOutput.h"
#include "cli/StopSignals.h"
#include "convert/ConversionJob.h"

#ifndef TAVIK_VERSION
#define TAVIK_VERSION "unknown"
#endif

namespace {

// Whether everything printed on stdout reached it; a results table lost on a full disk or a
// closed pipe must not look like success to the script that reads it.
bool StdoutWritten(int errorCode = 0) {
    if (errorCode == 0 && std::fflush(stdout) == 0 && !std::ferror(stdout)) {
        return true;
    }
    std::fprintf(stderr, "tavik-convert: cannot write to standard output: %s\n",
                 std::strerror(errorCode != 0 ? errorCode : errno));
    return false;
}

int RunCommand(int argc, char** argv) {
    OpenClosedStandardDescriptors();
    IgnoreFileSizeSignal();
    if (std::vector<char*> plot = PlotCommandArguments(argc, argv); !plot.empty()) {
        return RunPlotCommand(static_cast<int>(plot.size()), plot.data());
    }
    CommandLine options;
    std::string error;
    if (!ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "tavik-convert: %s\n%s", error.c_str(), HelpText().c_str());
        return ExitUsage;
    }
    if (options.help) {
        std::fputs(HelpText().c_str(), stdout);
        return StdoutWritten() ? ExitSuccess : ExitFailure;
    }
    if (options.version) {
        std::printf("tavik-convert %s\n", TAVIK_VERSION);
        return StdoutWritten() ? ExitSuccess : ExitFailure;
    }
    if (!options.outputFolder.empty()) {
        std::error_code failure;
        // Arguments are UTF-8 on every system; a plain string would be the ANSI code page on
        // Windows.
        const std::filesystem::path folder(
            std::u8string(options.outputFolder.begin(), options.outputFolder.end()));
        std::filesystem::create_directories(folder, failure);
        if (failure || !std::filesystem::is_directory(folder)) {
            const std::string reason =
                failure ? failure.message()
                        : std::make_error_code(std::errc::not_a_directory).message();
            std::fprintf(stderr, "tavik-convert: cannot create the output folder %s: %s\n",
                         options.outputFolder.c_str(), reason.c_str());
            return ExitFailure;
        }
    }

    ConversionRequest request;
    request.format = options.format;
    request.csv = options.csv;
    request.perKind = options.perKind;
    if (!options.outputFolder.empty()) {
        request.outputFolder = options.outputFolder;
    }
    ConsoleEvents events(options.files, stdout, options.json, StderrIsTerminal());
    if (!options.json) {
        const std::string header = ResultTableHeader();
        std::fwrite(header.data(), 1, header.size(), stdout);
    }
    InstallStopHandlers(events.Flags());
    ConversionJob(request, events).Run();
    ForgetStopFlags();
    events.ReportNotConverted();

    const bool written = StdoutWritten(events.OutputErrorCode());
    // As shells expect of a stopped program; a script's `&&` must not take it for success.
    if (const int signalNumber = StopSignal()) {
        return ExitSignalBase + signalNumber;
    }
    if (!written) {
        return ExitFailure;
    }
    return events.AnyFileFailed() ? ExitFailure : ExitSuccess;
}

}  // namespace

int RunTavikConvert(int argc, char** argv) {
    // A file's conversion ends as an error of that file when memory or threads run out; this is
    // for what is left (the list of files, the picture): a message and a failure, never an abort.
    try {
        return RunCommand(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("tavik-convert: not enough memory\n", stderr);
    } catch (const std::system_error& failure) {
        std::fprintf(stderr, "tavik-convert: cannot start a thread: %s\n",
                     failure.code().message().c_str());
    }
    return ExitFailure;
}
