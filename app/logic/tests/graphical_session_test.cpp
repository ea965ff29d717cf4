/*
 * Checks, from environment values alone, whether a window could be shown. Each case gives three
 * strings: a platform choice, a Wayland display and an X display.
 */
#include "app/logic/graphical_session.h"

#include <gtest/gtest.h>

namespace {

struct SessionCase {
    const char* name;
    logic::SessionEnvironment environment;
    bool expected;
};

class GraphicalSession : public ::testing::TestWithParam<SessionCase> {};

TEST_P(GraphicalSession, Decides) {
    EXPECT_EQ(logic::HasGraphicalSession(GetParam().environment), GetParam().expected);
}

// A named platform needs its own display: "xcb" fails with only a Wayland one. Options after a
// colon are ignored, and a list separated by semicolons passes if one entry is usable, as
// "wayland;xcb" is with just ":0".
INSTANTIATE_TEST_SUITE_P(
    Environments, GraphicalSession,
    ::testing::Values(SessionCase{"Nothing", {"", "", ""}, false},
                      SessionCase{"X11", {"", "", ":0"}, true},
                      SessionCase{"Wayland", {"", "wayland-0", ""}, true},
                      SessionCase{"Offscreen", {"offscreen", "", ""}, true},
                      SessionCase{"XcbWithoutDisplay", {"xcb", "wayland-0", ""}, false},
                      SessionCase{"XcbWithOptions", {"xcb:nomitshm", "", ":1"}, true},
                      SessionCase{"WaylandWithoutDisplay", {"wayland", "", ":0"}, false},
                      SessionCase{"WaylandEgl", {"wayland-egl", "wayland-1", ""}, true},
                      SessionCase{"FallbackList", {"wayland;xcb", "", ":0"}, true},
                      SessionCase{"ListWithNothingUsable", {"wayland;xcb", "", ""}, false}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
