#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "convert/ConversionJob.h"
#include "formats/CsvOptions.h"

struct CommandLine {
    OutputFormat format = OutputFormat::Vantrel;
    CsvOptions csv;
    std::string outputFolder;  // empty: each output next to its source
    bool json = false;
    bool perKind = false;
    bool help = false;
    bool version = false;
    std::vector<std::string> files;
};

// Parses the arguments after the program name. On a usage error returns false with the reason.
bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLine& result,
                      std::string& error);

// The arguments of a picture command in its one form, {program, "--plot", FILE.png, the other
// arguments in order}, wherever --plot stands among the options; empty when it is not one of
// them (a value of another option, or a name after "--").
std::vector<char*> PlotCommandArguments(int argc, char** argv);
