#include "app/skin/brushed_metal.h"

#include <QImage>
#include <QMap>
#include <QPixmap>
#include <array>
#include <future>
#include <random>
#include <vector>

namespace skin {
namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 128;
constexpr int kStreakLength = 48;   // horizontal smoothing radius, pixels
constexpr double kAmplitude = 7.0;  // brightness swing, colour levels

QImage makeTexture(const QColor& base) {
    std::mt19937 random(1284);  // fixed seed: the same texture on every start
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    std::vector<double> row(kWidth);
    std::vector<double> smooth(kWidth);
    for (int y = 0; y < kHeight; ++y) {
        for (double& value : row) value = noise(random);
        // A running box filter that wraps around, so the texture tiles without a seam.
        double sum = 0;
        for (int i = -kStreakLength; i <= kStreakLength; ++i) sum += row[(i + kWidth) % kWidth];
        for (int x = 0; x < kWidth; ++x) {
            smooth[static_cast<std::size_t>(x)] = sum / (2 * kStreakLength + 1);
            sum +=
                row[(x + kStreakLength + 1) % kWidth] - row[(x - kStreakLength + kWidth) % kWidth];
        }
        const double rowShade = noise(random) * 0.35;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            // The smoothed noise is small; stretch it back to about -1..1.
            const double shade =
                (smooth[static_cast<std::size_t>(x)] * 7.0 + rowShade) * kAmplitude;
            const auto channel = [shade](int value) {
                return std::clamp(static_cast<int>(value + shade), 0, 255);
            };
            line[x] = qRgb(channel(base.red()), channel(base.green()), channel(base.blue()));
        }
    }
    return image;
}

// The textures made, and those being made on other threads, by colour; used on the GUI
// thread only.
QMap<QRgb, QPixmap>& texturesMade() {
    static QMap<QRgb, QPixmap> textures;
    return textures;
}

QMap<QRgb, std::shared_future<QImage>>& texturesInTheMaking() {
    static QMap<QRgb, std::shared_future<QImage>> textures;
    return textures;
}

}  // namespace

QBrush brushedMetal(const QColor& base) {
    auto& made = texturesMade();
    auto found = made.find(base.rgb());
    if (found == made.end()) {
        auto& making = texturesInTheMaking();
        const auto coming = making.find(base.rgb());
        QImage image;
        if (coming != making.end()) {
            image = coming.value().get();
            making.erase(coming);
        } else {
            image = makeTexture(base);
        }
        found = made.insert(base.rgb(), QPixmap::fromImage(image));
    }
    return QBrush(base, found.value());
}

void prepareBrushedMetal(const QColor& base) {
    if (texturesMade().contains(base.rgb()) || texturesInTheMaking().contains(base.rgb())) return;
    texturesInTheMaking().insert(base.rgb(),
                                 std::async(std::launch::async, makeTexture, base).share());
}

}  // namespace skin
