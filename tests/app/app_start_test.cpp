// Start-up: the command line, and the program itself as a process.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#include "app/command_line.h"
#include "fadewise_version.h"

using fadewise::CommandLine;
using fadewise::ParseCommandLine;

// Checks the command-line parser on its own, as data rows, and then the built program as a child
// process. The process checks run only when FADEWISE_BIN_DIR names a directory holding the
// program.
class AppStartTest : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
    void measurementOptionIsHiddenFromHelp();
    void programOpensTheNamedFileAndRejectsBadUsage();
    void helpAndVersionNeedNoDisplay();
};

// Each row gives the arguments after the program name, the value standing for the environment, and
// either the expected file and adapters or a usage error.
void AppStartTest::commandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("adapters");
    QTest::addColumn<bool>("usageError");
    QTest::newRow("nothing") << QStringList{} << "" << "" << QStringList{} << false;
    QTest::newRow("a file") << QStringList{"x.seq"} << "" << "x.seq" << QStringList{} << false;
    // Both "--simulate X" and "--simulate=X" add an adapter, in the order given, and a file may
    // sit between them.
    QTest::newRow("repeated --simulate")
        << QStringList{"--simulate", "C:50", "a.seq", "--simulate=D"} << "" << "a.seq" << QStringList{"C:50", "D"}
        << false;
    // The environment value is kept as one entry, semicolons and all, and is used only when no
    // --simulate option is given.
    QTest::newRow("environment when no option") << QStringList{} << "C:50;D" << "" << QStringList{"C:50;D"} << false;
    QTest::newRow("option wins over environment")
        << QStringList{"--simulate", "A"} << "C:50" << "" << QStringList{"A"} << false;
    // A value of only spaces counts as no environment and adds no adapter.
    QTest::newRow("blank environment") << QStringList{} << "  " << "" << QStringList{} << false;
    QTest::newRow("two files") << QStringList{"a.seq", "b.seq"} << "" << "" << QStringList{} << true;
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "" << "" << QStringList{} << true;
    QTest::newRow("--simulate without an adapter") << QStringList{"--simulate"} << "" << "" << QStringList{} << true;
}

void AppStartTest::commandLine() {
    QFETCH(QStringList, args);
    QFETCH(QString, environment);
    QFETCH(QString, file);
    QFETCH(QStringList, adapters);
    QFETCH(bool, usageError);
    // A program name is put first, as in argv, so that the rows list only the real arguments.
    const CommandLine cl = ParseCommandLine(QStringList{"fadewise"} + args, environment);
    // A non-empty error means a usage error, and then the other fields are not compared.
    QCOMPARE(!cl.error.isEmpty(), usageError);
    if (usageError) return;
    QCOMPARE(cl.file, file);
    QStringList got;
    // The parser keeps adapters as std::string, so they are turned into QString for QCOMPARE.
    for (const auto& s : cl.simulatedAdapters) got << QString::fromStdString(s);
    QCOMPARE(got, adapters);
    // None of these rows asks for the measurement option, so it must stay off.
    QVERIFY(!cl.quitAfterFirstPaint);
}

void AppStartTest::measurementOptionIsHiddenFromHelp() {
    // The option is parsed even though the help text below must not list it.
    QVERIFY(ParseCommandLine({"fadewise", "--quit-after-first-paint"}, {}).quitAfterFirstPaint);
    const QString help = fadewise::CommandLineHelp();
    QVERIFY(help.contains(QStringLiteral("--simulate")));
    QVERIFY(!help.contains(QStringLiteral("quit-after")));
}

