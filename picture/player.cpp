#include "player.h"

#include <QFontMetricsF>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace picture::detail {

namespace {

// The font of `logical` for text whose logical units are `yScale` pixels high.
QFont fontOf(const LogFont& logical, double yScale) {
    // A negative height is that of the characters: at a scale of 1, -20 gives 20 pixels and 20
    // gives 16.
    double height = std::abs(logical.height) * yScale;
    if (logical.height > 0) height *= 0.8;  // a cell height: the characters are smaller
    if (!(height > 0)) height = 12;         // none given, or no number at all
    // Text taller than the largest picture shows nothing more.
    height = std::min(height, double(kLargestSide));
    QFont font(logical.face.isEmpty() ? QStringLiteral("Arial") : logical.face);
    font.setPixelSize(std::max(1, qRound(height)));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(logical.weight, 100, 900)));
    font.setItalic(logical.italic);
    font.setUnderline(logical.underline);
    font.setStrikeOut(logical.strikeOut);
    return font;
}

// Where text of `width` starts, from its reference point, as the text alignment says.
QPointF alignedOrigin(quint32 textAlign, const QFontMetricsF& metrics, double width) {
    // drawText() starts on the baseline, so the offset leads there from the reference point. With
    // an ascent of 15 and a descent of 4, text below the point gets y = 15 and text above it -4.
    double x = 0;
    if ((textAlign & 6) == 6)
        x = -width / 2;
    else if ((textAlign & 6) == 2)
        x = -width;
    double y = metrics.ascent();
    if ((textAlign & 24) == 24)
        y = 0;
    else if ((textAlign & 24) == 8)
        y = -metrics.descent();
    return QPointF(x, y);
}

// The edges of a shape in pixels of the picture.
struct Edges {
    double crossings = 0;  // the scanlines within the picture that each edge crosses, summed
    double length = 0;     // their length, each within the picture's width and height
    double count = 0;
    double rows = 0;  // the scanlines the shape spans
};

Edges edgesOf(const QList<QPolygonF>& polygons, const QSizeF& picture) {
    Edges edges;
    const double longest = picture.width() + picture.height();
    double top = picture.height();
    double bottom = 0;
    for (const QPolygonF& polygon : polygons) {
        for (qsizetype i = 1; i < polygon.size(); ++i) {
            const QPointF& a = polygon[i - 1];
            const QPointF& b = polygon[i];
            const double from = std::clamp(std::min(a.y(), b.y()), 0.0, picture.height());
            const double to = std::clamp(std::max(a.y(), b.y()), 0.0, picture.height());
            edges.crossings += to - from + 1;
            edges.length += std::min(std::hypot(b.x() - a.x(), b.y() - a.y()), longest);
            edges.count += 1;
            top = std::min(top, from);
            bottom = std::max(bottom, to);
        }
    }
    edges.rows = bottom >= top ? bottom - top + 1 : 0;
    return edges;
}

// What drawing a shape costs the rasterizer.
struct ShapeCost {
    double work = 0;       // in pixels painted
    double smoothing = 0;  // what smoothing its edges would add, in crossings
};

// The crossings weighed by how many cross each scanline on average; beyond what is smoothed
// when that is more than kMostSmoothedCrossings.
double smoothingOf(double crossings, double rows) {
    const double perRow = rows > 0 ? crossings / rows : 0;
    return perRow > kMostSmoothedCrossings ? kMostSmoothingWork + 1 : crossings * perRow;
}

