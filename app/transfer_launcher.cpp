#include "app/transfer_launcher.h"

#include <utility>

namespace fadewise {

TransferLauncher::TransferLauncher(QWidget* parent, UiPrompts& prompts, std::vector<std::string> simulateSpecs)
    : parent_(parent), prompts_(prompts), simulateSpecs_(std::move(simulateSpecs)) {}

TransferLauncher::~TransferLauncher() = default;

void TransferLauncher::Run(const TransferImage& image) {
    lastImage_ = image;
    // TRANSFER DIALOG: open CTransferDlg here, modally, with parent_ as its
    // owner, prompts_ for its message boxes, simulateSpecs_ for the adapter
    // search, and image.imageBytes / image.imageLength as its image.
    (void)parent_;
    (void)prompts_;
}

}  // namespace fadewise
