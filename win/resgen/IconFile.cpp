// The application icon drawn as the Qt window draws it (app/AppIcon.cpp), on a 48-unit grid: a
// tile, a motion trace and a sheet with lines. Each pixel is sampled 4 × 4 times.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "win/resgen/ResourceScript.h"

namespace {

struct Colour {
    double r, g, b;
};
constexpr Colour Tile = {0x1f, 0x5f, 0x8b};
constexpr Colour Sheet = {0xf4, 0xf6, 0xf8};
constexpr Colour Trace = {0xff, 0xb3, 0x47};

struct Point {
    double x, y;
};
constexpr std::array<Point, 5> Wave = {{{7, 24}, {11, 14}, {15, 32}, {19, 20}, {22, 24}}};

double SegmentDistance(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t =
        std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool InRoundedTile(Point p) {
    const double cx = std::clamp(p.x, 10.0, 38.0), cy = std::clamp(p.y, 10.0, 38.0);
    return p.x >= 2 && p.x <= 46 && p.y >= 2 && p.y <= 46 && std::hypot(p.x - cx, p.y - cy) <= 8;
}

// The colour at a point of the grid, or none outside the tile.
bool ColourAt(Point p, Colour& colour) {
    if (!InRoundedTile(p)) {
        return false;
    }
    colour = Tile;
    if (p.x >= 26 && p.x <= 40 && p.y >= 10 && p.y <= 38) {
        colour = Sheet;
        for (double y : {16.0, 22.0, 28.0, 34.0}) {
            if (p.x >= 29 && p.x <= 37 && std::abs(p.y - y) <= 1) {
                colour = Tile;
            }
        }
    }
    for (std::size_t i = 0; i + 1 < Wave.size(); ++i) {
        if (SegmentDistance(p, Wave[i], Wave[i + 1]) <= 1.5) {
            colour = Trace;
        }
    }
    return true;
}

void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// One image of the icon file: a bitmap header, the rows bottom up (BGRA), and an empty mask.
std::string IconImage(int size) {
    std::string image;
    PutLe(image, 40, 4);
    PutLe(image, size, 4);
    PutLe(image, size * 2, 4);  // colour rows and mask rows
    PutLe(image, 1, 2);
    PutLe(image, 32, 2);
    for (int i = 0; i < 6; ++i) {
        PutLe(image, 0, 4);
    }
    constexpr int Samples = 4;
    for (int row = size - 1; row >= 0; --row) {
        for (int column = 0; column < size; ++column) {
            double r = 0, g = 0, b = 0;
            int covered = 0;
            for (int sy = 0; sy < Samples; ++sy) {
                for (int sx = 0; sx < Samples; ++sx) {
                    const Point p = {(column + (sx + 0.5) / Samples) * 48.0 / size,
                                     (row + (sy + 0.5) / Samples) * 48.0 / size};
                    Colour colour{};
                    if (ColourAt(p, colour)) {
                        r += colour.r, g += colour.g, b += colour.b;
                        ++covered;
                    }
                }
            }
            const double n = covered == 0 ? 1 : covered;
            image += static_cast<char>(std::lround(b / n));
            image += static_cast<char>(std::lround(g / n));
            image += static_cast<char>(std::lround(r / n));
            image += static_cast<char>(covered * 255 / (Samples * Samples));
        }
    }
    const int maskRow = ((size + 31) / 32) * 4;
    image.append(static_cast<std::size_t>(maskRow * size), '\0');
    return image;
}

}  // namespace

std::string IconFile() {
    constexpr std::array sizes = {16, 24, 32, 48};
    std::vector<std::string> images;
    for (int size : sizes) {
        images.push_back(IconImage(size));
    }
    std::string file;
    PutLe(file, 0, 2);
    PutLe(file, 1, 2);  // an icon
    PutLe(file, sizes.size(), 2);
    std::uint32_t offset = 6 + 16 * sizes.size();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        PutLe(file, sizes[i], 1);
        PutLe(file, sizes[i], 1);
        PutLe(file, 0, 2);  // no palette, reserved
        PutLe(file, 1, 2);
        PutLe(file, 32, 2);
        PutLe(file, images[i].size(), 4);
        PutLe(file, offset, 4);
        offset += images[i].size();
    }
    for (const std::string& image : images) {
        file += image;
    }
    return file;
}
