#pragma once

#include <QtGlobal>
#include <algorithm>
#include <functional>
#include <span>

#include "gdi_objects.h"
#include "player.h"
#include "records.h"

// The table from record type to handler that each kind of metafile plays its records by.
namespace picture::detail {

// One file being played: what draws, the objects the file made, and whether its end has come.
struct Playback {
    Player& player;
    ObjectTable objects;
    bool ended = false;
};

using RecordPlayer = void (*)(Playback&, const Fields&);

struct RecordHandler {
    quint32 type;
    RecordPlayer play;
};

constexpr bool sortedByType(std::span<const RecordHandler> handlers) {
    return std::ranges::adjacent_find(handlers, std::ranges::greater_equal{},
                                      &RecordHandler::type) == handlers.end();
}

// The handler of `type` in `handlers`, sorted by type; null for a record that is passed over.
constexpr RecordPlayer handlerOf(std::span<const RecordHandler> handlers, quint32 type) {
    const auto found = std::ranges::lower_bound(handlers, type, {}, &RecordHandler::type);
    return found != handlers.end() && found->type == type ? found->play : nullptr;
}

}  // namespace picture::detail
