/*
 * Recognises a Windows metafile and plays its records onto a QImage. isWmf tests the header;
 * playWmf asks frameOf for the start of the records, the logical window and the pixel size, then
 * walks the records and hands each to its handler from kRecords. Handlers decode the fields and
 * either draw through the Player, change its drawing context, or update the object table. Field
 * offsets count from the start of the record: size at 0, function at 4, parameters from 6. Objects
 * are selected and deleted by slot number, so creation records must be played in file order.
 */
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "formats.h"
#include "playback.h"

// Windows metafiles: 16-bit records, each naming its length in words and its function, with or
// without the placeable header before them.
namespace picture::detail {
namespace {

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;

// The words 20, 30, 5, 10 give the rectangle from (10, 5) to (30, 20). The corners are not
// normalised, so a mirrored rectangle keeps a negative width or height.
QRectF wmfRect(const Fields& f, qsizetype offset) {  // bottom, right, top, left
    return QRectF(QPointF(f.s16(offset + 6), f.s16(offset + 4)),
                  QPointF(f.s16(offset + 2), f.s16(offset)));
}
QPointF wmfPoint(const Fields& f, qsizetype offset) {  // y, x
    return QPointF(f.s16(offset + 2), f.s16(offset));
}

// The length in bytes of the record at `offset` (its size is given in words), 0 when the record
// does not fit in the file.
qsizetype recordLength(const QByteArray& bytes, qsizetype offset) {
    if (offset + 6 > bytes.size()) return 0;
    const qsizetype length = qsizetype(Fields(bytes, offset, offset + 6).u32(0)) * 2;
    // The size and function fields alone take 6 bytes. Refusing less also keeps the loops that
    // step by this length from standing still. A size of 5 words gives 10 bytes.
    return length < 6 || offset + length > bytes.size() ? 0 : length;
}

// The logical window the records set first, when the file has no placeable header.
QRectF firstWindow(const QByteArray& bytes, qsizetype offset) {
    QPointF origin;
    QSizeF extent;
    while (const qsizetype length = recordLength(bytes, offset)) {
        const Fields f(bytes, offset, offset + length);
        if (f.u16(4) == 0x020B) origin = wmfPoint(f, 6);
        // The extent ends the walk, so only an origin set before it counts; with none, the origin
        // stays at (0, 0).
        if (f.u16(4) == 0x020C) {
            extent = QSizeF(wmfPoint(f, 6).x(), wmfPoint(f, 6).y());
            break;
        }
        if (f.u16(4) == 0) break;
        offset += length;
    }
    return QRectF(origin, extent);
}

// The parameters run y denominator, y numerator, x denominator, x numerator. With 1, 3, 2, 1 an
// extent of 1000 × 500 becomes 500 × 1500. A zero denominator leaves its axis unchanged.
void scaleWindowExtent(Playback& p, const Fields& f) {
    const auto ratio = [](qint16 n, qint16 d) { return d == 0 ? 1.0 : double(n) / d; };
    QSizeF& ext = p.player.dc.windowExt;
    ext =
        QSizeF(ext.width() * ratio(f.s16(12), f.s16(10)), ext.height() * ratio(f.s16(8), f.s16(6)));
}

// The record stores the end point first, then the start point, then the rectangle; the player
// takes them in the opposite order. The kind is 0 for an open arc, 1 for a chord and 2 for a pie.
void arc(Playback& p, const Fields& f, int kind) {
    p.player.arc(kind, wmfRect(f, 14), wmfPoint(f, 10), wmfPoint(f, 6));
}

// Points in an array are stored x first, unlike the y-first single points that wmfPoint reads. A
// negative count yields an empty polygon.
QPolygonF polygonAt6(const Fields& f) {
    QPolygonF points;
    const int count = f.s16(6);
    for (int i = 0; i < count; ++i) points << QPointF(f.s16(8 + 4 * i), f.s16(10 + 4 * i));
    return points;
}

void polyPolygon(Playback& p, const Fields& f) {
    const int polys = f.s16(6);
    // The points of all polygons follow the table of counts in one run, so `at` carries on from
    // one polygon to the next. With two polygons of 3 and 4 points, the first starts at 8 + 2 * 2
    // = 12 and the second at 12 + 3 * 4 = 24.
    qsizetype at = 8 + 2 * qsizetype(std::max(polys, 0));
    std::vector<QPolygonF> shapes;
    for (int n = 0; n < polys; ++n) {
        QPolygonF points;
        const int count = f.s16(8 + 2 * n);
        for (int i = 0; i < count; ++i, at += 4) points << QPointF(f.s16(at), f.s16(at + 2));
        shapes.push_back(points);
    }
    p.player.polygons(shapes);
}

void textOut(Playback& p, const Fields& f) {
    const int count = f.s16(6);
    // The string is padded to a whole word and the position follows it, y first. Five characters
    // take 6 bytes, so y is at 14 and x at 16.
    const qsizetype at = 8 + (count + 1) / 2 * 2;
    p.player.text(QPointF(f.s16(at + 2), f.s16(at)),
                  byteText(f.bytes(8, count), p.player.dc.font.charset), 0, {});
}

void extTextOut(Playback& p, const Fields& f) {
    const QPointF at(f.s16(8), f.s16(6));
    const int count = f.s16(10);
    const quint16 options = f.u16(12);
    QRectF box;
    qsizetype text = 14;
    // Bits 2 and 4 (opaque and clipped) mean that a rectangle stands before the text and moves it
    // 8 bytes on. This rectangle is stored left, top, right, bottom, so wmfRect would misread it.
    if (options & 6) {
        box = QRectF(QPointF(f.s16(14), f.s16(16)), QPointF(f.s16(18), f.s16(20)));
        text = 22;
    }
    p.player.text(at, byteText(f.bytes(text, count), p.player.dc.font.charset), options, box);
}

void createPen(Playback& p, const Fields& f) {
    GdiObject pen;
    pen.kind = Kind::Pen;
    // The width is stored as a point of which only x, at 8, counts; the word at 10 is skipped,
    // which puts the colour at 12.
    pen.pen = penOf(f.u16(6), f.s16(8), colorRef(f.u32(12)));
    p.objects.add(pen);
}

void createBrush(Playback& p, const Fields& f) {
    GdiObject brush;
    brush.kind = Kind::Brush;
    brush.brush = brushOf(f.u16(6), colorRef(f.u32(8)), f.u16(12));
    p.objects.add(brush);
}

void createFont(Playback& p, const Fields& f) {
    GdiObject font;
    font.kind = Kind::Font;
    font.font.height = f.s16(6);
    font.font.escapement = f.s16(10);
    font.font.weight = f.s16(14);
    font.font.italic = f.u8(16) != 0;
    font.font.underline = f.u8(17) != 0;
    font.font.strikeOut = f.u8(18) != 0;
    font.font.charset = f.u8(19);
    // The face name takes at most 32 bytes, fewer when the record ends sooner, and stops at the
    // first zero byte. It is decoded with the font's charset, so that field has to be read first.
    QByteArray face = f.bytes(24, std::min<qsizetype>(32, f.size() - 24));
    face.truncate(face.indexOf('\0') < 0 ? face.size() : face.indexOf('\0'));
    font.font.face = byteText(face, font.font.charset);
    p.objects.add(font);
}

void createPatternBrush(Playback& p, const Fields& f) {
    GdiObject brush;
    brush.kind = Kind::Brush;
    const QImage pattern = packedDibImage(f.bytes(10, f.size() - 10));
    // A bitmap that cannot be decoded still yields a brush, plain gray, so the slot is filled and
    // later object numbers stay right.
    brush.brush = pattern.isNull() ? QBrush(Qt::gray) : QBrush(pattern);
    p.objects.add(brush);
}

void selectObject(Playback& p, const Fields& f) {
    if (const GdiObject* object = p.objects.find(f.u16(6))) p.player.select(*object);
}

// DIBSTRETCHBLT and STRETCHDIB, whose fields begin at `base`.
void stretch(Playback& p, const Fields& f, qsizetype base) {
    // Both rectangles are stored backwards: height, width, y, x, with the source before the
    // destination. `base` is 10 when only the raster operation precedes them and 12 when a colour
    // usage word follows it; the bitmap starts 16 bytes after `base`.
    const QRectF dest(f.s16(base + 14), f.s16(base + 12), f.s16(base + 10), f.s16(base + 8));
    const QRectF source(f.s16(base + 6), f.s16(base + 4), f.s16(base + 2), f.s16(base));
    p.player.image(dest, packedDibImage(f.bytes(base + 16, f.size() - base - 16)), source);
}

void dibBitBlt(Playback& p, const Fields& f) {
    if (f.size() <= 24) {  // no bitmap: a reserved word, then the rectangle
        // The reserved word at 14 pushes each rectangle field 2 bytes on from its place in the
        // form with a bitmap: x is at 22 here and at 20 below.
        p.player.fill(QRectF(f.s16(22), f.s16(20), f.s16(18), f.s16(16)), f.u32(6));
        return;
    }
    const QRectF dest(f.s16(20), f.s16(18), f.s16(16), f.s16(14));
    p.player.image(dest, packedDibImage(f.bytes(22, f.size() - 22)),
                   QRectF(QPointF(f.s16(12), f.s16(10)), dest.size()));
}

void setDibToDevice(Playback& p, const Fields& f) {
    // One extent serves both source and destination, so the bitmap is drawn unscaled.
    const QSizeF extent(f.s16(18), f.s16(16));
    p.player.image(QRectF(QPointF(f.s16(22), f.s16(20)), extent),
                   packedDibImage(f.bytes(24, f.size() - 24)),
                   QRectF(QPointF(f.s16(14), f.s16(12)), extent));
}

// Objects the player does not draw with still take their slot.
void addUnused(Playback& p, const Fields&) { p.objects.add(GdiObject{Kind::Other, {}, {}, {}}); }

// Short names for the parameters of the handlers in the table.
using P = Playback&;
using F = const Fields&;

// Records that only matter on a printer or a palette device are not here and are passed over.
constexpr RecordHandler kRecords[] = {
    {0x0000, [](P p, F) { p.ended = true; }},  // EOF
    {0x001E, [](P p, F) { p.player.save(); }},
    {0x00F7, addUnused},  // CREATEPALETTE
    {0x0102, [](P p, F f) { p.player.dc.opaqueBackground = f.u16(6) == 2; }},
    {0x0106,
     [](P p, F f) { p.player.dc.fillRule = f.u16(6) == 2 ? Qt::WindingFill : Qt::OddEvenFill; }},
    {0x0127, [](P p, F f) { p.player.restore(f.s16(6)); }},
    {0x012D, selectObject},
    {0x012E, [](P p, F f) { p.player.dc.textAlign = f.u16(6); }},
    {0x0142, createPatternBrush},
    {0x01F0, [](P p, F f) { p.objects.remove(f.u16(6)); }},  // DELETEOBJECT
    {0x01F9, addUnused},                                     // CREATEPATTERNBRUSH
    {0x0201, [](P p, F f) { p.player.dc.backgroundColor = colorRef(f.u32(6)); }},
    {0x0209, [](P p, F f) { p.player.dc.textColor = colorRef(f.u32(6)); }},
    {0x020B, [](P p, F f) { p.player.dc.windowOrg = wmfPoint(f, 6); }},
    {0x020C,
     [](P p, F f) { p.player.dc.windowExt = QSizeF(wmfPoint(f, 6).x(), wmfPoint(f, 6).y()); }},
    {0x020F, [](P p, F f) { p.player.dc.windowOrg += wmfPoint(f, 6); }},
    {0x0213, [](P p, F f) { p.player.lineTo(wmfPoint(f, 6)); }},
    {0x0214, [](P p, F f) { p.player.moveTo(wmfPoint(f, 6)); }},
    {0x02FA, createPen},
    {0x02FB, createFont},
    {0x02FC, createBrush},
    {0x0324, [](P p, F f) { p.player.polygons({polygonAt6(f)}); }},
    {0x0325, [](P p, F f) { p.player.polyline(polygonAt6(f), false); }},
    {0x0410, scaleWindowExtent},
    {0x0416, [](P p, F f) { p.player.clipTo(wmfRect(f, 6)); }},
    {0x0418, [](P p, F f) { p.player.ellipse(wmfRect(f, 6)); }},
    {0x041B, [](P p, F f) { p.player.rectangle(wmfRect(f, 6)); }},
    {0x0521, textOut},
    {0x0538, polyPolygon},
    {0x061C, [](P p, F f) { p.player.roundRectangle(wmfRect(f, 10), QSizeF(f.s16(8), f.s16(6))); }},
    {0x06FF, addUnused},  // CREATEREGION
    {0x0817, [](P p, F f) { arc(p, f, 0); }},
    {0x081A, [](P p, F f) { arc(p, f, 2); }},  // PIE
    {0x0830, [](P p, F f) { arc(p, f, 1); }},  // CHORD
    {0x0940, dibBitBlt},
    {0x0A32, extTextOut},
    {0x0B41, [](P p, F f) { stretch(p, f, 10); }},  // DIBSTRETCHBLT
    {0x0D33, setDibToDevice},
    {0x0F43, [](P p, F f) { stretch(p, f, 12); }},  // STRETCHDIB
};
// A new record must be inserted in ascending order of its function number, or the build stops
// here.
static_assert(sortedByType(kRecords));

// Where the records start, the logical window they draw in, and the picture's size in pixels.
struct Frame {
    qsizetype records = 0;
    QRectF window;
    QSize pixels;
};

Frame frameOf(const QByteArray& bytes) {
    const Fields file(bytes, 0, bytes.size());
    Frame frame;
    QSizeF size;
    if (file.u32(0) == kPlaceableKey) {
        frame.window =
            QRectF(QPointF(file.s16(6), file.s16(8)), QPointF(file.s16(10), file.s16(12)));
        // Units per inch turn the window into a physical size: 2880 units at 1440 per inch are 2
        // inches, thus 2 * kPixelsPerInch pixels. A zero field is read as 1440, which also avoids
        // dividing by zero.
        const double inch = file.u16(14) != 0 ? file.u16(14) : 1440;
        size = QSizeF(frame.window.width(), frame.window.height()) * (kPixelsPerInch / inch);
        frame.records = 22;
    }
    // The usual header is 9 words, so records start at byte 18, or at 22 + 18 = 40 after a
    // placeable header.
    frame.records += qsizetype(file.u16(frame.records + 2)) * 2;  // the header's size, in words
    // This also catches a placeable header whose rectangle has no positive width or height. One
    // logical unit then counts as one pixel before fitting.
    if (frame.window.isEmpty()) {
        frame.window = firstWindow(bytes, frame.records);
        size = frame.window.size();
    }
    // An extent may be negative to mirror the picture. The pixel size drops the sign, while the
    // window keeps it for the mapping.
    frame.pixels = fitted(QSizeF(std::abs(size.width()), std::abs(size.height())));
    return frame;
}

}  // namespace

bool isWmf(const QByteArray& bytes) {
    // 18 bytes hold the plain header, and 40 hold it together with the placeable one, so the
    // fields tested below lie inside the data.
    if (bytes.size() < 18) return false;
    const Fields f(bytes, 0, bytes.size());
    if (f.u32(0) == kPlaceableKey) return bytes.size() >= 40;
    return (f.u16(0) == 1 || f.u16(0) == 2) && f.u16(2) == 9 &&
           (f.u16(4) == 0x0300 || f.u16(4) == 0x0100);
}

QImage playWmf(const QByteArray& bytes) {
    const Frame frame = frameOf(bytes);
    if (frame.pixels.isEmpty()) return {};

    QImage image = blank(frame.pixels);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Player player(painter, QTransform(), QSizeF(kPixelsPerInch / 25.4, kPixelsPerInch / 25.4));
    // Mode 8 is GDI's anisotropic mapping, which scales each axis on its own from window to
    // viewport: a 1000-unit window on 500 pixels gives half a pixel per unit. The record table has
    // no entry for the mapping mode or the viewport, so the window records alone adjust this
    // setup.
    player.dc.mapMode = 8;
    player.dc.windowOrg = frame.window.topLeft();
    player.dc.windowExt = frame.window.size();
    player.dc.viewportExt = QSizeF(frame.pixels);
    Playback playback{player, ObjectTable()};

    qsizetype offset = frame.records;
    // Playing ends at the EOF record or when fewer than 6 bytes remain, so a file without an EOF
    // record still gives its picture.
    while (!playback.ended && offset + 6 <= bytes.size()) {
        const qsizetype length = recordLength(bytes, offset);
        // Six bytes are known to remain here, so zero means a bad size field. Without a length the
        // next record cannot be found, and the whole picture is given up.
        if (length == 0) throw Broken{};
        const Fields f(bytes, offset, offset + length);
        offset += length;
        if (const RecordPlayer play = handlerOf(kRecords, f.u16(4))) play(playback, f);
    }
    player.finish();
    return image;
}

}  // namespace picture::detail
