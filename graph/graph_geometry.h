// Where everything of the graph lies: a pure function of the four tables,
// the active channel, the tables' selected rows, the display settings and
// the client width. The painter draws exactly what this says and computes
// no coordinate of its own, so the numbers here are the graph.
//
// Coordinates are pixels of the off-screen image: origin top-left, x to the
// right, y downwards. Time 0 lies at x = 30, 0 % at y = 240, 100 % at y = 30.
//
// Guarantees: no coordinate is infinite or NaN, and every coordinate lies
// within +-kCoordLimit, whatever times and outputs a file brought. Nothing
// here throws or allocates beyond the returned vectors.
#pragma once

#include <array>
#include <vector>

#include "editor/sequence.h"
#include "graph/display_settings.h"

namespace fadewise {

inline constexpr int kGraphHeight = 245;
inline constexpr int kGraphLeft = 10;  // where the shown part sits in the form
inline constexpr int kGraphTop = 60;

// The shown part is the image's leftmost (clientWidth - kGraphHiddenRight)
// columns.
inline constexpr int kGraphHiddenRight = 40;
// Client widths are taken within 0..kMaxClientWidth: the image is allocated
// from the width, and no screen is wider.
inline constexpr int kMaxClientWidth = 32768;

inline constexpr int kTimeZeroX = 30;
inline constexpr int kZeroPercentY = 240;

// Points far outside the image are pulled in to this distance from the
// origin. Far enough out that a line towards a pulled-in point crosses the
// image at practically the same slope, near enough that every coordinate
// the painter derives from it (boxes, pen outlines) stays exact in its
// fixed-point rasteriser.
inline constexpr int kCoordLimit = 1 << 22;

// Twelve grid lines; k = 11 (y = 9) stands for 110 % and has no label.
inline constexpr int kGridLineCount = 12;
constexpr int GridLineY(int k) { return kZeroPercentY - 21 * k; }
// Eleven labels, 0 % to 100 %, text "%d %%" of 10k; layout box top-left.
inline constexpr int kLabelCount = 11;
inline constexpr int kLabelX = 30;
constexpr int LabelTop(int k) { return 230 - 21 * k; }

// The output strip at the left edge: a gradient laid over kStripWidth x
// kStripGradientHeight (white at y = 0, black at its bottom edge), of which
// the strip shows the top kGraphHeight rows.
inline constexpr int kStripWidth = 20;
inline constexpr int kStripGradientHeight = 305;

// Alphas of the translucent elements.
inline constexpr int kGridAlpha = 100;
inline constexpr int kMarkerAlpha = 75;

struct GraphPoint {
    int x = 0;
    int y = 0;
    bool operator==(const GraphPoint&) const = default;
};

struct GraphBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const GraphBox&) const = default;
};

struct ChannelGeometry {
    RgbColor color = 0;
    int penWidth = 1;  // 2 for the active channel
    // Item points in row order. The curve runs from (30, 240) through them.
    std::vector<GraphPoint> points;
    // x of each vertical marker line (y 0 to 240); empty when the channel's
    // marker lines are off.
    std::vector<int> markerX;
    // One ellipse box per item in row order (4 x 4, the selected row's
    // 10 x 10); empty when markpoints are off.
    std::vector<GraphBox> markpoints;
    bool operator==(const ChannelGeometry&) const = default;
};

struct GraphGeometry {
    int clientWidth = 0;  // as used, within 0..kMaxClientWidth
    int shownWidth = 1;   // clientWidth - 40, at least 1
    float scale = 1.0f;   // pixels per half-second
    RgbColor backgroundColor = 0;
    // Channel 1 first; channel 4 is drawn last and lies on top.
    std::array<ChannelGeometry, kChannelCount> channels;
    bool operator==(const GraphGeometry&) const = default;
};

// A channel's length in half-seconds: the sum, in row order and in single
// precision, of (timeMs / 1000) * 2 of its items. 0 for an empty table.
float ChannelSpan(const ChannelTable& table);

// Pixels per half-second: (clientWidth - 80) / the largest span, in single
// precision. 1 when that cannot give a usable finite, positive value: the
// largest span is 0 or less (no items, only zero or negative times) or the
// client is at most 80 pixels wide.
float GraphScale(const std::array<float, kChannelCount>& spans, int clientWidth);

// y of an output in percent: 240 - output * 21 / 10, the division
// truncating toward zero (33 % -> 171, 110 % -> 9).
int OutputY(int output);

GraphGeometry ComputeGraphGeometry(const Sequence& sequence, int activeChannel, const DisplaySettings& settings,
                                   int clientWidth);

}  // namespace fadewise
