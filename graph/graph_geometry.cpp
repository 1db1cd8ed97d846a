#include "graph/graph_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace fadewise {

namespace {

// Every step in single precision, as the lengths are defined.
float ItemLength(int timeMs) {
    const float seconds = static_cast<float>(timeMs) / 1000.0f;
    return seconds * 2.0f;
}

// The running x is kept exact in 64 bits so that a huge item followed by a
// huge negative one (only files bring such) ends where it should; only the
// coordinate handed out is pulled into the safe range.
constexpr std::int64_t kRunLimit = std::int64_t{1} << 56;

std::int64_t ClampRun(std::int64_t v) { return std::clamp(v, -kRunLimit, kRunLimit); }

int ClampCoord(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -kCoordLimit, kCoordLimit)); }

// The advance truncated toward zero. A float beyond the int64 range (or a
// NaN, which the scale rules out but costs nothing to catch) would make the
// conversion undefined, so it is bounded first.
std::int64_t Advance(int timeMs, float scale) {
    const float a = ItemLength(timeMs) * scale;
    constexpr float kBound = 1.0e15f;
    if (std::isnan(a)) return 0;
    return static_cast<std::int64_t>(std::clamp(a, -kBound, kBound));
}

// o * 21 / 10 without overflow for any int output.
std::int64_t OutputHeight(int output) { return std::int64_t{output} * 21 / 10; }

}  // namespace

float ChannelSpan(const ChannelTable& table) {
    float span = 0.0f;
    for (int row = 0; row < table.RowCount(); ++row) span += ItemLength(table.ReadRow(row).timeMs);
    return span;
}

float GraphScale(const std::array<float, kChannelCount>& spans, int clientWidth) {
    float largest = 0.0f;
    for (float s : spans) largest = std::max(largest, s);
    if (!(largest > 0.0f) || clientWidth < 80) return 1.0f;
    const float scale = static_cast<float>(clientWidth - 80) / largest;
    // Exactly 0 at width 80; infinite when a tiny span overflows the
    // division. Neither places anything sensibly.
    if (scale == 0.0f || !std::isfinite(scale)) return 1.0f;
    return scale;
}

int OutputY(int output) { return ClampCoord(kZeroPercentY - OutputHeight(output)); }

GraphGeometry ComputeGraphGeometry(const Sequence& sequence, int activeChannel, const DisplaySettings& settings,
                                   int clientWidth) {
    GraphGeometry g;
    g.clientWidth = std::clamp(clientWidth, 0, kMaxClientWidth);
    g.shownWidth = std::max(1, g.clientWidth - kGraphHiddenRight);
    g.backgroundColor = settings.backgroundColor;

    std::array<float, kChannelCount> spans{};
    for (int ch = 0; ch < kChannelCount; ++ch) spans[static_cast<size_t>(ch)] = ChannelSpan(sequence.Table(ch));
    g.scale = GraphScale(spans, g.clientWidth);

    for (int ch = 0; ch < kChannelCount; ++ch) {
        const auto c = static_cast<size_t>(ch);
        const ChannelTable& table = sequence.Table(ch);
        ChannelGeometry& out = g.channels[c];
        out.color = settings.channelColor[c];
        out.penWidth = ch == activeChannel ? 2 : 1;
        const int rows = table.RowCount();
        out.points.reserve(static_cast<size_t>(rows));
        if (settings.markerLines[c]) out.markerX.reserve(static_cast<size_t>(rows));
        if (settings.showMarkpoints) out.markpoints.reserve(static_cast<size_t>(rows));

        const int selected = table.SelectedRow();
        std::int64_t x = kTimeZeroX;
        for (int row = 0; row < rows; ++row) {
            const RowValue v = table.ReadRow(row);
            x = ClampRun(x + Advance(v.timeMs, g.scale));
            const int px = ClampCoord(x);
            out.points.push_back({px, OutputY(v.output)});
            if (settings.markerLines[c]) out.markerX.push_back(px);
            if (settings.showMarkpoints) {
                const std::int64_t h = OutputHeight(v.output);
                if (row == selected)
                    out.markpoints.push_back({px - 5, ClampCoord(234 - h), 10, 10});
                else
                    out.markpoints.push_back({px - 2, ClampCoord(238 - h), 4, 4});
            }
        }
    }
    return g;
}

}  // namespace fadewise
