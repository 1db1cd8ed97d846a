/*
 * Writes and reads the crash-recovery text of one sequence and manages the per-process files it
 * lives in. FormatRecoveryFile and ParseRecoveryFile work over a fixed line layout, with each
 * channel line built by ChannelLine and read back by ParseChannel. RecoveryStore names its own
 * file after the process id and a counter, takes a QLockFile before its first write and holds it
 * until Remove. TakeStale finds other stores' files by trying their locks, and Discard or SetAside
 * ends the handling of each one.
 */
#include "app/recovery_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>

namespace fadewise {
namespace {

const QByteArray kSignature = "Fadewise recovery 1";
const QString kSuffix = QStringLiteral(".recovery");

QByteArray ChannelLine(const Sequence& s, int ch) {
    const ChannelTable& table = s.Table(ch);
    QByteArray items;
    for (const SequenceItem& item : table.Rows()) {
        if (!items.isEmpty()) items += ':';
        items += QByteArray::number(item.index) + ',' + QByteArray::number(item.timeMs) + ',' +
                 QByteArray::number(item.output);
    }
    // Gives e.g. "channel1=1;2;3,100,50:4,200,0" for selected row 1, loop text "2" and two items;
    // the loop text is percent-encoded so a ';', ':', ',' or newline in it cannot split the line
    // or its fields.
    return "channel" + QByteArray::number(ch + 1) + '=' + QByteArray::number(table.SelectedRow()) + ';' +
           QByteArray::fromStdString(s.LoopText(ch)).toPercentEncoding() + ';' + items;
}

// The value after "key=" on a line, or nullopt when the line has another key.
std::optional<QByteArray> Value(const QByteArray& line, const QByteArray& key) {
    if (!line.startsWith(key + '=')) return std::nullopt;
    return line.mid(key.size() + 1);
}

std::optional<int> Int(const QByteArray& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// Needs exactly three ';' parts and appends each item to channel ch of s; the item count over all
// channels stops the parse at MaxItems, so a damaged file cannot grow a sequence past the limit.
bool ParseChannel(const QByteArray& value, int ch, Sequence& s) {
    const QList<QByteArray> parts = value.split(';');
    if (parts.size() != 3) return false;
    const auto selected = Int(parts[0]);
    if (!selected) return false;
    s.SetLoopText(ch, QByteArray::fromPercentEncoding(parts[1]).toStdString());
    if (!parts[2].isEmpty()) {
        for (const QByteArray& item : parts[2].split(':')) {
            const QList<QByteArray> fields = item.split(',');
            if (fields.size() != 3) return false;
            const auto index = Int(fields[0]), time = Int(fields[1]), output = Int(fields[2]);
            if (!index || !time || !output || s.ItemCount() >= MaxItems) return false;
            s.Table(ch).AppendItem({*index, *time, *output});
        }
    }
    // Selection comes after the appends, so the row it names already exists.
    s.Table(ch).Select(*selected);
    return true;
}

}  // namespace

QByteArray FormatRecoveryFile(const RecoveryRecord& r) {
    QByteArray out = kSignature + '\n';
    out += "path=" + r.originalPath.toUtf8().toPercentEncoding() + '\n';
    // Stored in UTC with milliseconds so the text does not depend on the writer's time zone.
    out += "changed=" + r.lastChange.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '\n';
    out += "active=" + QByteArray::number(r.activeChannel) + '\n';
    out += "sync=" + QByteArray::number(r.sequence.SyncWord(), 16) + '\n';
    for (int ch = 0; ch < kChannelCount; ++ch) out += ChannelLine(r.sequence, ch) + '\n';
    out += "end\n";
    return out;
}

std::optional<RecoveryRecord> ParseRecoveryFile(const QByteArray& bytes, QString* why) {
    auto fail = [why](const QString& reason) -> std::optional<RecoveryRecord> {
        if (why) *why = reason;
        return std::nullopt;
    };
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines[0] != kSignature) return fail(QStringLiteral("It is not a Fadewise recovery file."));
    // Signature, four header lines, four channels, "end", and the empty rest.
    if (lines.size() != 11 || lines[9] != "end" || !lines[10].isEmpty())
        return fail(QStringLiteral("The file is incomplete."));
    RecoveryRecord r;
    const auto path = Value(lines[1], "path");
    const auto changed = Value(lines[2], "changed");
    const auto active = Value(lines[3], "active");
    const auto sync = Value(lines[4], "sync");
    if (!path || !changed || !active || !sync) return fail(QStringLiteral("The file's header is damaged."));
    r.originalPath = QString::fromUtf8(QByteArray::fromPercentEncoding(*path));
    r.lastChange = QDateTime::fromString(QString::fromLatin1(*changed), Qt::ISODateWithMs);
    const auto activeChannel = Int(*active);
    bool syncOk = false;
    const uint syncWord = sync->toUInt(&syncOk, 16);
    // A sync bit outside kAllSyncBits counts as damage instead of being dropped, as does an active
    // channel outside 0 to kChannelCount - 1.
    if (!r.lastChange.isValid() || !activeChannel || *activeChannel < 0 || *activeChannel >= kChannelCount || !syncOk ||
        (syncWord & ~kAllSyncBits) != 0)
        return fail(QStringLiteral("The file's header is damaged."));
    r.activeChannel = *activeChannel;
    r.sequence.TickSync(syncWord);
    for (int ch = 0; ch < kChannelCount; ++ch) {
        const auto value = Value(lines[5 + ch], "channel" + QByteArray::number(ch + 1));
        if (!value || !ParseChannel(*value, ch, r.sequence))
            return fail(QStringLiteral("The items of channel %1 are damaged.").arg(ch + 1));
    }
    return r;
}

QString RecoveryStore::DefaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/recovery");
}

