#include "X11Property.h"

#include <QStringList>

#include <X11/Xlib.h>
#include <xcb/xproto.h>

#include <cstdint>
#include <cstdlib>

void X11PropertyFree::operator()(void* data) const
{
    if (fromXlib) {
        XFree(data);
        return;
    }
    std::free(data);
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
    result.m_owner.reset(data);
    if (status != Success || !data) {
        result.m_format = 0;
        result.m_count = 0;
        return result;
    }
    result.m_data = data;
    return result;
}

X11Property X11Property::fromReply(xcb_get_property_reply_t* reply)
{
    X11Property result;
    result.m_owner = std::unique_ptr<void, X11PropertyFree>(reply, X11PropertyFree{false});
    // A property of another type than asked answers with its type and no value.
    if (!reply || reply->value_len == 0) {
        return result;
    }
    result.m_data = static_cast<const unsigned char*>(xcb_get_property_value(reply));
    result.m_format = reply->format;
    result.m_count = reply->value_len;
    return result;
}

std::vector<unsigned long> X11Property::cardinals() const
{
    if (m_format != 32 || !m_data) {
        return {};
    }
    // Xlib widens 32-bit items to longs; the protocol's own replies carry them as 32 bits.
    if (m_owner.get_deleter().fromXlib) {
        const auto* values = reinterpret_cast<const unsigned long*>(m_data);
        return {values, values + m_count};
    }
    const auto* values = reinterpret_cast<const std::uint32_t*>(m_data);
    return {values, values + m_count};
}

QString X11Property::utf8() const
{
    if (m_format != 8 || !m_data) {
        return {};
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(m_data), qsizetype(m_count));
}

QStringList X11Property::localStrings() const
{
    if (m_format != 8 || !m_data) {
        return {};
    }
    QStringList strings;
    const char* text = reinterpret_cast<const char*>(m_data);
    qsizetype start = 0;
    for (qsizetype i = 0; i < qsizetype(m_count); ++i) {
        if (text[i] == '\0') {
            strings.append(QString::fromLocal8Bit(text + start, i - start));
            start = i + 1;
        }
    }
    if (start < qsizetype(m_count)) {
        strings.append(QString::fromLocal8Bit(text + start, qsizetype(m_count) - start));
    }
    return strings;
}
