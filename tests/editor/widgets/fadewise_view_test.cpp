// The editor form driven through its real controls.
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QStyleOptionSlider>
#include <QtTest>

#include <clocale>
#include <cstdlib>

#include "editor/widgets/form_layout.h"
#include "editor/widgets/my_edit.h"
#include "editor/widgets/up_down_control.h"
#include "tests/editor/widgets/view_test_support.h"

using namespace fadewise;
using namespace fadewise::testing;

namespace {

// Counts paint events of the form that reach the graph band.
class GraphPaintCounter : public QObject {
public:
    // The filter is installed on the form at construction. The count field is public so that a
    // test can zero it before the step it checks.
    explicit GraphPaintCounter(CFadewiseView* view) : view_(view) { view->installEventFilter(this); }
    int count = 0;

protected:
    // Only paints whose region touches GraphRect are counted. Returning false passes every event
    // on, so the form still paints normally.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_ && event->type() == QEvent::Paint &&
            static_cast<QPaintEvent*>(event)->rect().intersects(view_->GraphRect()))
            ++count;
        return false;
    }

private:
    CFadewiseView* view_;
};

// A synthesized mouse press does not raise a context menu by itself. The helper therefore sends a
// mouse-reason QContextMenuEvent, with the point's global position, between the press and the
// release.
void RightClickRow(ChannelListView* list, const QPoint& at) {
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &menuEvent);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, at);
}

// The menu opens through the event loop, hence the QTRY wait. The action is found by its object
// name and clicked at the centre of its geometry. Waiting for the menu to close ensures the action
// has run before the caller checks results.
void ChooseMenuEntry(QMenu* menu, const char* name) {
    QTRY_VERIFY(menu->isVisible());
    auto* action = menu->findChild<QAction*>(QString::fromLatin1(name));
    QVERIFY(action);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QTRY_VERIFY(!menu->isVisible());
}

// The pointer moves in three steps: 3 px, then halfway, then the target, so the list sees a path
// rather than one jump. With release set to false the button stays down, so a test can inspect the
// drag or cancel it.
void Drag(ChannelListView* list, int row, const QPoint& to, bool release = true) {
    const QPoint from = RowCenter(list, row);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(list->viewport(), from + QPoint(0, 3));
    QTest::mouseMove(list->viewport(), (from + to) / 2);
    QTest::mouseMove(list->viewport(), to);
    if (release) QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);
}

}  // namespace

class FadewiseViewTest : public QObject {
    Q_OBJECT
private slots:
    void formStartsWithItsDefaults();
    void controlsSitAtTheTemplatePlacesAndLeaveTheGraphBandFree();
    void insertRefusesAtTheLimitAcrossChannelsAndAtZeroTime();
    void firstPositionThreeTimesShowsIndexZeroThrice();
    void clickTakesTheRowIntoTheControlsAndLaterChangesRewriteIt();
    void everyKeyThatMovesTheSelectionTakesTheRowIntoTheControls();
    void outputButtonsStopAtTheEnds();
    void oneDragOrOneTypedNumberIsOneUndoStep();
    void timeListsAndUpDownsKeepTheSameIndex();
    void dragMovesARowWithinItsList();
    void dragIsCancelledByEscapeOrAReleaseOutside();
    void contextMenuDeletesOrClearsOnlyWithASelectedRow();
    void keysDeleteTheSelectedItemAndOpenTheContextMenu();
    void channelRadiosEnableOneListAndKeepSelections();
    void topRowEditsFollowTheirRules_data();
    void topRowEditsFollowTheirRules();
    void setPutsTheTopRowIntoTheControlsOnly();
    void topRowReadsItsCommaUnderADecimalCommaLocale();
    void totalTimeFollowsEveryChange();
    void graphRepaintsForRowsButNotForLoopsOrSync();
};

