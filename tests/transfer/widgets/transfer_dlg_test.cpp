// The transfer dialog over simulated adapters: what each opening shows, the
// adapter search and choice, the bus scan, the address entries, writing,
// storing, starting and stopping, the library closed at every way out, and
// the dialog staying alive while the adapter works.
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QtTest>

#include <condition_variable>
#include <functional>
#include <mutex>

#include "editor/sequence.h"
#include "editor/widgets/fadewise_view.h"
#include "files/sequence_image.h"
#include "tests/transfer/widgets/dialog_rig.h"
#include "transfer/chip_registers.h"

namespace fadewise::testing {
namespace {

// Colour values the log lines are compared against: a failure line or the ROM wait line carries
// kRed, a passed check or a finished store carries kGreen, and a plain line carries 0.
constexpr std::uint32_t kRed = 200;
constexpr std::uint32_t kGreen = 51200;

// Members are declared in the order the constructor needs them, because members are initialised in
// declaration order: backend feeds api, and api and prompts feed dlg. sleeps comes before dlg
// because the sleeper installed in the constructor writes into it. The tests read the reports
// collected in trace, and clear it just before the step they check.
struct Rig {
    ScriptedUiPrompts prompts;
    std::shared_ptr<SimulatedBackend> backend;
    std::vector<Report> trace;
    std::unique_ptr<BridgeApi> api;
    // Each wait the dialog asks for is recorded here instead of slept, so the ROM wait costs no
    // time and its length can be compared.
    std::vector<std::chrono::milliseconds> sleeps;
    std::unique_ptr<CTransferDlg> dlg;

    // Each adapter string names a model letter and its chips, as in "C:51,50" or a bare "C" with
    // none. Fault strings such as "unplug@40", "nack@2" or "silent" go to the same configuration.
    explicit Rig(const std::vector<std::string>& adapters, const std::vector<std::string>& faults = {})
        : backend(std::make_shared<SimulatedBackend>(MakeConfig(adapters, faults))),
          api(MakeSimulatedApi(backend, trace)),
          dlg(std::make_unique<CTransferDlg>(*api, prompts)) {
        dlg->SetSleeper([this](std::chrono::milliseconds d) { sleeps.push_back(d); });
    }
    ~Rig() {
        if (dlg->isVisible()) dlg->reject();
    }
    const CTransferDlg::Controls& c() const { return dlg->controls(); }

