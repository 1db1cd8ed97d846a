#include "editor/widgets/ui_prompts.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace fadewise {
namespace {

QMessageBox::Icon ToQt(PromptIcon icon) {
    switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Error: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQt(PromptButtons buttons) {
    switch (buttons) {
    case PromptButtons::Ok: return QMessageBox::Ok;
    case PromptButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton ToQt(PromptAnswer answer) {
    switch (answer) {
    case PromptAnswer::Ok: return QMessageBox::Ok;
    case PromptAnswer::Cancel: return QMessageBox::Cancel;
    case PromptAnswer::Yes: return QMessageBox::Yes;
    case PromptAnswer::No: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// QFileDialog reads the patterns from the last parentheses of a filter and
// is confused by anything after them, so "Sequence (*.seq) " loses its
// trailing blank; a name without patterns gets them appended.
QString QtFilter(const FileDialogRequest& request) {
    const QString name = request.filterName.trimmed();
    if (name.endsWith(QLatin1Char(')'))) return name;
    return name + QStringLiteral(" (") + request.pattern + QLatin1Char(')');
}

}  // namespace

QtUiPrompts::QtUiPrompts() {
    // Qt restores the custom colours of earlier runs; ours start white in
    // every run and are then shared by all colour dialogs.
    for (int i = 0; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, QColor(Qt::white));
}

QtUiPrompts& QtUiPrompts::Instance() {
    static QtUiPrompts instance;
    return instance;
}

PromptAnswer QtUiPrompts::Message(QWidget* parent, const MessageRequest& request) {
    return Ask(parent, request, std::nullopt);
}

PromptAnswer QtUiPrompts::Question(QWidget* parent, const MessageRequest& request, PromptAnswer defaultAnswer) {
    return Ask(parent, request, defaultAnswer);
}

PromptAnswer QtUiPrompts::Ask(QWidget* parent, const MessageRequest& request, std::optional<PromptAnswer> defaultAnswer) {
    QMessageBox box(ToQt(request.icon), request.title, request.text, ToQt(request.buttons), parent);
    if (defaultAnswer) box.setDefaultButton(ToQt(*defaultAnswer));
    if (!request.details.isEmpty()) box.setDetailedText(request.details);
    switch (box.exec()) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    default: break;
    }
    return request.buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
}

std::optional<QString> QtUiPrompts::OpenFileName(QWidget* parent, const FileDialogRequest& request) {
    const QString path = QFileDialog::getOpenFileName(parent, request.title, request.startPath, QtFilter(request));
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> QtUiPrompts::SaveFileName(QWidget* parent, const FileDialogRequest& request) {
    // The command asks about replacing once it knows the final name.
    const QString path = QFileDialog::getSaveFileName(parent, request.title, request.startPath, QtFilter(request), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QColor> QtUiPrompts::ChooseColor(QWidget* parent) {
    // Qt's own dialog: a platform dialog would keep custom colours of its own.
    QColorDialog dialog(parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.selectedColor();
}

}  // namespace fadewise