// `pen` is the pen's width in pixels, 0 for none.
ShapeCost costOf(const QPainterPath& shape, const QTransform& toImage, bool fill, double pen,
                 const QRectF& picture) {
    const Edges edges = edgesOf(shape.toSubpathPolygons(toImage), picture.size());
    ShapeCost cost;
    if (fill) {
        const QRectF box = toImage.mapRect(shape.controlPointRect()) & picture;
        cost.work += box.width() * box.height() + kCrossingWork * edges.crossings;
        cost.smoothing += smoothingOf(edges.crossings, edges.rows);
    }
    if (pen > 1) {
        // A wide pen is drawn as its outline filled: two edges along each line, its joins and
        // caps, each line's stroke at most the whole picture.
        const double crossings = 2 * (edges.crossings + edges.count * pen);
        const double painted = std::min(edges.length * pen + edges.count * pen * pen,
                                        edges.count * picture.width() * picture.height());
        cost.work += painted + kCrossingWork * crossings;
        cost.smoothing += smoothingOf(crossings, edges.rows + pen);
    } else if (pen > 0) {
        cost.work += edges.length + edges.count;  // a thin line: the pixels along it
    }
    return cost;
}

}  // namespace

QSizeF Player::unitScale() const {
    // Millimetres in a logical unit of the fixed map modes, 2 (a tenth of a millimetre) to 6
    // (a twentieth of a point); y grows upwards in them.
    static constexpr double kFixedMm[] = {0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
    if (dc.mapMode >= 2 && dc.mapMode <= 6) {
        const double mm = kFixedMm[dc.mapMode - 2];
        return QSizeF(pixelsPerMm_.width() * mm, -pixelsPerMm_.height() * mm);
    }
    if (dc.mapMode != 7 && dc.mapMode != 8) return QSizeF(1, 1);
    const auto ratio = [](double v, double w) { return w == 0 ? 1.0 : v / w; };
    const QSizeF scale(ratio(dc.viewportExt.width(), dc.windowExt.width()),
                       ratio(dc.viewportExt.height(), dc.windowExt.height()));
    if (dc.mapMode == 8) return scale;
    // Mode 7 keeps the proportions: both axes take the smaller scale, each with its own sign. A
    // viewport of 200 x -100 over a window of 100 x 100 gives 2 and -1, so 1 and -1.
    const double s = std::min(std::abs(scale.width()), std::abs(scale.height()));
    return QSizeF(std::copysign(s, scale.width()), std::copysign(s, scale.height()));
}

QTransform Player::logicalToImage() const {
    const QSizeF scale = unitScale();
    // Products of QTransform apply from left to right. With a window origin of 100, a scale of 2
    // and a viewport origin of 10, x = 150 lands on (150 - 100) * 2 + 10 = 110 in device units.
    const QTransform mapping = QTransform::fromTranslate(-dc.windowOrg.x(), -dc.windowOrg.y()) *
                               QTransform::fromScale(scale.width(), scale.height()) *
                               QTransform::fromTranslate(dc.viewportOrg.x(), dc.viewportOrg.y());
    return dc.world * mapping * deviceToImage_;
}

void Player::select(const GdiObject& object) {
    switch (object.kind) {
        case Kind::Pen:
            dc.pen = object.pen;
            break;
        case Kind::Brush:
            dc.brush = object.brush;
            break;
        case Kind::Font:
            dc.font = object.font;
            break;
        default:
            break;
    }
}

void Player::selectStock(quint32 index) {
    static const QColor greys[] = {Qt::white, QColor(192, 192, 192), QColor(128, 128, 128),
                                   QColor(64, 64, 64), Qt::black};
    if (index <= 4) dc.brush = QBrush(greys[index]);
    if (index == 5) dc.brush = QBrush(Qt::NoBrush);
    if (index == 6) dc.pen = QPen(Qt::white, 0);
    if (index == 7) dc.pen = QPen(Qt::black, 0);
    if (index == 8) dc.pen = QPen(Qt::NoPen);
    if (index >= 10 && index <= 17) dc.font = LogFont{};
}

void Player::save() {
    // Checked before either push, so a refused save leaves both stacks equally deep.
    if (saved_.size() >= kMostSavedStates) throw Broken{};
    saved_.push_back(dc);
    painter_.save();
}

void Player::restore(int relative) {
    // A negative value counts back from the latest save, so -1 undoes one. A positive value names
    // a save counted from 1: with three saved, 1 takes off three and 3 just the last. The count
    // has 64 bits because the smallest int has no positive counterpart.
    qint64 count = relative < 0 ? -qint64(relative) : qint64(saved_.size()) - relative + 1;
    while (count-- > 0 && !saved_.empty()) {
        dc = saved_.back();
        saved_.pop_back();
        painter_.restore();
    }
}

void Player::clipTo(const QRectF& rect) {
    const QTransform toImage = logicalToImage();
    const Qt::ClipOperation operation =
        painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip;
    if (!reachesFar(toImage.mapRect(rect.normalized()))) {
        place(toImage);
        painter_.setClipRect(rect.normalized(), operation);
        return;
    }
    // A turned rectangle reaching far beyond the picture takes the rasterizer long, each
    // time; only its part within the picture counts.
    QPainterPath inPicture;
    inPicture.addPolygon(
        toImage.map(QPolygonF(rect.normalized())).intersected(QPolygonF(picture())));
    place(QTransform());
    painter_.setClipPath(inPicture, operation);
}

void Player::beginPath() {
    path_ = QPainterPath();
    inPath_ = true;
}

void Player::closeFigure() {
    if (inPath_) path_.closeSubpath();
}

void Player::drawPath(bool fill, bool stroke) {
    path_.setFillRule(dc.fillRule);
    prepare(fill, stroke, path_);
    painter_.drawPath(path_);
    path_ = QPainterPath();
}

void Player::moveTo(const QPointF& p) {
    dc.position = p;
    if (inPath_) path_.moveTo(p);
}

void Player::lineTo(const QPointF& p) {
    if (inPath_) {
        if (path_.elementCount() == 0) path_.moveTo(dc.position);
        path_.lineTo(p);
    } else {
        QPainterPath line(dc.position);
        line.lineTo(p);
        prepare(false, true, line);
        painter_.drawLine(dc.position, p);
    }
    dc.position = p;
}

void Player::polyline(const QPolygonF& points, bool fromPosition) {
    if (points.isEmpty()) return;
    QPolygonF line = points;
    if (fromPosition) line.prepend(dc.position);
    if (inPath_) {
        if (!fromPosition || path_.elementCount() == 0) path_.moveTo(line.first());
        for (qsizetype i = 1; i < line.size(); ++i) path_.lineTo(line[i]);
    } else {
        QPainterPath shape;
        shape.addPolygon(line);
        prepare(false, true, shape);
        painter_.drawPolyline(line);
    }
    if (fromPosition) dc.position = line.last();
}

void Player::polygons(const std::vector<QPolygonF>& shapes) {
    // The polygons share one path so that the fill rule sees them together: under the odd-even
    // rule, one within another leaves a hole.
    QPainterPath shape;
    shape.setFillRule(dc.fillRule);
    for (const QPolygonF& polygon : shapes) {
        shape.addPolygon(polygon);
        shape.closeSubpath();
    }
    draw(shape);
}

void Player::bezier(const QPolygonF& points, bool fromPosition) {
    QPolygonF all = points;
    if (fromPosition) all.prepend(dc.position);
    if (all.size() < 4) return;
    QPainterPath curve;
    const bool continuing = inPath_ && fromPosition && path_.elementCount() > 0;
    // Curves go into path_ directly, since draw() would add them as a figure of their own, cut off
    // from the line before.
    QPainterPath& target = inPath_ ? path_ : curve;
    if (!continuing) target.moveTo(all[0]);
    for (qsizetype i = 1; i + 2 < all.size(); i += 3)
        target.cubicTo(all[i], all[i + 1], all[i + 2]);
    if (fromPosition) dc.position = all.last();
    if (!inPath_) draw(curve, false);
}

void Player::rectangle(const QRectF& rect) {
    QPainterPath shape;
    shape.addRect(rect.normalized());
    draw(shape);
}

void Player::roundRectangle(const QRectF& rect, const QSizeF& corner) {
    QPainterPath shape;
    // `corner` is the full width and height of the corner ellipse, while Qt takes radii: 20 x 10
    // gives 10 and 5.
    shape.addRoundedRect(rect.normalized(), std::abs(corner.width()) / 2,
                         std::abs(corner.height()) / 2);
    draw(shape);
}

void Player::ellipse(const QRectF& rect) {
    QPainterPath shape;
    shape.addEllipse(rect.normalized());
    draw(shape);
}

void Player::arc(int kind, const QRectF& box, const QPointF& start, const QPointF& end) {
    const QRectF rect = box.normalized();
    const QPointF c = rect.center();
    // The points only give directions from the centre. Weighing by the sides turns a direction
    // into the angle arcTo() counts on the ellipse: in a box of 200 x 100, a point 100 right of
    // and 50 above the centre gives atan2(10000, 10000), 45 degrees.
    const auto angle = [&](const QPointF& p) {
        return qRadiansToDegrees(
            std::atan2(-(p.y() - c.y()) * rect.width(), (p.x() - c.x()) * rect.height()));
    };
    const double from = angle(start);
    double sweep = angle(end) - from;
    // From 90 to 0 degrees is -90, so 270 counter-clockwise; equal angles give the whole ellipse.
    if (sweep <= 0) sweep += 360;
    QPainterPath shape;
    // A pie starts at its centre, so arcTo() adds the first side and closing adds the second; a
    // chord is closed straight across.
    if (kind == 2)
        shape.moveTo(c);
    else
        shape.arcMoveTo(rect, from);
    shape.arcTo(rect, from, sweep);
    if (kind != 0) shape.closeSubpath();
    draw(shape, kind != 0);
}

void Player::text(const QPointF& reference, const QString& text, quint32 options,
                  const QRectF& box) {
    const QTransform toImage = logicalToImage();
    if ((options & 2) != 0 && !box.isNull()) {  // opaque box behind the text
        place(toImage);
        charge(areaOf(box));
        painter_.fillRect(box.normalized(), dc.backgroundColor);
    }
    if (text.isEmpty()) return;
    const bool fromPosition = (dc.textAlign & 1) != 0;
    const QPointF at = toImage.map(fromPosition ? dc.position : reference);
    const QFont font = fontOf(dc.font, std::hypot(toImage.m21(), toImage.m22()));
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    const QPointF origin = alignedOrigin(dc.textAlign, metrics, width);

    place(QTransform::fromTranslate(at.x(), at.y()));
    painter_.rotate(-dc.font.escapement / 10.0);
    charge(areaOf(QRectF(origin.x(), origin.y() - metrics.ascent(), width, metrics.height())));
    if (dc.opaqueBackground && (options & 2) == 0)
        painter_.fillRect(
            QRectF(origin.x(), origin.y() - metrics.ascent(), width, metrics.height()),
            dc.backgroundColor);
    painter_.setFont(font);
    painter_.setPen(dc.textColor);
    painter_.drawText(origin, text);
    if (fromPosition) {
        dc.position = toImage.inverted().map(
            at + QTransform().rotate(-dc.font.escapement / 10.0).map(QPointF(width, 0)));
    }
}

void Player::image(const QRectF& dest, const QImage& picture, const QRectF& source) {
    if (picture.isNull() || source.width() == 0 || source.height() == 0) return;
    const QTransform sourceToDest =
        QTransform::fromTranslate(-source.x(), -source.y()) *
        QTransform::fromScale(dest.width() / source.width(), dest.height() / source.height()) *
        QTransform::fromTranslate(dest.x(), dest.y());
    place(sourceToDest * logicalToImage());
    charge(areaOf(source));
    painter_.drawImage(source, picture, source);
}

void Player::fill(const QRectF& rect, quint32 rop) {
    place(logicalToImage());
    charge(areaOf(rect));
    if (rop == 0x00000042)
        painter_.fillRect(rect.normalized(), Qt::black);
    else if (rop == 0x00FF0062)
        painter_.fillRect(rect.normalized(), Qt::white);
    else if (rop == 0x00F00021)
        painter_.fillRect(rect.normalized(), dc.brush);
}

QRectF Player::picture() const {
    return QRectF(QPointF(0, 0), QSizeF(painter_.device()->width(), painter_.device()->height()));
}

bool Player::reachesFar(const QRectF& reach) const {
    // For a picture of 100 x 50 this runs from (-2048, -2048) to (2148, 2098). The negated test
    // below also counts an edge that is no number as far.
    const QRectF near =
        picture().adjusted(-kLargestSide, -kLargestSide, kLargestSide, kLargestSide);
    // Not QRectF::contains, which holds no line of no height or width.
    return !(reach.left() >= near.left() && reach.right() <= near.right() &&
             reach.top() >= near.top() && reach.bottom() <= near.bottom());
}

void Player::place(const QTransform& toImage) {
    painter_.setTransform(toImage);
    // prepare() may have turned smoothing off for a shape reaching far, so it is switched on
    // again.
    painter_.setRenderHint(QPainter::Antialiasing);
}

void Player::prepare(bool fill, bool stroke, const QPainterPath& shape) {
    const QTransform toImage = logicalToImage();
    painter_.setTransform(toImage);
    const double scale = std::max(std::abs(toImage.m11()) + std::abs(toImage.m21()),
                                  std::abs(toImage.m12()) + std::abs(toImage.m22()));
    const bool stroked = stroke && dc.pen.style() != Qt::NoPen;
    const double pen =
        stroked ? std::max(1.0, dc.pen.widthF() * (dc.pen.isCosmetic() ? 1 : scale)) : 0;
    const ShapeCost cost =
        costOf(shape, toImage, fill && dc.brush.style() != Qt::NoBrush, pen, picture());
    charge(cost.work);
    // The antialiasing rasterizer spends seconds on a shape that reaches millions of pixels
    // beyond the picture, or whose edges cross each scanline by the hundred; such shapes are
    // drawn without it.
    bool smooth = !reachesFar(toImage.mapRect(shape.controlPointRect().normalized())
                                  .adjusted(-pen, -pen, pen, pen)) &&
                  smoothing_ + cost.smoothing <= kMostSmoothingWork;
    if (smooth) smoothing_ += cost.smoothing;
    painter_.setRenderHint(QPainter::Antialiasing, smooth);
    painter_.setPen(stroke ? dc.pen : QPen(Qt::NoPen));
    painter_.setBrush(fill ? dc.brush : QBrush(Qt::NoBrush));
    painter_.setBackground(dc.backgroundColor);
    painter_.setBackgroundMode(dc.opaqueBackground ? Qt::OpaqueMode : Qt::TransparentMode);
}

void Player::draw(const QPainterPath& shape, bool fill) {
    if (inPath_) {
        path_.addPath(shape);
        return;
    }
    prepare(fill, true, shape);
    painter_.drawPath(shape);
}

void Player::charge(double work) {
    work_ += work;
    if (!(work_ <= kMostDrawingWork)) throw TooComplex{};
}

double Player::areaOf(const QRectF& rect) const {
    const QRectF covered = painter_.transform().mapRect(rect.normalized()) & picture();
    return covered.width() * covered.height();
}

QSize fitted(QSizeF size) {
    if (size.width() <= 0 || size.height() <= 0 || !std::isfinite(size.width()) ||
        !std::isfinite(size.height()))
        return {};
    const double largest = std::max(size.width(), size.height());
    // 4096 x 1000 is halved to 2048 x 500; 5000 x 1 would round to a height of 0, hence the least
    // side of one pixel.
    if (largest > kLargestSide) size *= kLargestSide / largest;
    return QSize(std::max(1, qRound(size.width())), std::max(1, qRound(size.height())));
}

QImage blank(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace picture::detail