// The seconds list holds "00" to "40". The milliseconds list holds 100 entries in 10 ms steps up
// to "990". The up-down maxima, 40 and 99, match the last index of each list.
void FadewiseViewTest::formStartsWithItsDefaults() {
    Form f;
    const auto& c = f.c();
    QVERIFY(c.channel[0]->isChecked());
    QCOMPARE(f.view->editor().activeChannel(), 0);
    QVERIFY(c.lists[0]->isEnabled());
    for (int ch = 1; ch < 4; ++ch) QVERIFY(!c.lists[ch]->isEnabled());
    QCOMPARE(c.output->minimum(), 0);
    QCOMPARE(c.output->maximum(), 100);
    QCOMPARE(c.output->value(), 0);
    QCOMPARE(c.outputValue->text(), QStringLiteral("0"));
    QVERIFY(c.outputValue->isReadOnly());
    QCOMPARE(c.seconds->count(), 41);
    QCOMPARE(c.seconds->itemText(0), QStringLiteral("00"));
    QCOMPARE(c.seconds->itemText(40), QStringLiteral("40"));
    QCOMPARE(c.milliseconds->count(), 100);
    QCOMPARE(c.milliseconds->itemText(99), QStringLiteral("990"));
    QCOMPARE(c.seconds->currentIndex(), 0);
    QCOMPARE(c.milliseconds->currentIndex(), 0);
    QCOMPARE(c.position->currentText(), QStringLiteral("Last Position"));
    QCOMPARE(c.secondsUpDown->Maximum(), 40);
    QCOMPARE(c.millisecondsUpDown->Maximum(), 99);
    for (auto* loops : c.loops) QCOMPARE(loops->text(), QStringLiteral("0"));
    QCOMPARE(c.totalTime->text(), QStringLiteral("0"));
    QVERIFY(c.totalTime->isReadOnly());
    // The time edit uses a decimal comma and starts at 10 ms.
    QCOMPARE(c.timeEdit->text(), QStringLiteral("0,010"));
    QCOMPARE(c.timeEdit->maxLength(), 6);
    QCOMPARE(c.outputEdit->text(), QStringLiteral("0"));
    QCOMPARE(c.outputEdit->maxLength(), 3);
    QVERIFY(!f.view->editor().editingSelectedItem());
    for (const auto* list : c.lists) {
        QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Index"));
        QCOMPARE(list->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Output"));
        for (int col = 0; col < 3; ++col) QCOMPARE(list->columnWidth(col), 50);
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(list->showGrid());
    }
}

// The trailing comments give each control's template position and size. The loop at the end checks
// that no visible direct child overlaps the band from y 60 to y 305 across the full form width.
void FadewiseViewTest::controlsSitAtTheTemplatePlacesAndLeaveTheGraphBandFree() {
    Form f;
    QCOMPARE(f.view->size(), QSize(900, 652));
    const auto& c = f.c();
    QCOMPARE(c.lists[0]->geometry(), QRect(11, 408, 162, 193));       // 7, 251; 108 x 119
    QCOMPARE(c.lists[3]->geometry().topLeft(), QPoint(518, 408));     // 345, 251
    QCOMPARE(c.insert->geometry(), QRect(803, 569, 64, 23));          // 535, 350; 43 x 14
    QCOMPARE(c.channel[1]->geometry(), QRect(83, 11, 72, 17));        // 55, 7; 48 x 10
    QCOMPARE(c.loops[2]->geometry().topLeft(), QPoint(440, 609));     // 293, 375
    QCOMPARE(f.view->GraphRect(), QRect(10, 60, 860, 245));
    for (QWidget* child : f.view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible()) continue;
        QVERIFY2(!child->geometry().intersects(QRect(0, 60, 900, 245)), qPrintable(child->objectName()));
    }
}

// Both time lists start at index 0, so the first click asks for a zero time.
void FadewiseViewTest::insertRefusesAtTheLimitAcrossChannelsAndAtZeroTime() {
    Form f;
    // Zero time first: refused with its box, nothing added.
    QTest::mouseClick(f.c().insert, Qt::LeftButton);
    QCOMPARE(f.prompts.calls.size(), size_t{1});
    const MessageRequest zero = f.prompts.calls[0].message;
    QCOMPARE(zero.text, QStringLiteral("Time must be set."));
    QCOMPARE(zero.title, QStringLiteral("Error: Time"));
    QCOMPARE(zero.icon, PromptIcon::Error);
    QCOMPARE(zero.buttons, PromptButtons::Ok);
    QCOMPARE(f.view->editor().sequence().ItemCount(), 0);

    // 81 items over channels 1 to 3; channel 4 stays empty.
    ChooseEntry(f.c().milliseconds, 1);
    // The MaxItems inserts go round-robin over channels 1 to 3, clicking a radio only when its
    // channel is not already active. The count of 81 shows the limit covers all channels together.
    for (int i = 0; i < MaxItems; ++i) {
        const int ch = i % 3;
        if (!f.c().channel[ch]->isChecked()) QTest::mouseClick(f.c().channel[ch], Qt::LeftButton);
        QTest::mouseClick(f.c().insert, Qt::LeftButton);
    }
    QCOMPARE(f.view->editor().sequence().ItemCount(), 81);
    f.prompts.Clear();
    // Channel 4 is still empty but is refused anyway, because the limit is on the total. This box
    // uses the Information icon, unlike the Error icon of the zero-time box.
    QTest::mouseClick(f.c().channel[3], Qt::LeftButton);
    QTest::mouseClick(f.c().insert, Qt::LeftButton);
    QCOMPARE(f.prompts.calls.size(), size_t{1});
    const MessageRequest limit = f.prompts.calls[0].message;
    QCOMPARE(limit.text, QStringLiteral("Maximum packet count reached."));
    QCOMPARE(limit.title, QStringLiteral("Error: Max Packets"));
    QCOMPARE(limit.icon, PromptIcon::Information);
    QCOMPARE(f.view->editor().sequence().ItemCount(), 81);
    QCOMPARE(f.list(3)->model()->rowCount(), 0);

    // One deleted: inserting works again, even with the limit box just seen.
    QTest::mouseClick(f.c().channel[0], Qt::LeftButton);
    ClickRow(f.list(0), 0);
    // Deleting one row frees one slot. The insert then brings the count back to 81, and the single
    // prompt counted is the limit box, because prompts were cleared after it was shown.
    f.view->DeleteItem();
    QTest::mouseClick(f.c().insert, Qt::LeftButton);
    QCOMPARE(f.view->editor().sequence().ItemCount(), 81);
    QCOMPARE(f.prompts.calls.size(), size_t{1});
}

