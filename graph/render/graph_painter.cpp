#include "graph/render/graph_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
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

QPen LinePen(const QColor& color, int width) {
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

void DrawEllipseFill(QPainter& painter, const QRectF& box, const QColor& fill) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(box);
}

// The 1-pixel outline centred on the ellipse, filled as a ring: the thin
// line stroker would blend a few pixels twice where its segments meet.
void DrawEllipseOutline(QPainter& painter, const QRectF& box) {
    QPainterPath ring;  // odd-even fill: the inner ellipse is the hole
    ring.addEllipse(box.adjusted(-kHalf, -kHalf, kHalf, kHalf));
    ring.addEllipse(box.adjusted(kHalf, kHalf, -kHalf, -kHalf));
    painter.fillPath(ring, Qt::black);
}

// The fast way copies small images ("stamps") drawn once per paint instead
// of drawing the same shape at many places. A stamp holds exactly what the
// shape's drawing would blend onto the image (colour times coverage, on a
// transparent ground), and copying it blends with the same arithmetic, so
// the pixels are those of the plain way. A shape whose parts overlap (fill
// and outline) gets one stamp per part, copied in drawing order, because
// merging them first would round differently.
//
// Qt's raster engine hands blends of more than 96 spans to worker threads;
// for thin shapes that costs far more than the blend. Stamps are therefore
// drawn in bands of at most 81 rows.
constexpr int kStampBandRows = 81;

template <typename Draw>
QImage MakeStamp(int width, int height, Draw draw) {
    QImage stamp(width, height, QImage::Format_ARGB32_Premultiplied);
    stamp.fill(Qt::transparent);
    QPainter p(&stamp);
    p.setRenderHint(QPainter::Antialiasing);
    for (int top = 0; top < height; top += kStampBandRows) {
        p.resetTransform();
        p.setClipRect(QRect(0, top, width, std::min(kStampBandRows, height - top)));
        p.translate(kHalf, kHalf);
        draw(p);
    }
    return stamp;
}

// A vertical line on pixel centres touches its own column only, and with
// flat ends rows 0 to 240 only: that stamp needs no margin.
QImage MarkerLineStamp(const QColor& color) {
    return MakeStamp(1, kZeroPercentY + 1, [&](QPainter& p) {
        p.setPen(LinePen(color, 1));
        p.drawLine(QLineF(0, 0, 0, kZeroPercentY));
    });
}

// Ellipse stamps carry a one-pixel transparent margin around the box, where
// the outer half of the outline falls.
QImage EllipseFillStamp(QSize box, const QColor& fill) {
    return MakeStamp(box.width() + 3, box.height() + 3,
                     [&](QPainter& p) { DrawEllipseFill(p, QRectF(1, 1, box.width(), box.height()), fill); });
}

QImage EllipseOutlineStamp(QSize box) {
    return MakeStamp(box.width() + 3, box.height() + 3,
                     [&](QPainter& p) { DrawEllipseOutline(p, QRectF(1, 1, box.width(), box.height())); });
}

// The stamps of one paint. The black outlines serve every channel; the
// fills and marker lines are the channel's own. Dropped when the paint ends.
class PaintStamps {
public:
    const QImage& Outline(QSize box) { return Find(outlines_, box, [&] { return EllipseOutlineStamp(box); }); }
    const QImage& Fill(QSize box, const QColor& color) {
        // At most two sizes per channel: the 4 x 4 and the selected row's.
        if (fillColor_ != color) {
            fills_.clear();
            fillColor_ = color;
        }
        return Find(fills_, box, [&] { return EllipseFillStamp(box, color); });
    }

private:
    using Stamps = std::vector<std::pair<QSize, QImage>>;
    template <typename Make>
    static const QImage& Find(Stamps& stamps, QSize box, Make make) {
        for (const auto& [size, image] : stamps)
            if (size == box) return image;
        stamps.emplace_back(box, make());
        return stamps.back().second;
    }
    Stamps outlines_;
    Stamps fills_;
    QColor fillColor_;
};

void DrawMarkpointsStamped(QPainter& painter, const ChannelGeometry& channel, PaintStamps& stamps) {
    if (channel.markpoints.empty()) return;
    const QColor fill = ToColor(channel.color);
    const QTransform saved = painter.transform();
    painter.resetTransform();
    for (const GraphBox& b : channel.markpoints) {
        const QSize box(b.width, b.height);
        const QPoint at(b.x - 1, b.y - 1);
        painter.drawImage(at, stamps.Fill(box, fill));
        painter.drawImage(at, stamps.Outline(box));
    }
    painter.setTransform(saved);
}

void DrawMarkpointsDirect(QPainter& painter, const ChannelGeometry& channel) {
    const QColor fill = ToColor(channel.color);
    for (const GraphBox& b : channel.markpoints) {
        const QRectF box(b.x, b.y, b.width, b.height);
        DrawEllipseFill(painter, box, fill);
        DrawEllipseOutline(painter, box);
    }
}

void DrawMarkerLinesStamped(QPainter& painter, const ChannelGeometry& channel) {
    if (channel.markerX.empty()) return;
    const QImage stamp = MarkerLineStamp(ToColor(channel.color, kMarkerAlpha));
    const QTransform saved = painter.transform();
    painter.resetTransform();
    for (int x : channel.markerX) painter.drawImage(QPoint(x, 0), stamp);
    painter.setTransform(saved);
}

void DrawMarkerLinesDirect(QPainter& painter, const ChannelGeometry& channel) {
    if (channel.markerX.empty()) return;
    painter.setPen(LinePen(ToColor(channel.color, kMarkerAlpha), 1));
    for (int x : channel.markerX) painter.drawLine(QLineF(x, 0, x, kZeroPercentY));
}

