#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "cli/cli_common.h"
#include "fadewise_version.h"

namespace fadewise::cli {

int Fail(const std::string& message) {
    std::cerr << "fadewise-cli: " << message << '\n';
    return kExitFailed;
}

void Warn(const std::string& message) { std::cerr << "fadewise-cli: warning: " << message << '\n'; }

}  // namespace fadewise::cli

int main(int argc, char** argv) {
    using namespace fadewise::cli;
    CLI::App app{"fadewise-cli: Lanternix light sequences without the editor"};
    app.name("fadewise-cli");
    app.require_subcommand(1);
    app.set_version_flag("--version", fadewise::kVersionLine);
    int exitCode = kExitOk;
    RegisterFileCommands(app, exitCode);
    RegisterDeviceCommands(app, exitCode);
    RegisterRenderCommand(app, exitCode);
    RegisterUdevRuleCommand(app, exitCode);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return kExitUsage;
    }
    std::fflush(stdout);
    return exitCode;
}
