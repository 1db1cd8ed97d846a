/*
 * Keeps the undo stack as whole before and after snapshots, with index_ pointing just past the
 * last done step. Push either folds a change into the top step or cuts off the redo tail and
 * appends. Undo and Redo move index_ and hand back the state to restore. SetClean records the
 * index the document was saved at, and IsClean compares index_ against it.
 */
#include "editor/edit_history.h"

#include <utility>

namespace fadewise {

bool SameContent(const Sequence& a, const Sequence& b) {
    if (a.SyncWord() != b.SyncWord()) return false;
    for (int ch = 0; ch < kChannelCount; ++ch) {
        if (a.LoopText(ch) != b.LoopText(ch) || a.Table(ch).Rows() != b.Table(ch).Rows()) return false;
    }
    return true;
}

void EditHistory::Push(HistoryStep step) {
    // A change merges only when the open key is non-zero and no redo steps lie above the top step.
    // It must also match that key exactly, so three slider moves on row 2 of channel 1 through
    // control 5 become one step.
    const bool merge = mergeOpen_ && step.key.control != 0 && index_ > 0 &&
                       index_ == static_cast<int>(steps_.size()) && steps_.back().key == step.key;
    if (merge) {
        HistoryStep& top = steps_.back();
        top.after = std::move(step.after);
        if (SameContent(top.before.sequence, top.after.sequence)) {
            // Back where the merged changes began: nothing is left to undo.
            steps_.pop_back();
            --index_;
            mergeOpen_ = false;
        }
        return;
    }
    // Drops every step from index_ on, the ones that could have been redone.
    steps_.erase(steps_.begin() + index_, steps_.end());
    // A saved point among the dropped steps can no longer be reached; -1 equals no index, so the
    // document stays modified.
    if (cleanIndex_ > index_) cleanIndex_ = -1;
    mergeOpen_ = step.key.control != 0;
    steps_.push_back(std::move(step));
    ++index_;
}

std::string EditHistory::UndoName() const { return CanUndo() ? steps_[static_cast<size_t>(index_ - 1)].name : std::string(); }

std::string EditHistory::RedoName() const { return CanRedo() ? steps_[static_cast<size_t>(index_)].name : std::string(); }

const EditState* EditHistory::Undo() {
    mergeOpen_ = false;
    if (!CanUndo()) return nullptr;
    --index_;
    // index_ now names the undone step, whose before state is put back.
    return &steps_[static_cast<size_t>(index_)].before;
}

const EditState* EditHistory::Redo() {
    mergeOpen_ = false;
    if (!CanRedo()) return nullptr;
    // Post-increment: the step at the old index is redone and index_ moves past it.
    return &steps_[static_cast<size_t>(index_++)].after;
}

void EditHistory::SetClean() {
    cleanIndex_ = index_;
    // A later change must be a step of its own, or it would hide in the
    // step the file already holds.
    mergeOpen_ = false;
}

}  // namespace fadewise