    // Open may run again after the dialog has closed. aSecondOpeningStartsAfresh checks what the
    // dialog shows then.
    void Open() {
        dlg->InitDialog();
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    }
    // Search, then choose the adapter entry (which scans the bus).
    void Connect(int entry = 0) {
        // Choosing an adapter also scans the bus, so the address list is filled once Connect
        // returns.
        Press(*dlg, c().search);
        Choose(*dlg, c().adapters, entry);
    }
    // Keeps only write reports whose first byte is 0x02 and whose byte 3 is reg. The size check
    // guards the index. In the reports the tests read, bytes[2] holds the chip's 8-bit address and
    // bytes[4] the value written.
    std::vector<Report> WritesTo(std::uint8_t reg) const {
        std::vector<Report> out;
        for (const Report& r : trace)
            if (r.IsWrite() && r.bytes.size() >= 4 && r.bytes[0] == 0x02 && r.bytes[3] == reg) out.push_back(r);
        return out;
    }
    // Used to show that declining the ROM prompt sends nothing at all.
    int WriteCount() const {
        int n = 0;
        for (const Report& r : trace) n += r.IsWrite() ? 1 : 0;
        return n;
    }
    // adapter is the position in the configuration, not in the sorted list, and address7 is the
    // 7-bit address. The chip must exist, because the pointer is not checked.
    SimulatedChip& Chip(int adapter, std::uint8_t address7) { return *backend->Adapter(adapter).Chip(address7); }
};

// Builds an image of `items` rows with varying values. ImageOf(1) yields 13 bytes, the count the
// RAM checks compare. The copy assumes the image fits into imageBytes.
TransferImage ImageOf(int items) {
    Sequence sequence;
    for (int i = 0; i < items; ++i) sequence.InsertRow(i % 4, i / 4, 100 * (i + 1), (i * 7) % 101);
    const SequenceImage image = BuildSequenceImage(sequence);
    TransferImage transfer;
    std::copy(image.bytes.begin(), image.bytes.end(), transfer.imageBytes.begin());
    transfer.imageLength = image.length();
    return transfer;
}

}  // namespace

class TransferDlgTest : public QObject {
    Q_OBJECT
private slots:
    void openingShowsTheTemplate();
    void noAdapterAtOpeningWarnsAndTheDialogStillWorks();
    void searchSortsEntriesAndTheChoiceTalksToThatAdapter();
    void searchOffersOnlyTheModelsItShould_data();
    void searchOffersOnlyTheModelsItShould();
    void scanListsAddressesAndChoosesASingleDevice_data();
    void scanListsAddressesAndChoosesASingleDevice();
    void aScanCutShortSaysWhyAndListsNothing();
    void addressEntryGivesTheChipAddress_data();
    void addressEntryGivesTheChipAddress();
    void writeIntoRamSendsTheImageAndEnablesRom();
    void transferFailuresShowInTheLog_data();
    void transferFailuresShowInTheLog();
    void romAsksFirstAndWaitsAfterTheRedLine();
    void startTwiceStartsThenStops();
    void everyWayOutClosesTheLibraryAndForgetsTheAdapter_data();
    void everyWayOutClosesTheLibraryAndForgetsTheAdapter();
    void aSecondOpeningStartsAfresh();
    void theDialogStaysAliveWhileTheAdapterWorks();
};

void TransferDlgTest::openingShowsTheTemplate() {
    Rig rig({"C:50"});
    rig.Open();
    const auto& c = rig.c();
    QCOMPARE(rig.dlg->windowTitle(), QStringLiteral("Transfer Sequence"));
    QCOMPARE(rig.dlg->size(), QSize(374, 546));  // 249 x 336 dialog units
    QVERIFY(!(rig.dlg->windowFlags() & Qt::WindowSystemMenuHint));
    QVERIFY(rig.prompts.calls.empty());

    // For each control: the text it shows, its rectangle in pixels, and whether it starts enabled.
    const struct {
        QWidget* control;
        const char* text;
        QRect rect;
        bool enabled;
    } expected[] = {
        {c.search, "Search", QRect(288, 11, 75, 23), true},
        {c.adapters, "", QRect(74, 13, 169, 23), true},
        {c.addresses, "", QRect(111, 41, 47, 22), false},
        {c.i2cSearch, "Search", QRect(288, 41, 75, 22), false},
        {c.writeRam, "Write into RAM", QRect(270, 88, 93, 23), false},
        {c.writeRom, "Write into ROM", QRect(270, 114, 93, 23), false},
        {c.startStop, "Sequence Start", QRect(11, 88, 121, 23), false},
        {c.clear, "Clear", QRect(11, 512, 93, 23), true},
        {c.close, "Close", QRect(288, 512, 75, 23), true},
        {c.progress, "", QRect(162, 41, 81, 21), true},
        {c.log, "", QRect(11, 190, 352, 311), true},
        {c.bridgeletLabel, "Bridgelet", QRect(11, 11, 54, 23), true},
        {c.addressLabel, "I2C Address", QRect(11, 41, 60, 22), true},
        {c.hexLabel, "0x", QRect(96, 41, 12, 22), true},
        {c.logLabel, "Transfer input and output", QRect(11, 164, 154, 23), true},
    };
    for (const auto& e : expected) {
        const QString name = e.control->objectName() + QLatin1Char(' ') + QLatin1String(e.text);
        QVERIFY2(e.control->isVisible(), qPrintable(name));
        // A label is checked by position, by a minimum width and by a size hint that fits. Every
        // other control must match its rectangle exactly.
        if (qobject_cast<QLabel*>(e.control)) {
            // A label may run on into the free space after it, never be cut.
            QCOMPARE(e.control->pos(), e.rect.topLeft());
            QVERIFY(e.control->width() >= e.rect.width());
            QVERIFY(e.control->sizeHint().width() <= e.control->width());
        } else {
            QCOMPARE(e.control->geometry(), e.rect);
        }
        QCOMPARE(e.control->isEnabled(), e.enabled);
        if (auto* button = qobject_cast<QPushButton*>(e.control)) QCOMPARE(button->text(), QLatin1String(e.text));
        if (auto* label = qobject_cast<QLabel*>(e.control)) QCOMPARE(label->text(), QLatin1String(e.text));
    }
    // Each label ends before the control to its right, so a label that grew never covers it.
    QVERIFY(c.bridgeletLabel->geometry().right() < c.adapters->x());
    QVERIFY(c.addressLabel->geometry().right() < c.hexLabel->x());
    QVERIFY(c.hexLabel->geometry().right() < c.addresses->x());
    QCOMPARE(c.adapters->count(), 0);
    QCOMPARE(c.addresses->count(), 0);
    QCOMPARE(c.progress->minimum(), 0);
    // A full scan leaves the bar at 127, as scanListsAddressesAndChoosesASingleDevice checks.
    QCOMPARE(c.progress->maximum(), 127);
    QCOMPARE(c.progress->value(), 0);
    QCOMPARE(c.log->count(), 0);
    // The three buttons exist and carry their text, but are never shown.
    for (QPushButton* hidden : {c.debug, c.softReset, c.sourceCode}) QVERIFY(!hidden->isVisible());
    QCOMPARE(c.debug->text(), QStringLiteral("Debug"));
    QCOMPARE(c.softReset->text(), QStringLiteral("Softreset"));
    QCOMPARE(c.sourceCode->text(), QStringLiteral("Sourcecode"));
}

void TransferDlgTest::noAdapterAtOpeningWarnsAndTheDialogStillWorks() {
    Rig rig({});
    rig.Open();
    // Opening with no adapter raises exactly one error box, and the dialog stays open behind it.
    QCOMPARE(rig.prompts.calls.size(), size_t(1));
    const MessageRequest& box = rig.prompts.calls[0].message;
    QCOMPARE(box.text, QStringLiteral("Please connect an Bridgelet device"));
    QCOMPARE(box.title, QStringLiteral("No Device Found"));
    QCOMPARE(box.icon, PromptIcon::Error);
    QCOMPARE(box.buttons, PromptButtons::Ok);
    QVERIFY(rig.dlg->isVisible());

    // A search that finds nothing says nothing more.
    Press(*rig.dlg, rig.c().search);
    QCOMPARE(rig.c().adapters->count(), 0);
    QCOMPARE(rig.prompts.calls.size(), size_t(1));
    QVERIFY(rig.c().search->isEnabled());
}

void TransferDlgTest::searchSortsEntriesAndTheChoiceTalksToThatAdapter() {
    // The entries come out sorted, so the A is entry 0 although the library lists it second. Its
    // serial shows its place in the library's order.
    Rig rig({"D:50", "A:50"});  // the library finds the D first
    rig.Open();
    Press(*rig.dlg, rig.c().search);
    QCOMPARE(Entries(rig.c().adapters),
             (QStringList{"Bridgelet-A SN: SIM02A", "Bridgelet-D SN: SIM01D"}));
    QCOMPARE(rig.c().adapters->currentIndex(), -1);  // nothing chosen yet

    // The trace is cleared so that only the reports of the choice are checked. Each of them must
    // use A's handle, pipe 1 and 8-byte reports, as the model table gives for A.
    rig.trace.clear();
    Choose(*rig.dlg, rig.c().adapters, 0);
    QVERIFY(!rig.trace.empty());
    for (const Report& r : rig.trace) {
        QCOMPARE(rig.api->bridge_product_id(r.handle), kProductBridgeletA);
        QCOMPARE(r.pipe, 1);
        QCOMPARE(r.bytes.size(), size_t(8));
    }
    // The configuration keeps its own order, so Adapter(1) is the A, and only the chosen adapter
    // is switched to I2C.
    QVERIFY(rig.backend->Adapter(1).I2cMode());
    QVERIFY(!rig.backend->Adapter(0).I2cMode());
    QCOMPARE(Entries(rig.c().addresses), QStringList{"50 (8bit: A0)"});

    // Writing goes to the chip on the A.
    rig.dlg->SetImage(ImageOf(1));
    Press(*rig.dlg, rig.c().writeRam);
    // The 13 image bytes reach only the A's chip, and nothing is received on the D.
    QCOMPARE(rig.Chip(1, 0x50).Ram().size(), size_t(13));
    QVERIFY(rig.Chip(0, 0x50).Received().empty());

    // A new search leaves the choice and the buttons as they were.
    Press(*rig.dlg, rig.c().search);
    QCOMPARE(rig.c().adapters->count(), 2);
    QCOMPARE(Entries(rig.c().addresses), QStringList{"50 (8bit: A0)"});
    QVERIFY(rig.c().writeRam->isEnabled());
    QVERIFY(rig.c().writeRom->isEnabled());
}

// B and A2 are not offered by the search, so a lone one gives an empty list, and no error box
// appears either.
void TransferDlgTest::searchOffersOnlyTheModelsItShould_data() {
    QTest::addColumn<QString>("adapter");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("Bridgelet-B alone") << "B:50" << QStringList{};
    QTest::newRow("A under its second id") << "A2:50" << QStringList{};
    QTest::newRow("Bridgelet-C") << "C:50" << QStringList{"Bridgelet-C SN: SIM01C"};
    QTest::newRow("Bridgelet-D") << "D:50" << QStringList{"Bridgelet-D SN: SIM01D"};
}

void TransferDlgTest::searchOffersOnlyTheModelsItShould() {
    QFETCH(QString, adapter);
    QFETCH(QStringList, entries);
    Rig rig({adapter.toStdString()});
    rig.Open();
    Press(*rig.dlg, rig.c().search);
    QCOMPARE(Entries(rig.c().adapters), entries);
    QVERIFY(rig.prompts.calls.empty());
}

// An A, with its 8-byte reports, shows the 8-bit form beside the address, while C and D show bare
// hex. address8 is the 7-bit address doubled: 0x7F gives 0xFE and 0x01 gives 0x02. Two chips are
// listed in ascending order and neither is chosen, so address8 stays 0.
void TransferDlgTest::scanListsAddressesAndChoosesASingleDevice_data() {
    QTest::addColumn<QString>("adapter");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("chosen");  // -1: the user has to choose
    QTest::addColumn<int>("address8");
    QTest::newRow("one chip on A") << "A:50" << QStringList{"50 (8bit: A0)"} << 0 << 0xA0;
    QTest::newRow("one chip on C") << "C:7F" << QStringList{"7F"} << 0 << 0xFE;
    QTest::newRow("one chip on D") << "D:01" << QStringList{"01"} << 0 << 0x02;
    QTest::newRow("two chips") << "C:51,50" << QStringList{"50", "51"} << -1 << 0;
    QTest::newRow("no chip") << "C" << QStringList{} << -1 << 0;
}

void TransferDlgTest::scanListsAddressesAndChoosesASingleDevice() {
    QFETCH(QString, adapter);
    QFETCH(QStringList, entries);
    QFETCH(int, chosen);
    QFETCH(int, address8);
    Rig rig({adapter.toStdString()});
    rig.Open();
    rig.Connect();
    const auto& c = rig.c();
    QCOMPARE(Entries(c.addresses), entries);
    QCOMPARE(c.addresses->currentIndex(), chosen);
    QCOMPARE(c.progress->value(), 127);
    QVERIFY(c.addresses->isEnabled());
    QVERIFY(c.i2cSearch->isEnabled());
    // Writing and starting are enabled only when the scan chose the single chip by itself.
    QCOMPARE(c.writeRam->isEnabled(), chosen == 0);
    QCOMPARE(c.startStop->isEnabled(), chosen == 0);
    QCOMPARE(int(rig.dlg->ChipAddress8()), address8);
    // An empty scan raises exactly one "No Device" error. A scan that found chips raises nothing.
    if (entries.isEmpty()) {
        QCOMPARE(rig.prompts.MessageTexts(), QStringList{"Error, No I2C-Device found."});
        QCOMPARE(rig.prompts.calls[0].message.title, QStringLiteral("No Device"));
        QCOMPARE(rig.prompts.calls[0].message.icon, PromptIcon::Error);
    } else {
        QVERIFY(rig.prompts.calls.empty());
    }

    // The I2C "Search" scans again with the same outcome.
    rig.prompts.Clear();
    rig.trace.clear();
    Press(*rig.dlg, c.i2cSearch);
    QCOMPARE(Entries(c.addresses), entries);
    QCOMPARE(int(rig.trace.size()), 2 * 127);
    QCOMPARE(rig.prompts.calls.size(), size_t(entries.isEmpty() ? 1 : 0));
}

void TransferDlgTest::aScanCutShortSaysWhyAndListsNothing() {
    // The adapter goes away on the 40th report, half way to the chips.
    Rig rig({"C:50,60"}, {"unplug@40"});
    rig.Open();
    rig.Connect();
    const auto& c = rig.c();
    QVERIFY(Entries(c.addresses).isEmpty());
    QVERIFY(!c.writeRam->isEnabled());
    // The log's last line is red and names the address where the scan stopped and that the adapter
    // was unplugged.
    QVERIFY(rig.prompts.calls.empty());  // not "No I2C-Device found": nobody knows
    const QList<LogLine> log = Log(*rig.dlg);
    QVERIFY(!log.isEmpty());
    QCOMPARE(log.back().color, kRed);
    QVERIFY2(log.back().text.startsWith("Bus scan stopped at address 0x") && log.back().text.contains("unplugged"),
             qPrintable(log.back().text));
}

// Only the first two characters count as hex digits, and any other character counts as 0. "5x"
// reads as 0x50, which gives 0xA0, and "zz" gives 0x00.
void TransferDlgTest::addressEntryGivesTheChipAddress_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("address8");
    QTest::newRow("7F...") << "7F (8bit: FE)" << 0xFE;
    QTest::newRow("5x") << "5x" << 0xA0;  // 7-bit 0x50
    QTest::newRow("lower case") << "7f" << 0xFE;
    QTest::newRow("no digits") << "zz" << 0x00;
}

