/*
 * Unit tests for the sequence core, driven without any widgets: StoreTime rounding to the 10 ms
 * table resolution, ParseLeadingInt, total-time formatting, ChannelTable rows and selection, loop
 * texts and the sync word. Values go in through StoreTime, InsertRow, SetLoopText or SetSyncWith
 * and are read back through the matching readers or formatters. A ChannelTable or Sequence is
 * built fresh in each test, so no state carries between tests.
 */
#include "editor/sequence.h"

#include <gtest/gtest.h>

namespace fadewise {
namespace {

TEST(StoreTime, EveryTenMillisecondStepSurvives) {
    ChannelTable table;
    // Covers all 4099 steps from 10 ms to 40990 ms. Deleting each row after reading it keeps the
    // table at one row, so every step is read back from row 0.
    for (int ms = 10; ms <= 40990; ms += 10) {
        table.InsertRow(0, ms, 50);
        ASSERT_EQ(table.ReadRow(0).timeMs, ms);
        table.DeleteRow(0);
    }
}

TEST(StoreTime, RoundsToTheTableResolution) {
    struct Case {
        int in, stored;
        const char* text;
    };
    // Worked cases: 1235 lies exactly halfway and goes up to 1240, while -1235 goes down to -1240.
    // 4 and -4 both round to 0. INT_MAX would round up to 2147483650, which does not fit in an
    // int, so it stays at 2147483640.
    const Case cases[] = {
        {1234, 1230, "1.23"},  {1236, 1240, "1.24"}, {1235, 1240, "1.24"},    // halves away from zero
        {1245, 1250, "1.25"},  {1005, 1010, "1.01"}, {2010, 2010, "2.01"},
        {32760, 32760, "32.76"}, {40990, 40990, "40.99"}, {0, 0, "0.00"},
        {4, 0, "0.00"},        {-1235, -1240, "-1.24"}, {-4, 0, "0.00"},
        {2147483647, 2147483640, "2147483.64"},  // saturates inside int
        {-2147483647 - 1, -2147483640, "-2147483.64"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StoreTime(c.in), c.stored) << c.in;
        // The formatter takes the stored milliseconds and prints seconds with two decimals, for
        // example 1230 becomes "1.23".
        EXPECT_EQ(FormatTimeSeconds(StoreTime(c.in)), c.text) << c.in;
    }
}

TEST(ParseLeadingInt, ReadsTheLeadingDecimalInteger) {
    struct Case {
        const char* text;
        int value;
    };
    // The parser skips leading spaces, takes one sign, stops at the first non-digit and clamps
    // out-of-range digits to the int limits. Text with no digits, including "" and "-", gives 0.
    const Case cases[] = {
        {"12abc", 12}, {"abc", 0}, {"", 0}, {"  7", 7}, {"-1", -1}, {"+5x", 5}, {"300", 300},
        {"-", 0}, {"99999999999999999999999999999999999999", 2147483647},
        {"-99999999999999999999999999999999999999", -2147483647 - 1}, {"1 2", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseLeadingInt(c.text), c.value) << c.text;
}

TEST(TotalTime, FormatsExactlyToTheMillisecond) {
    EXPECT_EQ(FormatTotalTime(0), "00:00:00 .000");
    EXPECT_EQ(FormatTotalTime(800), "00:00:00 .800");
    EXPECT_EQ(FormatTotalTime(61250), "00:01:01 .250");
    EXPECT_EQ(FormatTotalTime(3723450), "01:02:03 .450");
    // Hours do not wrap: 360000000 ms is 100 h, which takes three digits.
    EXPECT_EQ(FormatTotalTime(360000000), "100:00:00 .000");  // hours unbounded
}

TEST(TotalTime, IsTheLargestChannelTotal) {
    Sequence s;
    // Channel 0 gets 700 ms and 100 ms, totalling 800. Channel 1's single 61250 ms row then
    // becomes the largest total, and deleting that row brings the total back to 800.
    s.InsertRow(0, 0, 700, 10);
    s.InsertRow(0, 1, 100, 10);
    EXPECT_EQ(s.TotalTimeText(), "00:00:00 .800");
    s.InsertRow(1, 0, 61250, 10);
    EXPECT_EQ(s.TotalTimeText(), "00:01:01 .250");
    s.Table(1).DeleteRow(0);
    EXPECT_EQ(s.TotalTimeMs(), 800);
}

TEST(ChannelTable, InsertKeepsIndexCellsAndSelection) {
    ChannelTable t;
    t.InsertRow(0, 100, 1);
    t.InsertRow(1, 200, 2);
    t.Select(1);
    // Row 1 was selected; the row inserted above it pushes it to index 2.
    t.InsertRow(0, 300, 3);  // rows show 0, 0, 1
    ASSERT_EQ(t.RowCount(), 3);
    EXPECT_EQ(t.At(0).index, 0);
    EXPECT_EQ(t.At(1).index, 0);
    EXPECT_EQ(t.At(2).index, 1);
    EXPECT_EQ(t.SelectedRow(), 2);  // the selection follows its row
    EXPECT_EQ(t.ReadRow(2), (RowValue{200, 2}));
    // Reads outside the table give {0, 0}, and SetRow past the end reports false. Deleting the
    // selected row leaves no selection, shown as -1.
    EXPECT_EQ(t.ReadRow(-1), (RowValue{0, 0}));
    EXPECT_EQ(t.ReadRow(3), (RowValue{0, 0}));
    EXPECT_FALSE(t.SetRow(3, 1, 1));
    EXPECT_TRUE(t.DeleteRow(2));
    EXPECT_EQ(t.SelectedRow(), -1);
}

TEST(Sequence, LoopTextsAreKeptVerbatimAndReadByLeadingInteger) {
    Sequence s;
    // Each channel's loop text starts as "0".
    for (int ch = 0; ch < kChannelCount; ++ch) EXPECT_EQ(s.LoopText(ch), "0");
    s.SetLoopText(0, "12 times");
    s.SetLoopText(1, "lots");
    s.SetLoopText(2, "");
    EXPECT_EQ(s.LoopText(0), "12 times");
    // LoopCount is the leading integer of the stored text: "12 times" gives 12, while "lots" and
    // "" give 0.
    EXPECT_EQ(s.LoopCount(0), 12);
    EXPECT_EQ(s.LoopCount(1), 0);
    EXPECT_EQ(s.LoopCount(2), 0);
}

TEST(Sequence, SyncSelectionsUseOneNibblePerChannel) {
    Sequence s;
    s.SetSyncWith(0, 3, true);
    s.SetSyncWith(3, 0, true);
    s.SetSyncWith(2, 2, true);  // a channel's own box does not exist
    // Channel 0 syncing with 3 sets bit 3 of nibble 0, giving 0x8. Channel 3 syncing with 0 sets
    // bit 0 of nibble 3, giving 0x1000. The (2, 2) call adds nothing.
    EXPECT_EQ(s.SyncWord(), 0x1008);
    s.TickSync(0xFFFFFFFF);
    // Ticking with all bits set keeps only the bits that have a box, which is kAllSyncBits.
    EXPECT_EQ(s.SyncWord(), kAllSyncBits);
    s.SetSyncWith(0, 3, false);
    EXPECT_FALSE(s.SyncWith(0, 3));
    s.ClearSequence();
    EXPECT_EQ(s.SyncWord(), 0);
}

}  // namespace
}  // namespace fadewise
