// The wheel over a drop-down list, a slider or an up-down control changes
// it only while it has the focus; otherwise the form scrolls. Checked on a
// small page of each kind of control and on the editor form itself, where a
// wheel over a time list must not rewrite the selected row.
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <QtTest>

#include "editor/widgets/up_down_control.h"
#include "editor/widgets/wheel_guard.h"
#include "tests/editor/widgets/view_test_support.h"

using namespace fadewise;
using namespace fadewise::testing;

namespace {

// One notch down over the middle of `target`, delivered to it.
void WheelDown(QWidget* target) {
    const QPointF pos = QPointF(target->rect().center());
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// A tall page in a short scroll area, with one control of each kind at
// its top.
struct Page {
    QScrollArea area;
    QWidget* page = new QWidget;
    QComboBox* combo = new QComboBox(page);
    QSlider* slider = new QSlider(Qt::Horizontal, page);
    UpDownControl* upDown = new UpDownControl(page);

    Page() {
        for (int i = 0; i < 10; ++i) combo->addItem(QString::number(i));
        slider->setRange(0, 100);
        slider->setValue(50);
        upDown->SetRange(0, 10);
        upDown->SetPosition(5);
        combo->setGeometry(10, 10, 80, 24);
        slider->setGeometry(10, 50, 120, 24);
        upDown->setGeometry(10, 90, 17, 23);
        page->setMinimumSize(300, 2000);
        area.setWidget(page);
        area.resize(320, 200);
        InstallWheelGuard(page);
        area.show();
        [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(&area);
        area.activateWindow();
        [[maybe_unused]] bool active = QTest::qWaitForWindowActive(&area);
    }
    QWidget* Control(const QString& kind) const {
        if (kind == QLatin1String("combo")) return combo;
        if (kind == QLatin1String("slider")) return slider;
        return upDown;
    }
    // The control's value, whatever its kind.
    int Value(const QString& kind) const {
        if (kind == QLatin1String("combo")) return combo->currentIndex();
        if (kind == QLatin1String("slider")) return slider->value();
        return upDown->Position();
    }
    int Scroll() const { return area.verticalScrollBar()->value(); }
};

}  // namespace

class WheelGuardTest : public QObject {
    Q_OBJECT
private slots:
    void controlTakesTheWheelOnlyWithFocus_data();
    void controlTakesTheWheelOnlyWithFocus();
    void wheelNeverGivesAGuardedControlTheFocus();
    void wheelOverAnUnfocusedTimeListScrollsTheFormNotTheRow();
};

void WheelGuardTest::controlTakesTheWheelOnlyWithFocus_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("drop-down list") << "combo";
    QTest::newRow("slider") << "slider";
    QTest::newRow("up-down control") << "upDown";
}

void WheelGuardTest::controlTakesTheWheelOnlyWithFocus() {
    QFETCH(QString, kind);
    Page page;
    QWidget* control = page.Control(kind);
    const int before = page.Value(kind);

    // Unfocused: the page scrolls, the value stays.
    page.area.setFocus();
    QVERIFY(!control->hasFocus());
    WheelDown(control);
    QCOMPARE(page.Value(kind), before);
    QVERIFY(page.Scroll() > 0);

    // Focused: the control takes the wheel and the page stays.
    page.area.verticalScrollBar()->setValue(0);
    control->setFocus();
    QTRY_VERIFY(control->hasFocus());
    WheelDown(control);
    QVERIFY(page.Value(kind) != before);
    QCOMPARE(page.Scroll(), 0);
}

void WheelGuardTest::wheelNeverGivesAGuardedControlTheFocus() {
    Page page;
    for (QWidget* control : {page.Control("combo"), page.Control("slider"), page.Control("upDown")}) {
        QVERIFY(control->focusPolicy() != Qt::NoFocus);
        QVERIFY((control->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus);
    }
}

void WheelGuardTest::wheelOverAnUnfocusedTimeListScrollsTheFormNotTheRow() {
    Form f;
    // The form in a window smaller than itself, as the main window holds it.
    QScrollArea area;
    f.view->setParent(nullptr);
    area.setWidget(f.view.release());
    area.resize(600, 300);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    auto* view = static_cast<CFadewiseView*>(area.widget());
    const CFadewiseView::Controls& c = view->controls();
    c.milliseconds->setCurrentIndex(10);
    QTest::mouseClick(c.insert, Qt::LeftButton);
    ClickRow(c.lists[0], 0);  // the row is now edited through the controls
    c.lists[0]->setFocus();

    for (QWidget* control : {static_cast<QWidget*>(c.seconds), static_cast<QWidget*>(c.milliseconds),
                             static_cast<QWidget*>(c.output), static_cast<QWidget*>(c.secondsUpDown)}) {
        area.verticalScrollBar()->setValue(0);
        WheelDown(control);
        QVERIFY2(area.verticalScrollBar()->value() > 0, qPrintable(control->objectName()));
    }
    QCOMPARE(Column(c.lists[0], 1), QStringList{QStringLiteral("0.10")});
    QCOMPARE(c.seconds->currentIndex(), 0);
    QCOMPARE(c.milliseconds->currentIndex(), 10);
    QCOMPARE(c.output->value(), 0);
}

QTEST_MAIN(WheelGuardTest)
#include "wheel_guard_test.moc"
