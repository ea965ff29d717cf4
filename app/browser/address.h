#pragma once

#include <QString>
#include <QUrl>

// A web address as it is, or a local file path made into a file address.
QUrl addressToUrl(const QString& address);
