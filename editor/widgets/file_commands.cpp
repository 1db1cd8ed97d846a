/*
 * Carries out the file commands on a SequenceDocument: New, Open, Save, Export, Exit, the close
 * check and sending the sequence image to a transfer runner. Every question and message goes
 * through the UiPrompts, parented to the given window. Open and Save record the file's folder in
 * lastFolder_ so that later dialogs start there, and emit fileUsed with the absolute path after a
 * successful load or write. The document's saved state follows the commands: New marks it saved
 * with an empty path, Open marks it saved or only sets the path, and Save marks it saved under the
 * written name. ExitProgram and QueryClose share exitConfirmed_ so that a confirmed exit is asked
 * only once.
 */
#include "editor/widgets/file_commands.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "editor/sequence_document.h"
#include "editor/widgets/file_name_codec.h"
#include "editor/widgets/ui_prompts.h"
#include "files/atomic_file.h"
#include "files/image_time_warning.h"
#include "files/sequence_file.h"
#include "files/sequence_image.h"

namespace fadewise {
namespace {

const QString kNoSequence = QStringLiteral("No sequence created");
// File-type filter shared by the Open and Save dialogs.
const QString kSequenceFilter = QStringLiteral("Sequence (*.seq) ");

std::string LocalPath(const QString& path) { return EncodeFileName(path); }
QString FromLocalPath(const std::string& path) { return DecodeFileName(QByteArray::fromStdString(path)); }

// The box keeps a normal size: the first warnings in its text, the rest
// behind "Show Details...".
void AddWarnings(MessageRequest& box, const std::vector<std::string>& warnings) {
    constexpr size_t kShown = 5;
    for (size_t i = 0; i < warnings.size(); ++i) {
        QString& part = i < kShown ? box.text : box.details;
        if (!part.isEmpty()) part += QLatin1Char('\n');
        part += QString::fromStdString(warnings[i]);
    }
}

}  // namespace

// Holds references to the document and prompts and a pointer to the window; it owns none of them.
FileCommands::FileCommands(SequenceDocument& document, UiPrompts& prompts, QWidget* window)
    : document_(document), prompts_(prompts), window_(window) {}

bool FileCommands::SequenceConfirm() {
    return prompts_.Message(window_, {PromptIcon::Warning, QStringLiteral("Are you sure?"),
                                      QStringLiteral("A sequence is present. Do you really want delete this?"),
                                      PromptButtons::YesNo}) == PromptAnswer::Yes;
}

// Returns false only when the user answers No. An empty sequence is cleared without asking, and
// MarkSaved with an empty path makes the cleared document unmodified and without a file name.
bool FileCommands::New() {
    if (document_.sequence().ItemCount() > 0 && !SequenceConfirm()) return false;
    document_.ClearSequence();
    document_.MarkSaved({});
    return true;
}

// Menu entry point that drops New's result.
void FileCommands::NewSequence() { New(); }

// Keeps only the directory: "/a/b/x.seq" becomes "/a/b".
void FileCommands::NoteFolder(const QString& path) { lastFolder_ = QFileInfo(path).absolutePath(); }

void FileCommands::OpenSequence() {
    // Open goes on whatever New was answered: after No the file's items are
    // added on top of the rows that stayed.
    const bool cleared = New();
    if (auto path = prompts_.OpenFileName(window_, {QString(), kSequenceFilter, QStringLiteral("*.seq"), lastFolder_})) {
        NoteFolder(*path);
        LoadFile(*path, cleared, nullptr);
    }
}

// Opens a given path with no file dialog, after the same New question; a read failure is returned
// as false with the message in error.
bool FileCommands::OpenSequenceFile(const QString& path, QString* error) {
    const bool cleared = New();
    return LoadFile(path, cleared, error);
}

// Returns false only when the file cannot be read. A rejected file returns true after its warning
// box and leaves the document's path untouched.
bool FileCommands::LoadFile(const QString& path, bool cleared, QString* error) {
    std::string bytes;
    std::string readError;
    if (!ReadWholeFile(LocalPath(path), bytes, readError)) {
        // A file that cannot be opened ends Open silently, as a cancelled
        // dialog does; the caller may report it elsewhere.
        if (error) *error = FromLocalPath(readError);
        return false;
    }
    SequenceReadResult result = ReadSequenceFile(bytes, document_.sequence());
    if (!result.ok) {
        prompts_.Inform(window_, PromptIcon::Warning, QStringLiteral("Open sequence"),
                        QStringLiteral("%1 was not opened.\n%2")
                            .arg(QFileInfo(path).fileName(), QString::fromStdString(result.error)));
        return true;
    }
    // The whole load becomes one undo step named "Open Sequence".
    document_.ReplaceSequence(std::move(result.sequence), "Open Sequence");
    const std::string absolute = QFileInfo(path).absoluteFilePath().toStdString();
    // After the answer No the rows kept are no part of the file: the
    // document takes the file's name but stays modified.
    if (cleared) document_.MarkSaved(absolute);
    else document_.SetPath(absolute);
    // OpenSequenceFile reaches this point without a dialog, so the folder is noted here as well.
    NoteFolder(path);
    // fileUsed is emitted only after a successful parse, never for an unreadable or rejected file.
    emit fileUsed(QFileInfo(path).absoluteFilePath());
    if (!result.warnings.empty()) {
        MessageRequest box{PromptIcon::Information, QStringLiteral("Open sequence"),
                           QStringLiteral("%1 was opened, but some lines were not read as written:")
                               .arg(QFileInfo(path).fileName()),
                           PromptButtons::Ok};
        AddWarnings(box, result.warnings);
        prompts_.Message(window_, box);
    }
    return true;
}

bool FileCommands::ConfirmReplace(const QString& path) {
    if (!QFileInfo::exists(path)) return true;
    return prompts_.Message(window_, {PromptIcon::Warning, QStringLiteral("Confirm Save As"),
                                      QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                          .arg(QFileInfo(path).fileName()),
                                      PromptButtons::YesNo}) == PromptAnswer::Yes;
}

// Gate for Export and Connect. An empty sequence gets the information box and false. With no
// clipped-time warning the answer is true; otherwise the warning is shown with Yes/No and the
// answer is true only on Yes.
bool FileCommands::ReadyForImage(const QString& title) {
    if (document_.sequence().ItemCount() < 1) {
        prompts_.Inform(window_, PromptIcon::Information, QString(), kNoSequence);
        return false;
    }
    const std::string warning = ClippedItemTimesWarning(document_.sequence());
    if (warning.empty()) return true;
    return prompts_.Message(window_, {PromptIcon::Warning, title,
                                      QString::fromStdString(warning) + QStringLiteral("\n\nDo you want to go on?"),
                                      PromptButtons::YesNo}) == PromptAnswer::Yes;
}

// Writes through the atomic write helper. On failure it shows an error box under the command's
// title and returns false.
bool FileCommands::WriteFileReporting(const QString& path, const std::string& bytes, const QString& title) {
    const FileWriteResult written = WriteFileAtomically(LocalPath(path), bytes);
    if (written.ok) return true;
    prompts_.Inform(window_, PromptIcon::Error, title,
                    QStringLiteral("%1 could not be written.\n%2")
                        .arg(QFileInfo(path).fileName(), QString::fromStdString(written.error)));
    return false;
}

void FileCommands::SaveSequence() {
    if (document_.sequence().ItemCount() == 0) {
        prompts_.Inform(window_, PromptIcon::Information, QString(), kNoSequence);
        return;
    }
    // Save asks for the name every time, starting at the current file.
    const QString current = QString::fromStdString(document_.path());
    const auto chosen = prompts_.SaveFileName(
        window_, {QString(), kSequenceFilter, QStringLiteral("*.seq"), current.isEmpty() ? lastFolder_ : current});
    if (!chosen) return;
    // The question comes after the extension rule, so "x" is not written
    // over an existing "x.seq" unasked.
    const QString path = FromLocalPath(WithDefaultExtension(LocalPath(*chosen), "seq"));
    if (!ConfirmReplace(path)) return;
    std::string error;
    // Serializing can fail before any file is touched; the error box then uses the same wording as
    // a failed write.
    const auto bytes = WriteSequenceFile(document_.sequence(), &error);
    if (!bytes) {
        prompts_.Inform(window_, PromptIcon::Error, QStringLiteral("Save sequence"),
                        QStringLiteral("%1 could not be written.\n%2")
                            .arg(QFileInfo(path).fileName(), QString::fromStdString(error)));
        return;
    }
    // Only a successful write marks the document saved, so after a failure it keeps its modified
    // state and its old path.
    if (!WriteFileReporting(path, *bytes, QStringLiteral("Save sequence"))) return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    document_.MarkSaved(absolute.toStdString());
    NoteFolder(absolute);
    emit fileUsed(absolute);
}

void FileCommands::ExportImage() {
    if (!ReadyForImage(QStringLiteral("Export"))) return;
    // The image is built before the name is asked, so a cancelled dialog discards it.
    const SequenceImage image = BuildSequenceImage(document_.sequence());
    const auto chosen = prompts_.SaveFileName(
        window_, {QString(), QStringLiteral("Sequence (*.xseq) "), QStringLiteral("*.xseq"), lastFolder_});
    if (!chosen) return;
    const QString path = FromLocalPath(WithDefaultExtension(LocalPath(*chosen), "xseq"));
    if (!ConfirmReplace(path)) return;
    WriteFileReporting(path, FormatImageExport(image), QStringLiteral("Export"));
}

void FileCommands::ExitProgram() {
    if (document_.sequence().ItemCount() > 0 && !SequenceConfirm()) return;
    exitConfirmed_ = true;
    // window_->window() is the top-level window that contains window_, and the queued close runs
    // after this command returns.
    QMetaObject::invokeMethod(window_->window(), &QWidget::close, Qt::QueuedConnection);
}

// A flag set by ExitProgram lets one close through and is then reset; otherwise the New question
// is asked, and it is skipped when the sequence is empty.
bool FileCommands::QueryClose() {
    if (exitConfirmed_) {
        exitConfirmed_ = false;
        return true;
    }
    return document_.sequence().ItemCount() == 0 || SequenceConfirm();
}

void FileCommands::ConnectToChip() {
    if (!ReadyForImage(QStringLiteral("Connect to Lanternix"))) return;
    // The editor and the reader keep ItemCount at MaxItems or below, so the
    // image always fits the dialog's buffer; never write past it regardless.
    const SequenceImage image = BuildSequenceImage(document_.sequence());
    TransferImage transfer;
    // The copy is bounded by the smaller size, so imageLength never exceeds the buffer.
    const size_t length = std::min(image.bytes.size(), transfer.imageBytes.size());
    std::copy_n(image.bytes.begin(), length, transfer.imageBytes.begin());
    transfer.imageLength = static_cast<int>(length);
    // With no runner set, the prepared transfer is dropped without a message.
    if (transferRunner_) transferRunner_(transfer);
}

}  // namespace fadewise
