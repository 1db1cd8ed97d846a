/*
 * Finds the connected Bridgelet adapters and formats and reads I2C address entries. SearchAdapters
 * opens every adapter through the library and keeps every handle, up to kMaxAdapters. It makes an
 * entry only for the models the table offers, then sorts the entries as a case-insensitive list
 * box would. FormatAddressEntry writes a 7-bit address as two hex digits, and adds the 8-bit form
 * for models with 8-byte reports. ParseAddressEntry reads such an entry back as the 8-bit address.
 */
#include "transfer/adapter_search.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace fadewise {
namespace {

// A sorted list box compares without regard to case; ties keep a fixed
// order so the output never depends on the library's order.
bool EntryLess(const AdapterEntry& a, const AdapterEntry& b) {
    const auto lower = [](unsigned char c) { return std::tolower(c); };
    const bool less = std::lexicographical_compare(
        a.text.begin(), a.text.end(), b.text.begin(), b.text.end(),
        [&](char x, char y) { return lower(static_cast<unsigned char>(x)) < lower(static_cast<unsigned char>(y)); });
    const bool greater = std::lexicographical_compare(
        b.text.begin(), b.text.end(), a.text.begin(), a.text.end(),
        [&](char x, char y) { return lower(static_cast<unsigned char>(x)) < lower(static_cast<unsigned char>(y)); });
    // When the texts differ only in case, such as "ab" and "AB", plain byte order decides, so the
    // result never depends on the library's order.
    if (less || greater) return less;
    return a.text < b.text;
}

}  // namespace

AdapterSearch SearchAdapters(BridgeApi& api) {
    AdapterSearch search;
    search.firstHandle = api.bridge_open_all();
    if (!search.firstHandle) return search;
    const int count = std::min(api.bridge_count(), kMaxAdapters);
    // Handles are numbered from 1. Each handle is kept, even one whose model the search does not
    // offer, but only offered models get an entry.
    for (int i = 1; i <= count; ++i) {
        const AdapterHandle handle = api.bridge_handle_at(i);
        search.adapterHandles.push_back(handle);
        const std::uint32_t productId = api.bridge_product_id(handle);
        wchar_t serial[kSerialBufferChars];
        api.bridge_serial(handle, serial);
        const AdapterModel* model = FindAdapterModel(productId);
        if (!model || !model->offeredBySearch) continue;
        search.entries.push_back(AdapterEntry{std::string(model->name) + " SN: " + SerialToUtf8(serial), handle,
                                              productId, api.IsSimulated(handle)});
    }
    std::stable_sort(search.entries.begin(), search.entries.end(), EntryLess);
    return search;
}

std::string FormatAddressEntry(const AdapterModel& model, int address7) {
    char text[32];
    if (model.reportSize == 8)
        std::snprintf(text, sizeof text, "%02X (8bit: %02X)", address7 & 0xFF, (address7 * 2) & 0xFF);
    else
        std::snprintf(text, sizeof text, "%02X", address7 & 0xFF);
    return text;
}

std::uint8_t ParseAddressEntry(std::string_view text) {
    auto digit = [&](std::size_t i) -> unsigned {
        if (i >= text.size()) return 0;
        const char c = text[i];
        if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
        if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
        if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
        return 0;
    };
    // Only the first two characters count. "5x" gives 0x50, and doubling it gives 0xA0.
    const unsigned address7 = digit(0) * 16 + digit(1);
    return static_cast<std::uint8_t>((address7 * 2) & 0xFF);
}

}  // namespace fadewise