void TransferDlgTest::addressEntryGivesTheChipAddress() {
    QFETCH(QString, entry);
    QFETCH(int, address8);
    Rig rig({"C:50,51"});
    rig.Open();
    rig.Connect();
    // A third entry joins the scanned 50 and 51, so index 2 is the entry under test.
    rig.c().addresses->addItem(entry);
    Choose(*rig.dlg, rig.c().addresses, 2);
    QCOMPARE(int(rig.dlg->ChipAddress8()), address8);
    QVERIFY(rig.c().writeRam->isEnabled());
    QVERIFY(rig.c().startStop->isEnabled());

    // The chip is addressed so.
    rig.trace.clear();
    Press(*rig.dlg, rig.c().startStop);
    // Starting writes REG_RUN once, and its bytes[2] carries the address parsed from the entry.
    const auto run = rig.WritesTo(REG_RUN);
    QCOMPARE(run.size(), size_t(1));
    QCOMPARE(int(run[0].bytes[2]), address8);
}

void TransferDlgTest::writeIntoRamSendsTheImageAndEnablesRom() {
    Rig rig({"C:50"});
    const TransferImage image = ImageOf(1);
    rig.dlg->SetImage(image);
    rig.Open();
    rig.Connect();
    // Enter on a focused button presses it and leaves the dialog open.
    rig.c().writeRam->setFocus();
    QTest::keyClick(rig.c().writeRam, Qt::Key_Return);
    WaitIdle(*rig.dlg);
    QVERIFY(rig.dlg->isVisible());
    // Only the first 13 bytes, the image's length, must arrive in the chip's RAM.
    const std::vector<std::uint8_t> sent(image.imageBytes.begin(), image.imageBytes.begin() + 13);
    QCOMPARE(rig.Chip(0, 0x50).Ram(), sent);
    QVERIFY(rig.c().writeRom->isEnabled());
    const QList<LogLine> log = Log(*rig.dlg);
    QCOMPARE(log.size(), 12);  // 4 chunks, 3 lines each
    // The 13 bytes go in chunks of 4, so the counts read 4/13, 8/13, 12/13 and 13/13. Each chunk
    // logs a plain "Write" line, a green "Check" line with the running count, and an empty line.
    for (int chunk = 0; chunk < 4; ++chunk) {
        QVERIFY(log[3 * chunk].text.startsWith(QStringLiteral("Write -> ")));
        QCOMPARE(log[3 * chunk].color, 0u);
        QVERIFY(log[3 * chunk + 1].text.startsWith(QStringLiteral("Check <- ")));
        QVERIFY(log[3 * chunk + 1].text.endsWith(QStringLiteral("Datacount: %1/13").arg(std::min(13, 4 * chunk + 4))));
        QCOMPARE(log[3 * chunk + 1].color, kGreen);
        QCOMPARE(log[3 * chunk + 2], (LogLine{QString(), 0}));
    }
}

