// The document's history: one step per change, merging by row and control,
// undo and redo of whole states, and the clean state behind the modified
// marker.
#include "editor/sequence_document.h"

#include <gtest/gtest.h>

#include <functional>

namespace fadewise {
namespace {

constexpr int kSlider = 1;
constexpr int kUpDown = 2;

// Three rows in channel 1, row 1 selected for editing.
SequenceDocument ThreeRows() {
    SequenceDocument d;
    for (int t : {100, 200, 300}) d.InsertItem(InsertPosition::Last, t, t / 10);
    d.SelectItemIntoControls(1);
    return d;
}

TEST(SequenceDocument, EveryChangeIsOneNamedStepAndNoChangeIsNone) {
    SequenceDocument d;
    EXPECT_FALSE(d.CanUndo());
    EXPECT_EQ(d.InsertItem(InsertPosition::Last, 0, 5), InsertResult::ZeroTime);
    EXPECT_FALSE(d.CanUndo());
    d.InsertItem(InsertPosition::Last, 100, 5);
    EXPECT_EQ(d.UndoName(), "Insert Item");
    d.SelectItemIntoControls(0);
    EXPECT_EQ(d.history().Count(), 1);  // selecting is no step
    d.OutputChanged(5, kSlider);        // the value it has: no step
    EXPECT_EQ(d.history().Count(), 1);

    struct Case {
        std::function<void(SequenceDocument&)> act;
        const char* name;
    };
    const Case cases[] = {
        {[](SequenceDocument& x) { x.OutputChanged(50, kSlider); }, "Change Output"},
        {[](SequenceDocument& x) { x.TimeChanged(2000, kUpDown); }, "Change Time"},
        {[](SequenceDocument& x) { x.SetLoopText(2, "7"); }, "Change Loops"},
        {[](SequenceDocument& x) { x.SetSyncWith(1, 3, true); }, "Change Sync"},
        {[](SequenceDocument& x) { x.InsertItem(InsertPosition::First, 300, 1); }, "Insert Item"},
        {[](SequenceDocument& x) { x.MoveItem(0, -1); }, "Move Item"},
        {[](SequenceDocument& x) { x.DeleteItem(); }, "Delete Item"},
        {[](SequenceDocument& x) { x.ClearTable(); }, "Clear Table"},
        {[](SequenceDocument& x) { x.ClearSequence(); }, "New Sequence"},
    };
    for (const Case& c : cases) {
        const int before = d.history().Count();
        c.act(d);
        EXPECT_EQ(d.history().Count(), before + 1) << c.name;
        EXPECT_EQ(d.UndoName(), c.name);
    }
    // New on a sequence that is already new changes nothing.
    d.ClearSequence();
    EXPECT_EQ(d.UndoName(), "New Sequence");
    EXPECT_EQ(d.history().Count(), 10);
}

TEST(SequenceDocument, UndoAllGivesTheStartRedoAllTheEnd) {
    SequenceDocument d;
    const Sequence start = d.sequence();
    d.InsertItem(InsertPosition::Last, 100, 10);
    d.SetActiveChannel(2);
    d.InsertItem(InsertPosition::First, 200, 20);
    d.InsertItem(InsertPosition::First, 300, 30);
    d.SelectItemIntoControls(1);
    d.OutputChanged(99, kSlider);
    d.SetLoopText(0, "4");
    d.SetSyncWith(2, 0, true);
    d.MoveItem(0, -1);
    d.SetActiveChannel(0);
    d.SelectItemIntoControls(0);
    d.DeleteItem();
    const Sequence end = d.sequence();

    while (d.Undo()) {}
    EXPECT_TRUE(SameContent(d.sequence(), start));
    EXPECT_EQ(d.sequence(), start);
    while (d.Redo()) {}
    EXPECT_TRUE(SameContent(d.sequence(), end));
}

TEST(SequenceDocument, UndoPutsBackTheChannelAndRowWhereTheStepActed) {
    SequenceDocument d = ThreeRows();
    d.OutputChanged(77, kSlider);
    d.SetActiveChannel(3);
    d.InsertItem(InsertPosition::Last, 500, 1);
    d.SelectItemIntoControls(0);

    std::vector<ChangeEvent> heard;
    d.AddChangeObserver([&](const ChangeEvent& e) { heard.push_back(e); });
    ASSERT_TRUE(d.Undo());  // the insert into channel 4
    EXPECT_EQ(d.activeChannel(), 3);
    ASSERT_TRUE(d.Undo());  // the output change of channel 1, row 1
    EXPECT_EQ(d.activeChannel(), 0);
    EXPECT_EQ(d.sequence().SelectedRow(0), 1);
    EXPECT_EQ(d.sequence().ReadRow(0, 1).output, 20);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].change, Change::Restored);
    ASSERT_TRUE(d.Redo());
    EXPECT_EQ(d.sequence().ReadRow(0, 1).output, 77);
    EXPECT_EQ(d.RedoName(), "Insert Item");
}

