#include "picture/metafile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <utility>

#include "picture/test_support/metafile_bytes.h"

namespace {

using picture::test_support::blueEllipseWmf;
using picture::test_support::Bytes;
using picture::test_support::emfRecord;
using picture::test_support::placeableWmf;
using picture::test_support::scribbleRecord;
using picture::test_support::wmfRecord;

// 100 x 50 pixels: a red rectangle from (10,10) to (50,40), no outline.
QByteArray redRectangleEmf() {
    Bytes body;
    // The colour has red in its lowest byte, so 0x0000FF is red and not blue.
    body.append(emfRecord(39, {1, 0, 0x0000FF, 0}))  // CREATEBRUSHINDIRECT: solid red
        .append(emfRecord(37, {1}))                  // SELECTOBJECT
        .append(emfRecord(37, {0x80000008}))         // SELECTOBJECT: the stock null pen
        .append(emfRecord(43, {10, 10, 50, 40}))     // RECTANGLE
        .append(emfRecord(14, {0, 0, 20}));          // EOF
    Bytes file;
    // Two fields agree on 100 x 50 pixels: the bounds, 0 to 99 and 0 to 49 with both ends
    // included, and the frame, 26.46 mm wide, which at 1000 pixels to 264 mm is about 100.
    file.u32s({1, 88, 0, 0, 99, 49, 0, 0, 2646, 1323, 0x464D4520, 0x10000})
        .u32(88 + body.bytes().size())
        .u32(6)
        .u16s({2, 0})
        .u32s({0, 0, 0, 1000, 500, 264, 132})
        .append(body.bytes());
    return file.bytes();
}

// 100 x 50 pixels: bold black text at (60,5) and a bitmap of a green and a blue pixel stretched
// over (60,30)-(80,40).
QByteArray textAndBitmapEmf() {
    Bytes font;
    font.u32s({82, 104, 2, quint32(-20), 0, 0, 0, 700, qint64(204) << 24, 0});
    const QString face = QStringLiteral("DejaVu Sans");
    // The face takes 32 units whatever the name's length; zeros fill it up, so that the record has
    // its stated 40 + 64 = 104 bytes.
    for (int i = 0; i < 32; ++i) font.u16(i < face.size() ? face[i].unicode() : 0);
    Bytes text;
    // These 19 fields take 76 bytes, so the string starts at offset 76, its two letters end at 80
    // and the two advances at 88, the record's size. Another field would move each of these.
    text.u32s({84, 88, 0, 0, 99, 49, 1, 0, 0, 60, 5, 2, 76, 0, 0, 0, 0, 0, 80});
    text.u16s({0x0416, u'!'}).u32s({12, 12});
    Bytes bitmap;
    // 20 fields take 80 bytes and the bitmap header 40, so the pixels start at 120 and their 8
    // bytes end at 128.
    bitmap.u32s({81, 128, 0, 0, 99, 49, 60, 30, 0, 0, 2, 1, 80, 40, 120, 8, 0, 0x00CC0020, 20, 10});
    bitmap.u32s({40, 2, 1}).u16s({1, 24}).u32s({0, 8, 0, 0, 0, 0});
    // Pixels are stored blue, green, red, and a row of 6 bytes is filled up to a multiple of 4.
    bitmap.append(
        QByteArray::fromHex("00ff00"
                            "ff0000"
                            "0000"));  // green, blue, padding
    Bytes body;
    body.append(font.bytes())
        .append(emfRecord(37, {2}))
        .append(emfRecord(24, {0}))  // SETTEXTCOLOR black
        .append(emfRecord(18, {1}))  // SETBKMODE transparent
        .append(text.bytes())
        .append(bitmap.bytes())
        .append(emfRecord(14, {0, 0, 20}));
    Bytes file;
    file.u32s({1, 88, 0, 0, 99, 49, 0, 0, 2646, 1323, 0x464D4520, 0x10000})
        .u32(88 + body.bytes().size())
        .u32(8)
        .u16s({3, 0})
        .u32s({0, 0, 0, 1000, 500, 264, 132})
        .append(body.bytes());
    return file.bytes();
}

TEST(Metafile, DrawsAnEnhancedMetafile) {
    const QByteArray emf = redRectangleEmf();
    ASSERT_TRUE(picture::isMetafile(emf));
    QString problem;
    const QImage image = picture::renderMetafile(emf, &problem);
    ASSERT_FALSE(image.isNull()) << problem.toStdString();
    EXPECT_EQ(image.size(), QSize(100, 50));
    EXPECT_EQ(image.pixelColor(30, 25), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(80, 25).alpha(), 0);
    EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0);
}

