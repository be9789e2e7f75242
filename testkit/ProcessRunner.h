#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// How the tests start a program: tavik-convert and the shell commands they check it with.
struct ProcessCall {
    std::string program;                 // the executable's path
    std::vector<std::string> arguments;  // after the program's own name
    // Where stdout and stderr go; empty: RunProcess captures them (StartProcess: /dev/null).
    std::string stdoutPath;
    std::string stderrPath;
    std::vector<std::string> unsetVariables;  // environment variables the program must not see
    // Run in the child just before the program starts: limits, signal dispositions. It may only
    // make system calls.
    std::function<void()> inChild;
    std::vector<std::string> setVariables = {};  // NAME=value, in place of an inherited NAME
};

struct ProcessOutcome {
    int exitCode = -1;  // -1 when a signal ended it
    std::string out;    // what it wrote: captured, or read back from a regular file given
    std::string err;
};

// Starts the program and returns at once; -1 when it could not be started.
pid_t StartProcess(const ProcessCall& call);

// The exit status of a started program, or -1 when a signal ended it or it did not end within
// limit (it is then killed).
int WaitForExit(pid_t child, std::chrono::milliseconds limit = std::chrono::minutes(5));

// Runs the program to its end.
ProcessOutcome RunProcess(const ProcessCall& call);

// Runs a shell command and returns what it wrote on stdout (redirect stderr in the command to
// keep that too).
std::string CommandOutput(const std::string& shellCommand);
