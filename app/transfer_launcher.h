// Where Connect ends: the one place that opens the transfer dialog with the
// image that CFadewiseView::ConnectToChip built.
//
// The launcher lives as long as the main window, so a dialog kept here keeps
// what carries over between openings. It knows the prompts seam (for the
// dialog's message boxes) and the simulated-adapter specs of the command
// line or FADEWISE_SIMULATE.
#pragma once

#include <string>
#include <vector>

#include "editor/widgets/fadewise_view.h"

class QWidget;

namespace fadewise {

class UiPrompts;

class TransferLauncher {
public:
    TransferLauncher(QWidget* parent, UiPrompts& prompts, std::vector<std::string> simulateSpecs);
    ~TransferLauncher();

    // Runs the transfer dialog modally with this image.
    void Run(const TransferImage& image);

    const std::vector<std::string>& simulateSpecs() const { return simulateSpecs_; }
    // The image of the last Run (imageLength 0 before the first).
    const TransferImage& lastImage() const { return lastImage_; }

private:
    QWidget* parent_;
    UiPrompts& prompts_;
    std::vector<std::string> simulateSpecs_;
    TransferImage lastImage_;
};

}  // namespace fadewise
