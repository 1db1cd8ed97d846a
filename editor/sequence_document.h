// SequenceDocument: the sequence being edited as a document. It owns the
// SequenceEditor (the sequence and its change notices), the path of the
// file it belongs to (empty while untitled), the revision last saved or
// opened, and the undo history.
//
// Every user action that can change the sequence comes here as one call;
// the call runs the editing operation and, when the content changed, pushes
// one history step. Undo and redo put a whole state back through the
// editor, so views and the graph hear of them through the same change
// notices as of any edit. Selecting rows and choosing the channel are no
// steps, but they end the merging of a running change.
//
// State observers hear of everything the window's title and Edit menu
// show: a new step, undo, redo, a save, another path. Standard library
// only; files are read and written by the callers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/edit_history.h"
#include "editor/observer_list.h"
#include "editor/sequence_editor.h"

namespace fadewise {

class SequenceDocument {
public:
    using StateObserver = ObserverList<>::Observer;

    const SequenceEditor& editor() const { return editor_; }
    const Sequence& sequence() const { return editor_.sequence(); }
    int activeChannel() const { return editor_.activeChannel(); }

    // Change notices of the sequence (the views' and the graph's door).
    int AddChangeObserver(SequenceEditor::Observer observer) { return editor_.AddObserver(std::move(observer)); }
    void RemoveChangeObserver(int id) { editor_.RemoveObserver(id); }
    // Notices of the document's state (history, path, modified).
    int AddStateObserver(StateObserver observer) { return observers_.Add(std::move(observer)); }
    void RemoveStateObserver(int id) { observers_.Remove(id); }

    // --- Not steps: they move where the next change acts ---------------
    void SetActiveChannel(int ch);
    RowValue SelectItemIntoControls(int row);
    void SelectRow(int ch, int row);
    // Ends the merging of the running change (a loop field lost the focus).
    void CloseMerge() { history_.CloseMerge(); }

    // --- Steps -------------------------------------------------------------
    // `control` names the control a row change came through; consecutive
    // changes of one row through one control merge into one step. 0 never
    // merges.
    InsertResult InsertItem(InsertPosition position, int timeMs, int output);
    void OutputChanged(int output, int control);
    void TimeChanged(int timeMs, int control);
    bool DeleteItem();
    bool ClearTable();
    bool MoveItem(int from, int to);
    // Typing into one loop field is one step until CloseMerge.
    void SetLoopText(int ch, std::string text);
    void SetSyncWith(int ch, int partner, bool on);
    // File New's clearing.
    void ClearSequence();
    // A whole sequence from elsewhere (a file read, a recovered sequence),
    // as one step with the given name.
    void ReplaceSequence(Sequence sequence, const std::string& stepName);

    // --- History -------------------------------------------------------------
    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }
    std::string UndoName() const { return history_.UndoName(); }
    std::string RedoName() const { return history_.RedoName(); }
    bool Undo();
    bool Redo();
    const EditHistory& history() const { return history_; }

    // --- File and modified state -------------------------------------------
    const std::string& path() const { return path_; }
    // The sequence now shown is what `path` holds (saved, opened, or a new
    // untitled sequence with an empty path): the modified mark goes.
    void MarkSaved(std::string path);
    // The document now belongs to `path` without being what the file holds
    // (a file merged into kept rows, a recovered sequence): it stays
    // modified until saved.
    void SetPath(std::string path);
    bool modified() const { return !history_.IsClean(); }
    // Grows with every change of the content (steps, undo, redo).
    std::uint64_t revision() const { return revision_; }

private:
    EditState State() const { return {editor_.sequence(), editor_.activeChannel()}; }
    // Pushes a step from `before` to now when the content changed.
    void Record(const char* name, MergeKey key, EditState before);
    bool Restore(const EditState* state);
    void NotifyState();

    SequenceEditor editor_;
    EditHistory history_;
    std::string path_;
    std::uint64_t revision_ = 0;
    ObserverList<> observers_;
};

}  // namespace fadewise
