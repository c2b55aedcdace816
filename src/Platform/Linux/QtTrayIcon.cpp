#include "Platform/Linux/QtTrayIcon.h"

QtTrayIcon::QtTrayIcon(QObject* parent) : TrayIcon(parent), m_icon(new QSystemTrayIcon(this))
{
    connect(m_icon, &QSystemTrayIcon::activated, this, &QtTrayIcon::onActivated);
}

bool QtTrayIcon::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayIcon::setIcon(const QIcon& icon)
{
    m_icon->setIcon(icon);
}

void QtTrayIcon::setToolTip(const QString& text)
{
    m_icon->setToolTip(text);
}

void QtTrayIcon::setContextMenu(QMenu* menu)
{
    m_icon->setContextMenu(menu);
}

void QtTrayIcon::show()
{
    m_icon->show();
}

void QtTrayIcon::hide()
{
    m_icon->hide();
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
