#pragma once

#include "Platform/WindowFrameSource.h"
#include "Platform/X11/X11OnDemandConnection.h"

// Window frames read from the X server (the client area placed on the root window), on a
// connection of its own opened at the first frame asked for; works for X11 clients, including
// those of an XWayland session.
class X11WindowFrameSource : public WindowFrameSource
{
public:
    std::optional<QRect> frame(quint64 windowId) const override;

private:
    X11OnDemandConnection m_connection;
};
