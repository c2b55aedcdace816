#include "Services/IndicatorControl/TextFieldFocusMonitor.h"

#include "Core/Base/AssignAndEmit.h"
#include "Core/Base/LogCategory.h"
#include "Platform/ActiveWindowTracker.h"
#include "Services/System/ApplicationIdentity.h"

#include <QCoreApplication>
#include <QIcon>

namespace {

// Which applications the user works in is private: the names appear only in debug output.
KESTRO_LOGGING_CATEGORY(lcFocus, "FocusMonitor")

bool isOwnProcess(const ActiveWindowInfo& window)
{
    return window.isOwnProcess || (window.pid != 0 && window.pid == QCoreApplication::applicationPid());
}

// The same window entering or leaving full screen activates no application.
bool onlyFullScreenChanged(const std::optional<ActiveWindowInfo>& previous,
                           const std::optional<ActiveWindowInfo>& current)
{
    if (!previous || !current || previous->isFullScreen == current->isFullScreen) {
        return false;
    }
    ActiveWindowInfo unchanged = *current;
    unchanged.isFullScreen = previous->isFullScreen;
    return unchanged == *previous;
}

} // namespace

TextFieldFocusMonitor::TextFieldFocusMonitor(ActiveWindowTracker& tracker, const DesktopEntryIndex& entries,
                                             QObject* parent)
    : QObject(parent), m_tracker(tracker), m_entries(entries)
{
    connect(&m_tracker, &ActiveWindowTracker::activeWindowChanged, this,
            &TextFieldFocusMonitor::activeWindowChanged);
    m_lastActive = m_tracker.activeWindow();
    reevaluate();
}

void TextFieldFocusMonitor::activeWindowChanged()
{
    const std::optional<ActiveWindowInfo> current = m_tracker.activeWindow();
    const bool skip = onlyFullScreenChanged(m_lastActive, current);
    m_lastActive = current;
    if (skip) {
        return;
    }
    reevaluate();
}

void TextFieldFocusMonitor::reevaluate()
{
    const std::optional<ActiveWindowInfo> window = m_tracker.activeWindow();
    if (!window) {
        return;
    }
    evaluate(*window);
}

void TextFieldFocusMonitor::evaluate(const ActiveWindowInfo& window)
{
    if (isOwnProcess(window)) {
        qCDebug(lcFocus) << "own app activated -> false";
        publish(std::nullopt, false);
        return;
    }
    if (!m_isBubbleEnabled) {
        publish(std::nullopt, false);
        return;
    }
    const QString bundleID =
        window.desktopId.isEmpty() ? QString() : ApplicationIdentity::identifier(window.desktopId);
    const QString matched = bundleID.isEmpty() ? QString::fromLatin1(kUnknownApp) : bundleID;
    qCDebug(lcFocus).noquote() << "app activated:" << window.wmClassName << "| bundle:" << matched;
    if (!m_allowedBundleIDs.isEmpty() && !m_allowedBundleIDs.contains(matched)) {
        qCDebug(lcFocus) << "  skipped (not in allowlist)";
        publish(std::nullopt, false);
        return;
    }
    qCDebug(lcFocus) << "  allowlisted -> show bubble";
    publish(appOf(window, bundleID), true);
}

std::optional<OverlayApp> TextFieldFocusMonitor::appOf(const ActiveWindowInfo& window,
                                                       const QString& bundleID) const
{
    const DesktopEntryIndex::Entry* entry = m_entries.entryWithId(window.desktopId);
    const QString name = entry ? entry->name : window.wmClassName;
    return OverlayApp::from(bundleID, name, QIcon::fromTheme(window.desktopId));
}

void TextFieldFocusMonitor::publish(const std::optional<OverlayApp>& app, bool focused)
{
    assignAndEmit(this, m_focusedApp, app, &TextFieldFocusMonitor::focusedAppChanged);
    assignAndEmit(this, m_isFocusedInTextField, focused, &TextFieldFocusMonitor::isFocusedInTextFieldChanged);
}
