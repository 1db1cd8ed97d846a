/*
 * Keeps a newest-first list of paths in QSettings under one key: Add and Remove read it through
 * Paths, edit it and write it back through Store, and MenuText makes numbered menu text.
 */
#include "app/recent_files.h"

#include <QFileInfo>
#include <QSettings>

namespace fadewise {
namespace {

const QString kKey = QStringLiteral("RecentFiles/paths");

}  // namespace

QStringList RecentFiles::Paths() const {
    QStringList paths = QSettings().value(kKey).toStringList();
    paths.removeAll(QString());
    // Trims an over-long stored list, so callers never see more than kMaxRecentFiles entries.
    if (paths.size() > kMaxRecentFiles) paths = paths.mid(0, kMaxRecentFiles);
    return paths;
}

void RecentFiles::Store(const QStringList& paths) { QSettings().setValue(kKey, paths); }

void RecentFiles::Add(const QString& path) {
    // Stored absolute, so an entry does not depend on the working folder it was added from.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = Paths();
    paths.removeAll(absolute);
    paths.prepend(absolute);
    Store(paths.mid(0, kMaxRecentFiles));
}

void RecentFiles::Remove(const QString& path) {
    QStringList paths = Paths();
    paths.removeAll(path);
    Store(paths);
}

void RecentFiles::Clear() { Store({}); }

QString RecentFiles::MenuText(int n, const QString& path) {
    QString name = QFileInfo(path).fileName();
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(n + 1).arg(name);
}

}  // namespace fadewise
