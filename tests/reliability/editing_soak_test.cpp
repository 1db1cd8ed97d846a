// A randomized editing soak: thousands of user actions in random order on the
// real editor form (insert first or last, clicks into the lists, the output
// and time controls with a selected row, drags, the context menu's delete and
// clear, channel switches, undo and redo, New, Save and Open of a temporary
// file). After every action the form must show exactly the model, the item
// count must stay within MaxItems, the total time must be the largest channel
// total, and the sequence must survive being written and read back. At the
// end, undoing every step gives back the starting sequence and redoing every
// step the final one.
//
// The seeds are fixed, so a failure replays: the message names the seed, the
// action's number and the actions before it. To replay one seed:
//   FADEWISE_SOAK_SEED=<seed> [FADEWISE_SOAK_STEPS=<n>] reliability/editing_soak_test
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <deque>
#include <optional>
#include <random>
#include <utility>

#include "editor/widgets/up_down_control.h"
#include "files/sequence_file.h"
#include "tests/editor/widgets/view_test_support.h"

using namespace fadewise;
using namespace fadewise::testing;

namespace {

// Actions run per seed when FADEWISE_SOAK_STEPS does not give a positive count.
constexpr int kDefaultSteps = 1500;
// The failure report lists at most this many of the latest actions, oldest first.
constexpr size_t kRecentShown = 25;

// Rows as (time, output) per channel: what a file keeps of the tables.
using Rows = std::array<std::vector<RowValue>, kChannelCount>;

// Reads each channel's rows with ReadRow in table order. Comparing two Rows values therefore
// compares only what a file keeps, not selections or the active channel.
Rows RowsOf(const Sequence& s) {
    Rows rows;
    for (int ch = 0; ch < kChannelCount; ++ch)
        for (int r = 0; r < s.Table(ch).RowCount(); ++r) rows[static_cast<size_t>(ch)].push_back(s.ReadRow(ch, r));
    return rows;
}

// Drives the real form with one random generator. Each action returns a line describing what it
// did and may note, through Expect, that its own outcome was wrong. Check then compares the whole
// form with the model and the file round trip. The test calls Step, then TakeFailure, then Check
// after every action.
class Soak {
public:
    // The same seed gives the same stream of picks, so a run replays as long as the form answers
    // the same way. path_ lies in the caller's temporary folder and is the only file that
    // SaveAndOpen writes.
    Soak(quint32 seed, const QString& dir) : rng_(seed), path_(dir + QStringLiteral("/soak.seq")) {}

    // One random action; returns what it did, for the failure message.
    QString Step();
    // Empty when the form, the model and the file agree.
    QString Check() const;
    // What an action found wrong with its own outcome, once.
    QString TakeFailure() { return std::exchange(failure_, {}); }

    // Public so the test can reach the document and the view for undo, redo and the peak item
    // count.
    Form f;

private:
    // A value in [0, n) taken by modulo from the generator; n must be positive. For example,
    // Pick(6) gives 0 to 5.
    int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
    const Sequence& Model() const { return f.view->editor().sequence(); }
    int Active() const { return f.view->editor().activeChannel(); }
    ChannelListView* ActiveList() const { return f.list(Active()); }

    QString Insert();
    QString ClickRowOrSpace();
    QString MoveOutput();
    QString MoveTime();
    QString DragRow();
    QString ContextMenu(const char* entry);
    QString SwitchChannel();
    QString UndoOrRedo();
    QString New();
    QString SaveAndOpen();

    bool ShowRow(ChannelListView* list, int row);
    std::optional<QPoint> EmptySpot(ChannelListView* list) const;
    // Notes the first thing an action found wrong with its own outcome.
    void Expect(bool ok, const QString& what) {
        // Keeps only the first complaint until TakeFailure clears it, so the report names the
        // earliest wrong outcome.
        if (!ok && failure_.isEmpty()) failure_ = what;
    }

