#include "app/fadewise_app.h"

#include <QDateTime>
#include <QTimer>

#include <chrono>
#include <cstdio>

#include "app/about_dlg.h"
#include "app/main_frame.h"
#include "editor/widgets/fadewise_view.h"
#include "editor/widgets/file_commands.h"
#include "editor/widgets/ui_prompts.h"

namespace fadewise {

CFadewiseApp::CFadewiseApp(int& argc, char** argv) : QApplication(argc, argv), argc_(argc), argv_(argv) {}

CFadewiseApp::~CFadewiseApp() = default;

void CFadewiseApp::SetSettingsNames() {
    QCoreApplication::setOrganizationName(QStringLiteral("Vom lokalen Anwendungs-Assistenten generierte Anwendungen"));
    QCoreApplication::setApplicationName(QStringLiteral("Fadewise"));
}

void CFadewiseApp::ShowAboutBox(QWidget* parent) {
    CAboutDlg dialog(parent);
    dialog.exec();
}

int CFadewiseApp::InitInstance() {
    // Decoded from the bytes, not arguments(): that decodes as UTF-8 with loss,
    // and a file name that is not UTF-8 would then name no file.
    commandLine_ = ParseCommandLine(ArgumentList(argc_, argv_), qEnvironmentVariable("FADEWISE_SIMULATE"));
    if (const auto code = AnswerWithoutWindow(commandLine_)) return *code;
    SetSettingsNames();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Fadewise"));

    frame_ = std::make_unique<CMainFrame>(QtUiPrompts::Instance(), commandLine_.simulatedAdapters);
    if (commandLine_.quitAfterFirstPaint) {
        // Start-up measurement: the wall-clock time of the first paint of the
        // form goes to stdout, then the program ends.
        connect(frame_->view(), &CFadewiseView::firstPaintDone, this, [] {
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
            std::printf("first-paint-epoch-ns %lld\n", static_cast<long long>(ns));
            std::fflush(stdout);
            // exit(), not quit(): quit() asks the windows to close, and the
            // close box asks before discarding the file just opened.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        });
    }
    frame_->show();
    // A start-up measurement must not stop at a question.
    if (!commandLine_.quitAfterFirstPaint) frame_->OfferRecovery();
    if (!commandLine_.file.isEmpty()) {
        QString error;
        if (!frame_->commands().OpenSequenceFile(commandLine_.file, &error)) {
            PrintError(error);
            // Started from a file manager there is no terminal to read: say
            // it in the window too, once the event loop runs.
            if (!commandLine_.quitAfterFirstPaint)
                QTimer::singleShot(0, frame_.get(), [frame = frame_.get(), error] {
                    QtUiPrompts::Instance().Inform(frame, PromptIcon::Warning, QStringLiteral("Open sequence"), error);
                });
        }
    }
    return 0;
}

}  // namespace fadewise
