// What a screen reader finds in the two windows a user works in: the main
// window with the editor form, and the transfer dialog. Every visible
// control that takes the focus, and every button, must have a name, and no
// two may share one within their window.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "app/fadewise_app.h"
#include "app/main_frame.h"
#include "app/transfer_launcher.h"
#include "editor/widgets/fadewise_view.h"
#include "tests/editor/widgets/scripted_ui_prompts.h"
#include "tests/editor/widgets/view_test_support.h"
#include "transfer/widgets/transfer_dlg.h"

using namespace fadewise;

namespace {

struct Found {
    QString name;
    QString control;  // object name and class, for the failure message
    QAccessible::Role role;
};

bool IsButton(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonMenu:
        return true;
    default:
        return false;
    }
}

// Walks the accessible tree as an assistive tool sees it; table cells and
// menu entries have no widget of their own and are left out.
void Walk(QAccessibleInterface* node, QList<Found>& out, int depth = 0) {
    if (!node || depth > 40) return;
    auto* widget = qobject_cast<QWidget*>(node->object());
    if (!widget) return;
    const QAccessible::State state = node->state();
    if (state.invisible) return;
    if (depth > 0 && (state.focusable || IsButton(node->role())))
        out << Found{node->text(QAccessible::Name),
                     widget->objectName() + QLatin1Char(' ') + QLatin1String(widget->metaObject()->className()),
                     node->role()};
    for (int i = 0; i < node->childCount(); ++i) Walk(node->child(i), out, depth + 1);
}

QList<Found> Controls(QWidget* window) {
    QList<Found> found;
    Walk(QAccessible::queryAccessibleInterface(window), found);
    return found;
}

// Names every control lacking one or sharing one; empty when all is well.
QStringList Faults(const QList<Found>& found) {
    QStringList faults;
    QHash<QString, QString> seen;
    for (const Found& f : found) {
        if (f.name.trimmed().isEmpty())
            faults << QStringLiteral("no name: %1").arg(f.control);
        else if (seen.contains(f.name))
            faults << QStringLiteral("\"%1\" twice: %2 and %3").arg(f.name, seen[f.name], f.control);
        else
            seen.insert(f.name, f.control);
    }
    return faults;
}

QHash<QString, QAccessible::Role> Roles(const QList<Found>& found) {
    QHash<QString, QAccessible::Role> roles;
    for (const Found& f : found) roles.insert(f.name, f.role);
    return roles;
}

}  // namespace

class AccessibleNamesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void mainWindowControlsHaveUniqueNames();
    void transferDialogControlsHaveUniqueNames();
    void menuEntriesHaveUniqueNamesWithinTheirMenu();

private:
    QTemporaryDir settingsDir_;
};

void AccessibleNamesTest::initTestCase() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir_.path());
    CFadewiseApp::SetSettingsNames();
}

void AccessibleNamesTest::mainWindowControlsHaveUniqueNames() {
    ScriptedUiPrompts prompts;
    CMainFrame frame(prompts, {});
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    const QList<Found> found = Controls(&frame);
    const QStringList faults = Faults(found);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    // The 43 focusable controls of the form, the up-down arrows and the
    // toolbar's buttons at least.
    QVERIFY2(found.size() >= 43 + 4 + 6, qPrintable(QString::number(found.size())));
    const auto roles = Roles(found);
    const QStringList expected = {
        "Channel 1 sync with channel 2", "Channel 4 sync with channel 3", "Channel 3 items", "Channel 2 loops",
        "Time in seconds", "Output in percent", "Output", "Seconds", "Milliseconds", "Insert position",
        "Seconds up-down", "Seconds up", "Seconds down", "Milliseconds up-down", "Output 0 percent", "Channel 1"};
    for (const QString& name : expected) QVERIFY2(roles.contains(name), qPrintable(name));
    QCOMPARE(roles.value(QStringLiteral("Seconds up-down")), QAccessible::SpinBox);
    QCOMPARE(roles.value(QStringLiteral("Milliseconds up-down")), QAccessible::SpinBox);
    QCOMPARE(roles.value(QStringLiteral("Seconds")), QAccessible::ComboBox);

    // The visible texts stay.
    const CFadewiseView::Controls& c = frame.view()->controls();
    QCOMPARE(c.sync[0][1]->text(), QStringLiteral("Ch2"));
    QCOMPARE(c.presets[0]->text(), QStringLiteral("0"));
}

void AccessibleNamesTest::transferDialogControlsHaveUniqueNames() {
    ScriptedUiPrompts prompts;
    CMainFrame frame(prompts, {"A:60", "C:50"});
    CTransferDlg& dlg = frame.transferLauncher().dialog();
    dlg.InitDialog();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // With adapters listed, one chosen and its chip found, so the lists
    // hold entries and every button is enabled.
    QTest::mouseClick(dlg.controls().search, Qt::LeftButton);
    QTRY_VERIFY(!dlg.Busy());
    testing::ChooseEntry(dlg.controls().adapters, 0);
    QTRY_VERIFY(!dlg.Busy());
    QVERIFY(dlg.controls().writeRam->isEnabled());

    const QList<Found> found = Controls(&dlg);
    const QStringList faults = Faults(found);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    const auto roles = Roles(found);
    for (const char* name : {"Bridgelet adapter", "I2C address", "Transfer log", "Search adapters", "Search addresses",
                             "Write into RAM", "Write into ROM", "Sequence Start", "Close"})
        QVERIFY2(roles.contains(QLatin1String(name)), name);
    QCOMPARE(roles.value(QStringLiteral("Bridgelet adapter")), QAccessible::ComboBox);
    QCOMPARE(dlg.controls().search->text(), QStringLiteral("Search"));
    QCOMPARE(dlg.controls().i2cSearch->text(), QStringLiteral("Search"));
    dlg.reject();
}

// The menu bar and each menu as a screen reader lists them: entries
// without a text (separators) are not read; every other one needs a name
// that no sibling shares.
void AccessibleNamesTest::menuEntriesHaveUniqueNamesWithinTheirMenu() {
    ScriptedUiPrompts prompts;
    CMainFrame frame(prompts, {});
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    QList<QWidget*> menus{frame.menuBar()};
    QStringList barNames;
    int entries = 0;
    while (!menus.isEmpty()) {
        QWidget* menu = menus.takeFirst();
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(node);
        QList<Found> found;
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* entry = node->child(i);
            if (entry->role() == QAccessible::Separator) continue;
            found << Found{entry->text(QAccessible::Name), menu->objectName(), entry->role()};
            if (menu == frame.menuBar()) barNames << found.last().name;
        }
        const QStringList faults = Faults(found);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        entries += found.size();
        for (QAction* action : menu->actions())
            if (action->menu()) menus << action->menu();
    }
    QCOMPARE(barNames, (QStringList{"File", "Edit", "Settings", "Options", "Help"}));
    QVERIFY2(entries >= 5 + 7 + 2 + 2 + 3 + 4 + 5 + 1, qPrintable(QString::number(entries)));
}

QTEST_MAIN(AccessibleNamesTest)
#include "accessible_names_test.moc"
