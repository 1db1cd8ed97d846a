// A channel list with more rows than it shows: its three columns fit beside
// the vertical scroll bar (no horizontal bar covers the last row), and a
// row inserted at either end is scrolled into view.
#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>

#include "tests/editor/widgets/view_test_support.h"

using namespace fadewise;
using namespace fadewise::testing;

namespace {

void Insert(Form& f, int count) {
    f.c().milliseconds->setCurrentIndex(1);
    for (int i = 0; i < count; ++i) QTest::mouseClick(f.c().insert, Qt::LeftButton);
}

bool RowInView(const ChannelListView* list, int row) {
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    return rect.isValid() && list->viewport()->rect().contains(rect);
}

int ColumnsWidth(const ChannelListView* list) {
    return list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2);
}

}  // namespace

class ChannelListFitTest : public QObject {
    Q_OBJECT
private slots:
    void columnsFitBesideTheVerticalScrollBar();
    void insertedRowIsScrolledIntoView_data();
    void insertedRowIsScrolledIntoView();
};

void ChannelListFitTest::columnsFitBesideTheVerticalScrollBar() {
    Form f;
    ChannelListView* list = f.list(0);
    QCOMPARE(list->columnWidth(0), 50);
    QCOMPARE(ColumnsWidth(list), 150);

    Insert(f, 20);
    QTRY_VERIFY(list->verticalScrollBar()->isVisible());
    QVERIFY(!list->horizontalScrollBar()->isVisible());
    QVERIFY(ColumnsWidth(list) <= list->viewport()->width());
    QVERIFY(ColumnsWidth(list) >= list->viewport()->width() - 2);
    for (int c = 0; c < 3; ++c) QVERIFY(list->columnWidth(c) >= 45);

    // Emptied again, the columns are 50 px as before.
    f.view->ClearTable();
    QTRY_VERIFY(!list->verticalScrollBar()->isVisible());
    QCOMPARE(ColumnsWidth(list), 150);
}

void ChannelListFitTest::insertedRowIsScrolledIntoView_data() {
    QTest::addColumn<int>("position");  // index in the insert position list
    QTest::addColumn<int>("selected");  // row selected before the insert, -1 none
    QTest::newRow("last, nothing selected") << 1 << -1;
    QTest::newRow("last, first row selected") << 1 << 0;
    QTest::newRow("first, last row selected") << 0 << 19;
}

void ChannelListFitTest::insertedRowIsScrolledIntoView() {
    QFETCH(int, position);
    QFETCH(int, selected);
    Form f;
    ChannelListView* list = f.list(0);
    Insert(f, 20);
    if (selected >= 0) {
        list->scrollTo(list->model()->index(selected, 0));
        ClickRow(list, selected);
    }
    // Look at the other end of the list first.
    if (position == 1)
        list->scrollToTop();
    else
        list->scrollToBottom();

    f.c().position->setCurrentIndex(position);
    Insert(f, 1);
    const int row = position == 1 ? 20 : 0;
    QVERIFY(RowInView(list, row));
    if (selected >= 0) QCOMPARE(list->ShownSelectedRow(), position == 1 ? selected : selected + 1);
}

QTEST_MAIN(ChannelListFitTest)
#include "channel_list_fit_test.moc"
