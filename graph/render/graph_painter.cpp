#include "graph/render/graph_painter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

#include "graph/render/graph_painter_detail.h"

// Coordinates of the geometry name pixel centres: a 1-pixel line at y = 240
// covers exactly row 240. QPainter puts integer coordinates on pixel
// corners instead, so strokes and ellipses are drawn with the painter moved
// by half a pixel; fills of whole-pixel rectangles and text are drawn
// unmoved.

namespace fadewise {

namespace {

constexpr qreal kHalf = 0.5;

QColor ToColor(RgbColor c, int alpha = 255) { return QColor(RedOf(c), GreenOf(c), BlueOf(c), alpha); }

QPen LinePen(const QColor& color, int width) { return QPen(QBrush(color), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin); }

void DrawEllipse(QPainter& painter, const QRectF& box, const QColor& fill) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(box);
    painter.setPen(LinePen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box);
}

// A markpoint drawn once into a transparent image, with the box one pixel in
// from the image's corner so that the outline's outer half fits.
QImage MarkpointStamp(int width, int height, const QColor& fill) {
    QImage stamp(width + 3, height + 3, QImage::Format_ARGB32_Premultiplied);
    stamp.fill(Qt::transparent);
    QPainter p(&stamp);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(kHalf, kHalf);
    DrawEllipse(p, QRectF(1, 1, width, height), fill);
    return stamp;
}

void DrawMarkpointsStamped(QPainter& painter, const ChannelGeometry& channel) {
    const QColor fill = ToColor(channel.color);
    // At most two sizes per channel: the 4 x 4 and the selected row's.
    std::vector<std::pair<QSize, QImage>> stamps;
    const QTransform saved = painter.transform();
    painter.resetTransform();
    for (const GraphBox& b : channel.markpoints) {
        const QSize size(b.width, b.height);
        auto it = std::find_if(stamps.begin(), stamps.end(), [&](const auto& s) { return s.first == size; });
        if (it == stamps.end()) {
            stamps.emplace_back(size, MarkpointStamp(b.width, b.height, fill));
            it = stamps.end() - 1;
        }
        painter.drawImage(QPoint(b.x - 1, b.y - 1), it->second);
    }
    painter.setTransform(saved);
}

void DrawMarkpointsDirect(QPainter& painter, const ChannelGeometry& channel) {
    const QColor fill = ToColor(channel.color);
    for (const GraphBox& b : channel.markpoints) DrawEllipse(painter, QRectF(b.x, b.y, b.width, b.height), fill);
}

void DrawChannelWith(QPainter& painter, const ChannelGeometry& channel, bool stamp) {
    if (!channel.markerX.empty()) {
        painter.setPen(LinePen(ToColor(channel.color, kMarkerAlpha), 1));
        for (int x : channel.markerX) painter.drawLine(QLineF(x, 0, x, kZeroPercentY));
    }
    DrawCurve(painter, channel);
    if (stamp)
        DrawMarkpointsStamped(painter, channel);
    else
        DrawMarkpointsDirect(painter, channel);
}

void DrawLabels(QPainter& painter) {
    QFont font(QStringLiteral("Arial"));
    // Where Arial is missing, the generic sans-serif family stands in.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(7);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int k = 0; k < kLabelCount; ++k)
        painter.drawText(QRectF(kLabelX, LabelTop(k), 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                         QStringLiteral("%1 %").arg(10 * k));
}

}  // namespace

void DrawCurve(QPainter& painter, const ChannelGeometry& channel) {
    painter.setPen(LinePen(ToColor(channel.color), channel.penWidth));
    QPoint previous(kTimeZeroX, kZeroPercentY);
    for (const GraphPoint& p : channel.points) {
        const QPoint next(p.x, p.y);
        painter.drawLine(QLineF(previous, next));
        previous = next;
    }
}

void DrawMarkpoints(QPainter& painter, const ChannelGeometry& channel) { DrawMarkpointsStamped(painter, channel); }

void DrawChannel(QPainter& painter, const ChannelGeometry& channel) { DrawChannelWith(painter, channel, true); }

namespace detail {

QImage PaintGraphWith(const GraphGeometry& g, PaintStrategy strategy) {
    const int width = g.shownWidth;
    const int imageWidth = strategy.shownColumnsOnly ? width : std::max(width, g.clientWidth);
    QImage image(imageWidth, kGraphHeight, QImage::Format_RGB32);
    if (!strategy.shownColumnsOnly) image.fill(Qt::black);  // a fresh bitmap; its hidden columns are never shown

    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRect(0, 0, width, kGraphHeight), ToColor(g.backgroundColor));

        p.translate(kHalf, kHalf);
        p.setBrush(Qt::NoBrush);
        p.setPen(LinePen(Qt::black, 1));
        p.drawRect(QRectF(0, 0, width - 1, kGraphHeight - 1));
        p.setPen(LinePen(QColor(192, 192, 192, kGridAlpha), 1));
        for (int k = 0; k < kGridLineCount; ++k) p.drawLine(QLineF(0, GridLineY(k), g.clientWidth, GridLineY(k)));

        for (const ChannelGeometry& channel : g.channels) DrawChannelWith(p, channel, strategy.stampMarkpoints);

        p.resetTransform();
        QLinearGradient gradient(0, 0, 0, kStripGradientHeight);
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, Qt::black);
        p.fillRect(QRect(0, 0, kStripWidth, kGraphHeight), gradient);
        p.translate(kHalf, kHalf);
        p.setPen(LinePen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0, 0, kStripWidth, kGraphHeight - 1));

        p.resetTransform();
        DrawLabels(p);
    }
    if (imageWidth == width) return image;
    return image.copy(0, 0, width, kGraphHeight);
}

}  // namespace detail

QImage PaintGraph(const GraphGeometry& geometry) { return detail::PaintGraphWith(geometry, {}); }

QImage PaintGraph(const Sequence& sequence, int activeChannel, const DisplaySettings& settings, int clientWidth) {
    return PaintGraph(ComputeGraphGeometry(sequence, activeChannel, settings, clientWidth));
}

}  // namespace fadewise
