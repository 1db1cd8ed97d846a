// The one door through which widgets ask the user something modal: message
// boxes, the file-open and file-save dialogs and the colour dialog.
//
// Widgets never call QMessageBox, QFileDialog or QColorDialog directly; they
// call a UiPrompts. The program uses QtUiPrompts; tests hand in a scripted
// implementation that records every question and answers from a queue, so
// the rest of a widget test can drive the real widgets.
#pragma once

#include <QColor>
#include <QString>

#include <optional>
#include <utility>

class QWidget;

namespace fadewise {

enum class PromptIcon { None, Information, Warning, Error, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };

struct MessageRequest {
    MessageRequest() = default;
    MessageRequest(PromptIcon icon, QString title, QString text, PromptButtons buttons = PromptButtons::Ok,
                   QString details = {})
        : icon(icon), title(std::move(title)), text(std::move(text)), buttons(buttons), details(std::move(details)) {}

    PromptIcon icon = PromptIcon::None;
    QString title;  // may be empty: the box then has no caption text
    QString text;
    PromptButtons buttons = PromptButtons::Ok;
    QString details;  // behind the box's "Show Details..." button; empty: none
};

// A file dialog with a single filter entry. The command applies its own
// extension rule and overwrite question after the dialog, so a save dialog
// must neither add a suffix nor ask about replacing a file.
struct FileDialogRequest {
    QString title;       // empty: the platform's default caption
    QString filterName;  // e.g. "Sequence (*.seq) "
    QString pattern;     // e.g. "*.seq"
    QString startPath;   // folder to open in, or a file path to preselect; empty: the platform's choice
};

class UiPrompts {
public:
    virtual ~UiPrompts() = default;

    // A modal message box. Closing it without a button (Escape, close box)
    // answers Cancel, or No where there is no Cancel button.
    virtual PromptAnswer Message(QWidget* parent, const MessageRequest& request) = 0;
    // A message box whose default button (the one Return presses) is
    // `defaultAnswer`. Without an override, the platform's default applies.
    virtual PromptAnswer Question(QWidget* parent, const MessageRequest& request, PromptAnswer defaultAnswer) {
        (void)defaultAnswer;
        return Message(parent, request);
    }
    // The chosen path, or nullopt when the user cancelled.
    virtual std::optional<QString> OpenFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual std::optional<QString> SaveFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    // The colour dialog, opened with no preset colour; its custom colours are
    // one set shared by every call and kept while the program runs. nullopt
    // when the user cancelled.
    virtual std::optional<QColor> ChooseColor(QWidget* parent) = 0;

    // Shorthand for the many boxes with a single OK button.
    void Inform(QWidget* parent, PromptIcon icon, const QString& title, const QString& text) {
        Message(parent, {icon, title, text, PromptButtons::Ok});
    }
};

// The real dialogs.
class QtUiPrompts final : public UiPrompts {
public:
    QtUiPrompts();
    PromptAnswer Message(QWidget* parent, const MessageRequest& request) override;
    PromptAnswer Question(QWidget* parent, const MessageRequest& request, PromptAnswer defaultAnswer) override;
    std::optional<QString> OpenFileName(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<QString> SaveFileName(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<QColor> ChooseColor(QWidget* parent) override;

    // The process-wide instance the program uses when nothing else is given.
    static QtUiPrompts& Instance();

private:
    PromptAnswer Ask(QWidget* parent, const MessageRequest& request, std::optional<PromptAnswer> defaultAnswer);
};

}  // namespace fadewise
