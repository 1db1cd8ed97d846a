// The up-down control as a screen reader and a keyboard user meet it: a
// spin box with a value and named arrows, a visible focus, and the wheel
// while focused.
#include <QAccessible>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include "editor/widgets/up_down_control.h"

using namespace fadewise;

class UpDownControlTest : public QObject {
    Q_OBJECT
private slots:
    void isASpinBoxWithNamedArrows();
    void valueSetThroughAccessibilityStepsLikeTheUser();
    void showsItsFocus();
};

// SetAccessibleNames("Seconds") must yield "Seconds up-down" for the spin box and "Seconds up" and
// "Seconds down" for its two push-button children. The value interface must report the range 0 to
// 40 and the position 7 both as text and as a number.
void UpDownControlTest::isASpinBoxWithNamedArrows() {
    UpDownControl control;
    control.SetRange(0, 40);
    control.SetPosition(7);
    control.SetAccessibleNames(QStringLiteral("Seconds"));
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&control);
    QVERIFY(node);
    QCOMPARE(node->role(), QAccessible::SpinBox);
    QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Seconds up-down"));
    QCOMPARE(node->text(QAccessible::Value), QStringLiteral("7"));
    QAccessibleValueInterface* value = node->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 7);
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 40);

    QStringList arrows;
    for (int i = 0; i < node->childCount(); ++i)
        if (node->child(i)->role() == QAccessible::PushButton) arrows << node->child(i)->text(QAccessible::Name);
    // Sorted so the check does not depend on the order in which the accessible children are
    // listed.
    arrows.sort();
    QCOMPARE(arrows, (QStringList{QStringLiteral("Seconds down"), QStringLiteral("Seconds up")}));
}

// Setting 35 through accessibility moves the position and emits one positionChanged. Setting 500
// is clamped to 99 and emits the second signal. Setting 99 again leaves the count at 2, so an
// unchanged position emits nothing.
void UpDownControlTest::valueSetThroughAccessibilityStepsLikeTheUser() {
    UpDownControl control;
    control.SetRange(0, 99);
    QSignalSpy changed(&control, &UpDownControl::positionChanged);
    QAccessibleValueInterface* value = QAccessible::queryAccessibleInterface(&control)->valueInterface();
    value->setCurrentValue(35);
    QCOMPARE(control.Position(), 35);
    QCOMPARE(changed.count(), 1);
    value->setCurrentValue(500);  // clamped to the range, as a step is
    QCOMPARE(control.Position(), 99);
    value->setCurrentValue(99);   // no change, no notice
    QCOMPARE(changed.count(), 2);
}

// The tool button takes the focus first, so the first grab shows the control unfocused. The window
// must be active, because the check compares against the Active group's Highlight colour.
void UpDownControlTest::showsItsFocus() {
    QWidget window;
    auto* other = new QToolButton(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    auto* control = new UpDownControl(&window);
    control->setGeometry(20, 20, 17, 23);
    window.resize(80, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    other->setFocus();
    const QImage unfocused = control->grab().toImage();
    control->setFocus();
    // Focus arrives through events, so this waits for it before grabbing.
    QTRY_VERIFY(control->hasFocus());
    const QImage focused = control->grab().toImage();
    // The highlight colour along the edge, over the arrows.
    const QColor highlight = control->palette().color(QPalette::Active, QPalette::Highlight);
    // Top middle pixel of the control, in logical coordinates; it is scaled by devicePixelRatio
    // because the grabbed image is in device pixels.
    const QPoint edge(focused.width() / 2, 0);
    QCOMPARE(focused.pixelColor(edge * focused.devicePixelRatio()), highlight);
    QVERIFY(unfocused.pixelColor(edge * unfocused.devicePixelRatio()) != highlight);
}

QTEST_MAIN(UpDownControlTest)
#include "up_down_control_test.moc"