RecoveryStore::RecoveryStore(QString folder) : folder_(std::move(folder)) {
    // Several windows of one process (tests) each keep their own file.
    static std::atomic<int> counter{0};
    // E.g. pid 4711 gives ids 4711-0, 4711-1 and so on, so the files are 4711-0.recovery beside
    // 4711-0.lock.
    id_ = QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(counter++);
}

RecoveryStore::~RecoveryStore() = default;

QString RecoveryStore::ownPath() const { return folder_ + QLatin1Char('/') + id_ + kSuffix; }

bool RecoveryStore::Write(const RecoveryRecord& record, QString* error) {
    // mkpath also succeeds when the folder already exists, so this fails only when it cannot be
    // made.
    if (!QDir().mkpath(folder_)) {
        if (error) *error = QStringLiteral("The folder %1 cannot be made.").arg(folder_);
        return false;
    }
    if (!lock_) {
        // The lock comes first: a file without a held lock counts as stale.
        auto lock = std::make_unique<QLockFile>(folder_ + QLatin1Char('/') + id_ + QStringLiteral(".lock"));
        // A stale time of 0 means the lock never goes stale by age; only an owner that no longer
        // runs frees it, and tryLock(0) returns at once instead of waiting.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) {
            if (error) *error = QStringLiteral("The recovery file's lock cannot be taken.");
            return false;
        }
        lock_ = std::move(lock);
    }
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a failed
    // write leaves the previous version.
    QSaveFile file(ownPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(FormatRecoveryFile(record)) < 0 || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

void RecoveryStore::Remove() {
    // The file goes before the lock is released, so another program cannot find it as stale in
    // between.
    QFile::remove(ownPath());
    if (lock_) {
        lock_->unlock();
        lock_.reset();
    }
}

std::vector<StaleRecovery> RecoveryStore::TakeStale() const {
    std::vector<StaleRecovery> out;
    const QFileInfoList files =
        QDir(folder_).entryInfoList({QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Time);  // newest first
    for (const QFileInfo& info : files) {
        // "4711-0.recovery" gives base "4711-0", the id whose lock guards that file.
        const QString base = info.fileName().chopped(kSuffix.size());
        if (base == id_) continue;
        auto lock = std::make_shared<QLockFile>(folder_ + QLatin1Char('/') + base + QStringLiteral(".lock"));
        lock->setStaleLockTime(0);
        // Taken only when no running program holds it: QLockFile finds a
        // lock whose process is gone and takes it over.
        if (lock->tryLock(0)) out.push_back({info.filePath(), std::move(lock)});
    }
    return out;
}

void RecoveryStore::Discard(StaleRecovery& stale) {
    QFile::remove(stale.path);
    if (stale.lock) stale.lock->unlock();
}

QString RecoveryStore::SetAside(StaleRecovery& stale) {
    QString target = stale.path + QStringLiteral(".unreadable");
    // The first free name wins: x.unreadable, then x.unreadable-2, x.unreadable-3 and so on.
    for (int n = 2; QFileInfo::exists(target); ++n) target = stale.path + QStringLiteral(".unreadable-%1").arg(n);
    const bool renamed = QFile::rename(stale.path, target);
    // The lock is released whether or not the rename worked.
    if (stale.lock) stale.lock->unlock();
    return renamed ? target : QString();
}

}  // namespace fadewise
