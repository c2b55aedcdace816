#include "Platform/X11/X11OnDemandConnection.h"

#include "Platform/X11/X11Queries.h"

#include <X11/Xlib.h>

X11OnDemandConnection::~X11OnDemandConnection()
{
    if (m_display) {
        XCloseDisplay(m_display);
    }
}

_XDisplay* X11OnDemandConnection::display() const
{
    open();
    return m_display;
}

bool X11OnDemandConnection::hasXTest() const
{
    open();
    return m_hasXTest;
}

void X11OnDemandConnection::open() const
{
    std::call_once(m_opened, [this] {
        m_display = XOpenDisplay(nullptr);
        m_hasXTest = m_display && X11Queries::hasXTest(m_display);
    });
}