// Each injected fault must leave its own red line: a refused chunk write, an error code from the
// chip, or a chip that never answers.
void TransferDlgTest::transferFailuresShowInTheLog_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("line");
    QTest::newRow("failed chunk write") << "nack@2" << "I2C Transfer Error";
    QTest::newRow("chip error") << "chip-error=4@1" << "Too many data transfered";
    QTest::newRow("no chip answer") << "silent" << "No answer from the chip";
}

void TransferDlgTest::transferFailuresShowInTheLog() {
    QFETCH(QString, fault);
    QFETCH(QString, line);
    Rig rig({"C:50"}, {fault.toStdString()});
    rig.dlg->SetImage(ImageOf(2));
    rig.Open();
    rig.Connect();
    Press(*rig.dlg, rig.c().writeRam);
    QVERIFY(Log(*rig.dlg).contains(LogLine{line, kRed}));
    // The ROM button is enabled after a write into RAM, even one that failed.
    QVERIFY(rig.c().writeRom->isEnabled());  // however it went
}

void TransferDlgTest::romAsksFirstAndWaitsAfterTheRedLine() {
    Rig rig({"C:50"});
    rig.dlg->SetImage(ImageOf(1));
    rig.Open();
    rig.Connect();
    Press(*rig.dlg, rig.c().writeRam);
    const QList<LogLine> before = Log(*rig.dlg);
    const int writes = rig.WriteCount();

    // Answering No must send nothing, log nothing and wait for nothing. writes and before were
    // taken after the RAM write for this comparison.
    rig.prompts.AnswerMessage(PromptAnswer::No);
    Press(*rig.dlg, rig.c().writeRom);
    QCOMPARE(rig.prompts.calls.size(), size_t(1));
    const MessageRequest& box = rig.prompts.calls[0].message;
    QCOMPARE(box.text, QStringLiteral("Write into ROM?"));
    QCOMPARE(box.title, QStringLiteral("Are you surer?"));
    QCOMPARE(box.buttons, PromptButtons::YesNo);
    QCOMPARE(rig.WriteCount(), writes);
    QCOMPARE(Log(*rig.dlg), before);
    QVERIFY(rig.sleeps.empty());

    // Answering Yes sends a single COMMAND_STORE_ROM, then waits 3500 ms once. The red wait line
    // is logged before the wait and the green success line after it, and the chip's ROM then holds
    // its RAM.
    rig.prompts.AnswerMessage(PromptAnswer::Yes);
    Press(*rig.dlg, rig.c().writeRom);
    const auto command = rig.WritesTo(REG_COMMAND);
    QCOMPARE(command.size(), size_t(1));
    QCOMPARE(int(command[0].bytes[4]), int(COMMAND_STORE_ROM));
    QCOMPARE(rig.sleeps, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(3500)});
    QCOMPARE(Log(*rig.dlg), (QList<LogLine>{{"Write into ROM... Please wait", kRed}, {"Write into ROM... Success", kGreen}}));
    QCOMPARE(rig.Chip(0, 0x50).Rom(), rig.Chip(0, 0x50).Ram());
}

