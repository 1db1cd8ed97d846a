// The editor's command line: `fadewise [FILE.seq] [--simulate ADAPTER]...`.
//
// Simulated adapters come from --simulate (repeatable) or, when none is
// given, from the variable FADEWISE_SIMULATE (several adapters separated by
// ";"). The texts are kept as given; the transfer layer parses them.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace fadewise {

struct CommandLine {
    QString file;                             // empty: start with an empty sequence
    std::vector<std::string> simulatedAdapters;   // each an adapter list as FADEWISE_SIMULATE holds it
    bool quitAfterFirstPaint = false;         // start-up measurement; hidden from --help
    bool showHelp = false;
    QString error;                            // a usage error: print it and exit with 2
};

// args as QCoreApplication::arguments() gives them (program name first);
// environmentSimulate is FADEWISE_SIMULATE, empty when unset.
CommandLine ParseCommandLine(const QStringList& args, const QString& environmentSimulate);

QString CommandLineHelp();

}  // namespace fadewise
