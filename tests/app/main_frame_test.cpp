// The main window: menu, toolbar, options, close box, about box, look.
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <QtTest>

#include "app/about_dlg.h"
#include "app/fadewise_app.h"
#include "app/main_frame.h"
#include "app/recent_files.h"
#include "app/transfer_launcher.h"
#include "editor/widgets/fadewise_view.h"
#include "editor/widgets/ui_prompts.h"
#include "tests/editor/widgets/scripted_ui_prompts.h"
#include "transfer/widgets/transfer_dlg.h"

using namespace fadewise;

namespace {

struct Frame {
    ScriptedUiPrompts prompts;
    std::unique_ptr<CMainFrame> frame;
    // The adapter names are passed on to the frame; the connect test checks that its transfer
    // launcher reports them back.
    explicit Frame(std::vector<std::string> adapters = {})
        : frame(std::make_unique<CMainFrame>(prompts, std::move(adapters))) {
        frame->show();
        [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(frame.get());
    }
    CFadewiseView* view() const { return frame->view(); }
    // Sets milliseconds index 10 and clicks Insert, adding one row to the active channel with the
    // output the control already shows.
    void InsertOne() {
        view()->controls().milliseconds->setCurrentIndex(10);
        QTest::mouseClick(view()->controls().insert, Qt::LeftButton);
    }
};

QStringList Texts(const QList<QAction*>& actions) {
    QStringList out;
    // Separators become a bar, so a menu's layout compares as one list of strings.
    for (QAction* a : actions) out << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return out;
}

// Menus are found by object name, so these tests depend on the names the frame gives them.
QMenu* MenuNamed(CMainFrame* frame, const char* name) { return frame->findChild<QMenu*>(QString::fromLatin1(name)); }

}  // namespace

class MainFrameTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startsWithTitleStyleAndRecordedLook();
    void fileMenuRunsTheSequenceCommandsAndSettingsStaysGrey();
    void toolbarHoldsTheCommandsWithTheirTips();
    void optionsTogglesShowTheirFlagsAsCheckMarks();
    void colourCommandsStoreOkAndIgnoreCancel();
    void colourDialogSharesItsCustomColoursAndHasNoPreset();
    void closeBoxAsksLikeExitWhenItemsExist();
    void aboutBoxShowsTheVersion();
    void menusCarryMnemonicsAndShortcutsForToolbarCommands();
    void connectChecksForItemsThenHandsTheImageOver();
    void smallerWindowScrollsTheFormWithItsGraph();
    void tabStopsOnlyOnControlsAndScrollsThemIntoView();

private:
    QTemporaryDir settingsDir_;
};

void MainFrameTest::initTestCase() {
    qputenv("XDG_DATA_HOME", settingsDir_.filePath(QStringLiteral("data")).toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir_.path());
    CFadewiseApp::SetSettingsNames();
}

void MainFrameTest::startsWithTitleStyleAndRecordedLook() {
    {
        // The settings object goes out of scope before the frame is built, which writes the value
        // out first.
        QSettings settings;
        settings.setValue(QStringLiteral("Workspace/ApplicationLook"), 5);
    }
    Frame f;
    QCOMPARE(f.frame->windowHandle()->title(), QStringLiteral("Unbenannt - Fadewise"));
    QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    // Starting the frame replaces the stored look value of 5 with its own, so the stored value
    // does not survive.
    QCOMPARE(QSettings().value(QStringLiteral("Workspace/ApplicationLook")).toInt(), 219);
    QVERIFY(!f.frame->windowIcon().isNull());

    // The title names the file saved, with the modified marker between.
    QTemporaryDir dir;
    f.InsertOne();
    QCOMPARE(f.frame->windowHandle()->title(), QStringLiteral("Unbenannt* - Fadewise"));
    f.prompts.AnswerFile(dir.filePath(QStringLiteral("t")));
    f.frame->actions().saveSequence->trigger();
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("t.seq"))));
    QCOMPARE(f.frame->windowHandle()->title(), QStringLiteral("t.seq - Fadewise"));
}