void AppStartTest::programOpensTheNamedFileAndRejectsBadUsage() {
    const QString program = qEnvironmentVariable("FADEWISE_BIN_DIR") + QStringLiteral("/fadewise");
    if (!QFile::exists(program)) QSKIP("the fadewise program is not built");
    QTemporaryDir config;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The XDG folders point into the temporary directory, so that the program's settings go there
    // and not into the user's own. The offscreen platform lets the program run without a display.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), config.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess bad;
    bad.setProcessEnvironment(env);
    bad.start(program, {QStringLiteral("--bogus")});
    QVERIFY(bad.waitForFinished(20000));
    // An unknown option ends the program with exit code 2 and a message that begins with the
    // program's name.
    QCOMPARE(bad.exitCode(), 2);
    QVERIFY(bad.readAllStandardError().startsWith("fadewise: "));

    QProcess run;
    run.setProcessEnvironment(env);
    const QString example = qEnvironmentVariable("FADEWISE_SOURCE_DIR") + QStringLiteral("/examples/worked-example.seq");
    // With this option the program paints once, prints a line that starts with
    // first-paint-epoch-ns on stdout, and exits.
    run.start(program, {example, QStringLiteral("--quit-after-first-paint")});
    QVERIFY(run.waitForFinished(20000));
    QCOMPARE(run.exitCode(), 0);
    QVERIFY(run.readAllStandardOutput().startsWith("first-paint-epoch-ns "));
    // Every start records the look.
    QSettings stored(config.path() + QStringLiteral("/Vom lokalen Anwendungs-Assistenten generierte Anwendungen/Fadewise.conf"),
                     QSettings::IniFormat);
    // The settings file is read from the temporary config folder, so this value can only have come
    // from this run.
    QCOMPARE(stored.value(QStringLiteral("Workspace/ApplicationLook")).toInt(), 219);

    QProcess missing;
    missing.setProcessEnvironment(env);
    // A file that does not exist still ends the run with exit code 0, and its name appears on
    // stderr.
    missing.start(program, {config.filePath(QStringLiteral("absent.seq")), QStringLiteral("--quit-after-first-paint")});
    QVERIFY(missing.waitForFinished(20000));
    QCOMPARE(missing.exitCode(), 0);
    QVERIFY(missing.readAllStandardError().contains("absent.seq"));

    // A name that is not UTF-8 opens the file it names, whatever the locale;
    // one that names no file is echoed with its odd bytes escaped. QProcess
    // passes only text, so the shell makes the bytes.
    QFile::copy(example, config.path() + QStringLiteral("/x"));
    const QByteArray local = QFile::encodeName(config.path());
    // QString cannot carry the raw 0xff byte, so the file is renamed through the byte-level C
    // call.
    QVERIFY(::rename((local + "/x").constData(), (local + "/bad\xff.seq").constData()) == 0);
    // printf's %b turns the escapes in $2 into bytes and joins them to the folder in $1. Then exec
    // runs the program given as $0 with that name.
    const QString byName = QStringLiteral("exec \"$0\" \"$(printf '%s/%b' \"$1\" \"$2\")\" --quit-after-first-paint");
    // \0377 gives the byte 0xff and \033 gives the escape byte 0x1b.
    for (const QString& name : {QStringLiteral("bad\\0377.seq"), QStringLiteral("gone\\0377\\033.seq")}) {
        QProcess odd;
        odd.setProcessEnvironment(env);
        odd.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), byName, program, config.path(), name});
        QVERIFY(odd.waitForFinished(20000));
        QCOMPARE(odd.exitCode(), 0);
        const QByteArray err = odd.readAllStandardError();
        // The file that exists must open without any message about it. The missing one must be
        // echoed with its bytes written as \x escapes.
        if (name.startsWith(QStringLiteral("bad")))
            QVERIFY2(!err.contains("bad"), err.constData());
        else
            QVERIFY2(err.contains("gone\\xff\\x1b.seq"), err.constData());
    }
}

// Asked from a shell without a display (ssh, a package check), --help and
// --version answer instead of aborting in the platform plugin.
void AppStartTest::helpAndVersionNeedNoDisplay() {
    const QString program = qEnvironmentVariable("FADEWISE_BIN_DIR") + QStringLiteral("/fadewise");
    if (!QFile::exists(program)) QSKIP("the fadewise program is not built");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without a display variable, an xcb start would fail, so any answer shows that --help and
    // --version never start the GUI.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const auto run = [&](const QString& option) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, {option});
        if (!process.waitForFinished(20000)) return QByteArray("(no exit)");
        // On a failure stderr is returned instead of stdout, so the failing comparison shows the
        // program's error.
        return process.exitCode() == 0 ? process.readAllStandardOutput() : process.readAllStandardError();
    };
    QCOMPARE(run(QStringLiteral("--version")), QByteArray(fadewise::kVersionLine) + '\n');
    const QByteArray help = run(QStringLiteral("--help"));
    QVERIFY2(help.startsWith("Usage: fadewise [options] [FILE.seq]"), help.constData());
    QVERIFY(help.contains("--version"));
}

// The test needs no GUI itself; only the child processes touch a platform plugin.
QTEST_GUILESS_MAIN(AppStartTest)
#include "app_start_test.moc"
