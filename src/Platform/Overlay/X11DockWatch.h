#pragma once

#include "Platform/DockWatch.h"

#include <QByteArray>

#include <memory>
#include <vector>

class QSocketNotifier;

// Watches, over a private X connection read from the owner's thread, what moves the desktop's
// docks: the root window's managed windows (_NET_CLIENT_LIST), their stacking and the work area,
// and each managed window of the dock type being mapped, unmapped, moved, resized or destroyed or
// changing the room it reserves (_NET_WM_STRUT, _NET_WM_STRUT_PARTIAL), and the root window's size
// (the display's). One burst of events makes one docksChanged().
class X11DockWatch : public DockWatch
{
    Q_OBJECT

public:
    // None when the display cannot be opened.
    static std::unique_ptr<X11DockWatch> open(const QByteArray& displayName);
    ~X11DockWatch() override;

private:
    explicit X11DockWatch(void* display);

    void processEvents();
    // Takes up the docks among the managed windows now and lets go of the ones no longer there.
    void followDocks();
    bool isDockEvent(const void* event) const;

    void* m_display;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<unsigned long> m_docks;
};
