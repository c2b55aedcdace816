/*
 * Works out the session type from the environment and logind, then may steer Qt to X11 through an
 * environment variable. Each source is asked only when the one before gave no graphical answer,
 * and the logind lookup is passed in as a function, so it runs only if needed.
 */
#include "Platform/SessionEnvironment.h"

#include <QtGlobal>

#include <systemd/sd-login.h>

#include <cstdlib>
#include <unistd.h>

namespace SessionEnvironment {

namespace {

using SessionType = SessionCapabilities::SessionType;

std::optional<SessionType> graphicalKind(const QByteArray& declared)
{
    if (declared == "wayland") {
        return SessionType::Wayland;
    }
    if (declared == "x11") {
        return SessionType::X11;
    }
    // "tty", an empty value or anything else is no answer, which sends sessionType() on to its
    // next source.
    return std::nullopt;
}

// sd-login's strings are the caller's to free.
QByteArray taken(char* text)
{
    QByteArray copy(text);
    std::free(text);
    return copy;
}

} // namespace

QByteArray logindSessionType()
{
    char* session = nullptr;
    // Process id 0 means the calling process; the user's display session is looked up only if that
    // fails.
    if (sd_pid_get_session(0, &session) < 0 && sd_uid_get_display(::getuid(), &session) < 0) {
        return {};
    }
    const QByteArray id = taken(session);
    char* type = nullptr;
    if (sd_session_get_type(id.constData(), &type) < 0) {
        return {};
    }
    return taken(type);
}

SessionType sessionType(const std::function<QByteArray()>& logindType)
{
    if (const auto declared = graphicalKind(qgetenv("XDG_SESSION_TYPE"))) {
        return *declared;
    }
    if (const auto held = graphicalKind(logindType())) {
        return *held;
    }
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return SessionType::Wayland;
    }
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        return SessionType::X11;
    }
    return SessionType::Unknown;
}

SessionType sessionType()
{
    return sessionType(&logindSessionType);
}

bool preferXWaylandWindows(SessionType session)
{
    // An empty DISPLAY counts as missing, but QT_QPA_PLATFORM counts as chosen even when set to
    // nothing.
    if (session != SessionType::Wayland || qEnvironmentVariableIsEmpty("DISPLAY") ||
        qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        return false;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

} // namespace SessionEnvironment
