#include "graph/render/graph_painter.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "graph/render/graph_painter_detail.h"

namespace fadewise {
namespace {

using Items = std::vector<std::pair<int, int>>;  // (timeMs, output)

Sequence Make(const std::array<Items, kChannelCount>& channels) {
    Sequence s;
    for (int ch = 0; ch < kChannelCount; ++ch) {
        int row = 0;
        for (const auto& [ms, out] : channels[static_cast<size_t>(ch)]) s.InsertRow(ch, row++, ms, out);
    }
    return s;
}

QRgb Rgb(RgbColor c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); }

bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

std::string Hex(QRgb c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", qRed(c), qGreen(c), qBlue(c));
    return buf;
}

// "" when the images are equal, else where and how much they differ.
std::string Difference(const QImage& actual, const QImage& expected) {
    if (actual.size() != expected.size()) return "sizes differ";
    int differing = 0;
    int largest = 0;
    QPoint first;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            if (a == b) continue;
            if (differing++ == 0) first = QPoint(x, y);
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b))});
        }
    if (differing == 0) return "";
    return std::to_string(differing) + " pixels differ by up to " + std::to_string(largest) + ", first (" +
           std::to_string(first.x()) + ", " + std::to_string(first.y()) + "): " + Hex(actual.pixel(first)) +
           " instead of " + Hex(expected.pixel(first));
}

// Channel 1 rises to 100 %, holds it, falls: points (296, 30), (562, 30),
// (828, 240) at client width 880.
Sequence Plateau() { return Make({Items{{1000, 100}, {1000, 100}, {1000, 0}}, {}, {}, {}}); }

TEST(GraphPainter, ShowsTheLeftmostColumnsOfTheClientWideGraph) {
    for (int cw : {880, 900, 41, 10}) {
        const QImage image = PaintGraph(Plateau(), 0, {}, cw);
        EXPECT_EQ(image.width(), std::max(1, cw - 40)) << cw;
        EXPECT_EQ(image.height(), kGraphHeight);
        EXPECT_FALSE(image.hasAlphaChannel());
    }
}

TEST(GraphPainter, CurvesBackgroundAndMarkerLinesHaveTheirColours) {
    DisplaySettings settings;
    settings.backgroundColor = MakeRgb(10, 20, 30);
    settings.markerLines[1] = true;
    Sequence s = Plateau();
    s.InsertRow(1, 0, 750, 50);  // channel 2: a point at (230, 135), marker line at x = 230
    const QImage image = PaintGraph(s, 0, settings, 880);

    // The wide curve of the active channel along its plateau, and its vertex.
    EXPECT_EQ(image.pixel(430, 30), Rgb(settings.channelColor[0])) << Hex(image.pixel(430, 30));
    const QRgb vertex = image.pixel(562, 30);
    EXPECT_TRUE(qRed(vertex) > 200 && qGreen(vertex) < 40 && qBlue(vertex) < 40) << Hex(vertex);
    // Far from every curve only the background shows.
    EXPECT_EQ(image.pixel(700, 100), Rgb(settings.backgroundColor));
    EXPECT_EQ(image.pixel(200, 60), Rgb(settings.backgroundColor));
    // Channel 2's marker line: green at alpha 75 over the background, one
    // pixel wide, from the top down to the 0 % line.
    const QRgb marker = qRgb(10 * 180 / 255, 20 * 180 / 255 + 75, 30 * 180 / 255);
    for (int y : {5, 100, 200})
        EXPECT_TRUE(Near(image.pixel(230, y), marker, 1)) << y << " " << Hex(image.pixel(230, y));
    EXPECT_EQ(image.pixel(229, 100), Rgb(settings.backgroundColor));
    EXPECT_EQ(image.pixel(231, 100), Rgb(settings.backgroundColor));
    EXPECT_EQ(image.pixel(230, 242), Rgb(settings.backgroundColor));
}

TEST(GraphPainter, InactiveCurvesAreOnePixelWide) {
    const QImage active = PaintGraph(Plateau(), 0, {}, 880);
    const QImage inactive = PaintGraph(Plateau(), 1, {}, 880);
    // The 2-pixel pen on y = 30 half covers the rows either side.
    EXPECT_NE(active.pixel(430, 29), qRgb(255, 255, 255));
    EXPECT_EQ(inactive.pixel(430, 29), qRgb(255, 255, 255));
    EXPECT_EQ(inactive.pixel(430, 30), qRgb(255, 0, 0));
}

TEST(GraphPainter, MarkpointsAreFilledAndOutlined) {
    Sequence s = Make({Items{{1000, 100}, {1000, 0}}, {}, {}, {}});
    s.Table(0).Select(0);
    DisplaySettings settings;
    settings.showMarkpoints = true;
    settings.channelColor[0] = MakeRgb(0, 0, 200);
    const QImage image = PaintGraph(s, 1, settings, 880);
    // The selected row's 10 x 10 box at (425, 24): filled at its centre,
    // black on its left and right edges.
    EXPECT_EQ(image.pixel(430, 29), qRgb(0, 0, 200));
    EXPECT_TRUE(Near(image.pixel(425, 29), qRgb(0, 0, 0), 60)) << Hex(image.pixel(425, 29));
    EXPECT_TRUE(Near(image.pixel(435, 29), qRgb(0, 0, 0), 60)) << Hex(image.pixel(435, 29));
    // Without markpoints the same places show the curve's vertex only.
    settings.showMarkpoints = false;
    EXPECT_EQ(PaintGraph(s, 1, settings, 880).pixel(425, 29), qRgb(255, 255, 255));
}

