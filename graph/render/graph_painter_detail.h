// How PaintGraph paints, for the tests and the benchmark that hold the fast
// way to the look of the plain one. Not for other callers.
#pragma once

#include <QImage>

#include "graph/graph_geometry.h"

namespace fadewise::detail {

struct PaintStrategy {
    // Draw the curves, marker lines and markpoints with our own rasteriser
    // straight into the pixels, and the grid as filled rectangles (true);
    // or stroke and fill every shape with QPainter (false). The two agree
    // up to shades at slanted edges and line ends.
    bool fastShapes = true;
};

QImage PaintGraphWith(const GraphGeometry& geometry, PaintStrategy strategy, qreal devicePixelRatio = 1);

// The ratio PaintGraph paints at for a requested one.
qreal UsableRatio(qreal requested, int shownWidth);

}  // namespace fadewise::detail
