// The commands that the main window's menu and toolbar send to the form:
// New, Open, Save, Exit, Export, Connect and the display options.
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/widgets/fadewise_view.h"
#include "editor/widgets/file_name_codec.h"
#include "editor/widgets/ui_prompts.h"
#include "files/atomic_file.h"
#include "files/sequence_file.h"
#include "files/sequence_image.h"

namespace fadewise {
namespace {

// Shared text for the information box shown when Save, Export or Connect is asked for while the
// sequence has no items.
const QString kNoSequence = QStringLiteral("No sequence created");

// Paths cross the file-name codec in both directions: the file layer gets the encoded bytes, and
// dialogs and messages get a QString back.
std::string LocalPath(const QString& path) { return EncodeFileName(path); }
QString FromLocalPath(const std::string& path) { return DecodeFileName(QByteArray::fromStdString(path)); }

// The box keeps a normal size: the first warnings in its text, the rest
// behind "Show Details...".
void AddWarnings(MessageRequest& box, const std::vector<std::string>& warnings) {
    // Example: with seven warnings, warnings 0 to 4 go into box.text after its heading, and 5 and
    // 6 go into box.details.
    constexpr size_t kShown = 5;
    for (size_t i = 0; i < warnings.size(); ++i) {
        // The index picks the target, box.text below kShown and box.details from kShown on, and
        // the reference lets one append serve both.
        QString& part = i < kShown ? box.text : box.details;
        // A newline is added only before a warning that follows existing text, so neither part
        // starts with a blank line.
        if (!part.isEmpty()) part += QLatin1Char('\n');
        part += QString::fromStdString(warnings[i]);
    }
}

// Alpha is dropped; only red, green and blue reach the display settings.
RgbColor ToRgb(const QColor& c) { return MakeRgb(c.red(), c.green(), c.blue()); }

}  // namespace

// Returns true only when the answer is Yes; New, Exit and closing the window all ask this
// question.
bool CFadewiseView::SequenceConfirm() {
    return prompts_.Message(this, {PromptIcon::Warning, QStringLiteral("Are you sure?"),
                                   QStringLiteral("A sequence is present. Do you really want delete this?"),
                                   PromptButtons::YesNo}) == PromptAnswer::Yes;
}

// An empty sequence is cleared without asking; after a No the rows stay and the graph is not
// redrawn.
void CFadewiseView::NewSequence() {
    if (editor_.sequence().ItemCount() > 0 && !SequenceConfirm()) return;
    editor_.ClearSequence();
    UpdateGraph();
}

void CFadewiseView::OpenSequence() {
    // Open goes on whatever New was answered: after No the file's items are
    // added on top of the rows that stayed.
    NewSequence();
    // A cancelled dialog gives no path and nothing is loaded, but the graph and total time are
    // still refreshed below.
    if (auto path = prompts_.OpenFileName(this, {QString(), QStringLiteral("Sequence (*.seq) "), QStringLiteral("*.seq")}))
        LoadFile(*path, nullptr);
    UpdateGraph();
    UpdateTotalTime();
}

// Opens a given path with no file dialog, after the same New question, and returns LoadFile's
// result so the caller can report a read failure through error.
bool CFadewiseView::OpenSequenceFile(const QString& path, QString* error) {
    NewSequence();
    const bool read = LoadFile(path, error);
    UpdateGraph();
    UpdateTotalTime();
    return read;
}

// Returns false only when the file cannot be read. A file that was read but rejected by the parser
// still returns true.
bool CFadewiseView::LoadFile(const QString& path, QString* error) {
    std::string bytes;
    std::string readError;
    if (!ReadWholeFile(LocalPath(path), bytes, readError)) {
        // A file that cannot be opened ends Open silently, as a cancelled
        // dialog does; the caller may report it elsewhere.
        if (error) *error = FromLocalPath(readError);
        return false;
    }
    // The parser gets the current sequence along with the bytes; on success its result holds the
    // sequence to install.
    SequenceReadResult result = ReadSequenceFile(bytes, editor_.sequence());
    if (!result.ok) {
        prompts_.Inform(this, PromptIcon::Warning, QStringLiteral("Open sequence"),
                        QStringLiteral("%1 was not opened.\n%2")
                            .arg(QFileInfo(path).fileName(), QString::fromStdString(result.error)));
        // The parse failure has already been shown in the box, and error is left unset.
        return true;
    }
    // Warnings do not stop the load: the sequence is replaced first, then a box lists the lines
    // that were read differently.
    editor_.ReplaceSequence(std::move(result.sequence));
    if (!result.warnings.empty()) {
        MessageRequest box{PromptIcon::Information, QStringLiteral("Open sequence"),
                           QStringLiteral("%1 was opened, but some lines were not read as written:")
                               .arg(QFileInfo(path).fileName()),
                           PromptButtons::Ok};
        AddWarnings(box, result.warnings);
        prompts_.Message(this, box);
    }
    return true;
}

// Returns true without asking when nothing exists at path; otherwise returns true only on Yes.
bool CFadewiseView::ConfirmReplace(const QString& path) {
    if (!QFileInfo::exists(path)) return true;
    return prompts_.Message(this, {PromptIcon::Warning, QStringLiteral("Confirm Save As"),
                                   QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                       .arg(QFileInfo(path).fileName()),
                                   PromptButtons::YesNo}) == PromptAnswer::Yes;
}

// Writes through the atomic write helper. On failure it shows an error box under the command's
// title and returns false.
bool CFadewiseView::WriteFileReporting(const QString& path, const std::string& bytes, const QString& title) {
    const FileWriteResult written = WriteFileAtomically(LocalPath(path), bytes);
    if (written.ok) return true;
    prompts_.Inform(this, PromptIcon::Error, title,
                    QStringLiteral("%1 could not be written.\n%2")
                        .arg(QFileInfo(path).fileName(), QString::fromStdString(written.error)));
    return false;
}

// Save refuses an empty sequence before any dialog opens.
void CFadewiseView::SaveSequence() {
    if (editor_.sequence().ItemCount() == 0) {
        prompts_.Inform(this, PromptIcon::Information, QString(), kNoSequence);
        return;
    }
    const auto chosen =
        prompts_.SaveFileName(this, {QString(), QStringLiteral("Sequence (*.seq) "), QStringLiteral("*.seq")});
    if (!chosen) return;
    // The question comes after the extension rule, so "x" is not written
    // over an existing "x.seq" unasked.
    const QString path = FromLocalPath(WithDefaultExtension(LocalPath(*chosen), "seq"));
    if (!ConfirmReplace(path)) return;
    std::string error;
    // Serializing can fail before any file is touched; the error box then uses the same wording as
    // a failed write.
    const auto bytes = WriteSequenceFile(editor_.sequence(), &error);
    if (!bytes) {
        prompts_.Inform(this, PromptIcon::Error, QStringLiteral("Save sequence"),
                        QStringLiteral("%1 could not be written.\n%2")
                            .arg(QFileInfo(path).fileName(), QString::fromStdString(error)));
        return;
    }
    // The result is not needed here: a failed write has already been reported.
    WriteFileReporting(path, *bytes, QStringLiteral("Save sequence"));
}

void CFadewiseView::ExportImage() {
    const int count = editor_.sequence().ItemCount();
    if (count < 1) {
        prompts_.Inform(this, PromptIcon::Information, QString(), kNoSequence);
        return;
    }
    // The image is built before the name is asked, so a cancelled dialog discards it.
    const SequenceImage image = BuildSequenceImage(editor_.sequence());
    const auto chosen =
        prompts_.SaveFileName(this, {QString(), QStringLiteral("Sequence (*.xseq) "), QStringLiteral("*.xseq")});
    if (!chosen) return;
    // Same extension rule and replace question as Save, with "xseq".
    const QString path = FromLocalPath(WithDefaultExtension(LocalPath(*chosen), "xseq"));
    if (!ConfirmReplace(path)) return;
    WriteFileReporting(path, FormatImageExport(image), QStringLiteral("Export"));
}

// Exit asks the same question as New. On Yes the top-level window is closed through a queued call,
// so the close runs after this command returns.
void CFadewiseView::ExitProgram() {
    if (editor_.sequence().ItemCount() > 0 && !SequenceConfirm()) return;
    // QueryClose consumes this flag, so the close event that follows does not ask a second time.
    exitConfirmed_ = true;
    QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection);
}

