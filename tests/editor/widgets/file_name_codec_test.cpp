// File names survive the trip through QString byte for byte.
#include <QtTest>

#include "editor/widgets/file_name_codec.h"

class FileNameCodecTest : public QObject {
    Q_OBJECT
private slots:
    void roundTripKeepsEveryByte_data();
    void roundTripKeepsEveryByte();
};

void FileNameCodecTest::roundTripKeepsEveryByte_data() {
    QTest::addColumn<QByteArray>("local");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ascii") << QByteArray("/tmp/show.seq") << QStringLiteral("/tmp/show.seq");
    QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9 \xf0\x9f\x92\xa1.seq") << QString::fromUtf8("caf\xc3\xa9 \xf0\x9f\x92\xa1.seq");
    // A byte that is not valid UTF-8 becomes QChar 0xDC00 plus that byte: 0xE9 gives 0xDCE9.
    // Encoding turns it back into the raw byte.
    QTest::newRow("latin-1 byte") << QByteArray("caf\xe9.seq") << QStringLiteral("caf") + QChar(0xDCE9) + QStringLiteral(".seq");
    // A cut-off multibyte sequence is not decoded; each of its bytes is mapped on its own.
    QTest::newRow("cut sequence") << QByteArray("a\xe2\x82") << QStringLiteral("a") + QChar(0xDCE2) + QChar(0xDC82);
    // The UTF-8 form of a surrogate is treated as invalid bytes too, so each byte still
    // round-trips.
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xb3\xa9") << (QString(QChar(0xDCED)) + QChar(0xDCB3) + QChar(0xDCA9));
}

void FileNameCodecTest::roundTripKeepsEveryByte() {
    QFETCH(QByteArray, local);
    QFETCH(QString, shown);
    // Checked in both directions, so the byte form and the shown string must each map exactly onto
    // the other.
    QCOMPARE(fadewise::DecodeFileName(local), shown);
    QCOMPARE(QByteArray::fromStdString(fadewise::EncodeFileName(shown)), local);
}

QTEST_APPLESS_MAIN(FileNameCodecTest)
#include "file_name_codec_test.moc"