TEST(Metafile, DrawsTextAndBitmaps) {
    QString problem;
    const QImage image = picture::renderMetafile(textAndBitmapEmf(), &problem);
    ASSERT_FALSE(image.isNull()) << problem.toStdString();
    // Each source pixel covers 10 columns, green from 60 and blue from 70; the samples keep away
    // from the seam.
    EXPECT_EQ(image.pixelColor(64, 35), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(76, 35), QColor(Qt::blue));
    // The glyphs depend on the installed fonts, so the test asks just for some ink here and none
    // further left, with two columns to spare.
    int inked = 0;
    for (int y = 5; y < 28; ++y)
        for (int x = 60; x < 100; ++x) inked += image.pixelColor(x, y).alpha() > 128 ? 1 : 0;
    EXPECT_GT(inked, 20) << "the text is drawn below and right of its reference point";
    for (int x = 0; x < 58; ++x) EXPECT_EQ(image.pixelColor(x, 15).alpha(), 0) << x;
}

TEST(Metafile, DrawsAPlaceableWindowsMetafile) {
    const QByteArray wmf = blueEllipseWmf();
    ASSERT_TRUE(picture::isMetafile(wmf));
    QString problem;
    const QImage image = picture::renderMetafile(wmf, &problem);
    ASSERT_FALSE(image.isNull()) << problem.toStdString();
    // 1000 units at 1000 an inch make one inch, 96 pixels. The ellipse spans 100 to 900 units, so
    // pixels 9.6 to 86.4.
    EXPECT_EQ(image.size(), QSize(96, 48));
    EXPECT_EQ(image.pixelColor(48, 24), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);
    EXPECT_EQ(image.pixelColor(5, 24).alpha(), 0) << "left of the ellipse";
}

TEST(Metafile, RefusesABrokenFile) {
    QString problem;
    // 120 bytes hold the header of 88, the brush record of 24 and just 8 of the next record's 12.
    EXPECT_TRUE(picture::renderMetafile(redRectangleEmf().left(120), &problem).isNull());
    EXPECT_EQ(problem, QStringLiteral("метафайл повреждён"));
    EXPECT_FALSE(picture::isMetafile(QByteArray("BM not a metafile at all, only a bitmap")));
}

// An enhanced metafile of 100 x 50 pixels holding `records` and an EOF record.
QByteArray emfWith(const QByteArray& records) {
    const QByteArray body = records + emfRecord(14, {0, 0, 20});
    Bytes file;
    // The counts of 3 records and 2 handles stay the same whatever `records` holds; tests below
    // expect files with more to be drawn.
    file.u32s({1, 88, 0, 0, 99, 49, 0, 0, 2646, 1323, 0x464D4520, 0x10000})
        .u32(88 + body.size())
        .u32(3)
        .u16s({2, 0})
        .u32s({0, 0, 0, 1000, 500, 264, 132})
        .append(body);
    return file.bytes();
}

