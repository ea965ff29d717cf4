#include "app/image_list.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QString>
#include <utility>

// The resources live in a static library, so they are registered by hand.
static void registerResources() { Q_INIT_RESOURCE(app); }

namespace image_list {
namespace {

QString pathOf(int number) {
    return QStringLiteral(":/pictures/%1.svg").arg(number, 2, 10, QLatin1Char('0'));
}

// A picture read from its file only when first drawn or measured: most of the pictures sit in
// menus that are closed at start. Drawn and measured as the SVG icon engine does, on the icon
// that engine makes of the file.
class DeferredPicture final : public QIconEngine {
public:
    explicit DeferredPicture(QString path) : path_(std::move(path)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return loaded().pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const QPixmap drawn = pixmap(size, mode, state);
        return drawn.isNull() ? QSize() : drawn.size();
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        QSize size = rect.size();
        if (painter->device()) size *= painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(size, mode, state));
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return loaded().availableSizes(mode, state);
    }
    bool isNull() override { return loaded().isNull(); }
    QIconEngine* clone() const override { return new DeferredPicture(*this); }

private:
    const QIcon& loaded() {
        if (!read_) {
            icon_ = QIcon(path_);
            read_ = true;
        }
        return icon_;
    }

    QString path_;
    QIcon icon_;
    bool read_ = false;
};

}  // namespace

bool contains(int number) {
    static const bool registered = (registerResources(), true);
    (void)registered;
    return number >= 0 && QFile::exists(pathOf(number));
}

QIcon icon(int number) {
    if (!contains(number)) return QIcon();
    return QIcon(new DeferredPicture(pathOf(number)));
}

}  // namespace image_list
