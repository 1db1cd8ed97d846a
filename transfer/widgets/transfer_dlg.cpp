/*
 * Builds the transfer dialog on a fixed dialog-unit layout and runs each adapter operation through
 * DeviceTask. Each handler returns at once while busy; otherwise it starts `work` on the task's
 * thread and shows the results in `done` on the dialog's thread, with shared_ptr results captured
 * by both. enabled_ holds the state each input control should have, so SetBusy can disable them
 * all during an operation and bring them back afterwards. Log events from link_ and scan progress
 * reach the dialog through task_->Post, and done() closes the adapter library before the dialog
 * ends.
 */
#include "transfer/widgets/transfer_dlg.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <memory>

#include "editor/widgets/transfer_image.h"
#include "editor/widgets/form_layout.h"
#include "editor/widgets/ui_prompts.h"
#include "transfer/adapter_search.h"
#include "transfer/widgets/color_list_box.h"
#include "transfer/widgets/device_task.h"
#include "transfer/widgets/transfer_accessibility.h"

namespace fadewise {
namespace {

// The template: 249 x 336 dialog units.
constexpr int kDialogUnitsWide = 249;
constexpr int kDialogUnitsHigh = 336;

// Adapter texts, open problems and log lines arrive as std::string; fromStdString reads them as
// UTF-8.
QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// Members are set up in declaration order, so task_ exists before link_ receives callbacks that
// post through it. The sleeper lambda reads sleeper_ only when called, so a SetSleeper made after
// construction still takes effect.
CTransferDlg::CTransferDlg(BridgeApi& api, UiPrompts& prompts, QWidget* parent)
    : QDialog(parent),
      api_(api),
      prompts_(prompts),
      task_(new DeviceTask(this)),
      port_(api),
      link_(
          port_,
          // Called on the task's thread: the line is shown on the dialog's.
          [this](const LogEvent& event) { task_->Post([this, event] { ApplyLogEvent(event); }); },
          [this](std::chrono::milliseconds duration) {
              // A sleeper that tests false is skipped, and the wait returns at once.
              if (sleeper_) sleeper_(duration);
          }) {
    setObjectName(QStringLiteral("transferDlg"));
    setWindowTitle(QStringLiteral("Transfer Sequence"));
    // A modal frame with a title bar and no system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    QFont f = font();
    f.setPixelSize(11);  // the template's 8 points at 96 dpi
    setFont(f);
    setFixedSize(DialogX(kDialogUnitsWide), DialogY(kDialogUnitsHigh));
    BuildControls();
    NameTransferControls(c_);
    FitAddressList(c_.addresses);
    // Connects the task's busy state to the dialog: controls are disabled and the cursor is busy
    // while it works, then restored.
    connect(task_, &DeviceTask::busyChanged, this, &CTransferDlg::SetBusy);
    connect(task_, &DeviceTask::finished, this, &CTransferDlg::operationFinished);
    ResetControls();
}

// The explicit delete also takes the task out of the dialog's children, so QObject's child
// cleanup, which runs only after the members are gone, does not delete it a second time.
CTransferDlg::~CTransferDlg() {
    // The task's thread uses port_ and link_: let it end before they go.
    delete task_;
}

bool CTransferDlg::Busy() const { return task_->Busy(); }

void CTransferDlg::BuildControls() {
    // Each button is named "ctl" plus its template id, for example "ctl1028" for the adapter
    // Search, and is placed in dialog units.
    auto button = [this](int id, const char* text, int x, int y, int w, int h) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QStringLiteral("ctl%1").arg(id));
        b->setGeometry(DialogRect(x, y, w, h));
        // Enter presses the focused button (keyPressEvent), as in the
        // platform's dialogs; no button is the default.
        b->setAutoDefault(false);
        return b;
    };
    auto label = [this](const char* text, int x, int y, int w, int h) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setGeometry(DialogRect(x, y, w, h));
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    };
    // Each combo box is named "ctl" plus its template id and keeps the template's position and
    // width.
    auto combo = [this](int id, int x, int y, int w) {
        auto* box = new QComboBox(this);
        box->setObjectName(QStringLiteral("ctl%1").arg(id));
        // The template's 30 units include the dropped-down list; the closed
        // box is one button high.
        box->setGeometry(DialogRect(x, y, w, 14));
        box->setMaxVisibleItems(8);
        return box;
    };

    // Template order, which is also the tab order.
    c_.search = button(1028, "Search", 192, 7, 50, 14);
    c_.adapters = combo(1029, 49, 8, 113);
    c_.addresses = combo(1031, 74, 25, 31);
    c_.i2cSearch = button(1032, "Search", 192, 25, 50, 14);
    c_.writeRam = button(1033, "Write into RAM", 180, 54, 62, 14);
    c_.bridgeletLabel = label("Bridgelet", 7, 7, 36, 14);
    c_.addressLabel = label("I2C Address", 7, 25, 40, 14);
    c_.close = button(1034, "Close", 192, 315, 50, 14);
    // The bar shows no text; ResetControls sets its range so that its value is the last scanned
    // address.
    c_.progress = new QProgressBar(this);
    c_.progress->setObjectName(QStringLiteral("ctl1046"));
    c_.progress->setGeometry(DialogRect(108, 25, 54, 13));
    c_.progress->setTextVisible(false);
    c_.log = new CColorListBox(this);
    c_.log->setObjectName(QStringLiteral("ctl1047"));
    c_.log->setGeometry(DialogRect(7, 117, 235, 191));
    c_.logLabel = label("Transfer input and output", 7, 101, 103, 14);
    c_.writeRom = button(1035, "Write into ROM", 180, 70, 62, 14);
    c_.startStop = button(1048, "Sequence Start", 7, 54, 81, 14);
    c_.debug = button(1036, "Debug", 180, 98, 62, 14);
    c_.softReset = button(1037, "Softreset", 115, 98, 62, 14);
    c_.sourceCode = button(1038, "Sourcecode", 116, 82, 62, 14);
    c_.hexLabel = label("0x", 64, 25, 8, 14);
    c_.clear = button(1039, "Clear", 7, 315, 62, 14);

    // The system's font may run wider than the template's: a label runs on
    // into the free space after it rather than lose its end.
    for (QLabel* l : {c_.bridgeletLabel, c_.addressLabel, c_.hexLabel, c_.logLabel})
        l->resize(std::max(l->width(), l->sizeHint().width()), l->height());

    connect(c_.search, &QPushButton::clicked, this, &CTransferDlg::AdapterSearch);
    // activated fires only on a user's choice, not on setCurrentIndex. This is why ShowScanResult
    // calls ChooseAddress itself.
    connect(c_.adapters, &QComboBox::activated, this, &CTransferDlg::ChooseAdapter);
    connect(c_.addresses, &QComboBox::activated, this, &CTransferDlg::ChooseAddress);
    connect(c_.i2cSearch, &QPushButton::clicked, this, &CTransferDlg::I2cSearch);
    connect(c_.writeRam, &QPushButton::clicked, this, &CTransferDlg::WriteIntoRam);
    connect(c_.writeRom, &QPushButton::clicked, this, &CTransferDlg::WriteIntoRom);
    connect(c_.startStop, &QPushButton::clicked, this, &CTransferDlg::StartOrStop);
    connect(c_.softReset, &QPushButton::clicked, this, &CTransferDlg::SoftReset);
    connect(c_.clear, &QPushButton::clicked, this, &CTransferDlg::ClearLog);
    // Close goes through accept and so through done(), which closes the adapter library.
    connect(c_.close, &QPushButton::clicked, this, &QDialog::accept);
}

