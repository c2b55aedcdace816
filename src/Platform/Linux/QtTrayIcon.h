#pragma once

#include "Platform/TrayIcon.h"

#include <QSystemTrayIcon>

// The tray item through QSystemTrayIcon, which speaks StatusNotifierItem or XEmbed.
class QtTrayIcon : public TrayIcon
{
    Q_OBJECT

public:
    explicit QtTrayIcon(QObject* parent = nullptr);

    bool isAvailable() const override;
    void setIcon(const QIcon& icon) override;
    void setToolTip(const QString& text) override;
    void setContextMenu(QMenu* menu) override;
    void show() override;
    void hide() override;

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon* m_icon;
};
