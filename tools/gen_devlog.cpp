// Writes a synthetic device log: gen_devlog --profile mixed --size 256M --seed 1 -o FILE

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "testkit/LogGenerator.h"

namespace {

constexpr std::string_view Usage =
    "usage: gen_devlog --profile mixed|binary|text|noise --size N[K|M|G] [--seed N] -o FILE\n"
    "       (-o - writes to standard output)\n";

// A decimal number followed by nothing, or by one of `suffixes`.
std::optional<std::uint64_t> ParseNumber(std::string_view text, std::string_view suffixes = {}) {
    std::uint64_t value = 0;
    // from_chars skips no leading space and accepts no sign for an unsigned type, and it reports a
    // number beyond 64 bits as an error, so such texts give nullopt.
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || rest == text.data()) {
        return std::nullopt;
    }
    const std::string_view suffix(rest, static_cast<std::size_t>(text.data() + text.size() - rest));
    if (suffix.empty()) {
        return value;
    }
    // With the default empty suffixes no trailing character is found, so a seed of "5K" is refused
    // while a size of "5K" passes.
    if (suffix.size() != 1 || suffixes.find(suffix[0]) == std::string_view::npos) {
        return std::nullopt;
    }
    // The units are powers of 1024: "256M" gives 256 << 20, which is 268,435,456.
    switch (suffix[0]) {
        case 'K':
        case 'k':
            return value << 10;
        case 'M':
        case 'm':
            return value << 20;
        case 'G':
        case 'g':
            return value << 30;
        default:
            return std::nullopt;
    }
}

// Returns the exit status, so that main can report a problem and leave in one statement.
int Fail(std::string_view message) {
    std::cerr << "gen_devlog: " << message << '\n' << Usage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<LogProfile> profile;
    std::optional<std::uint64_t> size;
    std::uint64_t seed = 1;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "-h" || option == "--help") {
            std::cout << Usage;
            return 0;
        }
        // Help is the one option without a value and has been handled above; from here on an
        // option needs another argument after it.
        if (i + 1 >= argc) {
            return Fail("missing value after " + std::string(option));
        }
        // Advancing i here consumes the value, so the loop goes on with the next option. A
        // repeated option replaces the earlier value.
        const std::string_view value = argv[++i];
        if (option == "--profile") {
            profile = LogProfileFromName(value);
            if (!profile) {
                return Fail("unknown profile " + std::string(value));
            }
        } else if (option == "--size") {
            size = ParseNumber(value, "KkMmGg");
            if (!size) {
                return Fail("bad size " + std::string(value));
            }
        } else if (option == "--seed") {
            const std::optional<std::uint64_t> parsed = ParseNumber(value);
            if (!parsed) {
                return Fail("bad seed " + std::string(value));
            }
            seed = *parsed;
        } else if (option == "-o" || option == "--output") {
            output = value;
        } else {
            return Fail("unknown option " + std::string(option));
        }
    }
    // The optionals tell an absent option from a zero one: "--size 0" passes this check, while an
    // empty output name counts as missing.
    if (!profile || !size || output.empty()) {
        return Fail("--profile, --size and -o are required");
    }

    LogSummary summary;
    if (output == "-") {
        // Has to come before the first output to std::cout, since its effect after earlier output
        // is implementation-defined.
        std::ios::sync_with_stdio(false);
        summary = GenerateDeviceLog(*profile, seed, *size, std::cout);
        // Pushes out what is still buffered, so that a failed write shows in the stream's state
        // tested next.
        std::cout.flush();
        if (!std::cout) {
            return Fail("cannot write to standard output");
        }
    } else {
        std::ofstream file(output, std::ios::binary | std::ios::trunc);
        if (!file) {
            return Fail("cannot create " + output);
        }
        summary = GenerateDeviceLog(*profile, seed, *size, file);
        // Closing writes the remaining buffer and sets the fail state if that does not succeed, so
        // the test after it also catches an error in the last bytes.
        file.close();
        if (!file) {
            return Fail("cannot write " + output);
        }
    }
    // The summary goes to standard error because standard output may be carrying the log itself.
    std::cerr << "gen_devlog: " << summary.bytes << " bytes, " << summary.sampleRecords
              << " sample records (" << LogProfileName(*profile) << ", seed " << seed << ")\n";
    return 0;
}
