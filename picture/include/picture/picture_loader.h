#pragma once

#include <QImage>
#include <QString>

namespace picture {

enum class PictureFailure {
    None,
    Unreadable,   // missing, no regular file, too large a file, or a read that failed
    TooLarge,     // readable, but more pixels than a picture box is for
    TooComplex,   // a metafile whose drawing would take too long
    Undecodable,  // no picture of a known format, or a broken one
};

struct Picture {
    QImage image;  // null unless `failure` is None
    PictureFailure failure = PictureFailure::None;
    // Why, in Russian: a whole sentence naming the path for an unreadable file, only the reason
    // (in lower case) otherwise.
    QString problem;
};

// The picture of a file as the windows show it: bitmaps, icons, JPEG, PNG and the other formats
// the image readers know, turned as their EXIF orientation says, and metafiles. The file is read
// without blocking, only when it is a regular file of at most 64 MB, and a picture that would
// take more than 64 MB decoded is refused before it is decoded.
Picture loadPicture(const QString& path);

}  // namespace picture
