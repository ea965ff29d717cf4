/*
 * Plays an enhanced metafile into an image. The header yields the image's size and the transform
 * from device to image; a loop then walks the records from the start of the bytes and hands each
 * one whose type is in a sorted table to its handler. Handlers read fields at offsets counted from
 * the start of their record, whose type and length fill the first 8 bytes. They change the drawing
 * state or the object table in Playback, or have its Player draw, so each record depends on those
 * before it. Playing stops at the end record or when fewer than 8 bytes remain.
 */
#include <QTransform>
#include <algorithm>
#include <vector>

#include "formats.h"
#include "playback.h"

// Enhanced metafiles: 32-bit records, each naming its type and length in bytes.
namespace picture::detail {
namespace {

// The four numbers are corners, not a size: 10, 20, 110, 70 give a rectangle 100 wide and 50 high.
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
// A point takes 4 bytes here, signed x then signed y, against 8 in points32.
QPolygonF points16(const Fields& f, qsizetype offset, qsizetype count) {
    QPolygonF points;
    for (qsizetype i = 0; i < count; ++i)
        points << QPointF(f.s16(offset + 4 * i), f.s16(offset + 4 * i + 2));
    return points;
}

// Reads the wide-character font description that starts at `offset`. The numbers at +4 and +12 are
// skipped, and the face name takes the 64 bytes from +28.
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
    // wideText keeps zeros, so the name is cut at the first one: "Arial" and its padding shrink to
    // 5 characters. A name that fills the field has no zero and keeps all 32.
    font.face.truncate(font.face.indexOf(QChar(0)) < 0 ? 32 : font.face.indexOf(QChar(0)));
    return font;
}

// Both offsets count from the start of the record. A header length of 0 means the record carries
// no bitmap and gives a null image, which blit and createPatternBrush replace with a plain fill or
// brush.
QImage emfBitmap(const Fields& f, qsizetype offBmi, qsizetype cbBmi, qsizetype offBits,
                 qsizetype cbBits) {
    if (cbBmi == 0) return {};
    return dibImage(f.bytes(offBmi, cbBmi), f.bytes(offBits, cbBits));
}

// The number of shapes is at 24, one point count for each shape follows from 32, and the points of
// all shapes come after the last count. With two shapes the counts are at 32 and 36 and the points
// start at 40; if the first has 3 small points, the second starts at 40 + 3 * 4 = 52.
void polyPolygons(Playback& p, const Fields& f, bool small, bool filled) {
    const quint32 polys = f.u32(24);
    qsizetype at = 32 + 4 * qsizetype(polys);
    std::vector<QPolygonF> shapes;
    for (quint32 i = 0; i < polys; ++i) {
        const quint32 count = f.u32(32 + 4 * qsizetype(i));
        shapes.push_back(small ? points16(f, at, count) : points32(f, at, count));
        at += qsizetype(count) * (small ? 4 : 8);
    }
    // Filled shapes go to the player in one call, as one figure of several outlines, while open
    // lines are drawn one by one.
    if (filled)
        p.player.polygons(shapes);
    else
        for (const QPolygonF& line : shapes) p.player.polyline(line, false);
}

// Each axis is multiplied by its own fraction, numerator first: a width of 200 with 3 and 2
// becomes 300. A zero denominator leaves that axis as it was.
void scaleExtent(QSizeF& ext, const Fields& f) {
    const auto ratio = [](qint32 n, qint32 d) { return d == 0 ? 1.0 : double(n) / d; };
    ext = QSizeF(ext.width() * ratio(f.s32(8), f.s32(12)),
                 ext.height() * ratio(f.s32(16), f.s32(20)));
}

// Mode 1 resets the transform, 2 puts the new one before the current one, 3 puts it after, 4
// replaces it, and other modes change nothing. QTransform applies the left factor first, so the
// order matters: with a world that doubles and a new shift by 10, x = 1 becomes (1 + 10) * 2 = 22
// in mode 2 but 1 * 2 + 10 = 12 in mode 3.
void transformWorld(DcState& dc, const Fields& f, quint32 mode) {
    const QTransform x(f.f32(8), f.f32(12), f.f32(16), f.f32(20), f.f32(24), f.f32(28));
    if (mode == 1)
        dc.world = QTransform();
    else if (mode == 2)
        dc.world = x * dc.world;
    else if (mode == 3)
        dc.world = dc.world * x;
    else if (mode == 4)
        dc.world = x;
}

// The top bit marks a stock object, numbered by the other 31 bits: 0x80000005 is stock object 5.
// Without it the number is a slot in the file's own table, and a slot nothing was made in gives a
// Free object.
void selectObject(Playback& p, const Fields& f) {
    const quint32 index = f.u32(8);
    if (index & 0x80000000u)
        p.player.selectStock(index & 0x7FFFFFFFu);
    else
        p.player.select(p.objects.at(index));
}

// The record names its own slot. Making a pen there sets only the kind and the pen, so a brush or
// font made earlier in the same slot stays behind. The reference from at() holds only until the
// table next grows.
void createPen(Playback& p, const Fields& f) {
    GdiObject& pen = p.objects.at(f.u32(8));
    pen.kind = Kind::Pen;
    pen.pen = penOf(static_cast<int>(f.u32(12)), f.s32(16), colorRef(f.u32(24)));
}

void createBrush(Playback& p, const Fields& f) {
    GdiObject& brush = p.objects.at(f.u32(8));
    brush.kind = Kind::Brush;
    brush.brush = brushOf(f.u32(12), colorRef(f.u32(16)), f.u32(20));
}

// `kind` is 0 for an open arc, 1 for a chord and 2 for a pie. The box of the ellipse is at 8, and
// the points that set the start and end are at 24 and 32.
void arc(Playback& p, const Fields& f, int kind) {
    p.player.arc(kind, rectAt(f, 8), pointAt(f, 24), pointAt(f, 32));
}

// BITBLT and STRETCHBLT: a bitmap, or without one a fill by the raster operation.
void blit(Playback& p, const Fields& f, bool stretched) {
    // Unlike the boxes rectAt reads, this one is stored as a corner and a size.
    const QRectF dest(f.s32(24), f.s32(28), f.s32(32), f.s32(36));
    const quint32 rop = f.u32(40);
    const QImage bitmap = emfBitmap(f, f.u32(84), f.u32(88), f.u32(92), f.u32(96));
    if (bitmap.isNull()) {
        p.player.fill(dest, rop);
        return;
    }
    // BITBLT has no source size of its own and copies as much as it covers; only the longer
    // STRETCHBLT has one at 100, so those fields are read only for it.
    const QSizeF source = stretched ? QSizeF(f.s32(100), f.s32(104)) : dest.size();
    p.player.image(dest, bitmap, QRectF(QPointF(f.s32(44), f.s32(48)), source));
}

// One extent serves both the source and the destination, so the bitmap is copied without scaling.
void setDibitsToDevice(Playback& p, const Fields& f) {
    const QImage bitmap = emfBitmap(f, f.u32(48), f.u32(52), f.u32(56), f.u32(60));
    const QSizeF extent(f.s32(40), f.s32(44));
    p.player.image(QRectF(pointAt(f, 24), extent), bitmap, QRectF(pointAt(f, 32), extent));
}

// The destination size at 72 is separate from the source size at 40, and the difference between
// them scales the bitmap.
void stretchDibits(Playback& p, const Fields& f) {
    const QImage bitmap = emfBitmap(f, f.u32(48), f.u32(52), f.u32(56), f.u32(60));
    p.player.image(QRectF(pointAt(f, 24), QSizeF(f.s32(72), f.s32(76))), bitmap,
                   QRectF(pointAt(f, 32), QSizeF(f.s32(40), f.s32(44))));
}

void createFont(Playback& p, const Fields& f) {
    GdiObject& font = p.objects.at(f.u32(8));
    font.kind = Kind::Font;
    font.font = logFontW(f, 12);
}

// The count at 44 is in characters, and the text's offset at 48 is from the start of the record.
// Wide text takes two bytes a character; narrow text takes one and is decoded by the character set
// of the current font, so the font has to be selected before this record plays.
void textOut(Playback& p, const Fields& f, bool wide) {
    const qsizetype chars = f.u32(44);
    const qsizetype at = f.u32(48);
    const QString text =
        wide ? wideText(f, at, chars) : byteText(f.bytes(at, chars), p.player.dc.font.charset);
    p.player.text(pointAt(f, 36), text, f.u32(52), rectAt(f, 56));
}

// A pattern that is absent or cannot be decoded becomes solid gray, so shapes filled with this
// brush still show.
void createPatternBrush(Playback& p, const Fields& f) {
    GdiObject& brush = p.objects.at(f.u32(8));
    brush.kind = Kind::Brush;
    const QImage pattern = emfBitmap(f, f.u32(16), f.u32(20), f.u32(24), f.u32(28));
    brush.brush = pattern.isNull() ? QBrush(Qt::gray) : QBrush(pattern);
}

// Only a geometric pen uses the width at 32; any other passes 0, which penOf turns into a cosmetic
// pen. Brush style 1 at 36 means no brush, hence no line. Style 0x10201, for example, is geometric
// and dashed with a flat cap and a round join.
void createExtPen(Playback& p, const Fields& f) {
    GdiObject& pen = p.objects.at(f.u32(8));
    pen.kind = Kind::Pen;
    const quint32 style = f.u32(28);
    const bool geometric = (style & 0x10000) != 0;
    pen.pen = f.u32(36) == 1
                  ? QPen(Qt::NoPen)
                  : penOf(static_cast<int>(style), geometric ? f.u32(32) : 0, colorRef(f.u32(40)));
}

// The points of a POLY record: their count at 24, the points from 28.
QPolygonF polyPoints32(const Fields& f) { return points32(f, 28, f.u32(24)); }
QPolygonF polyPoints16(const Fields& f) { return points16(f, 28, f.u32(24)); }

// Short names for the parameters of the handlers in the table.
using P = Playback&;
using F = const Fields&;

// Records that only matter on a printer or a palette device are not here and are passed over.
constexpr RecordHandler kRecords[] = {
    {2, [](P p, F f) { p.player.bezier(polyPoints32(f), false); }},    // POLYBEZIER
    {3, [](P p, F f) { p.player.polygons({polyPoints32(f)}); }},       // POLYGON
    {4, [](P p, F f) { p.player.polyline(polyPoints32(f), false); }},  // POLYLINE
    {5, [](P p, F f) { p.player.bezier(polyPoints32(f), true); }},     // POLYBEZIERTO
    {6, [](P p, F f) { p.player.polyline(polyPoints32(f), true); }},   // POLYLINETO
    {7, [](P p, F f) { polyPolygons(p, f, false, false); }},           // POLYPOLYLINE
    {8, [](P p, F f) { polyPolygons(p, f, false, true); }},            // POLYPOLYGON
    {9, [](P p, F f) { p.player.dc.windowExt = QSizeF(f.s32(8), f.s32(12)); }},
    {10, [](P p, F f) { p.player.dc.windowOrg = pointAt(f, 8); }},
    {11, [](P p, F f) { p.player.dc.viewportExt = QSizeF(f.s32(8), f.s32(12)); }},
    {12, [](P p, F f) { p.player.dc.viewportOrg = pointAt(f, 8); }},
    {14, [](P p, F) { p.ended = true; }},  // EOF
    {17, [](P p, F f) { p.player.dc.mapMode = f.s32(8); }},
    {18, [](P p, F f) { p.player.dc.opaqueBackground = f.u32(8) == 2; }},  // SETBKMODE
    {19,
     [](P p, F f) { p.player.dc.fillRule = f.u32(8) == 2 ? Qt::WindingFill : Qt::OddEvenFill; }},
    {22, [](P p, F f) { p.player.dc.textAlign = f.u32(8); }},
    {24, [](P p, F f) { p.player.dc.textColor = colorRef(f.u32(8)); }},
    {25, [](P p, F f) { p.player.dc.backgroundColor = colorRef(f.u32(8)); }},
    {27, [](P p, F f) { p.player.moveTo(pointAt(f, 8)); }},
    {30, [](P p, F f) { p.player.clipTo(rectAt(f, 8)); }},  // INTERSECTCLIPRECT
    {31, [](P p, F f) { scaleExtent(p.player.dc.viewportExt, f); }},
    {32, [](P p, F f) { scaleExtent(p.player.dc.windowExt, f); }},
    {33, [](P p, F) { p.player.save(); }},
    {34, [](P p, F f) { p.player.restore(f.s32(8)); }},
    {35, [](P p, F f) { transformWorld(p.player.dc, f, 4); }},  // SETWORLDTRANSFORM
    {36, [](P p, F f) { transformWorld(p.player.dc, f, f.u32(32)); }},
    {37, selectObject},
    {38, createPen},
    {39, createBrush},
    {40, [](P p, F f) { p.objects.at(f.u32(8)) = GdiObject{}; }},  // DELETEOBJECT
    {42, [](P p, F f) { p.player.ellipse(rectAt(f, 8)); }},
    {43, [](P p, F f) { p.player.rectangle(rectAt(f, 8)); }},
    {44, [](P p, F f) { p.player.roundRectangle(rectAt(f, 8), QSizeF(f.s32(24), f.s32(28))); }},
    {45, [](P p, F f) { arc(p, f, 0); }},
    {46, [](P p, F f) { arc(p, f, 1); }},  // CHORD
    {47, [](P p, F f) { arc(p, f, 2); }},  // PIE
    {54, [](P p, F f) { p.player.lineTo(pointAt(f, 8)); }},
    {59, [](P p, F) { p.player.beginPath(); }},
    {60, [](P p, F) { p.player.endPath(); }},
    {61, [](P p, F) { p.player.closeFigure(); }},
    {62, [](P p, F) { p.player.drawPath(true, false); }},  // FILLPATH
    {63, [](P p, F) { p.player.drawPath(true, true); }},   // STROKEANDFILLPATH
    {64, [](P p, F) { p.player.drawPath(false, true); }},  // STROKEPATH
    {76, [](P p, F f) { blit(p, f, false); }},
    {77, [](P p, F f) { blit(p, f, true); }},
    {80, setDibitsToDevice},
    {81, stretchDibits},
    {82, createFont},
    {83, [](P p, F f) { textOut(p, f, false); }},
    {84, [](P p, F f) { textOut(p, f, true); }},
    {85, [](P p, F f) { p.player.bezier(polyPoints16(f), false); }},    // POLYBEZIER16
    {86, [](P p, F f) { p.player.polygons({polyPoints16(f)}); }},       // POLYGON16
    {87, [](P p, F f) { p.player.polyline(polyPoints16(f), false); }},  // POLYLINE16
    {88, [](P p, F f) { p.player.bezier(polyPoints16(f), true); }},     // POLYBEZIERTO16
    {89, [](P p, F f) { p.player.polyline(polyPoints16(f), true); }},   // POLYLINETO16
    {90, [](P p, F f) { polyPolygons(p, f, true, false); }},            // POLYPOLYLINE16
    {91, [](P p, F f) { polyPolygons(p, f, true, true); }},             // POLYPOLYGON16
    {94, createPatternBrush},
    {95, createExtPen},
};
// handlerOf searches by halves, which needs types in strictly rising order. A record added out of
// place or twice stops the build here.
static_assert(sortedByType(kRecords));

// Where the picture lies on the reference device, and its size in pixels.
struct Frame {
    // Pixels of the reference device in a millimetre, across and down.
    QSizeF pixelsPerMm;
    // The frame in pixels of the reference device, where the picture is drawn before it is moved
    // and scaled.
    QRectF onDevice;
    // The size of the image made, reckoned from the frame at kPixelsPerInch and not from the
    // device's own density.
    QSize size;
};

// Works in two scales. For a frame 2540 wide, which is 25.4 mm, on a device of 1920 pixels over
// 480 mm, the density is 4 pixels a millimetre and the frame spans 101.6 device pixels, while the
// image gets one inch, kPixelsPerInch pixels, before fitted() has its say.
Frame frameOf(const Fields& header) {
    const QRectF bounds = rectAt(header, 8);
    const QRectF frame = rectAt(header, 24);  // hundredths of a millimetre
    const QSizeF device(header.s32(72), header.s32(76));
    const QSizeF millimetres(header.s32(80), header.s32(84));
    QSizeF pixelsPerMm(kPixelsPerInch / 25.4, kPixelsPerInch / 25.4);
    // A missing or negative device size would give a division by zero or a mirrored scale, so the
    // density then stays at kPixelsPerInch.
    if (device.width() > 0 && device.height() > 0 && millimetres.width() > 0 &&
        millimetres.height() > 0)
        pixelsPerMm =
            QSizeF(device.width() / millimetres.width(), device.height() / millimetres.height());

    QRectF frameOnDevice(
        frame.left() / 100 * pixelsPerMm.width(), frame.top() / 100 * pixelsPerMm.height(),
        frame.width() / 100 * pixelsPerMm.width(), frame.height() / 100 * pixelsPerMm.height());
    QSize size = fitted(
        QSizeF(frame.width() / 2540 * kPixelsPerInch, frame.height() / 2540 * kPixelsPerInch));
    // Without a usable frame the bounds serve, already in device pixels. Their right and bottom
    // edges are inclusive, hence the added 1: bounds from 0 to 99 cover 100 pixels. The size can
    // still be empty, which playEmf checks.
    if (size.isEmpty() || frameOnDevice.isEmpty()) {
        frameOnDevice = QRectF(bounds.topLeft(), bounds.size() + QSizeF(1, 1));
        size = fitted(frameOnDevice.size());
    }
    return {pixelsPerMm, frameOnDevice, size};
}

}  // namespace

