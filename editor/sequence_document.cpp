/*
 * Wraps each editing call in a snapshot, compare and push cycle. The state is copied before the
 * editor acts, and Record compares the contents afterwards. On a real change it pushes one step,
 * bumps the revision and tells the state observers. Undo and Redo hand the history's saved state
 * back to the editor, which announces it as a Restored change. Calls that move the selection or
 * the channel only close the running merge.
 */
#include "editor/sequence_document.h"

#include <algorithm>
#include <utility>

namespace fadewise {

void SequenceDocument::NotifyState() { observers_.Notify(); }

void SequenceDocument::Record(const char* name, MergeKey key, EditState before) {
    // An editor call that did nothing, such as a refused insert or an unchanged value, leaves the
    // content equal: no step, no revision bump, no notice.
    if (SameContent(before.sequence, editor_.sequence())) return;
    // State() is taken after the edit, so the step's after state holds the channel now active.
    history_.Push({name, std::move(before), State(), key});
    ++revision_;
    NotifyState();
}

void SequenceDocument::SetActiveChannel(int ch) {
    history_.CloseMerge();
    editor_.SetActiveChannel(ch);
}

RowValue SequenceDocument::SelectItemIntoControls(int row) {
    history_.CloseMerge();
    return editor_.SelectItemIntoControls(row);
}

void SequenceDocument::SelectRow(int ch, int row) {
    // Re-selecting the row already selected keeps a running change's merge open; only a real move
    // ends it.
    if (sequence().SelectedRow(ch) != row) history_.CloseMerge();
    editor_.SelectRow(ch, row);
}

InsertResult SequenceDocument::InsertItem(InsertPosition position, int timeMs, int output) {
    EditState before = State();
    const InsertResult result = editor_.InsertItem(position, timeMs, output);
    // An empty key has control 0, so inserts never merge and each is its own step.
    Record("Insert Item", {}, std::move(before));
    return result;
}

void SequenceDocument::OutputChanged(int output, int control) {
    const int ch = activeChannel();
    // The key names the row selected before the change; a change on another row, or through
    // another control, starts a new step.
    const MergeKey key{ch, sequence().SelectedRow(ch), control};
    EditState before = State();
    editor_.OutputChanged(output);
    Record("Change Output", key, std::move(before));
}

void SequenceDocument::TimeChanged(int timeMs, int control) {
    const int ch = activeChannel();
    const MergeKey key{ch, sequence().SelectedRow(ch), control};
    EditState before = State();
    editor_.TimeChanged(timeMs);
    Record("Change Time", key, std::move(before));
}

bool SequenceDocument::DeleteItem() {
    EditState before = State();
    const bool done = editor_.DeleteItem();
    Record("Delete Item", {}, std::move(before));
    return done;
}

bool SequenceDocument::ClearTable() {
    EditState before = State();
    const bool done = editor_.ClearTable();
    Record("Clear Table", {}, std::move(before));
    return done;
}

bool SequenceDocument::MoveItem(int from, int to) {
    EditState before = State();
    const bool done = editor_.MoveItem(from, to);
    Record("Move Item", {}, std::move(before));
    return done;
}

void SequenceDocument::SetLoopText(int ch, std::string text) {
    // Any non-zero control: the channel in the key keeps the fields apart.
    constexpr int kLoopField = 1;
    EditState before = State();
    editor_.SetLoopText(ch, std::move(text));
    Record("Change Loops", {ch, -1, kLoopField}, std::move(before));
}

void SequenceDocument::SetSyncWith(int ch, int partner, bool on) {
    EditState before = State();
    editor_.SetSyncWith(ch, partner, on);
    Record("Change Sync", {}, std::move(before));
}

void SequenceDocument::ClearSequence() {
    EditState before = State();
    editor_.ClearSequence();
    Record("New Sequence", {}, std::move(before));
}

void SequenceDocument::ReplaceSequence(Sequence sequence, const std::string& stepName) {
    EditState before = State();
    editor_.ReplaceSequence(std::move(sequence));
    // A sequence equal to the current content pushes no step, though the editor has already sent
    // its Reset notice.
    if (SameContent(before.sequence, editor_.sequence())) return;
    history_.Push({stepName, std::move(before), State(), {}});
    ++revision_;
    NotifyState();
}

bool SequenceDocument::Restore(const EditState* state) {
    if (!state) return false;
    // The editor announces the restore to the views; this method tells only the state observers.
    editor_.Restore(state->sequence, state->activeChannel);
    // Undo and redo bump the revision too, so it counts content changes, not steps.
    ++revision_;
    NotifyState();
    return true;
}

bool SequenceDocument::Undo() { return Restore(history_.Undo()); }

bool SequenceDocument::Redo() { return Restore(history_.Redo()); }

void SequenceDocument::MarkSaved(std::string path) {
    path_ = std::move(path);
    // The current index becomes the clean one, so modified() is false until undo, redo or a new
    // step moves the index.
    history_.SetClean();
    NotifyState();
}

void SequenceDocument::SetPath(std::string path) {
    path_ = std::move(path);
    // The clean index becomes -1, which matches no index, so modified() stays true until
    // MarkSaved. The merge is closed so the next change is its own step.
    history_.ForgetClean();
    history_.CloseMerge();
    NotifyState();
}

}  // namespace fadewise
