/*
 * Launches a program by fork and execve with a prepared argument list and environment, then
 * collects its exit status and output. Launch builds those lists, Start forks and the child
 * redirects its two output streams before it becomes the program. StartProcess stops there and
 * leaves the caller to reap the child, for which WaitForExit polls with a deadline. RunProcess
 * instead drains pipes until both close, then reaps the child and reads back output that went to
 * files.
 */
#include "testkit/ProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace {

// Everything the child needs, made before the fork: after it only system calls are safe.
struct Launch {
    std::vector<std::string> words;
    // Points into the buffers of words, as envp does into settings, so neither list of strings may
    // change once its pointers are taken.
    std::vector<char*> argv;
    std::vector<char*> envp;
    std::vector<std::string> settings;

    explicit Launch(const ProcessCall& call) {
        // The program sees only its base name as argv[0]: "/bin/sh" becomes "sh", while execve
        // still gets the full path.
        const std::size_t slash = call.program.rfind('/');
        words.push_back(slash == std::string::npos ? call.program : call.program.substr(slash + 1));
        words.insert(words.end(), call.arguments.begin(), call.arguments.end());
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        // The '=' must follow directly: "HOME=/x" matches the name "HOME" but "HOMEDIR=/x" does
        // not.
        const auto named = [](std::string_view entry, std::string_view name) {
            return entry.size() > name.size() && entry.starts_with(name) &&
                   entry[name.size()] == '=';
        };
        const auto replaced = [&](std::string_view entry) {
            return std::any_of(
                call.setVariables.begin(), call.setVariables.end(), [&](const std::string& set) {
                    return named(entry, std::string_view(set).substr(0, set.find('=')));
                });
        };
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string_view entry(*variable);
            const bool unset =
                std::any_of(call.unsetVariables.begin(), call.unsetVariables.end(),
                            [&](const std::string& name) { return named(entry, name); });
            if (!unset && !replaced(entry)) {
                envp.push_back(*variable);
            }
        }
        // Appended whatever unsetVariables says, so a name in both lists reaches the program with
        // its new value.
        settings = call.setVariables;
        for (std::string& setting : settings) {
            envp.push_back(setting.data());
        }
        envp.push_back(nullptr);
    }
};

// In the child: fd onto target, or the file at path onto it.
void Redirect(int fd, const std::string& path, int target) {
    if (fd < 0) {
        fd = ::open(path.empty() ? "/dev/null" : path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    ::dup2(fd, target);
}

pid_t Start(const ProcessCall& call, int outFd, int errFd) {
    // Built before the fork because it allocates, which the child must not do.
    Launch launch(call);
    const pid_t child = ::fork();
    if (child == 0) {
        // The copy made by dup2 stays open across execve, while the pipe ends themselves close
        // there. A failed execve shows up as exit status 127, not as a failed start.
        Redirect(outFd, call.stdoutPath, STDOUT_FILENO);
        Redirect(errFd, call.stderrPath, STDERR_FILENO);
        if (call.inChild) {
            call.inChild();
        }
        ::execve(call.program.c_str(), launch.argv.data(), launch.envp.data());
        ::_exit(127);
    }
    return child;
}

std::string ReadBack(const std::string& path) {
    struct stat info {};
    // Anything but a regular file, such as /dev/null, gives an empty string.
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

pid_t StartProcess(const ProcessCall& call) {
    return Start(call, -1, -1);
}

int WaitForExit(pid_t child, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        // After the kill a blocking wait reaps the child, so no zombie stays behind.
        if (std::chrono::steady_clock::now() > until) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProcessOutcome RunProcess(const ProcessCall& call) {
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if ((call.stdoutPath.empty() && ::pipe2(outPipe, O_CLOEXEC) != 0) ||
        (call.stderrPath.empty() && ::pipe2(errPipe, O_CLOEXEC) != 0)) {
        return {};
    }
    const pid_t child = Start(call, outPipe[1], errPipe[1]);
    ProcessOutcome outcome;
    // Both pipes are read as they fill, so that neither side waits for the other.
    pollfd reading[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* into[2] = {&outcome.out, &outcome.err};
    // The parent must drop its write ends before reading, or the pipes would never report their
    // end.
    for (int end : {outPipe[1], errPipe[1]}) {
        if (end >= 0) {
            ::close(end);
        }
    }
    // A stream sent to a file has fd -1, which poll ignores; with two files the loop is skipped.
    while (reading[0].fd >= 0 || reading[1].fd >= 0) {
        if (::poll(reading, 2, -1) < 0) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (reading[i].fd < 0 || reading[i].revents == 0) {
                continue;
            }
            char chunk[4096];
            const ssize_t got = ::read(reading[i].fd, chunk, sizeof chunk);
            if (got <= 0) {
                ::close(reading[i].fd);
                reading[i].fd = -1;
            } else {
                into[i]->append(chunk, static_cast<std::size_t>(got));
            }
        }
    }
    if (child < 0) {
        return outcome;
    }
    // Waiting comes after the draining, since a child blocked on a full pipe could not exit.
    int status = 0;
    ::waitpid(child, &status, 0);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!call.stdoutPath.empty()) {
        outcome.out = ReadBack(call.stdoutPath);
    }
    if (!call.stderrPath.empty()) {
        outcome.err = ReadBack(call.stderrPath);
    }
    return outcome;
}

std::string CommandOutput(const std::string& shellCommand) {
    return RunProcess(ProcessCall{"/bin/sh", {"-c", shellCommand}, "", "/dev/null", {}, {}}).out;
}
