// CMyEdit: a line edit that refuses typed characters outside a set.
//
// Only typed characters are filtered: Backspace and the clipboard
// shortcuts Ctrl+C, Ctrl+V and Ctrl+X always pass, every other control
// character is dropped, keys that type nothing (arrows, Delete, Home, End)
// work as usual, and pasted text enters unchecked: the owner's change rules
// deal with what gets in. Always black text on white.
#pragma once

#include <QLineEdit>

namespace fadewise {

class CMyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CMyEdit(QWidget* parent = nullptr);

    void SetAllowedChars(const QString& chars) { allowedChars = chars; }

    QString allowedChars;
    bool filterOn = false;

    // The character a key press types, as a Windows edit would receive it:
    // Ctrl+letter gives the control code (Ctrl+C = 3), Backspace 8. 0 for a
    // key that types nothing.
    static char16_t TypedCharacter(const QKeyEvent& event);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace fadewise