void TransferDlgTest::startTwiceStartsThenStops() {
    Rig rig({"C:50"});
    rig.Open();
    rig.Connect();
    rig.trace.clear();
    Press(*rig.dlg, rig.c().startStop);
    QCOMPARE(rig.c().startStop->text(), QStringLiteral("Sequence Stop"));
    QVERIFY(rig.dlg->Running());
    QVERIFY(rig.Chip(0, 0x50).Running());
    Press(*rig.dlg, rig.c().startStop);
    QCOMPARE(rig.c().startStop->text(), QStringLiteral("Sequence Start"));
    QVERIFY(!rig.dlg->Running());

    // Bytes 1..5 of every write report pin the whole start-and-stop exchange byte for byte: six
    // writes, each carrying 0xA0, the 8-bit form of 0x50, in byte 2.
    std::vector<std::vector<std::uint8_t>> heads;  // bytes 1..5 of each write report
    for (const Report& r : rig.trace)
        if (r.IsWrite()) heads.emplace_back(r.bytes.begin() + 1, r.bytes.begin() + 6);
    const std::vector<std::vector<std::uint8_t>> expected{
        {0xC3, 0xA0, 0x0B, 0x3F, 0x00}, {0xC3, 0xA0, 0x0B, 0x0F, 0x00}, {0xC4, 0xA0, 0x06, 0x00, 0x00},
        {0xC4, 0xA0, 0x07, 0x00, 0x00}, {0xC4, 0xA0, 0x08, 0x00, 0x00}, {0xC4, 0xA0, 0x09, 0x00, 0x00},
    };
    QCOMPARE(heads, expected);
    QCOMPARE(rig.c().log->count(), 0);  // start and stop log nothing
}

