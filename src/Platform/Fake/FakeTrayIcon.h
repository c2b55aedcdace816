/*
 * Keeps what the setters are given and emits the tray signals when a test clicks, with no real
 * tray involved. Clicks are emitted whether or not the icon is visible or available.
 */
#pragma once

#include "Core/Base/AssignAndEmit.h"
#include "Platform/TrayIcon.h"

#include <QMenu>
#include <QPointer>

// Tray icon that remembers what it was given and lets a test click it.
class FakeTrayIcon : public TrayIcon
{
    Q_OBJECT

public:
    using TrayIcon::TrayIcon;

    bool isAvailable() const override { return m_available; }
    void setIcon(const QIcon& icon) override
    {
        // Only the icon has a change signal; the tooltip and the menu are stored silently.
        assignAndEmit(this, m_icon, icon, &FakeTrayIcon::iconChanged);
    }
    void setToolTip(const QString& text) override { m_toolTip = text; }
    void setContextMenu(QMenu* menu) override { m_menu = menu; }
    void show() override { m_visible = true; }
    void hide() override { m_visible = false; }

    void setAvailable(bool available) { m_available = available; }
    QIcon icon() const { return m_icon; }
    QString toolTip() const { return m_toolTip; }
    QMenu* contextMenu() const { return m_menu; }
    bool isVisible() const { return m_visible; }

    void click() { Q_EMIT leftClicked(); }
    // Emits the request only; the stored menu is not opened here.
    void openContextMenu() { Q_EMIT contextMenuRequested(); }

Q_SIGNALS:
    void iconChanged();

private:
    bool m_available = true;
    QIcon m_icon;
    QString m_toolTip;
    // The menu is not owned, and contextMenu() returns null once it has been destroyed.
    QPointer<QMenu> m_menu;
    bool m_visible = false;
};
