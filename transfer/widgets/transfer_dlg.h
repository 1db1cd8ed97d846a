// CTransferDlg: the modal "Transfer Sequence" dialog. The user finds a
// Bridgelet adapter and the Lanternix chip on its I2C bus, writes the image
// into the chip's RAM and ROM, starts and stops the sequence, and follows
// the exchange in a coloured log (CColorListBox).
//
// One object lives as long as the editor: it keeps the adapter handles of
// the last search, the chosen adapter (I2cPort) and the image between
// openings. Every opening (RunModal, or InitDialog for tests that show the
// dialog themselves) puts the controls back to their starting texts and
// enabled states, resets the chip address, the running flag, the report
// size and the pipe, and opens the adapter library again.
//
// Adapter work (search, choice with its bus scan, RAM write, ROM store with
// its wait, start, stop) runs on a DeviceTask thread: log lines and scan
// progress arrive as they happen, and the buttons and lists take no input
// until the operation has ended; the dialog cannot be closed meanwhile.
// operationFinished() is emitted after each operation's results are shown.
//
// However the dialog ends (Close, Enter, Escape, the window being closed)
// the adapter library is closed and the chosen handle forgotten, so no
// later choice reports through a handle of a closed library.
//
// Message boxes go through the UiPrompts seam.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "transfer/bridge_api.h"
#include "transfer/chip_link.h"
#include "transfer/i2c_port.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace fadewise {

class CColorListBox;
class DeviceTask;
class UiPrompts;
struct TransferImage;

class CTransferDlg : public QDialog {
    Q_OBJECT
public:
    // Template ids of the controls, also their object names ("ctl1028").
    struct Controls {
        QPushButton* search = nullptr;      // 1028
        QComboBox* adapters = nullptr;      // 1029
        QComboBox* addresses = nullptr;     // 1031
        QPushButton* i2cSearch = nullptr;   // 1032
        QPushButton* writeRam = nullptr;    // 1033
        QPushButton* close = nullptr;       // 1034
        QPushButton* writeRom = nullptr;    // 1035
        QPushButton* debug = nullptr;       // 1036, hidden
        QPushButton* softReset = nullptr;   // 1037, hidden
        QPushButton* sourceCode = nullptr;  // 1038, hidden
        QPushButton* clear = nullptr;       // 1039
        QProgressBar* progress = nullptr;   // 1046
        CColorListBox* log = nullptr;       // 1047, the transfer log
        QPushButton* startStop = nullptr;   // 1048
        QLabel* bridgeletLabel = nullptr;
        QLabel* addressLabel = nullptr;
        QLabel* hexLabel = nullptr;
        QLabel* logLabel = nullptr;
    };

    // `api` (with its backends registered) and `prompts` must outlive the
    // dialog.
    CTransferDlg(BridgeApi& api, UiPrompts& prompts, QWidget* parent = nullptr);
    ~CTransferDlg() override;

    // The image to write: zeroed, then filled from `image` (at most 256
    // bytes).
    void SetImage(const TransferImage& image);
    // The ROM wait goes through this (tests pass one that does not sleep).
    void SetSleeper(Sleeper sleeper) { sleeper_ = std::move(sleeper); }

    // One opening: InitDialog, then the modal loop. The result is QDialog's.
    int RunModal();
    // The opening's set-up, for callers that show the dialog themselves.
    void InitDialog();

    const Controls& controls() const { return c_; }
    bool Busy() const;
    std::uint8_t ChipAddress8() const { return link_.Address8(); }
    bool Running() const { return link_.Running(); }

    std::array<std::uint8_t, 256> imageBytes{};
    std::int32_t imageLength = 0;

    // The handlers, as the controls call them.
    void AdapterSearch();
    void ChooseAdapter(int index);
    void I2cSearch();
    void ChooseAddress(int index);
    void WriteIntoRam();
    void WriteIntoRom();
    void StartOrStop();
    void SoftReset();
    void ClearLog();

signals:
    void operationFinished();

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void ResetControls();
    void Enable(QWidget* control, bool on);
    void SetBusy(bool busy);
    void AddLogLine(const QString& text, LogColor color);
    void LogOpenProblems(const std::vector<std::string>& problems);
    void ApplyLogEvent(const LogEvent& event);
    void ScanInto(ScanResult& scan, bool& probed);
    void ShowScanResult(const ScanResult& scan, bool probed);

    BridgeApi& api_;
    UiPrompts& prompts_;
    Sleeper sleeper_ = RealSleep;
    DeviceTask* task_;
    I2cPort port_;
    ChipLink link_;
    AdapterHandle firstHandle_;
    std::vector<AdapterHandle> adapterHandles_;
    Controls c_;
    std::map<QWidget*, bool> enabled_;  // each input control's state apart from a running operation
    QWidget* focusBeforeBusy_ = nullptr;
};

}  // namespace fadewise
