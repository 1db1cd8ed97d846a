// The graph's display settings: fields of the editor view, kept while it
// lives and stored nowhere.
#pragma once

#include <array>
#include <cstdint>

namespace fadewise {

// Colours are held as Windows RGB values: red in the low byte, then green,
// then blue, top byte 0.
using RgbColor = std::uint32_t;
constexpr RgbColor MakeRgb(int r, int g, int b) {
    return static_cast<RgbColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(RgbColor c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(RgbColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(RgbColor c) { return static_cast<int>((c >> 16) & 0xFF); }

struct DisplaySettings {
    RgbColor backgroundColor = MakeRgb(255, 255, 255);
    std::array<RgbColor, 4> channelColor = {MakeRgb(255, 0, 0), MakeRgb(0, 255, 0), MakeRgb(0, 0, 255),
                                            MakeRgb(255, 255, 0)};
    std::array<bool, 4> markerLines = {false, false, false, false};
    bool showMarkpoints = false;
    bool operator==(const DisplaySettings&) const = default;
};

}  // namespace fadewise
