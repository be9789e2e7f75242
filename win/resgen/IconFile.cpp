// The application icon's shapes (res/AppIconShape.h) as an icon file: each pixel is sampled
// 4 × 4 times.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "res/AppIconShape.h"
#include "win/resgen/ResourceScript.h"

namespace {

using app_icon::Point;

// Projects p onto the line through a and b, with t limited to the segment; the two ends must
// differ. For a = (0, 0), b = (10, 0) and p = (13, 4), t is cut from 1.3 to 1 and the distance is
// hypot(3, 4) = 5. The limit is what gives the trace round ends.
double SegmentDistance(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t =
        std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool InBox(Point p, const app_icon::Box& box) {
    return p.x >= box.left && p.x <= box.left + box.width && p.y >= box.top &&
           p.y <= box.top + box.height;
}

bool InRoundedTile(Point p) {
    using app_icon::Tile, app_icon::TileRadius;
    // The nearest point of the tile shrunk by the radius. In a tile from 0 to 100 with radius 20,
    // (5, 5) is measured from (20, 20): about 21.2, so it lies outside the rounded corner.
    const double cx = std::clamp(p.x, Tile.left + TileRadius, Tile.left + Tile.width - TileRadius);
    const double cy = std::clamp(p.y, Tile.top + TileRadius, Tile.top + Tile.height - TileRadius);
    return InBox(p, Tile) && std::hypot(p.x - cx, p.y - cy) <= TileRadius;
}

// The colour at a point of the grid, or none outside the tile.
bool ColourAt(Point p, app_icon::Rgb& colour) {
    using namespace app_icon;
    if (!InRoundedTile(p)) {
        return false;
    }
    // Later shapes paint over earlier ones: tile, sheet, lines in the tile's colour, then the
    // trace, which may also run beyond the sheet.
    colour = TileColour;
    if (InBox(p, Sheet)) {
        colour = SheetColour;
        for (double y : LineYs) {
            if (p.x >= LineLeft && p.x <= LineRight && std::abs(p.y - y) <= LineWidth / 2) {
                colour = TileColour;
            }
        }
    }
    for (std::size_t i = 0; i + 1 < Trace.size(); ++i) {
        if (SegmentDistance(p, Trace[i], Trace[i + 1]) <= TraceWidth / 2) {
            colour = TraceColour;
        }
    }
    return true;
}

// Low byte first: 0x1234 in 2 bytes becomes 34 12. Bits above the given width are dropped.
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
    // Six zero fields of 4 bytes complete the 40-byte header; zero compression means plain pixels.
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
                    // Samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel, scaled from pixels to the
                    // shape's grid.
                    const Point p = {(column + (sx + 0.5) / Samples) * app_icon::Grid / size,
                                     (row + (sy + 0.5) / Samples) * app_icon::Grid / size};
                    app_icon::Rgb colour{};
                    if (ColourAt(p, colour)) {
                        r += colour.r, g += colour.g, b += colour.b;
                        ++covered;
                    }
                }
            }
            // Averages over the covered samples only, so edge pixels keep their full colour and
            // just the alpha fades. The 1 avoids dividing by zero outside the tile.
            const double n = covered == 0 ? 1 : covered;
            image += static_cast<char>(std::lround(b / n));
            image += static_cast<char>(std::lround(g / n));
            image += static_cast<char>(std::lround(r / n));
            // 8 of 16 samples covered give 8 * 255 / 16 = 127.
            image += static_cast<char>(covered * 255 / (Samples * Samples));
        }
    }
    // One bit per pixel, each row padded to 4 bytes: size 48 gives (79 / 32) * 4 = 8 bytes.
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
    // The images follow the 6-byte header and one 16-byte entry per size: 6 + 16 * 4 = 70 for the
    // first.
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
    // Same order as the entries, or their offsets would point at the wrong images.
    for (const std::string& image : images) {
        file += image;
    }
    return file;
}