TEST(GraphPainter, OutputStripRunsFromWhiteToBlack) {
    const QImage image = PaintGraph(Sequence{}, 0, {}, 880);
    int previous = 256;
    for (int y : {2, 40, 80, 120, 160, 200, 242}) {
        const QRgb c = image.pixel(10, y);
        EXPECT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << y << " " << Hex(c);
        // The gradient spans 305 rows, so the strip's bottom is still grey.
        const int expected = static_cast<int>(255.0 * (1.0 - (y + 0.5) / kStripGradientHeight));
        EXPECT_NEAR(qRed(c), expected, 3) << y;
        EXPECT_LT(qRed(c), previous);
        previous = qRed(c);
    }
    EXPECT_EQ(image.pixel(20, 100), qRgb(0, 0, 0));  // the strip's outline
}

TEST(GraphPainter, LabelsAreDrawnInARealFont) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(7);
    EXPECT_FALSE(QFontInfo(font).family().isEmpty());
    EXPECT_FALSE(QFont().family().isEmpty());

    // "100 %" has its layout box at (30, 20): its glyphs darken pixels there,
    // between the grid lines at y = 9 and y = 30.
    const QImage image = PaintGraph(Sequence{}, 0, {}, 880);
    int dark = 0;
    for (int y = 20; y < 30; ++y)
        for (int x = 30; x < 70; ++x) dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 10);
    // Nothing is written where no label stands.
    for (int y = 20; y < 30; ++y) EXPECT_EQ(image.pixel(300, y), qRgb(255, 255, 255));
}

// The painter takes shortcuts (rectangle fills, stamps); they must not
// change a single pixel against stroking and filling every shape in a
// client-wide image.
TEST(GraphPainter, ShortcutsGiveThePixelsOfThePlainWay) {
    std::mt19937 random(7);
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<std::pair<std::string, Sequence>> cases;
    cases.emplace_back("plateau", Plateau());
    cases.emplace_back("empty", Sequence{});
    for (int n = 0; n < 6; ++n) {
        std::array<Items, kChannelCount> channels;
        int items = n < 3 ? MaxItems : pick(1, 20);
        for (int i = 0; i < items; ++i) {
            // Odd items too: time 0 (a repeated x), 110 %, negative outputs.
            const int ms = pick(0, 9) == 0 ? 0 : 10 * pick(1, 4099);
            const int out = pick(0, 9) == 0 ? pick(-20, 110) : pick(0, 100);
            channels[static_cast<size_t>(pick(0, 3))].emplace_back(ms, out);
        }
        Sequence s = Make(channels);
        for (int ch = 0; ch < kChannelCount; ++ch)
            if (!s.Table(ch).Empty()) s.Table(ch).Select(pick(-1, s.Table(ch).RowCount() - 1));
        cases.emplace_back("random " + std::to_string(n), std::move(s));
    }
    cases.emplace_back("negative times", Make({Items{{-3000, 50}, {5000, 100}, {-1000, 20}}, {}, {}, {}}));

    DisplaySettings all;
    all.markerLines = {true, true, true, true};
    all.showMarkpoints = true;
    all.backgroundColor = MakeRgb(250, 240, 200);
    all.channelColor[2] = MakeRgb(30, 60, 90);
    for (const auto& [name, sequence] : cases) {
        for (int cw : {41, 42, 55, 61, 62, 100, 880, 1920}) {
            for (const DisplaySettings& settings : {DisplaySettings{}, all}) {
                const GraphGeometry g = ComputeGraphGeometry(sequence, cw % 4, settings, cw);
                const QImage fast = detail::PaintGraphWith(g, {true});
                const QImage plain = detail::PaintGraphWith(g, {false});
                ASSERT_EQ(fast.size(), plain.size());
                EXPECT_EQ(Difference(fast, plain), "") << name << ", client width " << cw;
            }
        }
    }
}

TEST(GraphPainter, ExtremeFileValuesPaintWithoutHarm) {
    DisplaySettings all;
    all.markerLines = {true, true, true, true};
    all.showMarkpoints = true;
    // Far out along the 0 % line and back; the last item ends at (830, 135).
    const Sequence far = Make({Items{{2000000000, 0}, {-2000000000, 0}, {10, 50}}, {}, {}, {}});
    const QImage a = PaintGraph(far, 0, all, 880);
    ASSERT_EQ(a.width(), 840);
    EXPECT_EQ(a.pixel(830, 135), qRgb(255, 0, 0));  // the markpoint's fill
    EXPECT_EQ(a.pixel(500, 240), qRgb(255, 0, 0));  // the line out and back
    // Outputs of +-2e9 % draw (practically) vertical lines through the
    // image: up from the start, and down and up again at x = 829.
    const Sequence tall = Make({Items{}, Items{{40990, 2000000000}, {10, -2000000000}}, Items{}, Items{}});
    const QImage b = PaintGraph(tall, 1, all, 880);
    for (int y : {10, 120, 230}) {
        EXPECT_EQ(b.pixel(30, y), qRgb(0, 255, 0)) << y;
        EXPECT_EQ(b.pixel(829, y), qRgb(0, 255, 0)) << y;
    }
}

}  // namespace
}  // namespace fadewise

// The labels need a QGuiApplication; the offscreen platform needs no display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
