#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace picture {

// Windows metafiles (WMF, with or without the placeable header) and enhanced metafiles (EMF),
// told by their contents.
bool isMetafile(const QByteArray& bytes);

// The picture a metafile draws, at the size its header gives (96 pixels an inch), on a
// transparent ground. A null image, with `problem` saying why in Russian, when the bytes are not
// a metafile that can be drawn or its drawing would hold the caller for more than about a second;
// `tooComplex`, when given, says which of the two.
QImage renderMetafile(const QByteArray& bytes, QString* problem, bool* tooComplex = nullptr);

}  // namespace picture
