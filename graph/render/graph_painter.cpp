#include "graph/render/graph_painter.h"

#include <algorithm>

namespace fadewise {

// Placeholder until the real painter lands: the background only.
QImage PaintGraph(const Sequence&, int, const DisplaySettings& settings, int clientWidth) {
    QImage image(std::max(1, clientWidth - 40), kGraphHeight, QImage::Format_RGB32);
    image.fill(QColor(RedOf(settings.backgroundColor), GreenOf(settings.backgroundColor), BlueOf(settings.backgroundColor)));
    return image;
}

}  // namespace fadewise