    std::mt19937 rng_;
    QString path_;
    QString failure_;  // set by an action whose own outcome was wrong
    // While above zero, Step skips the roll and inserts, counting down by one each time.
    int burst_ = 0;    // inserts still to come in a row
};

// Scrolls the row into view, then reports whether its centre really lies in the viewport. A false
// result means a click there would miss the row.
bool Soak::ShowRow(ChannelListView* list, int row) {
    list->scrollTo(list->model()->index(row, 1));
    return list->viewport()->rect().contains(RowCenter(list, row));
}

// A point in the list below its last row, if the rows leave any.
std::optional<QPoint> Soak::EmptySpot(ChannelListView* list) const {
    // The spot is 20 px from the left and 4 px above the viewport's bottom. If a row covers it,
    // the list is full to the bottom and has no empty spot.
    const QPoint spot(20, list->viewport()->height() - 4);
    if (list->indexAt(spot).isValid()) return std::nullopt;
    return spot;
}

// A burst in progress takes precedence over the roll.
QString Soak::Step() {
    // Runs of inserts now and then, so the tables also fill up to the limit.
    if (burst_ > 0) {
        --burst_;
        return Insert();
    }
    // The roll is out of 1000, with weights set by the thresholds: insert 220, click 140, output
    // 110, time 130, drag 120, delete 80, clear 10, channel 135, undo or redo 20, New 10, Save and
    // Open 25. A roll under 20 also starts a burst of 5 to 39 more inserts. For example, roll 15
    // with Pick(35) = 10 gives this insert plus 15 queued ones.
    const int roll = Pick(1000);
    if (roll < 20) burst_ = 5 + Pick(35);
    if (roll < 220) return Insert();
    if (roll < 360) return ClickRowOrSpace();
    if (roll < 470) return MoveOutput();
    if (roll < 600) return MoveTime();
    if (roll < 720) return DragRow();
    if (roll < 800) return ContextMenu("deleteItem");
    if (roll < 810) return ContextMenu("clearTable");
    if (roll < 945) return SwitchChannel();
    if (roll < 965) return UndoOrRedo();
    if (roll < 975) return New();
    return SaveAndOpen();
}

// Inserts first one time in three, otherwise last. The position list holds first at index 0 and
// last at index 1, so a single Up or Down key switches it.
QString Soak::Insert() {
    const bool first = Pick(3) == 0;
    QComboBox* position = f.c().position;
    if (position->currentIndex() != (first ? 0 : 1))
        QTest::keyClick(position, first ? Qt::Key_Up : Qt::Key_Down);
    // Now and then a time straight from a drop-down list, as a mouse user
    // picks it (with no selected row this only sets the controls).
    if (Pick(10) == 0 && ActiveList()->ShownSelectedRow() < 0) ChooseEntry(f.c().seconds, Pick(41));
    // Both the count and the time are read before the click so the outcome can be judged. For
    // example, seconds index 3 and milliseconds index 10 give 3 × 1000 + 10 × 10 = 3100 ms.
    const int before = Model().ItemCount();
    const int timeMs = f.c().seconds->currentIndex() * 1000 + f.c().milliseconds->currentIndex() * 10;
    // Starts from no recorded boxes, so MessageTexts shows only what this click raised. The limit
    // is checked before the zero time, so at the limit a zero time still expects the limit box.
    f.prompts.Clear();
    QTest::mouseClick(f.c().insert, Qt::LeftButton);
    const QStringList boxes = f.prompts.MessageTexts();
    if (before >= MaxItems)
        Expect(boxes == QStringList{QStringLiteral("Maximum packet count reached.")} && Model().ItemCount() == before,
               QStringLiteral("insert at the limit was not refused with its box"));
    else if (timeMs == 0)
        Expect(boxes == QStringList{QStringLiteral("Time must be set.")} && Model().ItemCount() == before,
               QStringLiteral("insert of time 0 was not refused with its box"));
    else
        Expect(boxes.isEmpty() && Model().ItemCount() == before + 1, QStringLiteral("insert added no row"));
    f.prompts.Clear();
    return QStringLiteral("insert %1 on channel %2 (%3 ms, output %4)")
        .arg(first ? QStringLiteral("first") : QStringLiteral("last"))
        .arg(Active() + 1)
        .arg(timeMs)
        .arg(f.c().output->value());
}

// One time in eight the channel is random and may be a disabled list. Check later confirms that
// such a click changed nothing.
QString Soak::ClickRowOrSpace() {
    // Mostly the active list; sometimes a disabled one, which takes no click.
    const int ch = Pick(8) == 0 ? Pick(kChannelCount) : Active();
    ChannelListView* list = f.list(ch);
    const int rows = list->model()->rowCount();
    // With rows, five picks in six click a row and the rest click below the rows.
    if (rows > 0 && Pick(6) != 0) {
        const int row = Pick(rows);
        if (!ShowRow(list, row)) return QStringLiteral("(row %1 of channel %2 not shown)").arg(row).arg(ch + 1);
        ClickRow(list, row);
        return QStringLiteral("click row %1 of channel %2").arg(row).arg(ch + 1);
    }
    if (const auto spot = EmptySpot(list)) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, *spot);
        return QStringLiteral("click below the rows of channel %1").arg(ch + 1);
    }
    return QStringLiteral("(no empty spot in channel %1)").arg(ch + 1);
}

