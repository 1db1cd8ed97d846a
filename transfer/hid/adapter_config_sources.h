// Where the adapter configuration comes from. Two files, in the format of
// adapter_config.h: the system-wide one (/etc/fadewise/adapters.conf in the
// package, which ships it with every line commented out) and the user's
// (~/.config/fadewise/adapters.conf). The user's file adds to the system's
// and wins for the same vendor and product id.
#pragma once

#include <string>

#include "transfer/hid/adapter_config.h"

namespace fadewise {

struct AdapterConfigPlaces {
    std::string system;  // the system-wide file
    std::string user;    // the user's file; empty when HOME is not set either
};

// The system file under the installation's configuration folder, the
// user's from XDG_CONFIG_HOME or HOME (AdapterConfigPath).
AdapterConfigPlaces DefaultAdapterConfigPlaces();

// Reads both files; a file that does not exist counts as empty. The
// problems of both files are kept. When no adapter is configured at all,
// the last problem says so, naming both places and the commands that set
// an adapter up.
AdapterConfig LoadAdapterConfigs(const AdapterConfigPlaces& places);

// The set-up text of that last problem.
std::string NoAdapterConfiguredMessage(const AdapterConfigPlaces& places);

}  // namespace fadewise
