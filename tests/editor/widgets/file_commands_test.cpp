// The form's file, export and connect commands, through real files in a
// temporary folder; the dialogs are answered by the scripted prompts.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include "files/sequence_image.h"
#include "tests/editor/widgets/view_test_support.h"

using namespace fadewise;
using namespace fadewise::testing;

namespace {

// Expected save of BuildWorkedExample, compared byte for byte, so it keeps the CRLF line ends and
// no trailing newline after #End. The list's 1.00 and 0.50 appear as 1000 and 500. Loops lists
// channels 1 to 4 in order, so loops[0]=3 and loops[3]=1 give 3:0:0:1. The two empty channels
// still get their own lines.
const char kWorkedExample[] =
    "#Sync=1008\r\n#Loops=3:0:0:1\r\n#Channel1=1000;100:500;0\r\n#Channel2=\r\n#Channel3=\r\n#Channel4=2000;50\r\n#End";

// Returns an empty array when the file cannot be opened, so a missing file fails the comparison
// instead of stopping the test.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// QVERIFY inside this void helper records the failure and returns from the helper only; the
// calling test keeps running.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Builds the worked example through the controls.
void BuildWorkedExample(Form& f) {
    // Two rows go to channel 1 first, then a click makes channel 4 active for the third. A final
    // click makes channel 1 active again, so later steps that read list(0) see its rows.
    InsertVia(f, 1, 0, 100);
    InsertVia(f, 0, 50, 0);
    QTest::mouseClick(f.c().channel[3], Qt::LeftButton);
    InsertVia(f, 2, 0, 50);
    QTest::mouseClick(f.c().channel[0], Qt::LeftButton);
    for (int ch : {0, 3}) {
        // selectAll first so the typed digit replaces the box's existing text instead of being
        // appended to it.
        f.c().loops[ch]->selectAll();
        QTest::keyClicks(f.c().loops[ch], ch == 0 ? QStringLiteral("3") : QStringLiteral("1"));
    }
    // Both directions of the channel 1 and 4 pair are checked. The expected file's Sync value
    // comes from these two boxes alone.
    QTest::mouseClick(f.c().sync[0][3], Qt::LeftButton);
    QTest::mouseClick(f.c().sync[3][0], Qt::LeftButton);
}

// Matches the exact wording, title, icon and buttons, so any other Yes/No question, such as the
// replace question, is not taken for it.
bool IsConfirm(const ScriptedUiPrompts::Call& call) {
    return call.kind == ScriptedUiPrompts::Kind::Message &&
           call.message.text == QStringLiteral("A sequence is present. Do you really want delete this?") &&
           call.message.title == QStringLiteral("Are you sure?") && call.message.icon == PromptIcon::Warning &&
           call.message.buttons == PromptButtons::YesNo;
}

// Also requires an empty title, which tells this box apart from the error and warning boxes.
bool IsNoSequence(const ScriptedUiPrompts::Call& call) {
    return call.kind == ScriptedUiPrompts::Kind::Message && call.message.text == QStringLiteral("No sequence created") &&
           call.message.title.isEmpty() && call.message.icon == PromptIcon::Information;
}

}  // namespace

class FileCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void saveWritesTheFileAndOpenRestoresIt();
    void saveAppliesTheExtensionRuleAndAsksBeforeReplacing();
    void saveRefusesEmptyTablesAndReportsWriteFailures();
    void newAsksOnlyWhenItemsExistAndResetsLoopsAndBoxes();
    void openAfterNoAddsTheFileOnTopOfTheRowsKept();
    void openReportsRefusalsAndWarningsAndIgnoresUnreadableFiles();
    void exportWritesThePaddedImage();
    void exitAndTheCloseBoxAskBeforeDiscarding();
    void connectHandsOverTheImageBuiltAnew();

private:
    // One folder is shared by every slot, so files written by earlier tests are still present in
    // later ones.
    QTemporaryDir dir_;
    QString Path(const QString& name) const { return dir_.filePath(name); }
};

