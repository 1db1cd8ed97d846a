#include "editor/widgets/fadewise_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <cstdlib>

#include "editor/widgets/channel_list_view.h"
#include "editor/widgets/channel_table_model.h"
#include "editor/widgets/form_accessibility.h"
#include "editor/widgets/form_layout.h"
#include "editor/widgets/my_edit.h"
#include "editor/widgets/ui_prompts.h"
#include "editor/widgets/up_down_control.h"
#include "editor/widgets/wheel_guard.h"
#include "graph/render/graph_painter.h"

namespace fadewise {
namespace {

constexpr int kMaxSeconds = 40;
constexpr int kMillisecondSteps = 100;  // 0, 10, ... 990
constexpr double kMaxTopRowSeconds = 40.95;

// The controls a row change comes through: changes of one row through one
// control merge into one undo step (a slider drag, five clicks on "+").
enum EditControl : int {
    kSlider = 1,
    kMinus,
    kPlus,
    kPresetFirst,  // + index of the preset button
    kSecondsList = kPresetFirst + 5,
    kSecondsUpDown,
    kMillisecondsList,
    kMillisecondsUpDown,
};

QLabel* Static(QWidget* parent, const QString& text, QRect where, Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(where);
    label->setAlignment(align);
    label->setProperty("templateWidth", where.width());
    return label;
}

template <typename W>
W* Place(W* widget, QRect where, const char* name) {
    widget->setGeometry(where);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The top-row time edit reads as seconds with a decimal comma; like atof,
// it takes the longest leading number and ignores the rest. The C library's
// number functions follow the system locale once Qt has started (a German
// one would stop at the point), so the number is read with from_chars,
// which knows no locale.
double ReadCommaSeconds(const QString& text) {
    std::string bytes = text.toLatin1().toStdString();
    std::replace(bytes.begin(), bytes.end(), ',', '.');
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p != end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    double value = 0;
    if (p == end || *p == '+' || *p == '-') return 0;  // from_chars would take a second sign
    if (std::from_chars(p, end, value, std::chars_format::general).ec == std::errc::result_out_of_range) {
        // As atof: too large reads as infinity, too small as 0. Without an
        // exponent (the edit takes digits and commas only) a number is too
        // large exactly when its whole part is not zero.
        const char* q = p;
        while (q != end && *q == '0') ++q;
        value = (q != end && *q >= '1' && *q <= '9') ? HUGE_VAL : 0.0;
    }
    return negative ? -value : value;
}

}  // namespace

CFadewiseView::CFadewiseView(SequenceDocument& document, UiPrompts& prompts, QWidget* parent)
    : QWidget(parent), document_(document), prompts_(prompts) {
    setObjectName(QStringLiteral("fadewiseView"));
    // The form's size is the least the view takes; a wider window widens
    // the view and with it the graph, which follows the client width.
    setMinimumSize(kFormWidth, kFormHeight);
    resize(kFormWidth, kFormHeight);
    // The font first: controls created afterwards take it as they are
    // made, instead of each being laid out again when it changes.
    ChooseFont();
    BuildControls();
    FitLabels();
    ConnectControls();
    SetUpForm();
    observerId_ = document_.AddChangeObserver([this](const ChangeEvent& e) { OnModelChanged(e); });
    NameFormControls(c_);
    InstallWheelGuard(this);
}

CFadewiseView::~CFadewiseView() { document_.RemoveChangeObserver(observerId_); }

void CFadewiseView::ChooseFont() {
    // The template's font is 8 points (11 px at 96 dpi). The system's
    // sans-serif font may run wider than the template's, so the form takes
    // the largest size at which the channel buttons, which touch each other,
    // keep their captions whole. A stand-alone button measures the widest
    // caption before the form's own controls exist.
    QFont f = font();
    const int available = DialogRect(151, 7, 48, 10).width();
    QRadioButton probe(QStringLiteral("Channel 4"));
    for (int px = 11; px >= 9; --px) {
        f.setPixelSize(px);
        probe.setFont(f);
        if (probe.sizeHint().width() <= available) break;
    }
    setFont(f);
}

void CFadewiseView::FitLabels() {
    // Labels are followed by free space in the template: let a label run into
    // it rather than cut its text.
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const int templateWidth = label->property("templateWidth").toInt();
        if (!(label->alignment() & Qt::AlignHCenter))
            label->resize(std::max(templateWidth, label->sizeHint().width()), label->height());
    }
}

QRect CFadewiseView::GraphRect() const { return QRect(kGraphLeft, kGraphTop, std::max(1, width() - 40), kGraphHeight); }

void CFadewiseView::BuildControls() {
    // Channel choice and top row.
    const int radioX[4] = {7, 55, 103, 151};
    const char* radioNames[4] = {"channel1", "channel2", "channel3", "channel4"};
    for (int ch = 0; ch < 4; ++ch)
        c_.channel[ch] = Place(new QRadioButton(QStringLiteral("Channel %1").arg(ch + 1), this),
                               DialogRect(radioX[ch], 7, 48, 10), radioNames[ch]);
    c_.timeEdit = Place(new CMyEdit(this), DialogRect(268, 7, 33, 14), "timeEdit");
    c_.outputEdit = Place(new CMyEdit(this), DialogRect(339, 7, 28, 14), "outputEdit");
    c_.set = Place(new QPushButton(QStringLiteral("Set"), this), DialogRect(387, 7, 50, 14), "set");
    Static(this, QStringLiteral("Total Time"), DialogRect(487, 7, 33, 14), Qt::AlignLeft | Qt::AlignVCenter);
    c_.totalTime = Place(new QLineEdit(this), DialogRect(531, 7, 62, 14), "totalTime");
    c_.totalTime->setReadOnly(true);

    // Output settings.
    Static(this, QStringLiteral("Output Settings"), DialogRect(457, 226, 136, 14), Qt::AlignHCenter | Qt::AlignTop);
    Static(this, QStringLiteral("0%"), DialogRect(459, 247, 12, 12));
    c_.output = Place(new QSlider(Qt::Horizontal, this), DialogRect(471, 245, 57, 21), "output");
    c_.output->setTickPosition(QSlider::NoTicks);
    Static(this, QStringLiteral("100%"), DialogRect(526, 247, 20, 12));
    c_.outputValue = Place(new QLineEdit(this), DialogRect(554, 246, 23, 14), "outputValue");
    c_.outputValue->setReadOnly(true);
    Static(this, QStringLiteral("%"), DialogRect(581, 247, 12, 12));
    c_.minus = Place(new QPushButton(QStringLiteral("-"), this), DialogRect(461, 266, 18, 14), "minus");
    const int presetValue[5] = {0, 25, 50, 75, 100};
    const int presetX[5] = {479, 497, 515, 533, 551};
    const char* presetNames[5] = {"preset0", "preset25", "preset50", "preset75", "preset100"};
    for (int i = 0; i < 5; ++i)
        c_.presets[i] = Place(new QPushButton(QString::number(presetValue[i]), this), DialogRect(presetX[i], 266, 18, 14),
                              presetNames[i]);
    c_.plus = Place(new QPushButton(QStringLiteral("+"), this), DialogRect(569, 266, 18, 14), "plus");

    // Time settings. A closed drop-down list is one line high; the 30 units
    // of the template include the list that drops down.
    Static(this, QStringLiteral("Time Settings"), DialogRect(457, 290, 136, 14), Qt::AlignHCenter | Qt::AlignTop);
    Static(this, QStringLiteral("Seconds:"), DialogRect(467, 313, 30, 12), Qt::AlignLeft | Qt::AlignVCenter);
    c_.seconds = Place(new QComboBox(this), DialogRect(513, 313, 39, 13), "seconds");
    c_.secondsUpDown = Place(new UpDownControl(this), DialogRect(555, 312, 11, 14), "secondsUpDown");
    Static(this, QStringLiteral("Milliseconds:"), DialogRect(467, 328, 41, 12), Qt::AlignLeft | Qt::AlignVCenter);
    c_.milliseconds = Place(new QComboBox(this), DialogRect(513, 327, 39, 13), "milliseconds");
    c_.millisecondsUpDown = Place(new UpDownControl(this), DialogRect(555, 326, 11, 14), "millisecondsUpDown");
    c_.position = Place(new QComboBox(this), DialogRect(466, 351, 67, 13), "position");
    c_.insert = Place(new QPushButton(QStringLiteral("Insert"), this), DialogRect(535, 350, 43, 14), "insert");
    for (auto* combo : {c_.seconds, c_.milliseconds, c_.position}) combo->setMaxVisibleItems(10);

    // Channel columns.
    const int syncLabelX[4] = {7, 122, 235, 346};
    const int syncBoxX[4][3] = {{26, 57, 86}, {142, 173, 202}, {256, 287, 316}, {368, 399, 428}};
    const int listX[4] = {7, 120, 233, 345};
    const int loopsLabelX[4] = {30, 153, 269, 375};
    const int loopsEditX[4] = {56, 178, 293, 398};
    for (int ch = 0; ch < 4; ++ch) {
        Static(this, QStringLiteral("Sync"), DialogRect(syncLabelX[ch], 238, 16, 8), Qt::AlignLeft | Qt::AlignVCenter);
        int slot = 0;
        for (int partner = 0; partner < 4; ++partner) {
            if (partner == ch) continue;
            auto* box = new QCheckBox(QStringLiteral("Ch%1").arg(partner + 1), this);
            box->setGeometry(DialogRect(syncBoxX[ch][slot++], 238, 25, 10));
            box->setObjectName(QStringLiteral("sync%1to%2").arg(ch + 1).arg(partner + 1));
            c_.sync[ch][partner] = box;
        }
        auto* list = new ChannelListView(this);
        list->setGeometry(DialogRect(listX[ch], 251, 108, 119));
        list->setObjectName(QStringLiteral("list%1").arg(ch + 1));
        models_[ch] = new ChannelTableModel(document_.editor(), ch, this);
        list->setModel(models_[ch]);
        c_.lists[ch] = list;
        Static(this, QStringLiteral("Loops:"), DialogRect(loopsLabelX[ch], 375, 22, 12), Qt::AlignLeft | Qt::AlignVCenter);
        c_.loops[ch] = new QLineEdit(this);
        c_.loops[ch]->setGeometry(DialogRect(loopsEditX[ch], 375, 28, 14));
        c_.loops[ch]->setObjectName(QStringLiteral("loops%1").arg(ch + 1));
    }

    c_.contextMenu = new QMenu(this);
    c_.contextMenu->setObjectName(QStringLiteral("listContextMenu"));
    c_.contextMenu->addAction(QStringLiteral("Delete Item"), this, &CFadewiseView::DeleteItem)
        ->setObjectName(QStringLiteral("deleteItem"));
    c_.contextMenu->addAction(QStringLiteral("Clear Table"), this, &CFadewiseView::ClearTable)
        ->setObjectName(QStringLiteral("clearTable"));
}

void CFadewiseView::ConnectChannelControls(int ch) {
    connect(c_.channel[ch], &QRadioButton::clicked, this, [this, ch] { document_.SetActiveChannel(ch); });
    ChannelListView* list = c_.lists[ch];
    connect(list, &ChannelListView::rowPressed, this, [this, ch](int row) { document_.SelectRow(ch, row); });
    // A row chosen with the keyboard comes into the controls as a
    // clicked one does, so the next change acts on what the controls show.
    connect(list, &ChannelListView::rowKeySelected, this, [this, ch](int row) {
        if (ch == document_.activeChannel()) SelectItemIntoControls(row);
        else document_.SelectRow(ch, row);
    });
    connect(list, &ChannelListView::rowClicked, this, &CFadewiseView::SelectItemIntoControls);
    connect(list, &ChannelListView::contextMenuWanted, this,
            [this, ch](const QPoint& pos) { ShowListMenu(ch, pos); });
    connect(list, &ChannelListView::rowDropped, this, [this](int from, int to) {
        document_.MoveItem(from, to);
        UpdateGraph();
    });
    connect(list, &ChannelListView::dragCancelled, this, &CFadewiseView::UpdateGraph);
    // Every change of the text reaches the model, also one the field's
    // own context menu makes (its Undo); the form's own setText brings
    // the model's text and changes nothing.
    connect(c_.loops[ch], &QLineEdit::textChanged, this,
            [this, ch](const QString& text) { document_.SetLoopText(ch, text.toStdString()); });
    // Ctrl+Z in a loop field is the document's undo, not the field's.
    c_.loops[ch]->installEventFilter(this);
    // Typing into a loop field is one step until the field loses the focus.
    connect(c_.loops[ch], &QLineEdit::editingFinished, this, [this] { document_.CloseMerge(); });
    for (int partner = 0; partner < 4; ++partner) {
        if (QCheckBox* box = c_.sync[ch][partner])
            connect(box, &QCheckBox::clicked, this,
                    [this, ch, partner](bool on) { document_.SetSyncWith(ch, partner, on); });
    }
}

void CFadewiseView::ConnectControls() {
    for (int ch = 0; ch < 4; ++ch) ConnectChannelControls(ch);

    connect(c_.output, &QSlider::valueChanged, this, [this](int value) {
        if (!settingControls_) OutputChange(value, kSlider);
    });
    // The track bar reports every scroll action, also one that leaves its
    // position as it was (a click on the thumb, Page Up at 100): the
    // selected row takes the position then too. Actions that move it are
    // handled once, by valueChanged.
    connect(c_.output, &QSlider::actionTriggered, this, [this](int) {
        if (!settingControls_ && c_.output->sliderPosition() == c_.output->value())
            OutputChange(c_.output->value(), kSlider);
    });
    connect(c_.output, &QSlider::sliderReleased, this, [this] {
        if (!settingControls_) OutputChange(c_.output->value(), kSlider);
    });
    const int presetValue[5] = {0, 25, 50, 75, 100};
    for (int i = 0; i < 5; ++i) {
        const int value = presetValue[i];
        connect(c_.presets[i], &QPushButton::clicked, this, [this, value, i] {
            SetOutputControl(value);
            OutputChange(value, kPresetFirst + i);
        });
    }
    connect(c_.minus, &QPushButton::clicked, this, [this] {
        const int value = ControlOutput() - 1;
        if (value < 0) return;
        SetOutputControl(value);
        OutputChange(value, kMinus);
    });
    connect(c_.plus, &QPushButton::clicked, this, [this] {
        const int value = ControlOutput() + 1;
        if (value > 100) return;
        SetOutputControl(value);
        OutputChange(value, kPlus);
    });

    // Each list and its up-down control show the same index; SetPosition
    // and setCurrentIndex notify nobody, so neither step loops back.
    connect(c_.seconds, &QComboBox::activated, this, [this](int index) {
        c_.secondsUpDown->SetPosition(index);
        TimeChange(kSecondsList);
    });
    connect(c_.milliseconds, &QComboBox::activated, this, [this](int index) {
        c_.millisecondsUpDown->SetPosition(index);
        TimeChange(kMillisecondsList);
    });
    connect(c_.secondsUpDown, &UpDownControl::positionChanged, this, [this](int position) {
        c_.seconds->setCurrentIndex(position);
        TimeChange(kSecondsUpDown);
    });
    connect(c_.millisecondsUpDown, &UpDownControl::positionChanged, this, [this](int position) {
        c_.milliseconds->setCurrentIndex(position);
        TimeChange(kMillisecondsUpDown);
    });

    connect(c_.insert, &QPushButton::clicked, this, &CFadewiseView::InsertItem);
    connect(c_.outputEdit, &QLineEdit::textChanged, this, &CFadewiseView::ApplyOutputEditRule);
    connect(c_.timeEdit, &QLineEdit::textChanged, this, &CFadewiseView::ApplyTimeEditRule);
    connect(c_.set, &QPushButton::clicked, this, &CFadewiseView::SetFromTopRow);
}

void CFadewiseView::SetUpForm() {
    c_.output->setRange(0, 100);
    c_.output->setPageStep(20);
    c_.output->setValue(0);
    c_.outputValue->setText(QStringLiteral("0"));
    for (int s = 0; s <= kMaxSeconds; ++s) c_.seconds->addItem(QString::asprintf("%02d", s));
    for (int m = 0; m < kMillisecondSteps; ++m) c_.milliseconds->addItem(QString::number(m * 10));
    c_.seconds->setCurrentIndex(0);
    c_.milliseconds->setCurrentIndex(0);
    for (auto* loops : c_.loops) loops->setText(QStringLiteral("0"));
    c_.totalTime->setText(QStringLiteral("0"));
    c_.position->addItem(QStringLiteral("First Position"));
    c_.position->addItem(QStringLiteral("Last Position"));
    c_.position->setCurrentIndex(1);
    c_.secondsUpDown->SetRange(0, kMaxSeconds);
    c_.millisecondsUpDown->SetRange(0, kMillisecondSteps - 1);
    c_.secondsUpDown->SetPosition(0);
    c_.millisecondsUpDown->SetPosition(0);
    c_.outputEdit->setMaxLength(3);
    c_.outputEdit->filterOn = true;
    c_.outputEdit->SetAllowedChars(QStringLiteral("0123456789"));
    c_.outputEdit->setText(QStringLiteral("0"));
    c_.timeEdit->setMaxLength(6);
    c_.timeEdit->filterOn = true;
    c_.timeEdit->SetAllowedChars(QStringLiteral("0123456789,"));
    c_.timeEdit->setText(QStringLiteral("0,010"));
    c_.channel[0]->setChecked(true);
    RefreshActiveChannel();
}

// --- Model to controls ------------------------------------------------------

void CFadewiseView::OnModelChanged(const ChangeEvent& event) {
    switch (event.change) {
    case Change::Rows:
        RefreshChannel(event.channel);
        UpdateTotalTime();
        UpdateGraph();
        break;
    case Change::Selection:
        c_.lists[event.channel]->ShowSelectedRow(document_.sequence().SelectedRow(event.channel));
        UpdateGraph();
        break;
    case Change::ActiveChannel:
        RefreshActiveChannel();
        UpdateGraph();
        break;
    case Change::Loops:
    case Change::Sync:
        // Neither shows in the graph.
        RefreshLoopsAndSync();
        break;
    case Change::Reset:
    case Change::Restored:
        for (int ch = 0; ch < 4; ++ch) RefreshChannel(ch);
        RefreshLoopsAndSync();
        UpdateTotalTime();
        if (event.change == Change::Restored) {
            // Undo and redo put the channel and the row back where the step
            // acted; the controls show that row, so the next change starts
            // from what the table holds.
            RefreshActiveChannel();
            TakeSelectedRowIntoControls();
        }
        UpdateGraph();
        break;
    }
}

void CFadewiseView::RefreshChannel(int ch) {
    if (ch < 0 || ch >= 4) return;
    models_[ch]->Reload();
    c_.lists[ch]->ShowSelectedRow(document_.sequence().SelectedRow(ch));
}

void CFadewiseView::RefreshActiveChannel() {
    const int active = document_.activeChannel();
    for (int ch = 0; ch < 4; ++ch) {
        c_.lists[ch]->setEnabled(ch == active);
        if (ch == active && !c_.channel[ch]->isChecked()) c_.channel[ch]->setChecked(true);
    }
}

void CFadewiseView::RefreshLoopsAndSync() {
    const Sequence& seq = document_.sequence();
    for (int ch = 0; ch < 4; ++ch) {
        const QString text = QString::fromStdString(seq.LoopText(ch));
        if (c_.loops[ch]->text() != text) c_.loops[ch]->setText(text);
        for (int partner = 0; partner < 4; ++partner)
            if (QCheckBox* box = c_.sync[ch][partner]) box->setChecked(seq.SyncWith(ch, partner));
    }
}

void CFadewiseView::UpdateTotalTime() {
    c_.totalTime->setText(QString::fromStdString(document_.sequence().TotalTimeText()));
}

void CFadewiseView::UpdateGraph() { update(GraphRect()); }

void CFadewiseView::paintEvent(QPaintEvent* event) {
    const QRect graph = GraphRect();
    if (event->rect().intersects(graph)) {
        QPainter painter(this);
        painter.drawImage(graph.topLeft(),
                          PaintGraph(document_.sequence(), document_.activeChannel(), display_, width(),
                                     devicePixelRatioF()));
    }
    if (!painted_) {
        painted_ = true;
        emit firstPaintDone();
    }
}

bool CFadewiseView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeyCombination combo = key->keyCombination();
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) || combo == (Qt::CTRL | Qt::Key_Z) ||
            combo == (Qt::CTRL | Qt::Key_Y) || combo == (Qt::CTRL | Qt::SHIFT | Qt::Key_Z)) {
            // Not taken by the field: the window's Undo and Redo get the key.
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CFadewiseView::keyPressEvent(QKeyEvent* event) {
    const int ch = document_.activeChannel();
    ChannelListView* list = c_.lists[ch];
    if (!list->hasFocus()) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        // As the context menu's "Delete Item": the selected row, unasked.
        DeleteItem();
        event->accept();
    } else if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // The menu key's context menu, for keyboards without that key.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), list->mapToGlobal(QPoint()));
        QApplication::sendEvent(list, &menu);
        event->accept();
    } else {
        QWidget::keyPressEvent(event);
    }
}

