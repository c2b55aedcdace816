#pragma once

#include <QProcessEnvironment>
#include <QString>

// The environment of a native Wayland client of a test compositor: the socket by its full path,
// Qt's Wayland platform, a runtime folder of the client's own and no X display.
inline QProcessEnvironment waylandClientEnvironment(const QString& socket, const QString& runtime)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return environment;
}
