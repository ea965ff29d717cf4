#pragma once

#include <QByteArray>
#include <QColor>
#include <cmath>
#include <cstddef>
#include <cstring>

// What the WMF and EMF players share below the drawing: the limits every file is held to and the
// checked reading of record fields.
namespace picture::detail {

constexpr double kPixelsPerInch = 96.0;
constexpr int kLargestSide = 2048;
// Far beyond what drawings nest or hold; more is a broken file that would only fill the memory.
constexpr std::size_t kMostSavedStates = 1024;
constexpr std::size_t kMostObjects = 0x10000;  // the headers count objects in 16 bits

// Thrown for a file that breaks its own layout or the limits; the whole picture is refused.
struct Broken {};

// Thrown before a drawing record that would take the picture past kMostDrawingWork; the whole
// picture is refused.
struct TooComplex {};

// The drawing work one picture may take, in pixels painted: about a second of the rasterizer,
// hundreds of times what a drawing of the course takes at the largest side.
constexpr double kMostDrawingWork = 1.5e9;
// Each scanline an edge crosses costs the rasterizer about as much as this many pixels painted.
constexpr double kCrossingWork = 128;
// Smoothing (antialiasing) costs the rasterizer more the more edges cross each scanline: a
// scribble of a thousand points across a picture of the largest side takes it many seconds, the
// same drawn without smoothing a tenth of one. A shape whose edges cross its scanlines more
// often than this on average is drawn without smoothing,
constexpr double kMostSmoothedCrossings = 8;
// and the shapes of a picture are smoothed until their crossings, each weighed by that average,
// reach this: a few hundred ellipses of the largest side.
constexpr double kMostSmoothingWork = 1e6;

// Little-endian fields of a record, every read checked against the record's end.
class Fields {
public:
    Fields(const QByteArray& bytes, qsizetype begin, qsizetype end)
        : data_(bytes.constData()), begin_(begin), end_(end) {
        if (begin < 0 || end > bytes.size() || begin > end) throw Broken{};
    }
    qsizetype size() const { return end_ - begin_; }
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

inline QColor colorRef(quint32 value) {
    return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}

}  // namespace picture::detail
