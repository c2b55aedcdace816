#include "Platform/Linux/QtTrayIcon.h"

#include "Core/Base/LogCategory.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusServiceWatcher>
#include <QMenu>

KESTRO_LOGGING_CATEGORY(lcTray, "Tray")

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

} // namespace

QtTrayIcon::QtTrayIcon(std::function<bool()> x11TrayPresent, QObject* parent)
    : TrayIcon(parent), m_x11TrayPresent(std::move(x11TrayPresent))
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        m_watcher =
            new QDBusServiceWatcher(kWatcherService, bus, QDBusServiceWatcher::WatchForRegistration, this);
        connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, &QtTrayIcon::trayHostsChanged);
        // A watcher that comes before its host says so when the host registers.
        bus.connect(kWatcherService, QStringLiteral("/StatusNotifierWatcher"), kWatcherService,
                    QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(trayHostsChanged()));
    }
}

bool QtTrayIcon::isAvailable() const
{
    return m_icon ? QSystemTrayIcon::isSystemTrayAvailable()
                  : statusNotifierHostRegistered() || (m_x11TrayPresent && m_x11TrayPresent());
}

void QtTrayIcon::setIcon(const QIcon& icon)
{
    m_picture = icon;
    if (m_icon) {
        m_icon->setIcon(icon);
    }
}

void QtTrayIcon::setToolTip(const QString& text)
{
    m_toolTip = text;
    if (m_icon) {
        m_icon->setToolTip(text);
    }
}

void QtTrayIcon::setContextMenu(QMenu* menu)
{
    m_menu = menu;
    if (m_icon) {
        m_icon->setContextMenu(menu);
    }
}

void QtTrayIcon::show()
{
    m_shown = true;
    if (m_icon) {
        m_icon->show();
        return;
    }
    trayHostsChanged();
}

void QtTrayIcon::hide()
{
    m_shown = false;
    if (m_icon) {
        m_icon->hide();
    }
}

// Asks neither QSystemTrayIcon nor Qt's platform theme, whose answer about the D-Bus host would
// stay fixed for the process.
bool QtTrayIcon::statusNotifierHostRegistered()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kWatcherService)) {
        return false;
    }
    QDBusInterface watcher(kWatcherService, QStringLiteral("/StatusNotifierWatcher"), kWatcherService, bus);
    return watcher.property("IsStatusNotifierHostRegistered").toBool();
}

void QtTrayIcon::trayHostsChanged()
{
    if (m_icon || !m_shown || !isAvailable()) {
        return;
    }
    qCInfo(lcTray) << "A tray host is there: the tray item is made";
    m_icon = new QSystemTrayIcon(m_picture, this);
    m_icon->setToolTip(m_toolTip);
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, &QtTrayIcon::onActivated);
    m_icon->show();
}

void QtTrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        Q_EMIT leftClicked();
        return;
    case QSystemTrayIcon::Context:
        Q_EMIT contextMenuRequested();
        return;
    case QSystemTrayIcon::DoubleClick:
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::Unknown:
        return;
    }
}
