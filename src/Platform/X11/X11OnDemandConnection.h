#pragma once

#include <mutex>

struct _XDisplay;

// An X connection of its owner's own to $DISPLAY, opened the first time it is asked for, so an
// owner made at the start and used later (typing, the UI actuator, window frames) costs no
// connection until then; closed with it. It opens once, whichever thread asks first; a display that
// cannot be opened stays unavailable.
class X11OnDemandConnection
{
public:
    X11OnDemandConnection() = default;
    ~X11OnDemandConnection();

    X11OnDemandConnection(const X11OnDemandConnection&) = delete;
    X11OnDemandConnection& operator=(const X11OnDemandConnection&) = delete;

    // The connection, opened now if it was not yet; null without a display.
    _XDisplay* display() const;
    // Whether the server offers XTEST (asked when the connection opens); false without a display.
    bool hasXTest() const;

private:
    void open() const;

    mutable std::once_flag m_opened;
    mutable _XDisplay* m_display = nullptr;
    mutable bool m_hasXTest = false;
};
