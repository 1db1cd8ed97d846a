// The udev-rule command: the rules for every configured adapter, ready for
//   fadewise-cli udev-rule | sudo tee /etc/udev/rules.d/70-fadewise.rules
#include <CLI/CLI.hpp>

#include <cstdio>

#include "cli/cli_common.h"
#include "transfer/hid/adapter_config_sources.h"
#include "transfer/hid/udev_rule.h"

namespace fadewise::cli {

namespace {

int PrintUdevRules() {
    const AdapterConfigPlaces places = DefaultAdapterConfigPlaces();
    AdapterConfig config = LoadAdapterConfigs(places);
    // With nothing configured the rules would be empty: piped into tee, that
    // would quietly install a file that grants nothing.
    if (config.entries.empty()) {
        for (size_t i = 0; i + 1 < config.problems.size(); ++i) Warn(config.problems[i]);
        return Fail(NoAdapterConfiguredMessage(places));
    }
    for (const std::string& problem : config.problems) Warn(problem);
    const std::string rules = FormatUdevRules(config);
    std::fwrite(rules.data(), 1, rules.size(), stdout);
    return kExitOk;
}

}  // namespace

void RegisterUdevRuleCommand(CLI::App& app, int& exitCode) {
    CLI::App* udev = app.add_subcommand(
        "udev-rule", "Print the udev rules that give the user at the seat access to every configured adapter");
    udev->callback([&exitCode] { exitCode = PrintUdevRules(); });
}

}  // namespace fadewise::cli
