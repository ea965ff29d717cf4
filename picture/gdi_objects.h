#pragma once

#include <QBrush>
#include <QByteArray>
#include <QImage>
#include <QPen>
#include <QString>
#include <cstddef>
#include <set>
#include <vector>

#include "records.h"

// The drawing objects both kinds of metafile create, select and delete, and the table that
// holds them by index.
namespace picture::detail {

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

enum class Kind { Free, Pen, Brush, Font, Other };

struct GdiObject {
    Kind kind = Kind::Free;
    QPen pen;
    QBrush brush;
    LogFont font;
};

// The objects of a file by index, never more than kMostObjects of them. An enhanced metafile
// names the index of each object it makes; a Windows metafile puts a new one in the lowest free
// slot.
class ObjectTable {
public:
    explicit ObjectTable(std::size_t size = 0) : objects_(size) {}

    // The object at `index`, the table grown to hold it.
    GdiObject& at(quint32 index);
    // The object at `index`, or null beyond the table.
    const GdiObject* find(std::size_t index) const;
    // `made` in the lowest free slot.
    void add(const GdiObject& made);
    // The slot at `index` free for the next object added; nothing beyond the table.
    void remove(std::size_t index);

private:
    std::vector<GdiObject> objects_;
    std::set<std::size_t> freed_;
};

QPen penOf(int style, double width, const QColor& color);
QBrush brushOf(quint32 style, const QColor& color, quint32 hatch);

// A device-independent bitmap: its header (with colours) followed by its bits.
QImage dibImage(const QByteArray& info, const QByteArray& bits);
// A packed bitmap: header, colours and bits in one block.
QImage packedDibImage(const QByteArray& dib);

// `count` UTF-16 characters at `offset`.
QString wideText(const Fields& f, qsizetype offset, qsizetype count);
// Bytes of text in a font's character set: Windows-1251 for Cyrillic, Latin-1 otherwise.
QString byteText(const QByteArray& bytes, int charset);

}  // namespace picture::detail
