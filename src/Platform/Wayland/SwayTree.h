#pragma once

#include "Platform/CompositorWindows.h"

#include <QHash>
#include <QJsonObject>

// The windows of Sway's layout tree (its GET_TREE reply): every view, native or XWayland, in the
// order the user last focused them (each container's "focus" list), the active one first.
struct SwayTree
{
    QList<CompositorWindows::Window> windows;
    quint64 active = 0;
    // The container of each window, by the window's id, which Sway's commands name.
    QHash<quint64, qint64> containers;

    static SwayTree read(const QJsonObject& root);
};
