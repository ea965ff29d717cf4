/*
 * Recognises enhanced and 16-bit Windows metafiles and paints them into a transparent QImage. One
 * loop for each format walks the records in order, reads them through the bounds-checked Fields
 * and turns them into calls on a Player, which holds the drawing state and maps logical units to
 * image pixels. Pens, brushes and fonts wait in a numbered table until a record selects them into
 * that state, so the order of records matters. A malformed record throws Broken from any depth;
 * renderMetafile catches it and returns a null image with a message.
 */
#include "app/shell/metafile.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "shell/qstr.h"
#include "testing/cp1251.h"

// A player of the drawing records of Windows metafiles onto a QPainter: the pens, brushes,
// fonts, text, shapes, paths, bitmaps and coordinate mappings that pictures use. Records that
// only matter on a printer or a palette device are passed over.
namespace shell {
namespace {

// Physical sizes in a file become pixels at this density, whatever screen the drawing was recorded
// on.
constexpr double kPixelsPerInch = 96.0;
// Limits the longer side of the image in pixels. Player also uses it as the tallest text and as
// the margin around the picture beyond which shapes are drawn or clipped in a cheaper way.
constexpr int kLargestSide = 2048;
// Far beyond what drawings nest or hold; more is a broken file that would only fill the memory.
constexpr std::size_t kMostSavedStates = 1024;
constexpr std::size_t kMostObjects = 0x10000;  // the headers count objects in 16 bits

// Carries no details: renderMetafile turns it into one message for every kind of damage.
struct Broken {};

// Little-endian fields of a record, every read checked against the record's end.
class Fields {
public:
    // Offsets in all the readers count from begin, the start of the record, as the offsets stored
    // in the records do. The bytes are not copied, so the array must outlive this object.
    Fields(const QByteArray& bytes, qsizetype begin, qsizetype end)
        : data_(bytes.constData()), begin_(begin), end_(end) {
        if (begin < 0 || end > bytes.size() || begin > end) throw Broken{};
    }
    qsizetype size() const { return end_ - begin_; }
    // The one gate to the data: every reader below goes through it. Counts from the file may be
    // huge, but 32-bit values added as qsizetype do not overflow on a 64-bit build, and a loop
    // over too many items stops at the first one outside the record.
    const char* at(qsizetype offset, qsizetype length) const {
        if (offset < 0 || length < 0 || offset + length > size()) throw Broken{};
        return data_ + begin_ + offset;
    }
    quint8 u8(qsizetype offset) const { return static_cast<quint8>(*at(offset, 1)); }
    quint16 u16(qsizetype offset) const {
        const auto* p = reinterpret_cast<const quint8*>(at(offset, 2));
        return static_cast<quint16>(p[0] | p[1] << 8);
    }
    qint16 s16(qsizetype offset) const { return static_cast<qint16>(u16(offset)); }
    quint32 u32(qsizetype offset) const {
        const auto* p = reinterpret_cast<const quint8*>(at(offset, 4));
        return static_cast<quint32>(p[0]) | static_cast<quint32>(p[1]) << 8 |
               static_cast<quint32>(p[2]) << 16 | static_cast<quint32>(p[3]) << 24;
    }
    qint32 s32(qsizetype offset) const { return static_cast<qint32>(u32(offset)); }
    float f32(qsizetype offset) const {
        const quint32 bits = u32(offset);
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        // Infinity and NaN become 0 so that a damaged transform cannot spread them through later
        // calculations.
        return std::isfinite(value) ? value : 0.0f;
    }
    QByteArray bytes(qsizetype offset, qsizetype length) const {
        return QByteArray(at(offset, length), length);
    }

private:
    const char* data_;
    qsizetype begin_;
    qsizetype end_;
};

// Red is in the lowest byte: 0x000000FF is pure red and 0x00FF0000 pure blue. The top byte is
// ignored.
QColor colorRef(quint32 value) {
    return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}

// The font as the file describes it, in logical units. Player::text turns it into a QFont when the
// text is drawn, because its size in pixels depends on the mapping in force at that moment.
struct LogFont {
    double height = 0;
    double escapement = 0;  // tenths of a degree, counter-clockwise
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 1;
    QString face;
};

// Other marks a slot taken by an object that is not drawn with. It still has to hold its number,
// or the objects created after it would be selected under wrong ones.
enum class Kind { Free, Pen, Brush, Font, Other };

// One slot of the object table. The kind tells which of the other fields counts; the rest keep
// their defaults.
struct GdiObject {
    Kind kind = Kind::Free;
    QPen pen;
    QBrush brush;
    LogFont font;
};

// Everything that saving and restoring the drawing context must bring back, apart from the clip,
// which lives in the QPainter. A new piece of state added here is saved without further work,
// since Player copies the whole struct.
struct DcState {
    QPen pen = QPen(Qt::black, 0);
    QBrush brush = QBrush(Qt::white);
    LogFont font;
    QColor textColor = Qt::black;
    QColor backgroundColor = Qt::white;
    bool opaqueBackground = true;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    quint32 textAlign = 0;
    QPointF position;
    // Mode 1 maps one logical unit to one device pixel; the window and viewport extents count in
    // modes 7 and 8 only.
    int mapMode = 1;
    QPointF windowOrg;
    QPointF viewportOrg;
    QSizeF windowExt = QSizeF(1, 1);
    QSizeF viewportExt = QSizeF(1, 1);
    QTransform world;
};

// The style packs three choices: the low four bits hold the dash pattern, 0xF00 the line ends and
// 0xF000 the joins. For example, 0x2201 is a dashed line with flat ends and mitred joins. Unlisted
// values fall back to solid and round.
QPen penOf(int style, double width, const QColor& color) {
    if ((style & 0xF) == 5) return QPen(Qt::NoPen);
    QPen pen(color);
    pen.setWidthF(width);
    // A width of 0 means one pixel at any scale, which Qt calls a cosmetic pen. A wider pen is in
    // logical units and grows with the mapping.
    pen.setCosmetic(width <= 0);
    switch (style & 0xF) {
        case 1:
            pen.setStyle(Qt::DashLine);
            break;
        case 2:
            pen.setStyle(Qt::DotLine);
            break;
        case 3:
            pen.setStyle(Qt::DashDotLine);
            break;
        case 4:
            pen.setStyle(Qt::DashDotDotLine);
            break;
        default:
            pen.setStyle(Qt::SolidLine);
            break;
    }
    switch (style & 0xF00) {
        case 0x100:
            pen.setCapStyle(Qt::SquareCap);
            break;
        case 0x200:
            pen.setCapStyle(Qt::FlatCap);
            break;
        default:
            pen.setCapStyle(Qt::RoundCap);
            break;
    }
    switch (style & 0xF000) {
        case 0x1000:
            pen.setJoinStyle(Qt::BevelJoin);
            break;
        case 0x2000:
            pen.setJoinStyle(Qt::MiterJoin);
            break;
        default:
            pen.setJoinStyle(Qt::RoundJoin);
            break;
    }
    return pen;
}

QBrush brushOf(quint32 style, const QColor& color, quint32 hatch) {
    switch (style) {
        case 1:
            return QBrush(Qt::NoBrush);
        case 2: {
            static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                     Qt::FDiagPattern, Qt::BDiagPattern,
                                                     Qt::CrossPattern, Qt::DiagCrossPattern};
            // An unknown hatch number is painted as a solid colour rather than read outside the
            // table.
            return QBrush(color, hatch < 6 ? hatches[hatch] : Qt::SolidPattern);
        }
        default:
            return QBrush(color);
    }
}

// A device-independent bitmap: its header (with colours) followed by its bits.
QImage dibImage(const QByteArray& info, const QByteArray& bits) {
    // 12 bytes is the smallest bitmap header there is; a shorter block gives a null image, which
    // the callers treat as no bitmap.
    if (info.size() < 12) return {};
    // Puts the 14-byte file header in front so that Qt's BMP reader can do the decoding: the
    // letters BM, the total size, a zero field and the offset of the bits. With a 40-byte header
    // and no colours that offset is 14 + 40 = 54.
    QByteArray file("BM");
    const quint32 size = static_cast<quint32>(14 + info.size() + bits.size());
    const quint32 offset = static_cast<quint32>(14 + info.size());
    for (quint32 value : {size, 0u, offset})
        for (int i = 0; i < 4; ++i) file.append(char(value >> (8 * i) & 0xFF));
    file += info;
    file += bits;
    return QImage::fromData(file, "BMP");
}

// A packed bitmap: header, colours and bits in one block.
QImage packedDibImage(const QByteArray& dib) {
    // The block does not say where its bits begin, so the size of the header and the colour table
    // is worked out here and the block is split for dibImage.
    if (dib.size() < 12) return {};
    const Fields f(dib, 0, dib.size());
    const quint32 headerSize = f.u32(0);
    qsizetype colours = 0;
    qsizetype colourSize = 4;
    // The old 12-byte header has its bit count elsewhere and colours of three bytes instead of
    // four.
    if (headerSize == 12) {
        colourSize = 3;
        const int bitCount = f.u16(10);
        colours = bitCount <= 8 ? qsizetype(1) << bitCount : 0;
    } else {
        const int bitCount = f.u16(14);
        const quint32 compression = f.u32(16);
        const quint32 used = f.u32(32);
        // A stored count of 0 means the full table for the depth: 8 bits give 256 colours, so with
        // a 40-byte header the bits begin at 40 + 256 * 4 = 1064. Above 8 bits there is no table
        // unless a count is given.
        colours = used != 0 ? used : (bitCount <= 8 ? qsizetype(1) << bitCount : 0);
        // With these compressions the colour masks follow a 40-byte header and are counted here as
        // three more entries; longer headers hold the masks inside themselves.
        if (headerSize == 40 && (compression == 3 || compression == 6)) colours += 3;
    }
    // A damaged colour count may point past the end; the limit then leaves the bits empty instead
    // of splitting outside the block.
    const qsizetype infoSize = std::min<qsizetype>(headerSize + colours * colourSize, dib.size());
    return dibImage(dib.left(infoSize), dib.mid(infoSize));
}

QString wideText(const Fields& f, qsizetype offset, qsizetype count) {
    QString text;
    for (qsizetype i = 0; i < count; ++i) text.append(QChar(f.u16(offset + 2 * i)));
    return text;
}

QString byteText(const QByteArray& bytes, int charset) {
    // 204 is the Russian character set. Bytes in other sets are read as Latin-1, one character for
    // each byte.
    if (charset == 204) return shell::toQ(quiz::DecodeWindows1251(bytes.toStdString()));
    return QString::fromLatin1(bytes);
}

// Carries out drawing operations in logical units on the painter. Geometry and the open path stay
// in logical units, and the transform is worked out anew before each drawing, so a change to the
// mapping in dc takes effect at the next operation. While a path is open, shapes are collected in
// it instead of being painted.
class Player {
public:
    // The painter is held by reference and must be active for as long as the player is used.
    Player(QPainter& painter, const QTransform& deviceToImage, QSizeF pixelsPerMm)
        : painter_(painter), deviceToImage_(deviceToImage), pixelsPerMm_(pixelsPerMm) {}

