// How a channel's model tells its views of a change: one inserted row as
// an insertion at the row it went to (so a list can scroll to it), any
// other change as a reset; and it shows the rows as last reloaded.
#include <QSignalSpy>
#include <QtTest>

#include <functional>

#include "editor/sequence_editor.h"
#include "editor/widgets/channel_table_model.h"

using namespace fadewise;

// Registers the std::function type, so that QTest data columns can carry an edit as a lambda and
// QFETCH can read it back.
Q_DECLARE_METATYPE(std::function<void(SequenceEditor&)>)

namespace {
using Edit = std::function<void(SequenceEditor&)>;

// Appends one 100 ms row for each output at the last position of the editor's active channel. With
// a fresh editor, the model tests read these rows as channel 0.
void Fill(SequenceEditor& editor, std::initializer_list<int> outputs) {
    for (int output : outputs) editor.InsertItem(InsertPosition::Last, 100, output);
}
}  // namespace

class ChannelTableModelTest : public QObject {
    Q_OBJECT
private slots:
    void reloadAnnouncesOneInsertedRowAndResetsOtherwise_data();
    void reloadAnnouncesOneInsertedRowAndResetsOtherwise();
    void showsTheRowsAsLastReloaded();
};

void ChannelTableModelTest::reloadAnnouncesOneInsertedRowAndResetsOtherwise_data() {
    QTest::addColumn<bool>("startEmpty");  // else rows with the outputs 10, 20, 30
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<int>("insertedRow");  // -1: a reset
    QTest::newRow("first row of an empty table") << true << Edit([](SequenceEditor& e) { Fill(e, {5}); }) << 0;
    // With rows 10, 20 and 30 already present, the appended row lands at index 3.
    QTest::newRow("appended") << false << Edit([](SequenceEditor& e) { Fill(e, {5}); }) << 3;
    QTest::newRow("inserted first") << false << Edit([](SequenceEditor& e) { e.InsertItem(InsertPosition::First, 100, 7); })
                                    << 0;
    // A new row equal to its neighbour must still be reported as one insertion at 3, not as a
    // reset.
    QTest::newRow("appended, same values as the last row")
        << false << Edit([](SequenceEditor& e) { e.InsertItem(InsertPosition::Last, 100, 30); }) << 3;
    QTest::newRow("row rewritten") << false << Edit([](SequenceEditor& e) {
        e.SelectRow(0, 1);
        e.SetSelectedItem(0, 500, -1);
    }) << -1;
    QTest::newRow("row deleted") << false << Edit([](SequenceEditor& e) {
        e.SelectRow(0, 1);
        e.DeleteItem();
    }) << -1;
    QTest::newRow("rows moved") << false << Edit([](SequenceEditor& e) { e.MoveItem(0, 2); }) << -1;
    // Two rows added by a single sequence replacement are more than one insertion, so the model
    // must reset.
    QTest::newRow("two rows at once") << false << Edit([](SequenceEditor& e) {
        Sequence s = e.sequence();
        s.InsertRow(0, 1, 200, 1);
        s.InsertRow(0, 1, 200, 2);
        e.ReplaceSequence(std::move(s));
    }) << -1;
}

void ChannelTableModelTest::reloadAnnouncesOneInsertedRowAndResetsOtherwise() {
    QFETCH(bool, startEmpty);
    QFETCH(Edit, edit);
    QFETCH(int, insertedRow);
    SequenceEditor editor;
    if (!startEmpty) Fill(editor, {10, 20, 30});
    // The model is built after the initial fill, so its snapshot already holds those rows. The
    // spies are attached before the edit, so they record only what Reload emits.
    ChannelTableModel model(editor, 0);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    edit(editor);
    model.Reload();
    // Whatever the model announced, after Reload it must show the table's current row count.
    QCOMPARE(model.rowCount(), editor.sequence().Table(0).RowCount());
    if (insertedRow < 0) {
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(reset.count(), 1);
    } else {
        QCOMPARE(reset.count(), 0);
        QCOMPARE(inserted.count(), 1);
        // rowsInserted carries (parent, first, last). Both first and last must name the single new
        // row.
        QCOMPARE(inserted[0][1].toInt(), insertedRow);
        QCOMPARE(inserted[0][2].toInt(), insertedRow);
    }
}

void ChannelTableModelTest::showsTheRowsAsLastReloaded() {
    SequenceEditor editor;
    Fill(editor, {10});
    ChannelTableModel model(editor, 0);
    // Column 2 shows the output as text.
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("10"));
    Fill(editor, {20});
    // Until Reload the views keep what they were told.
    QCOMPARE(model.rowCount(), 1);
    // Only Reload brings in the row added after construction.
    model.Reload();
    QCOMPARE(model.rowCount(), 2);
    // Column 1 shows the time in seconds with two decimals, so 100 ms reads "0.10".
    QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("0.10"));
    QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("20"));
}

QTEST_MAIN(ChannelTableModelTest)
#include "channel_table_model_test.moc"