TEST(Metafile, RefusesObjectIndicesBeyondAnyHandleTable) {
    // Each once crashed the player: an index of 2^32 - 1 wrapped the table's new size to 0, a
    // large one asked for gigabytes.
    const std::pair<const char*, QByteArray> cases[] = {
        {"pen", emfRecord(38, {0xFFFFFFFF, 0, 1, 0, 0})},
        {"brush", emfRecord(39, {0x7FFFFFFF, 0, 0x0000FF, 0})},
        {"font", Bytes().u32s({82, 104, 0x10000}).append(QByteArray(92, '\0')).bytes()},
        {"select", emfRecord(37, {0x40000000})},
        {"delete", emfRecord(40, {0xFFFFFFFF})},
    };
    for (const auto& [name, record] : cases) {
        QString problem;
        EXPECT_TRUE(picture::renderMetafile(emfWith(record), &problem).isNull()) << name;
        EXPECT_EQ(problem, QStringLiteral("метафайл повреждён")) << name;
    }
    // Index 0xFFFF needs a table of 0x10000 entries, which is kMostObjects; the font case above
    // uses 0x10000, the first index refused.
    QString problem;
    EXPECT_FALSE(picture::renderMetafile(emfWith(emfRecord(39, {0xFFFF, 0, 0x0000FF, 0})), &problem)
                     .isNull())
        << "the largest index a handle table can have";
}

TEST(Metafile, TextOfAFontTallerThanAnyPictureIsDrawnAtTheLargestSize) {
    // The height once overflowed the font's pixel size, which then fell to one pixel.
    Bytes font;
    font.u32s({82, 104, 2, quint32(-2000000000), 0, 0, 0, 400, 0, 0});
    font.append(QByteArray(64, '\0'));
    Bytes text;
    text.u32s({84, 88, 0, 0, 99, 49, 1, 0, 0, 0, 0, 2, 76, 0, 0, 0, 0, 0, 80});
    text.u16s({0x0416, 0x0416}).u32s({12, 12});
    QString problem;
    const QImage image = picture::renderMetafile(
        emfWith(font.bytes() + emfRecord(37, {2}) + text.bytes()), &problem);
    ASSERT_FALSE(image.isNull()) << problem.toStdString();
    // Text has an opaque ground unless a record says otherwise. At 2048 pixels the ground of two
    // letters covers the whole picture; at one pixel it would cover a few pixels.
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) opaque += image.pixelColor(x, y).alpha() == 255;
    EXPECT_GT(opaque, image.width() * image.height() * 9 / 10)
        << "the opaque ground behind the text fills the picture";
}

// A placeable metafile of 96 x 48 pixels holding `records` and an EOF record.
QByteArray wmfWith(const QByteArray& records) {
    const QByteArray body = records + wmfRecord(0x0000, {});
    Bytes file;
    file.u32(0x9AC6CDD7).u16s({0, 0, 0, 1000, 500, 1000}).u32(0).u16(0);
    // WMF sizes count 16-bit words: 9 for the header and half the body's bytes.
    file.u16s({1, 9, 0x0300}).u32(9 + body.size() / 2).u16(2).u32(8).u16(0);
    file.append(body);
    return file.bytes();
}

QByteArray repeated(const QByteArray& record, int times) {
    QByteArray records;
    for (int i = 0; i < times; ++i) records += record;
    return records;
}

TEST(Metafile, RefusesStatesAndObjectsBeyondWhatDrawingsUse) {
    // Each record is a few bytes; a file of them once took memory without bound.
    const std::pair<const char*, QByteArray> refused[] = {
        {"saved states", emfWith(repeated(emfRecord(33, {}), 1025))},
        {"saved states of a WMF", wmfWith(repeated(wmfRecord(0x001E, {}), 1025))},
        {"objects of a WMF", wmfWith(repeated(wmfRecord(0x02FC, {0, 0, 0, 0}), 0x10001))},
    };
    for (const auto& [name, file] : refused) {
        QString problem;
        EXPECT_TRUE(picture::renderMetafile(file, &problem).isNull()) << name;
        EXPECT_EQ(problem, QStringLiteral("метафайл повреждён")) << name;
    }
    // Files exactly at the limits must still draw. Restoring by the smallest int also checks that
    // the count is negated without overflow and that the player stops when nothing is saved.
    const QByteArray kept[] = {
        emfWith(repeated(emfRecord(33, {}), 1024) + emfRecord(34, {-2147483647 - 1})),
        wmfWith(repeated(wmfRecord(0x02FC, {0, 0, 0, 0}), 0x10000)),
    };
    for (const QByteArray& file : kept) {
        QString problem;
        EXPECT_FALSE(picture::renderMetafile(file, &problem).isNull()) << problem.toStdString();
    }
}

