// The adapter search and the address entries, as the transfer dialog and the
// CLI show them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/adapter_model.h"
#include "transfer/bridge_api.h"

namespace fadewise {

// Only this many adapters of a search are kept; further ones are ignored.
inline constexpr int kMaxAdapters = 16;

struct AdapterEntry {
    std::string text;  // "Bridgelet-A SN: <serial>"
    AdapterHandle handle;
    std::uint32_t productId = 0;
    bool simulated = false;
};

struct AdapterSearch {
    AdapterHandle firstHandle;                // what bridge_open_all returned
    std::vector<AdapterHandle> adapterHandles;  // up to kMaxAdapters, library order
    std::vector<AdapterEntry> entries;        // offered models only, sorted by text
};

// bridge_open_all, then for each of the first kMaxAdapters adapters its
// handle, product identifier and serial. Models the search does not offer
// (Bridgelet-A under its second identifier, Bridgelet-B, unknown) get no entry.
AdapterSearch SearchAdapters(BridgeApi& api);

// "%02X (8bit: %02X)" on an 8-byte-report model, "%02X" on a 64-byte one.
std::string FormatAddressEntry(const AdapterModel& model, int address7);

// The chip's 8-bit address from a chosen address entry: its first two
// characters read as hex digits, high digit first (either case); any other
// character, or a character the text does not have, counts as 0. The 8-bit
// address is twice that, kept to one byte ("7F..." gives 0xFE; "5x" is the
// 7-bit address 0x50, so 0xA0).
std::uint8_t ParseAddressEntry(std::string_view text);

}  // namespace fadewise
