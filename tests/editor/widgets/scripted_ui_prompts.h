// A UiPrompts for tests: records every question and answers from a queue.
//
// Queue the answers a test expects to give, run the widgets, then look at
// `calls`. A question with no queued answer of its kind is recorded in
// `unanswered` and answered as a user who cancels would (Cancel or No, no
// file, no colour), so a missing answer shows as a test failure instead of a
// hanging modal dialog.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

#include "editor/widgets/ui_prompts.h"

namespace fadewise {

class ScriptedUiPrompts final : public UiPrompts {
public:
    enum class Kind { Message, OpenFile, SaveFile, Color };
    struct Call {
        Kind kind;
        MessageRequest message;   // Kind::Message
        FileDialogRequest file;   // OpenFile, SaveFile
        std::optional<PromptAnswer> defaultAnswer = std::nullopt;  // Message asked through Question
    };

    void AnswerMessage(PromptAnswer answer) { messages_.push_back(answer); }
    // nullopt: the dialog is cancelled.
    void AnswerFile(std::optional<QString> path) { files_.push_back({path.has_value(), path.value_or(QString())}); }
    void AnswerColor(std::optional<QColor> color) { colors_.push_back(std::move(color)); }

    PromptAnswer Message(QWidget* parent, const MessageRequest& request) override;
    PromptAnswer Question(QWidget* parent, const MessageRequest& request, PromptAnswer defaultAnswer) override;
    std::optional<QString> OpenFileName(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<QString> SaveFileName(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<QColor> ChooseColor(QWidget* parent) override;

    // The texts of the message boxes shown, in order.
    QStringList MessageTexts() const;
    // Answers queued but not asked for.
    int PendingAnswers() const { return static_cast<int>(messages_.size() + files_.size() + colors_.size()); }
    void Clear();

    std::vector<Call> calls;
    std::vector<Call> unanswered;

private:
    std::deque<PromptAnswer> messages_;
    // (chosen, path): GCC warns falsely about a moved std::optional<QString>.
    struct FileAnswer {
        bool chosen;
        QString path;
    };
    std::deque<FileAnswer> files_;
    std::optional<QString> NextFile(const Call& call);
    PromptAnswer NextMessage(const Call& call);
    std::deque<std::optional<QColor>> colors_;
};

}  // namespace fadewise
