#pragma once

#include <QString>
#include <QUrl>

// A web address as it is, or a full local file path made into a file address; a relative path
// throws std::runtime_error.
QUrl addressToUrl(const QString& address);
