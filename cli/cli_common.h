// Shared conventions of fadewise-cli commands.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/atomic_file.h"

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
// Messages echo file names and arguments. Fail, Warn and CLI11's own
// errors pass them through TerminalSafe: every argument of the command line
// longer than 200 characters is cut (see EchoArgument), and control
// characters are escaped. RememberArguments keeps the command line for it.
void RememberArguments(int argc, char** argv);
std::string TerminalSafe(std::string_view message);

// The writer for an -o or --trace option: "-" is standard output.
FileWriter OutputWriter(const std::string& path);
// Writes all of `bytes` there; on failure prints why and returns kExitFailed.
int WriteOutput(FileWriter& writer, std::string_view bytes);
int WriteOutput(const std::string& path, std::string_view bytes);

// Flushes standard output and error; a write error on either (a full disk,
// a closed pipe) turns a successful exit code into kExitFailed.
int CheckStandardStreams(int exitCode);

// Each subsystem registers its subcommands; a command's callback stores its
// exit code in `exitCode`.
void RegisterFileCommands(CLI::App& app, int& exitCode);
void RegisterDeviceCommands(CLI::App& app, int& exitCode);
void RegisterRenderCommand(CLI::App& app, int& exitCode);
void RegisterUdevRuleCommand(CLI::App& app, int& exitCode);

}  // namespace fadewise::cli
