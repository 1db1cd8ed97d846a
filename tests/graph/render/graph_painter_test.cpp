#include "graph/render/graph_painter.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <limits>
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

// The painter draws the channels with its own rasteriser; QPainter
// stroking and filling every shape is the reference. Their anti-aliasing
// differs by shades at slanted edges and line ends, so the two are held to
// agree in two ways that a real fault breaks:
// - away from the curves and markpoints every pixel is the same (grid,
//   frame, strip, labels, marker lines, background);
// - around them, the mean signed difference over any square of three
//   logical pixels stays small. Shades moved between neighbouring pixels of
//   a line cancel there; a line moved by a pixel, missing or in another
//   colour shows as a third of the contrast or more.
constexpr int kWindowTolerance = 40;

// Where the two ways may differ at all: as far around the curves and the
// markpoints as a line's anti-aliasing and its ends reach.
QImage ShapeSurroundings(const GraphGeometry& g, QSize size, int ratio) {
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter p(&mask);
    p.scale(ratio, ratio);
    p.translate(0.5, 0.5);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::SquareCap));
    for (const ChannelGeometry& ch : g.channels) {
        QPointF previous(kTimeZeroX, kZeroPercentY);
        for (const GraphPoint& pt : ch.points) {
            p.drawLine(previous, QPointF(pt.x, pt.y));
            previous = QPointF(pt.x, pt.y);
        }
        for (const GraphBox& b : ch.markpoints)
            p.fillRect(QRectF(b.x - 2, b.y - 2, b.width + 4, b.height + 4), Qt::white);
    }
    return mask;
}

// The largest mean signed difference of one colour channel over a square of
// `n` x `n` pixels, and where that square lies.
std::pair<int, QPoint> WorstWindow(const QImage& actual, const QImage& expected, int n) {
    const int w = actual.width();
    const int h = actual.height();
    n = std::min({n, w, h});
    std::vector<int> sums(static_cast<size_t>((w + 1) * (h + 1)), 0);  // summed-area table
    const auto at = [&sums, w](int x, int y) -> int& { return sums[static_cast<size_t>(y * (w + 1) + x)]; };
    std::pair<int, QPoint> worst{0, QPoint()};
    for (int shift : {16, 8, 0}) {  // red, green, blue
        for (int y = 0; y < h; ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const int diff = static_cast<int>((a[x] >> shift) & 0xff) - static_cast<int>((b[x] >> shift) & 0xff);
                at(x + 1, y + 1) = diff + at(x, y + 1) + at(x + 1, y) - at(x, y);
            }
        }
        for (int y = 0; y + n <= h; ++y)
            for (int x = 0; x + n <= w; ++x) {
                const int sum = at(x + n, y + n) - at(x, y + n) - at(x + n, y) + at(x, y);
                const int mean = std::abs(sum) / (n * n);
                if (mean > worst.first) worst = {mean, QPoint(x, y)};
            }
    }
    return worst;
}

