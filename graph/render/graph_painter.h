// Paints the graph into an image: the channels with an own rasteriser
// (graph/render/pixel_raster.h), everything else with QPainter. Used by the
// editor view and by `fadewise-cli render`; both get the same pixels.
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

// The shown part of the graph: (clientWidth - 40) x 245 logical pixels (at
// least 1 x 245), opaque, painted at `devicePixelRatio` so that it is sharp
// on a scaled screen: the image holds that many device pixels per logical
// one (rounded up) and carries the ratio, so QPainter::drawImage places it
// at its logical size. The geometry stays in logical pixels. Ratios below 1
// or not finite paint at 1, above kMaxDevicePixelRatio at that; the image
// is never wider than kMaxClientWidth device pixels. activeChannel 0..3
// gets the 2-pixel curve; any other value gives none.
QImage PaintGraph(const Sequence& sequence, int activeChannel, const DisplaySettings& settings, int clientWidth,
                  qreal devicePixelRatio = 1);

// Draws an already computed geometry.
QImage PaintGraph(const GraphGeometry& geometry, qreal devicePixelRatio = 1);

inline constexpr qreal kMaxDevicePixelRatio = 4;

// One channel's marker lines, curve and markpoints, in this order, stroked
// and filled by QPainter, onto a painter set up as PaintGraph's plain way
// sets it up (anti-aliased, integer coordinates on pixel centres).
// PaintGraph itself draws the channels with its own rasteriser.
void DrawChannel(QPainter& painter, const ChannelGeometry& channel);
void DrawCurve(QPainter& painter, const ChannelGeometry& channel);
void DrawMarkpoints(QPainter& painter, const ChannelGeometry& channel);

}  // namespace fadewise
