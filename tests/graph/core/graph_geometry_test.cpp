/*
 * Checks ComputeGraphGeometry, which turns a sequence, the active channel, display settings and a
 * client width into per-channel pixel points, marker x positions and markpoint boxes. One scale is
 * shared by all channels and set by the longest one. x starts at 30 and the longest channel ends
 * at client width minus 50, while y runs from 240 at 0 % to 30 at 100 %. ChannelSpan, OutputY,
 * GridLineY and LabelTop are checked alongside it, down to extreme file values and widths.
 */
#include "graph/graph_geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace fadewise {
namespace {

using Items = std::vector<std::pair<int, int>>;  // (timeMs, output)

// Items go in list order at rows 0, 1, …, so row order matches the list.
Sequence Make(const std::array<Items, kChannelCount>& channels) {
    Sequence s;
    for (int ch = 0; ch < kChannelCount; ++ch) {
        int row = 0;
        for (const auto& [ms, out] : channels[static_cast<size_t>(ch)]) s.InsertRow(ch, row++, ms, out);
    }
    return s;
}

std::vector<int> Xs(const ChannelGeometry& c) {
    std::vector<int> xs;
    for (const auto& p : c.points) xs.push_back(p.x);
    return xs;
}

// The span is the channel's total time in half-seconds: 2000 ms gives 4.0. The scale is
// (clientWidth - 80) / span, so 800 / 4 = 200. Each x adds the item's half-seconds times the
// scale, truncated, to the previous x: 30 + 400 = 430, then 830.
TEST(GraphGeometry, PlacesThePointsOfTheWorkedCases) {
    struct Case {
        std::string name;
        int clientWidth;
        Items channel1;
        float span;
        float scale;
        std::vector<GraphPoint> points;
    };
    const Case cases[] = {
        {"ramp up and down", 880, {{1000, 100}, {1000, 0}}, 4.0f, 200.0f, {{430, 30}, {830, 240}}},
        // Each advance is truncated by itself: the last point falls 2 short of 830.
        {"truncations add up", 880, {{1500, 50}, {2500, 33}, {40990, 100}}, 89.98f, 8.890864f,
         {{56, 135}, {100, 171}, {828, 30}}},
        {"three shortest items", 880, {{10, 0}, {10, 0}, {10, 0}}, 0.06f, 13333.333f,
         {{296, 240}, {562, 240}, {828, 240}}},
        // Width 80 leaves no room: the scale 0 becomes 1, one pixel per half-second.
        {"width 80", 80, {{1000, 100}, {1000, 0}}, 4.0f, 1.0f, {{32, 30}, {34, 240}}},
        {"narrower than 80", 50, {{1000, 100}}, 2.0f, 1.0f, {{32, 30}}},
        {"110 % and negative outputs", 880, {{1000, 110}, {1000, -10}}, 4.0f, 200.0f, {{430, 9}, {830, 261}}},
        // A time of 0 stays on the previous point's x: a vertical line.
        {"zero time", 880, {{1000, 0}, {0, 100}, {1000, 50}}, 4.0f, 200.0f, {{430, 240}, {430, 30}, {830, 135}}},
        // Only zero or negative times: no finite scale exists, so 1.
        {"all times zero", 880, {{0, 50}, {0, 100}}, 0.0f, 1.0f, {{30, 135}, {30, 30}}},
        {"negative times", 880, {{-1000, 50}, {-500, 100}}, -3.0f, 1.0f, {{28, 135}, {27, 30}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Sequence s = Make({c.channel1, {}, {}, {}});
        EXPECT_FLOAT_EQ(ChannelSpan(s.Table(0)), c.span);
        const GraphGeometry g = ComputeGraphGeometry(s, 0, DisplaySettings{}, c.clientWidth);
        // The tolerance is relative because the expected scales range from 1 to about 13333.
        EXPECT_NEAR(g.scale, c.scale, c.scale * 1e-6f);
        EXPECT_EQ(g.channels[0].points, c.points);
        for (int ch = 1; ch < kChannelCount; ++ch) EXPECT_TRUE(g.channels[ch].points.empty());
    }
}

// shownWidth is the client width minus 40 but never below 1. Any client width above
// kMaxClientWidth is clamped first, so INT_MAX cannot overflow.
TEST(GraphGeometry, ShownWidthAndClientWidthBounds) {
    const Sequence s;
    EXPECT_EQ(ComputeGraphGeometry(s, 0, {}, 880).shownWidth, 840);
    EXPECT_EQ(ComputeGraphGeometry(s, 0, {}, 41).shownWidth, 1);
    EXPECT_EQ(ComputeGraphGeometry(s, 0, {}, 10).shownWidth, 1);
    EXPECT_EQ(ComputeGraphGeometry(s, 0, {}, -5).shownWidth, 1);
    const GraphGeometry huge = ComputeGraphGeometry(s, 0, {}, INT_MAX);
    EXPECT_EQ(huge.clientWidth, kMaxClientWidth);
    EXPECT_EQ(huge.shownWidth, kMaxClientWidth - 40);
}

// With no items every span is 0, so the scale falls back to 1. Marker lines and markpoints are
// switched on but have no points to follow.
TEST(GraphGeometry, EmptyTablesDrawNoChannelElements) {
    DisplaySettings all;
    all.markerLines = {true, true, true, true};
    all.showMarkpoints = true;
    const GraphGeometry g = ComputeGraphGeometry(Sequence{}, 0, all, 880);
    EXPECT_FLOAT_EQ(g.scale, 1.0f);
    for (const auto& c : g.channels) {
        EXPECT_TRUE(c.points.empty());
        EXPECT_TRUE(c.markerX.empty());
        EXPECT_TRUE(c.markpoints.empty());
    }
}

// The selected row's point (430, 30) gets a 10 by 10 box at (425, 24). Other points get 4 by 4
// boxes starting 2 pixels left of and above the point, for example (830, 240) → (828, 238).
TEST(GraphGeometry, MarkpointBoxesCentreOnThePointsAndGrowForTheSelectedRow) {
    Sequence s = Make({Items{{1000, 100}, {1000, 0}}, Items{{2000, 33}}, {}, {}});
    s.Table(0).Select(0);
    DisplaySettings settings;
    settings.showMarkpoints = true;
    const GraphGeometry g = ComputeGraphGeometry(s, 0, settings, 880);
    EXPECT_EQ(g.channels[0].markpoints, (std::vector<GraphBox>{{425, 24, 10, 10}, {828, 238, 4, 4}}));
    // Channel 2 has no selection: 33 % gives h = 69, the point (830, 171).
    EXPECT_EQ(g.channels[1].markpoints, (std::vector<GraphBox>{{828, 169, 4, 4}}));

    settings.showMarkpoints = false;
    for (const auto& c : ComputeGraphGeometry(s, 0, settings, 880).channels) EXPECT_TRUE(c.markpoints.empty());
}

// markerX copies a channel's point x positions only when that channel's own flag is set. Channels
// 1 and 3 have points but no flag.
TEST(GraphGeometry, MarkerLinesFollowTheirChannelFlagOnly) {
    const Sequence s = Make({Items{{1000, 100}}, Items{{1000, 50}, {1000, 0}}, Items{{500, 10}}, {}});
    DisplaySettings settings;
    settings.markerLines[1] = true;
    const GraphGeometry g = ComputeGraphGeometry(s, 0, settings, 880);
    EXPECT_EQ(g.channels[1].markerX, Xs(g.channels[1]));
    EXPECT_EQ(g.channels[1].markerX, (std::vector<int>{430, 830}));
    EXPECT_TRUE(g.channels[0].markerX.empty());
    EXPECT_TRUE(g.channels[2].markerX.empty());
}

TEST(GraphGeometry, ChannelsShareTheScaleOfTheLongest) {
    // Channel 3 is longest (8 half-seconds): scale 100; the others end earlier.
    const Sequence s = Make({Items{{1000, 100}}, {}, Items{{4000, 50}}, Items{{2000, 0}}});
    // Channel 3 spans 8 half-seconds, so the scale is 800 / 8 = 100. Channel 1's 2 half-seconds
    // reach 230 and channel 4's 4 reach 430.
    const GraphGeometry g = ComputeGraphGeometry(s, 2, {}, 880);
    EXPECT_FLOAT_EQ(g.scale, 100.0f);
    EXPECT_EQ(Xs(g.channels[0]), std::vector<int>{230});
    EXPECT_EQ(Xs(g.channels[2]), std::vector<int>{830});
    EXPECT_EQ(Xs(g.channels[3]), std::vector<int>{430});
}

TEST(GraphGeometry, ActiveChannelAloneGetsTheWidePenAndColoursFollowSettings) {
    const Sequence s = Make({Items{{1000, 100}}, Items{{1000, 100}}, {}, {}});
    DisplaySettings settings;
    settings.channelColor[1] = MakeRgb(1, 2, 3);
    settings.backgroundColor = MakeRgb(9, 8, 7);
    // Only the channel equal to active gets pen width 2, so -1 and 4 leave every channel at 1.
    // Colours are copied from the settings unchanged.
    for (int active : {0, 1, 2, 3, -1, 4}) {
        SCOPED_TRACE(active);
        const GraphGeometry g = ComputeGraphGeometry(s, active, settings, 880);
        for (int ch = 0; ch < kChannelCount; ++ch) EXPECT_EQ(g.channels[ch].penWidth, ch == active ? 2 : 1);
        EXPECT_EQ(g.channels[1].color, MakeRgb(1, 2, 3));
        EXPECT_EQ(g.backgroundColor, MakeRgb(9, 8, 7));
    }
}

TEST(GraphGeometry, OutputYTruncatesTowardZero) {
    // OutputY is 240 minus output × 210 / 100 truncated toward zero. 33 gives 69.3 → 69 → 171 and
    // -5 gives -10.5 → -10 → 250. INT_MAX and INT_MIN clamp to -kCoordLimit and kCoordLimit.
    const std::pair<int, int> cases[] = {{0, 240},  {33, 171}, {50, 135},  {100, 30},
                                         {110, 9},  {1, 238},  {-1, 242}, {-5, 250},
                                         {INT_MAX, -kCoordLimit}, {INT_MIN, kCoordLimit}};
    for (const auto& [output, y] : cases) EXPECT_EQ(OutputY(output), y) << output;
}

TEST(GraphGeometry, ExtremeFileValuesStayFiniteAndInRange) {
    // A huge item and its negative cancel in the span, leaving a tiny span
    // and so a huge scale: the intermediate points lie far outside, but the
    // running x stays exact, so the last item ends where the span says.
    const Sequence cancel = Make({Items{{2000000000, 0}, {-2000000000, 0}, {10, 50}}, {}, {}, {}});
    // The span is (2000000000 - 2000000000 + 10) / 500 = 0.02, so the scale is 800 / 0.02 = 40000.
    // The first point is clamped to kCoordLimit, the running x returns to 30, and the last item
    // adds 0.02 × 40000 = 800.
    const GraphGeometry g = ComputeGraphGeometry(cancel, 0, {}, 880);
    EXPECT_TRUE(std::isfinite(g.scale));
    EXPECT_EQ(g.channels[0].points,
              (std::vector<GraphPoint>{{kCoordLimit, 240}, {30, 240}, {830, 135}}));

    DisplaySettings all;
    all.markerLines = {true, true, true, true};
    all.showMarkpoints = true;
    // Integer extremes in time and output meet widths from INT_MIN to INT_MAX. The scale must stay
    // finite and positive, and every coordinate must stay within kCoordLimit, with markpoint x
    // allowed up to 5 beyond.
    const Sequence wild = Make({Items{{INT_MAX, INT_MAX}, {INT_MAX, INT_MIN}, {INT_MIN, 0}},
                                Items{{10, INT_MIN}}, Items{{0, 0}}, Items{{INT_MIN, INT_MAX}}});
    for (int width : {INT_MIN, -1, 0, 79, 80, 81, 880, INT_MAX}) {
        const GraphGeometry w = ComputeGraphGeometry(wild, 0, all, width);
        EXPECT_TRUE(std::isfinite(w.scale) && w.scale > 0.0f) << width;
        for (const auto& c : w.channels) {
            for (const auto& p : c.points) {
                EXPECT_LE(std::abs(p.x), kCoordLimit);
                EXPECT_LE(std::abs(p.y), kCoordLimit);
            }
            for (const auto& b : c.markpoints) {
                EXPECT_LE(std::abs(b.x), kCoordLimit + 5);
                EXPECT_LE(std::abs(b.y), kCoordLimit);
            }
        }
    }
}

TEST(GraphGeometry, FixedElementsLieWhereTheGridSays) {
    EXPECT_EQ(GridLineY(0), 240);
    EXPECT_EQ(GridLineY(10), 30);  // 100 %
    EXPECT_EQ(GridLineY(11), 9);   // 110 %, unlabelled
    EXPECT_EQ(LabelTop(0), 230);
    EXPECT_EQ(LabelTop(10), 20);
}

}  // namespace
}  // namespace fadewise
