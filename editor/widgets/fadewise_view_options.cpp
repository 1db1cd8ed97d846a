// The Options menu's commands on the form: markpoints, marker lines and
// colours of the graph.
#include <QColor>

#include "editor/widgets/fadewise_view.h"
#include "editor/widgets/ui_prompts.h"

namespace fadewise {
namespace {

// Alpha is dropped; only red, green and blue reach the display settings.
RgbColor ToRgb(const QColor& c) { return MakeRgb(c.red(), c.green(), c.blue()); }

}  // namespace

// Each option redraws the graph, then emits displaySettingsChanged so listeners can store the
// settings.
void CFadewiseView::ToggleMarkpoints() {
    display_.showMarkpoints = !display_.showMarkpoints;
    UpdateGraph();
    emit displaySettingsChanged();
}

void CFadewiseView::ToggleMarkerLines(int channel) {
    // Channels outside 0..3 are ignored.
    if (channel < 0 || channel >= 4) return;
    display_.markerLines[channel] = !display_.markerLines[channel];
    UpdateGraph();
    emit displaySettingsChanged();
}

void CFadewiseView::ChooseBackgroundColor() {
    // A cancelled colour dialog changes nothing and emits no signal.
    const auto color = prompts_.ChooseColor(window());
    if (!color) return;
    display_.backgroundColor = ToRgb(*color);
    UpdateGraph();
    emit displaySettingsChanged();
}

void CFadewiseView::ChooseChannelColor(int channel) {
    if (channel < 0 || channel >= 4) return;
    const auto color = prompts_.ChooseColor(window());
    if (!color) return;
    display_.channelColor[channel] = ToRgb(*color);
    UpdateGraph();
    emit displaySettingsChanged();
}

}  // namespace fadewise
