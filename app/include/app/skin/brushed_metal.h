#pragma once

#include <QBrush>
#include <QColor>

namespace skin {

// A brushed-metal texture whose average is `base`: fine horizontal streaks, tileable.
QBrush brushedMetal(const QColor& base);

// Starts making the texture of `base` on another thread, for a window that shows it soon: its
// first brushedMetal(base) then takes the texture made, waiting for it if need be.
void prepareBrushedMetal(const QColor& base);

}  // namespace skin
