#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <vector>

#include "gdi_objects.h"

// A player of the drawing records of Windows metafiles onto a QPainter: the pens, brushes,
// fonts, text, shapes, paths, bitmaps and coordinate mappings that pictures use. Both the WMF
// and the EMF player draw through it.
namespace picture::detail {

// What a device context holds, saved and restored as a whole.
struct DcState {
    QPen pen = QPen(Qt::black, 0);
    QBrush brush = QBrush(Qt::white);
    LogFont font;
    QColor textColor = Qt::black;
    QColor backgroundColor = Qt::white;
    bool opaqueBackground = true;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    quint32 textAlign = 0;
    QPointF position;
    int mapMode = 1;
    QPointF windowOrg;
    QPointF viewportOrg;
    QSizeF windowExt = QSizeF(1, 1);
    QSizeF viewportExt = QSizeF(1, 1);
    QTransform world;
};

class Player {
public:
    Player(QPainter& painter, const QTransform& deviceToImage, QSizeF pixelsPerMm)
        : painter_(painter), deviceToImage_(deviceToImage), pixelsPerMm_(pixelsPerMm) {}

    DcState dc;

    QTransform logicalToImage() const;

    void select(const GdiObject& object);
    void selectStock(quint32 index);

    void save();
    void restore(int relative);
    void finish() { restore(-static_cast<int>(saved_.size())); }

    void clipTo(const QRectF& rect);

    void beginPath();
    void endPath() { inPath_ = false; }
    void closeFigure();
    void drawPath(bool fill, bool stroke);

    void moveTo(const QPointF& p);
    void lineTo(const QPointF& p);
    void polyline(const QPolygonF& points, bool fromPosition);
    void polygons(const std::vector<QPolygonF>& shapes);
    void bezier(const QPolygonF& points, bool fromPosition);
    void rectangle(const QRectF& rect);
    void roundRectangle(const QRectF& rect, const QSizeF& corner);
    void ellipse(const QRectF& rect);
    // 0 arc, 1 chord, 2 pie; drawn counter-clockwise from start to end as GDI does.
    void arc(int kind, const QRectF& box, const QPointF& start, const QPointF& end);

    void text(const QPointF& reference, const QString& text, quint32 options, const QRectF& box);

    void image(const QRectF& dest, const QImage& picture, const QRectF& source);
    void fill(const QRectF& rect, quint32 rop);

private:
    // Logical units in device units, as the map mode says.
    QSizeF unitScale() const;
    QRectF picture() const;
    // Whether `reach`, in pixels of the picture, goes more than kLargestSide beyond it.
    bool reachesFar(const QRectF& reach) const;
    void place(const QTransform& toImage);
    // Sets the painter up to draw `shape`, in logical units, and charges its drawing work.
    void prepare(bool fill, bool stroke, const QPainterPath& shape);
    void draw(const QPainterPath& shape, bool fill = true);
    // Adds work, in pixels painted, to the picture's; throws TooComplex past kMostDrawingWork.
    void charge(double work);
    // The pixels of the picture that `rect`, in the painter's present units, covers.
    double areaOf(const QRectF& rect) const;

    QPainter& painter_;
    QTransform deviceToImage_;
    QSizeF pixelsPerMm_;
    std::vector<DcState> saved_;
    QPainterPath path_;
    bool inPath_ = false;
    double work_ = 0;
    double smoothing_ = 0;
};

// `size` within kLargestSide on its longer side, in whole pixels; empty when it is no size.
QSize fitted(QSizeF size);
// A transparent picture of `size`.
QImage blank(const QSize& size);

}  // namespace picture::detail
