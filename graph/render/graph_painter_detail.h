// How PaintGraph paints, for the tests and the benchmark that hold the fast
// way to the same pixels as the plain one. Not for other callers.
#pragma once

#include <QImage>

#include "graph/graph_geometry.h"

namespace fadewise::detail {

struct PaintStrategy {
    // Fill rectangles for the grid, and draw each markpoint and marker line
    // once per colour and size into a small image copied to every item
    // (true); or stroke and fill every shape where it stands (false). The
    // frames are filled rectangles either way.
    bool fastShapes = true;
};

QImage PaintGraphWith(const GraphGeometry& geometry, PaintStrategy strategy);

}  // namespace fadewise::detail