void FadewiseViewTest::firstPositionThreeTimesShowsIndexZeroThrice() {
    Form f;
    ChooseEntry(f.c().position, 0);
    QCOMPARE(f.c().position->currentText(), QStringLiteral("First Position"));
    // InsertVia takes the seconds index, the milliseconds index in 10 ms units, and the output.
    // Each insert lands at row 0 with Index 0, so the outputs read in reverse order.
    for (int output : {10, 20, 30}) InsertVia(f, 1, 0, output);
    QCOMPARE(Column(f.list(0), 0), (QStringList{"0", "0", "0"}));
    QCOMPARE(Column(f.list(0), 2), (QStringList{"30", "20", "10"}));
    // The controls keep their values and the new row is not selected.
    QCOMPARE(f.c().seconds->currentText(), QStringLiteral("01"));
    QCOMPARE(f.list(0)->ShownSelectedRow(), -1);
}

void FadewiseViewTest::clickTakesTheRowIntoTheControlsAndLaterChangesRewriteIt() {
    Form f;
    // Both rows are inserted with no row selected, so the controls changing for the second insert
    // leave the first row untouched.
    InsertVia(f, 2, 35, 40);  // 2.35 s, 40 %
    InsertVia(f, 1, 0, 90);
    QCOMPARE(Shown(f.list(0))[0], (QStringList{"0", "2.35", "40"}));
    // Changing the controls before any click writes nothing.
    QCOMPARE(Shown(f.list(0))[1], (QStringList{"1", "1.00", "90"}));

    // Loading the row sets 2.35 s as seconds "02", milliseconds "350" and up-down position 35.
    ClickRow(f.list(0), 0);
    QVERIFY(f.view->editor().editingSelectedItem());
    QCOMPARE(f.list(0)->ShownSelectedRow(), 0);
    QCOMPARE(f.c().seconds->currentText(), QStringLiteral("02"));
    QCOMPARE(f.c().milliseconds->currentText(), QStringLiteral("350"));
    QCOMPARE(f.c().secondsUpDown->Position(), 2);
    QCOMPARE(f.c().millisecondsUpDown->Position(), 35);
    QCOMPARE(f.c().output->value(), 40);
    QCOMPARE(f.c().outputValue->text(), QStringLiteral("40"));
    // Taking the row into the controls wrote nothing back.
    QCOMPARE(Shown(f.list(0))[0], (QStringList{"0", "2.35", "40"}));

    // The track bar moves by a page (20) to 60: Output changes, Time stays.
    f.c().output->setFocus();
    // A page step of 20 moves the output from 40 to 60. Only the Output cell of the selected row
    // is rewritten.
    QTest::keyClick(f.c().output, Qt::Key_PageUp);
    QCOMPARE(f.c().output->value(), 60);
    QCOMPARE(f.c().outputValue->text(), QStringLiteral("60"));
    QCOMPARE(Shown(f.list(0))[0], (QStringList{"0", "2.35", "60"}));

    // Seconds index 5 keeps the 350 ms, giving 5.35 s. The up-down follows to position 5, and the
    // unselected row is untouched.
    ChooseEntry(f.c().seconds, 5);
    QCOMPARE(f.c().secondsUpDown->Position(), 5);
    QCOMPARE(Shown(f.list(0))[0], (QStringList{"0", "5.35", "60"}));
    QCOMPARE(Shown(f.list(0))[1], (QStringList{"1", "1.00", "90"}));

    // A key takes the row it selects into the controls, as a click does; a
    // scroll action that leaves the track bar where it is writes that
    // row's own value back, so nothing changes.
    f.list(0)->setFocus();
    QTest::keyClick(f.list(0), Qt::Key_Down);
    QCOMPARE(f.list(0)->ShownSelectedRow(), 1);
    QCOMPARE(f.c().output->value(), 90);
    QCOMPARE(f.c().seconds->currentText(), QStringLiteral("01"));
    QCOMPARE(f.c().milliseconds->currentText(), QStringLiteral("0"));
    // SliderMove with the handle unmoved writes row 1's own 90 back, so neither row changes.
    f.c().output->triggerAction(QAbstractSlider::SliderMove);
    QCOMPARE(Shown(f.list(0))[1], (QStringList{"1", "1.00", "90"}));
    QCOMPARE(Shown(f.list(0))[0], (QStringList{"0", "5.35", "60"}));

    // A click on no row clears the selection; controls then change nothing.
    QTest::mouseClick(f.list(0)->viewport(), Qt::LeftButton, {}, QPoint(20, f.list(0)->viewport()->height() - 5));
    QCOMPARE(f.list(0)->ShownSelectedRow(), -1);
    QCOMPARE(f.c().output->value(), 0);
    QCOMPARE(f.c().seconds->currentIndex(), 0);
    QTest::mouseClick(f.c().presets[4], Qt::LeftButton);
    QCOMPARE(Column(f.list(0), 2), (QStringList{"60", "90"}));
}

