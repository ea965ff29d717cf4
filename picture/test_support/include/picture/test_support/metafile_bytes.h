#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <initializer_list>

// Metafiles made in memory for the tests of the player and of the windows that show them.
namespace picture::test_support {

// Little-endian bytes of metafile records, written by hand from the file layout.
class Bytes {
public:
    Bytes& u16(int value) { return put(value, 2); }
    Bytes& u32(qint64 value) { return put(value, 4); }
    Bytes& u16s(std::initializer_list<int> values) {
        for (int v : values) u16(v);
        return *this;
    }
    Bytes& u32s(std::initializer_list<qint64> values) {
        for (qint64 v : values) u32(v);
        return *this;
    }
    Bytes& append(const QByteArray& more) {
        bytes_ += more;
        return *this;
    }
    const QByteArray& bytes() const { return bytes_; }

private:
    Bytes& put(qint64 value, int size) {
        for (int i = 0; i < size; ++i) bytes_.append(char(value >> (8 * i) & 0xFF));
        return *this;
    }
    QByteArray bytes_;
};

inline QByteArray emfRecord(quint32 type, std::initializer_list<qint64> fields) {
    return Bytes().u32(type).u32(8 + 4 * qint64(fields.size())).u32s(fields).bytes();
}

inline QByteArray wmfRecord(int function, std::initializer_list<int> words) {
    return Bytes().u32(3 + qint64(words.size())).u16(function).u16s(words).bytes();
}

// A placeable metafile of 1000 x 500 units at 1000 an inch (96 x 48 pixels) with a blue
// ellipse in the middle, no outline.
inline QByteArray blueEllipseWmf() {
    Bytes body;
    body.append(wmfRecord(0x02FC, {0, 0x0000, 0x00FF, 0}))  // CREATEBRUSHINDIRECT: blue
        .append(wmfRecord(0x012D, {0}))                     // SELECTOBJECT
        .append(wmfRecord(0x02FA, {5, 0, 0, 0, 0}))         // CREATEPENINDIRECT: null pen
        .append(wmfRecord(0x012D, {1}))
        .append(wmfRecord(0x020B, {0, 0}))                // SETWINDOWORG
        .append(wmfRecord(0x020C, {500, 1000}))           // SETWINDOWEXT (y, x)
        .append(wmfRecord(0x0418, {400, 900, 100, 100}))  // ELLIPSE (bottom, right, top, left)
        .append(wmfRecord(0x0000, {}));
    Bytes file;
    file.u32(0x9AC6CDD7).u16s({0, 0, 0, 1000, 500, 1000}).u32(0).u16(0);
    file.u16s({1, 9, 0x0300}).u32(9 + body.bytes().size() / 2).u16(2).u32(8).u16(0);
    file.append(body.bytes());
    return file.bytes();
}

// A placeable metafile of side x side pixels (96 units an inch, the window's origin at 0,0)
// holding `records`, which use at most `objects` object slots.
inline QByteArray placeableWmf(const QByteArray& records, int side, int objects = 4) {
    Bytes body;
    body.append(records).append(wmfRecord(0x0000, {}));
    Bytes file;
    file.u32(0x9AC6CDD7).u16s({0, 0, 0, side, side, 96}).u32(0).u16(0);
    file.u16s({1, 9, 0x0300}).u32(9 + body.bytes().size() / 2).u16(objects).u32(0).u16(0);
    file.append(body.bytes());
    return file.bytes();
}

// A POLYGON (0x0324) or POLYLINE (0x0325) record of `count` points strewn over 0..side, the
// same points each time.
inline QByteArray scribbleRecord(int function, int count, int side) {
    Bytes points;
    quint32 state = 12345;
    const auto next = [&state, side] {
        state = state * 1103515245u + 12345u;
        return int(state >> 16) % (side + 1);
    };
    for (int i = 0; i < 2 * count; ++i) points.u16(next());
    Bytes record;
    record.u32(4 + 2 * qint64(count)).u16(function).u16(count).append(points.bytes());
    return record.bytes();
}

}  // namespace picture::test_support
