/*
 * Decides from the given variables alone, without connecting to a display, whether a window can be
 * shown, trying the entries of a platform list in turn until one is usable.
 */
#include "app/logic/graphical_session.h"

namespace logic {
namespace {

bool PlatformUsable(std::string_view platform, const SessionEnvironment& environment) {
    // Plugin options follow a colon: "xcb:nomitshm".
    platform = platform.substr(0, platform.find(':'));
    if (platform == "xcb") return !environment.display.empty();
    if (platform.starts_with("wayland")) return !environment.waylandDisplay.empty();
    // Names such as "offscreen" pass without a display; an empty entry, as in "xcb;", does not.
    return !platform.empty();
}

}  // namespace

bool HasGraphicalSession(const SessionEnvironment& environment) {
    std::string_view platforms = environment.qpaPlatform;
    if (platforms.empty())
        return !environment.waylandDisplay.empty() || !environment.display.empty();
    while (true) {
        const std::size_t end = platforms.find(';');
        if (PlatformUsable(platforms.substr(0, end), environment)) return true;
        if (end == std::string_view::npos) return false;
        platforms.remove_prefix(end + 1);
    }
}

}  // namespace logic
