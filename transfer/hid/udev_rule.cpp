/*
 * Builds udev rule text from the configured vendor and product pairs, one rule line per entry
 * after a fixed comment line.
 */
#include "transfer/hid/udev_rule.h"

#include <cstdio>

namespace fadewise {

std::string FormatUdevRules(const AdapterConfig& config) {
    std::string text = "# Bridgelet adapters for Fadewise: access for the user at the seat.\n";
    for (const AdapterConfigEntry& entry : config.entries) {
        char line[160];
        // Vendor 0x1234 prints as "1234".
        std::snprintf(line, sizeof line,
                      "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"%04x\", ATTRS{idProduct}==\"%04x\", "
                      "TAG+=\"uaccess\"\n",
                      entry.vendorId, entry.productId);
        text += line;
    }
    return text;
}

}  // namespace fadewise
