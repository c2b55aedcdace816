#pragma once

#include "X11Property.h"

#include <vector>

struct _XDisplay;

// Window properties read in one round trip: every read is sent when it is added, and the first
// answer taken waits for the server once for all of them, where reading them one by one waits once
// each. A window that went away meanwhile answers with an error, which reads as an empty property
// and never reaches Xlib's error handler.
class X11PropertyBatch
{
public:
    explicit X11PropertyBatch(_XDisplay* display);
    ~X11PropertyBatch();
    X11PropertyBatch(const X11PropertyBatch&) = delete;
    X11PropertyBatch& operator=(const X11PropertyBatch&) = delete;

    // Asks for at most `maxItems` 32-bit units of `property` of `window`, of the type `type`
    // (AnyPropertyType: 0, for any); the index to take its answer by.
    int add(unsigned long window, unsigned long property, unsigned long type, long maxItems);
    // The answer to the read at `index`, once; an empty property after that or without a display.
    X11Property take(int index);

private:
    _XDisplay* m_display;
    std::vector<unsigned int> m_pending;
    std::vector<bool> m_taken;
};
