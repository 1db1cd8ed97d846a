#include "graph/render/pixel_raster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace fadewise::raster {

namespace {

// x times a / 255 in each byte, rounded as QPainter's raster engine rounds.
std::uint32_t ByteMul(std::uint32_t x, std::uint32_t a) {
    std::uint32_t t = (x & 0xff00ffu) * a;
    t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return x | t;
}

// A colour blended source-over at a coverage of 0..255, prepared once per
// shape. Every pixel of the graph's shapes goes through here. An opaque
// colour (the curves, the markpoints) is mixed with the pixel in one pass;
// a translucent one (the marker lines) is blended exactly as QPainter
// blends a solid colour. Either way a fully covered pixel gets the colour
// exactly as QPainter gives it.
class Ink {
public:
    explicit Ink(std::uint32_t color)
        : color_(color), redBlue_(color & 0xff00ffu), alphaGreen_((color >> 8) & 0xff00ffu),
          opaque_(color >> 24 == 255) {}

    void Blend(std::uint32_t& dst, std::uint32_t coverage) const {
        if (opaque_) {
            dst = Mix(dst, coverage);
            return;
        }
        if (coverage == 0) return;
        const std::uint32_t source = coverage < 255 ? ByteMul(color_, coverage) : color_;
        dst = source + ByteMul(dst, 255 - (source >> 24));
    }

    // `count` pixels `step` apart, all at one coverage.
    void BlendRun(std::uint32_t* p, std::ptrdiff_t step, int count, std::uint32_t coverage) const {
        if (coverage == 0) return;
        const std::uint32_t source = coverage < 255 ? ByteMul(color_, coverage) : color_;
        const std::uint32_t keep = 255 - (source >> 24);
        if (keep == 0) {
            for (int k = 0; k < count; ++k, p += step) *p = source;
            return;
        }
        for (int k = 0; k < count; ++k, p += step) *p = source + ByteMul(*p, keep);
    }

private:
    // Coverage 0..255 taken as 0..256 of 256, so that the division is a
    // shift; 0 and 255 still give the pixel and the colour exactly.
    std::uint32_t Mix(std::uint32_t dst, std::uint32_t coverage) const {
        const std::uint32_t a = coverage + (coverage >> 7);
        const std::uint32_t b = 256 - a;
        const std::uint32_t redBlue = ((redBlue_ * a + (dst & 0xff00ffu) * b) >> 8) & 0xff00ffu;
        const std::uint32_t alphaGreen = (alphaGreen_ * a + ((dst >> 8) & 0xff00ffu) * b) & 0xff00ff00u;
        return redBlue | alphaGreen;
    }

