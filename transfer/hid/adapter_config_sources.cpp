/*
 * Finds the system-wide and the user's adapter files and merges them into one AdapterConfig.
 * LoadIfPresent turns an empty or absent path into an empty config, so only files that exist reach
 * LoadAdapterConfig and can add problems. LoadAdapterConfigs then lets each user entry replace any
 * earlier entry with the same vendor and product pair, and appends the set-up message when no
 * entry is left.
 */
#include "transfer/hid/adapter_config_sources.h"

#include <cstdlib>
#include <filesystem>

namespace fadewise {
namespace {

// A missing file is an ordinary state (most users never create one), not a
// problem; an existing one that cannot be read is reported by the loader.
AdapterConfig LoadIfPresent(const std::string& path) {
    std::error_code error;
    // The error_code overload does not throw; a path whose existence cannot be checked counts as
    // missing.
    if (path.empty() || !std::filesystem::exists(path, error)) return {};
    return LoadAdapterConfig(path);
}

bool SamePair(const AdapterConfigEntry& a, const AdapterConfigEntry& b) {
    return a.vendorId == b.vendorId && a.productId == b.productId;
}

}  // namespace

AdapterConfigPlaces DefaultAdapterConfigPlaces() {
    return {std::string(FADEWISE_SYSCONFDIR) + "/fadewise/adapters.conf",
            AdapterConfigPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))};
}

AdapterConfig LoadAdapterConfigs(const AdapterConfigPlaces& places) {
    AdapterConfig merged = LoadIfPresent(places.system);
    AdapterConfig user = LoadIfPresent(places.user);
    for (AdapterConfigEntry& entry : user.entries) {
        // Erasing before appending makes the user's line win: system 1234:5678 A and user
        // 1234:5678 D leave only the D entry, at the end.
        std::erase_if(merged.entries, [&](const AdapterConfigEntry& e) { return SamePair(e, entry); });
        merged.entries.push_back(entry);
    }
    for (std::string& problem : user.problems) merged.problems.push_back(std::move(problem));
    if (merged.entries.empty()) merged.problems.push_back(NoAdapterConfiguredMessage(places));
    return merged;
}

std::string NoAdapterConfiguredMessage(const AdapterConfigPlaces& places) {
    const std::string user = places.user.empty() ? "~/.config/fadewise/adapters.conf" : places.user;
    // Without a slash, rfind gives npos and substr keeps the whole path.
    const std::string userFolder = user.substr(0, user.rfind('/'));
    return "no Bridgelet adapter configured in " + places.system + " or " + user +
           ": add a line VENDOR PRODUCT MODEL (ids as lsusb shows them, for example 1234 5678 C) to your file (mkdir -p " +
           userFolder + " && editor " + user + ") or, for every user, to the system file (sudoedit " + places.system +
           "); then allow access with: fadewise-cli udev-rule | sudo tee /etc/udev/rules.d/70-fadewise.rules && "
           "sudo udevadm control --reload-rules && sudo udevadm trigger";
}

}  // namespace fadewise
