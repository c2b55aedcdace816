#pragma once

#include <QIcon>
#include <QObject>

class QMenu;

// The item in the panel's system tray (StatusNotifierItem or XEmbed, whichever the desktop
// hosts). Desktops without a tray host show nothing; isAvailable() tells which case applies so
// the application can keep another way in (its main window).
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isAvailable() const = 0;
    virtual void setIcon(const QIcon& icon) = 0;
    virtual void setToolTip(const QString& text) = 0;
    // The menu is not owned; it must outlive the icon or be cleared first.
    virtual void setContextMenu(QMenu* menu) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;

Q_SIGNALS:
    void leftClicked();
    void contextMenuRequested();
};
