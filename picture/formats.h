#pragma once

#include <QByteArray>
#include <QImage>

// The two kinds of metafile, each told by its header and played by its own table of records.
// A player throws Broken for a file that breaks its layout or the limits, TooComplex for one whose
// drawing would take too long, and gives a null image when the file names no size.
namespace picture::detail {

bool isEmf(const QByteArray& bytes);
QImage playEmf(const QByteArray& bytes);

bool isWmf(const QByteArray& bytes);
QImage playWmf(const QByteArray& bytes);

}  // namespace picture::detail