    std::uint32_t color_;
    std::uint32_t redBlue_;     // the colour's bytes two by two, ready to
    std::uint32_t alphaGreen_;  // be scaled with one multiplication each
    bool opaque_;
};

// Coverage 0..1 to 0..255, rounded.
std::uint32_t Coverage255(double c) { return static_cast<std::uint32_t>(c * 255.0 + 0.5); }

// Lines are walked in fixed point, 256 steps to the pixel: the per-pixel
// work is then a few integer operations. The geometry keeps coordinates
// within a few million pixels, far inside 64 bits.
using Fixed = std::int64_t;
constexpr int kShift = 8;
constexpr Fixed kOne = Fixed{1} << kShift;
// Rounded half away from zero, without a call into the maths library.
Fixed ToFixed(double v) {
    const double scaled = v * kOne;
    return static_cast<Fixed>(scaled >= 0 ? scaled + 0.5 : scaled - 0.5);
}
int PixelOf(Fixed v) { return static_cast<int>(v >> kShift); }  // floor

// 255 times an area given in 256ths squared, truncated as QPainter's line
// rasteriser truncates: a half-covered pixel gets 127.
std::uint32_t LineCoverage(Fixed area255) { return static_cast<std::uint32_t>(area255 >> (2 * kShift)); }

// One step across the line: the pixels `step` apart from `first` whose
// span [top, bottom) the line covers, to `along` 256ths of their length.
// Only the first and the last of them are partly covered across the line.
inline void BlendBand(std::uint32_t* first, std::ptrdiff_t step, int limit, Fixed top, Fixed bottom, Fixed along,
                      const Ink& ink) {
    const int head = PixelOf(top);
    const int tail = PixelOf(bottom - 1);
    const Fixed scale = along * 255;
    const std::uint32_t headCov =
        LineCoverage(scale * (head == tail ? bottom - top : (Fixed{head} << kShift) + kOne - top));
    const std::uint32_t bodyCov = LineCoverage(scale * kOne);
    const std::uint32_t tailCov = LineCoverage(scale * (bottom - (Fixed{tail} << kShift)));
    if (head >= 0 && tail < limit) {  // the band lies within the canvas: most steps
        std::uint32_t* p = first + head * step;
        ink.Blend(*p, headCov);
        if (head == tail) return;
        for (int j = head + 1; j < tail; ++j) ink.Blend(*(p += step), bodyCov);
        ink.Blend(*(p + step), tailCov);
        return;
    }
    for (int j = std::max(0, head); j <= std::min(limit - 1, tail); ++j)
        ink.Blend(first[j * step], j == head ? headCov : j == tail ? tailCov : bodyCov);
}

// Walks the line one pixel at a time along its main direction ("major":
// x for flat lines, y for steep ones). Each step covers the stretch of the
// line within that pixel column (or row) and, across it, the band of the
// given thickness around the line's centre at the middle of that stretch.
// The flat ends are cut square to the main direction, so consecutive
// segments of the same direction meet without a gap or an overlap.
template <bool kSteep>
void Sweep(const Canvas& c, double major0, double major1, double minor0, double slope, double thickness,
           const Ink& ink) {
    const int majorLimit = kSteep ? c.height : c.width;
    const int minorLimit = kSteep ? c.width : c.height;
    const std::ptrdiff_t majorStep = kSteep ? c.stride : 1;
    const std::ptrdiff_t minorStep = kSteep ? 1 : c.stride;
    const Fixed m0 = ToFixed(major0);
    const Fixed m1 = ToFixed(major1);
    const Fixed half = ToFixed(thickness / 2);
    const int iFirst = std::max(0, PixelOf(m0));
    const int iLast = std::min(majorLimit - 1, PixelOf(m1 - 1));
    // The centre across the line is tracked with 16 more bits, so that the
    // error summed over the longest line stays below a 256th of a pixel.
    constexpr int kExtra = 16;
    const auto centreAt = [&](Fixed major) {
        return ToFixed((minor0 + slope * (static_cast<double>(major - m0) / kOne)) * (Fixed{1} << kExtra));
    };
    const Fixed increment = ToFixed(slope * (Fixed{1} << kExtra));
    // The centre at the middle of each whole pixel step; a partly covered
    // step (the ends) takes it at the middle of its covered part instead.
    Fixed wholeStepCentre = centreAt((Fixed{iFirst} << kShift) + kOne / 2);
    for (int i = iFirst; i <= iLast; ++i, wholeStepCentre += increment) {
        const Fixed lo = std::max(Fixed{i} << kShift, m0);
        const Fixed hi = std::min((Fixed{i} + 1) << kShift, m1);
        if (hi <= lo) continue;
        const Fixed mid = (hi - lo == kOne ? wholeStepCentre : centreAt((lo + hi) / 2)) >> kExtra;
        BlendBand(c.pixels + i * majorStep, minorStep, minorLimit, mid - half, mid + half, hi - lo, ink);
    }
}

// The pixels first..last that [lo, hi) touches, clipped to 0..limit-1.
struct Span {
    Fixed lo;
    Fixed hi;
    int first;
    int last;
    // 256ths of pixel i within [lo, hi).
    Fixed Share(int i) const {
        const Fixed start = Fixed{i} << kShift;
        return std::min(start + kOne, hi) - std::max(start, lo);
    }
};
Span Clip(double lo, double hi, int limit) {
    Span s{ToFixed(lo), ToFixed(hi), 0, 0};
    s.first = std::max(0, PixelOf(s.lo));
    s.last = std::min(limit - 1, PixelOf(s.hi - 1));
    return s;
}

// A rectangle along the axes: each pixel is covered to the product of its
// column's and its row's share. Walked in runs along its longer side, where
// all pixels but the ends are covered alike.
void FillAligned(const Canvas& c, const Span& cols, const Span& rows, const Ink& ink) {
    if (cols.first > cols.last || rows.first > rows.last) return;
    const bool tall = rows.last - rows.first > cols.last - cols.first;
    const Span& across = tall ? cols : rows;
    const Span& along = tall ? rows : cols;
    const std::ptrdiff_t acrossStep = tall ? 1 : c.stride;
    const std::ptrdiff_t alongStep = tall ? c.stride : 1;
    const int length = along.last - along.first + 1;
    for (int i = across.first; i <= across.last; ++i) {
        const Fixed scale = across.Share(i) * 255;
        const auto cov = [scale](Fixed share) { return LineCoverage(scale * share); };
        std::uint32_t* p = c.pixels + i * acrossStep + along.first * alongStep;
        ink.Blend(*p, cov(along.Share(along.first)));
        if (length == 1) continue;
        ink.BlendRun(p + alongStep, alongStep, length - 2, cov(kOne));
        ink.Blend(p[(length - 1) * alongStep], cov(along.Share(along.last)));
    }
}

// Share of the pixel [x, x + 1) x [y, y + 1) inside the circle of radius r
// around (cx, cy): exact down the pixel, summed over kColumns thin columns
// across it.
double DiscShare(double x, double y, double cx, double cy, double r) {
    constexpr int kColumns = 8;
    if (!(r > 0)) return 0;
    double share = 0;
    for (int k = 0; k < kColumns; ++k) {
        const double dx = x + (k + 0.5) / kColumns - cx;
        if (std::abs(dx) >= r) continue;
        const double half = std::sqrt(r * r - dx * dx);
        share += std::clamp(std::min(y + 1, cy + half) - std::max(y, cy - half), 0.0, 1.0);
    }
    return share / kColumns;
}

constexpr double kDotPlaces = 8;

// An opaque fill at one coverage and an opaque outline at another over it,
// mixed with the pixel in one pass: the same as mixing them one after the
// other, as Ink does with coverages taken as 256ths.
std::uint32_t MixFilledOutlined(std::uint32_t dst, std::uint32_t fill, std::uint32_t fillCoverage,
                                std::uint32_t outline, std::uint32_t outlineCoverage) {
    const std::uint32_t f = fillCoverage + (fillCoverage >> 7);
    const std::uint32_t o = outlineCoverage + (outlineCoverage >> 7);
    const std::uint32_t wf = (f * (256 - o)) >> 8;
    const std::uint32_t wd = 256 - o - wf;
    constexpr std::uint32_t kPair = 0xff00ffu;
    const std::uint32_t redBlue = (((fill & kPair) * wf + (outline & kPair) * o + (dst & kPair) * wd) >> 8) & kPair;
    const std::uint32_t alphaGreen =
        (((fill >> 8) & kPair) * wf + ((outline >> 8) & kPair) * o + ((dst >> 8) & kPair) * wd) & ~kPair;
    return redBlue | alphaGreen;
}

}  // namespace

