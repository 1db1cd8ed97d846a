/*
 * Owns the adapter library and one transfer dialog made at first use, and runs that dialog with
 * each image it is given; an error from registering simulated adapters is kept and shown once.
 */
#include "app/transfer_launcher.h"

#include <utility>

#include "editor/widgets/ui_prompts.h"
#include "transfer/bridge_api.h"
#include "transfer/hid/backend_setup.h"
#include "transfer/widgets/transfer_dlg.h"

namespace fadewise {

TransferLauncher::TransferLauncher(QWidget* parent, UiPrompts& prompts, std::vector<std::string> simulatedAdapters)
    : parent_(parent), prompts_(prompts), simulatedAdapters_(std::move(simulatedAdapters)), api_(std::make_unique<BridgeApi>()) {
    std::string text;
    // Joins the adapters with ';', e.g. {"A:50", "B:60"} becomes "A:50;B:60", the text
    // RegisterBackends takes.
    for (const std::string& adapter : simulatedAdapters_) text += (text.empty() ? "" : ";") + adapter;
    const BackendSetup setup = RegisterBackends(*api_, text);
    if (!setup.ok) setupError_ = setup.error;
}

TransferLauncher::TransferLauncher(QWidget* parent, UiPrompts& prompts, std::unique_ptr<BridgeApi> api)
    : parent_(parent), prompts_(prompts), api_(std::move(api)) {}

TransferLauncher::~TransferLauncher() = default;

CTransferDlg& TransferLauncher::dialog() {
    if (!dialog_) dialog_ = std::make_unique<CTransferDlg>(*api_, prompts_, parent_);
    return *dialog_;
}

void TransferLauncher::Run(const TransferImage& image) {
    lastImage_ = image;
    if (!setupError_.empty()) {
        prompts_.Inform(parent_, PromptIcon::Error, QStringLiteral("Transfer Sequence"),
                        QString::fromStdString(std::exchange(setupError_, {})));
    }
    CTransferDlg& dlg = dialog();
    dlg.SetImage(image);
    dlg.RunModal();  // the result is not used
}

}  // namespace fadewise
