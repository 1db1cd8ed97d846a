/*
 * Exercises SequenceEditor directly, without document history: inserting, selecting, moving,
 * deleting and clearing rows, and notifying observers. Each test builds a fresh editor, picks the
 * channel with SetActiveChannel and reads results back through sequence(). Every check therefore
 * depends on which channel is active when a call is made. Selections are kept per channel, and
 * control changes only rewrite a row after SelectItemIntoControls. The two helpers flatten a
 * channel table into its index or output column for whole-vector comparisons.
 */
#include "editor/sequence_editor.h"

#include <gtest/gtest.h>

#include <vector>

namespace fadewise {
namespace {

std::vector<int> Indexes(const ChannelTable& t) {
    std::vector<int> out;
    for (const auto& r : t.Rows()) out.push_back(r.index);
    return out;
}

std::vector<int> Outputs(const ChannelTable& t) {
    std::vector<int> out;
    for (const auto& r : t.Rows()) out.push_back(r.output);
    return out;
}

// MaxItems counts items across all channels. Filling it through channels 1–3 must refuse an insert
// into the empty channel 4.
TEST(InsertItem, LimitIsCheckedBeforeTimeAndSpansAllChannels) {
    SequenceEditor e;
    for (int i = 0; i < MaxItems; ++i) {
        e.SetActiveChannel(i % 3);  // channel 4 stays empty
        ASSERT_EQ(e.InsertItem(InsertPosition::Last, 100, 5), InsertResult::Inserted);
    }
    e.SetActiveChannel(3);
    EXPECT_EQ(e.InsertItem(InsertPosition::Last, 100, 5), InsertResult::LimitReached);
    // LimitReached also wins over a zero time, which shows the limit is checked first. After one
    // delete, the zero time is what gets reported.
    EXPECT_EQ(e.InsertItem(InsertPosition::Last, 0, 5), InsertResult::LimitReached);
    EXPECT_EQ(e.sequence().ItemCount(), MaxItems);

    e.SetActiveChannel(0);
    e.SelectItemIntoControls(0);
    ASSERT_TRUE(e.DeleteItem());
    EXPECT_EQ(e.InsertItem(InsertPosition::Last, 0, 5), InsertResult::ZeroTime);
    EXPECT_EQ(e.InsertItem(InsertPosition::Last, 10, 5), InsertResult::Inserted);

    // After ClearSequence the whole budget is free again, here filled through First inserts.
    e.ClearSequence();
    for (int i = 0; i < MaxItems; ++i) ASSERT_EQ(e.InsertItem(InsertPosition::First, 10, 1), InsertResult::Inserted);
}

// Each First insert goes to the top, so the outputs come out reversed: 3, 2, 1.
TEST(InsertItem, FirstPositionThreeTimesGivesIndexesZero) {
    SequenceEditor e;
    for (int o : {1, 2, 3}) e.InsertItem(InsertPosition::First, 1000, o);
    EXPECT_EQ(Indexes(e.sequence().Table(0)), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Outputs(e.sequence().Table(0)), (std::vector<int>{3, 2, 1}));
}

TEST(SelectedItem, ControlsRewriteTheSelectedRowOnlyWhileEditing) {
    SequenceEditor e;
    e.InsertItem(InsertPosition::Last, 2350, 40);
    e.OutputChanged(60);  // editing is off: nothing changes
    EXPECT_EQ(e.sequence().ReadRow(0, 0), (RowValue{2350, 40}));

    EXPECT_EQ(e.SelectItemIntoControls(0), (RowValue{2350, 40}));
    EXPECT_TRUE(e.editingSelectedItem());
    e.OutputChanged(60);
    EXPECT_EQ(e.sequence().ReadRow(0, 0), (RowValue{2350, 60}));
    e.TimeChanged(5350);
    EXPECT_EQ(e.sequence().ReadRow(0, 0), (RowValue{5350, 60}));
    e.TimeChanged(0);  // unlike Insert, a time of 0 is taken
    EXPECT_EQ(e.sequence().ReadRow(0, 0).timeMs, 0);

    // An index of -1 returns {0, 0} and ends editing, so the next control change leaves row 0 at
    // 60.
    EXPECT_EQ(e.SelectItemIntoControls(-1), (RowValue{0, 0}));  // a click on no row
    e.OutputChanged(99);
    EXPECT_EQ(e.sequence().ReadRow(0, 0).output, 60);
}

TEST(SelectedItem, EachChannelKeepsItsSelection) {
    SequenceEditor e;
    e.InsertItem(InsertPosition::Last, 1000, 10);
    e.SelectItemIntoControls(0);
    e.SetActiveChannel(2);
    e.InsertItem(InsertPosition::Last, 1000, 30);
    e.OutputChanged(77);  // channel 3 has no selected row
    EXPECT_EQ(e.sequence().ReadRow(2, 0).output, 30);
    EXPECT_EQ(e.sequence().SelectedRow(0), 0);
    e.SetActiveChannel(0);
    e.OutputChanged(77);
    EXPECT_EQ(e.sequence().ReadRow(0, 0).output, 77);
}

// Worked case for {0, 2}: lifting output 1 from {1, 2, 3, 4} leaves {2, 3, 4}, and it lands just
// below 3, giving {2, 3, 1, 4}.
TEST(MoveItem, FollowsTheDropRule) {
    struct Case {
        int from, to;
        std::vector<int> order;
    };
    const Case cases[] = {
        {0, 2, {2, 3, 1, 4}},   // first onto third: just below it
        {3, 1, {1, 4, 2, 3}},   // upwards: just above the row under the mouse
        {1, -1, {1, 3, 4, 2}},  // below the last row: appended
        {0, 3, {2, 3, 4, 1}},   // onto the last row: the new count, appended
    };
    for (const auto& c : cases) {
        SequenceEditor e;
        for (int o : {1, 2, 3, 4}) e.InsertItem(InsertPosition::Last, 100, o);
        ASSERT_TRUE(e.MoveItem(c.from, c.to));
        EXPECT_EQ(Outputs(e.sequence().Table(0)), c.order) << c.from << "->" << c.to;
    }
    SequenceEditor e;
    // Moving in an empty table reports false.
    EXPECT_FALSE(e.MoveItem(0, 1));
}

TEST(MoveItem, MovedRowShowsItsNewPosition) {
    SequenceEditor e;
    for (int o : {1, 2, 3, 4}) e.InsertItem(InsertPosition::Last, 100, o);
    e.MoveItem(0, 2);
    // The moved row, now third, shows index 2; the other rows' index values are expected as
    // listed.
    EXPECT_EQ(Indexes(e.sequence().Table(0)), (std::vector<int>{1, 2, 2, 3}));
}

TEST(DeleteAndClear, ActOnTheActiveTableOnly) {
    SequenceEditor e;
    e.InsertItem(InsertPosition::Last, 3000, 10);
    e.SetActiveChannel(1);
    e.InsertItem(InsertPosition::Last, 1000, 10);
    e.InsertItem(InsertPosition::Last, 1000, 10);
    EXPECT_FALSE(e.DeleteItem());  // no selected row
    e.SelectItemIntoControls(1);
    EXPECT_TRUE(e.DeleteItem());
    EXPECT_EQ(e.sequence().Table(1).RowCount(), 1);
    e.SetActiveChannel(0);
    e.SelectItemIntoControls(0);
    e.DeleteItem();
    // Channel 1's 3000 ms row is gone, so the total is channel 2's remaining 1000 ms.
    EXPECT_EQ(e.sequence().TotalTimeMs(), 1000);  // the largest remaining total
    e.SetActiveChannel(1);
    EXPECT_TRUE(e.ClearTable());
    EXPECT_EQ(e.sequence().ItemCount(), 0);
}

TEST(Observers, HearEveryChangeButNotNoOps) {
    SequenceEditor e;
    std::vector<Change> heard;
    const int id = e.AddObserver([&](const ChangeEvent& ev) { heard.push_back(ev.change); });
    // Neither the refused insert nor the switch to the already active channel 0 may notify.
    e.InsertItem(InsertPosition::Last, 0, 10);  // refused
    e.InsertItem(InsertPosition::Last, 10, 10);
    e.SetActiveChannel(0);                      // unchanged
    e.SetActiveChannel(1);
    e.SetLoopText(0, "3");
    e.SetSyncWith(0, 1, true);
    e.SelectRow(0, 0);
    e.ClearSequence();
    EXPECT_EQ(heard, (std::vector<Change>{Change::Rows, Change::ActiveChannel, Change::Loops, Change::Sync,
                                          Change::Selection, Change::Reset}));
    // Once removed, the observer hears nothing more, so the count stays at six.
    e.RemoveObserver(id);
    e.ClearSequence();
    EXPECT_EQ(heard.size(), 6u);
}

}  // namespace
}  // namespace fadewise