// `stamps` null: every shape is stroked and filled.
void DrawChannelWith(QPainter& painter, const ChannelGeometry& channel, PaintStamps* stamps) {
    if (stamps)
        DrawMarkerLinesStamped(painter, channel);
    else
        DrawMarkerLinesDirect(painter, channel);
    DrawCurve(painter, channel);
    if (stamps)
        DrawMarkpointsStamped(painter, channel, *stamps);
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
    // Each label's top edge at LabelTop: its baseline one ascent lower. The
    // point form of drawText skips the layout the rectangle form runs.
    const qreal ascent = QFontMetricsF(font).ascent();
    for (int k = 0; k < kLabelCount; ++k)
        painter.drawText(QPointF(kLabelX, LabelTop(k) + ascent), QStringLiteral("%1 %").arg(10 * k));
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

void DrawMarkpoints(QPainter& painter, const ChannelGeometry& channel) {
    PaintStamps stamps;
    DrawMarkpointsStamped(painter, channel, stamps);
}

void DrawChannel(QPainter& painter, const ChannelGeometry& channel) {
    PaintStamps stamps;
    DrawChannelWith(painter, channel, &stamps);
}

namespace detail {

namespace {

// Rectangles of whole pixels need no anti-aliasing; with it, one reaching
// past the image's edge comes out a shade lighter than opaque.
class PixelFills {
public:
    explicit PixelFills(QPainter& p) : painter_(p) { painter_.setRenderHint(QPainter::Antialiasing, false); }
    ~PixelFills() { painter_.setRenderHint(QPainter::Antialiasing, true); }
    PixelFills(const PixelFills&) = delete;
    PixelFills& operator=(const PixelFills&) = delete;

private:
    QPainter& painter_;
};

// A 1-pixel outline on pixel centres from (x, y) to (right, bottom), with
// mitred corners: it covers exactly these rows and columns. (QPainter's
// thin-line stroker would leave the corners three-quarters covered.)
void DrawPixelOutline(QPainter& p, int x, int y, int right, int bottom) {
    const PixelFills pixelFills(p);
    const int w = right - x + 1;
    const int h = bottom - y + 1;
    p.fillRect(QRect(x, y, w, 1), Qt::black);
    p.fillRect(QRect(x, bottom, w, 1), Qt::black);
    p.fillRect(QRect(x, y, 1, h), Qt::black);
    p.fillRect(QRect(right, y, 1, h), Qt::black);
}

// The grid lines lie on pixel centres: every pixel they touch is wholly
// covered, except the first column, which the output strip covers later.
// Filling whole-pixel rectangles gives those pixels the same values at a
// fraction of the cost of stroking.
void DrawFrameAndGrid(QPainter& p, const GraphGeometry& g, bool fast) {
    const int width = g.shownWidth;
    DrawPixelOutline(p, 0, 0, width - 1, kGraphHeight - 1);
    const QColor grid(192, 192, 192, kGridAlpha);
    if (fast) {
        const PixelFills pixelFills(p);
        const int firstVisible = kStripWidth + 1;
        if (width > firstVisible)
            for (int k = 0; k < kGridLineCount; ++k)
                p.fillRect(QRect(firstVisible, GridLineY(k), width - firstVisible, 1), grid);
        return;
    }
    p.translate(kHalf, kHalf);
    p.setPen(LinePen(grid, 1));
    for (int k = 0; k < kGridLineCount; ++k) p.drawLine(QLineF(0, GridLineY(k), g.clientWidth, GridLineY(k)));
    p.resetTransform();
}

void DrawOutputStrip(QPainter& p) {
    QLinearGradient gradient(0, 0, 0, kStripGradientHeight);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, Qt::black);
    {
        const PixelFills pixelFills(p);
        p.fillRect(QRect(0, 0, kStripWidth, kGraphHeight), gradient);
    }
    DrawPixelOutline(p, 0, 0, kStripWidth, kGraphHeight - 1);
}

}  // namespace

QImage PaintGraphWith(const GraphGeometry& g, PaintStrategy strategy) {
    const int width = g.shownWidth;
    // The whole client-wide image, as the shapes reaching past the shown
    // part are rasterised a shade differently when clipped at its edge.
    auto* image = new QImage(std::max(width, g.clientWidth), kGraphHeight, QImage::Format_RGB32);
    {
        QPainter p(image);
        p.fillRect(QRect(0, 0, width, kGraphHeight), ToColor(g.backgroundColor));
        p.setRenderHint(QPainter::Antialiasing);
        DrawFrameAndGrid(p, g, strategy.fastShapes);
        p.translate(kHalf, kHalf);
        PaintStamps stamps;
        for (const ChannelGeometry& channel : g.channels)
            DrawChannelWith(p, channel, strategy.fastShapes ? &stamps : nullptr);
        p.resetTransform();
        DrawOutputStrip(p);
        DrawLabels(p);
    }
    // The shown columns without a copy: the returned image reads the wide
    // one's rows and deletes it when the last copy goes.
    const QImage* wide = image;
    return QImage(
        wide->constBits(), width, kGraphHeight, wide->bytesPerLine(), wide->format(),
        [](void* owned) { delete static_cast<QImage*>(owned); }, image);
}

}  // namespace detail

QImage PaintGraph(const GraphGeometry& geometry) { return detail::PaintGraphWith(geometry, {}); }

QImage PaintGraph(const Sequence& sequence, int activeChannel, const DisplaySettings& settings, int clientWidth) {
    return PaintGraph(ComputeGraphGeometry(sequence, activeChannel, settings, clientWidth));
}

}  // namespace fadewise