    // Public because the record loops set single fields directly; operations with more behind them
    // have methods.
    DcState dc;

    // Builds the full chain from the record's units to image pixels. Qt applies the left factor of
    // a product first, so a point passes the world transform, then window origin, scale and
    // viewport origin, then the step from device to image.
    QTransform logicalToImage() const {
        QSizeF scale(1, 1);
        const auto fixed = [&](double mm) {
            // The fixed modes have y growing upwards, hence the minus. In mode 2 a unit is 0.1 mm,
            // so at 96 pixels per inch 254 units across make 25.4 mm, or 96 pixels.
            scale = QSizeF(pixelsPerMm_.width() * mm, -pixelsPerMm_.height() * mm);
        };
        switch (dc.mapMode) {
            case 2:
                fixed(0.1);
                break;
            case 3:
                fixed(0.01);
                break;
            case 4:
                fixed(0.254);
                break;
            case 5:
                fixed(0.0254);
                break;
            case 6:
                fixed(25.4 / 1440);
                break;
            case 7:
            case 8: {
                // A zero window extent counts as scale 1, which avoids a division by zero.
                const auto ratio = [](double v, double w) { return w == 0 ? 1.0 : v / w; };
                scale = QSizeF(ratio(dc.viewportExt.width(), dc.windowExt.width()),
                               ratio(dc.viewportExt.height(), dc.windowExt.height()));
                if (dc.mapMode == 7) {
                    // Mode 7 keeps the proportions by using the smaller scale on both axes while
                    // each keeps its sign. A viewport of 200 x 100 over a window of 100 x 100
                    // gives scales 2 and 1, and both become 1.
                    const double s = std::min(std::abs(scale.width()), std::abs(scale.height()));
                    scale =
                        QSizeF(std::copysign(s, scale.width()), std::copysign(s, scale.height()));
                }
                break;
            }
            default:
                break;
        }
        const QTransform mapping =
            QTransform::fromTranslate(-dc.windowOrg.x(), -dc.windowOrg.y()) *
            QTransform::fromScale(scale.width(), scale.height()) *
            QTransform::fromTranslate(dc.viewportOrg.x(), dc.viewportOrg.y());
        return dc.world * mapping * deviceToImage_;
    }