void FileCommandsTest::saveWritesTheFileAndOpenRestoresIt() {
    Form f;
    BuildWorkedExample(f);
    // A name with no extension gets .seq added, as the file read below shows.
    f.prompts.AnswerFile(Path(QStringLiteral("worked")));
    f.files->SaveSequence();
    const auto& save = f.prompts.calls.back();
    QCOMPARE(save.kind, ScriptedUiPrompts::Kind::SaveFile);
    QCOMPARE(save.file.filterName, QStringLiteral("Sequence (*.seq) "));
    QCOMPARE(save.file.pattern, QStringLiteral("*.seq"));
    QCOMPARE(ReadAll(Path(QStringLiteral("worked.seq"))), QByteArray(kWorkedExample));
    const Sequence saved = f.view->editor().sequence();

    // This Yes answers the "sequence present" question that Open asks because the form still holds
    // the saved rows. Without it the file would be added on top of them.
    f.prompts.AnswerMessage(PromptAnswer::Yes);
    f.prompts.AnswerFile(Path(QStringLiteral("worked.seq")));
    f.files->OpenSequence();
    QVERIFY(f.prompts.unanswered.empty());
    QCOMPARE(f.view->editor().sequence(), saved);
    QCOMPARE(Shown(f.list(0)), (QList<QStringList>{{"0", "1.00", "100"}, {"1", "0.50", "0"}}));
    QCOMPARE(f.c().loops[0]->text(), QStringLiteral("3"));
    QVERIFY(f.c().sync[3][0]->isChecked());
    QVERIFY(!f.c().sync[1][0]->isChecked());
    QCOMPARE(f.c().totalTime->text(), QStringLiteral("00:00:02 .000"));
}

void FileCommandsTest::saveAppliesTheExtensionRuleAndAsksBeforeReplacing() {
    Form f;
    InsertVia(f, 1, 0, 10);

    // A name that already has an extension is kept as it is; no .seq is appended.
    f.prompts.AnswerFile(Path(QStringLiteral("other.txt")));
    f.files->SaveSequence();
    QVERIFY(QFile::exists(Path(QStringLiteral("other.txt"))));
    QVERIFY(!QFile::exists(Path(QStringLiteral("other.txt.seq"))));

    // "keep" names the existing keep.seq: the question comes after the rule.
    WriteAll(Path(QStringLiteral("keep.seq")), "old");
    f.prompts.Clear();
    // The replace question names keep.seq, not keep, which shows the extension is added before the
    // existence check.
    f.prompts.AnswerFile(Path(QStringLiteral("keep")));
    f.prompts.AnswerMessage(PromptAnswer::No);
    f.files->SaveSequence();
    QCOMPARE(f.prompts.calls.size(), size_t{2});
    QCOMPARE(f.prompts.calls[1].message.buttons, PromptButtons::YesNo);
    QVERIFY(f.prompts.calls[1].message.text.contains(QStringLiteral("keep.seq")));
    QCOMPARE(ReadAll(Path(QStringLiteral("keep.seq"))), QByteArray("old"));

    f.prompts.AnswerFile(Path(QStringLiteral("keep")));
    f.prompts.AnswerMessage(PromptAnswer::Yes);
    f.files->SaveSequence();
    // No sync box was clicked on this form, so the file starts with an all-zero Sync line.
    QVERIFY(ReadAll(Path(QStringLiteral("keep.seq"))).startsWith("#Sync=0000\r\n"));

    // Cancel writes nothing.
    const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
    // nullopt plays a cancelled file dialog.
    f.prompts.AnswerFile(std::nullopt);
    f.files->SaveSequence();
    QVERIFY(f.prompts.unanswered.empty());
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), before);
}

