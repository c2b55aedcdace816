#pragma once

#include "Platform/SessionProbe.h"

#include <QByteArray>

// Asks the X server (through $DISPLAY, or the display given) which extensions it offers, and
// reads the session type from XDG_SESSION_TYPE and WAYLAND_DISPLAY.
class X11SessionProbe : public SessionProbe
{
public:
    explicit X11SessionProbe(QByteArray displayName = {});

    SessionCapabilities probe() const override;

private:
    QByteArray m_displayName;
};
