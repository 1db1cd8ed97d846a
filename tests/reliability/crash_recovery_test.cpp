// A program killed while its sequence is modified loses nothing: a child
// process edits through the real main window (saves once, edits on),
// waits until its recovery file is written, and is killed with SIGKILL.
// A new start offers the sequence, restores it through the prompts seam,
// and what it restores equals what the child had.
//
// The child is this test program run again with --edit-and-wait.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <signal.h>

#include <cstdio>

#include "app/fadewise_app.h"
#include "app/main_frame.h"
#include "editor/widgets/channel_list_view.h"
#include "editor/widgets/fadewise_view.h"
#include "editor/widgets/file_commands.h"
#include "tests/editor/widgets/scripted_ui_prompts.h"

using namespace fadewise;

namespace {

const char kChildFlag[] = "--edit-and-wait";

// The same edits in the child and, for the expected result, in the parent.
void Edit(CMainFrame& frame, ScriptedUiPrompts& prompts, const QString& folder) {
    const CFadewiseView::Controls& c = frame.view()->controls();
    auto insert = [&](int seconds, int msIndex, int output) {
        c.seconds->setCurrentIndex(seconds);
        c.milliseconds->setCurrentIndex(msIndex);
        c.output->setValue(output);
        QTest::mouseClick(c.insert, Qt::LeftButton);
    };
    insert(1, 50, 100);
    insert(0, 20, 0);
    prompts.AnswerFile(folder + QStringLiteral("/lamp"));
    frame.commands().SaveSequence();
    // After the save: more rows, a changed row, a loop text, a sync box.
    QTest::mouseClick(c.channel[2], Qt::LeftButton);
    c.position->setCurrentIndex(0);
    insert(2, 0, 30);
    insert(3, 10, 60);
    ChannelListView* list = c.lists[2];
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 1)).center());
    QTest::mouseClick(c.presets[3], Qt::LeftButton);
    c.loops[2]->setFocus();
    c.loops[2]->selectAll();
    QTest::keyClicks(c.loops[2], QStringLiteral("12x"));
    QTest::mouseClick(c.sync[2][0], Qt::LeftButton);
}

int RunChild(int argc, char** argv) {
    CFadewiseApp app(argc, argv);
    CFadewiseApp::SetSettingsNames();
    ScriptedUiPrompts prompts;
    CMainFrame frame(prompts, {});
    frame.show();
    Edit(frame, prompts, QString::fromLocal8Bit(argv[2]));
    // Tell the parent once the recovery file is there (the timer writes it).
    const QString own = frame.recovery().ownPath();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!QFile::exists(own)) return;
        poll.stop();
        std::printf("ready\n");
        std::fflush(stdout);
    });
    poll.start(20);
    return app.exec();  // until killed
}

}  // namespace

class CrashRecoveryTest : public QObject {
    Q_OBJECT
private slots:
    void aKilledProgramsSequenceIsRestoredAtTheNextStart();
};

void CrashRecoveryTest::aKilledProgramsSequenceIsRestoredAtTheNextStart() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    qputenv("XDG_DATA_HOME", env.value(QStringLiteral("XDG_DATA_HOME")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", env.value(QStringLiteral("XDG_CONFIG_HOME")).toLocal8Bit());

    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildFlag), home.path()});
    QVERIFY(child.waitForStarted(10000));
    QByteArray said;
    while (!said.contains("ready\n") && child.waitForReadyRead(15000)) said += child.readAllStandardOutput();
    QVERIFY2(said.contains("ready\n"), "the child never wrote its recovery file");
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // What the child had, from the same edits here.
    ScriptedUiPrompts expectedPrompts;
    QTemporaryDir other;
    CMainFrame expected(expectedPrompts, {});
    Edit(expected, expectedPrompts, other.path());

    ScriptedUiPrompts prompts;
    prompts.AnswerMessage(PromptAnswer::Yes);
    CMainFrame restarted(prompts, {});
    restarted.show();
    QVERIFY(QTest::qWaitForWindowExposed(&restarted));
    restarted.OfferRecovery();
    QVERIFY(prompts.unanswered.empty());
    QCOMPARE(prompts.calls.size(), size_t{1});
    QCOMPARE(prompts.calls[0].message.title, QStringLiteral("Recover Sequence"));
    QVERIFY(prompts.calls[0].message.text.contains(QDir::toNativeSeparators(home.filePath(QStringLiteral("lamp.seq")))));
    QVERIFY(restarted.document().sequence() == expected.document().sequence());
    QCOMPARE(restarted.document().activeChannel(), 2);
    QCOMPARE(restarted.windowHandle()->title(), QStringLiteral("lamp.seq* - Fadewise"));
    // The killed program's file is gone; only the new one's own remains.
    const QStringList left = QDir(RecoveryStore::DefaultFolder()).entryList({QStringLiteral("*.recovery")}, QDir::Files);
    QCOMPARE(left, QStringList{QFileInfo(restarted.recovery().ownPath()).fileName()});
}

int main(int argc, char** argv) {
    if (argc >= 3 && qstrcmp(argv[1], kChildFlag) == 0) return RunChild(argc, argv);
    QApplication app(argc, argv);
    CFadewiseApp::SetSettingsNames();
    CrashRecoveryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "crash_recovery_test.moc"
