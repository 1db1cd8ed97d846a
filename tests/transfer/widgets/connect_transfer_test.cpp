// Connect from the editor into the transfer dialog: a sequence built with
// the form's controls reaches the simulated chip, a changed item is written
// at the next Connect, and the main window's --simulate adapters are what
// the dialog finds.
#include <QAction>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "app/main_frame.h"
#include "app/transfer_launcher.h"
#include "files/sequence_image.h"
#include "tests/editor/widgets/view_test_support.h"
#include "tests/transfer/widgets/dialog_rig.h"

namespace fadewise::testing {
namespace {

// Runs `drive` inside the modal dialog that `open` opens; whatever `drive`
// leaves behind, the dialog is closed afterwards so the test cannot hang.
void WithModalDialog(CTransferDlg& dlg, const std::function<void()>& open, const std::function<void()>& drive) {
    bool ran = false;
    // The zero-delay timer is queued before `open` runs. So it fires inside the modal dialog's
    // event loop, while the dialog is shown.
    QTimer::singleShot(0, &dlg, [&] {
        ran = true;
        drive();
        if (dlg.isVisible()) {
            WaitIdle(dlg);
            dlg.reject();
        }
    });
    open();
    // `ran` proves `drive` ran inside the dialog, and by the time `open` returns, the dialog must
    // be hidden.
    QVERIFY(ran);
    QVERIFY(!dlg.isVisible());
}

// Search, choose the first adapter, write into RAM, Close.
void WriteThroughDialog(CTransferDlg& dlg, QStringList& adapters, QList<LogLine>& log) {
    QVERIFY(dlg.isVisible());
    Press(dlg, dlg.controls().search);
    adapters = Entries(dlg.controls().adapters);
    QVERIFY(!adapters.isEmpty());
    Choose(dlg, dlg.controls().adapters, 0);
    Press(dlg, dlg.controls().writeRam);
    // The log is copied before Close is clicked, while the dialog still shows it.
    log = Log(dlg);
    QTest::mouseClick(dlg.controls().close, Qt::LeftButton);
}

struct Editor : Form {
    // One C adapter with a chip at 0x50. The backend and trace are declared before the launcher,
    // whose initialiser uses both.
    std::shared_ptr<SimulatedBackend> backend = std::make_shared<SimulatedBackend>(MakeConfig({"C:50"}));
    std::vector<Report> trace;
    TransferLauncher launcher{view.get(), prompts, MakeSimulatedApi(backend, trace)};

