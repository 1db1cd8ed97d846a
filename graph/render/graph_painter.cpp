#include "graph/render/graph_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRawFont>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graph/render/graph_painter_detail.h"
#include "graph/render/pixel_raster.h"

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

void DrawMarkerLines(QPainter& painter, const ChannelGeometry& channel) {
    if (channel.markerX.empty()) return;
    painter.setPen(LinePen(ToColor(channel.color, kMarkerAlpha), 1));
    for (int x : channel.markerX) painter.drawLine(QLineF(x, 0, x, kZeroPercentY));
}

// The labels are made of twelve characters; they are laid out here from
// the glyphs and advances of the font, once per paint, and drawn as one run
// of glyphs. Drawing the eleven texts one by one would shape each of them
// anew, which costs more than everything else of the graph but the curves.
void DrawLabels(QPainter& painter) {
    QFont font(QStringLiteral("Arial"));
    // Where Arial is missing, the generic sans-serif family stands in.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(7);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const auto text = [](int k) { return QStringLiteral("%1 %").arg(10 * k); };
    // Each label's top edge at LabelTop: its baseline one ascent lower.
    const qreal ascent = QFontMetricsF(font).ascent();
    const QString characters = QStringLiteral("0123456789 %");
    const QRawFont raw = QRawFont::fromFont(font);
    const QList<quint32> glyphs = raw.glyphIndexesForString(characters);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    if (!raw.isValid() || glyphs.size() != characters.size() || advances.size() != glyphs.size() ||
        glyphs.contains(0u)) {
        for (int k = 0; k < kLabelCount; ++k) painter.drawText(QPointF(kLabelX, LabelTop(k) + ascent), text(k));
        return;
    }
    QList<quint32> runGlyphs;
    QList<QPointF> positions;
    for (int k = 0; k < kLabelCount; ++k) {
        QPointF at(kLabelX, LabelTop(k) + ascent);
        for (const QChar c : text(k)) {
            const auto i = characters.indexOf(c);
            runGlyphs.append(glyphs[i]);
            positions.append(at);
            at += advances[i];
        }
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(runGlyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(0, 0), run);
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
    const QColor fill = ToColor(channel.color);
    for (const GraphBox& b : channel.markpoints) {
        const QRectF box(b.x, b.y, b.width, b.height);
        DrawEllipseFill(painter, box, fill);
        DrawEllipseOutline(painter, box);
    }
}

void DrawChannel(QPainter& painter, const ChannelGeometry& channel) {
    DrawMarkerLines(painter, channel);
    DrawCurve(painter, channel);
    DrawMarkpoints(painter, channel);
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

// Device pixels for a logical length: partly covered ones count.
int DeviceLength(int logical, qreal ratio) { return static_cast<int>(std::ceil(logical * ratio - 1e-9)); }

// The curves, marker lines and markpoints of every channel, drawn by our
// own rasteriser in device pixels, in the order the plain way draws them.
void RasterChannels(const raster::Canvas& canvas, const GraphGeometry& g, qreal ratio) {
    // A geometry coordinate names a pixel centre.
    const auto at = [ratio](double x, double y) { return raster::PointF{(x + kHalf) * ratio, (y + kHalf) * ratio}; };
    const std::uint32_t black = qRgb(0, 0, 0);
    raster::DotPainter dots;
    for (const ChannelGeometry& ch : g.channels) {
        const std::uint32_t marker = qPremultiply(ToColor(ch.color, kMarkerAlpha).rgba());
        for (int x : ch.markerX) raster::FillSegment(canvas, at(x, 0), at(x, kZeroPercentY), ratio, marker);
        const std::uint32_t color = ToColor(ch.color).rgba();
        raster::PointF previous = at(kTimeZeroX, kZeroPercentY);
        for (const GraphPoint& p : ch.points) {
            const raster::PointF next = at(p.x, p.y);
            raster::FillSegment(canvas, previous, next, ch.penWidth * ratio, color);
            previous = next;
        }
        // Markpoint boxes are square.
        for (const GraphBox& b : ch.markpoints)
            dots.Draw(canvas, at(b.x + b.width / 2.0, b.y + b.height / 2.0), b.width * ratio / 2, ratio, color, black);
    }
}

QImage PaintFast(const GraphGeometry& g, qreal ratio) {
    QImage image(DeviceLength(g.shownWidth, ratio), DeviceLength(kGraphHeight, ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(ToColor(g.backgroundColor));
    // The raster engine writes every shape into the pixels before its call
    // returns, so ours can be drawn in between.
    const raster::Canvas canvas{reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
                                static_cast<int>(image.bytesPerLine() / 4)};
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        DrawFrameAndGrid(p, g, true);
        RasterChannels(canvas, g, ratio);
        DrawOutputStrip(p);
        DrawLabels(p);
    }
    return image;
}

// Every shape stroked and filled by QPainter, into the whole client-wide
// image, of which the shown columns are cut out: the reference the fast way
// is held to.
QImage PaintPlain(const GraphGeometry& g, qreal ratio) {
    const int width = g.shownWidth;
    QImage image(DeviceLength(std::max(width, g.clientWidth), ratio), DeviceLength(kGraphHeight, ratio),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    {
        QPainter p(&image);
        p.fillRect(QRect(0, 0, width, kGraphHeight), ToColor(g.backgroundColor));
        p.setRenderHint(QPainter::Antialiasing);
        DrawFrameAndGrid(p, g, false);
        p.translate(kHalf, kHalf);
        for (const ChannelGeometry& channel : g.channels) DrawChannel(p, channel);
        p.resetTransform();
        DrawOutputStrip(p);
        DrawLabels(p);
    }
    return image.copy(0, 0, DeviceLength(width, ratio), image.height());
}

}  // namespace

qreal UsableRatio(qreal requested, int shownWidth) {
    if (!std::isfinite(requested)) return 1;
    const qreal ratio = std::clamp<qreal>(requested, 1, kMaxDevicePixelRatio);
    // No screen is wider than kMaxClientWidth device pixels either.
    return std::max<qreal>(1, std::min<qreal>(ratio, qreal(kMaxClientWidth) / std::max(1, shownWidth)));
}

QImage PaintGraphWith(const GraphGeometry& g, PaintStrategy strategy, qreal devicePixelRatio) {
    const qreal ratio = UsableRatio(devicePixelRatio, g.shownWidth);
    return strategy.fastShapes ? PaintFast(g, ratio) : PaintPlain(g, ratio);
}

}  // namespace detail

QImage PaintGraph(const GraphGeometry& geometry, qreal devicePixelRatio) {
    return detail::PaintGraphWith(geometry, {}, devicePixelRatio);
}

QImage PaintGraph(const Sequence& sequence, int activeChannel, const DisplaySettings& settings, int clientWidth,
                  qreal devicePixelRatio) {
    return PaintGraph(ComputeGraphGeometry(sequence, activeChannel, settings, clientWidth), devicePixelRatio);
}

}  // namespace fadewise
