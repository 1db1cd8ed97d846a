// The undo history of one document: a stack of steps, each holding the
// state before and after it (at most 81 items, so whole snapshots are
// cheaper to keep right than edits reversed by hand).
//
// A step may carry a merge key: a change through the same control on the
// same row as the step on top of the stack is folded into that step (one
// slider drag, one typed number, five clicks on an up-down), until
// CloseMerge() is called (selection, channel or focus moved on) or another
// step is pushed. The history also remembers which step the document was
// last saved at, so the window's modified marker follows undo and redo.
#pragma once

#include <string>
#include <vector>

#include "editor/sequence.h"

namespace fadewise {

// What a step restores: the sequence (tables with their selected rows,
// loop texts, sync boxes) and the channel it acted on.
struct EditState {
    Sequence sequence;
    int activeChannel = 0;
};

// The rows, loop texts and sync boxes of two sequences are the same;
// selected rows do not count (selecting is no change to the sequence).
bool SameContent(const Sequence& a, const Sequence& b);

struct MergeKey {
    int channel = -1;
    int row = -1;
    int control = 0;  // 0: the step never merges
    bool operator==(const MergeKey&) const = default;
};

struct HistoryStep {
    std::string name;  // "Delete Item": the menu shows "Undo Delete Item"
    EditState before;
    EditState after;
    MergeKey key;
};

class EditHistory {
public:
    // Adds a step after the current one and drops the steps that could have
    // been redone. Callers push only steps that change the content. A step
    // merged back to its own starting content disappears.
    void Push(HistoryStep step);
    void CloseMerge() { mergeOpen_ = false; }

    bool CanUndo() const { return index_ > 0; }
    bool CanRedo() const { return index_ < static_cast<int>(steps_.size()); }
    // Names of the steps that Undo and Redo would act on; empty when none.
    std::string UndoName() const;
    std::string RedoName() const;
    // The state to restore, or nullptr when there is nothing to undo/redo.
    const EditState* Undo();
    const EditState* Redo();

    // Steps done (undone ones not counted) and kept in all.
    int Index() const { return index_; }
    int Count() const { return static_cast<int>(steps_.size()); }

    // The clean state: where the document was last saved or opened.
    void SetClean();
    // No reachable state is clean any more (the document took another path).
    void ForgetClean() { cleanIndex_ = -1; }
    bool IsClean() const { return cleanIndex_ == index_; }

private:
    std::vector<HistoryStep> steps_;
    int index_ = 0;
    int cleanIndex_ = 0;
    bool mergeOpen_ = false;
};

}  // namespace fadewise
