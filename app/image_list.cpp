#include "app/image_list.h"

#include <QFile>
#include <QString>

// The resources live in a static library, so they are registered by hand.
static void registerResources() { Q_INIT_RESOURCE(app); }

namespace image_list {
namespace {

QString pathOf(int number) {
    return QStringLiteral(":/pictures/%1.svg").arg(number, 2, 10, QLatin1Char('0'));
}

}  // namespace

bool contains(int number) {
    static const bool registered = (registerResources(), true);
    (void)registered;
    return number >= 0 && QFile::exists(pathOf(number));
}

QIcon icon(int number) {
    if (!contains(number)) return QIcon();
    return QIcon(pathOf(number));
}

}  // namespace image_list
