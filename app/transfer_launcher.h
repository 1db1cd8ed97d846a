// Where Connect ends: the one place that opens the transfer dialog with the
// image that CFadewiseView::ConnectToChip built.
//
// The launcher lives as long as the main window and keeps one CTransferDlg
// and the adapter library behind it, so what the dialog keeps between
// openings (the last search's handles, the chosen adapter, the image)
// carries over, and simulated adapters keep their chips' state. It knows
// the prompts seam (for the dialog's message boxes) and the
// simulated adapters of the command line or FADEWISE_SIMULATE; without
// them the dialog finds real adapters through the USB HID backend.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/widgets/transfer_image.h"

class QWidget;

namespace fadewise {

class BridgeApi;
class CTransferDlg;
class UiPrompts;

class TransferLauncher {
public:
    TransferLauncher(QWidget* parent, UiPrompts& prompts, std::vector<std::string> simulatedAdapters);
    // With an adapter library whose backends are already registered.
    TransferLauncher(QWidget* parent, UiPrompts& prompts, std::unique_ptr<BridgeApi> api);
    ~TransferLauncher();

    // Runs the transfer dialog modally with this image.
    void Run(const TransferImage& image);

    const std::vector<std::string>& simulatedAdapters() const { return simulatedAdapters_; }
    // The image of the last Run (imageLength 0 before the first).
    const TransferImage& lastImage() const { return lastImage_; }
    // The dialog, created at the first Run (or by this call).
    CTransferDlg& dialog();
    BridgeApi& api() { return *api_; }

private:
    QWidget* parent_;
    UiPrompts& prompts_;
    std::vector<std::string> simulatedAdapters_;
    TransferImage lastImage_;
    std::unique_ptr<BridgeApi> api_;
    std::string setupError_;  // why the simulated adapters were refused; told once
    std::unique_ptr<CTransferDlg> dialog_;
};

}  // namespace fadewise
