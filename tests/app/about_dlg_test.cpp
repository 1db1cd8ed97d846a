// The about box: each line is shown whole, inside the box and clear of the
// OK button, whatever the width of the system's font.
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

#include "app/about_dlg.h"

using namespace fadewise;

class AboutDlgTest : public QObject {
    Q_OBJECT
private slots:
    void everyLineIsShownWhole_data();
    void everyLineIsShownWhole();
};

void AboutDlgTest::everyLineIsShownWhole_data() {
    QTest::addColumn<int>("spacingPercent");
    QTest::newRow("system font") << 100;
    QTest::newRow("wider system font") << 125;
}

void AboutDlgTest::everyLineIsShownWhole() {
    QFETCH(int, spacingPercent);
    // The box takes the system's font at the template's size; spacing its
    // letters out stands for a family that runs wider.
    const QFont original = QApplication::font();
    QFont font = original;
    font.setLetterSpacing(QFont::PercentageSpacing, spacingPercent);
    QApplication::setFont(font);
    const auto restore = qScopeGuard([&] { QApplication::setFont(original); });
    CAboutDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const QWidget* ok = dialog.findChild<QPushButton*>(QStringLiteral("ok"));
    QList<QLabel*> lines;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (!label->text().isEmpty()) lines << label;
    QCOMPARE(lines.size(), 2);
    for (const QLabel* line : lines) {
        const QString what = line->text();
        QVERIFY2(dialog.rect().contains(line->geometry()), qPrintable(what));
        QVERIFY2(!line->geometry().intersects(ok->geometry()), qPrintable(what));
        if (line->wordWrap())
            QVERIFY2(line->heightForWidth(line->width()) <= line->height(), qPrintable(what));
        else
            QVERIFY2(line->sizeHint().width() <= line->width(), qPrintable(what));
    }
}

QTEST_MAIN(AboutDlgTest)
#include "about_dlg_test.moc"
