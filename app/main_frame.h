// CMainFrame: the main window. It owns the document (SequenceDocument), and
// hosts the editor form in a scroll area (a window smaller than the form
// scrolls it, graph included); it carries the menu and the toolbar and
// routes their commands to the file commands, the document's history and
// the form. The title names the document's file and shows Qt's modified
// marker; while the document is modified a recovery file is kept.
#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/fadewise_doc.h"
#include "app/recent_files.h"
#include "app/recovery_file.h"
#include "editor/sequence_document.h"

class QAction;
class QMenu;
class QMimeData;
class QScrollArea;
class QToolBar;

namespace fadewise {

class CFadewiseView;
class FileCommands;
class TransferLauncher;
class UiPrompts;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame(UiPrompts& prompts, std::vector<std::string> simulatedAdapters, QWidget* parent = nullptr);
    ~CMainFrame() override;

    SequenceDocument& document() { return document_; }
    CFadewiseView* view() const { return view_; }
    FileCommands& commands() const { return *commands_; }
    TransferLauncher& transferLauncher() const { return *launcher_; }
    QToolBar* toolBar() const { return toolBar_; }
    QScrollArea* scrollArea() const { return scroll_; }
    RecoveryStore& recovery() { return recovery_; }

    // Puts the Fusion look into force and records it as "ApplicationLook".
    void ApplyLook();

    // Shrinks the window to fit the form (never grows it past the screen).
    void FitToForm();

    // At start, before a file of the command line: offers each recovery
    // file left by a program that no longer runs ("Recover Sequence"), and
    // sets aside the ones that cannot be read.
    void OfferRecovery();
    // Writes the recovery file now (the timer does it within two seconds of
    // a change while the document is modified).
    void WriteRecovery();

    // Opens a file named outside Open's dialog (a recent file, a drop) as
    // Open does, questions included; a file that cannot be read is reported.
    void OpenNamedFile(const QString& path);
    void OpenRecentFile(const QString& path);

    // The actions by the command names of the menu and toolbar.
    struct Actions {
        QAction* newSequence = nullptr;
        QAction* openSequence = nullptr;
        QAction* saveSequence = nullptr;
        QAction* exportImage = nullptr;
        QAction* exit = nullptr;
        QAction* undo = nullptr;
        QAction* redo = nullptr;
        QAction* clearRecent = nullptr;
        QAction* connect = nullptr;
        QAction* about = nullptr;
        QAction* syncOptions = nullptr;
        QAction* showItems = nullptr;
        QAction* markpoints = nullptr;
        QAction* marker[4] = {};
        QAction* backgroundColor = nullptr;
        QAction* channelColor[4] = {};
    };
    const Actions& actions() const { return actions_; }
    // The recent-file entries of the File menu as they are now.
    const QList<QAction*>& recentActions() const { return recentActions_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAction* MakeAction(const QString& text, const char* name);
    void CreateActions();
    void ConnectDocument();
    void CreateFileActions();
    void CreateMenus();
    void CreateToolBar();
    void SyncOptionChecks();
    void OnDocumentState();
    void UpdateTitle();
    void UpdateEditActions();
    void RebuildRecentMenu();
    void Restore(const RecoveryRecord& record);
    static QString DroppedSequence(const QMimeData* mime);

    UiPrompts& prompts_;
    SequenceDocument document_;
    CFadewiseDoc title_{document_};
    CFadewiseView* view_;
    QScrollArea* scroll_;
    std::unique_ptr<FileCommands> commands_;
    QToolBar* toolBar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QAction* recentEnd_ = nullptr;  // the separator after the recent entries
    QList<QAction*> recentActions_;
    std::unique_ptr<TransferLauncher> launcher_;
    Actions actions_;
    RecentFiles recent_;
    RecoveryStore recovery_;
    QTimer autosave_;
    QDateTime lastChange_;
    std::uint64_t seenRevision_ = 0;
    bool recoveryErrorTold_ = false;
};

}  // namespace fadewise
