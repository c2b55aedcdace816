#pragma once

#include "Core/Base/OffThreadCheck.h"
#include "Services/System/DictationPermissions.h"

#include <QTimer>
#include <QWidget>

#include <functional>

// The settings sheet's permissions tab: the microphone and access to other applications, each
// "Разрешено" or "Не выдано" with what the user can do about it. While the tab is on screen it
// checks both again every second, so a change made elsewhere shows within a second. The checks run
// on a worker of the tab's (they open devices and ask the session bus) and never overlap; the rows
// take each result once it is there (refreshed()).
class SettingsPermissionsTab : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto kRefreshInterval = std::chrono::seconds(1);

    explicit SettingsPermissionsTab(DictationPermissions& permissions, QWidget* parent = nullptr);

    bool isMicrophoneGranted() const { return m_status.microphone; }
    bool isAccessibilityGranted() const { return m_status.accessibility(); }
    bool isPolling() const { return m_timer.isActive(); }
    // The texts and the button each row shows now, for the tests and the gallery.
    QStringList rowTexts(int row) const;
    void pressFix(int row);

    // Starts a check, or has one follow the check in flight.
    void refresh();
    bool isRefreshing() const { return m_check.isRunning(); }

Q_SIGNALS:
    void refreshed();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showRow(int row, bool granted, const QString& note, std::function<void()> fix);
    void showStatus(const DictationPermissions::Status& status);
    void showRows();
    void fixMicrophone();
    void fixAccessibility();

    DictationPermissions& m_permissions;
    DictationPermissions::Status m_status;
    QList<QWidget*> m_controlHolders;
    QTimer m_timer;
    // Last: it waits for the check in flight before the rest goes.
    OffThreadCheck<DictationPermissions::Status> m_check;
};
