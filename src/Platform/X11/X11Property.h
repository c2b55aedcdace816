#pragma once

#include <QString>

#include <memory>
#include <vector>

struct _XDisplay;

// One window property as the server returned it, read with XGetWindowProperty; the copy Xlib made
// is freed with the object. An absent property, a failed read or one of another type reads as
// empty.
class X11Property
{
public:
    // At most `maxItems` 32-bit units of `property` of `window`, when it has the type `type`.
    static X11Property read(_XDisplay* display, unsigned long window, unsigned long property,
                            unsigned long type, long maxItems);

    // The items of a property in 32-bit format (as longs, the Xlib convention); empty otherwise.
    std::vector<unsigned long> cardinals() const;
    // The text of a property in 8-bit format, as UTF-8; empty otherwise.
    QString utf8() const;

private:
    struct Free
    {
        void operator()(unsigned char* data) const;
    };

    std::unique_ptr<unsigned char, Free> m_data;
    int m_format = 0;
    unsigned long m_count = 0;
};
