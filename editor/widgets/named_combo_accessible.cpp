/*
 * Makes named drop-down lists speak their name. SetComboAccessibleName registers NamedComboFactory
 * once, sets the name, and drops any interface the toolkit made earlier. The next lookup then
 * builds a NamedComboAccessible, which reports the accessible name as Name, the entry as Value and
 * the popup's visibility as its state, and has one child, the popup list.
 */
#include "editor/widgets/named_combo_accessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace fadewise {
namespace {

class NamedComboAccessible final : public QAccessibleWidget {
public:
    explicit NamedComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return combo()->accessibleName();
        case QAccessible::Value:
            // An editable list reports what is typed in its edit, which need not match any entry.
            return combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }

    // The drop-down's list of entries is the one child, as the toolkit has it.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == combo()->view() ? 0 : -1;
    }

    // Both actions are listed ahead of the inherited ones, and in doAction both toggle the popup:
    // it opens when hidden and closes when shown.
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (combo()->view()->isVisible())
                combo()->hidePopup();
            else
                combo()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* NamedComboFactory(const QString& className, QObject* object) {
    // Returning nullptr leaves the object to the toolkit's interfaces, so other classes and combos
    // without a name keep their usual behaviour.
    if (className != QLatin1String("QComboBox")) return nullptr;
    auto* combo = qobject_cast<QComboBox*>(object);
    if (!combo || combo->accessibleName().isEmpty()) return nullptr;
    return new NamedComboAccessible(combo);
}

}  // namespace

void SetComboAccessibleName(QComboBox* combo, const QString& name) {
    // The static's initializer runs once, on the first call, so the factory is installed a single
    // time however many lists are named.
    static const bool installed = [] {
        QAccessible::installFactory(NamedComboFactory);
        return true;
    }();
    (void)installed;
    combo->setAccessibleName(name);
    // An interface made before the name (the toolkit's, which announces the
    // entry instead) is dropped; the next one comes from the factory above.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(combo);
        made && !dynamic_cast<NamedComboAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace fadewise