    // The object is copied into the state, so deleting or replacing its slot later does not change
    // what is being drawn with. Free and Other slots leave the state as it was.
    void select(const GdiObject& object) {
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
    // Built-in objects: brushes from white to black, the empty brush, white, black and empty pens,
    // and fonts, which all become the default font. Other numbers change nothing.
    void selectStock(quint32 index) {
        static const QColor greys[] = {Qt::white, QColor(192, 192, 192), QColor(128, 128, 128),
                                       QColor(64, 64, 64), Qt::black};
        if (index <= 4) dc.brush = QBrush(greys[index]);
        if (index == 5) dc.brush = QBrush(Qt::NoBrush);
        if (index == 6) dc.pen = QPen(Qt::white, 0);
        if (index == 7) dc.pen = QPen(Qt::black, 0);
        if (index == 8) dc.pen = QPen(Qt::NoPen);
        if (index >= 10 && index <= 17) dc.font = LogFont{};
    }

    // The painter is saved along with dc because the clip is kept there. Both stacks must grow and
    // shrink together.
    void save() {
        if (saved_.size() >= kMostSavedStates) throw Broken{};
        saved_.push_back(dc);
        painter_.save();
    }
    void restore(int relative) {
        // A negative number counts back from the latest save, and a positive one names a saved
        // level. With three states saved, -1 undoes one of them, while 1 undoes 3 - 1 + 1 = 3. The
        // arithmetic is 64-bit so that the smallest int can be negated.
        qint64 count = relative < 0 ? -qint64(relative) : qint64(saved_.size()) - relative + 1;
        while (count-- > 0 && !saved_.empty()) {
            dc = saved_.back();
            saved_.pop_back();
            painter_.restore();
        }
    }
    // Takes back the saves that the file left open, so the painter's stack is balanced before
    // painting ends.
    void finish() { restore(-static_cast<int>(saved_.size())); }

    // Each call narrows the clip that is already set. Without a clip there is nothing to intersect
    // with, so the first rectangle replaces it. Undoing a clip is left to restore.
    void clipTo(const QRectF& rect) {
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
        // The polygon has already been mapped to pixels, so the painter must not transform it a
        // second time.
        place(QTransform());
        painter_.setClipPath(inPicture, operation);
    }

    // Starting a path discards what an earlier one collected.
    void beginPath() {
        path_ = QPainterPath();
        inPath_ = true;
    }
    // The finished path stays in path_ until drawPath paints it; from here on shapes are painted
    // directly again.
    void endPath() { inPath_ = false; }
    void closeFigure() {
        if (inPath_) path_.closeSubpath();
    }
    // Fill rule, pen and brush are taken at this moment, not from the time when the path was
    // built. The path is emptied afterwards, so a second call paints nothing.
    void drawPath(bool fill, bool stroke) {
        path_.setFillRule(dc.fillRule);
        prepare(fill, stroke, path_.controlPointRect());
        painter_.drawPath(path_);
        path_ = QPainterPath();
    }

    void moveTo(const QPointF& p) {
        dc.position = p;
        if (inPath_) path_.moveTo(p);
    }
    void lineTo(const QPointF& p) {
        if (inPath_) {
            // A line that opens the path starts at the current position, which may have been set
            // before the path began.
            if (path_.elementCount() == 0) path_.moveTo(dc.position);
            path_.lineTo(p);
        } else {
            prepare(false, true, QRectF(dc.position, p));
            painter_.drawLine(dc.position, p);
        }
        dc.position = p;
    }
    void polyline(const QPolygonF& points, bool fromPosition) {
        if (points.isEmpty()) return;
        QPolygonF line = points;
        // In this form the points go on from the current position and move it to their end;
        // otherwise the position is neither read nor changed.
        if (fromPosition) line.prepend(dc.position);
        if (inPath_) {
            // Continuing from the current position adds no new start, so the figure stays
            // connected and can be closed as one.
            if (!fromPosition || path_.elementCount() == 0) path_.moveTo(line.first());
            for (qsizetype i = 1; i < line.size(); ++i) path_.lineTo(line[i]);
        } else {
            prepare(false, true, line.boundingRect());
            painter_.drawPolyline(line);
        }
        if (fromPosition) dc.position = line.last();
    }
    // All the polygons go into one shape so that the fill rule works across them: with the
    // odd-even rule a polygon inside another one leaves a hole.
    void polygons(const std::vector<QPolygonF>& shapes) {
        QPainterPath shape;
        shape.setFillRule(dc.fillRule);
        for (const QPolygonF& polygon : shapes) {
            shape.addPolygon(polygon);
            shape.closeSubpath();
        }
        draw(shape);
    }
    void bezier(const QPolygonF& points, bool fromPosition) {
        QPolygonF all = points;
        if (fromPosition) all.prepend(dc.position);
        // A curve needs a start and three more points. Seven points make two joined curves, and
        // points left over after the last group of three are dropped.
        if (all.size() < 4) return;
        QPainterPath curve;
        const bool continuing = inPath_ && fromPosition && path_.elementCount() > 0;
        // Inside a path the curves are appended to it directly; otherwise they go into a local
        // path that is painted at the end.
        QPainterPath& target = inPath_ ? path_ : curve;
        if (!continuing) target.moveTo(all[0]);
        for (qsizetype i = 1; i + 2 < all.size(); i += 3)
            target.cubicTo(all[i], all[i + 1], all[i + 2]);
        if (fromPosition) dc.position = all.last();
        if (inPath_) return;
        prepare(false, true, curve.controlPointRect());
        painter_.drawPath(curve);
    }
    void rectangle(const QRectF& rect) {
        QPainterPath shape;
        shape.addRect(rect.normalized());
        draw(shape);
    }
    void roundRectangle(const QRectF& rect, const QSizeF& corner) {
        QPainterPath shape;
        // The file gives the full width and height of the corner ellipse, while Qt expects its
        // radii.
        shape.addRoundedRect(rect.normalized(), std::abs(corner.width()) / 2,
                             std::abs(corner.height()) / 2);
        draw(shape);
    }
    void ellipse(const QRectF& rect) {
        QPainterPath shape;
        shape.addEllipse(rect.normalized());
        draw(shape);
    }
    // 0 arc, 1 chord, 2 pie; drawn counter-clockwise from start to end as GDI does.
    void arc(int kind, const QRectF& box, const QPointF& start, const QPointF& end) {
        const QRectF rect = box.normalized();
        const QPointF c = rect.center();
        const auto angle = [&](const QPointF& p) {
            // Start and end points just give directions from the centre. Weighting by the box's
            // sides turns a direction into the angle Qt uses on an ellipse: in a 200 x 100 box,
            // the direction 100 right and 50 up gives atan2(10000, 10000) = 45 degrees. The minus
            // is there because y grows downwards.
            return qRadiansToDegrees(
                std::atan2(-(p.y() - c.y()) * rect.width(), (p.x() - c.x()) * rect.height()));
        };
        const double from = angle(start);
        double sweep = angle(end) - from;
        // Keeps the sweep counter-clockwise: from 90 to -90 the difference is -180, which becomes
        // 180. Equal directions give 0 and so the whole ellipse.
        if (sweep <= 0) sweep += 360;
        QPainterPath shape;
        if (kind == 2)
            shape.moveTo(c);
        else
            shape.arcMoveTo(rect, from);
        shape.arcTo(rect, from, sweep);
        if (kind != 0) shape.closeSubpath();
        // A plain arc is an open line and is only stroked; chord and pie are closed and go through
        // draw to be filled as well.
        if (kind == 0) {
            if (inPath_)
                path_.addPath(shape);
            else {
                prepare(false, true, shape.controlPointRect());
                painter_.drawPath(shape);
            }
            return;
        }
        draw(shape);
    }

    // Places the text by mapping its reference point to pixels and drawing there in pixel units.
    // The letters are sized from the mapping but not stretched, mirrored or turned by it; they
    // turn by the font's own angle alone.
    void text(const QPointF& reference, const QString& text, quint32 options, const QRectF& box) {
        const QTransform toImage = logicalToImage();
        if ((options & 2) != 0 && !box.isNull()) {  // opaque box behind the text
            place(toImage);
            painter_.fillRect(box.normalized(), dc.backgroundColor);
        }
        if (text.isEmpty()) return;
        // Bit 1 of the alignment says that text starts at the current position and moves it, in
        // which case the reference point of the record is ignored.
        const bool fromPosition = (dc.textAlign & 1) != 0;
        const QPointF at = toImage.map(fromPosition ? dc.position : reference);
        // The length in pixels of one logical unit along y, which holds for a turned mapping too.
        const double yScale = std::hypot(toImage.m21(), toImage.m22());
        double height = std::abs(dc.font.height) * yScale;
        // A positive height includes the space above the letters, a negative one is the letter
        // size itself. At scale 1 a height of 20 gives 16 pixels, and so does -16.
        if (dc.font.height > 0) height *= 0.8;  // a cell height: the characters are smaller
        if (!(height > 0)) height = 12;         // none given, or no number at all
        // Text taller than the largest picture shows nothing more.
        height = std::min(height, double(kLargestSide));
        QFont font(dc.font.face.isEmpty() ? QStringLiteral("Arial") : dc.font.face);
        font.setPixelSize(std::max(1, qRound(height)));
        // The weight is limited because a file may hold any number, 0 among them.
        font.setWeight(static_cast<QFont::Weight>(std::clamp(dc.font.weight, 100, 900)));
        font.setItalic(dc.font.italic);
        font.setUnderline(dc.font.underline);
        font.setStrikeOut(dc.font.strikeOut);
        const QFontMetricsF metrics(font);
        const double width = metrics.horizontalAdvance(text);
        double x = 0;
        // Bits 2 and 4 together centre the text, bit 2 alone sets its right end at the point. The
        // combined value has to be tested first, as the same mask serves both.
        if ((dc.textAlign & 6) == 6)
            x = -width / 2;
        else if ((dc.textAlign & 6) == 2)
            x = -width;
        // y is where the baseline goes relative to the point. By default the point is the top of
        // the text; with 24 it is the baseline and with 8 the bottom.
        double y = metrics.ascent();
        if ((dc.textAlign & 24) == 24)
            y = 0;
        else if ((dc.textAlign & 24) == 8)
            y = -metrics.descent();

        place(QTransform::fromTranslate(at.x(), at.y()));
        // The file counts tenths of a degree counter-clockwise and Qt turns clockwise, so 900
        // becomes a rotation of -90.
        painter_.rotate(-dc.font.escapement / 10.0);
        // When the record brought its own opaque box, that has been painted already and this
        // narrower background is left out.
        if (dc.opaqueBackground && (options & 2) == 0)
            painter_.fillRect(QRectF(x, y - metrics.ascent(), width, metrics.height()),
                              dc.backgroundColor);
        painter_.setFont(font);
        painter_.setPen(dc.textColor);
        painter_.drawText(QPointF(x, y), text);
        if (fromPosition) {
            // The end of the text is found in pixels, along the turned baseline, and taken back to
            // logical units, because dc.position is kept in those.
            dc.position = toImage.inverted().map(
                at + QTransform().rotate(-dc.font.escapement / 10.0).map(QPointF(width, 0)));
        }
    }

    // Maps the source rectangle onto the destination by a transform instead of passing both to Qt.
    // A negative destination size thus mirrors the picture: 10 pixels drawn to a width of -20 get
    // the scale -2. An empty source is refused, since its size is a divisor.
    void image(const QRectF& dest, const QImage& picture, const QRectF& source) {
        if (picture.isNull() || source.width() == 0 || source.height() == 0) return;
        const QTransform sourceToDest =
            QTransform::fromTranslate(-source.x(), -source.y()) *
            QTransform::fromScale(dest.width() / source.width(), dest.height() / source.height()) *
            QTransform::fromTranslate(dest.x(), dest.y());
        place(sourceToDest * logicalToImage());
        painter_.drawImage(source, picture, source);
    }
    // Serves bitmap records that carry no bitmap. Three operations are carried out, black, white
    // and the current brush; others paint nothing.
    void fill(const QRectF& rect, quint32 rop) {
        place(logicalToImage());
        if (rop == 0x00000042)
            painter_.fillRect(rect.normalized(), Qt::black);
        else if (rop == 0x00FF0062)
            painter_.fillRect(rect.normalized(), Qt::white);
        else if (rop == 0x00F00021)
            painter_.fillRect(rect.normalized(), dc.brush);
    }

private:
    QRectF picture() const {
        return QRectF(QPointF(0, 0),
                      QSizeF(painter_.device()->width(), painter_.device()->height()));
    }
    // Whether `reach`, in pixels of the picture, goes more than kLargestSide beyond it.
    bool reachesFar(const QRectF& reach) const {
        const QRectF near =
            picture().adjusted(-kLargestSide, -kLargestSide, kLargestSide, kLargestSide);
        // Not QRectF::contains, which holds no line of no height or width.
        return !(reach.left() >= near.left() && reach.right() <= near.right() &&
                 reach.top() >= near.top() && reach.bottom() <= near.bottom());
    }
    // Sets the transform and turns antialiasing back on, as an earlier prepare may have switched
    // it off for a huge shape.
    void place(const QTransform& toImage) {
        painter_.setTransform(toImage);
        painter_.setRenderHint(QPainter::Antialiasing);
    }
    // `bounds` in logical units holds what is drawn, the pen's width aside.
    void prepare(bool fill, bool stroke, const QRectF& bounds) {
        const QTransform toImage = logicalToImage();
        painter_.setTransform(toImage);
        // The antialiasing rasterizer spends seconds on a shape that reaches millions of
        // pixels beyond the picture; such a shape is drawn without it.
        const double scale = std::max(std::abs(toImage.m11()) + std::abs(toImage.m21()),
                                      std::abs(toImage.m12()) + std::abs(toImage.m22()));
        // Widens the bounds by the pen: a cosmetic width is in pixels already, while others are
        // scaled by an upper estimate of what the mapping does to a length.
        const double pen = stroke ? dc.pen.widthF() * (dc.pen.isCosmetic() ? 1 : scale) : 0;
        painter_.setRenderHint(
            QPainter::Antialiasing,
            !reachesFar(toImage.mapRect(bounds.normalized()).adjusted(-pen, -pen, pen, pen)));
        painter_.setPen(stroke ? dc.pen : QPen(Qt::NoPen));
        painter_.setBrush(fill ? dc.brush : QBrush(Qt::NoBrush));
        painter_.setBackground(dc.backgroundColor);
        painter_.setBackgroundMode(dc.opaqueBackground ? Qt::OpaqueMode : Qt::TransparentMode);
    }
    // The common end of closed shapes: they join the open path, or are filled and outlined at
    // once.
    void draw(const QPainterPath& shape) {
        if (inPath_) {
            path_.addPath(shape);
            return;
        }
        prepare(true, true, shape.controlPointRect());
        painter_.drawPath(shape);
    }

    QPainter& painter_;
    QTransform deviceToImage_;
    QSizeF pixelsPerMm_;
    std::vector<DcState> saved_;
    QPainterPath path_;
    bool inPath_ = false;
};

// Gives a size of at least 1 x 1 with neither side over the limit and the proportions kept: 4096 x
// 1024 becomes 2048 x 512. Zero, negative and infinite sizes give an invalid QSize, which the
// callers take as no size given.
QSize fitted(QSizeF size) {
    if (size.width() <= 0 || size.height() <= 0 || !std::isfinite(size.width()) ||
        !std::isfinite(size.height()))
        return {};
    const double largest = std::max(size.width(), size.height());
    if (largest > kLargestSide) size *= kLargestSide / largest;
    return QSize(std::max(1, qRound(size.width())), std::max(1, qRound(size.height())));
}

QImage blank(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn.
    image.fill(Qt::transparent);
    return image;
}

// ---- Enhanced metafiles ----

bool isEmf(const QByteArray& bytes) {
    return bytes.size() >= 88 && Fields(bytes, 0, bytes.size()).u32(0) == 1 &&
           Fields(bytes, 0, bytes.size()).u32(40) == 0x464D4520;
}

// Left, top, right and bottom as four 32-bit numbers. Right and bottom may lie before left and
// top, which is why Player normalizes its rectangles.
QRectF rectAt(const Fields& f, qsizetype offset) {
    return QRectF(QPointF(f.s32(offset), f.s32(offset + 4)),
                  QPointF(f.s32(offset + 8), f.s32(offset + 12)));
}
QPointF pointAt(const Fields& f, qsizetype offset) {
    return QPointF(f.s32(offset), f.s32(offset + 4));
}
QPolygonF points32(const Fields& f, qsizetype offset, qsizetype count) {
    QPolygonF points;
    for (qsizetype i = 0; i < count; ++i) points << pointAt(f, offset + 8 * i);
    return points;
}
QPolygonF points16(const Fields& f, qsizetype offset, qsizetype count) {
    QPolygonF points;
    for (qsizetype i = 0; i < count; ++i)
        points << QPointF(f.s16(offset + 4 * i), f.s16(offset + 4 * i + 2));
    return points;
}

// Reads the wide-character form of the font. All 32 characters of the name are read, so the record
// must reach 92 bytes past the offset or it counts as broken.
LogFont logFontW(const Fields& f, qsizetype offset) {
    LogFont font;
    font.height = f.s32(offset);
    font.escapement = f.s32(offset + 8);
    font.weight = f.s32(offset + 16);
    font.italic = f.u8(offset + 20) != 0;
    font.underline = f.u8(offset + 21) != 0;
    font.strikeOut = f.u8(offset + 22) != 0;
    font.charset = f.u8(offset + 23);
    font.face = wideText(f, offset + 28, 32);
    // The name ends at its first zero character; a name that fills all 32 places has none.
    font.face.truncate(font.face.indexOf(QChar(0)) < 0 ? 32 : font.face.indexOf(QChar(0)));
    return font;
}

// Offsets and lengths come from the record and are checked by Fields. No header means that the
// record has no bitmap, which the caller sees as a null image.
QImage emfBitmap(const Fields& f, qsizetype offBmi, qsizetype cbBmi, qsizetype offBits,
                 qsizetype cbBits) {
    if (cbBmi == 0) return {};
    return dibImage(f.bytes(offBmi, cbBmi), f.bytes(offBits, cbBits));
}

// Reads the size and the recording device from the header, then plays the records. Coordinates are
// turned into pixels of the recording device first, and deviceToImage then fits the frame on that
// device to the image.
QImage playEmf(const QByteArray& bytes) {
    const Fields header(bytes, 0, std::min<qsizetype>(bytes.size(), 108));
    const QRectF bounds = rectAt(header, 8);
    const QRectF frame = rectAt(header, 24);  // hundredths of a millimetre
    const QSizeF device(header.s32(72), header.s32(76));
    const QSizeF millimetres(header.s32(80), header.s32(84));
    // Stands in when the header gives no usable device size in pixels and millimetres.
    QSizeF pixelsPerMm(kPixelsPerInch / 25.4, kPixelsPerInch / 25.4);
    if (device.width() > 0 && device.height() > 0 && millimetres.width() > 0 &&
        millimetres.height() > 0)
        pixelsPerMm =
            QSizeF(device.width() / millimetres.width(), device.height() / millimetres.height());

    QRectF frameOnDevice(
        frame.left() / 100 * pixelsPerMm.width(), frame.top() / 100 * pixelsPerMm.height(),
        frame.width() / 100 * pixelsPerMm.width(), frame.height() / 100 * pixelsPerMm.height());
    // The frame is in hundredths of a millimetre, 2540 to the inch: a width of 5080 is two inches,
    // or 192 pixels.
    QSize size = fitted(
        QSizeF(frame.width() / 2540 * kPixelsPerInch, frame.height() / 2540 * kPixelsPerInch));
    // Without a usable frame the bounds in device pixels decide. Their right and bottom pixels
    // belong to the picture, hence the added 1.
    if (size.isEmpty() || frameOnDevice.isEmpty()) {
        frameOnDevice = QRectF(bounds.topLeft(), bounds.size() + QSizeF(1, 1));
        size = fitted(frameOnDevice.size());
    }
    if (size.isEmpty()) return {};

    QImage image = blank(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QTransform deviceToImage =
        QTransform::fromTranslate(-frameOnDevice.left(), -frameOnDevice.top()) *
        QTransform::fromScale(size.width() / frameOnDevice.width(),
                              size.height() / frameOnDevice.height());
    Player player(painter, deviceToImage, pixelsPerMm);
    std::vector<GdiObject> objects(std::max<quint32>(header.u16(56), 1));
    // The header's object count is a first guess; a higher number enlarges the table up to
    // kMostObjects. Enlarging moves the objects, so a returned reference is good until the next
    // call, and each record calls this once.
    const auto object = [&](quint32 index) -> GdiObject& {
        if (index >= kMostObjects) throw Broken{};
        if (index >= objects.size()) objects.resize(index + 1);
        return objects[index];
    };

    // Playing starts at 0 because the header is itself a record; its type has no case below and is
    // passed over.
    qsizetype offset = 0;
    while (offset + 8 <= bytes.size()) {
        const Fields head(bytes, offset, offset + 8);
        const quint32 type = head.u32(0);
        const quint32 length = head.u32(4);
        // A length of at least 8 ensures that the loop moves on, and the end check keeps the
        // record inside the file.
        if (length < 8 || length % 4 != 0 || offset + length > bytes.size()) throw Broken{};
        const Fields f(bytes, offset, offset + length);
        offset += length;
        switch (type) {
            case 14:
                player.finish();
                return image;  // EOF
            case 2:
                player.bezier(points32(f, 28, f.u32(24)), false);
                break;
            case 3:
                player.polygons({points32(f, 28, f.u32(24))});
                break;
            case 4:
                player.polyline(points32(f, 28, f.u32(24)), false);
                break;
            case 5:
                player.bezier(points32(f, 28, f.u32(24)), true);
                break;
            case 6:
                player.polyline(points32(f, 28, f.u32(24)), true);
                break;
            case 7:
            case 8:
            case 90:
            // The counts of all the polygons come first and their points follow in one run: with
            // two polygons the counts are at 32 and 36 and the points begin at 40. Types 90 and 91
            // store points in 4 bytes instead of 8.
            case 91: {
                const bool small = type >= 90;
                const quint32 polys = f.u32(24);
                qsizetype at = 32 + 4 * qsizetype(polys);
                std::vector<QPolygonF> shapes;
                for (quint32 i = 0; i < polys; ++i) {
                    const quint32 count = f.u32(32 + 4 * qsizetype(i));
                    shapes.push_back(small ? points16(f, at, count) : points32(f, at, count));
                    at += qsizetype(count) * (small ? 4 : 8);
                }
                if (type == 8 || type == 91)
                    player.polygons(shapes);
                else
                    for (const QPolygonF& line : shapes) player.polyline(line, false);
                break;
            }
            case 9:
                player.dc.windowExt = QSizeF(f.s32(8), f.s32(12));
                break;
            case 10:
                player.dc.windowOrg = pointAt(f, 8);
                break;
            case 11:
                player.dc.viewportExt = QSizeF(f.s32(8), f.s32(12));
                break;
            case 12:
                player.dc.viewportOrg = pointAt(f, 8);
                break;
            case 17:
                player.dc.mapMode = f.s32(8);
                break;
            case 18:
                player.dc.opaqueBackground = f.u32(8) == 2;
                break;
            case 19:
                player.dc.fillRule = f.u32(8) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
                break;
            case 22:
                player.dc.textAlign = f.u32(8);
                break;
            case 24:
                player.dc.textColor = colorRef(f.u32(8));
                break;
            case 25:
                player.dc.backgroundColor = colorRef(f.u32(8));
                break;
            case 27:
                player.moveTo(pointAt(f, 8));
                break;
            case 30:
                player.clipTo(rectAt(f, 8));
                break;
            case 31:
            case 32: {
                // Multiplies the current extent by two fractions; a zero denominator leaves that
                // axis unchanged.
                QSizeF& ext = type == 31 ? player.dc.viewportExt : player.dc.windowExt;
                const auto ratio = [](qint32 n, qint32 d) { return d == 0 ? 1.0 : double(n) / d; };
                ext = QSizeF(ext.width() * ratio(f.s32(8), f.s32(12)),
                             ext.height() * ratio(f.s32(16), f.s32(20)));
                break;
            }
            case 33:
                player.save();
                break;
            case 34:
                player.restore(f.s32(8));
                break;
            case 35:
            case 36: {
                const QTransform x(f.f32(8), f.f32(12), f.f32(16), f.f32(20), f.f32(24), f.f32(28));
                const quint32 mode = type == 35 ? 4 : f.u32(32);
                // Mode 2 applies the new transform before the present one and mode 3 after it. The
                // order matters as soon as a scale or rotation meets a shift.
                if (mode == 1)
                    player.dc.world = QTransform();
                else if (mode == 2)
                    player.dc.world = x * player.dc.world;
                else if (mode == 3)
                    player.dc.world = player.dc.world * x;
                else if (mode == 4)
                    player.dc.world = x;
                break;
            }
            case 37: {
                const quint32 index = f.u32(8);
                // The top bit marks a built-in object; the remaining bits are its number and not
                // an index into the table.
                if (index & 0x80000000u)
                    player.selectStock(index & 0x7FFFFFFFu);
                else
                    player.select(object(index));
                break;
            }
            case 38: {
                GdiObject& pen = object(f.u32(8));
                pen.kind = Kind::Pen;
                pen.pen = penOf(static_cast<int>(f.u32(12)), f.s32(16), colorRef(f.u32(24)));
                break;
            }
            case 39: {
                GdiObject& brush = object(f.u32(8));
                brush.kind = Kind::Brush;
                brush.brush = brushOf(f.u32(12), colorRef(f.u32(16)), f.u32(20));
                break;
            }
            case 40:
                // The slot becomes free but the table does not shrink, because records name
                // objects by fixed numbers.
                object(f.u32(8)) = GdiObject{};
                break;
            case 42:
                player.ellipse(rectAt(f, 8));
                break;
            case 43:
                player.rectangle(rectAt(f, 8));
                break;
            case 44:
                player.roundRectangle(rectAt(f, 8), QSizeF(f.s32(24), f.s32(28)));
                break;
            case 45:
            case 46:
            case 47:
                player.arc(type == 45   ? 0
                           : type == 46 ? 1
                                        : 2,
                           rectAt(f, 8), pointAt(f, 24), pointAt(f, 32));
                break;
            case 54:
                player.lineTo(pointAt(f, 8));
                break;
            case 59:
                player.beginPath();
                break;
            case 60:
                player.endPath();
                break;
            case 61:
                player.closeFigure();
                break;
            case 62:
                player.drawPath(true, false);
                break;
            case 63:
                player.drawPath(true, true);
                break;
            case 64:
                player.drawPath(false, true);
                break;
            case 76:
            case 77: {
                const QRectF dest(f.s32(24), f.s32(28), f.s32(32), f.s32(36));
                const quint32 rop = f.u32(40);
                const QImage bitmap = emfBitmap(f, f.u32(84), f.u32(88), f.u32(92), f.u32(96));
                // No bitmap means a plain fill of the rectangle with the operation given.
                if (bitmap.isNull()) {
                    player.fill(dest, rop);
                    break;
                }
                // Type 76 copies without scaling and has no source size of its own, so the source
                // is as large as the destination.
                const QSizeF source = type == 77 ? QSizeF(f.s32(100), f.s32(104)) : dest.size();
                player.image(dest, bitmap, QRectF(QPointF(f.s32(44), f.s32(48)), source));
                break;
            }
            case 80: {
                const QImage bitmap = emfBitmap(f, f.u32(48), f.u32(52), f.u32(56), f.u32(60));
                const QSizeF extent(f.s32(40), f.s32(44));
                player.image(QRectF(pointAt(f, 24), extent), bitmap,
                             QRectF(pointAt(f, 32), extent));
                break;
            }
            case 81: {
                const QImage bitmap = emfBitmap(f, f.u32(48), f.u32(52), f.u32(56), f.u32(60));
                player.image(QRectF(pointAt(f, 24), QSizeF(f.s32(72), f.s32(76))), bitmap,
                             QRectF(pointAt(f, 32), QSizeF(f.s32(40), f.s32(44))));
                break;
            }
            case 82: {
                GdiObject& font = object(f.u32(8));
                font.kind = Kind::Font;
                font.font = logFontW(f, 12);
                break;
            }
            case 83:
            case 84: {
                const qsizetype chars = f.u32(44);
                const qsizetype at = f.u32(48);
                // The text is in the record at the stored offset. For type 83 its bytes are
                // decoded by the character set of the font selected now, so the font has to be
                // selected earlier.
                const QString text = type == 84
                                         ? wideText(f, at, chars)
                                         : byteText(f.bytes(at, chars), player.dc.font.charset);
                player.text(pointAt(f, 36), text, f.u32(52), rectAt(f, 56));
                break;
            }
            case 85:
                player.bezier(points16(f, 28, f.u32(24)), false);
                break;
            case 86:
                player.polygons({points16(f, 28, f.u32(24))});
                break;
            case 87:
                player.polyline(points16(f, 28, f.u32(24)), false);
                break;
            case 88:
                player.bezier(points16(f, 28, f.u32(24)), true);
                break;
            case 89:
                player.polyline(points16(f, 28, f.u32(24)), true);
                break;
            case 94: {
                GdiObject& brush = object(f.u32(8));
                brush.kind = Kind::Brush;
                const QImage pattern = emfBitmap(f, f.u32(16), f.u32(20), f.u32(24), f.u32(28));
                // Grey stands in for a pattern that cannot be decoded, so the filled shape stays
                // visible.
                brush.brush = pattern.isNull() ? QBrush(Qt::gray) : QBrush(pattern);
                break;
            }
            case 95: {
                GdiObject& pen = object(f.u32(8));
                pen.kind = Kind::Pen;
                const quint32 style = f.u32(28);
                const bool geometric = (style & 0x10000) != 0;
                // A pen whose brush style is 1 draws nothing. The stored width counts for
                // geometric pens alone; others get 0 and so stay one pixel wide.
                pen.pen = f.u32(36) == 1 ? QPen(Qt::NoPen)
                                         : penOf(static_cast<int>(style), geometric ? f.u32(32) : 0,
                                                 colorRef(f.u32(40)));
                break;
            }
            default:
                break;
        }
    }
    // A file that stops without an end record still yields what has been drawn so far.
    player.finish();
    return image;
}

// ---- Windows metafiles ----

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;

// An optional 22-byte block with its own key may come before the 18-byte standard header, hence
// the minimum of 40. Without the key, the type, the header size of 9 words and the version must
// all fit, since the format has no other signature.
bool isWmf(const QByteArray& bytes) {
    if (bytes.size() < 18) return false;
    const Fields f(bytes, 0, bytes.size());
    if (f.u32(0) == kPlaceableKey) return bytes.size() >= 40;
    return (f.u16(0) == 1 || f.u16(0) == 2) && f.u16(2) == 9 &&
           (f.u16(4) == 0x0300 || f.u16(4) == 0x0100);
}

// This format stores arguments in reverse order, so the offsets are read backwards to get left,
// top, right and bottom.
QRectF wmfRect(const Fields& f, qsizetype offset) {  // bottom, right, top, left
    return QRectF(QPointF(f.s16(offset + 6), f.s16(offset + 4)),
                  QPointF(f.s16(offset + 2), f.s16(offset)));
}
QPointF wmfPoint(const Fields& f, qsizetype offset) {  // y, x
    return QPointF(f.s16(offset + 2), f.s16(offset));
}

// The logical window the records set first, when the file has no placeable header.
QRectF firstWindow(const QByteArray& bytes, qsizetype offset) {
    QPointF origin;
    QSizeF extent;
    while (offset + 6 <= bytes.size()) {
        const Fields head(bytes, offset, offset + 6);
        const qsizetype length = qsizetype(head.u32(0)) * 2;
        // A damaged record just ends the search; playWmf's own loop reports it if the size found
        // is usable.
        if (length < 6 || offset + length > bytes.size()) break;
        const Fields f(bytes, offset, offset + length);
        if (head.u16(4) == 0x020B) origin = wmfPoint(f, 6);
        if (head.u16(4) == 0x020C) {
            extent = QSizeF(wmfPoint(f, 6).x(), wmfPoint(f, 6).y());
            break;
        }
        if (head.u16(4) == 0) break;
        offset += length;
    }
    return QRectF(origin, extent);
}

// Finds the logical window and the image size, sets up a mapping straight from that window to the
// image and plays the records. Lengths and sizes in this format are in 16-bit words.
QImage playWmf(const QByteArray& bytes) {
    const Fields file(bytes, 0, bytes.size());
    qsizetype offset = 0;
    QRectF window;
    QSizeF size;
    if (file.u32(0) == kPlaceableKey) {
        window = QRectF(QPointF(file.s16(6), file.s16(8)), QPointF(file.s16(10), file.s16(12)));
        // Units per inch, with 1440 standing in for 0. At 1440 a box 2880 units wide becomes 2880
        // * 96 / 1440 = 192 pixels.
        const double inch = file.u16(14) != 0 ? file.u16(14) : 1440;
        size = QSizeF(window.width(), window.height()) * (kPixelsPerInch / inch);
        offset = 22;
    }
    // For the usual 9 words this moves on by 18 bytes, to the first record.
    offset += qsizetype(file.u16(offset + 2)) * 2;  // the header's own size, in words
    // Also taken when the block's box has a width or height that is not positive. One logical unit
    // then counts as one pixel before fitted limits the size; the window keeps its signs, so a
    // negative extent still flips the drawing.
    if (window.isEmpty()) {
        window = firstWindow(bytes, offset);
        size = QSizeF(std::abs(window.width()), std::abs(window.height()));
    }
    const QSize pixels = fitted(QSizeF(std::abs(size.width()), std::abs(size.height())));
    if (pixels.isEmpty()) return {};

    QImage image = blank(pixels);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Player player(painter, QTransform(), QSizeF(kPixelsPerInch / 25.4, kPixelsPerInch / 25.4));
    // Mode 8 stretches the window over the image independently on each axis. No record below
    // changes the mode or the viewport, so a new window set by the file is again spread over the
    // whole image.
    player.dc.mapMode = 8;
    player.dc.windowOrg = window.topLeft();
    player.dc.windowExt = window.size();
    player.dc.viewportExt = QSizeF(pixels);
    std::vector<GdiObject> objects;
    std::set<std::size_t> freed;  // a new object takes the lowest free slot
    // Records do not say which number a new object gets, so the numbering must be repeated
    // exactly. With slots 0 to 3 in use and 1 deleted, the next object becomes 1 and the one after
    // it 4.
    const auto create = [&](const GdiObject& made) {
        if (!freed.empty()) {
            objects[*freed.begin()] = made;
            freed.erase(freed.begin());
        } else if (objects.size() < kMostObjects) {
            objects.push_back(made);
        } else {
            throw Broken{};
        }
    };

    while (offset + 6 <= bytes.size()) {
        const Fields head(bytes, offset, offset + 6);
        const qsizetype length = qsizetype(head.u32(0)) * 2;
        // The length includes the 6 bytes of size and function number; anything shorter would keep
        // the loop from moving on.
        if (length < 6 || offset + length > bytes.size()) throw Broken{};
        const Fields f(bytes, offset, offset + length);
        offset += length;
        const quint16 function = head.u16(4);
        switch (function) {
            case 0x0000:
                player.finish();
                return image;
            case 0x0201:
                player.dc.backgroundColor = colorRef(f.u32(6));
                break;
            case 0x0102:
                player.dc.opaqueBackground = f.u16(6) == 2;
                break;
            case 0x0106:
                player.dc.fillRule = f.u16(6) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
                break;
            case 0x0209:
                player.dc.textColor = colorRef(f.u32(6));
                break;
            case 0x012E:
                player.dc.textAlign = f.u16(6);
                break;
            case 0x020B:
                player.dc.windowOrg = wmfPoint(f, 6);
                break;
            case 0x020C:
                player.dc.windowExt = QSizeF(wmfPoint(f, 6).x(), wmfPoint(f, 6).y());
                break;
            case 0x020F:
                player.dc.windowOrg += wmfPoint(f, 6);
                break;
            case 0x0410: {
                const auto ratio = [](qint16 n, qint16 d) { return d == 0 ? 1.0 : double(n) / d; };
                QSizeF& ext = player.dc.windowExt;
                // The arguments are reversed here as well: y denominator, y numerator, x
                // denominator, x numerator.
                ext = QSizeF(ext.width() * ratio(f.s16(12), f.s16(10)),
                             ext.height() * ratio(f.s16(8), f.s16(6)));
                break;
            }
            case 0x001E:
                player.save();
                break;
            case 0x0127:
                player.restore(f.s16(6));
                break;
            case 0x0416:
                player.clipTo(wmfRect(f, 6));
                break;
            case 0x0214:
                player.moveTo(wmfPoint(f, 6));
                break;
            case 0x0213:
                player.lineTo(wmfPoint(f, 6));
                break;
            case 0x041B:
                player.rectangle(wmfRect(f, 6));
                break;
            case 0x061C:
                player.roundRectangle(wmfRect(f, 10), QSizeF(f.s16(8), f.s16(6)));
                break;
            case 0x0418:
                player.ellipse(wmfRect(f, 6));
                break;
            case 0x0817:
            case 0x0830:
            case 0x081A:
                player.arc(function == 0x0817   ? 0
                           : function == 0x0830 ? 1
                                                : 2,
                           wmfRect(f, 14), wmfPoint(f, 10), wmfPoint(f, 6));
                break;
            case 0x0324:
            case 0x0325: {
                QPolygonF points;
                const int count = f.s16(6);
                for (int i = 0; i < count; ++i)
                    points << QPointF(f.s16(8 + 4 * i), f.s16(10 + 4 * i));
                if (function == 0x0324)
                    player.polygons({points});
                else
                    player.polyline(points, false);
                break;
            }
            case 0x0538: {
                const int polys = f.s16(6);
                // The points begin after the list of counts, and at runs on through all the
                // polygons. A negative number of polygons is treated as none.
                qsizetype at = 8 + 2 * qsizetype(std::max(polys, 0));
                std::vector<QPolygonF> shapes;
                for (int p = 0; p < polys; ++p) {
                    QPolygonF points;
                    const int count = f.s16(8 + 2 * p);
                    for (int i = 0; i < count; ++i, at += 4)
                        points << QPointF(f.s16(at), f.s16(at + 2));
                    shapes.push_back(points);
                }
                player.polygons(shapes);
                break;
            }
            case 0x0521: {
                const int count = f.s16(6);
                // The text is padded to a whole word before the position: five characters take six
                // bytes, so y is at 14 and x at 16.
                const qsizetype at = 8 + (count + 1) / 2 * 2;
                player.text(QPointF(f.s16(at + 2), f.s16(at)),
                            byteText(f.bytes(8, count), player.dc.font.charset), 0, {});
                break;
            }
            case 0x0A32: {
                const QPointF at(f.s16(8), f.s16(6));
                const int count = f.s16(10);
                const quint16 options = f.u16(12);
                QRectF box;
                qsizetype text = 14;
                // The rectangle is present only if one of these option bits is set, and the text
                // begins 8 bytes later then.
                if (options & 6) {
                    box = QRectF(QPointF(f.s16(14), f.s16(16)), QPointF(f.s16(18), f.s16(20)));
                    text = 22;
                }
                player.text(at, byteText(f.bytes(text, count), player.dc.font.charset), options,
                            box);
                break;
            }
            case 0x02FA: {
                GdiObject pen;
                pen.kind = Kind::Pen;
                pen.pen = penOf(f.u16(6), f.s16(8), colorRef(f.u32(12)));
                create(pen);
                break;
            }
            case 0x02FC: {
                GdiObject brush;
                brush.kind = Kind::Brush;
                brush.brush = brushOf(f.u16(6), colorRef(f.u32(8)), f.u16(12));
                create(brush);
                break;
            }
            case 0x02FB: {
                GdiObject font;
                font.kind = Kind::Font;
                font.font.height = f.s16(6);
                font.font.escapement = f.s16(10);
                font.font.weight = f.s16(14);
                font.font.italic = f.u8(16) != 0;
                font.font.underline = f.u8(17) != 0;
                font.font.strikeOut = f.u8(18) != 0;
                font.font.charset = f.u8(19);
                // The name may be cut short by the end of the record, so at most what is left is
                // read. A record that ends before offset 24 gives a negative length and counts as
                // broken.
                QByteArray face = f.bytes(24, std::min<qsizetype>(32, f.size() - 24));
                face.truncate(face.indexOf('\0') < 0 ? face.size() : face.indexOf('\0'));
                font.font.face = byteText(face, font.font.charset);
                create(font);
                break;
            }
            case 0x0142: {
                GdiObject brush;
                brush.kind = Kind::Brush;
                const QImage pattern = packedDibImage(f.bytes(10, f.size() - 10));
                brush.brush = pattern.isNull() ? QBrush(Qt::gray) : QBrush(pattern);
                create(brush);
                break;
            }
            case 0x00F7:
            case 0x01F9:
            case 0x06FF:
                // Palettes, regions and the like are not drawn with but do take a number.
                create(GdiObject{Kind::Other, {}, {}, {}});
                break;
            case 0x012D: {
                const quint16 index = f.u16(6);
                // An unknown number is ignored and the former object stays selected.
                if (index < objects.size()) player.select(objects[index]);
                break;
            }
            case 0x01F0: {
                const quint16 index = f.u16(6);
                if (index < objects.size()) {
                    objects[index] = GdiObject{};
                    // The set ignores a number that is already in it, so deleting an object twice
                    // does not hand its slot out twice.
                    freed.insert(index);
                }
                break;
            }
            case 0x0B41:
            case 0x0F43: {
                // One of the two records has an extra word before the rectangles, which shifts all
                // the rest by two bytes.
                const qsizetype base = function == 0x0F43 ? 12 : 10;
                const QRectF dest(f.s16(base + 14), f.s16(base + 12), f.s16(base + 10),
                                  f.s16(base + 8));
                const QRectF source(f.s16(base + 6), f.s16(base + 4), f.s16(base + 2), f.s16(base));
                player.image(dest, packedDibImage(f.bytes(base + 16, f.size() - base - 16)),
                             source);
                break;
            }
            case 0x0940: {
                if (length <= 24) {  // no bitmap: a reserved word, then the rectangle
                    player.fill(QRectF(f.s16(22), f.s16(20), f.s16(18), f.s16(16)), f.u32(6));
                    break;
                }
                const QRectF dest(f.s16(20), f.s16(18), f.s16(16), f.s16(14));
                player.image(dest, packedDibImage(f.bytes(22, f.size() - 22)),
                             QRectF(QPointF(f.s16(12), f.s16(10)), dest.size()));
                break;
            }
            case 0x0D33: {
                const QSizeF extent(f.s16(18), f.s16(16));
                player.image(QRectF(QPointF(f.s16(22), f.s16(20)), extent),
                             packedDibImage(f.bytes(24, f.size() - 24)),
                             QRectF(QPointF(f.s16(14), f.s16(12)), extent));
                break;
            }
            default:
                break;
        }
    }
    player.finish();
    return image;
}

}  // namespace

// Both tests check the size before they read, so no Broken can escape from here.
bool isMetafile(const QByteArray& bytes) { return isEmf(bytes) || isWmf(bytes); }

// Returns a null image on failure and explains it in problem, which must not be null. On success
// problem is left untouched, so the caller should test the image and not the text.
QImage renderMetafile(const QByteArray& bytes, QString* problem) {
    QImage image;
    try {
        if (isEmf(bytes))
            image = playEmf(bytes);
        else if (isWmf(bytes))
            image = playWmf(bytes);
        else {
            *problem = QStringLiteral("это не метафайл");
            return {};
        }
    } catch (const Broken&) {
        *problem = QStringLiteral("метафайл повреждён");
        return {};
    }
    // The players return a null image without throwing when no usable size was found.
    if (image.isNull()) *problem = QStringLiteral("в метафайле не указан размер картинки");
    return image;
}

}  // namespace shell
