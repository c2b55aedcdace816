#pragma once

#include "Platform/OverlayWindowHints.h"

#include <QPointer>
#include <QWindow>

// Window hints with docks the test places: setDocks() tells every live watch, and a fake that is
// told not to watch (as on a desktop that tells nothing of its docks) hands out none.
class FakeOverlayWindowHints : public OverlayWindowHints
{
public:
    void apply(QWindow&) const override {}
    void activate(QWindow& window) const override { window.requestActivate(); }
    bool releaseKeyboard(QWindow&) const override
    {
        ++m_keyboardReleases;
        return m_returnsKeyboard;
    }
    bool holdsKeyboard(QWindow&) const override { return m_holdsKeyboard; }
    void raise(QWindow& window) const override { window.raise(); }
    bool compositorRunning() const override { return true; }
    QList<QRect> visibleDocks() const override { return m_docks; }
    std::optional<QRect> displayArea() const override { return m_displayArea; }
    std::unique_ptr<DockWatch> watchDocks() const override
    {
        if (!m_watches) {
            return nullptr;
        }
        auto watch = std::make_unique<DockWatch>();
        m_watchesMade.append(watch.get());
        return watch;
    }

    void setWatches(bool watches) { m_watches = watches; }
    // As a desktop that gives the keyboard back by itself once a window lets it go.
    void setReturnsKeyboard(bool returns) { m_returnsKeyboard = returns; }
    int keyboardReleases() const { return m_keyboardReleases; }
    // As a keyboard hold that still holds the keyboard for the window.
    void setHoldsKeyboard(bool holds) { m_holdsKeyboard = holds; }
    void setDocks(const QList<QRect>& docks)
    {
        m_docks = docks;
        tellWatches();
    }
    // As a display whose server says it has this size.
    void setDisplayArea(const std::optional<QRect>& area)
    {
        m_displayArea = area;
        tellWatches();
    }

private:
    void tellWatches() const
    {
        for (const QPointer<DockWatch>& watch : std::as_const(m_watchesMade)) {
            if (watch) {
                Q_EMIT watch->docksChanged();
            }
        }
    }

    QList<QRect> m_docks;
    std::optional<QRect> m_displayArea;
    bool m_watches = true;
    bool m_returnsKeyboard = false;
    bool m_holdsKeyboard = false;
    mutable int m_keyboardReleases = 0;
    mutable QList<QPointer<DockWatch>> m_watchesMade;
};