void FillSegment(const Canvas& canvas, PointF a, PointF b, double width, std::uint32_t color) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    if ((dx == 0 && dy == 0) || !(width > 0) || !std::isfinite(dx) || !std::isfinite(dy)) return;
    const double half = width / 2;
    if (dx == 0) {
        FillAligned(canvas, Clip(a.x - half, a.x + half, canvas.width),
                    Clip(std::min(a.y, b.y), std::max(a.y, b.y), canvas.height), Ink(color));
        return;
    }
    if (dy == 0) {
        FillAligned(canvas, Clip(std::min(a.x, b.x), std::max(a.x, b.x), canvas.width),
                    Clip(a.y - half, a.y + half, canvas.height), Ink(color));
        return;
    }
    const bool steep = std::abs(dy) > std::abs(dx);
    if (steep ? dy < 0 : dx < 0) std::swap(a, b);
    const double major = steep ? std::abs(dy) : std::abs(dx);
    // Measured across the main direction a slanted band is wider than the
    // line; thin lines keep one pixel's worth, as QPainter draws them.
    const double thickness = width <= 1 ? width : width * std::hypot(dx, dy) / major;
    if (steep)
        Sweep<true>(canvas, a.y, b.y, a.x, (b.x - a.x) / major, thickness, Ink(color));
    else
        Sweep<false>(canvas, a.x, b.x, a.y, (b.y - a.y) / major, thickness, Ink(color));
}

