#include "app/browser/address.h"

#include <QFileInfo>

QUrl addressToUrl(const QString& address) {
    const QUrl url(address);
    if (url.isValid() && url.scheme().size() > 1) return url;
    return QUrl::fromLocalFile(QFileInfo(address).absoluteFilePath());
}
