// CMyEdit: which typed characters reach the edit.
#include <QApplication>
#include <QClipboard>
#include <QtTest>

#include "editor/widgets/my_edit.h"

using fadewise::CMyEdit;

class MyEditTest : public QObject {
    Q_OBJECT
private slots:
    void typedCharacters_data();
    void typedCharacters();
    void clipboardShortcutsPassOtherControlCharactersDrop();
    void emptyAllowedSetDropsEverythingEvenBackspace();
    void keysThatTypeNothingWork();
    void blackOnWhite();
};

void MyEditTest::typedCharacters_data() {
    QTest::addColumn<bool>("filterOn");
    QTest::addColumn<QString>("allowed");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("digits pass") << true << "0123456789" << "5" << "5";
    QTest::newRow("letter and comma refused") << true << "0123456789" << "a5,b." << "5";
    // The comma is allowed only when it is in the set; the x is dropped and typing continues after
    // it.
    QTest::newRow("comma allowed for times") << true << "0123456789," << "12,3x4" << "12,34";
    // With filterOn false the allowed set is ignored.
    QTest::newRow("filter off takes everything") << false << "0123456789" << "a,5." << "a,5.";
}

void MyEditTest::typedCharacters() {
    QFETCH(bool, filterOn);
    QFETCH(QString, allowed);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    CMyEdit edit;
    edit.filterOn = filterOn;
    edit.SetAllowedChars(allowed);
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), expected);
}

void MyEditTest::clipboardShortcutsPassOtherControlCharactersDrop() {
    CMyEdit edit;
    edit.filterOn = true;
    edit.SetAllowedChars(QStringLiteral("0123456789"));
    QTest::keyClicks(&edit, QStringLiteral("123"));
    // Backspace passes the filter even though it is not in the allowed set.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("12"));

    // Ctrl+A (select all) is a control character the filter drops.
    edit.setCursorPosition(2);
    // Ctrl+A types a control character that is not in the set, so it never reaches the edit and
    // nothing gets selected.
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!edit.hasSelectedText());

    edit.selectAll();
    // Ctrl+C and Ctrl+X still work although they are also control characters.
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("12"));
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(edit.text(), QString());
    // Pasted text is not filtered: the owner's rules deal with it.
    QApplication::clipboard()->setText(QStringLiteral("4a"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    // The pasted letter survives, although typing it would be refused.
    QCOMPARE(edit.text(), QStringLiteral("4a"));
    // Ctrl+Z would undo; as a control character it is dropped.
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("4a"));
}

void MyEditTest::emptyAllowedSetDropsEverythingEvenBackspace() {
    CMyEdit edit;
    // setText is not filtered; only typed keys are.
    edit.setText(QStringLiteral("77"));
    edit.filterOn = true;
    // SetAllowedChars is never called, so every typed character is refused, and so is Backspace,
    // which the numeric set above lets through.
    QTest::keyClicks(&edit, QStringLiteral("5a"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("77"));
}

void MyEditTest::keysThatTypeNothingWork() {
    CMyEdit edit;
    edit.filterOn = true;
    edit.SetAllowedChars(QStringLiteral("0123456789"));
    edit.setText(QStringLiteral("123"));
    edit.setCursorPosition(3);
    // Keys that produce no text are not filtered. Home then Delete removes the leading 1, and End
    // then Left puts the 9 before the final 3.
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QStringLiteral("23"));
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClicks(&edit, QStringLiteral("9"));
    QCOMPARE(edit.text(), QStringLiteral("293"));
}

void MyEditTest::blackOnWhite() {
    CMyEdit edit;
    // A fixed white base and black text on a default-constructed edit.
    QCOMPARE(edit.palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));
    QCOMPARE(edit.palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
}

QTEST_MAIN(MyEditTest)
#include "my_edit_test.moc"
