#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>

// Picture files made in memory for the window tests.
namespace shell::test_support {

inline QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

inline QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    const quint32 length = qToBigEndian(quint32(data.size()));
    const quint32 crc = qToBigEndian(crc32(type + data));
    return QByteArray(reinterpret_cast<const char*>(&length), 4) + type + data +
           QByteArray(reinterpret_cast<const char*>(&crc), 4);
}

// A PNG of `width` x `height` 8-bit RGB pixels whose data hold only the first row.
inline QByteArray pngWithHugeHeader(quint32 width, quint32 height) {
    QByteArray header;
    for (const quint32 value : {width, height}) {
        const quint32 big = qToBigEndian(value);
        header.append(reinterpret_cast<const char*>(&big), 4);
    }
    header.append(QByteArray::fromHex("0802000000"));  // depth 8, RGB, no interlace
    const QByteArray row(1 + 3 * qsizetype(width), '\0');
    return QByteArray::fromHex("89504E470D0A1A0A") + pngChunk("IHDR", header) +
           pngChunk("IDAT", qCompress(row).mid(4)) + pngChunk("IEND", {});
}

}  // namespace shell::test_support