// Only search, the adapter list, Clear and Close start enabled. The address controls wait for an
// adapter, and Write into RAM and Sequence Start wait for an address.
void CTransferDlg::ResetControls() {
    c_.search->setText(QStringLiteral("Search"));
    c_.i2cSearch->setText(QStringLiteral("Search"));
    c_.startStop->setText(QStringLiteral("Sequence Start"));
    c_.adapters->clear();
    c_.addresses->clear();
    // For example, after the scan posts address 40, the bar is filled to 40 out of
    // kLastScanAddress.
    c_.progress->setRange(0, kLastScanAddress);
    c_.progress->setValue(0);
    c_.log->clear();
    for (QPushButton* hidden : {c_.debug, c_.softReset, c_.sourceCode}) hidden->hide();
    Enable(c_.search, true);
    Enable(c_.adapters, true);
    Enable(c_.addresses, false);
    Enable(c_.i2cSearch, false);
    Enable(c_.writeRam, false);
    Enable(c_.writeRom, false);
    Enable(c_.startStop, false);
    Enable(c_.clear, true);
    Enable(c_.close, true);
    c_.search->setFocus();
}

// Records the wanted state first. While an operation runs, the control stays disabled, and the
// recorded state is the one SetBusy(false) applies.
void CTransferDlg::Enable(QWidget* control, bool on) {
    enabled_[control] = on;
    control->setEnabled(on && !Busy());
}

