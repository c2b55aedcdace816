#pragma once

#include <QObject>

// Tells, while it lives, when the desktop's docks and panels may have changed: one appeared, went
// away, moved, hid, showed or changed the room it reserves, or the work area or the display's size
// changed. What they are now is read from OverlayWindowHints::visibleDocks() and displayArea().
// Main thread only.
class DockWatch : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void docksChanged();
};
