// Shared conventions of fadewise-cli commands.
#pragma once

#include <optional>
#include <string>

#include "editor/sequence.h"

namespace CLI {
class App;
}

namespace fadewise::cli {

// Exit codes: 0 success, 1 refused or failed (file, device, chip), 2 usage.
enum ExitCode : int { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

// Prints "fadewise-cli: <message>" on stderr and returns kExitFailed.
int Fail(const std::string& message);
// A warning line on stderr that does not change the exit code.
void Warn(const std::string& message);

// Reads a ".seq" file as the editor's Open does, into an empty sequence.
// A failure is printed (Fail) and gives nullopt; reader warnings go to
// stderr (Warn) and do not fail.
std::optional<Sequence> LoadSequence(const std::string& path);

// Each subsystem registers its subcommands; a command's callback stores its
// exit code in `exitCode`.
void RegisterFileCommands(CLI::App& app, int& exitCode);
void RegisterDeviceCommands(CLI::App& app, int& exitCode);
void RegisterRenderCommand(CLI::App& app, int& exitCode);
void RegisterUdevRuleCommand(CLI::App& app, int& exitCode);

}  // namespace fadewise::cli
