// Keeps the mouse wheel from editing a value by accident: over a drop-down
// list, a slider or an up-down control that does not have the focus, the
// wheel scrolls the nearest scroll area around it (the form) instead of
// changing the control. A focused control takes the wheel as usual.
//
// The guarded controls also stop taking the focus from the wheel, or the
// first notch would focus the control and the next ones would change it.
#pragma once

#include <QObject>

class QWidget;

namespace fadewise {

class WheelGuard : public QObject {
    Q_OBJECT
public:
    explicit WheelGuard(QObject* parent = nullptr) : QObject(parent) {}

    // Guards one control.
    void Guard(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Guards every drop-down list, slider, spin box and up-down control below
// `root` (scroll bars excluded) with one WheelGuard owned by `root`.
void InstallWheelGuard(QWidget* root);

}  // namespace fadewise
