// CMainFrame: the main window. It hosts the editor form in a scroll area
// (a window smaller than the form scrolls it, graph included), carries the
// menu and the toolbar, and routes their commands to the form.
#pragma once

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

#include "app/fadewise_doc.h"

class QAction;
class QScrollArea;
class QToolBar;

namespace fadewise {

class CFadewiseView;
class TransferLauncher;
class UiPrompts;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame(UiPrompts& prompts, std::vector<std::string> simulatedAdapters, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CFadewiseView* view() const { return view_; }
    TransferLauncher& transferLauncher() const { return *launcher_; }
    QToolBar* toolBar() const { return toolBar_; }
    QScrollArea* scrollArea() const { return scroll_; }

    // Puts the Fusion look into force and records it as "ApplicationLook".
    void ApplyLook();

    // Shrinks the window to fit the form (never grows it past the screen).
    void FitToForm();

    // The actions by the command names of the menu and toolbar.
    struct Actions {
        QAction* newSequence = nullptr;
        QAction* openSequence = nullptr;
        QAction* saveSequence = nullptr;
        QAction* exportImage = nullptr;
        QAction* exit = nullptr;
        QAction* connect = nullptr;
        QAction* about = nullptr;
        QAction* syncOptions = nullptr;
        QAction* showItems = nullptr;
        QAction* markpoints = nullptr;
        QAction* marker[4] = {};
        QAction* backgroundColor = nullptr;
        QAction* channelColor[4] = {};
    };
    const Actions& actions() const { return actions_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void SyncOptionChecks();

    CFadewiseDoc document_;
    CFadewiseView* view_;
    QScrollArea* scroll_;
    QToolBar* toolBar_ = nullptr;
    std::unique_ptr<TransferLauncher> launcher_;
    Actions actions_;
};

}  // namespace fadewise
