#include "X11PropertyBatch.h"

#include <X11/Xlib-xcb.h>
#include <xcb/xproto.h>

#include <cstdint>
#include <cstdlib>

X11PropertyBatch::X11PropertyBatch(_XDisplay* display) : m_display(display) {}

X11PropertyBatch::~X11PropertyBatch()
{
    // Answers never taken are still read, so the connection holds none of them.
    for (int i = 0; i < int(m_pending.size()); ++i) {
        if (!m_taken[std::size_t(i)]) {
            static_cast<void>(take(i));
        }
    }
}

int X11PropertyBatch::add(unsigned long window, unsigned long property, unsigned long type, long maxItems)
{
    unsigned int sequence = 0;
    if (m_display) {
        xcb_connection_t* connection = XGetXCBConnection(m_display);
        sequence = xcb_get_property(connection, 0, xcb_window_t(window), xcb_atom_t(property),
                                    xcb_atom_t(type), 0, std::uint32_t(maxItems))
                       .sequence;
    }
    m_pending.push_back(sequence);
    m_taken.push_back(false);
    return int(m_pending.size()) - 1;
}

X11Property X11PropertyBatch::take(int index)
{
    if (!m_display || index < 0 || index >= int(m_pending.size()) || m_taken[std::size_t(index)]) {
        return X11Property::fromReply(nullptr);
    }
    m_taken[std::size_t(index)] = true;
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        XGetXCBConnection(m_display), xcb_get_property_cookie_t{m_pending[std::size_t(index)]}, &error);
    std::free(error);
    return X11Property::fromReply(reply);
}
