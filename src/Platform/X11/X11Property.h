#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct _XDisplay;
struct xcb_get_property_reply_t;

// Frees a property's copy: Xlib's, or a reply of the protocol library.
struct X11PropertyFree
{
    bool fromXlib = true;
    void operator()(void* data) const;
};

// One window property as the server returned it, read with XGetWindowProperty or taken from a
// batch of reads (X11PropertyBatch); the copy is freed with the object. An absent property, a
// failed read or one of another type reads as empty.
class X11Property
{
public:
    // At most `maxItems` 32-bit units of `property` of `window`, when it has the type `type`.
    static X11Property read(_XDisplay* display, unsigned long window, unsigned long property,
                            unsigned long type, long maxItems);
    // The property a batched read answered; empty for no answer (an error, a window gone).
    static X11Property fromReply(xcb_get_property_reply_t* reply);

    // The items of a property in 32-bit format (as longs, the Xlib convention); empty otherwise.
    std::vector<unsigned long> cardinals() const;
    // The text of a property in 8-bit format, as UTF-8; empty otherwise.
    QString utf8() const;
    // The strings of an 8-bit list property (WM_CLASS), each ended by a NUL, in the locale's
    // encoding as Xlib hands them on.
    QStringList localStrings() const;

private:
    std::unique_ptr<void, X11PropertyFree> m_owner;
    const unsigned char* m_data = nullptr;
    int m_format = 0;
    unsigned long m_count = 0;
};
