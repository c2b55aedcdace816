#include "Platform/Linux/QtTrayIcon.h"

#include "Core/Base/LogCategory.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QMenu>

KESTRO_LOGGING_CATEGORY(lcTray, "Tray")

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

} // namespace

QtTrayIcon::QtTrayIcon(std::function<bool()> x11TrayPresent, QObject* parent)
    : QtTrayIcon(QDBusConnection::sessionBus(), std::move(x11TrayPresent), parent)
{}

QtTrayIcon::QtTrayIcon(QDBusConnection bus, std::function<bool()> x11TrayPresent, QObject* parent)
    : TrayIcon(parent), m_bus(std::move(bus)), m_x11TrayPresent(std::move(x11TrayPresent))
{}

// An item never shown needs no host: the hosts are followed from its first show on.
void QtTrayIcon::followHosts()
{
    if (m_watcher || !m_bus.isConnected()) {
        return;
    }
    m_watcher = new QDBusServiceWatcher(
        kWatcherService, m_bus,
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, &QtTrayIcon::askWatcher);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
            [this] { m_statusNotifierHost = false; });
    // A watcher that comes before its host says so when the host registers.
    m_bus.connect(kWatcherService, kWatcherPath, kWatcherService,
                  QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(statusNotifierHostRegistered()));
    askWatcher();
}

bool QtTrayIcon::isAvailable() const
{
    return m_icon ? QSystemTrayIcon::isSystemTrayAvailable()
                  : m_statusNotifierHost || (m_x11TrayPresent && m_x11TrayPresent());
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
    followHosts();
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
// stay fixed for the process. The answer comes back through the event loop: a watcher that is slow
// to answer holds up nothing. A watcher that is not there answers with an error, which counts as
// no host.
void QtTrayIcon::askWatcher()
{
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kWatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isError()) {
            return;
        }
        m_statusNotifierHost = reply.value().variant().toBool();
        trayHostsChanged();
    });
}

void QtTrayIcon::statusNotifierHostRegistered()
{
    m_statusNotifierHost = true;
    trayHostsChanged();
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