void MainFrameTest::fileMenuRunsTheSequenceCommandsAndSettingsStaysGrey() {
    RecentFiles().Clear();
    Frame f;
    QMenu* file = MenuNamed(f.frame.get(), "fileMenu");
    QCOMPARE(Texts(file->actions()),
             (QStringList{"New", "Save", "Open", "|", "Export", "&Connect to Lanternix...", "|", "Clear Recent Files", "|",
                          "Exit"}));
    // Nothing to clear in a fresh list; everything else can be chosen.
    for (QAction* a : file->actions()) QCOMPARE(a->isEnabled(), a != f.frame->actions().clearRecent);
    const auto& a = f.frame->actions();
    QCOMPARE(a.newSequence->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    QCOMPARE(a.openSequence->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(a.saveSequence->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));

    QMenu* settings = MenuNamed(f.frame.get(), "settingsMenu");
    QCOMPARE(Texts(settings->actions()), (QStringList{"Sync Options", "Show Items"}));
    // Every entry of the settings menu exists but is disabled.
    for (QAction* action : settings->actions()) QVERIFY(!action->isEnabled());

    // Ctrl+N reaches New, which asks before clearing.
    f.InsertOne();
    f.frame->activateWindow();
    f.prompts.AnswerMessage(PromptAnswer::Yes);
    // With one row present, Ctrl+N asks a single question, and the Yes clears the sequence.
    QTest::keyClick(f.frame.get(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(f.prompts.calls.size(), size_t{1});
    QCOMPARE(f.view()->editor().sequence().ItemCount(), 0);

    // Ctrl+O: New (nothing to ask), then the open dialog.
    f.prompts.Clear();
    // The tables are empty, so New inside Open asks nothing and the only prompt is the open
    // dialog.
    QTest::keyClick(f.frame.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(f.prompts.calls.size(), size_t{1});
    QCOMPARE(f.prompts.calls[0].kind, ScriptedUiPrompts::Kind::OpenFile);

    // Ctrl+S with empty tables: "No sequence created".
    f.prompts.Clear();
    QTest::keyClick(f.frame.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(f.prompts.MessageTexts(), QStringList{QStringLiteral("No sequence created")});

    // Export with empty tables: the same answer.
    f.prompts.Clear();
    a.exportImage->trigger();
    QCOMPARE(f.prompts.MessageTexts(), QStringList{QStringLiteral("No sequence created")});
}

void MainFrameTest::toolbarHoldsTheCommandsWithTheirTips() {
    Frame f;
    QToolBar* bar = f.frame->toolBar();
    QCOMPARE(bar->iconSize(), QSize(24, 24));
    QStringList tips;
    for (QAction* a : bar->actions()) {
        tips << (a->isSeparator() ? QStringLiteral("|") : a->toolTip());
        if (!a->isSeparator()) QVERIFY2(!a->icon().pixmap(24, 24).isNull(), qPrintable(a->text()));
    }
    QCOMPARE(tips, (QStringList{"New sequence", "Open sequence", "Save sequence", "|", "Connect to Lanternix", "About",
                                "Exit"}));
    // Exit from the toolbar with empty tables closes at once.
    QTest::mouseClick(bar->widgetForAction(f.frame->actions().exit), Qt::LeftButton);
    QTRY_VERIFY(!f.frame->isVisible());
    QVERIFY(f.prompts.calls.empty());
}

void MainFrameTest::optionsTogglesShowTheirFlagsAsCheckMarks() {
    Frame f;
    const auto& a = f.frame->actions();
    QMenu* options = MenuNamed(f.frame.get(), "optionsMenu");
    QCOMPARE(Texts(options->actions()), (QStringList{"Markpoints", "Marker", "Color"}));
    QCOMPARE(Texts(MenuNamed(f.frame.get(), "markerMenu")->actions()),
             (QStringList{"Channel 1", "Channel 2", "Channel 3", "Channel 4"}));
    QCOMPARE(Texts(MenuNamed(f.frame.get(), "colorMenu")->actions()),
             (QStringList{"Background", "Channel 1", "Channel 2", "Channel 3", "Channel 4"}));
    // Lists the check marks as markpoints first and then the four channel markers, so marker[2] is
    // index 3 in the lists below.
    auto checks = [&] {
        QList<bool> out{a.markpoints->isChecked()};
        for (QAction* m : a.marker) out << m->isChecked();
        return out;
    };
    QCOMPARE(checks(), (QList<bool>{false, false, false, false, false}));

    a.markpoints->trigger();
    QVERIFY(f.view()->displaySettings().showMarkpoints);
    a.marker[2]->trigger();
    QCOMPARE(f.view()->displaySettings().markerLines, (std::array<bool, 4>{false, false, true, false}));
    // Each toggle changes both the check mark and the view's display flag.
    QCOMPARE(checks(), (QList<bool>{true, false, false, true, false}));

    a.markpoints->trigger();
    a.marker[2]->trigger();
    QCOMPARE(checks(), (QList<bool>{false, false, false, false, false}));
    QVERIFY(!f.view()->displaySettings().showMarkpoints);
    QCOMPARE(f.view()->displaySettings().markerLines, (std::array<bool, 4>{false, false, false, false}));

    // A new sequence keeps the display settings.
    a.marker[0]->trigger();
    // The tables are empty, so New asks nothing, and the marker flag set before it survives.
    a.newSequence->trigger();
    QVERIFY(f.view()->displaySettings().markerLines[0]);
    QVERIFY(a.marker[0]->isChecked());
}

void MainFrameTest::colourCommandsStoreOkAndIgnoreCancel() {
    Frame f;
    const auto& a = f.frame->actions();
    f.prompts.AnswerColor(QColor(0, 255, 0));
    a.channelColor[0]->trigger();
    QCOMPARE(f.view()->displaySettings().channelColor[0], MakeRgb(0, 255, 0));

    const DisplaySettings before = f.view()->displaySettings();
    // A nullopt colour stands for a cancelled dialog; the whole display settings are compared to
    // show that neither cancel changed anything.
    f.prompts.AnswerColor(std::nullopt);
    a.backgroundColor->trigger();
    f.prompts.AnswerColor(std::nullopt);
    a.channelColor[3]->trigger();
    QCOMPARE(f.view()->displaySettings(), before);

    f.prompts.AnswerColor(QColor(10, 20, 30));
    a.backgroundColor->trigger();
    QCOMPARE(f.view()->displaySettings().backgroundColor, MakeRgb(10, 20, 30));
    QVERIFY(f.prompts.unanswered.empty());
    // The graph shows it: a pixel of the graph band is the new background.
    f.view()->repaint();
    // The grab captures only the graph rectangle, so the pixel near its top right corner is
    // background and not a channel line.
    const QImage shown = f.view()->grab(f.view()->GraphRect()).toImage();
    QCOMPARE(shown.pixelColor(shown.width() - 3, 3), QColor(10, 20, 30));
}

void MainFrameTest::colourDialogSharesItsCustomColoursAndHasNoPreset() {
    // Uses the real prompts with a real colour dialog. The dialog runs its own event loop, so the
    // answer is queued with a zero timer that runs inside that loop.
    QtUiPrompts prompts;
    QWidget owner;
    QColor seenCustom;
    QColor seenCurrent;
    auto answer = [&](bool accept) {
        QTimer::singleShot(0, [&, accept] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            seenCustom = QColorDialog::customColor(0);
            seenCurrent = dialog->currentColor();
            QColorDialog::setCustomColor(0, QColor(Qt::red));
            dialog->setCurrentColor(QColor(Qt::blue));
            accept ? dialog->accept() : dialog->reject();
        });
    };
    answer(true);
    QCOMPARE(prompts.ChooseColor(&owner), std::optional<QColor>(QColor(Qt::blue)));
    // The first custom colour starts out white.
    QCOMPARE(seenCustom, QColor(Qt::white));
    const QColor firstCurrent = seenCurrent;

    answer(false);
    QCOMPARE(prompts.ChooseColor(&owner), std::nullopt);
    // Custom colours are shared by every colour dialog, so the red set in the first one is still
    // there in the second.
    QCOMPARE(seenCustom, QColor(Qt::red));     // kept from the first dialog
    QCOMPARE(seenCurrent, firstCurrent);       // not the colour chosen before
}

void MainFrameTest::closeBoxAsksLikeExitWhenItemsExist() {
    Frame f;
    f.InsertOne();
    f.prompts.AnswerMessage(PromptAnswer::No);
    // The No answer cancels the close, so the window stays open after one question.
    f.frame->close();
    QVERIFY(f.frame->isVisible());
    QCOMPARE(f.prompts.calls.size(), size_t{1});
    QCOMPARE(f.prompts.calls[0].message.text, QStringLiteral("A sequence is present. Do you really want delete this?"));

    // Exit asks once; the close it sends does not ask again.
    f.prompts.AnswerMessage(PromptAnswer::Yes);
    // Exit asks once; the close it then sends does not ask again, so the total is two questions.
    QTest::mouseClick(f.frame->toolBar()->widgetForAction(f.frame->actions().exit), Qt::LeftButton);
    QTRY_VERIFY(!f.frame->isVisible());
    QCOMPARE(f.prompts.calls.size(), size_t{2});

    Frame g;
    g.InsertOne();
    g.prompts.AnswerMessage(PromptAnswer::Yes);
    g.frame->close();
    QVERIFY(!g.frame->isVisible());
}

void MainFrameTest::aboutBoxShowsTheVersion() {
    Frame f;
    QStringList texts;
    QString title;
    // The about box is modal, so a zero timer reads its title and labels once it runs and clicks
    // the button named ok to end it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        title = dialog->windowTitle();
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (!label->text().isEmpty()) texts << label->text();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    });
    QTest::mouseClick(f.frame->toolBar()->widgetForAction(f.frame->actions().about), Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("Info über Fadewise"));
    QVERIFY(texts.contains(QStringLiteral("Fadewise, Version 1.0.1.0")));
    // Only two labels carry text, and one of them is the version line.
    QCOMPARE(texts.size(), 2);
}

void MainFrameTest::menusCarryMnemonicsAndShortcutsForToolbarCommands() {
    Frame f;
    QStringList titles;
    for (QAction* a : f.frame->menuBar()->actions()) titles << a->text();
    QCOMPARE(titles, (QStringList{"&File", "&Edit", "&Settings", "&Options", "&Help"}));
    QCOMPARE(Texts(MenuNamed(f.frame.get(), "helpMenu")->actions()), QStringList{"&About Fadewise..."});
    const auto& a = f.frame->actions();
    QCOMPARE(a.connect->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    QCOMPARE(a.exit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));

    // Ctrl+T reaches Connect (nothing to connect yet), Ctrl+Q closes.
    f.frame->activateWindow();
    QTest::keyClick(f.frame.get(), Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(f.prompts.MessageTexts(), QStringList{QStringLiteral("No sequence created")});
    QTest::keyClick(f.frame.get(), Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!f.frame->isVisible());
}

void MainFrameTest::connectChecksForItemsThenHandsTheImageOver() {
    Frame f({"C:50"});
    QCOMPARE(f.frame->transferLauncher().simulatedAdapters(), std::vector<std::string>{"C:50"});
    f.frame->actions().connect->trigger();
    // Connect on empty tables only reports that no sequence exists, so no image is handed over and
    // the recorded length stays 0.
    QCOMPARE(f.prompts.MessageTexts(), QStringList{QStringLiteral("No sequence created")});
    QCOMPARE(f.frame->transferLauncher().lastImage().imageLength, 0);

    f.InsertOne();
    f.InsertOne();
    // The transfer dialog opens modally; close it once it runs.
    CTransferDlg& dialog = f.frame->transferLauncher().dialog();
    // The timer belongs to the dialog and rejects it once the dialog's modal loop runs, so the
    // trigger below returns.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
    f.frame->actions().connect->trigger();
    QVERIFY(!dialog.isVisible());
    // Two one-row inserts give an image length of 16, both in the launcher's record and in the
    // dialog.
    QCOMPARE(f.frame->transferLauncher().lastImage().imageLength, 16);
    QCOMPARE(dialog.imageLength, 16);
}

void MainFrameTest::smallerWindowScrollsTheFormWithItsGraph() {
    Frame f;
    QScrollArea* scroll = f.frame->scrollArea();
    QVERIFY(f.frame->width() <= 900 + 50);
    // A window smaller than the form gives the scroll area both scroll bars.
    f.frame->resize(500, 400);
    QTRY_VERIFY(scroll->horizontalScrollBar()->maximum() > 0);
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    scroll->horizontalScrollBar()->setValue(100);
    scroll->verticalScrollBar()->setValue(80);
    // The graph is painted by the form, so it moves with the controls.
    QCOMPARE(f.view()->pos(), QPoint(-100, -80));
    QCOMPARE(f.view()->size(), QSize(900, 652));

    // A window wider than the form widens the view, and the graph with it.
    f.frame->resize(1300, 900);
    // A wider window stretches the view to the viewport width, so there is nothing left to scroll
    // sideways, and the graph stays 40 pixels narrower than the view.
    QTRY_COMPARE(f.view()->width(), scroll->viewport()->width());
    QVERIFY(f.view()->width() > 900);
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(f.view()->GraphRect().width(), f.view()->width() - 40);
}

void MainFrameTest::tabStopsOnlyOnControlsAndScrollsThemIntoView() {
    Frame f;
    f.frame->resize(500, 400);
    f.frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.frame.get()));
    QScrollArea* scroll = f.frame->scrollArea();
    QWidget* first = f.view()->controls().channel[0];
    first->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), first);

    // Once round the form: every stop is a control of the form, shown in
    // the window; the scroll area, which draws no focus, is never one.
    QWidgetList stops;
    // At most 80 tabs, so that focus which never comes back to the first control ends the loop
    // instead of hanging the test.
    for (int i = 0; i < 80; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (focus == first) break;
        QVERIFY2(focus != scroll, qPrintable(QString::number(stops.size())));
        QVERIFY(f.view()->isAncestorOf(focus));
        // Maps the focused control's corner into viewport coordinates; an overlap with the
        // viewport shows that the tab scrolled it into view.
        const QRect shown(focus->mapTo(scroll->viewport(), QPoint(0, 0)), focus->size());
        QVERIFY2(scroll->viewport()->rect().intersects(shown), qPrintable(focus->accessibleName()));
        stops << focus;
    }
    QCOMPARE(QApplication::focusWidget(), first);
    // A full round must pass at least 30 controls.
    QVERIFY2(stops.size() >= 30, qPrintable(QString::number(stops.size())));
}

QTEST_MAIN(MainFrameTest)
#include "main_frame_test.moc"
