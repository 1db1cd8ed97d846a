#include <CLI/CLI.hpp>

#include "cli/cli_common.h"

namespace fadewise::cli {

void RegisterRenderCommand(CLI::App&, int&) {}

}  // namespace fadewise::cli
