/*
 * Answers --plot with a usage error, explained on stderr, without looking at the arguments.
 */
#include <cstdio>

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/HelpText.h"
#include "cli/PlotCommand.h"

int RunPlotCommand(int, char**) {
    std::fprintf(stderr, "tavik-convert: --plot is not available: this build has no Qt\n%s",
                 HelpText().c_str());
    return ExitUsage;
}
