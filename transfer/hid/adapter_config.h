// The user's adapter configuration: which USB devices are Bridgelet
// adapters, and of which model. The USB identifiers of the models are not
// known to the program, so the user names them, one adapter model a line:
//
//   # VENDOR PRODUCT MODEL   (hexadecimal ids, 0x optional; MODEL A, A2, B, C or D)
//   1234 5678 A
//   1234:5679 D               (the "ID vvvv:pppp" form of lsusb works too)
//
// Text after "#" is a comment. A malformed line is skipped with a sentence
// that names the file and the line; the other lines still count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/adapter_model.h"

namespace fadewise {

struct AdapterConfigEntry {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    const AdapterModel* model = nullptr;
    int line = 0;
};

struct AdapterConfig {
    std::vector<AdapterConfigEntry> entries;
    std::vector<std::string> problems;  // one sentence per refused line
};

AdapterConfig ParseAdapterConfig(std::string_view text, std::string_view sourceName);

// $XDG_CONFIG_HOME/fadewise/adapters.conf when that variable is an absolute
// path, else $HOME/.config/fadewise/adapters.conf; empty when neither is set.
std::string AdapterConfigPath(const char* xdgConfigHome, const char* home);

// Reads and parses the file; a missing or unreadable file gives no entries
// and one problem that says where the file is expected.
AdapterConfig LoadAdapterConfig(const std::string& path);

}  // namespace fadewise
