// The editor's command line: `fadewise [FILE.seq] [--simulate ADAPTER]...`,
// `fadewise --help`, `fadewise --version`.
//
// Simulated adapters come from --simulate (repeatable) or, when none is
// given, from the variable FADEWISE_SIMULATE (several adapters separated by
// ";"). The texts are kept as given; the transfer layer parses them.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace fadewise {

struct CommandLine {
    QString file;                             // empty: start with an empty sequence
    std::vector<std::string> simulatedAdapters;   // each an adapter list as FADEWISE_SIMULATE holds it
    bool quitAfterFirstPaint = false;         // start-up measurement; hidden from --help
    bool showHelp = false;
    bool showVersion = false;
    QString error;                            // a usage error: print it and exit with 2
};

// args as QCoreApplication::arguments() gives them (program name first);
// environmentSimulate is FADEWISE_SIMULATE, empty when unset.
CommandLine ParseCommandLine(const QStringList& args, const QString& environmentSimulate);

QString CommandLineHelp();

// argv as the C runtime gives it, each argument decoded from its bytes
// without loss (a file name that is not UTF-8 still names its file).
QStringList ArgumentList(int argc, char** argv);

// "fadewise: <text>" on stderr, with control characters escaped so that a
// file name cannot act on the terminal.
void PrintError(const QString& text);

// Answers --help, --version and usage errors on stdout or stderr and gives
// the exit code (0, or 2 for a usage error); nullopt when the program goes
// on. Needs no application object, so it works without a display.
std::optional<int> AnswerWithoutWindow(const CommandLine& commandLine);

}  // namespace fadewise
