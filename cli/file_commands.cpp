#include <CLI/CLI.hpp>

#include "cli/cli_common.h"

namespace fadewise::cli {

void RegisterFileCommands(CLI::App&, int&) {}

}  // namespace fadewise::cli