void FadewiseViewTest::everyKeyThatMovesTheSelectionTakesTheRowIntoTheControls() {
    // From a 100 % row, Down to a 0 % row and "-": the row stays at 0 %,
    // it does not become 99 %.
    Form f;
    const int outputs[] = {100, 0, 40, 70, 20};
    // Row i gets 1 + i seconds, 100 × i ms and outputs[i]. For example, row 4 is 5.40 s at 20 %.
    for (int i = 0; i < 5; ++i) InsertVia(f, 1 + i, 10 * i, outputs[i]);
    ClickRow(f.list(0), 0);
    f.list(0)->setFocus();
    QTest::keyClick(f.list(0), Qt::Key_Down);
    QCOMPARE(f.c().output->value(), 0);
    // "-" works from the loaded 0 %, not from the earlier 100 %, and stops at 0, so the row is
    // unchanged.
    QTest::mouseClick(f.c().minus, Qt::LeftButton);
    QCOMPARE(Column(f.list(0), 2), (QStringList{"100", "0", "40", "70", "20"}));

    struct Case {
        Qt::Key key;
        int row;
    };
    // Each key must load its row's values: seconds index 1 + row and milliseconds up-down position
    // 10 × row. The rows are reached in the order End, Home, PageDown, PageUp, Down, Up.
    for (const Case& c : {Case{Qt::Key_End, 4}, Case{Qt::Key_Home, 0}, Case{Qt::Key_PageDown, 4},
                          Case{Qt::Key_PageUp, 0}, Case{Qt::Key_Down, 1}, Case{Qt::Key_Up, 0}}) {
        f.list(0)->setFocus();
        QTest::keyClick(f.list(0), c.key);
        QCOMPARE(f.list(0)->ShownSelectedRow(), c.row);
        QCOMPARE(f.c().output->value(), outputs[c.row]);
        QCOMPARE(f.c().outputValue->text(), QString::number(outputs[c.row]));
        QCOMPARE(f.c().seconds->currentIndex(), 1 + c.row);
        QCOMPARE(f.c().millisecondsUpDown->Position(), 10 * c.row);
    }
    // The next change acts on the row the keys chose, from its own values:
    // "+" at 100 % changes nothing, at 20 % it gives 21 %.
    QTest::mouseClick(f.c().plus, Qt::LeftButton);
    QCOMPARE(Column(f.list(0), 2), (QStringList{"100", "0", "40", "70", "20"}));
    f.list(0)->setFocus();
    QTest::keyClick(f.list(0), Qt::Key_End);
    QTest::mouseClick(f.c().plus, Qt::LeftButton);
    QCOMPARE(Column(f.list(0), 2), (QStringList{"100", "0", "40", "70", "21"}));
}

void FadewiseViewTest::oneDragOrOneTypedNumberIsOneUndoStep() {
    Form f;
    InsertVia(f, 1, 0, 10);
    ClickRow(f.list(0), 0);
    // History is counted relative to the state after the insert and the click, so only the steps
    // taken below are checked.
    const int base = f.document.history().Count();

    // A slider drag from 10 % to the far right: many positions, one step.
    QSlider* slider = f.c().output;
    // The style option mirrors the slider's state, so that subControlRect returns the handle's
    // on-screen rectangle for the press.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.minimum = 0;
    option.maximum = 100;
    option.sliderPosition = option.sliderValue = slider->value();
    const QPoint handle =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
    QTest::mousePress(slider, Qt::LeftButton, {}, handle);
    // The pointer moves in 3 px steps up to the right edge, producing many intermediate values.
    for (int x = handle.x(); x <= slider->width(); x += 3) QTest::mouseMove(slider, QPoint(x, handle.y()));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width(), handle.y()));
    QCOMPARE(f.document.sequence().ReadRow(0, 0).output, 100);
    QCOMPARE(f.document.history().Count(), base + 1);

    // "250" typed into the closed milliseconds list: 20, 250, 250; one step.
    f.c().milliseconds->setFocus();
    // Incremental search in the closed list selects "20", then "250" for "25", and keeps "250" for
    // "250". The time becomes 1 s + 250 ms = 1250, still recorded as one step.
    QTest::keyClicks(f.c().milliseconds, QStringLiteral("250"));
    QCOMPARE(f.document.sequence().ReadRow(0, 0).timeMs, 1250);
    QCOMPARE(f.document.history().Count(), base + 2);

    // Five clicks on "-": one step.
    for (int i = 0; i < 5; ++i) QTest::mouseClick(f.c().minus, Qt::LeftButton);
    QCOMPARE(f.document.history().Count(), base + 3);
    // Undo goes in reverse order: first the five clicks (95 back to 100), then the milliseconds
    // change (back to 1000 ms and index 0), then the drag (back to 10). The controls follow each
    // undo.
    f.document.Undo();
    QCOMPARE(f.document.sequence().ReadRow(0, 0).output, 100);
    QCOMPARE(f.c().output->value(), 100);
    f.document.Undo();
    QCOMPARE(f.document.sequence().ReadRow(0, 0).timeMs, 1000);
    QCOMPARE(f.c().milliseconds->currentIndex(), 0);
    f.document.Undo();
    QCOMPARE(f.document.sequence().ReadRow(0, 0).output, 10);
    QCOMPARE(f.c().output->value(), 10);
}

