/*
 * InstallWheelGuard makes one filter owned by root and hands it the combo boxes, sliders, spin
 * boxes and up-down controls under root. Guard lowers each one's focus policy and installs the
 * filter. For an unfocused control, the filter sends a copy of the wheel event to the nearest
 * enclosing scroll area's viewport, and the control never sees the original.
 */
#include "editor/widgets/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QSlider>
#include <QWheelEvent>

#include "editor/widgets/up_down_control.h"

namespace fadewise {
namespace {

QAbstractScrollArea* ScrollingAncestor(QWidget* widget) {
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area;
    return nullptr;
}

}  // namespace

void WheelGuard::Guard(QWidget* control) {
    // Only a policy carrying every WheelFocus bit is lowered; Tab and click focus remain, and a
    // weaker policy such as TabFocus is left alone.
    if ((control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(this);
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel) return false;
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control || control->hasFocus()) return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (QAbstractScrollArea* area = ScrollingAncestor(control)) {
        QWidget* viewport = area->viewport();
        // The original position is relative to the control, so the copy is placed in viewport
        // coordinates.
        const QPointF pos = viewport->mapFromGlobal(wheel->globalPosition());
        QWheelEvent forwarded(pos, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                              wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
        QCoreApplication::sendEvent(viewport, &forwarded);
        wheel->accept();
    } else {
        // Nothing to scroll: the control stays as it is and the parents
        // may still take the wheel.
        wheel->ignore();
    }
    return true;
}

void InstallWheelGuard(QWidget* root) {
    auto* guard = new WheelGuard(root);
    guard->setObjectName(QStringLiteral("wheelGuard"));
    // findChildren searches every level, but widgets added after this call are not guarded.
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const bool guarded = qobject_cast<QComboBox*>(w) || qobject_cast<QSlider*>(w) ||
                             qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<UpDownControl*>(w);
        if (guarded) guard->Guard(w);
    }
}

}  // namespace fadewise
