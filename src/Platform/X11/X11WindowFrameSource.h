#pragma once

#include "Platform/WindowFrameSource.h"

#include <memory>

struct _XDisplay;

// Window frames read from the X server (the client area placed on the root window); works for X11
// clients, including those of an XWayland session.
class X11WindowFrameSource : public WindowFrameSource
{
public:
    X11WindowFrameSource();
    ~X11WindowFrameSource() override;

    std::optional<QRect> frame(quint64 windowId) const override;

private:
    struct DisplayClose
    {
        void operator()(_XDisplay* display) const;
    };
    std::unique_ptr<_XDisplay, DisplayClose> m_display;
};
