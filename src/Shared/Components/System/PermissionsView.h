#pragma once

#include "Core/Base/OffThreadCheck.h"
#include "Platform/SessionCapabilities.h"

#include <QTimer>
#include <QWidget>

class AccessibilityBus;
class MicrophoneProbe;
class PermissionRow;
class SessionProbe;

// The desktop permissions dictation depends on, as three rows: the microphone (a device exists
// and opens), background hotkeys and pasting (the session lets the application watch keys and type
// into other applications) and the accessibility bus (other applications' text fields can be read;
// the row's button switches it on). The panel re-checks when it is shown and every 1.5 seconds
// while it stays on screen; the checks run on a worker of the panel's and never overlap, and the
// rows take their result once it is there (refreshed()). The probes must outlive the panel.
class PermissionsView : public QWidget
{
    Q_OBJECT

public:
    PermissionsView(const SessionProbe& session, AccessibilityBus& bus, MicrophoneProbe& microphone,
                    QWidget* parent = nullptr);

    bool allGranted() const;
    PermissionRow* microphoneRow() const { return m_microphoneRow; }
    PermissionRow* inputRow() const { return m_inputRow; }
    PermissionRow* accessibilityRow() const { return m_accessibilityRow; }

    // Starts a check, or has one follow the check in flight.
    void refresh();
    bool isRefreshing() const;

Q_SIGNALS:
    void refreshed();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Checked
    {
        SessionCapabilities session;
        bool microphone = false;
        bool accessibilityBus = false;
    };

    Checked check() const;
    void showChecked(const Checked& checked);
    void fixAccessibility();
    static QString inputDescription(const SessionCapabilities& capabilities);
    static QString typingDescription(const SessionCapabilities& capabilities);

    const SessionProbe& m_session;
    AccessibilityBus& m_bus;
    MicrophoneProbe& m_microphone;
    PermissionRow* m_microphoneRow;
    PermissionRow* m_inputRow;
    PermissionRow* m_accessibilityRow;
    QTimer m_timer;
    // Last: it waits for the check in flight before the rest goes.
    OffThreadCheck<Checked> m_check;
};
