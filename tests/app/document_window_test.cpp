// The main window and its document: the Edit menu's undo and redo, the
// title with the file's name and the modified marker, where the file
// dialogs open, the recent files, drops, and the recovery file.
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>
#include <QtTest>

#include "app/fadewise_app.h"
#include "app/main_frame.h"
#include "app/recent_files.h"
#include "app/recovery_file.h"
#include "editor/widgets/channel_list_view.h"
#include "editor/widgets/fadewise_view.h"
#include "editor/widgets/file_commands.h"
#include "editor/widgets/up_down_control.h"
#include "tests/editor/widgets/scripted_ui_prompts.h"

using namespace fadewise;

namespace {

struct Frame {
    ScriptedUiPrompts prompts;
    std::unique_ptr<CMainFrame> frame;
    // The prompts member is declared before the frame, so it is built first and destroyed last,
    // and the frame can keep the reference it is given for its whole life. The empty vector is the
    // adapter list, which these tests never use.
    Frame() : frame(std::make_unique<CMainFrame>(prompts, std::vector<std::string>{})) {
        frame->show();
        [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(frame.get());
    }
    const CFadewiseView::Controls& c() const { return frame->view()->controls(); }
    const Sequence& seq() const { return frame->document().sequence(); }
    QString title() const { return frame->windowHandle()->title(); }
    // Gives an empty string while the action is disabled, so a single comparison checks both that
    // undo is possible and what it would undo.
    QString undoText() const { return frame->actions().undo->isEnabled() ? frame->actions().undo->text() : QString(); }
    QString redoText() const { return frame->actions().redo->isEnabled() ? frame->actions().redo->text() : QString(); }
    // The milliseconds index and the output value are set first because Insert adds a row built
    // from whatever the controls show when it is clicked.
    void Insert(int msIndex, int output) {
        c().milliseconds->setCurrentIndex(msIndex);
        c().output->setValue(output);
        QTest::mouseClick(c().insert, Qt::LeftButton);
    }
    // Clicks the centre of the column 1 cell of the row, which selects that row in the channel's
    // list the way a user would.
    void ClickRow(int ch, int row) {
        ChannelListView* list = c().lists[ch];
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 1)).center());
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
        // Keys go to the view's focused widget when there is one, so a field's own key handling is
        // exercised; otherwise they go to the frame, where the window shortcuts live.
        QTest::keyClick(frame->view()->focusWidget() ? frame->view()->focusWidget() : frame.get(), key, mods);
    }
};

// QVERIFY returns from this void function on failure, so a file that cannot be opened fails the
// test here rather than later, when it is read.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList MenuTitles(QMenuBar* bar) {
    QStringList out;
    for (QAction* a : bar->actions()) out << a->text();
    return out;
}

}  // namespace

class DocumentWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void editMenuUndoesAndRedoesEveryStep();
    void undoPutsBackChannelRowControlsAndTotal();
    void titleNamesTheFileAndShowsTheModifiedMarker();
    void fileDialogsStartAtTheCurrentFileAndTheLastFolder();
    void recentFilesListTheLastEightAndForgetGoneOnes();
    void aDroppedSequenceFileOpensAsOpenDoes();
    void recoveryFileFollowsTheModifiedState();
    void staleRecoveryIsOfferedRestoredOrDeleted();
    void unreadableRecoveryIsReportedOnceAndSetAside();
    void timesTheChipCannotHoldAreNamedBeforeExportAndConnect();

private:
    // Holds the settings, the data folder and every test file; it is removed when the test object
    // is destroyed.
    QTemporaryDir home_;
    QString Path(const QString& name) const { return home_.filePath(name); }
    QString RecoveryFolder() const { return RecoveryStore::DefaultFolder(); }
};

void DocumentWindowTest::initTestCase() {
    // Points the data location, the native and INI settings paths, and the application's settings
    // names at the temporary directory, so no test reads or writes the user's real settings or
    // recovery files.
    qputenv("XDG_DATA_HOME", home_.filePath(QStringLiteral("data")).toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home_.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home_.path());
    CFadewiseApp::SetSettingsNames();
}

