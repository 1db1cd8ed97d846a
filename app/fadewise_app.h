// CFadewiseApp: start-up and the about box.
//
// InitInstance reads the command line, sets up the settings names and the
// look, creates the main window with its form, opens a file named on the
// command line as Open would (without the dialog) and shows the window.
#pragma once

#include <QApplication>

#include <memory>

#include "app/command_line.h"

namespace fadewise {

class CMainFrame;
class UiPrompts;

class CFadewiseApp : public QApplication {
    Q_OBJECT
public:
    CFadewiseApp(int& argc, char** argv);
    ~CFadewiseApp() override;

    // 0 to go on into the event loop; otherwise the exit code (2 for usage
    // errors, 0 after --help or --version).
    int InitInstance();

    CMainFrame* mainFrame() const { return frame_.get(); }
    const CommandLine& commandLine() const { return commandLine_; }

    // Shows the about box modally.
    static void ShowAboutBox(QWidget* parent);

    // The settings names (used by QSettings everywhere in the program).
    static void SetSettingsNames();

private:
    // The arguments as bytes, after QApplication took its own options out.
    int& argc_;
    char** argv_;
    CommandLine commandLine_;
    std::unique_ptr<CMainFrame> frame_;
};

}  // namespace fadewise