void FadewiseViewTest::outputButtonsStopAtTheEnds() {
    Form f;
    InsertVia(f, 1, 0, 0);
    ClickRow(f.list(0), 0);
    // "-" at 0 % stays at 0, both in the slider and in the row.
    QTest::mouseClick(f.c().minus, Qt::LeftButton);
    QCOMPARE(f.c().output->value(), 0);
    QCOMPARE(Shown(f.list(0))[0][2], QStringLiteral("0"));

    // Presets 1 to 4 give 25, 50, 75 and 100. Each also rewrites the selected row and the value
    // box.
    const QList<QPair<QPushButton*, int>> presets = {
        {f.c().presets[1], 25}, {f.c().presets[2], 50}, {f.c().presets[3], 75}, {f.c().presets[4], 100}};
    for (const auto& [button, value] : presets) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(f.c().output->value(), value);
        QCOMPARE(f.c().outputValue->text(), QString::number(value));
        QCOMPARE(Shown(f.list(0))[0][2], QString::number(value));
    }
    QTest::mouseClick(f.c().plus, Qt::LeftButton);
    QCOMPARE(f.c().output->value(), 100);
    QTest::mouseClick(f.c().minus, Qt::LeftButton);
    QCOMPARE(Shown(f.list(0))[0][2], QStringLiteral("99"));
    QTest::mouseClick(f.c().plus, Qt::LeftButton);
    QCOMPARE(Shown(f.list(0))[0][2], QStringLiteral("100"));
    // Preset 0 gives 0 %.
    QTest::mouseClick(f.c().presets[0], Qt::LeftButton);
    QCOMPARE(f.c().outputValue->text(), QStringLiteral("0"));
}

void FadewiseViewTest::timeListsAndUpDownsKeepTheSameIndex() {
    Form f;
    // Seven up-button clicks step the seconds from "00" to "07".
    for (int i = 0; i < 7; ++i) QTest::mouseClick(f.c().secondsUpDown->UpButton(), Qt::LeftButton);
    QCOMPARE(f.c().seconds->currentText(), QStringLiteral("07"));
    ChooseEntry(f.c().milliseconds, 35);
    QCOMPARE(f.c().milliseconds->currentText(), QStringLiteral("350"));
    QCOMPARE(f.c().millisecondsUpDown->Position(), 35);
    QTest::mouseClick(f.c().secondsUpDown->DownButton(), Qt::LeftButton);
    QCOMPARE(f.c().seconds->currentText(), QStringLiteral("06"));

    // The milliseconds up-down stops at its top entry, 990.
    f.c().millisecondsUpDown->setFocus();
    // Seventy steps from position 35 would reach 105. The up-down stops at 99, whose list entry is
    // "990".
    for (int i = 0; i < 70; ++i) QTest::keyClick(f.c().millisecondsUpDown, Qt::Key_Up);
    QCOMPARE(f.c().millisecondsUpDown->Position(), 99);
    QCOMPARE(f.c().milliseconds->currentText(), QStringLiteral("990"));
    // At the top, a further click must not emit positionChanged at all.
    QSignalSpy steps(f.c().millisecondsUpDown, &UpDownControl::positionChanged);
    QTest::mouseClick(f.c().millisecondsUpDown->UpButton(), Qt::LeftButton);
    QCOMPARE(steps.count(), 0);

    // With a row selected, an up-down step rewrites its time, even to zero.
    InsertVia(f, 0, 1, 50);
    ClickRow(f.list(0), 0);
    QTest::mouseClick(f.c().millisecondsUpDown->DownButton(), Qt::LeftButton);
    QCOMPARE(Shown(f.list(0))[0][1], QStringLiteral("0.00"));
}

void FadewiseViewTest::dragMovesARowWithinItsList() {
    Form f;
    for (int output : {1, 2, 3, 4}) InsertVia(f, 1, 0, output);
    ChannelListView* list = f.list(0);

    // While the button is still held, the list reports a drag and shows a frame one row high.
    Drag(list, 0, RowCenter(list, 2), false);
    QVERIFY(list->Dragging());
    QWidget* frame = list->DragFrameWidget();
    QVERIFY(frame && frame->isVisible());
    QCOMPARE(frame->height(), list->rowHeight(0));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, RowCenter(list, 2));
    QVERIFY(!list->Dragging());
    // Moving down, the dragged row lands at the drop row: 1 goes after 3.
    QCOMPARE(Column(list, 2), (QStringList{"2", "3", "1", "4"}));
    // Its Index shows its new position; the others keep theirs.
    QCOMPARE(Column(list, 0), (QStringList{"1", "2", "2", "3"}));

    // Dragging upwards puts the row above the one under the mouse.
    Drag(list, 3, RowCenter(list, 0));
    QCOMPARE(Column(list, 2), (QStringList{"4", "2", "3", "1"}));

    // Dropped below the last row: appended.
    Drag(list, 0, QPoint(20, list->viewport()->height() - 4));
    QCOMPARE(Column(list, 2), (QStringList{"2", "3", "1", "4"}));
    QCOMPARE(f.c().totalTime->text(), QStringLiteral("00:00:04 .000"));
}

