#include "X11Property.h"

#include <X11/Xlib.h>

void X11Property::Free::operator()(unsigned char* data) const
{
    XFree(data);
}

X11Property X11Property::read(_XDisplay* display, unsigned long window, unsigned long property,
                              unsigned long type, long maxItems)
{
    Atom actualType = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    X11Property result;
    const int status = XGetWindowProperty(display, window, property, 0, maxItems, False, type, &actualType,
                                          &result.m_format, &result.m_count, &remaining, &data);
    result.m_data.reset(data);
    if (status != Success || !data) {
        result.m_format = 0;
        result.m_count = 0;
    }
    return result;
}

std::vector<unsigned long> X11Property::cardinals() const
{
    if (m_format != 32) {
        return {};
    }
    const auto* values = reinterpret_cast<const unsigned long*>(m_data.get());
    return {values, values + m_count};
}

QString X11Property::utf8() const
{
    if (m_format != 8) {
        return {};
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(m_data.get()), qsizetype(m_count));
}
