#pragma once

#include <QRect>

#include <optional>

// Where a top-level window lies on the desktop, in the desktop's coordinates; none when the window
// is gone or the session cannot tell.
class WindowFrameSource
{
public:
    virtual ~WindowFrameSource() = default;
    virtual std::optional<QRect> frame(quint64 windowId) const = 0;
};