// The length is tested first, so the reads at 0 and 40 stay inside the bytes. The 88 bytes also
// cover all that frameOf reads, whose last field ends there, so playEmf relies on this test having
// passed.
bool isEmf(const QByteArray& bytes) {
    return bytes.size() >= 88 && Fields(bytes, 0, bytes.size()).u32(0) == 1 &&
           Fields(bytes, 0, bytes.size()).u32(40) == 0x464D4520;
}

QImage playEmf(const QByteArray& bytes) {
    const Fields header(bytes, 0, std::min<qsizetype>(bytes.size(), 108));
    const Frame frame = frameOf(header);
    if (frame.size.isEmpty()) return {};

    QImage image = blank(frame.size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The shift comes first and the scale second, so the frame's corner lands on the image's
    // origin. With the frame's left at 50, a frame 200 wide and an image 100 wide, device x 150
    // becomes (150 - 50) * 0.5 = 50.
    const QTransform deviceToImage =
        QTransform::fromTranslate(-frame.onDevice.left(), -frame.onDevice.top()) *
        QTransform::fromScale(frame.size.width() / frame.onDevice.width(),
                              frame.size.height() / frame.onDevice.height());
    Player player(painter, deviceToImage, frame.pixelsPerMm);
    // The header's count of objects only sets the starting size, at least 1; ObjectTable::at grows
    // the table for a higher index.
    Playback playback{player, ObjectTable(std::max<quint32>(header.u16(56), 1))};

    qsizetype offset = 0;
    while (!playback.ended && offset + 8 <= bytes.size()) {
        const Fields head(bytes, offset, offset + 8);
        const quint32 type = head.u32(0);
        const quint32 length = head.u32(4);
        // A length under 8 could not hold the record's own head, and 0 would keep the loop in
        // place for ever. A record must also be a whole number of 32-bit words and end within the
        // file.
        if (length < 8 || length % 4 != 0 || offset + length > bytes.size()) throw Broken{};
        const Fields f(bytes, offset, offset + length);
        offset += length;
        // A type missing from the table, such as the header's own type 1, is passed over, since
        // the offset has already moved on by its length.
        if (const RecordPlayer play = handlerOf(kRecords, type)) play(playback, f);
    }
    player.finish();
    return image;
}

}  // namespace picture::detail
