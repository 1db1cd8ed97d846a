/*
 * Filters typing in a line edit: keyPressEvent reduces each key to the character TypedCharacter
 * reports, and hands the event to QLineEdit only when the filter is off, the key types nothing, or
 * the character passes.
 */
#include "editor/widgets/my_edit.h"

#include <QKeyEvent>
#include <QPalette>

namespace fadewise {

CMyEdit::CMyEdit(QWidget* parent) : QLineEdit(parent) {
    QPalette p = palette();
    // All three colour groups are set, so the edit stays black on white when inactive or disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, Qt::white);
        p.setColor(group, QPalette::Text, Qt::black);
    }
    setPalette(p);
}

char16_t CMyEdit::TypedCharacter(const QKeyEvent& event) {
    const int key = event.key();
    // Delete produces DEL (127) in some key maps but types nothing in an edit.
    if (key == Qt::Key_Delete) return 0;
    if (key == Qt::Key_Backspace) return 8;
    const auto mods = event.modifiers();
    // With Alt held as well, the key's text is used instead of a control code.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<char16_t>(key - Qt::Key_A + 1);
    const QString text = event.text();
    if (text.isEmpty()) return 0;
    return text.at(0).unicode();
}

void CMyEdit::keyPressEvent(QKeyEvent* event) {
    if (!filterOn) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const char16_t ch = TypedCharacter(*event);
    if (ch == 0) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // An empty allowedChars refuses every typed character, Backspace and the clipboard shortcuts
    // included; codes 8, 3, 22 and 24 are Backspace, Ctrl+C, Ctrl+V and Ctrl+X.
    const bool passes = !allowedChars.isEmpty() &&
                        (ch == 8 || ch == 3 || ch == 22 || ch == 24 || allowedChars.contains(QChar(ch)));
    if (passes) {
        QLineEdit::keyPressEvent(event);
    } else {
        event->accept();  // dropped: the text does not change
    }
}

}  // namespace fadewise
