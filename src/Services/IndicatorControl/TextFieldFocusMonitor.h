#pragma once

#include "Models/Indicator/OverlayApp.h"
#include "Platform/ActiveWindowInfo.h"
#include "Platform/DesktopEntryIndex.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class ActiveWindowTracker;
struct ActiveWindowInfo;

// Follows which application is active and publishes whether the click-to-dictate bubble may be
// offered in it. The application alone decides: another application than this one, while the
// bubble is enabled, counts as focused when its identifier is allowed or when the allow-list is
// empty. An application is known by its desktop-file id mapped to its well-known identifier.
//
// Both published values are sent on every evaluation, equal values included, the application
// before the flag, so a follower of the flag finds the matching application already in place.
// Main thread only.
class TextFieldFocusMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isFocusedInTextField READ isFocusedInTextField NOTIFY isFocusedInTextFieldChanged)
    Q_PROPERTY(std::optional<OverlayApp> focusedApp READ focusedApp NOTIFY focusedAppChanged)

public:
    // The identifier an application without a desktop entry is matched as.
    static constexpr auto kUnknownApp = "unknown";

    // Evaluates the active application at once. The tracker and the index must outlive the monitor.
    TextFieldFocusMonitor(ActiveWindowTracker& tracker, const DesktopEntryIndex& entries,
                          QObject* parent = nullptr);

    bool isFocusedInTextField() const { return m_isFocusedInTextField; }
    std::optional<OverlayApp> focusedApp() const { return m_focusedApp; }

    // Writing these evaluates nothing; reevaluate() applies them.
    bool isBubbleEnabled() const { return m_isBubbleEnabled; }
    void setBubbleEnabled(bool enabled) { m_isBubbleEnabled = enabled; }
    // Empty allows every application.
    QSet<QString> allowedBundleIDs() const { return m_allowedBundleIDs; }
    void setAllowedBundleIDs(const QSet<QString>& ids) { m_allowedBundleIDs = ids; }

    // Evaluates the active application again; nothing when no window is active.
    void reevaluate();

signals:
    void isFocusedInTextFieldChanged(bool value);
    void focusedAppChanged(const std::optional<OverlayApp>& value);

private:
    void activeWindowChanged();
    void evaluate(const ActiveWindowInfo& window);
    std::optional<OverlayApp> appOf(const ActiveWindowInfo& window, const QString& bundleID) const;
    void publish(const std::optional<OverlayApp>& app, bool focused);

    ActiveWindowTracker& m_tracker;
    const DesktopEntryIndex& m_entries;
    bool m_isFocusedInTextField = false;
    std::optional<OverlayApp> m_focusedApp;
    bool m_isBubbleEnabled = true;
    QSet<QString> m_allowedBundleIDs;
    std::optional<ActiveWindowInfo> m_lastActive;
};
