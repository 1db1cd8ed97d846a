/*
 * Answers each modal prompt from the front of a queue kept per kind of prompt, and records every
 * call in `calls`. When that queue is empty, the call is also recorded in `unanswered` and gets a
 * cancelling answer. Message and Question share the message queue through NextMessage, the open
 * and save dialogs share the file queue through NextFile, and colours have a queue of their own.
 * Clear empties both records and all three queues at once.
 */
#include "tests/editor/widgets/scripted_ui_prompts.h"

namespace fadewise {

PromptAnswer ScriptedUiPrompts::Message(QWidget*, const MessageRequest& request) {
    return NextMessage({Kind::Message, request, {}, std::nullopt});
}

// Recorded as Kind::Message too, so Question texts also show up in MessageTexts; the call keeps
// defaultAnswer for later checks.
PromptAnswer ScriptedUiPrompts::Question(QWidget*, const MessageRequest& request, PromptAnswer defaultAnswer) {
    return NextMessage({Kind::Message, request, {}, defaultAnswer});
}

PromptAnswer ScriptedUiPrompts::NextMessage(const Call& call) {
    calls.push_back(call);
    if (messages_.empty()) {
        unanswered.push_back(call);
        const PromptButtons buttons = call.message.buttons;
        // With no queued answer, Yes/No gets No, Ok gets Ok and every other button set gets
        // Cancel; the defaultAnswer passed to Question is recorded but not used here.
        return buttons == PromptButtons::YesNo ? PromptAnswer::No
               : buttons == PromptButtons::Ok  ? PromptAnswer::Ok
                                               : PromptAnswer::Cancel;
    }
    const PromptAnswer answer = messages_.front();
    messages_.pop_front();
    return answer;
}

std::optional<QString> ScriptedUiPrompts::NextFile(const Call& call) {
    calls.push_back(call);
    if (files_.empty()) {
        unanswered.push_back(call);
        return std::nullopt;
    }
    const FileAnswer answer = files_.front();
    files_.pop_front();
    // A queued cancellation, from AnswerFile(nullopt), is consumed and yields nullopt like an
    // empty queue, but it is not recorded in `unanswered`, so a test can tell a scripted cancel
    // from a missing answer.
    if (!answer.chosen) return std::nullopt;
    return answer.path;
}

std::optional<QString> ScriptedUiPrompts::OpenFileName(QWidget*, const FileDialogRequest& request) {
    return NextFile({Kind::OpenFile, {}, request, std::nullopt});
}

std::optional<QString> ScriptedUiPrompts::SaveFileName(QWidget*, const FileDialogRequest& request) {
    return NextFile({Kind::SaveFile, {}, request, std::nullopt});
}

std::optional<QColor> ScriptedUiPrompts::ChooseColor(QWidget*) {
    // Built inline because colours have no shared helper; it carries neither a message nor a file
    // request.
    Call call{Kind::Color, {}, {}, std::nullopt};
    calls.push_back(call);
    if (colors_.empty()) {
        unanswered.push_back(call);
        return std::nullopt;
    }
    auto answer = colors_.front();
    colors_.pop_front();
    return answer;
}

// Walks `calls` in order and keeps only message kinds, so texts from Message and Question
// interleave as they were asked.
QStringList ScriptedUiPrompts::MessageTexts() const {
    QStringList texts;
    for (const Call& c : calls)
        if (c.kind == Kind::Message) texts << c.message.text;
    return texts;
}

void ScriptedUiPrompts::Clear() {
    calls.clear();
    unanswered.clear();
    messages_.clear();
    files_.clear();
    colors_.clear();
}

}  // namespace fadewise
