#pragma once

// What tavik-convert ends with, as scripts test it.
inline constexpr int ExitSuccess = 0;
// A file failed, the picture or a results line could not be written, or a folder not made.
inline constexpr int ExitFailure = 1;
// The command line was not understood (or asks for what this build cannot do).
inline constexpr int ExitUsage = 2;
// Stopped by a signal: this plus its number, as shells report a stopped program.
inline constexpr int ExitSignalBase = 128;
