// Anti-aliased lines and discs drawn straight into an image's pixels, for
// the shapes the graph draws by the hundred (curve segments, marker lines,
// markpoints). QPainter sets up a path, a rasteriser and a span blender for
// every one of them, which costs far more than the few pixels each touches.
//
// A line's coverage approximates the exact area that QPainter uses: its
// overlap with each pixel is measured across the line's main direction,
// and its flat ends are cut square to that direction. A dot's coverage is
// its area within each pixel. Lines and dots get the width and colour
// QPainter gives them; single pixels along slanted edges and at line ends
// differ by some shades. Fully covered pixels get exactly QPainter's colour.
//
// All coordinates are device pixels, origin at the top-left corner of the
// image; (0.5, 0.5) is the centre of the first pixel. Everything outside the
// canvas is clipped. Nothing here throws; only DotPainter allocates and
// keeps state, for the one paint it serves.
#pragma once

#include <cstdint>
#include <vector>

namespace fadewise::raster {

// Rows of premultiplied 32-bit ARGB pixels (QImage's RGB32 or
// ARGB32_Premultiplied).
struct Canvas {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // pixels from one row to the next
};

struct PointF {
    double x = 0;
    double y = 0;
};

// A straight line from a to b, `width` pixels wide, with flat ends. Lines of
// at most one pixel are drawn as QPainter draws its thin lines: one pixel's
// worth of colour per step along the line, whatever the slope. a == b
// draws nothing.
void FillSegment(const Canvas& canvas, PointF a, PointF b, double width, std::uint32_t color);

// Filled discs with an outline centred on their edge, as many as a paint
// needs. The coverage of a dot depends only on its radii and on where its
// centre lies within a pixel, so it is worked out once per kind and paint
// (with the exact area, as small dots show every shade) and then blended
// wherever such a dot stands. Keep one DotPainter per paint.
class DotPainter {
public:
    // A disc of `radius` around `centre` in `fill`, then a ring of
    // `outlineWidth` centred on its edge in `outline`: the pixels under both
    // get the fill first, as if the two were drawn one after the other.
    void Draw(const Canvas& canvas, PointF centre, double radius, double outlineWidth, std::uint32_t fill,
              std::uint32_t outline);

private:
    struct Stamp {
        double radius;
        double outlineWidth;
        double offsetX;  // the centre's place within its pixel, 0..1
        double offsetY;
        int reach;       // pixels from the centre's pixel to the stamp's edge
        struct Touch {
            int x;  // from the stamp's top-left corner
            int y;
            std::uint8_t fill;     // coverages 0..255
            std::uint8_t outline;
        };
        std::vector<Touch> touched;  // the pixels fill or outline cover
    };
    const Stamp& Find(double radius, double outlineWidth, double offsetX, double offsetY);
    std::vector<Stamp> stamps_;
};

}  // namespace fadewise::raster
