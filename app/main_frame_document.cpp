// The main window's side of the document: title and modified marker, the
// Edit menu's undo and redo, the recovery file, the recent files and drops.
#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QUrl>

#include <cstdio>

#include "app/main_frame.h"
#include "editor/widgets/file_commands.h"
#include "editor/widgets/ui_prompts.h"

namespace fadewise {
namespace {

// Within two seconds of a change, whatever the timer's latency.
constexpr int kAutosaveDelayMs = 1500;
// A recovery file holds at most 81 items; anything much larger is foreign.
constexpr qint64 kMaxRecoveryBytes = 1 << 20;

// Title of each recovery prompt: the notice for an unreadable file and the question for a readable
// one.
const QString kRecoverTitle = QStringLiteral("Recover Sequence");

}  // namespace

// Runs after the actions exist, because OnDocumentState updates the Undo and Redo entries.
void CMainFrame::ConnectDocument() {
    // Single shot: each start writes once, and OnDocumentState starts it again on a later change
    // while the document stays modified.
    autosave_.setSingleShot(true);
    autosave_.setInterval(kAutosaveDelayMs);
    connect(&autosave_, &QTimer::timeout, this, &CMainFrame::WriteRecovery);
    document_.AddStateObserver([this] { OnDocumentState(); });
    // Open's dialog starts in the folder last used, also in a later run.
    const QString folderKey = QStringLiteral("RecentFiles/lastFolder");
    commands_->SetLastFolder(QSettings().value(folderKey).toString());
    // Each path the commands report as used joins the recent files, and the folder last used is
    // stored for the next run.
    connect(commands_.get(), &FileCommands::fileUsed, this, [this, folderKey](const QString& path) {
        recent_.Add(path);
        RebuildRecentMenu();
        QSettings().setValue(folderKey, commands_->lastFolder());
    });
    // Called once directly, so the title, the edit entries and the timer match the document at
    // start.
    OnDocumentState();
}

void CMainFrame::OnDocumentState() {
    // The time is taken only when the revision counter moves, so a state report without a new
    // change keeps the earlier time in the recovery record.
    if (document_.revision() != seenRevision_) {
        seenRevision_ = document_.revision();
        lastChange_ = QDateTime::currentDateTimeUtc();
    }
    UpdateTitle();
    UpdateEditActions();
    if (document_.modified()) {
        // Not restarted by later changes: a long run of edits is still
        // written every interval.
        if (!autosave_.isActive()) autosave_.start();
    } else {
        // Once the document is no longer modified, a pending write is dropped and the recovery
        // file goes.
        autosave_.stop();
        recovery_.Remove();
    }
}

void CMainFrame::UpdateTitle() {
    // [*] marks where Qt shows the modified marker; a modified song.seq shows as "song.seq* -
    // Fadewise".
    setWindowTitle(title_.Title() + QStringLiteral("[*] - Fadewise"));
    setWindowModified(document_.modified());
}

void CMainFrame::UpdateEditActions() {
    // The step's name is added when there is one: a step named "Recover Sequence" gives "Undo
    // Recover Sequence", an empty name gives plain "Undo".
    const auto label = [](const QString& verb, const std::string& step) {
        return step.empty() ? verb : verb + QLatin1Char(' ') + QString::fromStdString(step);
    };
    actions_.undo->setText(label(QStringLiteral("Undo"), document_.UndoName()));
    actions_.undo->setEnabled(document_.CanUndo());
    actions_.redo->setText(label(QStringLiteral("Redo"), document_.RedoName()));
    actions_.redo->setEnabled(document_.CanRedo());
}

void CMainFrame::RebuildRecentMenu() {
    for (QAction* action : recentActions_) {
        fileMenu_->removeAction(action);
        // Deleted later, not at once, since this runs from a recent entry's own triggered handler
        // when OpenRecentFile drops a missing file.
        action->deleteLater();
    }
    recentActions_.clear();
    const QStringList paths = recent_.Paths();
    for (int n = 0; n < paths.size(); ++n) {
        auto* action = new QAction(RecentFiles::MenuText(n, paths[n]), this);
        // n counts from 0, so the names run recent1, recent2 and on.
        action->setObjectName(QStringLiteral("recent%1").arg(n + 1));
        action->setToolTip(QDir::toNativeSeparators(paths[n]));
        const QString path = paths[n];
        connect(action, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
        // Each entry goes just above Clear Recent Files, so the entries keep the order of Paths.
        fileMenu_->insertAction(actions_.clearRecent, action);
        recentActions_ << action;
    }
    actions_.clearRecent->setEnabled(!paths.isEmpty());
}

void CMainFrame::OpenRecentFile(const QString& path) {
    // A path that is no longer a regular file is reported and dropped from the list instead of
    // being opened.
    if (!QFileInfo(path).isFile()) {
        prompts_.Inform(this, PromptIcon::Warning, QStringLiteral("Open sequence"),
                        QStringLiteral("%1 no longer exists.\nIt is removed from the recent files.")
                            .arg(QDir::toNativeSeparators(path)));
        recent_.Remove(path);
        RebuildRecentMenu();
        return;
    }
    OpenNamedFile(path);
}

void CMainFrame::OpenNamedFile(const QString& path) {
    QString error;
    if (!commands_->OpenSequenceFile(path, &error))
        prompts_.Inform(this, PromptIcon::Warning, QStringLiteral("Open sequence"), error);
}

QString CMainFrame::DroppedSequence(const QMimeData* mime) {
    // Only a drag of exactly one URL, a local file ending in .seq in any case, gives a path;
    // anything else gives an empty one.
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1) return {};
    const QUrl url = mime->urls().first();
    if (!url.isLocalFile()) return {};
    const QString path = url.toLocalFile();
    return QFileInfo(path).suffix().compare(QStringLiteral("seq"), Qt::CaseInsensitive) == 0 ? path : QString();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedSequence(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QString path = DroppedSequence(event->mimeData());
    // Checked again, since a drop can arrive with data the enter event did not see.
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    OpenNamedFile(path);
}

void CMainFrame::WriteRecovery() {
    if (!document_.modified()) return;
    QString error;
    // The record holds the same fields Restore puts back: path, time of last change, sequence and
    // active channel.
    const RecoveryRecord record{QString::fromStdString(document_.path()), lastChange_, document_.sequence(),
                                document_.activeChannel()};
    // Success returns at once; a failure is told only the first time, and recoveryErrorTold_ is
    // never reset, so later failures stay silent.
    if (recovery_.Write(record, &error) || recoveryErrorTold_) return;
    // Said once: a box every two seconds would stop the user working.
    recoveryErrorTold_ = true;
    std::fprintf(stderr, "fadewise: the recovery file %s cannot be written: %s\n",
                 qPrintable(QDir::toNativeSeparators(recovery_.ownPath())), qPrintable(error));
}

void CMainFrame::Restore(const RecoveryRecord& record) {
    // Replaced as one step under the name "Recover Sequence".
    document_.ReplaceSequence(record.sequence, "Recover Sequence");
    document_.SetActiveChannel(record.activeChannel);
    // Modified, under the original name: saving is the user's choice.
    document_.SetPath(record.originalPath.toStdString());
    // Keeps the old record's time instead of now, so the new recovery file shows when the sequence
    // was last changed.
    lastChange_ = record.lastChange;
    // Our own recovery file exists before the old one goes.
    WriteRecovery();
}

void CMainFrame::OfferRecovery() {
    // TakeStale hands over the recovery files of runs that no longer run; each is then set aside
    // or discarded here.
    std::vector<StaleRecovery> stale = recovery_.TakeStale();
    for (StaleRecovery& file : stale) {
        QFile in(file.path);
        QString why;
        std::optional<RecoveryRecord> record;
        // An open failure, an oversized file or a parse failure each leave why set and record
        // empty; a 2 MiB file is refused before it is read.
        if (!in.open(QIODevice::ReadOnly)) why = in.errorString();
        else if (in.size() > kMaxRecoveryBytes) why = QStringLiteral("It is not a Fadewise recovery file.");
        else record = ParseRecoveryFile(in.readAll(), &why);
        in.close();
        if (!record) {
            // When SetAside gives no new name, the message leaves out the "as ..." part.
            const QString aside = RecoveryStore::SetAside(file);
            prompts_.Inform(this, PromptIcon::Warning, kRecoverTitle,
                            QStringLiteral("The recovery file %1 cannot be read and was set aside%2.\n%3")
                                .arg(QDir::toNativeSeparators(file.path),
                                     aside.isEmpty() ? QString() : QStringLiteral(" as ") + QFileInfo(aside).fileName(),
                                     why));
            continue;
        }
        const QString belongs = record->originalPath.isEmpty() ? QStringLiteral("Unbenannt")
                                                               : QDir::toNativeSeparators(record->originalPath);
        const QString when = QLocale().toString(record->lastChange.toLocalTime(), QLocale::LongFormat);
        const QString text = QStringLiteral("Fadewise did not end properly last time. Changes that were not saved "
                                            "can be recovered.\n\nFile: %1\nLast change: %2\n\n"
                                            "Do you want to recover the sequence?")
                                 .arg(belongs, when);
        // Yes is the default answer.
        const bool yes = prompts_.Question(this, {PromptIcon::Question, kRecoverTitle, text, PromptButtons::YesNo},
                                           PromptAnswer::Yes) == PromptAnswer::Yes;
        if (yes) Restore(*record);
        // The old file goes after a yes or a no; after a yes, WriteRecovery in Restore has already
        // written the sequence to this run's own file.
        RecoveryStore::Discard(file);
        // One recovered sequence per start; any others wait for the next.
        if (yes) break;
    }
}

}  // namespace fadewise