void FadewiseViewTest::dragIsCancelledByEscapeOrAReleaseOutside() {
    Form f;
    for (int output : {1, 2, 3}) InsertVia(f, 1, 0, output);
    ChannelListView* list = f.list(0);
    const QStringList before = Column(list, 2);

    // Released over another list: outside this one.
    const QPoint overList2 = list->viewport()->mapFrom(f.view.get(), f.list(1)->geometry().center());
    Drag(list, 0, overList2);
    QCOMPARE(Column(list, 2), before);
    // Nothing is added to the other list either.
    QCOMPARE(Column(f.list(1), 2), QStringList{});

    Drag(list, 0, RowCenter(list, 2), false);
    // After Escape the frame goes away, which is waited for with QTRY. The later release on row 2
    // must move nothing.
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!list->Dragging());
    QTRY_VERIFY(!list->DragFrameWidget());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, RowCenter(list, 2));
    QCOMPARE(Column(list, 2), before);

    // A press and release without moving is a click, not a move.
    ClickRow(list, 1);
    QCOMPARE(Column(list, 2), before);
    QCOMPARE(list->ShownSelectedRow(), 1);

    // Released on the list's own scroll bar: outside its client area.
    for (int output : {4, 5, 6, 7, 8, 9, 10, 11, 12}) InsertVia(f, 1, 0, output);
    const QStringList full = Column(list, 2);
    QScrollBar* bar = list->verticalScrollBar();
    QTRY_VERIFY(bar->isVisible());
    // The centre of the scroll bar is mapped into viewport coordinates, so the release happens on
    // the bar.
    Drag(list, 0, list->viewport()->mapFromGlobal(bar->mapToGlobal(bar->rect().center())));
    QCOMPARE(Column(list, 2), full);
}

void FadewiseViewTest::contextMenuDeletesOrClearsOnlyWithASelectedRow() {
    Form f;
    // Three 2 s rows.
    for (int output : {1, 2, 3}) InsertVia(f, 2, 0, output);
    ChannelListView* list = f.list(0);
    QMenu* menu = f.c().contextMenu;

    // No selected row and a right click on no row: no menu.
    RightClickRow(list, QPoint(20, list->viewport()->height() - 4));
    QVERIFY(!menu->isVisible());

    // A right click on a row selects it, then the menu acts on it.
    RightClickRow(list, RowCenter(list, 1));
    QCOMPARE(list->ShownSelectedRow(), 1);
    ChooseMenuEntry(menu, "deleteItem");
    QCOMPARE(Column(list, 2), (QStringList{"1", "3"}));
    // The remaining Index cells are not renumbered: 0 and 2.
    QCOMPARE(Column(list, 0), (QStringList{"0", "2"}));
    // Two 2 s rows remain, so the total is 4 s.
    QCOMPARE(f.c().totalTime->text(), QStringLiteral("00:00:04 .000"));
    QCOMPARE(list->ShownSelectedRow(), -1);

    QTest::mouseClick(f.c().channel[1], Qt::LeftButton);
    // Channel 2 gets one 5 s row. Clearing channel 1 leaves that row in place, so the total
    // becomes 5 s.
    InsertVia(f, 5, 0, 50);
    QTest::mouseClick(f.c().channel[0], Qt::LeftButton);
    RightClickRow(list, RowCenter(list, 0));
    ChooseMenuEntry(menu, "clearTable");
    QCOMPARE(list->model()->rowCount(), 0);
    QCOMPARE(f.list(1)->model()->rowCount(), 1);
    QCOMPARE(f.c().totalTime->text(), QStringLiteral("00:00:05 .000"));
}

void FadewiseViewTest::keysDeleteTheSelectedItemAndOpenTheContextMenu() {
    Form f;
    InsertVia(f, 1, 0, 10);
    InsertVia(f, 2, 0, 20);
    ChannelListView* list = f.list(0);
    list->setFocus();
    // End selects the last row, and Delete then removes it without asking for confirmation.
    QTest::keyClick(list, Qt::Key_Delete);  // no selected row: nothing
    QCOMPARE(list->model()->rowCount(), 2);
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(Column(list, 2), QStringList{"10"});
    QVERIFY(f.prompts.calls.empty());

    // Shift+F10, and the menu key's keyboard context menu, open the menu.
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(f.c().contextMenu->isVisible());
    f.c().contextMenu->hide();
    // A keyboard-reason event at the list's origin, as the menu key sends.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), list->mapToGlobal(QPoint()));
    QApplication::sendEvent(list, &menuKey);
    QTRY_VERIFY(f.c().contextMenu->isVisible());
    f.c().contextMenu->hide();
}

