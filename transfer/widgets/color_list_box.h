// CColorListBox: the transfer log. Each line carries its LogColor (a
// Windows-style 0x00BBGGRR value) and is drawn in it:
//  - a selected line is filled with its colour (black for the default
//    colour 0) and written in the inverse colour (default lines: the
//    palette's highlighted-text colour);
//  - an unselected line sits on the window colour and is written in its
//    colour (default lines: the palette's text colour);
//  - a disabled list writes every line in the disabled text colour.
// One line per row, left-aligned and vertically centred; every row has the
// height of a check-box indicator (or of a text line when that is taller).
// Lines are never cut: the list scrolls sideways (scroll bar, Left and
// Right keys) as far as its widest line reaches, and a line's tip shows it
// whole too.
#pragma once

#include <QColor>
#include <QListWidget>
#include <QString>

#include <cstdint>

namespace fadewise {

// The item data role that holds a line's LogColor value.
inline constexpr int kLogColorRole = Qt::UserRole + 1;

// 0x00BBGGRR as a QColor.
QColor ColorFromLogColor(std::uint32_t value);

class CColorListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CColorListBox(QWidget* parent = nullptr);
    ~CColorListBox() override;

    // Appends a line; `color` 0 draws it in the list's default colours.
    void AddLine(const QString& text, std::uint32_t color = 0);
    std::uint32_t LineColor(int row) const;
    // The height every row has.
    int RowHeight() const;
    // The width every row has: the widest line's, margins included.
    int RowWidth() const { return widest_; }

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int LineWidth(const QString& text) const;
    void MeasureLines();

    int widest_ = 0;
};

}  // namespace fadewise
