#pragma once

#include "Services/System/DictationPermissions.h"

#include <QTimer>
#include <QWidget>

#include <functional>

// The settings sheet's permissions tab: the microphone and access to other applications, each
// "Разрешено" or "Не выдано" with what the user can do about it. While the tab is on screen it
// checks both again every second, so a change made elsewhere shows within a second.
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

    void refresh();

Q_SIGNALS:
    void refreshed();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showRow(int row, bool granted, const QString& note, std::function<void()> fix);
    void showRows();
    void fixMicrophone();
    void fixAccessibility();

    DictationPermissions& m_permissions;
    DictationPermissions::Status m_status;
    QList<QWidget*> m_controlHolders;
    QTimer m_timer;
};