TEST(SequenceDocument, ChangesOfOneRowThroughOneControlMergeUntilSomethingMovesOn) {
    SequenceDocument d = ThreeRows();
    const int base = d.history().Count();
    for (int v = 21; v <= 30; ++v) d.OutputChanged(v, kSlider);  // one drag
    EXPECT_EQ(d.history().Count(), base + 1);
    d.OutputChanged(31, kUpDown);  // another control
    EXPECT_EQ(d.history().Count(), base + 2);
    d.OutputChanged(32, kUpDown);
    EXPECT_EQ(d.history().Count(), base + 2);
    d.SelectItemIntoControls(1);  // the same row chosen again ends it too
    d.OutputChanged(33, kUpDown);
    EXPECT_EQ(d.history().Count(), base + 3);
    d.SetActiveChannel(1);
    d.SetActiveChannel(0);
    d.OutputChanged(34, kUpDown);
    EXPECT_EQ(d.history().Count(), base + 4);
    d.SelectItemIntoControls(2);
    d.OutputChanged(35, kUpDown);  // another row
    EXPECT_EQ(d.history().Count(), base + 5);
    d.OutputChanged(0, 0);  // control 0 never merges
    d.OutputChanged(1, 0);
    EXPECT_EQ(d.history().Count(), base + 7);

    // Typing into a loop field is one step until the focus leaves it.
    d.SetLoopText(1, "1");
    d.SetLoopText(1, "12");
    d.SetLoopText(1, "125");
    EXPECT_EQ(d.history().Count(), base + 8);
    d.SetLoopText(2, "9");  // another field
    EXPECT_EQ(d.history().Count(), base + 9);
    d.CloseMerge();
    d.SetLoopText(2, "98");
    EXPECT_EQ(d.history().Count(), base + 10);

    // One undo takes back a whole drag.
    SequenceDocument e = ThreeRows();
    for (int v = 21; v <= 30; ++v) e.OutputChanged(v, kSlider);
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(e.sequence().ReadRow(0, 1).output, 20);
    EXPECT_EQ(e.UndoName(), "Insert Item");
}

TEST(SequenceDocument, AMergedChangeBackToItsStartLeavesNoStep) {
    SequenceDocument d = ThreeRows();
    d.MarkSaved("/tmp/x.seq");
    d.OutputChanged(50, kSlider);
    EXPECT_TRUE(d.modified());
    d.OutputChanged(20, kSlider);  // dragged back where it was
    EXPECT_FALSE(d.modified());
    EXPECT_EQ(d.UndoName(), "Insert Item");
}

TEST(SequenceDocument, TheCleanStateFollowsSaveUndoRedoAndPath) {
    SequenceDocument d;
    EXPECT_FALSE(d.modified());
    d.InsertItem(InsertPosition::Last, 100, 1);
    EXPECT_TRUE(d.modified());
    d.MarkSaved("/tmp/a.seq");
    EXPECT_FALSE(d.modified());
    EXPECT_EQ(d.path(), "/tmp/a.seq");

    d.SelectItemIntoControls(0);
    d.OutputChanged(9, kSlider);
    EXPECT_TRUE(d.modified());
    d.Undo();
    EXPECT_FALSE(d.modified());
    d.Redo();
    EXPECT_TRUE(d.modified());
    // A save closes the running merge: the next change is a step of its own.
    d.MarkSaved("/tmp/a.seq");
    d.OutputChanged(10, kSlider);
    EXPECT_TRUE(d.modified());
    d.Undo();
    EXPECT_FALSE(d.modified());

    // Undone past the save, then a new change: the saved state is gone.
    d.Undo();
    d.InsertItem(InsertPosition::Last, 200, 2);
    EXPECT_TRUE(d.modified());
    d.Undo();
    EXPECT_TRUE(d.modified());

    // Another path without a save: nothing reachable is clean.
    d.MarkSaved("/tmp/a.seq");
    d.SetPath("/tmp/b.seq");
    EXPECT_TRUE(d.modified());
    EXPECT_EQ(d.path(), "/tmp/b.seq");

    int told = 0;
    d.AddStateObserver([&] { ++told; });
    d.InsertItem(InsertPosition::Last, 300, 3);
    d.Undo();
    d.MarkSaved("");
    EXPECT_EQ(told, 3);
}

TEST(SequenceDocument, ReplaceSequenceIsOneStepAndRevisionCountsContentChanges) {
    SequenceDocument d;
    Sequence other;
    other.InsertRow(1, 0, 500, 50);
    const auto r0 = d.revision();
    d.ReplaceSequence(other, "Open Sequence");
    EXPECT_EQ(d.UndoName(), "Open Sequence");
    EXPECT_EQ(d.revision(), r0 + 1);
    d.ReplaceSequence(other, "Open Sequence");  // the same content
    EXPECT_EQ(d.history().Count(), 1);
    d.Undo();
    d.Redo();
    EXPECT_EQ(d.revision(), r0 + 3);
    d.MarkSaved("x");
    EXPECT_EQ(d.revision(), r0 + 3);
}

}  // namespace
}  // namespace fadewise