// Settings outlive each Frame, so each test starts with an empty recent list and no recovery files
// left by the one before.
void DocumentWindowTest::init() {
    RecentFiles().Clear();
    QDir(RecoveryFolder()).removeRecursively();
}

void DocumentWindowTest::editMenuUndoesAndRedoesEveryStep() {
    Frame f;
    QCOMPARE(MenuTitles(f.frame->menuBar()).mid(0, 3), (QStringList{"&File", "&Edit", "&Settings"}));
    const auto& a = f.frame->actions();
    QCOMPARE(a.undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(a.redo->shortcuts(), (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                                       QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
    QVERIFY(!a.undo->isEnabled());
    QVERIFY(!a.redo->isEnabled());
    QCOMPARE(a.undo->text(), QStringLiteral("Undo"));

    // Two inserts into channel 0 make two rows, and then the delete removes row 0, which leaves
    // one row; each of the three is its own undo step.
    f.Insert(10, 40);
    f.Insert(20, 60);
    QCOMPARE(f.undoText(), QStringLiteral("Undo Insert Item"));
    f.ClickRow(0, 0);
    f.frame->view()->DeleteItem();
    QCOMPARE(f.undoText(), QStringLiteral("Undo Delete Item"));
    QCOMPARE(f.seq().Table(0).RowCount(), 1);

    f.frame->activateWindow();
    // The key goes to the frame itself, so Ctrl+Z reaches the Edit menu's undo shortcut.
    QTest::keyClick(f.frame.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.seq().Table(0).RowCount(), 2);
    QCOMPARE(f.redoText(), QStringLiteral("Redo Delete Item"));
    QTest::keyClick(f.frame.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(f.seq().Table(0).RowCount(), 1);
    // Undo goes back to two rows, and Ctrl+Shift+Z redoes the delete; with nothing left to redo,
    // the redo action turns disabled.
    QTest::keyClick(f.frame.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(f.frame.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.seq().Table(0).RowCount(), 1);
    QVERIFY(!a.redo->isEnabled());

    // A loop field's own undo does not take Ctrl+Z: the document's does,
    // and typing "25" then leaving the field was one step.
    QLineEdit* loops = f.c().loops[1];
    loops->setFocus();
    loops->selectAll();
    QTest::keyClicks(loops, QStringLiteral("25"));
    f.c().seconds->setFocus();
    // Leaving the field commits the typed text as a single loops change.
    QCOMPARE(f.seq().LoopText(1), std::string("25"));
    loops->setFocus();
    QTest::keyClicks(loops, QStringLiteral("0"));
    QCOMPARE(f.undoText(), QStringLiteral("Undo Change Loops"));
    // The first Ctrl+Z in the field shows 25 again, without the digit just typed; the second
    // undoes the whole 25 step back to the earlier text. Both are handled by the document's undo,
    // because Delete Item is the next step left.
    QTest::keyClick(loops, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(loops->text(), QStringLiteral("25"));
    QTest::keyClick(loops, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(loops->text(), QStringLiteral("0"));
    QCOMPARE(f.seq().LoopText(1), std::string("0"));
    QCOMPARE(f.undoText(), QStringLiteral("Undo Delete Item"));

    // "Set" changes no table and makes no step.
    QTest::mouseClick(f.c().set, Qt::LeftButton);
    QCOMPARE(f.undoText(), QStringLiteral("Undo Delete Item"));
}

void DocumentWindowTest::undoPutsBackChannelRowControlsAndTotal() {
    Frame f;
    f.Insert(10, 40);   // 0.10 s
    f.Insert(30, 100);  // 0.30 s
    // Selects row 1 (0.30 s) in channel 1, so the seconds clicks change that row.
    f.ClickRow(0, 1);
    // Five clicks on the seconds up-down: one step, 5.30 s.
    for (int i = 0; i < 5; ++i) QTest::mouseClick(f.c().secondsUpDown->UpButton(), Qt::LeftButton);
    QCOMPARE(f.seq().ReadRow(0, 1).timeMs, 5300);
    // The total is the sum of channel 1's rows: 0.10 s plus 5.30 s gives 5.40 s.
    QCOMPARE(f.c().totalTime->text(), QStringLiteral("00:00:05 .400"));
    // Switches to channel 3 before inserting, so the two undos below cross channels.
    QTest::mouseClick(f.c().channel[2], Qt::LeftButton);
    f.Insert(50, 10);
    f.ClickRow(2, 0);

    f.frame->actions().undo->trigger();  // the insert into channel 3
    f.frame->actions().undo->trigger();  // the five clicks, in channel 1
    QVERIFY(f.c().channel[0]->isChecked());
    QVERIFY(f.c().lists[0]->isEnabled());
    QCOMPARE(f.c().lists[0]->ShownSelectedRow(), 1);
    QCOMPARE(f.seq().ReadRow(0, 1).timeMs, 300);
    // After the undo the rows are 0.10 s and 0.30 s again, so the total falls back to 0.40 s.
    QCOMPARE(f.c().totalTime->text(), QStringLiteral("00:00:00 .400"));
    // The controls show the row, so the next change starts from it.
    QCOMPARE(f.c().seconds->currentIndex(), 0);
    QCOMPARE(f.c().milliseconds->currentIndex(), 30);
    QCOMPARE(f.c().output->value(), 100);
    // Minus lowers the output of the shown row from 100 to 99 and keeps its 300 ms time. This
    // proves the controls were reloaded from the restored row and not left at the values of
    // channel 3's insert.
    QTest::mouseClick(f.c().minus, Qt::LeftButton);
    QCOMPARE(f.seq().ReadRow(0, 1), (RowValue{300, 99}));
    QCOMPARE(f.seq().Table(2).RowCount(), 0);
}

void DocumentWindowTest::titleNamesTheFileAndShowsTheModifiedMarker() {
    Frame f;
    QCOMPARE(f.title(), QStringLiteral("Unbenannt - Fadewise"));
    f.Insert(10, 40);
    QCOMPARE(f.title(), QStringLiteral("Unbenannt* - Fadewise"));
    QVERIFY(f.frame->isWindowModified());

    // The file dialog's answer has no extension; the title expects .seq to be added on save.
    f.prompts.AnswerFile(Path(QStringLiteral("lamp")));
    f.frame->actions().saveSequence->trigger();
    QCOMPARE(f.title(), QStringLiteral("lamp.seq - Fadewise"));
    f.Insert(20, 50);
    QCOMPARE(f.title(), QStringLiteral("lamp.seq* - Fadewise"));
    // The modified marker follows the undo position and not a change count: undoing back to the
    // saved revision clears it, and one undo further sets it again.
    f.frame->actions().undo->trigger();
    QCOMPARE(f.title(), QStringLiteral("lamp.seq - Fadewise"));  // back at the saved revision
    f.frame->actions().undo->trigger();
    QCOMPARE(f.title(), QStringLiteral("lamp.seq* - Fadewise"));
    // Redo returns to the saved revision, so the window is clean again.
    f.frame->actions().redo->trigger();
    QVERIFY(!f.frame->isWindowModified());

    // New keeps its question; after Yes the sequence is untitled again.
    f.prompts.AnswerMessage(PromptAnswer::Yes);
    f.frame->actions().newSequence->trigger();
    QCOMPARE(f.title(), QStringLiteral("Unbenannt - Fadewise"));
    QCOMPARE(f.undoText(), QStringLiteral("Undo New Sequence"));

    // Open names the file opened; after the answer No the merge is modified.
    f.prompts.AnswerFile(Path(QStringLiteral("lamp.seq")));
    f.frame->actions().openSequence->trigger();
    QCOMPARE(f.title(), QStringLiteral("lamp.seq - Fadewise"));
    QCOMPARE(f.undoText(), QStringLiteral("Undo Open Sequence"));
    // No to New's question keeps the current rows. The one row opened from lamp.seq plus the one
    // read again make two, and the result differs from the file, so it is marked modified.
    f.prompts.AnswerMessage(PromptAnswer::No);
    f.prompts.AnswerFile(Path(QStringLiteral("lamp.seq")));
    f.frame->actions().openSequence->trigger();
    QCOMPARE(f.seq().Table(0).RowCount(), 2);
    QCOMPARE(f.title(), QStringLiteral("lamp.seq* - Fadewise"));
    QVERIFY(f.prompts.unanswered.empty());
}

void DocumentWindowTest::fileDialogsStartAtTheCurrentFileAndTheLastFolder() {
    QDir(home_.path()).mkpath(QStringLiteral("shows"));
    const QString shows = Path(QStringLiteral("shows"));
    // The file holds one row for channel 1, enough for Open to load a sequence.
    WriteFile(shows + QStringLiteral("/a.seq"), "#Channel1=100;5\n");
    Frame f;
    f.prompts.AnswerFile(shows + QStringLiteral("/a.seq"));
    f.frame->actions().openSequence->trigger();
    // A nullopt answer stands for a cancelled dialog, so the save writes nothing but still records
    // where its dialog started.
    f.prompts.AnswerFile(std::nullopt);
    f.frame->actions().saveSequence->trigger();
    // Open first runs New, whose question is answered Yes. That clears the tables, and the open
    // dialog is then cancelled, so the save that follows finds nothing to save.
    f.prompts.AnswerMessage(PromptAnswer::Yes);
    f.prompts.AnswerFile(std::nullopt);
    f.frame->actions().openSequence->trigger();
    f.prompts.AnswerFile(std::nullopt);
    f.frame->actions().saveSequence->trigger();  // nothing to save: refused before the dialog
    QVERIFY(f.prompts.unanswered.empty() || f.prompts.unanswered.size() == 1);

    QStringList starts;
    // Collects the start path of each file dialog and skips the message boxes. The file dialogs
    // shown are Open, Save and Open again; the last save never reaches a dialog, which makes
    // three.
    for (const auto& call : f.prompts.calls)
        if (call.kind != ScriptedUiPrompts::Kind::Message) starts << call.file.startPath;
    QCOMPARE(starts.size(), 3);
    QCOMPARE(starts[1], QFileInfo(shows + QStringLiteral("/a.seq")).absoluteFilePath());  // Save: the current file
    QCOMPARE(starts[2], QFileInfo(shows).absoluteFilePath());                          // Open: the folder last used
}

void DocumentWindowTest::recentFilesListTheLastEightAndForgetGoneOnes() {
    // Each r<i>.seq holds one channel 1 row of i times 100 ms, so a loaded file can be recognised
    // by its time.
    for (int i = 1; i <= 9; ++i)
        WriteFile(Path(QStringLiteral("r%1.seq").arg(i)), QByteArray("#Channel1=") + QByteArray::number(i * 100) + ";5\n");
    WriteFile(Path(QStringLiteral("a&b.seq")), "#Channel2=100;5\n");
    Frame f;
    QVERIFY(!f.frame->actions().clearRecent->isEnabled());
    for (int i = 1; i <= 9; ++i) {
        // Each Open after the first finds rows and asks New's question first, so a Yes is queued
        // for every one.
        f.prompts.AnswerMessage(PromptAnswer::Yes);
        f.prompts.AnswerFile(Path(QStringLiteral("r%1.seq").arg(i)));
        f.frame->actions().openSequence->trigger();
    }
    QStringList texts;
    for (QAction* a : f.frame->recentActions()) texts << a->text();
    // Nine opens keep only the last eight, newest first, so r1.seq drops off the list; the numbers
    // 1 to 8 are the menu mnemonics.
    QCOMPARE(texts, (QStringList{"&1 r9.seq", "&2 r8.seq", "&3 r7.seq", "&4 r6.seq", "&5 r5.seq", "&6 r4.seq",
                                 "&7 r3.seq", "&8 r2.seq"}));
    // An ampersand in a file name is doubled so that the menu shows it instead of treating it as a
    // mnemonic.
    QCOMPARE(RecentFiles::MenuText(0, Path(QStringLiteral("a&b.seq"))), QStringLiteral("&1 a&&b.seq"));

    // Choosing one runs Open on it, New's question included.
    f.prompts.Clear();
    f.prompts.AnswerMessage(PromptAnswer::Yes);
    // Entry 3 is r6.seq (after r9, r8 and r7). Its one row is 600 ms, and opening it moves it to
    // the top of the list.
    f.frame->recentActions()[3]->trigger();
    QCOMPARE(f.prompts.MessageTexts(), QStringList{"A sequence is present. Do you really want delete this?"});
    QCOMPARE(f.seq().ReadRow(0, 0).timeMs, 600);
    QCOMPARE(f.frame->recentActions()[0]->text(), QStringLiteral("&1 r6.seq"));

    // A file that has gone is reported and leaves the list, nothing asked.
    QFile::remove(Path(QStringLiteral("r8.seq")));
    f.prompts.Clear();
    QAction* gone = nullptr;
    for (QAction* a : f.frame->recentActions())
        if (a->text().endsWith(QStringLiteral("r8.seq"))) gone = a;
    QVERIFY(gone);
    // The missing file produces one message naming it and no New question, and the list drops from
    // eight to seven. The loaded sequence stays r6's.
    gone->trigger();
    QCOMPARE(f.prompts.calls.size(), size_t{1});
    QVERIFY(f.prompts.calls[0].message.text.contains(QStringLiteral("r8.seq")));
    QCOMPARE(f.frame->recentActions().size(), 7);
    QCOMPARE(f.seq().ReadRow(0, 0).timeMs, 600);

    // Kept in the settings: a new window lists them too; Clear empties it.
    Frame g;
    QCOMPARE(g.frame->recentActions().size(), 7);
    g.frame->actions().clearRecent->trigger();
    QVERIFY(g.frame->recentActions().isEmpty());
    QVERIFY(RecentFiles().Paths().isEmpty());
}

void DocumentWindowTest::aDroppedSequenceFileOpensAsOpenDoes() {
    WriteFile(Path(QStringLiteral("drop.SEQ")), "#Channel4=700;70\n");
    WriteFile(Path(QStringLiteral("drop.txt")), "#Channel4=700;70\n");
    Frame f;
    // Sends a drag enter and, only when the frame accepts it, the drop. It returns whether the
    // drop was accepted, so a refused file type sends no drop at all.
    auto drop = [&](const QString& path) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = f.frame->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(f.frame.get(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(f.frame.get(), &dropped);
        return true;
    };
    // A .txt file is refused even though its content is a valid sequence, while the upper-case
    // .SEQ extension is accepted.
    QVERIFY(!drop(Path(QStringLiteral("drop.txt"))));
    f.Insert(10, 1);
    f.prompts.AnswerMessage(PromptAnswer::Yes);
    QVERIFY(drop(Path(QStringLiteral("drop.SEQ"))));
    QCOMPARE(f.prompts.MessageTexts(), QStringList{"A sequence is present. Do you really want delete this?"});
    QCOMPARE(f.seq().ReadRow(3, 0), (RowValue{700, 70}));
    // New's question was answered Yes, so the inserted row is gone and only the dropped file's row
    // remains.
    QCOMPARE(f.seq().ItemCount(), 1);
    QCOMPARE(f.title(), QStringLiteral("drop.SEQ - Fadewise"));
}

void DocumentWindowTest::recoveryFileFollowsTheModifiedState() {
    Frame f;
    const QString own = f.frame->recovery().ownPath();
    QVERIFY(!QFile::exists(own));
    f.Insert(10, 40);
    // The recovery file is written on a delay after a change, so the check polls the event loop
    // for up to 2000 ms.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(own), 2000);  // within two seconds of the change
    QFile file(own);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto record = ParseRecoveryFile(file.readAll(), nullptr);
    QVERIFY(record);
    QVERIFY(record->sequence == f.seq());
    QVERIFY(record->originalPath.isEmpty());

    // Undoing back to the clean state removes the recovery file at once, with no delay to wait
    // for.
    f.frame->actions().undo->trigger();  // back to the clean state
    QVERIFY(!QFile::exists(own));
    f.frame->actions().redo->trigger();
    // WriteRecovery writes immediately instead of waiting for the delay, so the existence check
    // needs no polling.
    f.frame->WriteRecovery();
    QVERIFY(QFile::exists(own));
    f.prompts.AnswerFile(Path(QStringLiteral("kept")));
    f.frame->actions().saveSequence->trigger();
    QVERIFY(!QFile::exists(own));

    f.Insert(20, 40);
    f.frame->WriteRecovery();
    QVERIFY(QFile::exists(own));
    // Answers the close question Yes. Closing then removes both the recovery file and any other
    // file the window kept in the recovery folder.
    f.prompts.AnswerMessage(PromptAnswer::Yes);
    f.frame->close();
    QVERIFY(!QFile::exists(own));
    QVERIFY(QDir(RecoveryFolder()).entryList(QDir::Files).isEmpty());  // its lock is gone too
}

void DocumentWindowTest::staleRecoveryIsOfferedRestoredOrDeleted() {
    QDir().mkpath(RecoveryFolder());
    RecoveryRecord r;
    r.originalPath = Path(QStringLiteral("lamp.seq"));
    r.lastChange = QDateTime(QDate(2026, 12, 15), QTime(22, 15, 30), Qt::LocalTime);
    r.activeChannel = 1;
    r.sequence.InsertRow(1, 0, 2500, 50);
    r.sequence.SetLoopText(1, "3");
    // This file stands for a sequence left behind by an earlier run; its name differs from any
    // live window's own recovery file.
    WriteFile(RecoveryFolder() + QStringLiteral("/111-0.recovery"), FormatRecoveryFile(r));

    // Another window of a running program: its file is not offered.
    Frame running;
    // The running window writes its own recovery file, yet the offers below ask only once each, so
    // that live file is never offered.
    running.Insert(10, 1);
    running.frame->WriteRecovery();

    {
        Frame no;
        no.prompts.AnswerMessage(PromptAnswer::No);
        no.frame->OfferRecovery();
        QCOMPARE(no.prompts.calls.size(), size_t{1});
        const auto& ask = no.prompts.calls[0];
        QCOMPARE(ask.message.title, QStringLiteral("Recover Sequence"));
        QCOMPARE(ask.message.buttons, PromptButtons::YesNo);
        // Yes is the default answer, so simply confirming the box restores the sequence.
        QCOMPARE(ask.defaultAnswer, std::optional<PromptAnswer>(PromptAnswer::Yes));
        QVERIFY(ask.message.text.contains(QDir::toNativeSeparators(r.originalPath)));
        QVERIFY(ask.message.text.contains(QLocale().toString(r.lastChange, QLocale::LongFormat)));
        QCOMPARE(no.seq().ItemCount(), 0);
        // Answering No deletes the stale file and leaves the new window empty.
        QVERIFY(!QFile::exists(RecoveryFolder() + QStringLiteral("/111-0.recovery")));
    }

    // The file is written again because the No answer above deleted it.
    WriteFile(RecoveryFolder() + QStringLiteral("/111-0.recovery"), FormatRecoveryFile(r));
    Frame yes;
    yes.prompts.AnswerMessage(PromptAnswer::Yes);
    yes.frame->OfferRecovery();
    QVERIFY(yes.prompts.unanswered.empty());
    QVERIFY(yes.seq() == r.sequence);
    QCOMPARE(yes.frame->document().activeChannel(), 1);
    // The title uses the recorded original file name with the modified marker, since the restored
    // sequence has not been saved.
    QCOMPARE(yes.title(), QStringLiteral("lamp.seq* - Fadewise"));
    QCOMPARE(yes.undoText(), QStringLiteral("Undo Recover Sequence"));
    QVERIFY(!QFile::exists(RecoveryFolder() + QStringLiteral("/111-0.recovery")));
    // After restoring, the window at once writes its own recovery file for the modified sequence.
    QVERIFY(QFile::exists(yes.frame->recovery().ownPath()));  // kept safe again at once

    // Untitled: named "Unbenannt" in the question and the title.
    r.originalPath.clear();
    WriteFile(RecoveryFolder() + QStringLiteral("/112-0.recovery"), FormatRecoveryFile(r));
    Frame untitled;
    untitled.prompts.AnswerMessage(PromptAnswer::Yes);
    untitled.frame->OfferRecovery();
    QVERIFY(untitled.prompts.calls[0].message.text.contains(QStringLiteral("Unbenannt")));
    QCOMPARE(untitled.title(), QStringLiteral("Unbenannt* - Fadewise"));
}

void DocumentWindowTest::unreadableRecoveryIsReportedOnceAndSetAside() {
    QDir().mkpath(RecoveryFolder());
    const QString bad = RecoveryFolder() + QStringLiteral("/113-0.recovery");
    // The record breaks off after its first fields, so it cannot be parsed.
    WriteFile(bad, "Fadewise recovery 1\npath=\nchanged=2026");
    {
        Frame f;
        f.frame->OfferRecovery();
        QCOMPARE(f.prompts.calls.size(), size_t{1});
        QCOMPARE(f.prompts.calls[0].message.title, QStringLiteral("Recover Sequence"));
        QCOMPARE(f.prompts.calls[0].message.icon, PromptIcon::Warning);
        QVERIFY(f.prompts.calls[0].message.text.contains(QStringLiteral("113-0.recovery")));
        // The unreadable file is renamed with an .unreadable suffix, not deleted, so the next
        // window no longer finds it and asks nothing.
        QVERIFY(!QFile::exists(bad));
        QVERIFY(QFile::exists(bad + QStringLiteral(".unreadable")));
    }
    Frame again;
    again.frame->OfferRecovery();
    QVERIFY(again.prompts.calls.empty());
}

void DocumentWindowTest::timesTheChipCannotHoldAreNamedBeforeExportAndConnect() {
    Frame f;
    // Seconds index 40 with milliseconds index 97 gives 40.97 s, which the warning says is stored
    // as 40.95 s.
    f.c().seconds->setCurrentIndex(40);
    f.Insert(97, 50);  // 40.97 s
    int handedOver = 0;
    // Replaces the transfer handover with a counter, so a confirmed connect opens no transfer
    // dialog and the count shows whether the image was passed on.
    f.frame->commands().SetTransferRunner([&](const TransferImage&) { ++handedOver; });

    // No to the warning stops the connect before anything is handed over; Yes lets it go ahead
    // with the stored times.
    f.prompts.AnswerMessage(PromptAnswer::No);
    f.frame->actions().connect->trigger();
    QCOMPARE(handedOver, 0);
    const auto& warning = f.prompts.calls.back().message;
    QCOMPARE(warning.title, QStringLiteral("Connect to Lanternix"));
    QCOMPARE(warning.buttons, PromptButtons::YesNo);
    QVERIFY(warning.text.contains(QStringLiteral("Channel 1, row 1: 40.97 s is stored as 40.95 s.")));
    f.prompts.AnswerMessage(PromptAnswer::Yes);
    f.frame->actions().connect->trigger();
    QCOMPARE(handedOver, 1);

    f.prompts.Clear();
    f.prompts.AnswerMessage(PromptAnswer::No);
    // Export shows the same kind of warning, and a No stops it before the file dialog, so only one
    // prompt is recorded.
    f.frame->actions().exportImage->trigger();
    QCOMPARE(f.prompts.calls.size(), size_t{1});  // stopped before the dialog
    QCOMPARE(f.prompts.calls[0].message.title, QStringLiteral("Export"));
    f.prompts.AnswerMessage(PromptAnswer::Yes);
    f.prompts.AnswerFile(Path(QStringLiteral("long")));
    f.frame->actions().exportImage->trigger();
    // The export name has no extension, and .xseq is added. Rounding applies only to the exported
    // image, while the table keeps 40970 ms.
    QVERIFY(QFile::exists(Path(QStringLiteral("long.xseq"))));
    QCOMPARE(f.seq().ReadRow(0, 0).timeMs, 40970);  // the table stays as it is
}

QTEST_MAIN(DocumentWindowTest)
#include "document_window_test.moc"
