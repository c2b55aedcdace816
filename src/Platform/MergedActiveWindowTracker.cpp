/*
 * Merges two trackers into one by asking both on every query and remembering which one signalled
 * last. Their change signals meet in changed(), which emits its own signal only when the merged
 * answer differs from the one last shown.
 */
#include "Platform/MergedActiveWindowTracker.h"

MergedActiveWindowTracker::MergedActiveWindowTracker(ActiveWindowTracker& windowSystem,
                                                     ActiveWindowTracker& accessibility, QObject* parent)
    : ActiveWindowTracker(parent), m_windowSystem(windowSystem), m_accessibility(accessibility),
      m_lastChanged(&windowSystem)
{
    connect(&m_windowSystem, &ActiveWindowTracker::activeWindowChanged, this,
            [this] { changed(&m_windowSystem); });
    connect(&m_accessibility, &ActiveWindowTracker::activeWindowChanged, this,
            [this] { changed(&m_accessibility); });
}

bool MergedActiveWindowTracker::start()
{
    // Both are started before the results are combined, because a short-circuiting || would leave
    // the second one stopped. One running tracker is enough for success.
    const bool windowSystem = m_windowSystem.start();
    const bool accessibility = m_accessibility.start();
    // The baseline for changed(), so that a later signal with the same window isn't announced.
    m_shown = activeWindow();
    return windowSystem || accessibility;
}

void MergedActiveWindowTracker::stop()
{
    m_windowSystem.stop();
    m_accessibility.stop();
    m_shown.reset();
}

std::optional<ActiveWindowInfo> MergedActiveWindowTracker::activeWindow() const
{
    const auto fromWindowSystem = m_windowSystem.activeWindow();
    const auto fromAccessibility = m_accessibility.activeWindow();
    if (!fromAccessibility) {
        return fromWindowSystem;
    }
    if (!fromWindowSystem) {
        return fromAccessibility;
    }
    if (fromWindowSystem->pid == fromAccessibility->pid) {
        return fromWindowSystem;
    }
    // Reached only when the trackers name different processes. Before any signal the window system
    // wins, as the constructor sets.
    return m_lastChanged == &m_accessibility ? fromAccessibility : fromWindowSystem;
}

void MergedActiveWindowTracker::changed(ActiveWindowTracker* source)
{
    // Must come before activeWindow(), which reads it to settle a disagreement.
    m_lastChanged = source;
    const auto now = activeWindow();
    if (now == m_shown) {
        return;
    }
    m_shown = now;
    Q_EMIT activeWindowChanged();
}
