/*
 * Keeps frames in a hash by window id: setting one again replaces it, and an id never set or since
 * removed yields nullopt rather than an empty rectangle.
 */
#pragma once

#include "Platform/WindowFrameSource.h"

#include <QHash>

// Window frames that the test sets.
class FakeWindowFrameSource : public WindowFrameSource
{
public:
    std::optional<QRect> frame(quint64 windowId) const override
    {
        const auto found = m_frames.constFind(windowId);
        return found == m_frames.constEnd() ? std::nullopt : std::optional<QRect>(*found);
    }
    void setFrame(quint64 windowId, const QRect& frame) { m_frames.insert(windowId, frame); }
    void remove(quint64 windowId) { m_frames.remove(windowId); }

private:
    QHash<quint64, QRect> m_frames;
};
