/*
 * Entry point of the command-line tool. It first remembers the raw arguments, so that every later
 * message, CLI11's parse errors included, can shorten and escape them. It then builds a CLI11 app
 * that demands exactly one subcommand, and each subsystem registers its commands so that they all
 * write into one shared exit code. Parsing runs the chosen callback. Last, a failed write to
 * standard output or error turns a successful result into a failure.
 */
#include <CLI/CLI.hpp>

#include <sstream>
#include <string>

#include "cli/cli_common.h"
#include "fadewise_version.h"

namespace {

// CLI11's messages echo arguments, so they go through the same escaping as
// ours, line by line.
std::string SafeFailureMessage(const CLI::App* app, const CLI::Error& e) {
    std::istringstream lines(CLI::FailureMessage::simple(app, e));
    std::string out;
    for (std::string line; std::getline(lines, line);) out += fadewise::cli::TerminalSafe(line) + '\n';
    return out;
}

int Run(int argc, char** argv) {
    using namespace fadewise::cli;
    CLI::App app{"fadewise-cli: Lanternix light sequences without the editor"};
    app.name("fadewise-cli");
    app.require_subcommand(1);
    app.set_version_flag("--version", fadewise::kVersionLine);
    app.failure_message(SafeFailureMessage);  // before the subcommands copy it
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
        // app.exit prints the error through SafeFailureMessage. Its code is replaced by
        // kExitUsage, so every parse error exits with 2.
        app.exit(e);
        return kExitUsage;
    }
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    // Must run before Run, so that CLI11's own parse errors already find the long arguments to
    // shorten.
    fadewise::cli::RememberArguments(argc, argv);
    return fadewise::cli::CheckStandardStreams(Run(argc, argv));
}