// Close check: a flag set by ExitProgram lets one close through and is then reset; otherwise the
// New question is asked, and it is skipped when the sequence is empty.
bool CFadewiseView::QueryClose() {
    if (exitConfirmed_) {
        exitConfirmed_ = false;
        return true;
    }
    return editor_.sequence().ItemCount() == 0 || SequenceConfirm();
}

void CFadewiseView::ConnectToChip() {
    const int count = editor_.sequence().ItemCount();
    if (count < 1) {
        prompts_.Inform(this, PromptIcon::Information, QString(), kNoSequence);
        return;
    }
    // The editor and the reader keep ItemCount at MaxItems or below, so the
    // image always fits the dialog's buffer; never write past it regardless.
    const SequenceImage image = BuildSequenceImage(editor_.sequence());
    TransferImage transfer;
    // The copy is bounded by the smaller size: a 300-byte image with a 256-byte buffer would copy
    // 256 bytes and set imageLength to 256.
    const size_t length = std::min(image.bytes.size(), transfer.imageBytes.size());
    std::copy_n(image.bytes.begin(), length, transfer.imageBytes.begin());
    transfer.imageLength = static_cast<int>(length);
    // With no runner set, the prepared transfer is dropped without a message.
    if (transferRunner_) transferRunner_(transfer);
}

// Each display option redraws the graph and then emits displaySettingsChanged so listeners can
// store the new settings.
void CFadewiseView::ToggleMarkpoints() {
    display_.showMarkpoints = !display_.showMarkpoints;
    UpdateGraph();
    emit displaySettingsChanged();
}

void CFadewiseView::ToggleMarkerLines(int channel) {
    // Channels outside 0..3 are ignored, matching the four-element arrays.
    if (channel < 0 || channel >= 4) return;
    display_.markerLines[channel] = !display_.markerLines[channel];
    UpdateGraph();
    emit displaySettingsChanged();
}

void CFadewiseView::ChooseBackgroundColor() {
    // A cancelled colour dialog gives no value, which leaves the settings unchanged and emits
    // nothing.
    const auto color = prompts_.ChooseColor(window());
    if (!color) return;
    display_.backgroundColor = ToRgb(*color);
    UpdateGraph();
    emit displaySettingsChanged();
}

void CFadewiseView::ChooseChannelColor(int channel) {
    // Same range check as ToggleMarkerLines, done before the dialog opens.
    if (channel < 0 || channel >= 4) return;
    const auto color = prompts_.ChooseColor(window());
    if (!color) return;
    display_.channelColor[channel] = ToRgb(*color);
    UpdateGraph();
    emit displaySettingsChanged();
}

}  // namespace fadewise
