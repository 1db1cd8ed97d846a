/*
 * Qt's accessibility framework gets one factory, installed once, that wraps each UpDownControl in
 * an interface with the spin-box role that also answers as a value interface. Reads go straight to
 * the control's Position, Minimum and Maximum. A value written by a tool goes through Step, so it
 * is clamped like a user's step.
 */
#include "editor/widgets/up_down_accessible.h"

#include <QAccessibleWidget>

#include "editor/widgets/up_down_control.h"

namespace fadewise {
namespace {

class UpDownAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit UpDownAccessible(UpDownControl* control) : QAccessibleWidget(control, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The base class cannot know about the mixed-in value interface, so without this branch a
        // tool asking for it would get nothing.
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return QString::number(control()->Position());
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return control()->Position(); }
    // An absolute value becomes a delta: at position 3, a value of 7 calls Step(4), and 200 with a
    // maximum of 100 lands on 100.
    void setCurrentValue(const QVariant& value) override { control()->Step(value.toInt() - control()->Position()); }
    QVariant maximumValue() const override { return control()->Maximum(); }
    QVariant minimumValue() const override { return control()->Minimum(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    UpDownControl* control() const { return static_cast<UpDownControl*>(widget()); }
};

QAccessibleInterface* UpDownFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(UpDownControl::staticMetaObject.className())) return nullptr;
    auto* control = qobject_cast<UpDownControl*>(object);
    return control ? new UpDownAccessible(control) : nullptr;
}

}  // namespace

void RegisterUpDownAccessible() {
    // A function-local static runs its initializer once, so every control's constructor may call
    // this.
    static const bool installed = [] {
        QAccessible::installFactory(UpDownFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace fadewise
