// Any bytes as a picture a question file names: the metafile player draws it within its largest
// side, or says why it cannot.
//
// METAFILE_FUZZ_SIDE=N plays every input at N x N pixels (N up to 2048): the header's size is
// set to it, and a Windows metafile without a placeable header gets one. The drawing work of a
// picture grows with its size, which inputs grown from the small seeds seldom reach.
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QtEndian>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/support.h"
#include "picture/metafile.h"

namespace {

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
constexpr quint32 kEmfSignature = 0x464D4520;
constexpr int kPlaceableSize = 22;
constexpr int kInch = 96;

int side = 0;  // 0: each input at its own size

void put16(QByteArray& bytes, qsizetype at, int value) {
    qToLittleEndian(static_cast<quint16>(value), bytes.data() + at);
}
void put32(QByteArray& bytes, qsizetype at, qint64 value) {
    qToLittleEndian(static_cast<quint32>(value), bytes.data() + at);
}
quint32 get32(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

QByteArray atSide(QByteArray bytes) {
    if (bytes.size() >= 88 && get32(bytes, 0) == 1 && get32(bytes, 40) == kEmfSignature) {
        const qint64 hundredthsOfMm = qint64(side) * 2540 / kInch;
        for (const qsizetype at : {8, 12, 24, 28}) put32(bytes, at, 0);  // bounds, frame origin
        put32(bytes, 16, side);
        put32(bytes, 20, side);
        put32(bytes, 32, hundredthsOfMm);
        put32(bytes, 36, hundredthsOfMm);
        return bytes;
    }
    if (bytes.size() < kPlaceableSize || get32(bytes, 0) != kPlaceableKey)
        bytes.prepend(QByteArray(kPlaceableSize, '\0'));
    put32(bytes, 0, kPlaceableKey);
    for (const qsizetype at : {6, 8}) put16(bytes, at, 0);
    put16(bytes, 10, side);
    put16(bytes, 12, side);
    put16(bytes, 14, kInch);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Text needs the font database, which needs an application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    if (const char* given = std::getenv("METAFILE_FUZZ_SIDE")) {
        side = std::atoi(given);
        if (side < 1 || side > 2048)
            fuzz::Report("METAFILE_FUZZ_SIDE in 1..2048", __FILE__, __LINE__);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (side != 0) bytes = atSide(bytes);
    QString problem;
    const QImage image = picture::renderMetafile(bytes, &problem);
    FUZZ_CHECK(image.isNull() != problem.isEmpty());
    FUZZ_CHECK(image.width() <= 2048 && image.height() <= 2048);
    return 0;
}
