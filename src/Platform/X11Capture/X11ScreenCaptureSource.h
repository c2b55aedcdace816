#pragma once

#include "Platform/ScreenCaptureSource.h"

// Windows from the window manager's client list (_NET_CLIENT_LIST, names from _NET_WM_NAME, this
// process's own windows left out by _NET_WM_PID) and screens from the X screen's monitors;
// captures through X11ScreenCaptureStream.
class X11ScreenCaptureSource : public ScreenCaptureSource
{
public:
    QList<ScreenCaptureTarget> targets() override;
    std::unique_ptr<ScreenCaptureStream> createStream() override;
};
