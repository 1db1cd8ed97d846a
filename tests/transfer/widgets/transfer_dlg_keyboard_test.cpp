// The transfer dialog without a mouse: Tab, the arrow keys, Space, Enter
// and Escape take a sequence from the adapter search to the chip's ROM.
// And nothing it shows is cut: the address list's drop-down holds whole
// entries, and the log scrolls sideways to the end of its longest line.
#include <QScrollBar>
#include <QtTest>

#include "editor/sequence.h"
#include "editor/widgets/fadewise_view.h"
#include "files/sequence_image.h"
#include "tests/transfer/widgets/dialog_rig.h"

namespace fadewise::testing {
namespace {

struct KeyboardRig {
    ScriptedUiPrompts prompts;
    std::shared_ptr<SimulatedBackend> backend;
    std::vector<Report> trace;
    std::unique_ptr<BridgeApi> api;
    std::unique_ptr<CTransferDlg> dlg;

    explicit KeyboardRig(const std::vector<std::string>& adapters)
        : backend(std::make_shared<SimulatedBackend>(MakeConfig(adapters))),
          api(MakeSimulatedApi(backend, trace)),
          dlg(std::make_unique<CTransferDlg>(*api, prompts)) {
        dlg->SetSleeper([](std::chrono::milliseconds) {});
        Sequence sequence;
        sequence.InsertRow(0, 0, 2500, 50);
        const SequenceImage image = BuildSequenceImage(sequence);
        TransferImage transfer;
        std::copy(image.bytes.begin(), image.bytes.end(), transfer.imageBytes.begin());
        transfer.imageLength = image.length();
        dlg->SetImage(transfer);
        dlg->InitDialog();
        dlg->show();
        [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(dlg.get());
        dlg->activateWindow();
        [[maybe_unused]] bool active = QTest::qWaitForWindowActive(dlg.get());
    }
    ~KeyboardRig() {
        if (dlg->isVisible()) dlg->reject();
    }
    const CTransferDlg::Controls& c() const { return dlg->controls(); }

    // A key to whatever has the focus, then the operation it started.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, key, modifiers);
        WaitIdle(*dlg);
    }
    // Tab until `target` has the focus; fails if it is not in the chain.
    void TabTo(QWidget* target) {
        for (int i = 0; i < 20 && QApplication::focusWidget() != target; ++i) Key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);
    }
};

}  // namespace

class TransferDlgKeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void searchChooseWriteStoreAndStartByKeyboard();
    void addressDropDownShowsWholeEntries();
    void logScrollsSidewaysToTheEndOfItsLongestLine();
};

void TransferDlgKeyboardTest::searchChooseWriteStoreAndStartByKeyboard() {
    KeyboardRig rig({"A:60"});
    QCOMPARE(QApplication::focusWidget(), rig.c().search);
    rig.Key(Qt::Key_Space);
    QCOMPARE(rig.c().adapters->count(), 1);

    rig.TabTo(rig.c().adapters);
    rig.Key(Qt::Key_Down);  // chooses the adapter, which scans the bus
    QCOMPARE(Entries(rig.c().addresses), QStringList{QStringLiteral("60 (8bit: C0)")});
    QVERIFY(rig.c().writeRam->isEnabled());

    rig.TabTo(rig.c().writeRam);
    rig.Key(Qt::Key_Space);
    QVERIFY(rig.c().writeRom->isEnabled());
    QVERIFY(rig.c().log->count() > 0);

    rig.TabTo(rig.c().writeRom);
    rig.prompts.AnswerMessage(PromptAnswer::Yes);
    rig.Key(Qt::Key_Return);
    QCOMPARE(rig.prompts.PendingAnswers(), 0);

    rig.TabTo(rig.c().startStop);
    rig.Key(Qt::Key_Space);
    QVERIFY(rig.dlg->Running());
    QCOMPARE(rig.c().startStop->text(), QStringLiteral("Sequence Stop"));

    rig.TabTo(rig.c().log);
    rig.Key(Qt::Key_Escape);
    QVERIFY(!rig.dlg->isVisible());
}

void TransferDlgKeyboardTest::addressDropDownShowsWholeEntries() {
    KeyboardRig rig({"A:60"});
    Press(*rig.dlg, rig.c().search);
    Choose(*rig.dlg, rig.c().adapters, 0);
    QComboBox* addresses = rig.c().addresses;
    QCOMPARE(addresses->count(), 1);
    const QString entry = QStringLiteral("60 (8bit: C0)");
    QCOMPARE(addresses->itemText(0), entry);
    QCOMPARE(addresses->toolTip(), entry);

    addresses->showPopup();
    QAbstractItemView* popup = addresses->view();
    QTRY_VERIFY(popup->isVisible());
    // The drop-down is wider than the closed box and holds the entry with
    // room for its margins.
    QVERIFY(popup->width() > addresses->width());
    QVERIFY2(popup->viewport()->width() >= popup->fontMetrics().horizontalAdvance(entry) + 16,
             qPrintable(QStringLiteral("%1 px").arg(popup->viewport()->width())));
    QCOMPARE(popup->textElideMode(), Qt::ElideNone);
    addresses->hidePopup();
}

void TransferDlgKeyboardTest::logScrollsSidewaysToTheEndOfItsLongestLine() {
    KeyboardRig rig({"C:50"});
    CColorListBox* log = rig.c().log;
    log->AddLine(QStringLiteral("short"));
    QTRY_VERIFY(!log->horizontalScrollBar()->isVisible());

    const QString longLine = QStringLiteral("Error: the adapter's configuration does not allow I2C; ") + QString(40, 'x');
    log->AddLine(longLine, 200);
    const int textWidth = log->fontMetrics().horizontalAdvance(longLine);
    QTRY_VERIFY(log->horizontalScrollBar()->isVisible());
    QVERIFY(log->horizontalScrollBar()->maximum() + log->viewport()->width() >= textWidth);

    log->setFocus();
    QTRY_VERIFY(log->hasFocus());
    rig.Key(Qt::Key_Right);
    QVERIFY(log->horizontalScrollBar()->value() > 0);
    rig.Key(Qt::Key_Left);
    QCOMPARE(log->horizontalScrollBar()->value(), 0);

    // Cleared, nothing is left to scroll to.
    QTest::mouseClick(rig.c().clear, Qt::LeftButton);
    QTRY_COMPARE(log->horizontalScrollBar()->maximum(), 0);
}

}  // namespace fadewise::testing

QTEST_MAIN(fadewise::testing::TransferDlgKeyboardTest)
#include "transfer_dlg_keyboard_test.moc"