// Pixels neither clear nor opaque: the soft edges of antialiasing.
int softPixels(const QImage& image) {
    int soft = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = image.pixelColor(x, y).alpha();
            soft += alpha > 0 && alpha < 255;
        }
    return soft;
}

TEST(Metafile, ShapesReachingFarBeyondThePictureAreDrawnWithoutSmoothing) {
    // Smoothing a triangle reaching millions of pixels away once took seconds, during which
    // the window showing the picture hung.
    const QByteArray redBrush = emfRecord(39, {1, 0, 0x0000FF, 0}) + emfRecord(37, {1});
    const QByteArray nullPen = emfRecord(37, {0x80000008});
    const QByteArray blackPen = emfRecord(37, {0x80000007});
    const auto triangle = [](qint64 farX) {
        return emfRecord(3, {0, 0, farX, 40, 3, 10, 10, 90, 40, farX, 10});
    };
    // A level line has bounds of no height, which must still count as near. One pixel wide around
    // y = 20, it covers half of rows 19 and 20 when smoothed, hence the soft pixels.
    const auto line = [](qint64 toX) { return emfRecord(27, {10, 20}) + emfRecord(54, {toX, 20}); };
    const struct {
        const char* name;
        QByteArray records;
        bool smooth;
    } cases[] = {
        {"triangle in the picture", redBrush + nullPen + triangle(95), true},
        {"triangle reaching far", redBrush + nullPen + triangle(5000000), false},
        {"level line in the picture", blackPen + line(90), true},
        {"level line reaching far", blackPen + line(5000000), false},
    };
    for (const auto& c : cases) {
        QString problem;
        const QImage image = picture::renderMetafile(emfWith(c.records), &problem);
        ASSERT_FALSE(image.isNull()) << c.name << ": " << problem.toStdString();
        EXPECT_EQ(softPixels(image) > 0, c.smooth) << c.name;
    }
}

constexpr int kLargeSide = 2000;

// CREATEPENINDIRECT of a solid black pen `width` units wide, and its SELECTOBJECT into slot 0;
// then the same for a solid green brush into slot 1.
QByteArray penAndBrush(int width) {
    return wmfRecord(0x02FA, {0, width, 0, 0, 0}) + wmfRecord(0x012D, {0}) +
           wmfRecord(0x02FC, {0, 0x0000, 0x00AA, 0}) + wmfRecord(0x012D, {1});
}

QByteArray repeatedRecord(const QByteArray& record, int times) {
    QByteArray all;
    for (int i = 0; i < times; ++i) all += record;
    return all;
}

TEST(Metafile, ScribblesAcrossALargePictureAreDrawnWithoutSmoothing) {
    // Smoothed, a polygon of 1000 points (4 KB) held the window for 10 seconds, a polyline of
    // 4000 points (16 KB) with a 100-pixel pen for more than a minute.
    const QByteArray wholePicture = wmfRecord(0x0418, {kLargeSide, kLargeSide, 0, 0});
    const struct {
        const char* name;
        QByteArray records;
        bool smooth;
    } cases[] = {
        {"ellipse", penAndBrush(1) + wholePicture, true},
        {"polygon of 1000 points", penAndBrush(1) + scribbleRecord(0x0324, 1000, kLargeSide),
         false},
        {"polyline of 4000 points, 100-pixel pen",
         penAndBrush(100) + scribbleRecord(0x0325, 4000, kLargeSide), false},
    };
    for (const auto& c : cases) {
        QString problem;
        const QImage image = picture::renderMetafile(placeableWmf(c.records, kLargeSide), &problem);
        ASSERT_FALSE(image.isNull()) << c.name << ": " << problem.toStdString();
        EXPECT_EQ(image.size(), QSize(kLargeSide, kLargeSide)) << c.name;
        EXPECT_EQ(softPixels(image) > 0, c.smooth) << c.name;
    }
}