void FadewiseViewTest::channelRadiosEnableOneListAndKeepSelections() {
    Form f;
    InsertVia(f, 1, 0, 10);
    InsertVia(f, 1, 0, 20);
    ClickRow(f.list(0), 1);

    // Switching channel disables list 0 but keeps its selected row.
    QTest::mouseClick(f.c().channel[2], Qt::LeftButton);
    QCOMPARE(f.view->editor().activeChannel(), 2);
    for (int ch = 0; ch < 4; ++ch) QCOMPARE(f.list(ch)->isEnabled(), ch == 2);
    QCOMPARE(f.list(0)->ShownSelectedRow(), 1);
    // The lists still take no clicks while disabled.
    ClickRow(f.list(0), 0);
    QCOMPARE(f.list(0)->ShownSelectedRow(), 1);

    InsertVia(f, 3, 0, 70);
    QCOMPARE(Shown(f.list(2)), (QList<QStringList>{{"0", "3.00", "70"}}));
    // Channel 3 has no selected row: the controls change nothing anywhere.
    QTest::mouseClick(f.c().presets[2], Qt::LeftButton);
    QCOMPARE(Column(f.list(0), 2), (QStringList{"10", "20"}));
    QCOMPARE(Column(f.list(2), 2), (QStringList{"70"}));

    // Back on channel 1 its kept selection takes the changes.
    QTest::mouseClick(f.c().channel[0], Qt::LeftButton);
    // Preset 3 (75 %) rewrites row 1 of channel 1.
    QTest::mouseClick(f.c().presets[3], Qt::LeftButton);
    QCOMPARE(Column(f.list(0), 2), (QStringList{"10", "75"}));
    // Loops and sync stay editable on every channel.
    QVERIFY(f.c().loops[3]->isEnabled());
    QVERIFY(f.c().sync[3][0]->isEnabled());
}

// Each case empties an edit, then types or pastes text into it. The output edit takes up to three
// digits and caps the value at 100. The time edit takes up to six characters with a decimal comma,
// cuts values down to 10 ms steps (12,345 becomes 12,340) and caps them at 40,950.
void FadewiseViewTest::topRowEditsFollowTheirRules_data() {
    QTest::addColumn<bool>("timeEdit");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("output above 100") << false << false << "150" << "100";
    QTest::newRow("output 100 stays") << false << false << "100" << "100";
    QTest::newRow("output: no fourth character") << false << false << "0995" << "099";
    QTest::newRow("output refuses letters and point") << false << false << "4a.2" << "42";
    QTest::newRow("output pasted above 100") << false << true << "250" << "100";
    QTest::newRow("time keeps 10 ms steps") << true << false << "12,345" << "12,340";
    QTest::newRow("time 41 s") << true << false << "41" << "40,950";
    QTest::newRow("time 40,96 on the way to 40,960") << true << false << "40,96" << "40,950";
    QTest::newRow("time 40,960 pasted") << true << true << "40,960" << "40,950";
    QTest::newRow("time 40,950 stays") << true << false << "40,950" << "40,950";
    QTest::newRow("time refuses letters and point") << true << false << "1.5x" << "15";
}

void FadewiseViewTest::topRowEditsFollowTheirRules() {
    QFETCH(bool, timeEdit);
    QFETCH(bool, paste);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    Form f;
    CMyEdit* edit = timeEdit ? f.c().timeEdit : f.c().outputEdit;
    edit->setFocus();
    // Select-all followed by Backspace empties the edit. Emptiness is checked before input, so
    // each case starts from "".
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QString());
    if (paste) {
        QApplication::clipboard()->setText(typed);
        // Ctrl+V pastes through the clipboard, so pasted text goes through the same rules as typed
        // text.
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(edit, typed);
    }
    QCOMPARE(edit->text(), expected);
}

void FadewiseViewTest::setPutsTheTopRowIntoTheControlsOnly() {
    Form f;
    InsertVia(f, 1, 0, 10);
    ClickRow(f.list(0), 0);
    // Set copies the two edits into the time lists, the up-down and the track bar only. The
    // selected row keeps 1.00 s and 10 %, and the time edit keeps its text.
    f.c().timeEdit->setText(QStringLiteral("2,35"));
    f.c().outputEdit->setText(QStringLiteral("40"));
    QTest::mouseClick(f.c().set, Qt::LeftButton);
    QCOMPARE(f.c().seconds->currentText(), QStringLiteral("02"));
    QCOMPARE(f.c().milliseconds->currentText(), QStringLiteral("350"));
    QCOMPARE(f.c().millisecondsUpDown->Position(), 35);
    QCOMPARE(f.c().output->value(), 40);
    QCOMPARE(f.c().outputValue->text(), QStringLiteral("40"));
    QCOMPARE(Shown(f.list(0)), (QList<QStringList>{{"0", "1.00", "10"}}));
    QCOMPARE(f.c().timeEdit->text(), QStringLiteral("2,35"));
}

