// How PaintGraph paints, for the tests and the benchmark that hold the fast
// way to the same pixels as the plain one. Not for other callers.
#pragma once

#include <QImage>

#include "graph/graph_geometry.h"

namespace fadewise::detail {

struct PaintStrategy {
    // Paint only the shown columns (true) or the whole client-wide image
    // and then cut the shown part out of it (false, the plain way).
    bool shownColumnsOnly = true;
    // Draw each markpoint once per colour and size into a small image and
    // copy that to every item (true), or draw every ellipse (false).
    bool stampMarkpoints = true;
};

QImage PaintGraphWith(const GraphGeometry& geometry, PaintStrategy strategy);

}  // namespace fadewise::detail
