/*
 * Holds the objects a metafile makes and turns the style numbers, bitmaps and text of its records
 * into Qt's pens, brushes, images and strings. The table is a vector with a set of freed slots:
 * remove clears a slot and notes it, add takes the lowest noted slot before it lengthens the
 * vector, and at reaches a slot by its index. Both bitmap layouts end in dibImage; packedDibImage
 * first finds where to split the block.
 */
#include "gdi_objects.h"

#include <algorithm>
#include <iterator>

#include "codepage/code_pages.h"
#include "shell/qstr.h"

namespace picture::detail {

// The limit is checked before the table grows, so a wild index in a file cannot claim memory.
// Slots that growth adds in between are Free but not in freed_, so add does not fill them.
GdiObject& ObjectTable::at(quint32 index) {
    if (index >= kMostObjects) throw Broken{};
    if (index >= objects_.size()) objects_.resize(index + 1);
    return objects_[index];
}

const GdiObject* ObjectTable::find(std::size_t index) const {
    return index < objects_.size() ? &objects_[index] : nullptr;
}

void ObjectTable::add(const GdiObject& made) {
    // The set is ordered, so its first entry is the lowest: with 4 slots and 2 and 1 removed, the
    // next objects go to 1, 2 and then 4.
    if (!freed_.empty()) {
        objects_[*freed_.begin()] = made;
        freed_.erase(freed_.begin());
    } else if (objects_.size() < kMostObjects) {
        objects_.push_back(made);
    } else {
        throw Broken{};
    }
}

// The slot is emptied but kept, so the objects after it keep their indices. Removing it twice
// notes it once.
void ObjectTable::remove(std::size_t index) {
    if (index >= objects_.size()) return;
    objects_[index] = GdiObject{};
    freed_.insert(index);
}

QPen penOf(int style, double width, const QColor& color) {
    if ((style & 0xF) == 5) return QPen(Qt::NoPen);
    // By the style's dash, cap and join fields; the first stands for any value not listed.
    static constexpr Qt::PenStyle kDashes[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                               Qt::DashDotLine, Qt::DashDotDotLine};
    static constexpr Qt::PenCapStyle kCaps[] = {Qt::RoundCap, Qt::SquareCap, Qt::FlatCap};
    static constexpr Qt::PenJoinStyle kJoins[] = {Qt::RoundJoin, Qt::BevelJoin, Qt::MiterJoin};
    const auto pick = [](const auto& styles, int field) {
        return field < std::ssize(styles) ? styles[field] : styles[0];
    };
    QPen pen(color);
    pen.setWidthF(width);
    // A cosmetic pen keeps its thickness whatever the transform, so a width of 0 still draws a
    // visible line.
    pen.setCosmetic(width <= 0);
    pen.setStyle(pick(kDashes, style & 0xF));
    pen.setCapStyle(pick(kCaps, style >> 8 & 0xF));
    pen.setJoinStyle(pick(kJoins, style >> 12 & 0xF));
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
            return QBrush(color, hatch < 6 ? hatches[hatch] : Qt::SolidPattern);
        }
        default:
            return QBrush(color);
    }
}

// Qt reads whole BMP files, so the 14-byte file header that metafiles leave out is put in front.
// Its numbers go low byte first: a 40-byte `info` puts the bits at 54, written as 36 00 00 00 in
// hexadecimal.
QImage dibImage(const QByteArray& info, const QByteArray& bits) {
    if (info.size() < 12) return {};
    QByteArray file("BM");
    const quint32 size = static_cast<quint32>(14 + info.size() + bits.size());
    const quint32 offset = static_cast<quint32>(14 + info.size());
    for (quint32 value : {size, 0u, offset})
        for (int i = 0; i < 4; ++i) file.append(char(value >> (8 * i) & 0xFF));
    file += info;
    file += bits;
    return QImage::fromData(file, "BMP");
}

// The bits start after the header and its colours. A 40-byte header with 8 bits a pixel and no
// count of used colours has 256 of 4 bytes, so they start at 40 + 1024 = 1064. The 12-byte header
// has 3-byte colours.
QImage packedDibImage(const QByteArray& dib) {
    if (dib.size() < 12) return {};
    const Fields f(dib, 0, dib.size());
    const quint32 headerSize = f.u32(0);
    qsizetype colours = 0;
    qsizetype colourSize = 4;
    if (headerSize == 12) {
        colourSize = 3;
        const int bitCount = f.u16(10);
        colours = bitCount <= 8 ? qsizetype(1) << bitCount : 0;
    } else {
        const int bitCount = f.u16(14);
        const quint32 compression = f.u32(16);
        const quint32 used = f.u32(32);
        colours = used != 0 ? used : (bitCount <= 8 ? qsizetype(1) << bitCount : 0);
        if (headerSize == 40 && (compression == 3 || compression == 6)) colours += 3;
    }
    // A colour count larger than the block is cut to its end, which leaves no bits.
    const qsizetype infoSize = std::min<qsizetype>(headerSize + colours * colourSize, dib.size());
    return dibImage(dib.left(infoSize), dib.mid(infoSize));
}

QString wideText(const Fields& f, qsizetype offset, qsizetype count) {
    QString text;
    for (qsizetype i = 0; i < count; ++i) text.append(QChar(f.u16(offset + 2 * i)));
    return text;
}

QString byteText(const QByteArray& bytes, int charset) {
    if (charset == 204)
        return shell::toQ(codepage::Decode(codepage::Id::Windows1251, bytes.toStdString()));
    return QString::fromLatin1(bytes);
}

}  // namespace picture::detail
