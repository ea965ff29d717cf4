#pragma once

#include <string_view>

namespace logic {

// The environment variables that tell where windows can be shown.
struct SessionEnvironment {
    std::string_view qpaPlatform;  // QT_QPA_PLATFORM
    std::string_view waylandDisplay;
    std::string_view display;
};

// Whether a window can be shown: a platform named in QT_QPA_PLATFORM (one of a ';' list) that
// needs no display server, or a Wayland or X11 display that the named or default platform uses.
bool HasGraphicalSession(const SessionEnvironment& environment);

}  // namespace logic