// Disabling a control can move focus, so the focused widget is saved first.
void CTransferDlg::SetBusy(bool busy) {
    if (busy) {
        focusBeforeBusy_ = focusWidget();
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
    // Only controls that have passed through Enable are in enabled_; the labels, the progress bar
    // and the log keep their own state.
    for (const auto& [control, on] : enabled_) control->setEnabled(on && !busy);
    // Focus goes back only if that control is still enabled after the operation.
    if (!busy && focusBeforeBusy_ && focusBeforeBusy_->isEnabled()) focusBeforeBusy_->setFocus();
    if (!busy) focusBeforeBusy_ = nullptr;
}

void CTransferDlg::SetImage(const TransferImage& image) {
    // Zeroing first keeps a shorter new image from leaving bytes of the previous one behind.
    imageBytes.fill(0);
    // For example, an imageLength of 300 becomes 256, and -5 becomes 0.
    imageLength = std::clamp(image.imageLength, 0, static_cast<int>(imageBytes.size()));
    std::copy_n(image.imageBytes.begin(), std::min(image.imageBytes.size(), imageBytes.size()), imageBytes.begin());
}

int CTransferDlg::RunModal() {
    InitDialog();
    return exec();
}

void CTransferDlg::InitDialog() {
    ResetControls();
    // Chip link and port are reset before the library is opened again, so nothing from the last
    // opening carries over.
    link_.ResetForOpening();
    port_.ResetForOpening();
    firstHandle_ = api_.bridge_open_all();
    // A handle that tests false means the library found no adapter. Its problems are logged in red
    // before the prompt.
    if (!firstHandle_) {
        LogOpenProblems(api_.OpenProblems());
        // The prompt is owned by the dialog when it is visible or has no parent. Otherwise the
        // parent owns it, so the box is not tied to a dialog that is not yet shown.
        prompts_.Message(isVisible() || !parentWidget() ? this : parentWidget(),
                         {PromptIcon::Error, QStringLiteral("No Device Found"),
                          QStringLiteral("Please connect an Bridgelet device"), PromptButtons::Ok});
    }
}

void CTransferDlg::AdapterSearch() {
    if (Busy()) return;
    c_.adapters->clear();
    auto search = std::make_shared<fadewise::AdapterSearch>();
    auto problems = std::make_shared<std::vector<std::string>>();
    // The results live in shared_ptrs held by both lambdas. `work` fills them on the task's
    // thread, and `done` reads them only after `work` has ended.
    task_->Start(
        [this, search, problems] {
            *search = SearchAdapters(api_);
            *problems = api_.OpenProblems();
        },
        [this, search, problems] {
            // firstHandle_ is replaced even when the search fails; adapterHandles_ is replaced
            // only on success.
            firstHandle_ = search->firstHandle;
            if (!firstHandle_) {
                LogOpenProblems(*problems);
                return;
            }
            adapterHandles_ = search->adapterHandles;
            for (const AdapterEntry& entry : search->entries)
                c_.adapters->addItem(FromUtf8(entry.text), QVariant::fromValue<qulonglong>(entry.handle.id));
            // A drop-down list shows nothing until the user chooses.
            c_.adapters->setCurrentIndex(-1);
            // The library opened but listed no adapter, so its problems explain why the list is
            // empty.
            if (search->entries.empty()) LogOpenProblems(*problems);
        });
}

void CTransferDlg::ChooseAdapter(int index) {
    if (Busy() || index < 0 || index >= c_.adapters->count()) return;
    // The item data holds the handle id stored by AdapterSearch.
    const AdapterHandle handle{c_.adapters->itemData(index).toULongLong()};
    c_.addresses->clear();
    c_.progress->setValue(0);
    auto found = std::make_shared<ScanResult>();
    auto probed = std::make_shared<bool>(false);
    task_->Start(
        [this, handle, found, probed] {
            port_.SelectAdapter(handle);
            // The bus is scanned only if the selection produced a handle.
            if (port_.Handle()) ScanInto(*found, *probed);
        },
        [this, found, probed] {
            // If the selection failed, the address controls keep their state and no result is
            // shown.
            if (!port_.Handle()) return;
            Enable(c_.addresses, true);
            Enable(c_.i2cSearch, true);
            ShowScanResult(*found, *probed);
        });
}

void CTransferDlg::I2cSearch() {
    if (Busy()) return;
    c_.addresses->clear();
    c_.progress->setValue(0);
    auto found = std::make_shared<ScanResult>();
    auto probed = std::make_shared<bool>(false);
    // Scans the bus of the adapter already selected, without selecting it again.
    task_->Start([this, found, probed] { ScanInto(*found, *probed); },
                 [this, found, probed] { ShowScanResult(*found, *probed); });
}

// On the task's thread.
void CTransferDlg::ScanInto(ScanResult& scan, bool& probed) {
    // false if there is no handle or model; ShowScanResult then shows nothing.
    probed = port_.Handle() && port_.Model();
    // The posted function checks the QPointer, so a progress update does nothing if the bar is
    // gone by the time it runs.
    QPointer<QProgressBar> bar = c_.progress;
    // The callback runs on the task's thread for each scanned address and posts that address as
    // the bar's value.
    scan = port_.ScanBusChecked([this, bar](int address) {
        task_->Post([bar, address] {
            if (bar) bar->setValue(address);
        });
    });
}

void CTransferDlg::ShowScanResult(const ScanResult& scan, bool probed) {
    const AdapterModel* model = port_.Model();
    if (!probed || !model) return;
    // A scan cut short lists no address: those found so far are not the bus.
    if (!scan.complete) {
        AddLogLine(FromUtf8(DescribeCutScan(scan)), LogColor::Red);
        return;
    }
    const std::vector<int>& found = scan.found;
    // Entries are formatted with the adapter's model, the same text that ChooseAddress parses
    // back.
    for (int address : found) c_.addresses->addItem(FromUtf8(FormatAddressEntry(*model, address)));
    if (found.empty()) {
        prompts_.Message(this, {PromptIcon::Error, QStringLiteral("No Device"),
                                QStringLiteral("Error, No I2C-Device found."), PromptButtons::Ok});
    } else if (found.size() == 1) {
        // A single device is chosen at once: setCurrentIndex alone would not emit activated.
        c_.addresses->setCurrentIndex(0);
        ChooseAddress(0);
    } else {
        c_.addresses->setCurrentIndex(-1);
    }
}

void CTransferDlg::ChooseAddress(int index) {
    if (Busy() || index < 0 || index >= c_.addresses->count()) return;
    // The entry text is uppercased before it is parsed into the link's 8-bit address.
    link_.SetAddress8(ParseAddressEntry(c_.addresses->itemText(index).toUpper().toStdString()));
    Enable(c_.writeRam, true);
    // Write into ROM stays disabled until a RAM write has run.
    Enable(c_.startStop, true);
}

void CTransferDlg::WriteIntoRam() {
    if (Busy()) return;
    // imageLength is public and may be set directly, so it is clamped again. The span then never
    // reaches past the 256-byte array.
    const auto length = static_cast<size_t>(std::clamp<std::int32_t>(imageLength, 0, 256));
    // `work` reads imageBytes on the task's thread, so the image must not change until `done`.
    task_->Start([this, length] { link_.WriteSequenceToRam(std::span<const std::uint8_t>(imageBytes.data(), length)); },
                 [this] { Enable(c_.writeRom, true); });
}

void CTransferDlg::WriteIntoRom() {
    if (Busy()) return;
    const PromptAnswer answer = prompts_.Message(
        this, {PromptIcon::None, QStringLiteral("Are you surer?"), QStringLiteral("Write into ROM?"), PromptButtons::YesNo});
    // Any answer other than Yes leaves the chip untouched.
    if (answer != PromptAnswer::Yes) return;
    // The ROM store's wait goes through the sleeper; `done` has nothing to show, but finished is
    // still emitted.
    task_->Start([this] { link_.StoreInRom(); }, [] {});
}

void CTransferDlg::StartOrStop() {
    if (Busy()) return;
    task_->Start(
        [this] {
            // Start or stop is decided on the task's thread from the link's running flag at that
            // moment.
            if (link_.Running())
                link_.StopSequence();
            else
                link_.StartSequence();
        },
        [this] {
            // The label follows the flag as it stands after the operation, whether or not the call
            // changed it.
            c_.startStop->setText(link_.Running() ? QStringLiteral("Sequence Stop") : QStringLiteral("Sequence Start"));
        });
}

void CTransferDlg::SoftReset() {
    if (Busy()) return;
    // The Softreset button stays hidden, so only a direct call reaches this.
    task_->Start([this] { link_.SoftResetChip(); }, [] {});
}

void CTransferDlg::ClearLog() { c_.log->clear(); }

void CTransferDlg::AddLogLine(const QString& text, LogColor color) {
    // The log takes its colour as a 32-bit value. Scrolling keeps the newest line in view.
    c_.log->AddLine(text, static_cast<std::uint32_t>(color));
    c_.log->scrollToBottom();
}

void CTransferDlg::LogOpenProblems(const std::vector<std::string>& problems) {
    for (const std::string& problem : problems) AddLogLine(FromUtf8(problem), LogColor::Red);
}

void CTransferDlg::ApplyLogEvent(const LogEvent& event) {
    // A Clear event empties the log; any other kind adds its text in its colour.
    if (event.kind == LogEvent::Kind::Clear)
        c_.log->clear();
    else
        AddLogLine(FromUtf8(event.text), event.color);
}

void CTransferDlg::done(int result) {
    // No way out while the adapter works; the operation ends on its own.
    if (Busy()) return;
    api_.bridge_close_all(firstHandle_);
    // The handle is cleared after the library is closed, so the next opening starts without a
    // handle.
    firstHandle_ = {};
    adapterHandles_.clear();
    port_.ForgetAdapter();
    QDialog::done(result);
}

void CTransferDlg::keyPressEvent(QKeyEvent* event) {
    // All keys are swallowed while busy, Escape included.
    if (Busy()) {
        event->accept();
        return;
    }
    // Keypad Enter carries KeypadModifier, so it is checked on its own.
    if (event->modifiers() == Qt::NoModifier || (event->modifiers() & Qt::KeypadModifier)) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // The focused push button takes Enter; elsewhere Enter ends the
            // dialog with OK.
            if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled())
                button->click();
            else
                accept();
            return;
        }
    }
    // Other keys go to QDialog, which turns Escape into reject and from there into done().
    QDialog::keyPressEvent(event);
}

}  // namespace fadewise
