/*
 * Feeds SessionEnvironment tables of environment variables and checks which session kind it finds
 * and whether it moves the windows to X11. Each row has its own ScopedEnvironment, so neither the
 * desktop the tests run in nor the row before can decide a result. Logind's answer is handed in as
 * a callable, which needs no real logind and lets a test see whether it was asked at all.
 */
#include "Platform/SessionEnvironment.h"

#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace {

using Type = SessionCapabilities::SessionType;

// Null means unset while "" means set but empty. The row with an empty wayland display depends on
// that difference.
void setOrUnset(ScopedEnvironment& environment, const char* name, const char* value)
{
    if (value) {
        environment.set(name, value);
    } else {
        environment.unset(name);
    }
}

TEST(SessionEnvironmentTest, TheDeclaredKindOutranksLogindAndLogindOutranksTheDisplays)
{
    const struct
    {
        const char* name;
        const char* sessionType;
        // Empty when logind has no answer.
        QByteArray logind;
        const char* waylandDisplay;
        const char* display;
        Type type;
    } cases[] = {
        {"x11 with a leftover wayland display", "x11", "x11", "wayland-0", ":0", Type::X11},
        {"x11 declared, logind knows nothing", "x11", {}, "wayland-0", ":0", Type::X11},
        {"x11 declared against logind's wayland", "x11", "wayland", "wayland-0", ":0", Type::X11},
        {"wayland declared against logind's x11", "wayland", "x11", nullptr, ":0", Type::Wayland},
        {"wayland declared", "wayland", {}, "wayland-0", ":0", Type::Wayland},
        {"nothing declared, logind says x11", nullptr, "x11", "wayland-0", ":0", Type::X11},
        {"nothing declared, logind says wayland", nullptr, "wayland", nullptr, ":0", Type::Wayland},
        {"a tty session, logind says x11", "tty", "x11", "wayland-0", ":0", Type::X11},
        {"an unspecified session, logind says wayland", "unspecified", "wayland", nullptr, ":0",
         Type::Wayland},
        {"a compositor from the console", "tty", "tty", "wayland-1", nullptr, Type::Wayland},
        {"neither says, wayland display before display", nullptr, {}, "wayland-0", ":0", Type::Wayland},
        {"neither says, an empty wayland display", nullptr, {}, "", ":0", Type::X11},
        {"neither says, display alone", nullptr, "tty", nullptr, ":1", Type::X11},
        {"no display at all", nullptr, {}, nullptr, nullptr, Type::Unknown},
        {"a tty with no display", "tty", "tty", nullptr, nullptr, Type::Unknown},
    };
    // "a tty session, logind says x11" shows the order: tty names neither kind, so logind is
    // asked, and its x11 wins although a wayland display is set. In "display alone" both say tty
    // and there is no wayland display, so DISPLAY decides.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment environment;
        setOrUnset(environment, "XDG_SESSION_TYPE", c.sessionType);
        setOrUnset(environment, "WAYLAND_DISPLAY", c.waylandDisplay);
        setOrUnset(environment, "DISPLAY", c.display);
        EXPECT_EQ(SessionEnvironment::sessionType([&] { return c.logind; }), c.type);
    }
}

TEST(SessionEnvironmentTest, LogindIsAskedOnlyWhenTheEnvironmentDoesNotDeclareTheKind)
{
    const struct
    {
        const char* sessionType;
        bool asked;
    } cases[] = {{"x11", false}, {"wayland", false}, {"tty", true}, {nullptr, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sessionType ? c.sessionType : "unset");
        ScopedEnvironment environment;
        setOrUnset(environment, "XDG_SESSION_TYPE", c.sessionType);
        bool asked = false;
        // The returned kind is ignored here; only whether the callable ran counts.
        SessionEnvironment::sessionType([&] {
            asked = true;
            return QByteArray("x11");
        });
        EXPECT_EQ(asked, c.asked);
    }
}

TEST(SessionEnvironmentTest, WaylandSessionsWithXWaylandKeepTheWindowsOnX11)
{
    const struct
    {
        const char* name;
        Type session;
        const char* display;
        const char* platform;
        // What QT_QPA_PLATFORM must hold after the call, empty where it stays unset.
        QByteArray chosen;
    } cases[] = {
        {"wayland with XWayland", Type::Wayland, ":0", nullptr, "xcb"},
        {"wayland without XWayland", Type::Wayland, nullptr, nullptr, {}},
        {"the user's own choice", Type::Wayland, ":0", "wayland", "wayland"},
        {"x11 with a leftover wayland display", Type::X11, ":0", nullptr, {}},
        {"no display at all", Type::Unknown, nullptr, nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment environment;
        // Set in each row, the X11 one too, so the result must come from the session passed in and
        // not from this variable.
        environment.set("WAYLAND_DISPLAY", "wayland-0");
        setOrUnset(environment, "DISPLAY", c.display);
        // This also saves the variable before the tested call may set it, so that change is undone
        // at the end of the row.
        setOrUnset(environment, "QT_QPA_PLATFORM", c.platform);
        // The call reports true only when it chose xcb itself. With "wayland" already set by the
        // user it returns false and leaves that value.
        EXPECT_EQ(SessionEnvironment::preferXWaylandWindows(c.session), c.chosen == "xcb" && !c.platform);
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), c.chosen);
    }
}

} // namespace
