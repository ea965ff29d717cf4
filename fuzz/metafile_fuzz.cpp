// Any bytes as a picture a question file names: the metafile player draws it within its largest
// side, or says why it cannot.
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "fuzz/support.h"
#include "picture/metafile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Text needs the font database, which needs an application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString problem;
    const QImage image = picture::renderMetafile(bytes, &problem);
    FUZZ_CHECK(image.isNull() != problem.isEmpty());
    FUZZ_CHECK(image.width() <= 2048 && image.height() <= 2048);
    return 0;
}
