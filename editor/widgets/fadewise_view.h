// CFadewiseView: the editor form. It shows the document's sequence in its
// controls, lists and graph, and forwards the user's edits to the
// SequenceDocument, which turns each into one undo step. It also keeps the
// graph's display settings. The file commands live in FileCommands.
//
// Data flows one way: a control's user action calls a document operation,
// the editor tells its observers, and the form updates the lists, the total
// time and the graph from the model. Controls set by the form itself (a
// click taking a row into the controls) never count as user changes.
//
// Every modal question goes through the UiPrompts given at construction.
#pragma once

#include <QWidget>

#include <array>

#include "editor/sequence_document.h"
#include "graph/display_settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QRadioButton;
class QSlider;

namespace fadewise {

class CMyEdit;
class ChannelListView;
class ChannelTableModel;
class UiPrompts;
class UpDownControl;

class CFadewiseView : public QWidget {
    Q_OBJECT
public:
    // document and prompts must outlive the view.
    CFadewiseView(SequenceDocument& document, UiPrompts& prompts, QWidget* parent = nullptr);
    ~CFadewiseView() override;

    SequenceDocument& document() const { return document_; }
    const SequenceEditor& editor() const { return document_.editor(); }
    const DisplaySettings& displaySettings() const { return display_; }
    UiPrompts& prompts() const { return prompts_; }

    // The controls, for the main window and for tests that drive them.
    struct Controls {
        std::array<QRadioButton*, 4> channel{};     // 1000, 1002, 1004, 1006
        CMyEdit* timeEdit = nullptr;                 // 1069
        CMyEdit* outputEdit = nullptr;               // 1071
        QPushButton* set = nullptr;                  // 1072
        QLineEdit* totalTime = nullptr;              // 1032
        QSlider* output = nullptr;                   // 1008
        QLineEdit* outputValue = nullptr;            // 1009
        QPushButton* minus = nullptr;                // 1024
        std::array<QPushButton*, 5> presets{};       // 1016 "0", 1013 "25", 1014 "50", 1015 "75", 1017 "100"
        QPushButton* plus = nullptr;                 // 1025
        QComboBox* seconds = nullptr;                // 1021
        UpDownControl* secondsUpDown = nullptr;      // 1033
        QComboBox* milliseconds = nullptr;           // 1022
        UpDownControl* millisecondsUpDown = nullptr; // 1034
        QComboBox* position = nullptr;               // 1012
        QPushButton* insert = nullptr;               // 1010
        std::array<ChannelListView*, 4> lists{};     // 1011, 1018, 1019, 1020
        std::array<QLineEdit*, 4> loops{};           // 1023, 1041, 1042, 1043
        // syncBoxes[ch][partner]; the channel's own slot is null.
        std::array<std::array<QCheckBox*, 4>, 4> sync{};
        QMenu* contextMenu = nullptr;                // "Delete Item", "Clear Table"
    };
    const Controls& controls() const { return c_; }

    // Where the graph is shown, in form coordinates.
    QRect GraphRect() const;

    // Options: the display settings.
    void ToggleMarkpoints();
    void ToggleMarkerLines(int channel);
    void ChooseBackgroundColor();
    void ChooseChannelColor(int channel);

    // --- Editing operations as the controls start them ---------------------
    void InsertItem();
    void SelectItemIntoControls(int row);
    void DeleteItem();
    void ClearTable();

signals:
    void displaySettingsChanged();
    // After the form's first paint (start-up measurement).
    void firstPaintDone();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Keys a channel list leaves to the form: Delete, and Shift+F10 for
    // the context menu.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ChooseFont();
    void BuildControls();
    void FitLabels();
    void ConnectControls();
    void ConnectChannelControls(int ch);
    void SetUpForm();
    void OnModelChanged(const ChangeEvent& event);
    void RefreshChannel(int ch);
    void RefreshActiveChannel();
    void RefreshLoopsAndSync();
    void UpdateTotalTime();
    void UpdateGraph();

    void OutputChange(int output, int control);
    void TimeChange(int control);
    void TakeSelectedRowIntoControls();
    void SetOutputControl(int output);
    void SetTimeControls(int timeMs);
    int ControlOutput() const;
    int ControlTimeMs() const;
    void ShowListMenu(int ch, const QPoint& globalPos);
    void ApplyOutputEditRule();
    void ApplyTimeEditRule();
    void SetFromTopRow();

    SequenceDocument& document_;
    DisplaySettings display_;
    UiPrompts& prompts_;
    Controls c_;
    std::array<ChannelTableModel*, 4> models_{};
    int observerId_ = 0;
    bool settingControls_ = false;  // the form itself is moving the controls
    bool painted_ = false;
};

}  // namespace fadewise
