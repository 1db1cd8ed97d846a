#include <CLI/CLI.hpp>

#include "cli/cli_common.h"

namespace fadewise::cli {

void RegisterDeviceCommands(CLI::App&, int&) {}

}  // namespace fadewise::cli