TEST(Metafile, APictureWhoseDrawingWouldTakeTooLongIsRefused) {
    const QByteArray wholePicture = wmfRecord(0x041B, {kLargeSide, kLargeSide, 0, 0});
    const struct {
        const char* name;
        QByteArray records;
        bool drawn;
    } cases[] = {
        {"100 rectangles as large as the picture",
         penAndBrush(1) + repeatedRecord(wholePicture, 100), true},
        {"1000 rectangles as large as the picture",
         penAndBrush(1) + repeatedRecord(wholePicture, 1000), false},
        {"polyline of 4000 points, 2000-pixel pen",
         penAndBrush(kLargeSide) + scribbleRecord(0x0325, 4000, kLargeSide), false},
    };
    for (const auto& c : cases) {
        QString problem;
        const QImage image = picture::renderMetafile(placeableWmf(c.records, kLargeSide), &problem);
        EXPECT_EQ(!image.isNull(), c.drawn) << c.name;
        EXPECT_EQ(problem, c.drawn ? QString()
                                   : QStringLiteral("рисунок слишком сложен: на его рисование "
                                                    "ушло бы слишком много времени"))
            << c.name;
    }
}

// SETWORLDTRANSFORM: turned by 30 degrees.
QByteArray turnedEmfRecord() {
    Bytes record;
    record.u32s({35, 32});
    // Cosine, sine, minus sine and cosine of 30 degrees, then no shift. The bits are copied
    // because Bytes writes whole numbers; 8 + 6 * 4 makes the stated 32 bytes.
    for (const float value : {0.866f, 0.5f, -0.5f, 0.866f, 0.0f, 0.0f}) {
        quint32 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        record.u32(bits);
    }
    return record.bytes();
}

TEST(Metafile, ATurnedClipReachingFarBeyondThePictureClipsAsANearOne) {
    // Such a clip once took a second each time the player applied it.
    const QByteArray fill = emfRecord(39, {1, 0, 0x0000FF, 0}) + emfRecord(37, {1}) +
                            emfRecord(37, {0x80000008}) + emfRecord(43, {-500, -500, 500, 500});
    // `fill` covers the whole picture even when turned, so a clear pixel is one the clip took
    // away.
    const auto clipped = [&](qint64 reach) {
        QString problem;
        const QImage image = picture::renderMetafile(
            emfWith(turnedEmfRecord() + emfRecord(30, {10, 5, reach, reach}) + fill), &problem);
        EXPECT_FALSE(image.isNull()) << problem.toStdString();
        return image;
    };
    // Within the picture both clips are the same: its farthest corner is about 112 pixels from the
    // origin, short of 300. The near one goes through setClipRect() in clipTo(), the far one
    // through the polygon cut to the picture.
    const QImage near = clipped(300);
    const QImage far = clipped(5000000);
    ASSERT_EQ(far.size(), near.size());
    int shown = 0;
    int unlike = 0;
    for (int y = 0; y < near.height(); ++y)
        for (int x = 0; x < near.width(); ++x) {
            shown += near.pixelColor(x, y).alpha() == 255;
            // The two ways may smooth the clip's edge a little differently, so alpha may differ by
            // up to 64.
            unlike += std::abs(near.pixelColor(x, y).alpha() - far.pixelColor(x, y).alpha()) > 64;
        }
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, near.width() * near.height()) << "the clip's edge crosses the picture";
    EXPECT_EQ(unlike, 0);
}

}  // namespace
