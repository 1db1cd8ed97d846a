/*
 * Turns the program's argument list into a CommandLine and answers the requests that need no
 * window. Each call builds its own Parser, so ParseCommandLine and CommandLineHelp always see the
 * same option set. Parsing stops at the first usage error and leaves every other field at its
 * default. AnswerWithoutWindow then checks the error, help and version in that order.
 */
#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <cstdio>

#include "editor/widgets/file_name_codec.h"
#include "fadewise_version.h"
#include "files/safe_text.h"

namespace fadewise {
namespace {

// Options are copied into the parser by addOption, and isSet is later asked with these same
// members.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption simulate{QStringLiteral("simulate"),
                                QStringLiteral("Offer a simulated adapter to Connect: MODEL[:ADDR7[,ADDR7...]]."),
                                QStringLiteral("ADAPTER")};
    QCommandLineOption quitAfterFirstPaint{QStringLiteral("quit-after-first-paint")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the version.")};

    Parser() {
        // Set before addOption, so the option the parser holds carries the flag.
        quitAfterFirstPaint.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.setApplicationDescription(QStringLiteral("Fadewise, the light sequence editor for the Lanternix."));
        parser.addOption(simulate);
        parser.addOption(quitAfterFirstPaint);
        parser.addOption(help);
        parser.addOption(version);
        parser.addPositionalArgument(QStringLiteral("FILE.seq"), QStringLiteral("A sequence file to open."),
                                     QStringLiteral("[FILE.seq]"));
    }
};

}  // namespace

CommandLine ParseCommandLine(const QStringList& args, const QString& environmentSimulate) {
    Parser p;
    CommandLine out;
    // parse, not process: a failure comes back as errorText instead of ending the program, and
    // help and version are read like any other flag.
    if (!p.parser.parse(args)) {
        out.error = p.parser.errorText();
        return out;
    }
    out.showHelp = p.parser.isSet(p.help);
    out.showVersion = p.parser.isSet(p.version);
    out.quitAfterFirstPaint = p.parser.isSet(p.quitAfterFirstPaint);
    const QStringList files = p.parser.positionalArguments();
    // For example, `fadewise a.seq b.seq` ends here with "got 2." and keeps no file.
    if (files.size() > 1) {
        out.error = QStringLiteral("Only one sequence file can be opened, got %1.").arg(files.size());
        return out;
    }
    if (!files.isEmpty()) out.file = files.first();
    // Each --simulate adds one entry, in order. FADEWISE_SIMULATE is used only when there is no
    // --simulate and it holds more than blanks, and then it goes in untrimmed as a single entry.
    const QStringList adapters = p.parser.values(p.simulate);
    for (const QString& adapter : adapters) out.simulatedAdapters.push_back(adapter.toStdString());
    if (adapters.isEmpty() && !environmentSimulate.trimmed().isEmpty())
        out.simulatedAdapters.push_back(environmentSimulate.toStdString());
    return out;
}

QString CommandLineHelp() {
    // Answered before any application object exists, Qt cannot know the
    // program's name and puts a placeholder in the usage line.
    QString text = Parser().parser.helpText();
    text.replace(QStringLiteral("<executable_name>"), QStringLiteral("fadewise"));
    return text;
}

void PrintError(const QString& text) {
    std::fprintf(stderr, "fadewise: %s\n", EscapeControlCharacters(EncodeFileName(text)).c_str());
}

QStringList ArgumentList(int argc, char** argv) {
    QStringList args;
    // argv[0] is kept, because the parser takes the first argument as the program name and skips
    // it.
    for (int i = 0; i < argc; ++i) args << DecodeFileName(QByteArray(argv[i]));
    return args;
}

// An error always wins, so a bad option next to --help prints only the error and returns 2.
std::optional<int> AnswerWithoutWindow(const CommandLine& commandLine) {
    if (!commandLine.error.isEmpty()) {
        PrintError(commandLine.error);
        return 2;
    }
    if (commandLine.showHelp) {
        std::fputs(qPrintable(CommandLineHelp()), stdout);
        return 0;
    }
    if (commandLine.showVersion) {
        std::printf("%s\n", kVersionLine);
        return 0;
    }
    return std::nullopt;
}

}  // namespace fadewise
