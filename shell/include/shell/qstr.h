#pragma once

// The one place where UTF-8 text of the core libraries crosses into Qt and back.
#include <QString>
#include <string>

namespace shell {

inline QString toQ(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string fromQ(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace shell
