#include "picture/metafile.h"

#include "formats.h"
#include "records.h"

namespace picture {

bool isMetafile(const QByteArray& bytes) { return detail::isEmf(bytes) || detail::isWmf(bytes); }

QImage renderMetafile(const QByteArray& bytes, QString* problem, bool* tooComplex) {
    if (tooComplex) *tooComplex = false;
    QImage image;
    try {
        if (detail::isEmf(bytes))
            image = detail::playEmf(bytes);
        else if (detail::isWmf(bytes))
            image = detail::playWmf(bytes);
        else {
            *problem = QStringLiteral("это не метафайл");
            return {};
        }
    } catch (const detail::Broken&) {
        *problem = QStringLiteral("метафайл повреждён");
        return {};
    } catch (const detail::TooComplex&) {
        if (tooComplex) *tooComplex = true;
        *problem = QStringLiteral(
            "рисунок слишком сложен: на его рисование ушло бы слишком много времени");
        return {};
    }
    if (image.isNull()) *problem = QStringLiteral("в метафайле не указан размер картинки");
    return image;
}

}  // namespace picture
