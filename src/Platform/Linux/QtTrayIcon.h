#pragma once

#include "Platform/TrayIcon.h"

#include <QDBusConnection>
#include <QIcon>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>

class QDBusServiceWatcher;

// The tray item through QSystemTrayIcon, which speaks StatusNotifierItem or XEmbed. Qt decides
// once per process, when its first tray item is made, whether the desktop hosts
// StatusNotifierItems over D-Bus, and otherwise docks into the X11 tray (whose later arrival it
// follows). A panel that starts after the application, both autostarted, would leave an item made
// before it without a home (GNOME's StatusNotifierItem host has no X11 tray to fall back on), so
// the item is made only once a host is there: the StatusNotifierWatcher on the session bus with a
// host registered, or the X11 tray's manager (asked through x11TrayPresent, and told of with
// trayHostsChanged()). Until then the icon, tip, menu and visibility are kept, and the first host
// to appear gets them. From the item's first show on, the watcher is asked without waiting for its
// answer, and followed through its name's owner and its host-registered signal.
class QtTrayIcon : public TrayIcon
{
    Q_OBJECT

public:
    explicit QtTrayIcon(std::function<bool()> x11TrayPresent = {}, QObject* parent = nullptr);
    // The watcher looked for on the bus given.
    QtTrayIcon(QDBusConnection bus, std::function<bool()> x11TrayPresent, QObject* parent = nullptr);

    bool isAvailable() const override;
    void setIcon(const QIcon& icon) override;
    void setToolTip(const QString& text) override;
    void setContextMenu(QMenu* menu) override;
    void show() override;
    void hide() override;

public Q_SLOTS:
    // A tray host may have started: the item is made if it was waiting for one.
    void trayHostsChanged();

private Q_SLOTS:
    void statusNotifierHostRegistered();

private:
    void followHosts();
    void askWatcher();
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    QDBusConnection m_bus;
    std::function<bool()> m_x11TrayPresent;
    QSystemTrayIcon* m_icon = nullptr;
    QDBusServiceWatcher* m_watcher = nullptr;
    QIcon m_picture;
    QString m_toolTip;
    QPointer<QMenu> m_menu;
    bool m_shown = false;
    bool m_statusNotifierHost = false;
};
