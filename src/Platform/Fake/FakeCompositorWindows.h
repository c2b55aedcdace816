#pragma once

#include "Platform/CompositorWindows.h"

#include <optional>

// Windows a test sets; activate() and close() are recorded and change nothing by themselves.
class FakeCompositorWindows : public CompositorWindows
{
    Q_OBJECT

public:
    using CompositorWindows::CompositorWindows;

    bool start() override { return m_reachable; }
    QList<Window> windows() const override { return m_windows; }
    quint64 activeWindow() const override { return m_active; }
    void activate(quint64 id) override { m_activated.append(id); }
    void close(quint64 id) override { m_closed.append(id); }

    void setReachable(bool reachable) { m_reachable = reachable; }
    // The first window of `windows` is the active one unless `active` says another (0: none).
    void setWindows(const QList<Window>& windows, std::optional<quint64> active = std::nullopt)
    {
        m_windows = windows;
        m_active = active.value_or(windows.isEmpty() ? 0 : windows.first().id);
        Q_EMIT windowsChanged();
    }
    const QList<quint64>& activated() const { return m_activated; }
    const QList<quint64>& closed() const { return m_closed; }

private:
    bool m_reachable = true;
    QList<Window> m_windows;
    quint64 m_active = 0;
    QList<quint64> m_activated;
    QList<quint64> m_closed;
};
