#pragma once

#include <QBrush>
#include <QColor>

namespace skin {

// A brushed-metal texture whose average is `base`: fine horizontal streaks, tileable.
QBrush brushedMetal(const QColor& base);

}  // namespace skin
