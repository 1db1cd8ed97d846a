/*
 * Sets the accessible names of the editor form's controls from a Controls set. Every name goes
 * through Name, which skips null pointers, so a control that is absent is left out without error.
 * The drop-down lists go through SetComboAccessibleName instead, so that their names are the ones
 * announced.
 */
#include "editor/widgets/form_accessibility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "editor/widgets/channel_list_view.h"
#include "editor/widgets/my_edit.h"
#include "editor/widgets/named_combo_accessible.h"
#include "editor/widgets/up_down_control.h"

namespace fadewise {
namespace {

void Name(QWidget* widget, const QString& name) {
    if (widget) widget->setAccessibleName(name);
}

// Names the four channel columns with numbers counted from 1: column 0 yields "Channel 1",
// "Channel 1 items" and "Channel 1 loops", and, for each of the four partners, a name such as
// "Channel 1 sync with channel 3".
void NameChannelColumns(const CFadewiseView::Controls& c) {
    for (int ch = 0; ch < 4; ++ch) {
        const QString channel = QStringLiteral("Channel %1").arg(ch + 1);
        Name(c.channel[ch], channel);
        Name(c.lists[ch], channel + QStringLiteral(" items"));
        Name(c.loops[ch], channel + QStringLiteral(" loops"));
        for (int partner = 0; partner < 4; ++partner)
            Name(c.sync[ch][partner], channel + QStringLiteral(" sync with channel %1").arg(partner + 1));
    }
}

void NameOutputControls(const CFadewiseView::Controls& c) {
    Name(c.output, QStringLiteral("Output"));
    Name(c.outputValue, QStringLiteral("Output value"));
    Name(c.minus, QStringLiteral("Output minus 1 percent"));
    Name(c.plus, QStringLiteral("Output plus 1 percent"));
    // Each preset is named after its own text, so a button showing 50 becomes "Output 50 percent";
    // null entries are skipped.
    for (QPushButton* preset : c.presets)
        if (preset) Name(preset, QStringLiteral("Output %1 percent").arg(preset->text()));
}

}  // namespace

void NameFormControls(const CFadewiseView::Controls& c) {
    Name(c.timeEdit, QStringLiteral("Time in seconds"));
    Name(c.outputEdit, QStringLiteral("Output in percent"));
    Name(c.set, QStringLiteral("Set"));
    Name(c.totalTime, QStringLiteral("Total time"));
    NameOutputControls(c);
    SetComboAccessibleName(c.seconds, QStringLiteral("Seconds"));
    SetComboAccessibleName(c.milliseconds, QStringLiteral("Milliseconds"));
    if (c.secondsUpDown) c.secondsUpDown->SetAccessibleNames(QStringLiteral("Seconds"));
    if (c.millisecondsUpDown) c.millisecondsUpDown->SetAccessibleNames(QStringLiteral("Milliseconds"));
    SetComboAccessibleName(c.position, QStringLiteral("Insert position"));
    Name(c.insert, QStringLiteral("Insert"));
    NameChannelColumns(c);
}

}  // namespace fadewise