void FileCommandsTest::saveRefusesEmptyTablesAndReportsWriteFailures() {
    Form f;
    // No rows, so Save stops at the information box and no file dialog is shown.
    f.files->SaveSequence();
    QCOMPARE(f.prompts.calls.size(), size_t{1});
    QVERIFY(IsNoSequence(f.prompts.calls[0]));

    InsertVia(f, 1, 0, 10);
    f.prompts.Clear();
    // The folder does not exist, so the write fails after the dialog. The second call is the error
    // box naming the file.
    f.prompts.AnswerFile(Path(QStringLiteral("missing-folder/x.seq")));
    f.files->SaveSequence();
    QCOMPARE(f.prompts.calls.size(), size_t{2});
    QCOMPARE(f.prompts.calls[1].message.icon, PromptIcon::Error);
    QVERIFY(f.prompts.calls[1].message.text.contains(QStringLiteral("x.seq")));

    // A loop text the 8-bit file cannot hold is refused, not mangled.
    f.prompts.Clear();
    f.c().loops[2]->setText(QString());
    // A key press with no key code but with text, which delivers the euro sign to the box.
    QKeyEvent euro(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u20ac"));
    QApplication::sendEvent(f.c().loops[2], &euro);
    // The sequence holds the loop text as UTF-8, so the refusal happens only at save time.
    QCOMPARE(f.view->editor().sequence().LoopText(2), std::string("\u20ac"));
    f.prompts.AnswerFile(Path(QStringLiteral("euro.seq")));
    f.files->SaveSequence();
    // Two calls: the file dialog and the error box. No file is left behind.
    QCOMPARE(f.prompts.calls.size(), size_t{2});
    QCOMPARE(f.prompts.calls[1].message.icon, PromptIcon::Error);
    QVERIFY(!QFile::exists(Path(QStringLiteral("euro.seq"))));
}

void FileCommandsTest::newAsksOnlyWhenItemsExistAndResetsLoopsAndBoxes() {
    Form f;
    QTest::mouseClick(f.c().sync[2][1], Qt::LeftButton);
    f.c().loops[1]->setText(QString());
    QTest::keyClicks(f.c().loops[1], QStringLiteral("9"));
    // Nothing is in the lists, so New asks nothing but still clears the sync boxes and puts 0 back
    // in the loop box.
    f.files->NewSequence();
    QVERIFY(f.prompts.calls.empty());
    QVERIFY(!f.c().sync[2][1]->isChecked());
    QCOMPARE(f.c().loops[1]->text(), QStringLiteral("0"));

    InsertVia(f, 1, 0, 10);
    // No keeps everything; the single row stays.
    f.prompts.AnswerMessage(PromptAnswer::No);
    f.files->NewSequence();
    QVERIFY(IsConfirm(f.prompts.calls.back()));
    QCOMPARE(f.list(0)->model()->rowCount(), 1);

    f.prompts.AnswerMessage(PromptAnswer::Yes);
    f.files->NewSequence();
    QCOMPARE(f.list(0)->model()->rowCount(), 0);
    QCOMPARE(f.c().totalTime->text(), QStringLiteral("00:00:00 .000"));
    // The controls and the active channel stay as they were.
    QCOMPARE(f.c().seconds->currentText(), QStringLiteral("01"));
}

void FileCommandsTest::openAfterNoAddsTheFileOnTopOfTheRowsKept() {
    Form f;
    // Uses bare LF line ends and has no Loops line. It still reads, and the loop box keeps its 7.
    WriteAll(Path(QStringLiteral("merge.seq")), "#Sync=0010\n#Channel1=100;50:200;75\n#End");
    InsertVia(f, 3, 0, 30);
    QTest::mouseClick(f.c().sync[0][1], Qt::LeftButton);
    f.c().loops[0]->setText(QString());
    QTest::keyClicks(f.c().loops[0], QStringLiteral("7"));
    ClickRow(f.list(0), 0);

    // No keeps the current rows, and the file's rows are inserted above them rather than replacing
    // them.
    f.prompts.AnswerMessage(PromptAnswer::No);
    f.prompts.AnswerFile(Path(QStringLiteral("merge.seq")));
    f.files->OpenSequence();
    QCOMPARE(Shown(f.list(0)),
             (QList<QStringList>{{"0", "0.10", "50"}, {"1", "0.20", "75"}, {"0", "3.00", "30"}}));
    // The kept row is still the selected one, now below the file's rows.
    QCOMPARE(f.list(0)->ShownSelectedRow(), 2);
    QVERIFY(f.c().sync[0][1]->isChecked());
    // The file's Sync line adds this box; the one clicked before Open stays checked.
    QVERIFY(f.c().sync[1][0]->isChecked());
    QCOMPARE(f.c().loops[0]->text(), QStringLiteral("7"));  // no Loops line in the file
    // The channel's rows 0.10 + 0.20 + 3.00 give 3.30 s.
    QCOMPARE(f.c().totalTime->text(), QStringLiteral("00:00:03 .300"));
}

void FileCommandsTest::openReportsRefusalsAndWarningsAndIgnoresUnreadableFiles() {
    Form f;
    QByteArray many = "#Channel1=";
    // 82 items in one channel are more than Open accepts. The whole file is refused with a warning
    // naming the count, and no item is loaded.
    for (int i = 0; i < 82; ++i) many += (i ? ":" : "") + QByteArray("100;5");
    WriteAll(Path(QStringLiteral("many.seq")), many);
    f.prompts.AnswerFile(Path(QStringLiteral("many.seq")));
    f.files->OpenSequence();
    QCOMPARE(f.prompts.calls.size(), size_t{2});
    QCOMPARE(f.prompts.calls[1].message.icon, PromptIcon::Warning);
    QVERIFY(f.prompts.calls[1].message.text.contains(QStringLiteral("82 items")));
    QCOMPARE(f.view->editor().sequence().ItemCount(), 0);

    // The unreadable Sync value does not stop the load: the channel 2 row arrives and an
    // information box quotes the bad text.
    WriteAll(Path(QStringLiteral("odd.seq")), "#Sync=zz\n#Channel2=500;20\n");
    f.prompts.Clear();
    f.prompts.AnswerFile(Path(QStringLiteral("odd.seq")));
    f.files->OpenSequence();
    QCOMPARE(f.list(1)->model()->rowCount(), 1);
    QCOMPARE(f.prompts.calls.size(), size_t{2});
    QCOMPARE(f.prompts.calls[1].message.icon, PromptIcon::Information);
    QVERIFY(f.prompts.calls[1].message.text.contains(QStringLiteral("zz")));
    QVERIFY(f.prompts.calls[1].message.details.isEmpty());

    // Many faulty lines: the box shows the first few and keeps the rest,
    // at most twenty and a count, behind its details.
    WriteAll(Path(QStringLiteral("noisy.seq")), QByteArray("#Sync=zz\n").repeated(100) + "#Channel2=500;20\n");
    f.prompts.Clear();
    // The odd.seq row is still loaded, so this Yes answers the discard question before the noisy
    // file opens.
    f.prompts.AnswerMessage(PromptAnswer::Yes);
    f.prompts.AnswerFile(Path(QStringLiteral("noisy.seq")));
    f.files->OpenSequence();
    const MessageRequest& noisy = f.prompts.calls.back().message;
    // 100 bad lines split as 5 in the text, 15 in the details, and a count of the remaining 80.
    QCOMPARE(noisy.text.count(QStringLiteral("line ")), 5);
    QCOMPARE(noisy.details.count(QStringLiteral("line ")), 15);
    QVERIFY(noisy.details.endsWith(QStringLiteral("80 more lines could not be read")));

    // An unreadable file ends Open quietly; the command line's variant
    // returns the reason instead.
    f.prompts.Clear();
    QString error;
    // The noisy file's row is still present, so the first call asks. That Yes leaves the sequence
    // empty, so the second call asks nothing; the calls check below shows this.
    f.prompts.AnswerMessage(PromptAnswer::Yes);
    QVERIFY(!f.files->OpenSequenceFile(Path(QStringLiteral("nope.seq")), &error));
    QVERIFY(!error.isEmpty());
    // A FIFO nobody writes is refused at once instead of freezing the window.
    QVERIFY(::mkfifo(QFile::encodeName(Path(QStringLiteral("pipe.seq"))).constData(), 0600) == 0);
    QVERIFY(!f.files->OpenSequenceFile(Path(QStringLiteral("pipe.seq")), &error));
    QVERIFY2(error.contains(QStringLiteral("not a regular file")), qPrintable(error));
    // Only the one confirm is shown. Both read failures come back through error without a message
    // box.
    QCOMPARE(f.prompts.calls.size(), size_t{1});
    QVERIFY(IsConfirm(f.prompts.calls[0]));
    QCOMPARE(f.view->editor().sequence().ItemCount(), 0);
}

void FileCommandsTest::exportWritesThePaddedImage() {
    Form f;
    // Nothing to export yet, so only the information box is shown.
    f.files->ExportImage();
    QCOMPARE(f.prompts.calls.size(), size_t{1});
    QVERIFY(IsNoSequence(f.prompts.calls[0]));

    BuildWorkedExample(f);
    f.prompts.Clear();
    f.prompts.AnswerFile(Path(QStringLiteral("image")));
    f.files->ExportImage();
    QCOMPARE(f.prompts.calls[0].file.filterName, QStringLiteral("Sequence (*.xseq) "));
    QCOMPARE(f.prompts.calls[0].file.pattern, QStringLiteral("*.xseq"));
    const QByteArray bytes = ReadAll(Path(QStringLiteral("image.xseq")));
    // The export is padded to a fixed 1020 bytes, whatever the sequence's length.
    QCOMPARE(bytes.size(), 1020);
    QVERIFY(bytes.startsWith("08\r\n10\r\n03\r\n00\r\n00\r\n01\r\n02\r\n00\r\n00\r\n01\r\nff\r\n64\r\nf0\r\n"));
    // Ties the file to the library's own image formatting, so the test does not restate the whole
    // layout.
    QCOMPARE(bytes, QByteArray::fromStdString(FormatImageExport(BuildSequenceImage(f.view->editor().sequence()))));

    f.prompts.AnswerFile(Path(QStringLiteral("image")));
    // Queued answers are consumed in order: the file name, then No to the replace question. The
    // file is written before the export runs, so the question is asked.
    f.prompts.AnswerMessage(PromptAnswer::No);
    WriteAll(Path(QStringLiteral("image.xseq")), "keep");
    f.files->ExportImage();
    QCOMPARE(ReadAll(Path(QStringLiteral("image.xseq"))), QByteArray("keep"));

    f.prompts.Clear();
    f.prompts.AnswerFile(Path(QStringLiteral("no-folder/image.xseq")));
    f.files->ExportImage();
    QCOMPARE(f.prompts.calls.size(), size_t{2});
    QCOMPARE(f.prompts.calls[1].message.icon, PromptIcon::Error);
}

void FileCommandsTest::exitAndTheCloseBoxAskBeforeDiscarding() {
    {
        Form f;
        // An empty form closes without a question. QTRY waits because the hide may happen after
        // the call returns.
        f.files->ExitProgram();
        QVERIFY(f.prompts.calls.empty());
        QTRY_VERIFY(!f.view->isVisible());
    }
    Form f;
    InsertVia(f, 1, 0, 10);
    f.prompts.AnswerMessage(PromptAnswer::No);
    f.files->ExitProgram();
    // Gives any queued close a chance to run before checking that the No kept the window open.
    QTest::qWait(20);
    QVERIFY(f.view->isVisible());
    QCOMPARE(f.list(0)->model()->rowCount(), 1);

    // Asked once by Exit, not again by the close that follows.
    f.prompts.Clear();
    f.prompts.AnswerMessage(PromptAnswer::Yes);
    // QueryClose with rows present asks itself, and Yes lets the close go ahead.
    QVERIFY(f.files->QueryClose());
    f.prompts.AnswerMessage(PromptAnswer::Yes);
    f.files->ExitProgram();
    // After Exit was confirmed, QueryClose returns true without asking. Two calls result: one from
    // the first QueryClose and one from Exit.
    QVERIFY(f.files->QueryClose());
    QCOMPARE(f.prompts.calls.size(), size_t{2});
    QVERIFY(IsConfirm(f.prompts.calls[1]));
}

void FileCommandsTest::connectHandsOverTheImageBuiltAnew() {
    Form f;
    std::vector<TransferImage> handed;
    // Collects each image instead of starting a real transfer.
    f.files->SetTransferRunner([&](const TransferImage& image) { handed.push_back(image); });
    // No rows, so nothing is handed over and only the information box appears.
    f.files->ConnectToChip();
    QVERIFY(handed.empty());
    QCOMPARE(f.prompts.calls.size(), size_t{1});
    QVERIFY(IsNoSequence(f.prompts.calls[0]));

    BuildWorkedExample(f);
    // The first image is taken before the level is changed; the second after.
    f.files->ConnectToChip();
    ClickRow(f.list(0), 0);
    // This preset sets the selected first row's level to 50 %.
    QTest::mouseClick(f.c().presets[2], Qt::LeftButton);
    f.files->ConnectToChip();
    QCOMPARE(handed.size(), size_t{2});
    QCOMPARE(handed[0].imageLength, 19);
    // The first item's level: 4095 at 100 %, 2047 after the change to 50 %.
    QCOMPARE(handed[0].imageBytes[12], std::uint8_t{0xF0});
    QCOMPARE(handed[1].imageBytes[12], std::uint8_t{0x70});
    const SequenceImage image = BuildSequenceImage(f.view->editor().sequence());
    // The handed image matches a fresh build byte for byte, and everything past its 19 bytes is
    // zero.
    QVERIFY(std::equal(image.bytes.begin(), image.bytes.end(), handed[1].imageBytes.begin()));
    QVERIFY(std::all_of(handed[1].imageBytes.begin() + 19, handed[1].imageBytes.end(), [](auto b) { return b == 0; }));
}

QTEST_MAIN(FileCommandsTest)
#include "file_commands_test.moc"