// Chooses one of four ways to change the output with equal chance: a slider key, a preset button,
// minus or plus.
QString Soak::MoveOutput() {
    QSlider* slider = f.c().output;
    switch (Pick(4)) {
        case 0: {
            static const Qt::Key kKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_PageDown,
                                            Qt::Key_Home, Qt::Key_End};
            const Qt::Key key = kKeys[Pick(6)];
            QTest::keyClick(slider, key);
            return QStringLiteral("slider key %1 -> %2").arg(QKeySequence(key).toString()).arg(slider->value());
        }
        case 1: {
            const int i = Pick(5);
            QTest::mouseClick(f.c().presets[static_cast<size_t>(i)], Qt::LeftButton);
            return QStringLiteral("output preset %1").arg(f.c().presets[static_cast<size_t>(i)]->text());
        }
        case 2:
            QTest::mouseClick(f.c().minus, Qt::LeftButton);
            return QStringLiteral("output - -> %1").arg(slider->value());
        default:
            QTest::mouseClick(f.c().plus, Qt::LeftButton);
            return QStringLiteral("output + -> %1").arg(slider->value());
    }
}

// Picks seconds or milliseconds, then a key, an up-down button or a direct choice from the list.
// With a selected row these change that row's time.
QString Soak::MoveTime() {
    const bool seconds = Pick(2) == 0;
    QComboBox* combo = seconds ? f.c().seconds : f.c().milliseconds;
    UpDownControl* upDown = seconds ? f.c().secondsUpDown : f.c().millisecondsUpDown;
    const char* name = seconds ? "seconds" : "milliseconds";
    switch (Pick(3)) {
        case 0: {
            static const Qt::Key kKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                                            Qt::Key_Home, Qt::Key_End};
            const Qt::Key key = kKeys[Pick(6)];
            QTest::keyClick(combo, key);
            return QStringLiteral("%1 list key %2 -> %3").arg(name, QKeySequence(key).toString(), combo->currentText());
        }
        case 1: {
            const bool up = Pick(2) == 0;
            QTest::mouseClick(up ? upDown->UpButton() : upDown->DownButton(), Qt::LeftButton);
            return QStringLiteral("%1 up-down %2 -> %3").arg(name, up ? "up" : "down", combo->currentText());
        }
        default: {
            // Assumes the combo box has entries, since Pick needs a positive count.
            const int index = Pick(combo->count());
            ChooseEntry(combo, index);
            return QStringLiteral("%1 list choose %2").arg(name, combo->itemText(index));
        }
    }
}

