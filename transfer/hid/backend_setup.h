// Choosing the backends for the editor and the CLI.
#pragma once

#include <string>
#include <string_view>

#include "transfer/bridge_api.h"

namespace fadewise {

struct BackendSetup {
    bool ok = false;
    bool simulated = false;
    std::string error;  // why `simulateText` was refused
};

// A non-empty `simulateText` (FADEWISE_SIMULATE's syntax: adapters separated
// by ";") registers simulated adapters, and nothing else; otherwise the USB
// HID backend with the user's adapter configuration. Bad text registers
// nothing and says why.
BackendSetup RegisterBackends(BridgeApi& api, std::string_view simulateText);

// RegisterBackends with the FADEWISE_SIMULATE variable of the environment.
BackendSetup RegisterBackendsFromEnvironment(BridgeApi& api);

}  // namespace fadewise