// Qt puts the C library's numbers into the system's locale; under a German
// one, strtod stops at the point. The top row must read "2,35" as 2.35 s
// whatever the locale.
void FadewiseViewTest::topRowReadsItsCommaUnderADecimalCommaLocale() {
    // localedef builds a de_DE.UTF-8 locale inside a temporary directory. LOCPATH points the C
    // library at it, and LC_NUMERIC is switched to it. The test is skipped wherever this cannot be
    // done.
    QTemporaryDir locales;
    QVERIFY(locales.isValid());
    const QString name = QStringLiteral("de_DE.UTF-8");
    if (QProcess::execute(QStringLiteral("localedef"),
                          {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                           locales.filePath(name)}) != 0)
        QSKIP("localedef cannot build de_DE.UTF-8 here");
    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    // The guard restores the "C" numeric locale and unsets LOCPATH when the test returns,
    // including through the later QSKIP or a failed check.
    auto restore = qScopeGuard([] {
        std::setlocale(LC_NUMERIC, "C");
        qunsetenv("LOCPATH");
    });
    if (!german) QSKIP("the de_DE.UTF-8 locale cannot be used here");
    // strtod stopping at the point and giving 2.0 proves the decimal comma is in force.
    QCOMPARE(std::strtod("2.35", nullptr), 2.0);  // the locale is in force

    Form f;
    f.c().timeEdit->setText(QStringLiteral("2,35"));
    f.c().outputEdit->setText(QStringLiteral("40"));
    QTest::mouseClick(f.c().set, Qt::LeftButton);
    QCOMPARE(f.c().seconds->currentText(), QStringLiteral("02"));
    QCOMPARE(f.c().milliseconds->currentText(), QStringLiteral("350"));

    f.c().timeEdit->clear();
    f.c().timeEdit->setFocus();
    QTest::keyClicks(f.c().timeEdit, QStringLiteral("40,96"));
    // Typed input is capped at 40,950 under this locale too.
    QCOMPARE(f.c().timeEdit->text(), QStringLiteral("40,950"));
}

void FadewiseViewTest::totalTimeFollowsEveryChange() {
    Form f;
    // 700 ms plus 100 ms on channel 1 gives 800.
    InsertVia(f, 0, 70, 10);
    InsertVia(f, 0, 10, 10);
    QCOMPARE(f.c().totalTime->text(), QStringLiteral("00:00:00 .800"));
    QTest::mouseClick(f.c().channel[1], Qt::LeftButton);
    // Channel 2's 3.5 s row exceeds channel 1's 0.8 s and becomes the total.
    InsertVia(f, 3, 50, 10);
    QCOMPARE(f.c().totalTime->text(), QStringLiteral("00:00:03 .500"));
    ClickRow(f.list(1), 0);
    // The selected row is rewritten to 40.5 s, and the total follows.
    ChooseEntry(f.c().seconds, 40);
    QCOMPARE(f.c().totalTime->text(), QStringLiteral("00:00:40 .500"));
    // Deleting the only row: the largest remaining channel total.
    f.view->DeleteItem();
    QCOMPARE(f.c().totalTime->text(), QStringLiteral("00:00:00 .800"));
}

void FadewiseViewTest::graphRepaintsForRowsButNotForLoopsOrSync() {
    Form f;
    GraphPaintCounter counter(f.view.get());
    // Activating the window and waiting lets the first paints pass before the count is zeroed.
    f.view->activateWindow();
    f.c().loops[1]->setFocus();
    QTest::qWait(50);
    counter.count = 0;
    // "5" typed after the existing "0" makes the loop text "05", which is checked below.
    QTest::keyClicks(f.c().loops[1], QStringLiteral("5"));
    QTest::qWait(20);
    QCOMPARE(counter.count, 0);
    // This checks channel 1's box for channel 4; the sync word changes, but the graph must not
    // repaint.
    QTest::mouseClick(f.c().sync[0][3], Qt::LeftButton);
    QTest::qWait(20);
    QCOMPARE(counter.count, 0);
    QTest::mouseClick(f.c().presets[2], Qt::LeftButton);  // no selected item: nothing to show
    QTest::qWait(20);
    QCOMPARE(counter.count, 0);
    QCOMPARE(f.view->editor().sequence().LoopText(1), std::string("05"));
    QVERIFY(f.view->editor().sequence().SyncWith(0, 3));

    // An inserted row, and afterwards a switch of active channel, must each repaint the graph
    // band.
    InsertVia(f, 1, 0, 50);
    QTRY_VERIFY(counter.count > 0);
    counter.count = 0;
    QTest::mouseClick(f.c().channel[1], Qt::LeftButton);
    QTRY_VERIFY(counter.count > 0);
}

QTEST_MAIN(FadewiseViewTest)
#include "fadewise_view_test.moc"
