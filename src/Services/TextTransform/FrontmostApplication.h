#pragma once

#include <QString>

// The application that owns the active window: its process, its desktop id (the .desktop file id,
// or WM_CLASS when there is none) and its display name.
struct FrontmostApplication
{
    qint64 processId = 0;
    QString appId;
    QString name;
};
