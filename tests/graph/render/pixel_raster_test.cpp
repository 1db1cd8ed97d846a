#include "graph/render/pixel_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace fadewise::raster {
namespace {

constexpr std::uint32_t kWhite = 0xffffffffu;
constexpr std::uint32_t kBlack = 0xff000000u;
constexpr std::uint32_t kRed = 0xffff0000u;

// A canvas inside a larger buffer: the guard pixels around it show any
// write beyond its edges.
class GuardedCanvas {
public:
    GuardedCanvas(int width, int height)
        : width_(width), height_(height), stride_(width + 2 * kGuard),
          pixels_(static_cast<size_t>(stride_ * (height + 2 * kGuard)), kWhite) {}

    Canvas canvas() {
        return {pixels_.data() + kGuard * stride_ + kGuard, width_, height_, stride_};
    }
    std::uint32_t at(int x, int y) const {
        return pixels_[static_cast<size_t>((y + kGuard) * stride_ + x + kGuard)];
    }
    bool GuardsUntouched() const {
        for (int y = -kGuard; y < height_ + kGuard; ++y)
            for (int x = -kGuard; x < width_ + kGuard; ++x) {
                const bool inside = x >= 0 && y >= 0 && x < width_ && y < height_;
                if (!inside && at(x, y) != kWhite) return false;
            }
        return true;
    }
    // Black drawn over white: how much of a pixel's area the shapes took,
    // summed over the canvas, in pixels.
    double Ink() const {
        double sum = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) sum += (255 - (at(x, y) & 0xff)) / 255.0;
        return sum;
    }

private:
    static constexpr int kGuard = 8;
    int width_;
    int height_;
    int stride_;
    std::vector<std::uint32_t> pixels_;
};

TEST(PixelRaster, LinesOnPixelCentresCoverWholePixelsInFullColour) {
    GuardedCanvas c(20, 10);
    FillSegment(c.canvas(), {2.5, 4.5}, {12.5, 4.5}, 1, kRed);    // row 4, columns 2.5 to 12.5
    FillSegment(c.canvas(), {15.0, 1.0}, {15.0, 9.0}, 2, kRed);   // columns 14 and 15, rows 1 to 8
    for (int x = 3; x <= 11; ++x) {
        EXPECT_EQ(c.at(x, 4), kRed) << x;
        EXPECT_EQ(c.at(x, 3), kWhite) << x;
        EXPECT_EQ(c.at(x, 5), kWhite) << x;
    }
    // The flat ends stop halfway through the end pixels.
    EXPECT_NE(c.at(2, 4), kRed);
    EXPECT_NE(c.at(2, 4), kWhite);
    EXPECT_EQ(c.at(1, 4), kWhite);
    for (int y = 1; y <= 8; ++y) {
        EXPECT_EQ(c.at(14, y), kRed) << y;
        EXPECT_EQ(c.at(15, y), kRed) << y;
        EXPECT_EQ(c.at(13, y), kWhite) << y;
        EXPECT_EQ(c.at(16, y), kWhite) << y;
    }
    EXPECT_EQ(c.at(14, 0), kWhite);
    EXPECT_EQ(c.at(14, 9), kWhite);
}

// A line lays down its area: width times length (one pixel per step along
// its main direction for the thin ones), whatever its slope and direction.
TEST(PixelRaster, LinesLayDownTheirArea) {
    struct Case {
        double x0, y0, x1, y1, width;
    };
    const Case cases[] = {
        {5.5, 5.5, 45.5, 25.5, 2}, {45.5, 25.5, 5.5, 5.5, 2}, {10.2, 40.7, 30.9, 3.1, 2},
        {10.2, 40.7, 30.9, 3.1, 4}, {5.5, 5.5, 45.5, 25.5, 1}, {20.5, 2.5, 24.5, 44.5, 1},
    };
    for (const Case& k : cases) {
        GuardedCanvas c(50, 50);
        FillSegment(c.canvas(), {k.x0, k.y0}, {k.x1, k.y1}, k.width, kBlack);
        const double dx = std::abs(k.x1 - k.x0);
        const double dy = std::abs(k.y1 - k.y0);
        const double area = k.width <= 1 ? std::max(dx, dy) : k.width * std::hypot(dx, dy);
        EXPECT_NEAR(c.Ink(), area, area * 0.03) << k.x0 << "," << k.y0 << " width " << k.width;
    }
}

// Lines and dots reaching far beyond the canvas draw only inside it.
TEST(PixelRaster, ShapesBeyondTheCanvasStayInside) {
    GuardedCanvas c(30, 20);
    const PointF far[] = {{-4e6, 10.5}, {4e6, 10.5}, {15.5, -4e6}, {15.5, 4e6}, {-4e6, -3e6}, {4e6, 4e6}, {-7, 25}};
    for (const PointF& a : far)
        for (const PointF& b : far)
            for (double width : {1.0, 2.0, 8.0}) FillSegment(c.canvas(), a, b, width, kRed);
    DotPainter dots;
    for (const PointF& centre : {PointF{0, 0}, PointF{29.7, 19.9}, PointF{-3, 10}, PointF{31, 5}, PointF{-1e9, 1e9}})
        dots.Draw(c.canvas(), centre, 5, 1, kRed, kBlack);
    EXPECT_TRUE(c.GuardsUntouched());
    EXPECT_EQ(c.at(15, 10), kRed);  // the lines through the middle
}

TEST(PixelRaster, DotsAreFilledInsideAndOutlinedAtTheirEdge) {
    GuardedCanvas c(30, 30);
    DotPainter dots;
    dots.Draw(c.canvas(), {15, 15}, 10, 2, kRed, kBlack);  // ring from radius 9 to 11
    EXPECT_EQ(c.at(15, 15), kRed);
    EXPECT_EQ(c.at(20, 14), kRed);
    // 10.5 from the centre: on the ring but for slivers of its corners.
    const auto nearlyBlack = [](std::uint32_t p) {
        return (p & 0xff) <= 8 && ((p >> 8) & 0xff) <= 8 && ((p >> 16) & 0xff) <= 8;
    };
    EXPECT_TRUE(nearlyBlack(c.at(25, 14))) << std::hex << c.at(25, 14);
    EXPECT_TRUE(nearlyBlack(c.at(14, 4))) << std::hex << c.at(14, 4);
    EXPECT_EQ(c.at(27, 14), kWhite);  // beyond 12
    EXPECT_EQ(c.at(2, 2), kWhite);
    // Fill and ring together lay down the disc of radius 11.
    EXPECT_NEAR(c.Ink(), std::numbers::pi * 11 * 11, 3);
}

}  // namespace
}  // namespace fadewise::raster
