#include "Platform/SessionEnvironment.h"

#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace {

using Type = SessionCapabilities::SessionType;

TEST(SessionEnvironmentTest, WaylandSessionsWithXWaylandKeepTheWindowsOnX11)
{
    const struct
    {
        const char* name;
        const char* sessionType;
        const char* waylandDisplay;
        const char* display;
        const char* platform;
        Type type;
        QByteArray chosen;
    } cases[] = {
        {"wayland with XWayland", "wayland", "wayland-0", ":0", nullptr, Type::Wayland, "xcb"},
        {"wayland display alone declares it", nullptr, "wayland-0", ":0", nullptr, Type::Wayland, "xcb"},
        {"wayland without XWayland", "wayland", "wayland-0", nullptr, nullptr, Type::Wayland, {}},
        {"the user's own choice", "wayland", "wayland-0", ":0", "wayland", Type::Wayland, "wayland"},
        {"x11", "x11", nullptr, ":0", nullptr, Type::X11, {}},
        {"no display at all", nullptr, nullptr, nullptr, nullptr, Type::Unknown, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment environment;
        const auto setOrUnset = [&](const char* name, const char* value) {
            if (value) {
                environment.set(name, value);
            } else {
                environment.unset(name);
            }
        };
        setOrUnset("XDG_SESSION_TYPE", c.sessionType);
        setOrUnset("WAYLAND_DISPLAY", c.waylandDisplay);
        setOrUnset("DISPLAY", c.display);
        setOrUnset("QT_QPA_PLATFORM", c.platform);
        EXPECT_EQ(SessionEnvironment::sessionType(), c.type);
        EXPECT_EQ(SessionEnvironment::preferXWaylandWindows(), c.chosen == "xcb" && !c.platform);
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), c.chosen);
    }
}

} // namespace
