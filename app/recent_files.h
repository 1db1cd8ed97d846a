// The files last opened or saved, newest first, at most kMaxRecentFiles,
// kept in the program's settings (group "RecentFiles"), so every window and
// every later run sees the same list.
#pragma once

#include <QString>
#include <QStringList>

namespace fadewise {

inline constexpr int kMaxRecentFiles = 8;

class RecentFiles {
public:
    QStringList Paths() const;
    // Puts the path at the top; an entry for the same file moves up.
    void Add(const QString& path);
    void Remove(const QString& path);
    void Clear();

    // The menu text of entry n (0-based): "&1 lamp.seq"; an "&" in the name
    // is doubled so it does not become a mnemonic.
    static QString MenuText(int n, const QString& path);

private:
    void Store(const QStringList& paths);
};

}  // namespace fadewise
