#pragma once

#include <QRect>
#include <QString>

// What a screen recording shows: one top-level window, or one whole screen. Geometry is in
// pixels of the desktop (a window's at the time it was listed).
struct ScreenCaptureTarget
{
    enum class Kind
    {
        Window,
        Screen
    };

    Kind kind = Kind::Screen;
    quint64 windowId = 0;
    QRect geometry;
    QString title;
    // The process that owns the window (_NET_WM_PID); 0 when unknown or for a screen.
    qint64 processId = 0;
    // Pixels per point of the content (1 on X11, where geometry is already in pixels).
    double pixelScale = 1.0;
};