// Close and Enter outside a button accept the dialog, while Escape and closing the window reject
// it.
void TransferDlgTest::everyWayOutClosesTheLibraryAndForgetsTheAdapter_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Close") << "close";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Enter outside a button") << "enter";
    QTest::newRow("window closed") << "window";
}

void TransferDlgTest::everyWayOutClosesTheLibraryAndForgetsTheAdapter() {
    QFETCH(QString, way);
    Rig rig({"C:50", "D:50"});
    rig.Open();
    rig.Connect(0);
    // The choice's reports come last in the trace, so the last report's handle is the chosen
    // adapter's.
    const AdapterHandle chosen = rig.trace.back().handle;
    QVERIFY(rig.api->bridge_product_id(chosen) != 0);

    if (way == QLatin1String("close")) {
        QTest::mouseClick(rig.c().close, Qt::LeftButton);
    } else if (way == QLatin1String("escape")) {
        QTest::keyClick(rig.c().addresses, Qt::Key_Escape);
    } else if (way == QLatin1String("enter")) {
        QTest::keyClick(rig.c().addresses, Qt::Key_Return);
    } else {
        rig.dlg->close();
    }
    QTRY_VERIFY(!rig.dlg->isVisible());
    QCOMPARE(rig.dlg->result(), way == QLatin1String("close") || way == QLatin1String("enter") ? int(QDialog::Accepted)
                                                                                               : int(QDialog::Rejected));
    // Whichever way the dialog closes, the old handle no longer reports a product and the library
    // counts no adapters.
    QCOMPARE(rig.api->bridge_product_id(chosen), 0u);  // the library is closed
    QCOMPARE(rig.api->bridge_count(), 0);

    // The next opening's choice reports through live handles only.
    rig.trace.clear();
    // The adapters are still connected, so the reopened dialog raises no "No Device Found" box.
    // Entry 1 picks the D, and none of its reports may use the old handle.
    rig.Open();
    QVERIFY(rig.prompts.calls.empty());
    rig.Connect(1);
    QVERIFY(!rig.trace.empty());
    for (const Report& r : rig.trace) QVERIFY(r.handle != chosen);
    QCOMPARE(rig.trace.front().bytes[1], std::uint8_t(0x01));  // straight to "on": no "off" to a dead handle
}