    Editor() {
        // The editor's connect action is routed into the launcher, which opens the transfer dialog
        // for the built image.
        files->SetTransferRunner([this](const TransferImage& image) { launcher.Run(image); });
    }
    QList<LogLine> ConnectAndWrite() {
        QStringList adapters;
        QList<LogLine> log;
        WithModalDialog(
            launcher.dialog(), [this] { files->ConnectToChip(); },
            [&] { WriteThroughDialog(launcher.dialog(), adapters, log); });
        return log;
    }
    std::vector<std::uint8_t> ChipRam() { return backend->Adapter(0).Chip(0x50)->Ram(); }
    std::vector<std::uint8_t> SequenceBytes() const { return BuildSequenceImage(view->editor().sequence()).bytes; }
};

}  // namespace

class ConnectTransferTest : public QObject {
    Q_OBJECT
private slots:
    void aSequenceBuiltInTheEditorReachesTheChip();
    void connectAfterAChangeWritesTheChangedImage();
    void theMainWindowsSimulatedAdaptersAreFound();
};

void ConnectTransferTest::aSequenceBuiltInTheEditorReachesTheChip() {
    Editor e;
    InsertVia(e, 2, 50, 50);  // 2.50 s at 50 %
    const QList<LogLine> log = e.ConnectAndWrite();
    QVERIFY(e.prompts.calls.empty());

    const std::vector<std::uint8_t> image = e.SequenceBytes();
    // One item gives 13 bytes: the first ten, then three for the item. Its time byte 0xFA is 250,
    // that is 2.50 s.
    QCOMPARE(image.size(), size_t(13));
    QCOMPARE(e.ChipRam(), image);
    QCOMPARE(image[10], std::uint8_t(0xFF));  // level 2047, 250 tens of ms
    QCOMPARE(image[11], std::uint8_t(0xFA));
    QCOMPARE(image[12], std::uint8_t(0x70));

    // The first log line echoes the first four image bytes and a checksum: 0xFF XORed with each
    // byte. For bytes 01 02 03 04, that is FE, FC, FF, then FB.
    QCOMPARE(log.size(), 12);
    QString first = QStringLiteral("Write -> ");
    std::uint8_t checksum = 0xFF;
    for (int i = 0; i < 4; ++i) {
        first += QString::asprintf("%02X ", image[size_t(i)]);
        checksum ^= image[size_t(i)];
    }
    first += QString::asprintf("; Checksum: %02X", checksum);
    QCOMPARE(log[0], (LogLine{first, 0}));
    // 51200 is green 200. The line before last reports all 13 bytes, and a blank line in colour 0
    // ends the log.
    QCOMPARE(log[10].color, 51200u);
    QVERIFY2(log[10].text.endsWith(QStringLiteral("Datacount: 13/13")), qPrintable(log[10].text));
    QCOMPARE(log[11], (LogLine{QString(), 0}));
}

void ConnectTransferTest::connectAfterAChangeWritesTheChangedImage() {
    Editor e;
    InsertVia(e, 1, 0, 100);
    InsertVia(e, 0, 50, 0);
    e.ConnectAndWrite();
    const std::vector<std::uint8_t> before = e.SequenceBytes();
    QCOMPARE(e.ChipRam(), before);

    ClickRow(e.list(0), 0);
    QTest::mouseClick(e.c().presets[2], Qt::LeftButton);  // the first item to 50 %
    const std::vector<std::uint8_t> after = e.SequenceBytes();
    // The preset click must change the built image; otherwise the second write could not show that
    // the new image is sent.
    QVERIFY(after != before);
    e.ConnectAndWrite();
    QCOMPARE(e.ChipRam(), after);
    // The launcher's last image must match the changed image's length, not the first one's.
    QCOMPARE(e.launcher.lastImage().imageLength, int(after.size()));
}

void ConnectTransferTest::theMainWindowsSimulatedAdaptersAreFound() {
    ScriptedUiPrompts prompts;
    // The main window gets the adapters in the order D, then A, so the serials are SIM01D and
    // SIM02A. The dialog still lists A first.
    CMainFrame frame(prompts, {"D:50", "A:50"});
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const CFadewiseView::Controls& c = frame.view()->controls();
    // Choosing a duration and inserting gives one item, so there is a sequence to write.
    ChooseEntry(c.seconds, 1);
    QTest::mouseClick(c.insert, Qt::LeftButton);
    auto* connectAction = frame.findChild<QAction*>(QStringLiteral("connect"));
    QVERIFY(connectAction);
    QCOMPARE(connectAction->toolTip(), QStringLiteral("Connect to Lanternix"));

    CTransferDlg& dlg = frame.transferLauncher().dialog();
    QStringList adapters;
    QList<LogLine> log;
    WithModalDialog(
        dlg, [&] { connectAction->trigger(); }, [&] { WriteThroughDialog(dlg, adapters, log); });
    QCOMPARE(adapters, (QStringList{"Bridgelet-A SN: SIM02A", "Bridgelet-D SN: SIM01D"}));
    QVERIFY(!log.isEmpty());
    // The Datacount line comes second to last, just before the closing blank line.
    QVERIFY2(log[log.size() - 2].text.endsWith(QStringLiteral("Datacount: 13/13")), qPrintable(log.last().text));
    QVERIFY(prompts.calls.empty());
}

}  // namespace fadewise::testing

QTEST_MAIN(fadewise::testing::ConnectTransferTest)
#include "connect_transfer_test.moc"
