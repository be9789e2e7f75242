#pragma once

#include <cstdio>
#include <string>

// Runs a shell command and returns what it wrote on stdout (redirect stderr in the command to
// keep that too).
inline std::string CommandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
        output.append(chunk, got);
    }
    ::pclose(pipe);
    return output;
}
