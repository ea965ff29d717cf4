#include "app/browser/address.h"

#include <QDir>
#include <stdexcept>

QUrl addressToUrl(const QString& address) {
    const QUrl url(address);
    if (url.isValid() && url.scheme().size() > 1) return url;
    // A relative path would be taken from the current folder, which means nothing to a page.
    if (QDir::isRelativePath(address)) {
        throw std::runtime_error("Адрес страницы «" + address.toStdString() +
                                 "» не является ни веб-адресом, ни полным путём к файлу");
    }
    return QUrl::fromLocalFile(QDir::cleanPath(address));
}