// "" when `fast` agrees with `plain` as above, else how it strays. `g` is
// the geometry `fast` was painted from.
std::string Strays(const QImage& fast, const QImage& plain, const GraphGeometry& g, int ratio) {
    if (fast.size() != plain.size()) return "sizes differ";
    char text[128];
    const QImage mask = ShapeSurroundings(g, fast.size(), ratio);
    const int width = fast.width();
    for (int y = 0; y < fast.height(); ++y) {
        const uchar* m = mask.constScanLine(y);
        const auto* a = reinterpret_cast<const QRgb*>(fast.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
        for (int x = 0; x < width; ++x)
            if (m[x] == 0 && a[x] != b[x]) {
                std::snprintf(text, sizeof text, "away from the curves, (%d, %d) is %s instead of %s", x, y,
                              Hex(a[x]).c_str(), Hex(b[x]).c_str());
                return text;
            }
    }
    const auto [mean, where] = WorstWindow(fast, plain, 3 * ratio);
    if (mean <= kWindowTolerance) return "";
    std::snprintf(text, sizeof text, "the square at (%d, %d) differs by %d on average", where.x(), where.y(), mean);
    return text;
}

std::vector<std::pair<std::string, Sequence>> PaintCases() {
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
    return cases;
}

DisplaySettings Everything() {
    DisplaySettings all;
    all.markerLines = {true, true, true, true};
    all.showMarkpoints = true;
    all.backgroundColor = MakeRgb(250, 240, 200);
    all.channelColor[2] = MakeRgb(30, 60, 90);
    return all;
}

TEST(GraphPainter, FastWayLooksLikeThePlainWay) {
    for (const auto& [name, sequence] : PaintCases())
        for (int cw : {41, 42, 55, 61, 62, 100, 880, 1920})
            for (const DisplaySettings& settings : {DisplaySettings{}, Everything()})
                for (int ratio : {1, 2}) {
                    if (ratio == 2 && cw == 1920) continue;  // no more to see than at 880, and slow
                    const GraphGeometry g = ComputeGraphGeometry(sequence, cw % 4, settings, cw);
                    EXPECT_EQ(Strays(detail::PaintGraphWith(g, {true}, ratio),
                                     detail::PaintGraphWith(g, {false}, ratio), g, ratio),
                              "")
                        << name << ", client width " << cw << ", ratio " << ratio;
                }
}

// The comparison above still sees a fault: the plain way painting a
// slightly wrong geometry strays from the fast way painting the right one.
TEST(GraphPainter, FastWayComparisonCatchesWrongPlacesColoursAndMissingShapes) {
    const GraphGeometry right = ComputeGraphGeometry(PaintCases()[2].second, 0, Everything(), 880);  // 81 items
    using Fault = void (*)(GraphGeometry&);
    const std::vector<std::pair<std::string, Fault>> faults = {
        {"curve a pixel lower", [](GraphGeometry& g) { for (auto& p : g.channels[1].points) ++p.y; }},
        {"curve a pixel to the right", [](GraphGeometry& g) { for (auto& p : g.channels[2].points) ++p.x; }},
        {"last segment missing", [](GraphGeometry& g) { g.channels[0].points.pop_back(); }},
        {"wide pen on another channel",
         [](GraphGeometry& g) {
             g.channels[0].penWidth = 1;
             g.channels[3].penWidth = 2;
         }},
        {"colours of two channels swapped",
         [](GraphGeometry& g) { std::swap(g.channels[0].color, g.channels[2].color); }},
        {"red and blue swapped", [](GraphGeometry& g) { g.channels[0].color = MakeRgb(0, 0, 255); }},
        {"marker line missing", [](GraphGeometry& g) { g.channels[3].markerX.pop_back(); }},
        {"marker line a pixel off", [](GraphGeometry& g) { ++g.channels[1].markerX.front(); }},
        {"markpoint missing",
         [](GraphGeometry& g) { g.channels[1].markpoints.erase(g.channels[1].markpoints.begin()); }},
        {"markpoint a pixel off", [](GraphGeometry& g) { ++g.channels[2].markpoints.back().y; }},
        {"background", [](GraphGeometry& g) { g.backgroundColor ^= 0x040404; }},
    };
    for (int ratio : {1, 2}) {
        const QImage fast = detail::PaintGraphWith(right, {true}, ratio);
        for (const auto& [name, fault] : faults) {
            GraphGeometry wrong = right;
            fault(wrong);
            EXPECT_NE(Strays(fast, detail::PaintGraphWith(wrong, {false}, ratio), right, ratio), "")
                << name << ", ratio " << ratio;
        }
    }
}

// At twice the pixels per logical pixel every line is twice as wide in
// device pixels and as sharp: a 1-pixel line on pixel centres covers two
// whole device rows, in full colour, with nothing blurred beside them.
TEST(GraphPainter, RatioTwoPaintsSharpLinesAtTheLogicalPlaces) {
    DisplaySettings settings;
    settings.markerLines[1] = true;
    Sequence s = Plateau();
    s.InsertRow(1, 0, 750, 50);  // channel 2: marker line at x = 230
    for (bool fast : {true, false}) {
        const GraphGeometry g = ComputeGraphGeometry(s, 1, settings, 880);  // channel 1's curve 1 pixel wide
        const QImage image = detail::PaintGraphWith(g, {fast}, 2);
        ASSERT_EQ(image.size(), QSize(2 * 840, 2 * kGraphHeight)) << fast;
        EXPECT_EQ(image.devicePixelRatio(), 2.0);
        EXPECT_EQ(image.deviceIndependentSize(), QSizeF(840, kGraphHeight));
        // The plateau at y = 30: device rows 60 and 61, pure red, white above
        // and below.
        for (int x : {860, 900, 1000}) {
            EXPECT_EQ(image.pixel(x, 59), qRgb(255, 255, 255)) << fast << " " << x;
            EXPECT_EQ(image.pixel(x, 60), qRgb(255, 0, 0)) << fast << " " << x;
            EXPECT_EQ(image.pixel(x, 61), qRgb(255, 0, 0)) << fast << " " << x;
            EXPECT_EQ(image.pixel(x, 62), qRgb(255, 255, 255)) << fast << " " << x;
        }
        // A grid line (y = 135): two rows of the grid's grey over white.
        const QRgb grid = image.pixel(1200, 270);
        EXPECT_NE(grid, qRgb(255, 255, 255));
        EXPECT_EQ(image.pixel(1200, 271), grid);
        EXPECT_EQ(image.pixel(1200, 269), qRgb(255, 255, 255));
        EXPECT_EQ(image.pixel(1200, 272), qRgb(255, 255, 255));
        // Channel 2's marker line (x = 230): device columns 460 and 461.
        const QRgb marker = image.pixel(460, 100);
        EXPECT_EQ(marker, qRgb(180, 255, 180)) << Hex(marker);
        EXPECT_EQ(image.pixel(461, 100), marker);
        EXPECT_EQ(image.pixel(459, 100), qRgb(255, 255, 255));
        EXPECT_EQ(image.pixel(462, 100), qRgb(255, 255, 255));
    }
}

TEST(GraphPainter, PaintsAtUsableRatiosOnly) {
    // Ratios below 1 or not finite paint at 1; large ones at most at 4 and
    // never wider than the widest client.
    EXPECT_EQ(detail::UsableRatio(0.5, 840), 1.0);
    EXPECT_EQ(detail::UsableRatio(std::numeric_limits<qreal>::quiet_NaN(), 840), 1.0);
    EXPECT_EQ(detail::UsableRatio(1.5, 840), 1.5);
    EXPECT_EQ(detail::UsableRatio(100, 840), kMaxDevicePixelRatio);
    EXPECT_EQ(detail::UsableRatio(2, kMaxClientWidth - 40), qreal(kMaxClientWidth) / (kMaxClientWidth - 40));
    // A fractional ratio rounds the image up to whole device pixels.
    const QImage image = PaintGraph(Plateau(), 0, {}, 881, 1.5);
    EXPECT_EQ(image.size(), QSize(1262, 368));  // 841 x 245 logical
    EXPECT_EQ(image.devicePixelRatio(), 1.5);
    EXPECT_EQ(image.pixel(645, 46), qRgb(255, 0, 0));  // on the plateau at y = 30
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
