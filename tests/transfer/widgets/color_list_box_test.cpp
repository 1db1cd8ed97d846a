// CColorListBox draws each log line in its LogColor: pixels of rendered rows,
// selected and not, coloured and default, and the row height.
#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QtTest>

#include "transfer/widgets/color_list_box.h"

namespace fadewise {
namespace {

// The colours found in a row, counted.
QMap<QRgb, int> RowColors(const QImage& image, const QRect& row) {
    QMap<QRgb, int> counts;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x) ++counts[image.pixel(x, y) & 0xFFFFFF];
    return counts;
}

// Same mask as RowColors, so expected colours and counted pixels match.
QRgb Rgb(const QColor& c) { return c.rgb() & 0xFFFFFF; }

}  // namespace

class ColorListBoxTest : public QObject {
    Q_OBJECT
private slots:
    void logColorIsRedInTheLowestByte();
    void rowsAreDrawnInTheirColours_data();
    void rowsAreDrawnInTheirColours();
    void rowsHaveTheIndicatorHeightAndOneLineOfText();
};

void ColorListBoxTest::logColorIsRedInTheLowestByte() {
    // The red byte is lowest, then green, then blue. 51200 is 0xC800, giving green 200, and
    // 0x123456 gives R 0x56, G 0x34, B 0x12.
    QCOMPARE(ColorFromLogColor(200), QColor(200, 0, 0));
    QCOMPARE(ColorFromLogColor(51200), QColor(0, 200, 0));
    QCOMPARE(ColorFromLogColor(0x00123456), QColor(0x56, 0x34, 0x12));
}

void ColorListBoxTest::rowsAreDrawnInTheirColours_data() {
    QTest::addColumn<uint>("color");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("background");  // invalid: the palette's
    QTest::addColumn<QColor>("text");        // invalid: the palette's
    // When a row is not selected, its text takes the line colour on the palette's base. When it is
    // selected, the row is filled with the line colour and the text uses each channel subtracted
    // from 255, so 200,0,0 gives 55,255,255. Colour 0 selected fills black.
    QTest::newRow("red") << 200u << false << QColor() << QColor(200, 0, 0);
    QTest::newRow("green") << 51200u << false << QColor() << QColor(0, 200, 0);
    QTest::newRow("red selected") << 200u << true << QColor(200, 0, 0) << QColor(55, 255, 255);
    QTest::newRow("green selected") << 51200u << true << QColor(0, 200, 0) << QColor(255, 55, 255);
    QTest::newRow("default") << 0u << false << QColor() << QColor();
    QTest::newRow("default selected") << 0u << true << QColor(0, 0, 0) << QColor();
}

void ColorListBoxTest::rowsAreDrawnInTheirColours() {
    QFETCH(uint, color);
    QFETCH(bool, selected);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    CColorListBox list;
    QFont font = list.font();
    font.setStyleStrategy(QFont::NoAntialias);  // glyph pixels in the pen's exact colour
    list.setFont(font);
    list.resize(300, 120);
    // A plain row comes first, so the checked row is item 1 rather than the list's first row.
    list.AddLine(QStringLiteral("Before"), 0);
    list.AddLine(QStringLiteral("HHHH Check <- 01 02 0D 4F"), color);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    if (selected) list.setCurrentRow(1);
    else list.clearSelection();
    list.clearFocus();

    const QPalette& palette = list.palette();
    // An invalid expected colour in the data is replaced with the active palette's base, text or
    // highlighted-text colour.
    if (!background.isValid()) background = palette.color(QPalette::Active, QPalette::Base);
    if (!text.isValid())
        text = palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text);

    const QImage image = list.viewport()->grab().toImage();
    const QRect row = list.visualItemRect(list.item(1)).adjusted(0, 1, 0, -1);  // away from a focus frame
    const QMap<QRgb, int> colors = RowColors(image, row);
    // The background must cover more than half of the row's pixels. The text needs over 20 pixels
    // of exactly its colour, which unantialiased glyphs make possible.
    QVERIFY2(colors.value(Rgb(background)) > row.width() * row.height() / 2,
             qPrintable(QStringLiteral("background %1").arg(background.name())));
    QVERIFY2(colors.value(Rgb(text)) > 20, qPrintable(QStringLiteral("text %1").arg(text.name())));
}

void ColorListBoxTest::rowsHaveTheIndicatorHeightAndOneLineOfText() {
    CColorListBox list;
    list.AddLine(QStringLiteral("one"));
    list.AddLine(QStringLiteral("two\tafter a tab"), 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // The expected row height is the larger of the style's indicator height and the font's line
    // height.
    const int expected = std::max(list.style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, &list),
                                  list.fontMetrics().height());
    QCOMPARE(list.RowHeight(), expected);
    QCOMPARE(list.visualItemRect(list.item(0)).height(), expected);
    // Rows follow each other with no gap, even for the line containing a tab.
    QCOMPARE(list.visualItemRect(list.item(1)).top(), list.visualItemRect(list.item(0)).bottom() + 1);
    // A line added without a colour keeps colour 0.
    QCOMPARE(list.LineColor(0), 0u);
    QCOMPARE(list.LineColor(1), 200u);
}

}  // namespace fadewise

QTEST_MAIN(fadewise::ColorListBoxTest)
#include "color_list_box_test.moc"
