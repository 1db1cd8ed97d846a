// The editing operations on a sequence. Every change to a sequence goes
// through one method here, so observers (the editor widgets, the graph)
// hear of it; SequenceDocument wraps these calls into undo steps.
#pragma once

#include <functional>
#include <vector>

#include "editor/observer_list.h"
#include "editor/sequence.h"

namespace fadewise {

enum class InsertPosition { First, Last };

enum class InsertResult {
    Inserted,
    LimitReached,  // ItemCount already MaxItems or more
    ZeroTime,      // the controls give a time of 0
};

// What changed, so a view can redraw only what it must. The graph repaints
// on everything but Loops and Sync.
enum class Change {
    Rows,           // rows of `channel` inserted, rewritten, deleted or moved
    Selection,      // selected row of `channel`
    ActiveChannel,  // activeChannel
    Loops,          // loop text of `channel`
    Sync,           // sync selections
    Reset,          // the whole sequence was replaced or cleared
    Restored,       // undo or redo put back a whole state: sequence and activeChannel
};

struct ChangeEvent {
    Change change;
    int channel = -1;  // -1 where the change is not about one channel
};

class SequenceEditor {
public:
    using Observer = ObserverList<const ChangeEvent&>::Observer;

    const Sequence& sequence() const { return sequence_; }

    int activeChannel() const { return activeChannel_; }
    bool editingSelectedItem() const { return editingSelectedItem_; }

    // Returns an id for RemoveObserver.
    int AddObserver(Observer observer);
    void RemoveObserver(int id);

    // Channel choice: channel 0..3 becomes the one the operations act on.
    void SetActiveChannel(int ch);

    // Insert with the controls' time and output. The limit is checked first,
    // then the time, and a refusal changes nothing.
    InsertResult InsertItem(InsertPosition position, int timeMs, int output);

    // Rewrites the selected row of the channel; -1 keeps that value. Nothing
    // happens without a selected row.
    void SetSelectedItem(int ch, int timeMs, int output);

    // The output or time controls changed: with editingSelectedItem on, the
    // selected row of the active channel takes the new value.
    void OutputChanged(int output);
    void TimeChanged(int timeMs);

    // A left click into the active list on row (or -1 for no row): selects
    // it, turns editingSelectedItem on and returns what the controls show.
    RowValue SelectItemIntoControls(int row);

    // Selects a row of any channel without touching the controls' state
    // (a right click before the context menu, restoring a view).
    void SelectRow(int ch, int row);

    // Context menu commands on the active table. false when nothing changed.
    bool DeleteItem();
    bool ClearTable();

    // Drag of row a dropped on row b of the active table (b == -1: below
    // the last row). Returns false when a is not a row.
    bool MoveItem(int from, int to);

    void SetLoopText(int ch, std::string text);
    void SetSyncWith(int ch, int partner, bool on);

    // File New: tables emptied, loop texts "0", boxes unticked. The active
    // channel and editingSelectedItem stay.
    void ClearSequence();

    // Replaces the whole sequence at once (a file that was read completely).
    void ReplaceSequence(Sequence sequence);

    // Puts back a state of the history: the sequence with its selected rows
    // and the active channel. One Restored notice tells of all of it.
    void Restore(Sequence sequence, int activeChannel);

private:
    void Notify(Change change, int channel = -1);

    Sequence sequence_;
    int activeChannel_ = 0;
    bool editingSelectedItem_ = false;
    ObserverList<const ChangeEvent&> observers_;
};

}  // namespace fadewise
