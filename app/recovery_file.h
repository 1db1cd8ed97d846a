// The recovery file: what the editor writes while a sequence is modified,
// so a crash or a power cut loses at most the last two seconds of work.
//
// One file per running program, named after the process, beside a lock
// file that the program holds while it runs. A file whose lock is not held
// any more (its owner was killed, crashed or lost power) is stale and is
// offered at the next start; a running program's file is never touched by
// another.
//
// The file is text: a signature line, the path of the file the sequence
// belongs to, the time of the last change, the active channel, the sync
// word, one line per channel (selected row, loop text, items with their
// Index cells) and an end line. Unlike a ".seq" file it holds every loop
// text and Index cell exactly, so a recovered sequence equals the lost one.
// It is written atomically (QSaveFile): it is either the old or the new
// version, whole.
#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "editor/sequence.h"

class QLockFile;

namespace fadewise {

struct RecoveryRecord {
    QString originalPath;  // empty for an untitled sequence
    QDateTime lastChange;
    Sequence sequence;
    int activeChannel = 0;
};

QByteArray FormatRecoveryFile(const RecoveryRecord& record);
// nullopt with `why` set for anything that is not a whole recovery file of
// this format (truncated, foreign, damaged).
std::optional<RecoveryRecord> ParseRecoveryFile(const QByteArray& bytes, QString* why);

// A stale recovery file, its lock held by us until this is destroyed.
struct StaleRecovery {
    QString path;
    std::shared_ptr<QLockFile> lock;
};

class RecoveryStore {
public:
    // The per-user data folder's "recovery" subfolder.
    static QString DefaultFolder();

    explicit RecoveryStore(QString folder = DefaultFolder());
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    // This program's file (and its lock, taken at the first write).
    QString ownPath() const;
    bool Write(const RecoveryRecord& record, QString* error);
    void Remove();

    // Recovery files whose owner no longer runs, newest first.
    std::vector<StaleRecovery> TakeStale() const;
    // Deletes a stale file (and its lock), after it was restored or refused.
    static void Discard(StaleRecovery& stale);
    // Renames a file that cannot be read, so it is never offered again but
    // stays for whoever wants to look at it. Returns the new path, or an
    // empty text when even that failed.
    static QString SetAside(StaleRecovery& stale);

private:
    QString folder_;
    QString id_;
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace fadewise
