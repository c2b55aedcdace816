#pragma once

#include "Platform/CompositorWindows.h"

#include <QHash>
#include <QJsonObject>

// The windows of Sway's layout tree (its GET_TREE reply): every view, native or XWayland, in the
// order the user last focused them (each container's "focus" list), the active one first. The
// reading takes time in proportion to the tree, whatever it holds: each container's children are
// found by id, and at most kMaxChildren children of a container, kMaxNodes nodes of the tree and
// kMaxDepth levels are read; what lies beyond is left out.
struct SwayTree
{
    // Far beyond a desktop's: a few hundred windows make a tree of some thousand nodes.
    static constexpr int kMaxNodes = 20000;
    static constexpr int kMaxChildren = 2000;
    static constexpr int kMaxDepth = 128;

    QList<CompositorWindows::Window> windows;
    quint64 active = 0;
    // The container of each window, by the window's id, which Sway's commands name.
    QHash<quint64, qint64> containers;
    // The nodes read.
    int nodes = 0;

    static SwayTree read(const QJsonObject& root);
};