// --- Controls to the model --------------------------------------------------

int CFadewiseView::ControlOutput() const { return c_.output->value(); }

int CFadewiseView::ControlTimeMs() const {
    return c_.seconds->currentIndex() * 1000 + c_.milliseconds->currentIndex() * 10;
}

void CFadewiseView::SetOutputControl(int output) {
    settingControls_ = true;
    c_.output->setValue(output);
    settingControls_ = false;
}

void CFadewiseView::SetTimeControls(int timeMs) {
    // A file may bring times the lists have no entry for (41 s and more, or
    // negative ones); the lists then show the nearest entry.
    const int seconds = std::clamp(timeMs / 1000, 0, kMaxSeconds);
    const int step = std::clamp((timeMs % 1000) / 10, 0, kMillisecondSteps - 1);
    c_.seconds->setCurrentIndex(seconds);
    c_.milliseconds->setCurrentIndex(step);
    c_.secondsUpDown->SetPosition(seconds);
    c_.millisecondsUpDown->SetPosition(step);
}

void CFadewiseView::OutputChange(int output, int control) {
    c_.outputValue->setText(QString::number(output));
    document_.OutputChanged(output, control);
}

void CFadewiseView::TimeChange(int control) { document_.TimeChanged(ControlTimeMs(), control); }