void TransferDlgTest::aSecondOpeningStartsAfresh() {
    Rig rig({"C:50"});
    rig.Open();
    rig.Connect();
    Press(*rig.dlg, rig.c().startStop);
    Press(*rig.dlg, rig.c().writeRam);
    QCOMPARE(rig.c().startStop->text(), QStringLiteral("Sequence Stop"));
    QTest::mouseClick(rig.c().close, Qt::LeftButton);
    QTRY_VERIFY(!rig.dlg->isVisible());
    // Closing the dialog does not stop the sequence on the chip.
    QVERIFY(rig.Chip(0, 0x50).Running());  // left running on the chip

    // Reopening resets what the dialog shows: no lists, no address, an empty log, all operation
    // controls disabled, and the button reads "Sequence Start" again.
    rig.Open();
    const auto& c = rig.c();
    QCOMPARE(c.startStop->text(), QStringLiteral("Sequence Start"));
    QVERIFY(!rig.dlg->Running());
    QCOMPARE(int(rig.dlg->ChipAddress8()), 0);
    QCOMPARE(c.adapters->count(), 0);
    QCOMPARE(c.addresses->count(), 0);
    QCOMPARE(c.progress->value(), 0);
    QCOMPARE(c.log->count(), 0);
    for (QWidget* w : {static_cast<QWidget*>(c.addresses), static_cast<QWidget*>(c.i2cSearch),
                       static_cast<QWidget*>(c.writeRam), static_cast<QWidget*>(c.writeRom),
                       static_cast<QWidget*>(c.startStop)})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));

    // Starting again from here is a start, not a stop.
    rig.Connect();
    rig.trace.clear();
    Press(*rig.dlg, c.startStop);
    // After the reset, the first press writes RUN_START, not a stop.
    QCOMPARE(rig.WritesTo(REG_RUN).size(), size_t(1));
    QCOMPARE(int(rig.WritesTo(REG_RUN)[0].bytes[4]), int(RUN_START));
}