// Ends the drag in one of four places: below the rows, on a visible row, on another channel's
// list, or back on the first visible row followed by Escape.
QString Soak::DragRow() {
    ChannelListView* list = ActiveList();
    const int rows = list->model()->rowCount();
    if (rows == 0) return QStringLiteral("(nothing to drag)");
    const int from = Pick(rows);
    if (!ShowRow(list, from)) return QStringLiteral("(row %1 not shown)").arg(from);
    // Rows shown together with the dragged one.
    std::vector<int> shown;
    // Collected after ShowRow, so it always holds at least the dragged row itself and indexing it
    // is sound.
    for (int r = 0; r < rows; ++r)
        if (list->viewport()->rect().contains(RowCenter(list, r))) shown.push_back(r);

    QPoint to;
    QString where;
    bool escape = false;
    // Case 0 falls through to a row target when the list has no empty spot below its rows.
    switch (Pick(5)) {
        case 0:
            if (const auto spot = EmptySpot(list)) {
                to = *spot;
                where = QStringLiteral("below the last row");
                break;
            }
            [[fallthrough]];
        case 1:
        case 2: {
            const int target = shown[static_cast<size_t>(Pick(static_cast<int>(shown.size())))];
            to = RowCenter(list, target);
            where = QStringLiteral("onto row %1").arg(target);
            break;
        }
        case 3: {
            // Offsets the active channel by 1 to 3 and wraps around. For example, active channel 0
            // gives 1, 2 or 3.
            const int other = (Active() + 1 + Pick(3)) % kChannelCount;
            // The other list's centre is in view coordinates and must be mapped into this
            // viewport, because the whole drag is sent to the dragged list.
            to = list->viewport()->mapFrom(f.view.get(), f.list(other)->geometry().center());
            where = QStringLiteral("onto the list of channel %1").arg(other + 1);
            break;
        }
        default:
            to = RowCenter(list, shown.front());
            where = QStringLiteral("then Escape");
            escape = true;
            break;
    }
    const QPoint start = RowCenter(list, from);
    // The 3 px move starts the drag, and the midpoint and end moves carry it over. Escape comes
    // before the release so that the release ends an already cancelled drag.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(list->viewport(), start + QPoint(0, 3));
    QTest::mouseMove(list->viewport(), (start + to) / 2);
    QTest::mouseMove(list->viewport(), to);
    if (escape) QTest::keyClick(list, Qt::Key_Escape);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);
    // Every path, including a cancelled drag or a drop outside the list, must leave the list out
    // of drag mode.
    Expect(!list->Dragging(), QStringLiteral("the drag did not end"));
    return QStringLiteral("drag row %1 of channel %2 %3").arg(from).arg(Active() + 1).arg(where);
}

// Opens the menu on a random visible row of the active list and clicks the action whose object
// name is entry.
QString Soak::ContextMenu(const char* entry) {
    ChannelListView* list = ActiveList();
    const int rows = list->model()->rowCount();
    if (rows == 0) return QStringLiteral("(no row for the menu)");
    const int row = Pick(rows);
    if (!ShowRow(list, row)) return QStringLiteral("(row %1 not shown)").arg(row);
    const QPoint at = RowCenter(list, row);
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, at);
    // The menu event is built and sent by hand, and the right press and release surround it as a
    // user's click would.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &menuEvent);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, at);
    QMenu* menu = f.c().contextMenu;
    auto* action = menu->findChild<QAction*>(QString::fromLatin1(entry));
    if (!menu->isVisible() || !action) {
        Expect(false, QStringLiteral("the context menu did not open on a row"));
        return QStringLiteral("right click row %1").arg(row);
    }
    const int before = Model().Table(Active()).RowCount();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    Expect(!menu->isVisible(), QStringLiteral("the context menu stayed open"));
    // Delete removes the one row under the menu; clear empties the table.
    const int expected = QByteArray(entry) == "deleteItem" ? before - 1 : 0;
    Expect(Model().Table(Active()).RowCount() == expected, QStringLiteral("%1 left the wrong row count").arg(entry));
    return QStringLiteral("menu %1 on row %2 of channel %3").arg(entry).arg(row).arg(Active() + 1);
}

QString Soak::SwitchChannel() {
    const int ch = Pick(kChannelCount);
    QTest::mouseClick(f.c().channel[static_cast<size_t>(ch)], Qt::LeftButton);
    Expect(Active() == ch, QStringLiteral("the radio button did not switch the channel"));
    return QStringLiteral("channel %1").arg(ch + 1);
}

