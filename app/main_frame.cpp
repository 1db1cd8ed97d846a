/*
 * Builds the main window, with the form in a scroll area and the menus and toolbar routed to the
 * file commands, the document's history and the form. The constructor's order matters: the view
 * and the file commands exist before the actions that connect to them. The actions exist before
 * the menus and toolbar that show them, and the toolbar before FitToForm measures it. The option
 * check marks follow the view's display settings through SyncOptionChecks. Closing asks
 * FileCommands first and, once allowed, stops the autosave timer and removes the recovery file.
 */
#include "app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>

#include "app/fadewise_app.h"
#include "app/transfer_launcher.h"
#include "editor/widgets/fadewise_view.h"
#include "editor/widgets/file_commands.h"

// Resources live in a static library: their initialiser must be referenced
// from outside any namespace.
static void InitFadewiseResources() { Q_INIT_RESOURCE(fadewise); }

namespace fadewise {

// document_ is a member, so it already exists when this body hands it to the view and the file
// commands; the adapter list is moved on to the TransferLauncher.
CMainFrame::CMainFrame(UiPrompts& prompts, std::vector<std::string> simulatedAdapters, QWidget* parent)
    : QMainWindow(parent), prompts_(prompts) {
    // Registers the resource data before any icon below is loaded from it.
    InitFadewiseResources();
    ApplyLook();
    setObjectName(QStringLiteral("mainFrame"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/fadewise.svg")));
    setAcceptDrops(true);

    // Made without a parent; setWidget below reparents it into the scroll area, which then owns
    // it.
    view_ = new CFadewiseView(document_, prompts);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("formScroll"));
    scroll_->setAccessibleName(QStringLiteral("Sequence editor"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // Tab would stop on the scroll area, which shows no focus; the area
    // still scrolls each control that takes the focus into view. A click
    // on the form's background still takes the focus from an edit, which
    // ends its typing as one step.
    scroll_->setFocusPolicy(Qt::ClickFocus);
    // The view fills a window larger than the form and scrolls in a smaller one.
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(view_);
    setCentralWidget(scroll_);

    commands_ = std::make_unique<FileCommands>(document_, prompts, this);
    launcher_ = std::make_unique<TransferLauncher>(this, prompts, std::move(simulatedAdapters));
    // The lambda reaches launcher_ through this when a transfer runs, so it needs the frame alive
    // then.
    commands_->SetTransferRunner([this](const TransferImage& image) { launcher_->Run(image); });

    // CreateActions needs view_ and commands_, the menus and toolbar need the actions,
    // SyncOptionChecks needs the checkable actions, and ConnectDocument's first OnDocumentState
    // sets the Undo and Redo texts, hence this order.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    connect(view_, &CFadewiseView::displaySettingsChanged, this, &CMainFrame::SyncOptionChecks);
    SyncOptionChecks();
    ConnectDocument();
    // Last, because the heights of the menu bar and toolbar go into the window size.
    FitToForm();
}

CMainFrame::~CMainFrame() {
    recovery_.Remove();
    // The form refers to the document, a member that goes before the
    // children do: the form goes first.
    delete scroll_;
    // Deleting the scroll area deleted the form with it, so the pointer is cleared.
    view_ = nullptr;
}

void CMainFrame::ApplyLook() {
    // Switches only when the style in use is not already Fusion, with the name compared without
    // case.
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QSettings settings;
    settings.beginGroup(QStringLiteral("Workspace"));
    settings.setValue(QStringLiteral("ApplicationLook"), 219);
}

// Each action is a child of the window and is deleted with it; the object name lets it be found
// with findChild.
QAction* CMainFrame::MakeAction(const QString& text, const char* name) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void CMainFrame::CreateFileActions() {
    auto make = [this](const QString& text, const char* name) { return MakeAction(text, name); };
    Actions& a = actions_;
    FileCommands* commands = commands_.get();
    a.newSequence = make(QStringLiteral("New"), "newSequence");
    a.newSequence->setToolTip(QStringLiteral("New sequence"));
    a.newSequence->setIcon(QIcon(QStringLiteral(":/icons/new.svg")));
    a.newSequence->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    // commands is the context object, so the connection ends when the file commands are destroyed.
    connect(a.newSequence, &QAction::triggered, commands, &FileCommands::NewSequence);

    a.openSequence = make(QStringLiteral("Open"), "openSequence");
    a.openSequence->setToolTip(QStringLiteral("Open sequence"));
    a.openSequence->setIcon(QIcon(QStringLiteral(":/icons/open.svg")));
    a.openSequence->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(a.openSequence, &QAction::triggered, commands, &FileCommands::OpenSequence);

    a.saveSequence = make(QStringLiteral("Save"), "saveSequence");
    a.saveSequence->setToolTip(QStringLiteral("Save sequence"));
    a.saveSequence->setIcon(QIcon(QStringLiteral(":/icons/save.svg")));
    a.saveSequence->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(a.saveSequence, &QAction::triggered, commands, &FileCommands::SaveSequence);

    a.exportImage = make(QStringLiteral("Export"), "exportImage");
    connect(a.exportImage, &QAction::triggered, commands, &FileCommands::ExportImage);

    a.exit = make(QStringLiteral("Exit"), "exit");
    a.exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    a.exit->setToolTip(QStringLiteral("Exit"));
    a.exit->setIcon(QIcon(QStringLiteral(":/icons/exit.svg")));
    connect(a.exit, &QAction::triggered, commands, &FileCommands::ExitProgram);

    a.clearRecent = make(QStringLiteral("Clear Recent Files"), "clearRecent");
    // RebuildRecentMenu also disables this entry, since the list is now empty.
    connect(a.clearRecent, &QAction::triggered, this, [this] {
        recent_.Clear();
        RebuildRecentMenu();
    });

    // The menu reaches what the toolbar offers, which Tab never reaches.
    a.connect = make(QStringLiteral("&Connect to Lanternix..."), "connect");
    a.connect->setToolTip(QStringLiteral("Connect to Lanternix"));
    a.connect->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    a.connect->setIcon(QIcon(QStringLiteral(":/icons/connect.svg")));
    connect(a.connect, &QAction::triggered, commands, &FileCommands::ConnectToChip);
}

void CMainFrame::CreateActions() {
    auto make = [this](const QString& text, const char* name) { return MakeAction(text, name); };
    Actions& a = actions_;
    CreateFileActions();

    a.undo = make(QStringLiteral("Undo"), "undo");
    a.undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Texts and enabled state of Undo and Redo are set by UpdateEditActions whenever the document
    // reports its state.
    connect(a.undo, &QAction::triggered, this, [this] { document_.Undo(); });
    a.redo = make(QStringLiteral("Redo"), "redo");
    // Redo answers to both Ctrl+Y and Ctrl+Shift+Z.
    a.redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(a.redo, &QAction::triggered, this, [this] { document_.Redo(); });

    a.about = make(QStringLiteral("&About Fadewise..."), "about");
    a.about->setToolTip(QStringLiteral("About"));
    a.about->setIcon(QIcon(QStringLiteral(":/icons/about.svg")));
    connect(a.about, &QAction::triggered, this, [this] { CFadewiseApp::ShowAboutBox(this); });

    a.syncOptions = make(QStringLiteral("Sync Options"), "syncOptions");
    // Shown in the Settings menu but disabled, with nothing connected.
    a.syncOptions->setEnabled(false);
    a.showItems = make(QStringLiteral("Show Items"), "showItems");
    a.showItems->setEnabled(false);

    a.markpoints = make(QStringLiteral("Markpoints"), "markpoints");
    a.markpoints->setCheckable(true);
    connect(a.markpoints, &QAction::triggered, view_, &CFadewiseView::ToggleMarkpoints);
    a.backgroundColor = make(QStringLiteral("Background"), "backgroundColor");
    connect(a.backgroundColor, &QAction::triggered, view_, &CFadewiseView::ChooseBackgroundColor);
    // Four channels, indices 0 to 3, labelled Channel 1 to Channel 4; for example, ch 2 gets the
    // names marker3 and color3, which replace the shared name passed to make.
    for (int ch = 0; ch < 4; ++ch) {
        const QString channel = QStringLiteral("Channel %1").arg(ch + 1);
        a.marker[ch] = make(channel, "marker");
        a.marker[ch]->setObjectName(QStringLiteral("marker%1").arg(ch + 1));
        a.marker[ch]->setCheckable(true);
        // ch is captured by value, so each entry acts on its own channel; view_ as context ends
        // the connection with the view.
        connect(a.marker[ch], &QAction::triggered, view_, [this, ch] { view_->ToggleMarkerLines(ch); });
        a.channelColor[ch] = make(channel, "color");
        a.channelColor[ch]->setObjectName(QStringLiteral("color%1").arg(ch + 1));
        connect(a.channelColor[ch], &QAction::triggered, view_, [this, ch] { view_->ChooseChannelColor(ch); });
    }
}

void CMainFrame::CreateMenus() {
    const Actions& a = actions_;
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    file->addAction(a.newSequence);
    file->addAction(a.saveSequence);
    file->addAction(a.openSequence);
    file->addSeparator();
    file->addAction(a.exportImage);
    file->addAction(a.connect);
    file->addSeparator();
    file->addAction(a.clearRecent);
    // RebuildRecentMenu inserts the recent entries just above Clear Recent Files; recentEnd_ keeps
    // the separator that follows that entry, before Exit.
    recentEnd_ = file->addSeparator();
    file->addAction(a.exit);
    // Must be set before RebuildRecentMenu, which adds to this menu.
    fileMenu_ = file;
    RebuildRecentMenu();

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("editMenu"));
    edit->addAction(a.undo);
    edit->addAction(a.redo);

    QMenu* settings = menuBar()->addMenu(QStringLiteral("&Settings"));
    settings->setObjectName(QStringLiteral("settingsMenu"));
    settings->addAction(a.syncOptions);
    settings->addAction(a.showItems);

    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("optionsMenu"));
    options->addAction(a.markpoints);
    QMenu* marker = options->addMenu(QStringLiteral("Marker"));
    marker->setObjectName(QStringLiteral("markerMenu"));
    for (QAction* action : a.marker) marker->addAction(action);
    QMenu* color = options->addMenu(QStringLiteral("Color"));
    color->setObjectName(QStringLiteral("colorMenu"));
    color->addAction(a.backgroundColor);
    for (QAction* action : a.channelColor) color->addAction(action);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    help->addAction(a.about);
}

void CMainFrame::CreateToolBar() {
    const Actions& a = actions_;
    toolBar_ = addToolBar(QStringLiteral("Standard"));
    toolBar_->setObjectName(QStringLiteral("standardToolBar"));
    toolBar_->setIconSize(QSize(24, 24));
    toolBar_->setMovable(true);
    toolBar_->addAction(a.newSequence);
    toolBar_->addAction(a.openSequence);
    toolBar_->addAction(a.saveSequence);
    toolBar_->addSeparator();
    toolBar_->addAction(a.connect);
    toolBar_->addAction(a.about);
    toolBar_->addAction(a.exit);
}

void CMainFrame::SyncOptionChecks() {
    // The check marks show the flags; only the toggle commands change either.
    const DisplaySettings& d = view_->displaySettings();
    actions_.markpoints->setChecked(d.showMarkpoints);
    // Only Markpoints and the four marker entries are checkable; the colour entries have no state
    // to show.
    for (int ch = 0; ch < 4; ++ch) actions_.marker[ch]->setChecked(d.markerLines[ch]);
}

// Example: a 640x480 form with a 22-pixel menu bar and a 34-pixel toolbar asks for 640x536. On a
// screen whose free area is 1280x500 with no frame extra, that becomes 640x500 and the scroll area
// scrolls the rest.
void CMainFrame::FitToForm() {
    // Polishes first, so the size hints below follow the style and font in force.
    ensurePolished();
    const QSize form = view_->minimumSize();
    const int chrome = menuBar()->sizeHint().height() + toolBar_->sizeHint().height();
    QSize target(form.width(), form.height() + chrome);
    if (const QScreen* s = screen()) {
        // The frame's extra size is taken off, so the whole framed window, not only its inside,
        // fits the screen's free area.
        const QSize frameExtra = frameGeometry().size() - geometry().size();
        target = target.boundedTo(s->availableGeometry().size() - frameExtra);
    }
    resize(target);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The close box asks like Exit: losing a sequence unasked is data loss.
    if (!commands_->QueryClose()) {
        // Ignoring the event keeps the window open when the user does not allow the close.
        event->ignore();
        return;
    }
    // A clean end: nothing is left to recover.
    autosave_.stop();
    recovery_.Remove();
    QMainWindow::closeEvent(event);
}

}  // namespace fadewise
