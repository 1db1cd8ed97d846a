// The sequence file commands of the main window: New, Open, Save, Export,
// Exit, the close box's question, and Connect's hand-over of the chip
// image. They act on the SequenceDocument and ask every question through
// the UiPrompts seam; the form view knows nothing of files.
//
// Open and Save tell the document which file it now belongs to, so the
// window's title and modified marker follow; fileUsed tells the main window
// for its list of recent files.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>

#include "editor/widgets/transfer_image.h"

class QWidget;

namespace fadewise {

class SequenceDocument;
class UiPrompts;

class FileCommands : public QObject {
    Q_OBJECT
public:
    // All three must outlive the commands; `window` is the parent of the
    // dialogs, and Exit closes its top-level window.
    FileCommands(SequenceDocument& document, UiPrompts& prompts, QWidget* window);

    void NewSequence();
    void OpenSequence();
    void SaveSequence();
    void ExportImage();
    void ExitProgram();
    void ConnectToChip();

    // Open of a file named without the dialog (command line, recent files,
    // a drop): New with its question first, then the file's items on top.
    // false with `error` set when the file could not be read (nothing is
    // shown then); refusals and warnings are shown as Open shows them.
    bool OpenSequenceFile(const QString& path, QString* error = nullptr);

    // "A sequence is present. ..."; true for Yes.
    bool SequenceConfirm();
    // The close box: asks SequenceConfirm when the tables hold items, unless
    // ExitProgram has just asked.
    bool QueryClose();

    // Connect's hand-over to the transfer dialog, set by the application.
    // Without one, Connect stops after its checks.
    using TransferRunner = std::function<void(const TransferImage&)>;
    void SetTransferRunner(TransferRunner runner) { transferRunner_ = std::move(runner); }

    // The folder Open's dialog starts in, and Save's while untitled: the
    // folder of the file last opened or saved.
    const QString& lastFolder() const { return lastFolder_; }
    void SetLastFolder(const QString& folder) { lastFolder_ = folder; }

signals:
    // A file was opened or saved (for the recent files).
    void fileUsed(const QString& path);

private:
    bool New();
    bool LoadFile(const QString& path, bool cleared, QString* error);
    bool ConfirmReplace(const QString& path);
    // Export's and Connect's shared start: "No sequence created" on empty
    // tables, then the question about times the chip cannot hold.
    bool ReadyForImage(const QString& title);
    bool WriteFileReporting(const QString& path, const std::string& bytes, const QString& title);
    void NoteFolder(const QString& path);

    SequenceDocument& document_;
    UiPrompts& prompts_;
    QWidget* window_;
    TransferRunner transferRunner_;
    QString lastFolder_;
    bool exitConfirmed_ = false;
};

}  // namespace fadewise