// Undoes two times in three and redoes otherwise. An empty name means there is nothing on that
// side, so no action runs.
QString Soak::UndoOrRedo() {
    SequenceDocument& d = f.document;
    const bool undo = Pick(3) != 0;
    const std::string name = undo ? d.UndoName() : d.RedoName();
    if (name.empty()) return undo ? QStringLiteral("(nothing to undo)") : QStringLiteral("(nothing to redo)");
    Expect(undo ? d.Undo() : d.Redo(), QStringLiteral("a step could not be undone or redone"));
    return QStringLiteral("%1 %2").arg(undo ? QStringLiteral("undo") : QStringLiteral("redo"), QString::fromStdString(name));
}

// New asks only when the model has items, and the answer is Yes three times in four. After No the
// rows must stay as they were; otherwise the tables must be empty.
QString Soak::New() {
    const Rows before = RowsOf(Model());
    const bool asked = Model().ItemCount() > 0;
    const bool yes = Pick(4) != 0;
    f.prompts.Clear();
    if (asked) f.prompts.AnswerMessage(yes ? PromptAnswer::Yes : PromptAnswer::No);
    f.files->NewSequence();
    Expect(f.prompts.PendingAnswers() == 0 && f.prompts.unanswered.empty(), QStringLiteral("New asked otherwise"));
    Expect(asked && !yes ? RowsOf(Model()) == before : Model().ItemCount() == 0,
           QStringLiteral("New did not do as answered"));
    f.prompts.Clear();
    return QStringLiteral("New%1").arg(asked ? (yes ? QStringLiteral(", Yes") : QStringLiteral(", No")) : QString());
}

// An empty model must refuse with its box. Otherwise the rows and bytes are taken before saving so
// the reopened file can be compared with them.
QString Soak::SaveAndOpen() {
    f.prompts.Clear();
    if (Model().ItemCount() == 0) {
        f.files->SaveSequence();
        Expect(f.prompts.MessageTexts() == QStringList{QStringLiteral("No sequence created")},
               QStringLiteral("Save of empty tables was not refused"));
        f.prompts.Clear();
        return QStringLiteral("Save refused (no items)");
    }
    const Rows rows = RowsOf(Model());
    const auto bytes = WriteSequenceFile(Model());
    f.prompts.AnswerFile(path_);
    // A Yes is queued for the overwrite question only when the file already exists from an earlier
    // save.
    if (QFile::exists(path_)) f.prompts.AnswerMessage(PromptAnswer::Yes);
    f.files->SaveSequence();
    Expect(f.prompts.PendingAnswers() == 0 && f.prompts.unanswered.empty(), QStringLiteral("Save asked otherwise"));
    f.prompts.Clear();

    // Open must make exactly two prompt calls, one message answered Yes and one file choice, and
    // consume both answers.
    f.prompts.AnswerMessage(PromptAnswer::Yes);
    f.prompts.AnswerFile(path_);
    f.files->OpenSequence();
    Expect(f.prompts.PendingAnswers() == 0 && f.prompts.unanswered.empty() && f.prompts.calls.size() == 2,
           QStringLiteral("Open asked otherwise: %1").arg(f.prompts.MessageTexts().join(QStringLiteral(" | "))));
    f.prompts.Clear();
    Expect(RowsOf(Model()) == rows, QStringLiteral("Save then Open changed the rows"));
    // Comparing the written bytes also covers what Rows leaves out, such as loop texts.
    Expect(WriteSequenceFile(Model()) == bytes, QStringLiteral("Save then Open changed the sequence"));
    return QStringLiteral("Save and Open (%1 items)").arg(Model().ItemCount());
}