void CFadewiseView::InsertItem() {
    const int time = c_.seconds->currentIndex() * 1000 + c_.milliseconds->currentText().toInt();
    const auto where = c_.position->currentIndex() == 0 ? InsertPosition::First : InsertPosition::Last;
    switch (document_.InsertItem(where, time, ControlOutput())) {
    case InsertResult::LimitReached:
        prompts_.Inform(this, PromptIcon::Information, QStringLiteral("Error: Max Packets"),
                        QStringLiteral("Maximum packet count reached."));
        break;
    case InsertResult::ZeroTime:
        prompts_.Inform(this, PromptIcon::Error, QStringLiteral("Error: Time"), QStringLiteral("Time must be set."));
        break;
    case InsertResult::Inserted:
        break;
    }
}

void CFadewiseView::SelectItemIntoControls(int row) {
    const RowValue value = document_.SelectItemIntoControls(row);
    SetOutputControl(value.output);
    c_.outputValue->setText(QString::number(value.output));
    SetTimeControls(value.timeMs);
}

void CFadewiseView::TakeSelectedRowIntoControls() {
    const int ch = document_.activeChannel();
    const int row = document_.sequence().SelectedRow(ch);
    if (!document_.editor().editingSelectedItem() || row < 0) return;
    const RowValue value = document_.sequence().ReadRow(ch, row);
    SetOutputControl(value.output);
    c_.outputValue->setText(QString::number(value.output));
    SetTimeControls(value.timeMs);
}

