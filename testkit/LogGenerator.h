#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Synthetic device logs for tests and measurements. The bytes depend only on the profile, the
// seed and the size, on every platform and library version.
enum class LogProfile {
    // Binary and text records of every sample kind (binary prefixes with ",," too), both time
    // forms, replies of all kinds, a little noise and a few damaged or cut records. Like a real
    // recording it runs in sessions of one sensor setting: a main kind on every tick, up to two
    // side kinds now and then, replies between sessions.
    Mixed,
    Binary,  // valid binary records only, in sessions as above
    Text,    // valid text lines only, in sessions as above
    Noise,   // random bytes in which no prefix, not even a cut one, begins
    // Several measurements streamed at once: the kind is chosen afresh for every record, with
    // replies, short noise runs and damaged records between them, both time forms line by line,
    // values over the whole 16-bit range, blanks and extra commas in the text values.
    Interleaved,
};

std::optional<LogProfile> LogProfileFromName(std::string_view name);
std::string_view LogProfileName(LogProfile profile);

struct LogSummary {
    std::uint64_t bytes = 0;
    // Valid sample records written in full; a record cut off by the size limit is not counted.
    std::uint64_t sampleRecords = 0;
};

// The generator hands its output over in blocks of at most this many bytes, so any size can be
// produced with constant memory.
inline constexpr std::size_t LogBlockSize = 64 * 1024;

using LogSink = std::function<void(std::span<const std::uint8_t> block)>;

// Produces exactly `size` bytes; the last item is cut off where the size ends.
LogSummary GenerateDeviceLog(LogProfile profile, std::uint64_t seed, std::uint64_t size,
                             const LogSink& sink);
LogSummary GenerateDeviceLog(LogProfile profile, std::uint64_t seed, std::uint64_t size,
                             std::ostream& out);
// Writes the log into a new file at path, replacing one that is there (tests' own folders only).
LogSummary WriteDeviceLogFile(const std::string& path, LogProfile profile, std::uint64_t seed,
                              std::uint64_t size);
std::vector<std::uint8_t> DeviceLogBytes(LogProfile profile, std::uint64_t seed, std::uint64_t size,
                                         LogSummary* summary = nullptr);