// Returns the first mismatch, checked in order: item count, each channel's rows, ranges, selection
// and enabled state, then the total time, then the file round trip.
QString Soak::Check() const {
    const Sequence& s = Model();
    if (s.ItemCount() > MaxItems) return QStringLiteral("%1 items, more than %2").arg(s.ItemCount()).arg(MaxItems);

    std::int64_t largest = 0;
    for (int ch = 0; ch < kChannelCount; ++ch) {
        const ChannelTable& table = s.Table(ch);
        const QList<QStringList> shown = Shown(f.list(ch));
        // The list's shown rows must match the table row for row, with index, formatted time and
        // output.
        if (shown.size() != table.RowCount())
            return QStringLiteral("channel %1 shows %2 rows, the model has %3").arg(ch + 1).arg(shown.size()).arg(table.RowCount());
        std::int64_t total = 0;
        for (int r = 0; r < table.RowCount(); ++r) {
            const SequenceItem& item = table.At(r);
            const QStringList expected{QString::number(item.index), QString::fromStdString(FormatTimeSeconds(item.timeMs)),
                                       QString::number(item.output)};
            if (shown[r] != expected)
                return QStringLiteral("channel %1 row %2 shows %3, the model holds %4")
                    .arg(ch + 1)
                    .arg(r)
                    .arg(shown[r].join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));
            // The ranges are output 0 to 100 and time 0 to 40990 ms, matching the largest entries
            // of the time lists.
            if (item.output < 0 || item.output > 100 || item.timeMs < 0 || item.timeMs > 40990)
                return QStringLiteral("channel %1 row %2 holds %3 ms, output %4").arg(ch + 1).arg(r).arg(item.timeMs).arg(item.output);
            total += item.timeMs;
        }
        // The expected total is the largest channel sum, not the sum over channels. For example,
        // channels totalling 3100 and 500 ms expect 3100.
        largest = std::max(largest, total);
        if (f.list(ch)->ShownSelectedRow() != table.SelectedRow())
            return QStringLiteral("channel %1 shows row %2 selected, the model row %3")
                .arg(ch + 1)
                .arg(f.list(ch)->ShownSelectedRow())
                .arg(table.SelectedRow());
        // Only the active channel's list is enabled and only its radio button is checked.
        if (f.list(ch)->isEnabled() != (ch == Active()) || f.c().channel[static_cast<size_t>(ch)]->isChecked() != (ch == Active()))
            return QStringLiteral("channel %1: list or radio button does not follow the active channel").arg(ch + 1);
    }
    const QString total = f.c().totalTime->text();
    const QString expectedTotal = QString::fromStdString(FormatTotalTime(largest));
    // With no time at all, a plain "0" is accepted as well as the formatted zero.
    if (total != expectedTotal && !(largest == 0 && total == QStringLiteral("0")))
        return QStringLiteral("total time shows %1, the largest channel total is %2").arg(total, expectedTotal);

    // What Save would write reads back to the same tables.
    if (s.ItemCount() > 0) {
        // Only a non-empty model is written, since Save refuses empty tables.
        const auto bytes = WriteSequenceFile(s);
        if (!bytes) return QStringLiteral("the sequence cannot be written");
        // Reads into an empty base sequence. Reading must succeed with no warnings, give the same
        // rows, and write back to identical bytes.
        const SequenceReadResult read = ReadSequenceFile(*bytes, Sequence{});
        if (!read.ok || !read.warnings.empty() || RowsOf(read.sequence) != RowsOf(s) ||
            WriteSequenceFile(read.sequence) != bytes)
            return QStringLiteral("the written sequence does not read back the same");
    }
    // An empty string means the form, the model and the file agree.
    return {};
}

}  // namespace

// The offscreen platform says for every popup that it cannot grab the
// keyboard or raise a window; thousands of those would bury a real message.
QtMessageHandler previousHandler = nullptr;

// Drops only warnings starting with that phrase and passes every other message to the handler that
// was installed before.
void QuietPlatformHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QStringLiteral("This plugin does not support"))) return;
    previousHandler(type, context, text);
}

class EditingSoakTest : public QObject {
    Q_OBJECT
private slots:
    // Installed once for all rows of the test and restored at the end, so the forwarding target is
    // always set while the filter runs.
    void initTestCase() { previousHandler = qInstallMessageHandler(QuietPlatformHandler); }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }
    void randomActionsKeepFormModelAndFileInStep_data();
    void randomActionsKeepFormModelAndFileInStep();
};

