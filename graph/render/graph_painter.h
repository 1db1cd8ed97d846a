// Paints the graph with QPainter. Used by the editor view and by
// `fadewise-cli render`; both get the same pixels.
#pragma once

#include <QImage>

#include "editor/sequence.h"
#include "graph/display_settings.h"

namespace fadewise {

inline constexpr int kGraphHeight = 245;
inline constexpr int kGraphLeft = 10;  // where the shown part sits in the form
inline constexpr int kGraphTop = 60;

// The shown part of the graph: (clientWidth - 40) x 245 pixels (at least
// 1 x 245). Nothing is kept between calls.
QImage PaintGraph(const Sequence& sequence, int activeChannel, const DisplaySettings& settings, int clientWidth);

}  // namespace fadewise
