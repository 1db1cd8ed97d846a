/*
 * Applies editing operations to the one Sequence and its active channel, and after changes sends a
 * notice of kind and channel to observers in the order they were added. Insert, delete, clear and
 * move act on the active channel's table. The Output and Time controls change the selected row
 * only once SelectItemIntoControls has set editingSelectedItem_. Most operations that find nothing
 * to do return early without a notice.
 */
#include "editor/sequence_editor.h"

#include <algorithm>
#include <utility>

namespace fadewise {

int SequenceEditor::AddObserver(Observer observer) { return observers_.Add(std::move(observer)); }

void SequenceEditor::RemoveObserver(int id) { observers_.Remove(id); }

void SequenceEditor::Notify(Change change, int channel) { observers_.Notify({change, channel}); }

void SequenceEditor::SetActiveChannel(int ch) {
    // An out-of-range or unchanged channel sends no notice.
    if (ch < 0 || ch >= kChannelCount || ch == activeChannel_) return;
    activeChannel_ = ch;
    Notify(Change::ActiveChannel, ch);
}

InsertResult SequenceEditor::InsertItem(InsertPosition position, int timeMs, int output) {
    // The limit counts all four tables and is checked before the zero time: with 81 items, a
    // zero-time insert reports LimitReached.
    if (sequence_.ItemCount() >= MaxItems) return InsertResult::LimitReached;
    if (timeMs == 0) return InsertResult::ZeroTime;
    auto& table = sequence_.Table(activeChannel_);
    // Any position other than First appends at the bottom.
    const int row = position == InsertPosition::First ? 0 : table.RowCount();
    table.InsertRow(row, timeMs, output);
    Notify(Change::Rows, activeChannel_);
    return InsertResult::Inserted;
}

void SequenceEditor::SetSelectedItem(int ch, int timeMs, int output) {
    if (ch < 0 || ch >= kChannelCount) return;
    auto& table = sequence_.Table(ch);
    const int row = table.SelectedRow();
    // With no selected row the control's change is dropped without a notice.
    if (row < 0) return;
    RowValue value = table.ReadRow(row);
    // -1 means keep the row's current value, so Output and Time share this path.
    if (timeMs != -1) value.timeMs = timeMs;
    if (output != -1) value.output = output;
    table.SetRow(row, value.timeMs, value.output);
    // Sent even when the values were already equal; the document's content comparison decides
    // whether a step is pushed.
    Notify(Change::Rows, ch);
}

void SequenceEditor::OutputChanged(int output) {
    if (editingSelectedItem_) SetSelectedItem(activeChannel_, -1, output);
}

void SequenceEditor::TimeChanged(int timeMs) {
    if (editingSelectedItem_) SetSelectedItem(activeChannel_, timeMs, -1);
}

RowValue SequenceEditor::SelectItemIntoControls(int row) {
    auto& table = sequence_.Table(activeChannel_);
    table.Select(row);
    editingSelectedItem_ = true;
    Notify(Change::Selection, activeChannel_);
    // Reads back through SelectedRow, so a row outside the table clears the selection and gives
    // (0, 0).
    return table.ReadRow(table.SelectedRow());
}

void SequenceEditor::SelectRow(int ch, int row) {
    if (ch < 0 || ch >= kChannelCount) return;
    auto& table = sequence_.Table(ch);
    // Also no notice for clearing an already empty selection, whatever negative row is passed.
    if (table.SelectedRow() == row || (row < 0 && table.SelectedRow() < 0)) return;
    table.Select(row);
    Notify(Change::Selection, ch);
}

bool SequenceEditor::DeleteItem() {
    auto& table = sequence_.Table(activeChannel_);
    // With nothing selected, DeleteRow(-1) fails and nothing is deleted.
    if (!table.DeleteRow(table.SelectedRow())) return false;
    Notify(Change::Rows, activeChannel_);
    return true;
}

bool SequenceEditor::ClearTable() {
    auto& table = sequence_.Table(activeChannel_);
    if (table.Empty()) return false;
    table.Clear();
    Notify(Change::Rows, activeChannel_);
    return true;
}

bool SequenceEditor::MoveItem(int from, int to) {
    auto& table = sequence_.Table(activeChannel_);
    if (from < 0 || from >= table.RowCount()) return false;
    const RowValue value = table.ReadRow(from);
    table.DeleteRow(from);
    // to is checked against the table after the delete. With rows A B C, MoveItem(0, 2) leaves 2
    // rows, so to becomes 2 and A lands last with a new Index cell of 2.
    if (to < 0 || to >= table.RowCount()) to = table.RowCount();
    table.InsertRow(to, value.timeMs, value.output);
    Notify(Change::Rows, activeChannel_);
    return true;
}

void SequenceEditor::SetLoopText(int ch, std::string text) {
    if (ch < 0 || ch >= kChannelCount || sequence_.LoopText(ch) == text) return;
    sequence_.SetLoopText(ch, std::move(text));
    Notify(Change::Loops, ch);
}

void SequenceEditor::SetSyncWith(int ch, int partner, bool on) {
    if (ch < 0 || ch >= kChannelCount || partner < 0 || partner >= kChannelCount || ch == partner) return;
    if (sequence_.SyncWith(ch, partner) == on) return;
    sequence_.SetSyncWith(ch, partner, on);
    Notify(Change::Sync, ch);
}

void SequenceEditor::ClearSequence() {
    sequence_.ClearSequence();
    // Reset is sent even when the sequence was already empty.
    Notify(Change::Reset);
}

void SequenceEditor::ReplaceSequence(Sequence sequence) {
    sequence_ = std::move(sequence);
    Notify(Change::Reset);
}

void SequenceEditor::Restore(Sequence sequence, int activeChannel) {
    sequence_ = std::move(sequence);
    // An out-of-range channel keeps the current one, but the sequence is still put back.
    if (activeChannel >= 0 && activeChannel < kChannelCount) activeChannel_ = activeChannel;
    Notify(Change::Restored, activeChannel_);
}

}  // namespace fadewise