// A positive FADEWISE_SOAK_STEPS sets the step count. FADEWISE_SOAK_SEED replaces the three fixed
// seeds with that single seed.
void EditingSoakTest::randomActionsKeepFormModelAndFileInStep_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");
    bool ok = false;
    const int steps = qEnvironmentVariableIntValue("FADEWISE_SOAK_STEPS", &ok);
    const int count = ok && steps > 0 ? steps : kDefaultSteps;
    const QByteArray chosen = qgetenv("FADEWISE_SOAK_SEED");
    if (!chosen.isEmpty()) {
        // toUInt gives 0 for text that is not a number, so such a seed runs as seed 0 under its
        // own row name.
        QTest::newRow(chosen.constData()) << chosen.toUInt() << count;
        return;
    }
    for (quint32 seed : {1u, 7u, 20261215u}) QTest::newRow(QByteArray::number(seed).constData()) << seed << count;
}

// Runs the walk, stopping at the first problem with a report that names the seed, the step and the
// recent actions, then checks a full undo and redo.
void EditingSoakTest::randomActionsKeepFormModelAndFileInStep() {
    QFETCH(quint32, seed);
    QFETCH(int, steps);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Soak soak(seed, dir.path());
    std::deque<QString> recent;
    int inserts = 0;
    int peak = 0;

    for (int step = 1; step <= steps; ++step) {
        const QString action = soak.Step();
        recent.push_back(QStringLiteral("%1: %2").arg(step).arg(action));
        if (recent.size() > kRecentShown) recent.pop_front();
        // Counts actions by the text they returned; a skipped insert cannot occur, because Insert
        // always reports "insert".
        inserts += action.startsWith(QStringLiteral("insert"));
        peak = std::max(peak, soak.f.view->editor().sequence().ItemCount());

        // The action's own complaint comes first, then the form check, then any QTest check that
        // failed inside a helper during the action.
        QString problem = soak.TakeFailure();
        if (problem.isEmpty()) problem = soak.Check();
        if (problem.isEmpty() && QTest::currentTestFailed()) problem = QStringLiteral("a control did not respond");
        if (!problem.isEmpty()) {
            QString report = QStringLiteral("seed %1, action %2: %3\nlast actions:\n").arg(seed).arg(step).arg(problem);
            for (const QString& line : recent) report += QStringLiteral("  ") + line + QLatin1Char('\n');
            // Giving the failing step as the step count makes the replay stop right at the failing
            // action.
            report += QStringLiteral("replay: FADEWISE_SOAK_SEED=%1 FADEWISE_SOAK_STEPS=%2").arg(seed).arg(step);
            QFAIL(qPrintable(report));
        }
    }
    // The whole walk undone is the empty start, and redone the end again,
    // with the form showing each.
    SequenceDocument& document = soak.f.document;
    // A copy, because undo and redo change the document's sequence in place.
    const Sequence final = document.sequence();
    int undone = 0;
    while (document.Undo()) ++undone;
    // Undo runs until it reports nothing left, so the count includes steps the walk itself had
    // already undone.
    QVERIFY2(SameContent(document.sequence(), Sequence{}), qPrintable(QStringLiteral("seed %1: undoing %2 steps did not give the start").arg(seed).arg(undone)));
    QVERIFY2(soak.Check().isEmpty(), qPrintable(soak.Check()));
    // Steps the walk itself left undone stay undone.
    for (int i = 0; i < undone; ++i) QVERIFY(document.Redo());
    // After redoing exactly as many steps as were undone, the sequence must equal the walk's final
    // state.
    QVERIFY2(SameContent(document.sequence(), final), qPrintable(QStringLiteral("seed %1: redoing every step did not give the end").arg(seed)));
    QVERIFY2(soak.Check().isEmpty(), qPrintable(soak.Check()));

    // The walk must have reached the interesting places.
    QVERIFY2(inserts > steps / 10, "too few inserts");
    // The run must have filled the tables to the item limit at least once, so that refusals at the
    // limit were exercised.
    QVERIFY2(peak == MaxItems, qPrintable(QStringLiteral("the item limit was never reached (peak %1)").arg(peak)));
}

// Creates the application the form needs and runs every slot for each data row.
QTEST_MAIN(EditingSoakTest)
#include "editing_soak_test.moc"