void CFadewiseView::DeleteItem() { document_.DeleteItem(); }

void CFadewiseView::ClearTable() { document_.ClearTable(); }

void CFadewiseView::ShowListMenu(int ch, const QPoint& globalPos) {
    if (ch != document_.activeChannel() || document_.sequence().SelectedRow(ch) < 0) return;
    c_.contextMenu->popup(globalPos);
}

// --- Top row ----------------------------------------------------------------

void CFadewiseView::ApplyOutputEditRule() {
    CMyEdit* edit = c_.outputEdit;
    if (ParseLeadingInt(edit->text().toStdString()) > 100) {
        edit->setText(QStringLiteral("100"));
        edit->selectAll();
    }
}

void CFadewiseView::ApplyTimeEditRule() {
    CMyEdit* edit = c_.timeEdit;
    const QString text = edit->text();
    if (ReadCommaSeconds(text) > kMaxTopRowSeconds) {
        edit->setText(QStringLiteral("40,950"));
        edit->selectAll();
    } else if (text.size() == 6 && text.back() != QLatin1Char('0')) {
        // Six characters are a time in milliseconds; keep it on 10 ms steps.
        const int cursor = edit->cursorPosition();
        edit->setText(text.left(5) + QLatin1Char('0'));
        edit->setCursorPosition(cursor);
    }
}

void CFadewiseView::SetFromTopRow() {
    if (document_.sequence().ItemCount() >= MaxItems) return;
    // The typed values go into the output and time controls, ready for
    // "Insert"; like a click into a list, this is not a change by the user
    // and rewrites no row.
    const int output = std::clamp(ParseLeadingInt(c_.outputEdit->text().toStdString()), 0, 100);
    const double seconds = std::clamp(ReadCommaSeconds(c_.timeEdit->text()), 0.0, kMaxTopRowSeconds);
    const int timeMs = static_cast<int>(std::lround(seconds * 100.0)) * 10;
    SetOutputControl(output);
    c_.outputValue->setText(QString::number(output));
    SetTimeControls(timeMs);
}

}  // namespace fadewise
