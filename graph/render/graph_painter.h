// Paints the graph with QPainter. Used by the editor view and by
// `fadewise-cli render`; both get the same pixels.
//
// Shapes need only Qt Gui; the labels need a QGuiApplication to exist
// (the caller creates it; the painter never does). Every painter, pen,
// brush, font and image of a paint is made and dropped within the call:
// nothing is kept between paints.
#pragma once

#include <QImage>

#include "editor/sequence.h"
#include "graph/display_settings.h"
#include "graph/graph_geometry.h"

class QPainter;

namespace fadewise {

// The shown part of the graph: (clientWidth - 40) x 245 pixels (at least
// 1 x 245), opaque. activeChannel 0..3 gets the 2-pixel curve; any other
// value gives none.
QImage PaintGraph(const Sequence& sequence, int activeChannel, const DisplaySettings& settings, int clientWidth);

// Draws an already computed geometry.
QImage PaintGraph(const GraphGeometry& geometry);

// One channel's marker lines, curve and markpoints, in this order, onto a
// painter set up by PaintGraph (anti-aliased, integer coordinates on pixel
// centres).
void DrawChannel(QPainter& painter, const ChannelGeometry& channel);
void DrawCurve(QPainter& painter, const ChannelGeometry& channel);
void DrawMarkpoints(QPainter& painter, const ChannelGeometry& channel);

}  // namespace fadewise