const DotPainter::Stamp& DotPainter::Find(double radius, double outlineWidth, double offsetX, double offsetY) {
    for (const Stamp& s : stamps_)
        if (s.radius == radius && s.outlineWidth == outlineWidth && s.offsetX == offsetX && s.offsetY == offsetY)
            return s;
    Stamp s{radius, outlineWidth, offsetX, offsetY, 0, {}};
    const double outer = radius + outlineWidth / 2;
    const double inner = radius - outlineWidth / 2;
    // With the centre within its pixel, the ring ends within this many
    // pixels of it.
    s.reach = static_cast<int>(std::ceil(outer));
    const int side = 2 * s.reach + 1;
    // The centre's pixel is the stamp's middle one.
    const double cx = s.reach + offsetX;
    const double cy = s.reach + offsetY;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Pixels wholly outside the ring are left out; those wholly
            // inside its hole need no areas worked out.
            const double nearX = std::clamp(cx, double(x), x + 1.0) - cx;
            const double nearY = std::clamp(cy, double(y), y + 1.0) - cy;
            const double farX = std::max(std::abs(x - cx), std::abs(x + 1 - cx));
            const double farY = std::max(std::abs(y - cy), std::abs(y + 1 - cy));
            if (nearX * nearX + nearY * nearY >= outer * outer) continue;
            if (inner > 0 && farX * farX + farY * farY <= inner * inner) {
                s.touched.push_back({x, y, 255, 0});
                continue;
            }
            const double ring = DiscShare(x, y, cx, cy, outer) - DiscShare(x, y, cx, cy, inner);
            const auto fill = static_cast<std::uint8_t>(Coverage255(DiscShare(x, y, cx, cy, radius)));
            const auto outline = static_cast<std::uint8_t>(Coverage255(std::clamp(ring, 0.0, 1.0)));
            if (fill != 0 || outline != 0) s.touched.push_back({x, y, fill, outline});
        }
    stamps_.push_back(std::move(s));
    return stamps_.back();
}

void DotPainter::Draw(const Canvas& canvas, PointF centre, double radius, double outlineWidth, std::uint32_t fill,
                      std::uint32_t outline) {
    if (!(radius > 0) || !std::isfinite(centre.x) || !std::isfinite(centre.y)) return;
    // Centres beyond the canvas by more than the dot's size draw nothing.
    const double margin = radius + outlineWidth + 2;
    if (centre.x < -margin || centre.y < -margin || centre.x > canvas.width + margin ||
        centre.y > canvas.height + margin)
        return;
    // The centre is taken to an eighth of a pixel, which no eye sees, so
    // that a fractional device pixel ratio needs few kinds of stamp.
    const double qx = std::round(centre.x * kDotPlaces) / kDotPlaces;
    const double qy = std::round(centre.y * kDotPlaces) / kDotPlaces;
    const double px = std::floor(qx);
    const double py = std::floor(qy);
    const Stamp& s = Find(radius, outlineWidth, qx - px, qy - py);
    const int side = 2 * s.reach + 1;  // the stamp's width and height
    const int left = static_cast<int>(px) - s.reach;
    const int top = static_cast<int>(py) - s.reach;
    const Ink fillInk(fill);
    const Ink outlineInk(outline);
    const bool opaque = fill >> 24 == 255 && outline >> 24 == 255;
    const bool inside = left >= 0 && top >= 0 && left + side <= canvas.width && top + side <= canvas.height;
    for (const Stamp::Touch& t : s.touched) {
        const int x = left + t.x;
        const int y = top + t.y;
        if (!inside && (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height)) continue;
        std::uint32_t& pixel = canvas.pixels[static_cast<std::ptrdiff_t>(y) * canvas.stride + x];
        if (opaque) {
            pixel = MixFilledOutlined(pixel, fill, t.fill, outline, t.outline);
            continue;
        }
        fillInk.Blend(pixel, t.fill);
        outlineInk.Blend(pixel, t.outline);
    }
}

}  // namespace fadewise::raster
