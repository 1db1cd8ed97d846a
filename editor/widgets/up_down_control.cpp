/*
 * Two auto-repeating arrow buttons fill the widget, the up one over the top half and the down one
 * over the bottom. Clicks, the Up and Down keys, a focused wheel and accessibility writes all end
 * in Step, which clamps, announces the value and emits positionChanged. SetPosition only
 * announces, and SetRange announces nothing; both keep minimum_ <= position_ <= maximum_.
 */
#include "editor/widgets/up_down_control.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

#include "editor/widgets/focus_frame.h"
#include "editor/widgets/up_down_accessible.h"

namespace fadewise {
namespace {

constexpr int kWheelStep = 120;  // angle delta of one notch

}  // namespace

UpDownControl::UpDownControl(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    RegisterUpDownAccessible();
    for (auto* b : {up_, down_}) {
        b->setAutoRepeat(true);
        // The arrows never take the focus, so keys and the wheel keep reaching the control itself.
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(7, 7));
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setObjectName(QStringLiteral("up"));
    down_->setObjectName(QStringLiteral("down"));
    setFocusPolicy(Qt::TabFocus);
    // The arrows fill the whole control and would hide the style's focus mark.
    AddFocusFrame(this);
    connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void UpDownControl::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    // A reversed range collapses: SetRange(10, 5) gives 10..10.
    maximum_ = std::max(minimum, maximum);
    position_ = std::clamp(position_, minimum_, maximum_);
}

void UpDownControl::SetPosition(int position) {
    const int next = std::clamp(position, minimum_, maximum_);
    if (next == position_) return;
    position_ = next;
    AnnouncePosition();
}

bool UpDownControl::Step(int delta) {
    // At 99 of 100, Step(5) moves to 100 and returns true; a second Step(5) returns false and
    // emits nothing.
    const int next = std::clamp(position_ + delta, minimum_, maximum_);
    if (next == position_) return false;
    position_ = next;
    AnnouncePosition();
    emit positionChanged(position_);
    return true;
}

void UpDownControl::AnnouncePosition() {
    if (!QAccessible::isActive()) return;
    QAccessibleValueChangeEvent event(this, position_);
    QAccessible::updateAccessibility(&event);
}

void UpDownControl::SetAccessibleNames(const QString& base) {
    setAccessibleName(base + QStringLiteral(" up-down"));
    up_->setAccessibleName(base + QStringLiteral(" up"));
    down_->setAccessibleName(base + QStringLiteral(" down"));
}

void UpDownControl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up) {
        Step(1);
    } else if (event->key() == Qt::Key_Down) {
        Step(-1);
    } else {
        QWidget::keyPressEvent(event);
    }
}

void UpDownControl::wheelEvent(QWheelEvent* event) {
    // Only a focused control takes the wheel; an unfocused one leaves it
    // to whatever scrolls behind it.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    // Partial deltas add up: 40, 40 and 50 give no step, no step, then one step with 10 left.
    // Division truncates toward zero, so -130 gives -1 step with -10 left.
    wheelRemainder_ += event->angleDelta().y();
    const int steps = wheelRemainder_ / kWheelStep;
    wheelRemainder_ -= steps * kWheelStep;
    if (steps != 0) Step(steps);
    // Accepted even when no whole step was made, so a partial notch does not scroll a parent.
    event->accept();
}

void UpDownControl::focusOutEvent(QFocusEvent* event) {
    // Otherwise a partial notch left from the last focus would count toward the next one.
    wheelRemainder_ = 0;
    QWidget::focusOutEvent(event);
}

void UpDownControl::resizeEvent(QResizeEvent*) {
    // An odd height gives the extra pixel to the down arrow: a height of 15 splits into 7 and 8.
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}

}  // namespace fadewise