void TransferDlgTest::theDialogStaysAliveWhileTheAdapterWorks() {
    Rig rig({"C:50"});
    std::mutex mutex;
    std::condition_variable cv;
    bool release = false;
    // The sleeper blocks until letGo, so the store stays in its wait. The QTRY checks below can
    // only pass while the sleeper blocks if the dialog keeps handling events, which is what this
    // test proves.
    rig.dlg->SetSleeper([&](std::chrono::milliseconds) {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return release; });
    });
    const auto letGo = [&] {
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        cv.notify_all();
    };
    // A failing check must not leave the worker waiting for ever.
    const std::unique_ptr<void, std::function<void(void*)>> guard(&rig, [&](void*) { letGo(); });
    rig.Open();
    rig.Connect();
    Press(*rig.dlg, rig.c().writeRam);
    const auto& c = rig.c();
    // The spy is created after the RAM write, so it counts only the ROM operation.
    QSignalSpy finished(rig.dlg.get(), &CTransferDlg::operationFinished);

    rig.prompts.AnswerMessage(PromptAnswer::Yes);
    // A bare click returns once it is delivered. Busy and the checks below therefore run while the
    // store is still held in the sleeper.
    QTest::mouseClick(c.writeRom, Qt::LeftButton);
    QVERIFY(rig.dlg->Busy());
    // The wait line shows while the wait goes on, and no input is taken.
    QTRY_COMPARE(LogTexts(*rig.dlg), QStringList{"Write into ROM... Please wait"});
    for (QWidget* w : {static_cast<QWidget*>(c.search), static_cast<QWidget*>(c.adapters),
                       static_cast<QWidget*>(c.addresses), static_cast<QWidget*>(c.writeRam),
                       static_cast<QWidget*>(c.startStop), static_cast<QWidget*>(c.close)})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    // While the dialog is busy, neither Escape nor a direct reject closes it or ends the
    // operation.
    QTest::keyClick(rig.dlg.get(), Qt::Key_Escape);
    rig.dlg->reject();
    QVERIFY(rig.dlg->isVisible());
    QCOMPARE(finished.count(), 0);

    // Releasing the wait finishes the store exactly once, adds the success line and enables the
    // buttons again.
    letGo();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(LogTexts(*rig.dlg), (QStringList{"Write into ROM... Please wait", "Write into ROM... Success"}));
    QVERIFY(c.close->isEnabled());
    QVERIFY(c.writeRam->isEnabled());
    QVERIFY(c.writeRom->isEnabled());
}

}  // namespace fadewise::testing

QTEST_MAIN(fadewise::testing::TransferDlgTest)
#include "transfer_dlg_test.moc"
