// The recovery file: its format read back exactly, damaged files refused,
// and which files count as stale.
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

#include "app/recovery_file.h"

using namespace fadewise;

namespace {

// Sample builds a record that stresses the format: a path with a non-ASCII letter plus ';' and
// ':', a time with milliseconds, a nonzero active channel, rows in two channels with odd values, a
// selected row, loop texts holding separators and a newline, and sync bits set in both directions.
RecoveryRecord Sample() {
    RecoveryRecord r;
    r.originalPath = QStringLiteral("/home/ä user/lamp;1:x.seq");
    r.lastChange = QDateTime(QDate(2026, 12, 16), QTime(3, 4, 5, 678), Qt::UTC);
    r.activeChannel = 2;
    Sequence& s = r.sequence;
    s.InsertRow(0, 0, 1000, 100);
    s.InsertRow(0, 0, 40990, 0);  // Index cells 0, 0: kept as they are
    s.InsertRow(2, 0, -20, 250);  // a file may bring anything
    s.Table(0).Select(1);
    s.SetLoopText(1, "3:4;5,6 % \xe2\x82\xac\n");  // what a .seq cannot hold
    s.SetLoopText(3, "");
    s.SetSyncWith(0, 3, true);
    s.SetSyncWith(3, 1, true);
    return r;
}

// On failure, QVERIFY returns only from this void helper, so the calling test keeps running. The
// file closes when f goes out of scope, which comes before any read of it.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

class RecoveryFileTest : public QObject {
    Q_OBJECT
private slots:
    void aRecordReadsBackExactly();
    void damagedFilesAreRefused_data();
    void damagedFilesAreRefused();
    void onlyFilesOfProgramsThatEndedAreStale();
};

void RecoveryFileTest::aRecordReadsBackExactly() {
    const RecoveryRecord r = Sample();
    QString why;
    // This is a round trip through the formatter and the parser. why receives the parser's reason
    // and is printed only if parsing fails.
    const auto back = ParseRecoveryFile(FormatRecoveryFile(r), &why);
    QVERIFY2(back, qPrintable(why));
    QCOMPARE(back->originalPath, r.originalPath);
    QCOMPARE(back->lastChange, r.lastChange);
    QCOMPARE(back->activeChannel, 2);
    QVERIFY(back->sequence == r.sequence);
    // The smallest record must parse as well: an empty path, an empty sequence and channel 0, with
    // the same time.
    QVERIFY(ParseRecoveryFile(FormatRecoveryFile(RecoveryRecord{{}, r.lastChange, Sequence{}, 0}), &why));
}

void RecoveryFileTest::damagedFilesAreRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Each row damages a good file in one way by editing its text. QByteArray(good) makes a
    // mutable copy, because replace works in place and good is const.
    const QByteArray good = FormatRecoveryFile(Sample());
    QTest::newRow("empty") << QByteArray();
    // A well-formed .seq body must be refused, because it is not in the recovery format.
    QTest::newRow("a .seq file") << QByteArray("#Sync=0000\r\n#Loops=0:0:0:0\r\n#Channel1=\r\n#End");
    QTest::newRow("truncated") << good.left(good.size() - 10);
    // Cutting at the "end\n" marker drops the end line and everything after it.
    QTest::newRow("no end line") << good.left(good.indexOf("end\n"));
    QTest::newRow("bytes after the end") << good + "x";
    QTest::newRow("item without output") << QByteArray(good).replace("0,40990,0", "0,40990");
    QTest::newRow("item time not a number") << QByteArray(good).replace("0,40990,0", "0,4o990,0");
    QTest::newRow("channel lines swapped") << QByteArray(good).replace("channel1=", "channelX=");
    QTest::newRow("active channel 4") << QByteArray(good).replace("active=2", "active=4");
    QTest::newRow("sync with an own bit") << QByteArray(good).replace("sync=", "sync=1");
    QTest::newRow("bad time") << QByteArray(good).replace("changed=2026", "changed=20x6");
    // The loop adds MaxItems items to channel 4 on top of the sample's three rows, so the total
    // goes past the limit. The trailing ':' joins them to whatever followed the prefix.
    QByteArray many = good;
    QByteArray items = "0,10,1";
    for (int i = 1; i < MaxItems; ++i) items += ":0,10,1";
    many.replace("channel4=-1;;", "channel4=-1;;" + items + ":");
    QTest::newRow("more than 81 items") << many;
}

void RecoveryFileTest::damagedFilesAreRefused() {
    QFETCH(QByteArray, bytes);
    QString why;
    // A refusal alone is not enough: the parser must also give a reason.
    QVERIFY(!ParseRecoveryFile(bytes, &why));
    QVERIFY(!why.isEmpty());
}

void RecoveryFileTest::onlyFilesOfProgramsThatEndedAreStale() {
    QTemporaryDir dir;
    // Two stores on one directory stand for two programs running at once. running's own file must
    // never count as stale while its lock is held.
    RecoveryStore running(dir.path());
    RecoveryStore other(dir.path());
    QString error;
    QVERIFY2(running.Write(Sample(), &error), qPrintable(error));
    QVERIFY(other.TakeStale().empty());  // its owner runs: never offered

    // A file whose lock is gone, and one whose lock names a process that
    // has ended, are stale.
    WriteBytes(dir.filePath(QStringLiteral("1-0.recovery")), "x");
    WriteBytes(dir.filePath(QStringLiteral("2-0.recovery")), "y");
    // The lock follows QLockFile's line layout: process id, application name, host name. Using
    // this host's name makes the process id the deciding field.
    WriteBytes(dir.filePath(QStringLiteral("2-0.lock")), "999999999\nfadewise\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    std::vector<StaleRecovery> stale = other.TakeStale();
    // Exactly the two files written above are expected, not running's own.
    QCOMPARE(stale.size(), size_t{2});
    // While one program holds them, a third does not get them too.
    QVERIFY(RecoveryStore(dir.path()).TakeStale().empty());

    // Each stale entry is resolved one way. Discard deletes the file, and SetAside returns the new
    // path it moved to; both must leave the original path empty.
    for (StaleRecovery& s : stale) {
        if (s.path.endsWith(QStringLiteral("1-0.recovery"))) {
            RecoveryStore::Discard(s);
            QVERIFY(!QFile::exists(s.path));
        } else {
            const QString aside = RecoveryStore::SetAside(s);
            QVERIFY(QFile::exists(aside));
            QVERIFY(!QFile::exists(s.path));
        }
    }
    stale.clear();
    // Both files were deleted or moved away, so nothing is left to take.
    QVERIFY(other.TakeStale().empty());

    // Removing its own file leaves nothing of a program that ends cleanly.
    running.Remove();
    // After Remove, the set-aside copy should be the only file left, and its name starts with the
    // original name followed by ".unreadable".
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    QCOMPARE(left.size(), 1);
    QVERIFY(left.first().startsWith(QStringLiteral("2-0.recovery.unreadable")));
}

QTEST_GUILESS_MAIN(RecoveryFileTest)
#include "recovery_file_test.moc"
