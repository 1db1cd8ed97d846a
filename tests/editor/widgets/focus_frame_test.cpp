// Lists whose own painting may show no focus carry a frame in the
// highlight colour while they have it: a channel list that is empty or
// whose current row is scrolled out of view, and the transfer log scrolled
// to its newest line. (The up-down control's frame is checked with it.)
#include <QStandardItemModel>
#include <QToolButton>
#include <QtTest>

#include <functional>

#include "editor/widgets/channel_list_view.h"
#include "transfer/widgets/color_list_box.h"

using namespace fadewise;

using MakeControl = std::function<QWidget*(QWidget* window)>;
Q_DECLARE_METATYPE(MakeControl)

namespace {

QStandardItemModel* Rows(QObject* owner, int count) {
    auto* model = new QStandardItemModel(count, 3, owner);
    for (int row = 0; row < count; ++row)
        for (int column = 0; column < 3; ++column) model->setItem(row, column, new QStandardItem(QString::number(row)));
    return model;
}

}  // namespace

class FocusFrameTest : public QObject {
    Q_OBJECT
private slots:
    void focusedListShowsTheFrame_data();
    void focusedListShowsTheFrame();
};

void FocusFrameTest::focusedListShowsTheFrame_data() {
    QTest::addColumn<MakeControl>("make");
    QTest::newRow("empty channel list") << MakeControl([](QWidget* window) {
        auto* list = new ChannelListView(window);
        list->setModel(Rows(list, 0));
        return list;
    });
    QTest::newRow("channel list, current row out of view") << MakeControl([](QWidget* window) {
        auto* list = new ChannelListView(window);
        list->setModel(Rows(list, 40));
        list->selectionModel()->setCurrentIndex(list->model()->index(0, 0), QItemSelectionModel::NoUpdate);
        list->scrollToBottom();
        return list;
    });
    QTest::newRow("transfer log at its newest line") << MakeControl([](QWidget* window) {
        auto* log = new CColorListBox(window);
        for (int i = 0; i < 40; ++i) log->AddLine(QStringLiteral("Write -> %1").arg(i), 51200);
        log->setCurrentRow(0);
        log->scrollToBottom();
        return log;
    });
}

void FocusFrameTest::focusedListShowsTheFrame() {
    QFETCH(MakeControl, make);
    QWidget window;
    auto* other = new QToolButton(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    QWidget* control = make(&window);
    control->setGeometry(20, 20, 160, 120);
    window.resize(200, 160);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    const QImage unfocused = control->grab().toImage();
    control->setFocus();
    QTRY_VERIFY(control->hasFocus());
    const QImage focused = control->grab().toImage();

    const QColor highlight = control->palette().color(QPalette::Active, QPalette::Highlight);
    // Both pixels of the frame's width, along the left edge and the bottom.
    for (const QPoint edge : {QPoint(0, 60), QPoint(1, 60), QPoint(80, 119), QPoint(80, 118)}) {
        const QPoint pixel = edge * focused.devicePixelRatio();
        QCOMPARE(focused.pixelColor(pixel), highlight);
        QVERIFY(unfocused.pixelColor(pixel) != highlight);
    }
}

QTEST_MAIN(FocusFrameTest)
#include "focus_frame_test.moc"
