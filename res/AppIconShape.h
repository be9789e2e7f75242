#pragma once

#include <array>
#include <cstdint>

// The application icon on a 48-unit grid, y downwards: a rounded tile, a sheet with four lines
// on it, and a motion trace. The Qt window paints it from these (app/AppIcon.cpp), the Windows
// build samples them into its icon file (win/resgen/IconFile.cpp); tavikconverter.svg is the
// same drawing for the desktop.
namespace app_icon {

struct Rgb {
    std::uint8_t r, g, b;
};
struct Point {
    double x, y;
};
struct Box {
    double left, top, width, height;
};

inline constexpr double Grid = 48;

inline constexpr Box Tile = {2, 2, 44, 44};
inline constexpr double TileRadius = 8;
inline constexpr Rgb TileColour = {0x1f, 0x5f, 0x8b};

inline constexpr Box Sheet = {26, 10, 14, 28};
inline constexpr Rgb SheetColour = {0xf4, 0xf6, 0xf8};
// The sheet's lines, in the tile's colour, with flat ends.
inline constexpr std::array<double, 4> LineYs = {16, 22, 28, 34};
inline constexpr double LineLeft = 29;
inline constexpr double LineRight = 37;
inline constexpr double LineWidth = 2;

// A polyline with round ends and joins, drawn over everything else.
inline constexpr std::array<Point, 5> Trace = {{{7, 24}, {11, 14}, {15, 32}, {19, 20}, {22, 24}}};
inline constexpr double TraceWidth = 3;
inline constexpr Rgb TraceColour = {0xff, 0xb3, 0x47};

}  // namespace app_icon
